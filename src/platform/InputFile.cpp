/*
 * Opens, reads and decodes input files with a size limit, and words the refusals for the user.
 * openInputFile() accepts regular files only, readInputFile() takes the whole content through it,
 * and decodeInputText() turns such bytes into text, as UTF-8 where they are valid and by a code
 * page otherwise. Failures come back as an empty result with the reason in *error, when the caller
 * passed one.
 */
#include "platform/InputFile.h"

#include "platform/Codepage.h"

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

// The size is rounded up so that it does not read like the limit itself: with a limit of 10 MB, a
// file of 10485761 bytes is shown as 11 MB.
QString tooLarge(const QString& path, qint64 size, qint64 maxBytes) {
    return QStringLiteral("Die Datei %1 ist zu groß (%2 MB, höchstens %3 MB) und wird nicht gelesen.")
        .arg(shown(path))
        .arg((size + (1 << 20) - 1) >> 20)
        .arg(maxBytes >> 20);
}

} // namespace

// Gives the offset of the first byte of the first bad sequence, or -1 when all n bytes are valid;
// empty input is valid.
qsizetype firstNonUtf8(const unsigned char* s, qsizetype n) {
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned int cp;
        // The lead byte gives the length and the top bits, each further byte adds six. E2 82 AC
        // starts with 2, becomes 0x82 and then 0x20AC.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return i;
        }
        // A sequence cut off by the end counts as bad, so callers have to pass whole texts and not
        // blocks.
        if (i + len > n)
            return i;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8 either.
        static const unsigned int least[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach, and is refused.
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += len;
    }
    return -1;
}

// Valid UTF-8 wins over the given code page, which is tried only when the UTF-8 check fails. A
// byte order mark rules the code page out altogether.
std::optional<QString> decodeInputText(QByteArray bytes, int codepage, const QString& path, QString* error) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        codepage = 0; // marked as UTF-8
    }
    auto refuse = [&](qsizetype at, const QString& why) -> std::optional<QString> {
        const qsizetype lineStart = bytes.lastIndexOf('\n', at - 1) + 1;
        if (error)
            *error = QStringLiteral("%1, Zeile %2, Zeichen %3: %4")
                         .arg(shown(path))
                         .arg(bytes.first(at).count('\n') + 1)
                         .arg(at - lineStart + 1)
                         .arg(why);
        return std::nullopt;
    };
    // NUL is valid UTF-8 and would pass the check below, so it is looked for first.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        return refuse(nul, QStringLiteral("ein NUL-Zeichen (die Datei ist keine Textdatei)"));
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype bad = firstNonUtf8(u, bytes.size());
    if (bad < 0)
        return QString::fromUtf8(bytes);
    if (codepage == 0 || !isSupportedCodepage(codepage))
        return refuse(bad, QStringLiteral("der Text ist kein gültiges UTF-8"));
    // Bytes the code page leaves undefined come back as control or private-use characters.
    const QString text = decodeCodepage(bytes, codepage);
    // The index into text also serves as the index into the bytes, which holds only while each
    // byte of the code page gives one character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c >= 0x80 && c <= 0x9F) || (c >= 0xF780 && c <= 0xF7FF))
            return refuse(i, QStringLiteral("das Byte 0x%1 steht für kein Zeichen der Codepage %2")
                                 .arg(u[i], 2, 16, QLatin1Char('0'))
                                 .arg(codepage));
    }
    return text;
}

std::unique_ptr<QFile> openInputFile(const QString& path, qint64 maxBytes, QString* error) {
    QString dummy;
    // From here on error can be written to without a test.
    if (!error)
        error = &dummy;
    if (path.isEmpty()) {
        *error = QStringLiteral("Es wurde keine Datei angegeben.");
        return nullptr;
    }
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Looked at before opening, since opening a pipe or a device can itself have effects.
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
    // Asks the open descriptor, not the path, so type and size belong to the file that will be
    // read.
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
    // On success the QFile owns the descriptor and closes it; only a failed open leaves that to
    // this function.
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
    // One byte more than allowed was asked for: with a limit of 100, a file of 100 bytes gives 100
    // and passes, a longer one gives 101 and is refused.
    if (bytes.size() > maxBytes) {
        if (error)
            *error = tooLarge(path, bytes.size(), maxBytes);
        return std::nullopt;
    }
    return bytes;
}

} // namespace hv
