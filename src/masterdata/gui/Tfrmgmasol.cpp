/*
 * Copies one set to another, each chosen by type, material and hinge. KopirenClick() combines the
 * three choices of a side into one set code, passes both codes to copySet() and then gives the
 * source code to the maintenance dialog. The two type boxes also post their choice to the working
 * record, while material and hinge live in their boxes alone. The dialog keeps references to the
 * data module, the prompter and the maintenance dialog, so all three must outlive it.
 */
#include "masterdata/gui/Tfrmgmasol.h"

#include "data/TDM.h"
#include "masterdata/MasterCodes.h"
#include "masterdata/MasterCopy.h"
#include "masterdata/MasterMaintenance.h"

#include "masterdata/gui/WorkingRecordBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace hv {

Tfrmgmasol::Tfrmgmasol(TDM& dm, Prompter& prompter, MasterMaintenance& maintenance, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter), m_maintenance(maintenance) {
    setObjectName("Tfrmgmasol");
    setWindowTitle(QStringLiteral("Garniture kopiren"));
    auto combo = [this](const char* name, const QStringList& items) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->addItems(items);
        return c;
    };
    SourceType = combo("SourceType", {});
    TargetType = combo("TargetType", {});
    // The source starts on the maintenance dialog's type, the target on type code 1.
    dm.postTarolo({{QStringLiteral("Vezkod"), 1}});
    fillCodeBox(SourceType, maintenance.types(), "Megnevezes", "Tipuskod", dm.tarolo().value("Kod"));
    fillCodeBox(TargetType, maintenance.types(), "Megnevezes", "Tipuskod", 1);
    // KopirenClick() uses the position in these lists as the code part, so the order of the names
    // matters. The boxes start on their first entry, position 0.
    SourceMaterial = combo("SourceMaterial", copyMaterialNames());
    SourceHinge = combo("SourceHinge", hingeKindNames());
    TargetMaterial = combo("TargetMaterial", copyMaterialNames());
    TargetHinge = combo("TargetHinge", hingeKindNames());
    Kopiren = new QPushButton(QStringLiteral("Kopiren"), this);
    Kopiren->setObjectName("Kopiren");
    Abrechen = new QPushButton(QStringLiteral("Abrechen"), this);
    Abrechen->setObjectName("Abrechen");

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Typ"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Material"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Band"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Woher"), this), 1, 0);
    grid->addWidget(SourceType, 1, 1);
    grid->addWidget(SourceMaterial, 1, 2);
    grid->addWidget(SourceHinge, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Neu"), this), 2, 0);
    grid->addWidget(TargetType, 2, 1);
    grid->addWidget(TargetMaterial, 2, 2);
    grid->addWidget(TargetHinge, 2, 3);
    grid->addWidget(Kopiren, 3, 2);
    grid->addWidget(Abrechen, 3, 3);

    // The link reacts to choices made by the user, not to filling the box. That is why the
    // preselected target type 1 is posted explicitly above.
    storeChoiceIn(SourceType, dm, QStringLiteral("Kod"));
    storeChoiceIn(TargetType, dm, QStringLiteral("Vezkod"));
    connect(Kopiren, &QPushButton::clicked, this, &Tfrmgmasol::KopirenClick);
    connect(Abrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmgmasol::KopirenClick() {
    // setCodeOf() takes type, hinge, material, while the window shows type, material, hinge. The
    // type comes from the entry's data, the other two from the list position.
    const int source =
        setCodeOf(SourceType->currentData().toInt(), SourceHinge->currentIndex(), SourceMaterial->currentIndex());
    const int target =
        setCodeOf(TargetType->currentData().toInt(), TargetHinge->currentIndex(), TargetMaterial->currentIndex());
    copySet(m_dm, source, target, m_prompter);
    // The maintenance dialog goes on with the source set; this dialog stays open.
    m_maintenance.setSetCode(source);
}

} // namespace hv
