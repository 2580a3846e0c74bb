#pragma once

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;

namespace hv {

// One copy of the main program per user and machine: a lock file named
// "OneCopyMutex" in the user's runtime folder, taken with zero timeout. The
// lock of a process that died is taken over. The folder is the user's alone,
// so another local user cannot keep the program from starting by putting a
// file of that name there.
class SingleInstance {
public:
    // `folder` empty: the user's runtime folder (runtimeFolder()).
    explicit SingleInstance(const QString& folder = {}, const QString& name = QStringLiteral("OneCopyMutex"));
    ~SingleInstance();

    // True when this process now holds the lock; false when another copy runs.
    bool acquire();
    bool isHeld() const;
    void release();
    QString lockFilePath() const { return m_path; }

    // The channel beside the lock through which an updater asks the running
    // copy to close. Listening needs the lock and a running event loop; the
    // handler runs on that loop after the answer went out. `programName` is
    // the answer (the edition the copy runs as).
    bool listenForCloseRequests(const QString& programName, std::function<void()> onCloseRequest);
    QString serverName() const;

    // Asks the copy holding the lock to close and waits until it has let go
    // of the lock. Empty optional when no copy answered (none runs, or one
    // that cannot be reached); otherwise the name the copy gave and whether it
    // ended within `waitMs`.
    struct CloseAnswer {
        QString programName;
        bool ended = false;
    };
    std::optional<CloseAnswer> requestClose(int waitMs) const;

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_onClose;
    QString m_programName;
};

} // namespace hv
