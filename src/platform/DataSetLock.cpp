/*
 * Guards a data folder with one lock file through QLockFile. tryLock() stores its outcome in
 * m_last, from which refusalText() later picks its message, so that text fits only after an
 * attempt. The destructor gives up a lock still held, and isHeld() tests a folder by taking its
 * lock for a moment.
 */
#include "platform/DataSetLock.h"

#include <QDir>
#include <QFileInfo>

namespace hv {

// m_lock is built from m_path, so m_path has to stay declared before it.
DataSetLock::DataSetLock(const QString& dataFolder)
    : m_folder(dataFolder), m_path(QDir(dataFolder).filePath(fileName())), m_lock(std::make_unique<QLockFile>(m_path)) {
    // Held for a whole run: only a dead holder makes it stale, never its age.
    m_lock->setStaleLockTime(0);
}

DataSetLock::~DataSetLock() {
    unlock();
}

DataSetLock::Result DataSetLock::tryLock() {
    if (m_lock->isLocked())
        return m_last = Result::Acquired;
    if (!QFileInfo(m_folder).isDir())
        return m_last = Result::Failed;
    if (m_lock->tryLock(0))
        return m_last = Result::Acquired;
    // QLockFile gives LockFailedError when another holder has the lock; other errors, such as
    // missing write permission, become Failed.
    return m_last = (m_lock->error() == QLockFile::LockFailedError ? Result::HeldByOther : Result::Failed);
}

bool DataSetLock::isLocked() const {
    return m_lock->isLocked();
}

void DataSetLock::unlock() {
    if (m_lock->isLocked())
        m_lock->unlock();
}

QString DataSetLock::holder() const {
    qint64 pid = 0;
    QString host, app;
    if (!m_lock->getLockInfo(&pid, &host, &app))
        return {};
    QString s = QStringLiteral("%1 (%2)").arg(app.isEmpty() ? QStringLiteral("?") : app).arg(pid);
    if (!host.isEmpty())
        s += QStringLiteral(" auf %1").arg(host);
    return s;
}

QString DataSetLock::refusalText() const {
    if (m_last == Result::HeldByOther) {
        QString s = QStringLiteral("Der Datenbestand %1 wird von einem anderen Programm benutzt.").arg(m_folder);
        const QString h = holder();
        if (!h.isEmpty())
            s += QStringLiteral("\n%1").arg(h);
        return s;
    }
    return QStringLiteral("Die Sperrdatei %1 kann nicht angelegt werden.").arg(m_path);
}

bool DataSetLock::isHeld(const QString& dataFolder, QString* holder) {
    DataSetLock probe(dataFolder);
    // Taking the lock is the test; it is released at once so that the probe keeps nobody out.
    const Result r = probe.tryLock();
    if (r == Result::Acquired) {
        probe.unlock();
        return false;
    }
    if (r == Result::HeldByOther) {
        if (holder)
            *holder = probe.holder();
        return true;
    }
    return false; // no folder or not writable: nobody can hold it there
}

} // namespace hv
