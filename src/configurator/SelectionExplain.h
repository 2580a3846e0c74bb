#pragma once

#include "configurator/SelectionModel.h"

#include <QJsonObject>
#include <QStringList>
#include <optional>

namespace hv {

// Why the set selection dialog stands as it does: the type's own limits, the
// overrides that changed them (with their rule), the third size's range,
// and, while "Weiter.." is disabled, what keeps it so and the nearest sizes
// the dialog would take.
struct SelectionExplanation {
    int typeCode = 0;
    QString typeName;
    bool typeKnown = false;
    int rowSzmin = 0, rowSzmax = 0, rowMmin = 0, rowMmax = 0; // the type row's own limits
    QList<LimitNote> overrides;
    int szmin = 0, szmax = 0, mmin = 0, mmax = 0; // in force
    bool thirdEnabled = false;
    int rabMin = 0, rabMax = 0;
    QString thirdRule;
    bool angleChecked = false; // type 70: 0 to 45 degrees
    bool nextEnabled = false;
    QStringList blockers; // why "Weiter.." is disabled, one line each
    // The nearest admissible values where the typed one is refused.
    std::optional<int> nearestWidth, nearestHeight, nearestThird;

    QStringList lines() const; // readable German lines for the hint panel and the tool
    QJsonObject toJson() const;
};

SelectionExplanation explainSelection(const SelectionModel& m);

// "Szmin", "Szmax", "Mmin", "Mmax".
QString limitName(LimitNote::Limit l);

} // namespace hv
