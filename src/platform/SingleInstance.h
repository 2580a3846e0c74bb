#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace hv {

// One copy of the main program per user and machine: a lock file named
// "OneCopyMutex" in the temporary folder, taken with zero timeout. The lock of
// a process that died is taken over.
class SingleInstance {
public:
    // `folder` empty: the temporary folder.
    explicit SingleInstance(const QString& folder = {}, const QString& name = QStringLiteral("OneCopyMutex"));
    ~SingleInstance();

    // True when this process now holds the lock; false when another copy runs.
    bool acquire();
    bool isHeld() const;
    void release();
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace hv
