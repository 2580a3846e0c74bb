// The row-by-row JSON of a table must be the very text QJsonDocument writes for
// the whole document, and a table read from disk must give the rows read from
// memory.

#include "SyntheticTable.h"

#include "platform/paradox/ParadoxJson.h"
#include "platform/paradox/ParadoxReader.h"
#include "platform/paradox/ParadoxWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace hv::paradox;
using namespace hvtest::px;

namespace {

QByteArray join(const QList<QByteArray>& parts) {
    QByteArray out;
    for (const QByteArray& p : parts)
        out += p;
    return out;
}

// Collects the pieces in the order the writer hands them over. How the text is cut into pieces
// doesn't matter to the comparison, only the joined bytes do.
QByteArray streamed(const ParadoxReader& r, const QJsonObject& extra) {
    QByteArray out;
    EXPECT_TRUE(writeTableJson(r, extra, [&](QByteArrayView piece) {
        out += piece;
        return true;
    }));
    return out;
}

// The reference text. QJsonObject keeps its keys sorted, so an extra key lands among the table's
// own, with messages before rows, and the streamed text must put it at the same place.
QByteArray whole(const ParadoxReader& r, const QJsonObject& extra) {
    QJsonObject doc = tableToJson(r);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        doc.insert(it.key(), it.value());
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

TEST(ParadoxJsonStream, SameTextAsTheWholeDocument) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        QByteArray text; // code page 1252
        double number;
    };
    // Chosen for places where two JSON writers can differ: escapes, letters above 0x7F, exponents,
    // and infinity, which QJsonDocument writes as null. The empty text is stored as 20 zero bytes,
    // the same as a blank field.
    const Case cases[] = {
        {"plain", "Kilincs", 12.5},
        {"quotes and backslash", "a \"b\" \\ c", 0.1},
        {"control characters", "tab\there\nline\r\x01\x1f\x7f", 1e16},
        {"code page letters", "\x80 caf\xe9 \xdf\xfc", 123456789012.0},
        {"negative zero", "", -0.0},
        {"tiny and huge", "x", 1e-7},
        {"huge", "y", 1.7976931348623157e308},
        {"not finite", "z", inf},
        {"not finite below", "z", -inf},
        {"whole", "w", 42.0},
    };
    const QJsonObject messages{{"messages", QJsonArray{QJsonObject{{"kind", "warning"}, {"text", "a \"note\"\n"}}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        t.keyFields = 1;
        t.fileType = 0;
        // The widths add up to 37 bytes (4 + 20 + 8 + 1 + 4). Each record below has to join its
        // values in this order and with these widths, or the fields after a mistake are read from
        // the wrong place.
        t.fields = {{0x04, 4, "Nr"}, {0x01, 20, "Text"}, {0x06, 8, "Price"}, {0x09, 1, "Ok"}, {0x02, 4, "Day"}};
        // Two blocks, so that the separator between rows is also tested where the reader moves
        // from one block to the next.
        t.blocks = {{join({longValue(1), alpha(c.text, 20), doubleValue(c.number), logicalValue(true),
                           dateValue(QDate(2026, 12, 17))}),
                     join({longValue(-2), blank(20), blank(8), blank(1), blank(4)})},
                    {join({longValue(3), alpha("second block", 20), doubleValue(-c.number), logicalValue(false),
                           blank(4)})}};
        ParadoxReader r;
        ASSERT_TRUE(r.openData(t.build(), std::nullopt, "stream.db")) << qPrintable(r.errorString());
        EXPECT_EQ(streamed(r, messages), whole(r, messages));
        EXPECT_EQ(streamed(r, {}), whole(r, {}));
    }
}

TEST(ParadoxJsonStream, EmptyTableAndStoppedSink) {
    Table t;
    // The field has the name of the document's own rows key, so that word appears in the field
    // list before the row array begins.
    t.fields = {{0x01, 8, "rows"}};
    ParadoxReader r;
    ASSERT_TRUE(r.openData(t.build(), std::nullopt, "empty.db"));
    EXPECT_EQ(streamed(r, {}), whole(r, {}));

    t.blocks = {{alpha("a", 8), alpha("b", 8)}};
    // The same reader is opened again and must drop the empty table it held.
    ASSERT_TRUE(r.openData(t.build(), std::nullopt, "two.db"));
    int calls = 0;
    // The sink accepts the first piece and refuses the second. The writer must then return false
    // without a third call, so calls stays at 2.
    EXPECT_FALSE(writeTableJson(r, {}, [&](QByteArrayView) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

// A table of many blocks, written to disk.
QString writeTable(const QString& path, int rows) {
    WriterOptions options;
    options.keyFieldCount = 1;
    ParadoxWriter w;
    bool ok = w.create(path, {{"Nr", FieldType::Long}, {"Name", FieldType::Alpha, 40}, {"Price", FieldType::Number}},
                       options);
    // Stops at the first row that fails, so errorString() still belongs to that row. Every third
    // price is blank (rows 0, 3, 6), and the others are eighths such as 0.125, which a double
    // holds exactly.
    for (int i = 0; ok && i < rows; ++i)
        ok = w.appendRow({i, QStringLiteral("Fenstergriff %1 \"weiß\"").arg(i), i % 3 ? QVariant(i / 8.0) : QVariant()});
    EXPECT_TRUE(ok && w.finish()) << qPrintable(w.errorString());
    return path;
}

TEST(ParadoxJsonStream, FromDiskReadsWhatMemoryReads) {
    QTemporaryDir dir;
    const QString path = writeTable(dir.filePath("many.db"), 20000);
    ParadoxReader inMemory;
    ASSERT_TRUE(inMemory.open(path));
    ReaderOptions options;
    options.fromDisk = true;
    ParadoxReader onDisk;
    ASSERT_TRUE(onDisk.open(path, options)) << qPrintable(onDisk.errorString());
    EXPECT_EQ(onDisk.rowCount(), 20000);
    EXPECT_EQ(onDisk.readAll(), inMemory.readAll());
    // Compares across both the way of reading and the way of writing: streamed from disk against
    // built from memory.
    EXPECT_EQ(streamed(onDisk, {}), whole(inMemory, {}));
    EXPECT_TRUE(onDisk.warnings().isEmpty());
}

TEST(ParadoxJsonStream, FromDiskRefusesDamageAndWarnsOnAShortenedFile) {
    QTemporaryDir dir;
    const QString path = writeTable(dir.filePath("cut.db"), 5000);
    ReaderOptions options;
    options.fromDisk = true;
    {
        // Cut before open: refused like the file read whole.
        const QString cut = dir.filePath("cut2.db");
        // The damage is done to a copy, because the second half of the test needs the original at
        // full length.
        QFile::copy(path, cut);
        QFile f(cut);
        ASSERT_TRUE(f.resize(f.size() / 2));
        ParadoxReader whole;
        ParadoxReader disk;
        EXPECT_FALSE(whole.open(cut));
        EXPECT_FALSE(disk.open(cut, options));
        // Both ways of reading must refuse with the same message, so callers needn't care which
        // one was used.
        EXPECT_EQ(disk.errorString(), whole.errorString());
    }
    ParadoxReader r;
    // Must come before the cut: the reader checks the file's length when it opens, and only a file
    // that shrinks afterwards gets as far as reading rows.
    ASSERT_TRUE(r.open(path, options));
    EXPECT_FALSE(r.readCutShort());
    QFile f(path);
    ASSERT_TRUE(f.resize(f.size() / 2));
    qint64 seen = 0;
    r.forEachRow([&](const Record&) {
        ++seen;
        return true;
    });
    // The rows before the cut are still delivered. The loss is reported by one warning and by
    // readCutShort(), since forEachRow itself just ends early.
    EXPECT_GT(seen, 0);
    EXPECT_LT(seen, 5000);
    ASSERT_EQ(r.warnings().size(), 1);
    EXPECT_TRUE(r.warnings().first().contains("changed while it was read"));
    EXPECT_TRUE(r.readCutShort());
}

} // namespace
