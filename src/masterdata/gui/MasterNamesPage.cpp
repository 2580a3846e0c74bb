/*
 * Lists the module names in a grid and lets the user insert, change, delete, sort and import them.
 * Edits go through the grid model, whose post callback hands the row to the maintenance service,
 * while navigator clicks pass through navigate() to MasterNavigator::editIn. reload() asks the
 * service for the rows again after an import, a change of sort order and each edit that succeeded.
 */
#include "masterdata/gui/MasterNamesPage.h"

#include "masterdata/MasterImport.h"
#include "masterdata/MasterMaintenance.h"
#include "masterdata/gui/MasterGridModel.h"
#include "ui/GridColumns.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

MasterNamesPage::MasterNamesPage(MasterPageEnv env, QWidget* parent) : MasterPage(std::move(env), parent) {
    setObjectName("ModulnevPage");
    setStatusTip(QStringLiteral("Modulnév karbantartás"));
    auto* title = new QLabel(QStringLiteral("Modulnév karbantartás"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    m_model = new MasterGridModel(
        m_env.dm, "Tblmodulnev",
        {{"Modulkod", "Modulkód", true}, {"Modulnev", "Modulnév", true}, {"ModulnevD", "Német megnevezés", true}},
        this);
    // The callback captures the service's address and not the page; the service is held by
    // reference in m_env and has to outlive the model.
    MasterMaintenance* s = &m_env.service;
    m_model->post = [s](Row& r) { return s->postModuleName(r); };
    Grid = new QTableView(this);
    Grid->setObjectName("Grid");
    Grid->setModel(m_model);
    fitColumnsToContent(Grid);
    Grid->verticalHeader()->setDefaultSectionSize(20);
    Navigator = new MasterNavigator({MasterNavigator::First, MasterNavigator::Prior, MasterNavigator::Next,
                                     MasterNavigator::Last, MasterNavigator::Insert, MasterNavigator::Delete,
                                     MasterNavigator::Post, MasterNavigator::Cancel},
                                    this);
    Navigator->triggered = [this](MasterNavigator::Action a) { navigate(a); };
    auto* order = new QGroupBox(QStringLiteral("Rendezés"), this);
    ByCode = new QRadioButton(QStringLiteral("Modulkód"), order);
    ByCode->setObjectName("ByCode");
    ByName = new QRadioButton(QStringLiteral("Modul név"), order);
    ByName->setObjectName("ByName");
    // Checked before the toggled signal is connected below, so setting the initial order does not
    // start a reload.
    ByName->setChecked(true);
    auto* ol = new QHBoxLayout(order);
    ol->addWidget(ByCode);
    ol->addWidget(ByName);
    Import = new QPushButton(QStringLiteral("Import"), this);
    Import->setObjectName("Import");
    Bezar = new QPushButton(QStringLiteral("&Bezár"), this);
    Bezar->setObjectName("Bezar");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Navigator);
    buttons->addWidget(order);
    buttons->addWidget(Import);
    buttons->addStretch();
    buttons->addWidget(Bezar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(Grid);
    layout->addLayout(buttons);

    // Both radio buttons share the group box as parent and exclude each other. ByName therefore
    // toggles whichever of the two is clicked, and this one connection covers both orders.
    connect(ByName, &QRadioButton::toggled, this, [this] { reload(); });
    connect(Import, &QPushButton::clicked, this, [this] {
        // Merge mode here, unlike the types and sets pages, which import with Replace.
        runMasterImport(m_env.dm, MasterTable::ModuleNames, defaultImportSource(m_env.dm, MasterTable::ModuleNames),
                        ImportMode::Merge, m_env.prompter);
        reload();
    });
    connect(Bezar, &QPushButton::clicked, this, [this] { m_env.close(); });
}

void MasterNamesPage::reload() {
    m_model->setRows(m_env.service.moduleNames(ByName->isChecked()));
}

void MasterNamesPage::navigate(MasterNavigator::Action a) {
    MasterMaintenance* s = &m_env.service;
    // newModuleName() is an argument and so runs for every action, even a plain move, though
    // editIn() uses the row for Insert alone. The delete callback returns the service's result,
    // which decides whether the rows are reread.
    MasterNavigator::editIn(
        Grid, *m_model, a, s->newModuleName(), [s](qint64 rowid) { return s->deleteModuleName(rowid); },
        [this] { reload(); });
}

} // namespace hv
