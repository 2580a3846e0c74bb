#pragma once

#include <QDate>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace hv {

// Stand-in for the registry key HKEY_CURRENT_USER "\delphi": one INI file
// "delphi.ini" in the configuration folder (the real key on Windows). Values
// are typed as the registry types them: integers and truths as 32-bit numbers,
// texts, dates. Other keys (RunOnce) are groups of the same file.
class SettingsKey {
public:
    // Opens "\delphi"; with create=false it fails when the key is missing,
    // as the registry's open-without-create does.
    static std::unique_ptr<SettingsKey> open(bool create = true, const QString& key = QStringLiteral("delphi"));
    static bool keyExists(const QString& key = QStringLiteral("delphi"));
    static void createKey(const QString& key = QStringLiteral("delphi"));

    bool valueExists(const QString& name) const;
    void deleteValue(const QString& name);

    // Readers fail (nullopt) when the value is missing or of another type.
    std::optional<int> readInteger(const QString& name) const;
    std::optional<bool> readBool(const QString& name) const;
    std::optional<QString> readString(const QString& name) const;
    std::optional<QDate> readDate(const QString& name) const;

    void writeInteger(const QString& name, int value);
    void writeBool(const QString& name, bool value);
    void writeString(const QString& name, const QString& value);
    void writeDate(const QString& name, const QDate& value);

    // Raw access for the command-line tool: "int:5", "bool:1", "str:..", "date:2026-01-01".
    QString rawValue(const QString& name) const;
    void sync();

    static QString filePath();

private:
    SettingsKey(const QString& key);
    QString k(const QString& name) const;
    void store(const QString& name, const QString& text);
    std::unique_ptr<QSettings> m_s;
    QString m_key;
};

} // namespace hv
