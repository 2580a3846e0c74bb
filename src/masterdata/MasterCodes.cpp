/*
 * Packs type, hinge kind and material into one set code and takes it apart again, supplies fixed
 * list texts for the master-data windows, and converts gear codes to box texts and back.
 */
#include "masterdata/MasterCodes.h"

#include "data/Filters.h"

namespace hv {

// Type 7, hinge 2 and material 1 give 7 + 200 + 1000 = 1207. The functions below get the parts
// back as long as the type stays within 0 to 99 and the hinge within 0 to 9.
int setCodeOf(int typeCode, int hingeIndex, int materialIndex) {
    return typeCode + 100 * hingeIndex + 1000 * materialIndex;
}

int typeOfSetCode(int setCode) {
    return setCode % 100;
}
int hingeOfSetCode(int setCode) {
    return (setCode % 1000) / 100;
}
int materialOfSetCode(int setCode) {
    return setCode / 1000;
}

const QStringList& materialNames() {
    static const QStringList l{QStringLiteral("Műanyag"), QStringLiteral("Fa"), QStringLiteral("LM"),
                               QStringLiteral("E séma"), QStringLiteral("L séma")};
    return l;
}

const QStringList& hingeKindNames() {
    static const QStringList l{QStringLiteral("Normál"), QStringLiteral("Hv-Line"), QStringLiteral("Rejtett")};
    return l;
}

const QStringList& copyMaterialNames() {
    static const QStringList l{QStringLiteral("Műanyag"), QStringLiteral("Fa"), QStringLiteral("LM"),
                               QStringLiteral("E shema"), QStringLiteral("L shema")};
    return l;
}

const QStringList& printMaterialNames() {
    static const QStringList l{QStringLiteral("KF"), QStringLiteral("Holz"), QStringLiteral("LM")};
    return l;
}

const QStringList& printHingeNames() {
    static const QStringList l{QStringLiteral("Alte"), QStringLiteral("Hv-Line"), QStringLiteral("Verdeck")};
    return l;
}

bool isSizeRule(int code) {
    return code >= 0 && code <= kLastSizeRule;
}

QString gearBoxText(int getriebe) {
    // Padding makes code 5 match an entry that begins with "05".
    const QString digits = QStringLiteral("%1").arg(getriebe, 2, 10, QLatin1Char('0'));
    for (const QString& entry : gearLabelList())
        if (entry.left(2) == digits)
            return entry;
    return digits;
}

// The reverse of gearBoxText: "05" gives 5. Empty text or a beginning that is no number gives
// nullopt.
std::optional<int> gearFromBoxText(const QString& text) {
    bool ok = false;
    const int v = text.left(2).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

int listIndex(const QStringList& items, const QString& text) {
    return int(items.indexOf(text));
}

} // namespace hv
