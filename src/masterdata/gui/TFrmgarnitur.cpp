/*
 * Turns a type, a material and a hinge side into one set code and prints or previews the report
 * for it. The type takes a detour: its box stores the choice as Kod in the working record, and
 * chooseSet() reads it from there, not from the box. Material and hinge side count by their
 * position in their lists. Both buttons run the same print(), which differs only in the preview
 * flag.
 */
#include "masterdata/gui/TFrmgarnitur.h"

#include "data/TDM.h"
#include "masterdata/MasterCodes.h"
#include "masterdata/MasterReports.h"
#include "masterdata/gui/MasterPrinting.h"

#include "masterdata/gui/WorkingRecordBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace hv {

TFrmgarnitur::TFrmgarnitur(TDM& dm, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter) {
    setObjectName("TFrmgarnitur");
    setWindowTitle(QStringLiteral("Garnitur drucken"));
    Tip = new QComboBox(this);
    Tip->setObjectName("Tip");
    Material = new QComboBox(this);
    Material->setObjectName("Material");
    // The index in this list goes into the set code, so reordering the names would change which
    // code a choice gives. The same holds for the hinge names below.
    Material->addItems(printMaterialNames());
    Bandseite = new QComboBox(this);
    Bandseite->setObjectName("Bandseite");
    Bandseite->addItems(printHingeNames());
    Drucken = new QPushButton(QStringLiteral("Drucken"), this);
    Drucken->setObjectName("Drucken");
    Druckseite = new QPushButton(QStringLiteral("Druckseite"), this);
    Druckseite->setObjectName("Druckseite");
    Abrechen = new QPushButton(QStringLiteral("Abrechen"), this);
    Abrechen->setObjectName("Abrechen");
    Status = new QLabel(QStringLiteral("Garnitur drucken"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Tip"), this), 0, 0);
    grid->addWidget(Tip, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Material"), this), 1, 0);
    grid->addWidget(Material, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Bandseite"), this), 2, 0);
    grid->addWidget(Bandseite, 2, 1, 1, 2);
    grid->addWidget(Drucken, 3, 0);
    grid->addWidget(Druckseite, 3, 1);
    grid->addWidget(Abrechen, 3, 2);
    grid->addWidget(Status, 4, 0, 1, 3);
    storeChoiceIn(Tip, m_dm, QStringLiteral("Kod"));
    connect(Drucken, &QPushButton::clicked, this, [this] { print(false); });
    connect(Druckseite, &QPushButton::clicked, this, [this] { print(true); });
    connect(Abrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmgarnitur::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The types are read again at each showing, and the Kod now in the working record is passed
    // along for the box.
    fillCodeBox(Tip, m_dm.store().select("tipus"), "Nemet", "Tipuskod", m_dm.tarolo().value("Kod"));
}

// With Kod 7, the second hinge side (index 1) and the third material (index 2) the code is 7 + 100
// + 2000 = 2107.
int TFrmgarnitur::chooseSet() {
    const int code = setCodeOf(m_dm.tarolo().value("Kod").toInt(), Bandseite->currentIndex(), Material->currentIndex());
    m_dm.postTarolo({{QStringLiteral("Vezkod"), code}});
    return code;
}

void TFrmgarnitur::print(bool preview) {
    // Choosing the set comes first, so Vezkod is posted before the report data are gathered, for a
    // preview as well.
    const int code = chooseSet();
    printMasterReport(this, m_prompter, buildSetReport(),
                      setReportData(m_dm, code, Material->currentText(), Bandseite->currentText()), preview);
}

} // namespace hv
