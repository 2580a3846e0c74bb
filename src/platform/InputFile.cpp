#include "platform/InputFile.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hv {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString notRegular(const QString& path) {
    return QStringLiteral("%1 ist keine gewöhnliche Datei (ein Ordner, eine Pipe oder ein Gerät) und wird nicht "
                          "gelesen.")
        .arg(shown(path));
}

QString tooLarge(const QString& path, qint64 size, qint64 maxBytes) {
    return QStringLiteral("Die Datei %1 ist zu groß (%2 MB, höchstens %3 MB) und wird nicht gelesen.")
        .arg(shown(path))
        .arg((size + (1 << 20) - 1) >> 20)
        .arg(maxBytes >> 20);
}

} // namespace

std::unique_ptr<QFile> openInputFile(const QString& path, qint64 maxBytes, QString* error) {
    QString dummy;
    if (!error)
        error = &dummy;
    if (path.isEmpty()) {
        *error = QStringLiteral("Es wurde keine Datei angegeben.");
        return nullptr;
    }
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        *error = QStringLiteral("Die Datei %1 gibt es nicht.").arg(shown(path));
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = notRegular(path);
        return nullptr;
    }
    // Non-blocking: should the file be swapped for a FIFO after the check, the
    // open still returns at once, and the second check below refuses it.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                     .arg(shown(path), QString::fromLocal8Bit(strerror(errno)));
        return nullptr;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = notRegular(path);
        return nullptr;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        *error = tooLarge(path, st.st_size, maxBytes);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(shown(path), file->errorString());
        return nullptr;
    }
    return file;
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = QStringLiteral("Die Datei %1 gibt es nicht.").arg(shown(path));
        return nullptr;
    }
    if (!info.isFile()) {
        *error = notRegular(path);
        return nullptr;
    }
    if (info.size() > maxBytes) {
        *error = tooLarge(path, info.size(), maxBytes);
        return nullptr;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(shown(path), file->errorString());
        return nullptr;
    }
    return file;
#endif
}

std::optional<QByteArray> readInputFile(const QString& path, qint64 maxBytes, QString* error) {
    const std::unique_ptr<QFile> file = openInputFile(path, maxBytes, error);
    if (!file)
        return std::nullopt;
    // A file that grows while it is read still stops at the limit.
    QByteArray bytes = file->read(maxBytes + 1);
    if (file->error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(shown(path), file->errorString());
        return std::nullopt;
    }
    if (bytes.size() > maxBytes) {
        if (error)
            *error = tooLarge(path, bytes.size(), maxBytes);
        return std::nullopt;
    }
    return bytes;
}

} // namespace hv
