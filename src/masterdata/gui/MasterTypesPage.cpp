/*
 * Shows the window types in a grid where they can be edited, reordered and imported. Cell edits
 * are held by the grid model and stored through its post callback, which calls postType() on the
 * service. Navigator actions go through navigate() to MasterNavigator::editIn. The reorder dialog
 * and the import run on their own, and reload() then reads the types again so that the grid shows
 * the result.
 */
#include "masterdata/gui/MasterTypesPage.h"

#include "data/TDM.h"
#include "masterdata/MasterImport.h"
#include "masterdata/MasterMaintenance.h"
#include "masterdata/gui/MasterGridModel.h"
#include "masterdata/gui/TFrmRendezes.h"
#include "ui/GridColumns.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

MasterTypesPage::MasterTypesPage(MasterPageEnv env, QWidget* parent) : MasterPage(std::move(env), parent) {
    setObjectName("TipusPage");
    auto* title = new QPushButton(QStringLiteral("Ablaktípus karbantartás"), this);
    title->setObjectName("TitleLabel");
    // The title is a button without a frame, so it looks like a heading but can be clicked; a
    // click closes the dialog just as Bezar does.
    title->setFlat(true);
    QFont f = title->font();
    f.setUnderline(true);
    f.setBold(true);
    title->setFont(f);
    connect(title, &QPushButton::clicked, this, [this] { m_env.close(); });

    m_model = new MasterGridModel(m_env.dm, "tbltipus",
                                  {{"Sorsz", "Sorsz.", true},
                                   {"Tipuskod", "Típ.kód", true},
                                   {"Megnevezes", "Megnevezés", true},
                                   {"Rudzar", "Rúdzár", true},
                                   {"Szmin", "Szél.min", true},
                                   {"Szmax", "Szél.max", true},
                                   {"Mmin", "Mag.min", true},
                                   {"Mmax", "Mag.max", true},
                                   {"Nemet", "Nemet", true},
                                   {"Szerb", "Szerb", true}},
                                  this);
    // Taken as a pointer so that the callback depends on the service alone, which has to outlive
    // the model.
    MasterMaintenance* s = &m_env.service;
    m_model->post = [s](Row& r) { return s->postType(r); };
    Grid = new QTableView(this);
    Grid->setObjectName("Grid");
    Grid->setModel(m_model);
    fitColumnsToContent(Grid);
    Grid->setToolTip(QStringLiteral("Ablaktípus adatok"));
    Grid->setStatusTip(QStringLiteral("Ablaktípus adatok"));
    Grid->verticalHeader()->setDefaultSectionSize(20);

    Navigator = new MasterNavigator({MasterNavigator::First, MasterNavigator::Prior, MasterNavigator::Next,
                                     MasterNavigator::Last, MasterNavigator::Insert, MasterNavigator::Delete,
                                     MasterNavigator::Edit, MasterNavigator::Post, MasterNavigator::Cancel},
                                    this);
    Navigator->triggered = [this](MasterNavigator::Action a) { navigate(a); };
    Rendezes = new QPushButton(QStringLiteral("Sorszám rendezés"), this);
    Rendezes->setObjectName("Rendezes");
    Import = new QPushButton(QStringLiteral("Import"), this);
    Import->setObjectName("Import");
    Bezar = new QPushButton(QStringLiteral("&Bezár"), this);
    Bezar->setObjectName("Bezar");

    connect(Rendezes, &QPushButton::clicked, this, [this] {
        // The dialog receives the type codes in the order the grid shows them. The rows are reread
        // whatever the dialog's result, and the first row is selected because the earlier position
        // may now hold another type.
        TFrmRendezes dlg(m_env.dm, m_env.prompter, listedTypeCodes(), this);
        dlg.exec();
        reload();
        Grid->selectRow(0);
    });
    connect(Import, &QPushButton::clicked, this, [this] {
        // Replace mode, as on the sets page; the module names are merged instead.
        runMasterImport(m_env.dm, MasterTable::Types, defaultImportSource(m_env.dm, MasterTable::Types),
                        ImportMode::Replace, m_env.prompter);
        reload();
    });
    connect(Bezar, &QPushButton::clicked, this, [this] { m_env.close(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Navigator);
    buttons->addWidget(Rendezes);
    buttons->addWidget(Import);
    buttons->addStretch();
    buttons->addWidget(Bezar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignLeft);
    layout->addWidget(Grid);
    layout->addLayout(buttons);
}

// Takes the rows in the order the service returns them, which is also the order listedTypeCodes()
// passes on.
void MasterTypesPage::reload() {
    m_model->setRows(m_env.service.types());
}

// Reads the model's stored rows; a row still being inserted is not among them, since editIn()
// counts it after rows(). A code that is null or not a number comes out as 0.
QList<int> MasterTypesPage::listedTypeCodes() const {
    QList<int> out;
    for (const Row& r : m_model->rows())
        out << r.value("Tipuskod").toInt();
    return out;
}

void MasterTypesPage::navigate(MasterNavigator::Action a) {
    MasterMaintenance* s = &m_env.service;
    // newType() is evaluated for each action, though only Insert uses the row. The rows are reread
    // after a delete only if deleteType() reports success, and after a post only if the model
    // accepted it.
    MasterNavigator::editIn(
        Grid, *m_model, a, s->newType(), [s](qint64 rowid) { return s->deleteType(rowid); }, [this] { reload(); });
}

} // namespace hv
