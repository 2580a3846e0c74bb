#include "platform/SingleInstance.h"

#include <QDir>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace hv {

static QString lockName(const QString& name) {
#ifdef Q_OS_WIN
    return name; // the temporary folder is per user there
#else
    // /tmp is shared by all users: a lock of one user must not keep another
    // user's copy from starting (and could not be taken over by them).
    return QStringLiteral("%1-%2").arg(name).arg(::getuid());
#endif
}

SingleInstance::SingleInstance(const QString& folder, const QString& name)
    : m_path(QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(lockName(name))),
      m_lock(std::make_unique<QLockFile>(m_path)) {
    // Held for the whole run: never judge it stale by its age.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    release();
}

bool SingleInstance::acquire() {
    return m_lock->isLocked() || m_lock->tryLock(0);
}

bool SingleInstance::isHeld() const {
    return m_lock->isLocked();
}

void SingleInstance::release() {
    if (m_lock->isLocked())
        m_lock->unlock();
}

} // namespace hv
