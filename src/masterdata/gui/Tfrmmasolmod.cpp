/*
 * Copies the module in the working record to a module chosen from the table modulnev. The box
 * posts the chosen code to the field Nev, and MasolClick() reads both codes back from the record
 * rather than from the box.
 */
#include "masterdata/gui/Tfrmmasolmod.h"

#include "data/TDM.h"
#include "masterdata/MasterCopy.h"

#include "masterdata/gui/WorkingRecordBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace hv {

Tfrmmasolmod::Tfrmmasolmod(TDM& dm, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter) {
    setObjectName("Tfrmmasolmod");
    setWindowTitle(QStringLiteral("Modul másolás"));
    UjModul = new QComboBox(this);
    UjModul->setObjectName("UjModul");
    for (const Row& r : dm.store().select("modulnev", {}, {}, {"Modulnev"}))
        UjModul->addItem(r.value("Modulnev").toString() + QStringLiteral("  (") + r.value("Modulkod").toString() + ')',
                         r.value("Modulkod"));
    // Shows the module Nev already holds, since that one is copied to if the user picks nothing.
    // Without this line the first entry would appear chosen while Nev said otherwise; an unknown
    // code leaves the box blank.
    UjModul->setCurrentIndex(UjModul->findData(dm.tarolo().value("Nev")));
    Masol = new QPushButton(QStringLiteral("Másol"), this);
    Masol->setObjectName("Masol");
    Megse = new QPushButton(QStringLiteral("Mégse"), this);
    Megse->setObjectName("Megse");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Új modul"), this), 0, 0);
    grid->addWidget(UjModul, 0, 1, 1, 2);
    grid->addWidget(Masol, 1, 1);
    grid->addWidget(Megse, 1, 2);
    storeChoiceIn(UjModul, dm, QStringLiteral("Nev"));
    connect(Masol, &QPushButton::clicked, this, &Tfrmmasolmod::MasolClick);
    connect(Megse, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmmasolmod::MasolClick() {
    // Read at the click, so it includes the choice posted last.
    const Row t = m_dm.tarolo();
    copyModule(m_dm, t.value("Modulkod").toString(), t.value("Nev").toString(), m_prompter);
    accept();
}

} // namespace hv
