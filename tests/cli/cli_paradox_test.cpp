// paradox-dump --json writes its document row by row; a reader must get what
// the whole document built in memory holds, in the text QJsonDocument writes.
#include "platform/paradox/ParadoxJson.h"
#include "platform/paradox/ParadoxReader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString tool() {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(self).dir().filePath(QStringLiteral("../src/viradadoz-cli"));
}

TEST(CliParadoxDump, JsonIsTheWholeDocument) {
    // Alpha and numbers, memo fields with their .mb, an empty table, dates, BCD and bytes.
    const char* tables[] = {"CUSTOMER.DB", "TypSammlung.DB", "empty.db", "date7.db", "bcd.db", "bytes.db",
                            "ORDERS.DB"};
    QTemporaryDir config;
    for (const char* name : tables) {
        SCOPED_TRACE(name);
        const QString path = QDir(QStringLiteral(HV_FIXTURES "/paradox")).filePath(QString::fromLatin1(name));
        hv::paradox::ParadoxReader reader;
        ASSERT_TRUE(reader.open(path)) << qPrintable(reader.errorString());

        QProcess p;
        p.start(tool(), {"--config", config.path(), "paradox-dump", path, "--json"});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QByteArray out = p.readAllStandardOutput();
        QJsonParseError error;
        QJsonObject doc = QJsonDocument::fromJson(out, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << qPrintable(error.errorString());
        EXPECT_EQ(out, QJsonDocument(doc).toJson(QJsonDocument::Indented));
        EXPECT_EQ(doc.take("messages").toArray().size(), reader.warnings().size());
        EXPECT_EQ(doc, hv::paradox::tableToJson(reader));
    }
}

} // namespace
