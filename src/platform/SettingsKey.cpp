#include "platform/SettingsKey.h"

#include "platform/ConfigPaths.h"

#include <QDir>
#include <QFile>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hv {

// Each value is stored with a type prefix so that a reader can refuse a value
// of the wrong type, as the registry does.
static const QString kInt = QStringLiteral("int:");
static const QString kStr = QStringLiteral("str:");
static const QString kDate = QStringLiteral("date:");

// The file holds the password hashes: only its owner may read it. It is made
// so before the settings library first writes it (its atomic save keeps the
// rights of the file it replaces), and a file with wider rights is narrowed.
static QString privateFile(const QString& path) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
            ::fchmod(fd, st.st_mode & 0700);
        ::close(fd);
    }
#endif
    return path;
}

QString SettingsKey::filePath() {
    return privateFile(QDir(configFolder()).filePath("delphi.ini"));
}

static QString groupMarker(const QString& key) {
    return key + QStringLiteral("/.exists");
}

SettingsKey::SettingsKey(const QString& key)
    : m_s(std::make_unique<QSettings>(filePath(), QSettings::IniFormat)), m_key(key) {}

bool SettingsKey::keyExists(const QString& key) {
    QSettings s(filePath(), QSettings::IniFormat);
    return s.contains(groupMarker(key));
}

void SettingsKey::createKey(const QString& key) {
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(groupMarker(key), 1);
    s.sync();
}

std::unique_ptr<SettingsKey> SettingsKey::open(bool create, const QString& key) {
    if (!keyExists(key)) {
        if (!create)
            return nullptr;
        createKey(key);
    }
    return std::unique_ptr<SettingsKey>(new SettingsKey(key));
}

// Registry value names are not case-sensitive ("ts" and "TS" are one value).
QString SettingsKey::k(const QString& name) const {
    return m_key + '/' + name.toLower();
}

bool SettingsKey::valueExists(const QString& name) const {
    return m_s->contains(k(name));
}

void SettingsKey::deleteValue(const QString& name) {
    m_s->remove(k(name));
    m_s->sync();
}

std::optional<int> SettingsKey::readInteger(const QString& name) const {
    const QString v = m_s->value(k(name)).toString();
    if (!v.startsWith(kInt))
        return std::nullopt;
    bool ok = false;
    const int i = v.mid(kInt.size()).toInt(&ok);
    return ok ? std::optional<int>(i) : std::nullopt;
}

std::optional<bool> SettingsKey::readBool(const QString& name) const {
    const auto i = readInteger(name);
    if (!i)
        return std::nullopt;
    return *i != 0;
}

std::optional<QString> SettingsKey::readString(const QString& name) const {
    const QString v = m_s->value(k(name)).toString();
    if (!v.startsWith(kStr))
        return std::nullopt;
    return v.mid(kStr.size());
}

std::optional<QDate> SettingsKey::readDate(const QString& name) const {
    const QString v = m_s->value(k(name)).toString();
    if (!v.startsWith(kDate))
        return std::nullopt;
    const QDate d = QDate::fromString(v.mid(kDate.size()), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Each write reaches the file at once; an unchanged value is not written again
// (activation stores every setting each time, and each file write waits for the disk).
void SettingsKey::store(const QString& name, const QString& text) {
    const QString key = k(name);
    if (m_s->contains(key) && m_s->value(key).toString() == text)
        return;
    m_s->setValue(key, text);
    m_s->sync();
}

void SettingsKey::writeInteger(const QString& name, int value) {
    store(name, kInt + QString::number(value));
}

void SettingsKey::writeBool(const QString& name, bool value) {
    writeInteger(name, value ? 1 : 0);
}

void SettingsKey::writeString(const QString& name, const QString& value) {
    store(name, kStr + value);
}

void SettingsKey::writeDate(const QString& name, const QDate& value) {
    store(name, kDate + value.toString(Qt::ISODate));
}

QString SettingsKey::rawValue(const QString& name) const {
    return m_s->value(k(name)).toString();
}

void SettingsKey::sync() {
    m_s->sync();
}

} // namespace hv
