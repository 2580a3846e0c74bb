// Outside files: only regular files are opened, at once and up to a limit;
// text decodes strictly or is refused with its line and position.
#include "platform/InputFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(InputFile, AnythingButARegularFileIsRefusedAtOnce) {
    QTemporaryDir dir;
    // Only paths so far: "zero", "folder" and the rest are created below, and "none" in the table
    // never is.
    const QString fifo = dir.filePath("fifo"), deviceLink = dir.filePath("zero"), folder = dir.filePath("folder"),
                  big = dir.filePath("big"), plain = dir.filePath("plain"), plainLink = dir.filePath("plain-link");
    // Opening a FIFO for reading normally waits for a writer. There is none here, so a reader that
    // opened it plainly would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", deviceLink));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto& [path, bytes] : {std::pair{big, QByteArray(2048, 'x')}, std::pair{plain, QByteArray("a,b\n")}}) {
        // The file object ends with each pass, which flushes and closes the file before
        // readInputFile looks at it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_TRUE(QFile::link(plain, plainLink));
    struct Case {
        const char* what;
        QString path;
        const char* says; // empty: read
    } cases[] = {
        {"FIFO (would block)", fifo, "keine gewöhnliche Datei"},
        {"link to a device", deviceLink, "keine gewöhnliche Datei"},
        {"folder", folder, "keine gewöhnliche Datei"},
        {"missing", dir.filePath("none"), "gibt es nicht"},
        {"over the limit", big, "zu groß"},
        {"plain file", plain, ""},
        {"link to a plain file", plainLink, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // The limit of 1024 bytes lies between the two files: "big" has 2048 and is refused,
        // "plain" has 4 and is read.
        const std::optional<QByteArray> bytes = hv::readInputFile(c.path, 1024, &error);
        if (*c.says == 0) {
            ASSERT_TRUE(bytes) << error.toStdString();
            EXPECT_EQ(*bytes, QByteArray("a,b\n"));
            continue;
        }
        EXPECT_FALSE(bytes);
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        // A refusal names the path as the user would write it on this platform.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(c.path))) << error.toStdString();
    }
}

TEST(InputFile, TextDecodesStrictlyOrNamesLineAndPosition) {
    struct Case {
        const char* what;
        // A QByteArray instead of a plain C string, because the NUL case needs its explicit length
        // of 5: the text would otherwise end before the NUL.
        QByteArray bytes;
        // Tried only when the bytes are not valid UTF-8: the first case stays UTF-8 although 1250
        // is given. With 0 there is no second attempt, and a byte order mark rules it out too.
        int codepage;
        const char* text; // null: refused
        const char* says;
    } cases[] = {
        {"UTF-8", "Gy\xc5\x91r\n", 1250, "Győr\n", ""},
        {"byte order mark", "\xEF\xBB\xBFok", 1250, "ok", ""},
        {"declared code page", "a\nGy\xf5r", 1250, "a\nGyőr", ""},
        {"UTF-8 only", "a\nGy\xf5r", 0, nullptr, "Zeile 2, Zeichen 3: der Text ist kein gültiges UTF-8"},
        {"undefined byte of 1250", "ab\x81", 1250, nullptr, "Zeile 1, Zeichen 3: das Byte 0x81"},
        {"NUL", QByteArray("a\nb\0c", 5), 1250, nullptr, "Zeile 2, Zeichen 2: ein NUL-Zeichen"},
        {"UTF-8 after a mark", "\xEF\xBB\xBFGy\xf5r", 1250, nullptr, "kein gültiges UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // The name is used only as the start of the message; the bytes are passed in directly and
        // no file is opened.
        const std::optional<QString> text = hv::decodeInputText(c.bytes, c.codepage, "f.csv", &error);
        if (c.text) {
            ASSERT_TRUE(text) << error.toStdString();
            EXPECT_EQ(*text, QString::fromUtf8(c.text));
        } else {
            EXPECT_FALSE(text);
            EXPECT_TRUE(error.startsWith("f.csv, ")) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
        }
    }
}

} // namespace
