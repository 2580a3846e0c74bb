/*
 * Holds the fixed table of settings values and looks entries up by name, ignoring case.
 */
#include "session/RegistryValues.h"

namespace hv {

const QList<RegistryValue>& registryValues() {
    using T = RegistryValue::Type;
    // An empty {} makes an invalid QVariant, so "nyelv" is not created at start-up, whereas "penz"
    // is created with 0.
    static const QList<RegistryValue> v{
        {"nyelv", T::Integer, {}},   {"penz", T::Integer, 0},        {"vevo", T::Truth, {}},
        {"naplo", T::Truth, {}},     {"hebel", T::Truth, {}},        {"rb1", T::Truth, {}},
        {"rb2", T::Truth, {}},       {"kalk", T::Truth, {}},         {"ruvo", T::Truth, {}},
        {"suly", T::Integer, 0},     {"arlat", T::Truth, true},      {"sep", T::Integer, 0},
        {"updateD", T::Truth, true}, {"profil", T::Integer, {}},     {"pauto", T::Truth, {}},
        {"fokus", T::Integer, 1},    {"pant", T::Integer, 0},        {"szin", T::Integer, 0},
        {"anyag", T::Integer, 0},    {"nyitas", T::Integer, 0},      {"eckband", T::Integer, 0},
        {"ts", T::Integer, 0},       {"rabnev", T::Text, QString()}, {"form1", T::Text, {}},
        {"inst", T::Date, {}},
    };
    return v;
}

// The result points into the static list and stays valid while the program runs; an unknown name
// gives nullptr, which callers must check.
const RegistryValue* findRegistryValue(const QString& name) {
    for (const auto& r : registryValues())
        if (name.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

} // namespace hv
