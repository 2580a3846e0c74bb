/*
 * Prints or previews the module report for one module or for all. The module box writes its choice
 * to the working record's Modulkod and moduleFilter() reads it from there, so the record links box
 * and report. The constructor builds the controls, but the box gets its entries in showEvent(),
 * once the dialog appears.
 */
#include "masterdata/gui/Tfrmmodulnyomtat.h"

#include "data/TDM.h"
#include "masterdata/MasterReports.h"
#include "masterdata/gui/MasterPrinting.h"

#include "masterdata/gui/WorkingRecordBox.h"
#include <QCheckBox>

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>

namespace hv {

Tfrmmodulnyomtat::Tfrmmodulnyomtat(TDM& dm, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter) {
    setObjectName("Tfrmmodulnyomtat");
    setWindowTitle(QStringLiteral("Modul drucken"));
    ModuleBox = new QComboBox(this);
    ModuleBox->setObjectName("ModuleBox");
    Filter = new QCheckBox(QStringLiteral("Filter"), this);
    Filter->setObjectName("Filter");
    Drucken = new QPushButton(QStringLiteral("Drucken"), this);
    Drucken->setObjectName("Drucken");
    Druckseite = new QPushButton(QStringLiteral("Druckseite"), this);
    Druckseite->setObjectName("Druckseite");
    Abrechen = new QPushButton(QStringLiteral("Abrechen"), this);
    Abrechen->setObjectName("Abrechen");
    auto* grid = new QGridLayout(this);
    grid->addWidget(ModuleBox, 0, 0, 1, 2);
    grid->addWidget(Filter, 0, 2);
    grid->addWidget(Drucken, 1, 0);
    grid->addWidget(Druckseite, 1, 1);
    grid->addWidget(Abrechen, 1, 2);
    // Can be linked before the box has entries, because filling it later does not count as a
    // choice.
    storeChoiceIn(ModuleBox, m_dm, QStringLiteral("Modulkod"));
    connect(Drucken, &QPushButton::clicked, this, [this] { print(false); });
    connect(Druckseite, &QPushButton::clicked, this, [this] { print(true); });
    connect(Abrechen, &QPushButton::clicked, this, &QDialog::reject);
}

// Refills the box on each showing, so modules added and a working record moved in the meantime are
// taken up. The filter also goes back on, whatever the user left it at.
void Tfrmmodulnyomtat::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    fillCodeBox(ModuleBox, m_dm.store().select("modulnev", {}, {}, {"Modulnev"}), "Modulnev", "Modulkod",
                m_dm.tarolo().value("Modulkod"));
    // The part rows follow the working record's module unless the link is taken off.
    Filter->setChecked(true);
}

// nullopt stands for all modules. An empty Modulkod with the filter on still returns a value, the
// empty text, and is not the same as no filter.
std::optional<QString> Tfrmmodulnyomtat::moduleFilter() const {
    if (!Filter->isChecked())
        return std::nullopt;
    return m_dm.tarolo().value("Modulkod").toString();
}

void Tfrmmodulnyomtat::print(bool preview) {
    // The data is gathered per click, so a new module or filter setting applies to the next print
    // without reopening the dialog.
    printMasterReport(this, m_prompter, buildModuleReport(), moduleReportData(m_dm, moduleFilter()), preview);
}

} // namespace hv
