#include "platform/SingleInstance.h"

#include "platform/ConfigPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace hv {

static QString lockName(const QString& name) {
#ifdef Q_OS_WIN
    return name; // the temporary folder is per user there
#else
    // Also when a caller gives a shared folder: one user's lock must not
    // keep another user's copy from starting.
    return QStringLiteral("%1-%2").arg(name).arg(::getuid());
#endif
}

SingleInstance::SingleInstance(const QString& folder, const QString& name)
    : m_path(QDir(folder.isEmpty() ? runtimeFolder() : folder).filePath(lockName(name))),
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
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock->isLocked())
        m_lock->unlock();
}

QString SingleInstance::serverName() const {
#ifdef Q_OS_WIN
    return QFileInfo(m_path).fileName() + QStringLiteral("-close"); // a named pipe of this user
#else
    return m_path + QStringLiteral(".sock");
#endif
}

bool SingleInstance::listenForCloseRequests(const QString& programName, std::function<void()> onCloseRequest) {
    if (!isHeld())
        return false;
    m_programName = programName;
    m_onClose = std::move(onCloseRequest);
    if (m_server)
        return true;
    // We hold the lock, so a socket left by a copy that died is ours to remove.
    QLocalServer::removeServer(serverName());
    m_server = new QLocalServer;
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName())) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    QObject::connect(m_server, &QLocalServer::newConnection, m_server, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QLocalSocket::readyRead, s, [this, s] {
                if (!s->canReadLine())
                    return;
                const QByteArray line = s->readLine().trimmed();
                if (line != "close") {
                    s->disconnectFromServer();
                    return;
                }
                s->write("closing " + m_programName.toUtf8() + "\n");
                s->flush();
                s->waitForBytesWritten(1000);
                s->disconnectFromServer();
                if (m_onClose)
                    QMetaObject::invokeMethod(m_server, m_onClose, Qt::QueuedConnection);
            });
        }
    });
    return true;
}

std::optional<SingleInstance::CloseAnswer> SingleInstance::requestClose(int waitMs) const {
    QLocalSocket s;
    s.connectToServer(serverName());
    if (!s.waitForConnected(2000))
        return std::nullopt;
    s.write("close\n");
    if (!s.waitForBytesWritten(2000))
        return std::nullopt;
    QByteArray answer;
    QDeadlineTimer readDeadline(5000);
    while (!answer.contains('\n') && !readDeadline.hasExpired()) {
        if (!s.waitForReadyRead(int(qMax<qint64>(1, readDeadline.remainingTime()))))
            break;
        answer += s.readAll();
    }
    if (!answer.startsWith("closing"))
        return std::nullopt;
    CloseAnswer a;
    a.programName = QString::fromUtf8(answer.mid(8)).trimmed();
    // The copy has gone once its lock can be taken (and given back at once).
    QLockFile probe(m_path);
    probe.setStaleLockTime(0);
    QDeadlineTimer deadline(waitMs);
    do {
        if (probe.tryLock(0)) {
            probe.unlock();
            a.ended = true;
            break;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return a;
}

} // namespace hv
