#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace hv {

// Marks a data set as in use: a lock file in the data folder, held by the main
// program for its whole run. Programs that would write into the data set (the
// field rewriter) take the same lock, or test it, and refuse while it is held.
// A lock left by a process that no longer runs on this machine is taken over.
class DataSetLock {
public:
    static QString fileName() { return QStringLiteral("viradadoz.lck"); }

    explicit DataSetLock(const QString& dataFolder);
    ~DataSetLock();

    enum class Result { Acquired, HeldByOther, Failed };
    Result tryLock();
    bool isLocked() const;
    void unlock();

    QString lockFilePath() const { return m_path; }
    // After HeldByOther: "process 123 on host" of the holder, when known.
    QString holder() const;
    // A message for the user naming the data folder, for a refused or failed lock.
    QString refusalText() const;

    // For other writers: is the data set in use by a running program? A stale
    // lock is removed on the way.
    static bool isHeld(const QString& dataFolder, QString* holder = nullptr);

private:
    QString m_folder;
    QString m_path;
    Result m_last = Result::Failed;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace hv
