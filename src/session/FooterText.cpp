/*
 * Keeps the order report's footer in a text file, held in memory with "\n" line ends and written
 * as UTF-8.
 */
#include "session/FooterText.h"

#include "platform/Codepage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace hv {

QString footerFilePath(const ProgramFolders& folders) {
    return QDir(folders.dataFolder()).filePath(QStringLiteral("labj.txt"));
}

std::optional<QString> readFooterFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    // Bytes that are not valid UTF-8 are decoded again from the start with the default code page,
    // so the first result is discarded whole.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = decodeCodepage(bytes, kDefaultCodepage);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

bool writeFooterFile(const QString& path, const QString& text, QString* error) {
    QSaveFile f(path);
    QString body = text;
    if (!body.isEmpty() && !body.endsWith('\n'))
        body += '\n';
    // The old file stays in place until commit() succeeds; leaving earlier discards the new
    // content.
    if (!f.open(QIODevice::WriteOnly) || f.write(body.toUtf8()) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace hv
