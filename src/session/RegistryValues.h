#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace hv {

// The values the program keeps under the settings key, with their types and
// the defaults written at start-up when missing.
struct RegistryValue {
    enum class Type { Integer, Truth, Text, Date };
    const char* name;
    Type type;
    QVariant created; // invalid: not created at start-up
};

const QList<RegistryValue>& registryValues();
const RegistryValue* findRegistryValue(const QString& name); // case-insensitive

// The RunOnce value written while "Viradadoz Update" is ticked.
inline constexpr const char* kRunOnceKey = "Software/Microsoft/Windows/CurrentVersion/RunOnce";
inline constexpr const char* kRunOnceName = "duzudid";
inline constexpr const char* kRunOnceValue = "C:\\Windows\\Installer\\Viradadoz  Program Updates for All Users.lnk /update";

} // namespace hv
