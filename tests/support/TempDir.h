#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace hvtest {

// A temporary folder that also serves as the configuration folder, so that no
// test touches the user's real settings.
class TempConfig {
public:
    TempConfig();
    ~TempConfig();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
};

} // namespace hvtest
