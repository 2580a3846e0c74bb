// Values that arrive as file bytes must end up exactly as the same values given as texts.
#include "data/Store.h"
#include "data/TableIO.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// What one insert left behind: the stored row, or the error it threw.
struct Outcome {
    QString error; // "code|field|message"
    QVariantHash row;

    // The types are compared as well, because QVariant holds an int 1 and a double 1.0 to be
    // equal, and a value stored with another type would go unnoticed.
    bool operator==(const Outcome& o) const {
        if (error != o.error || row.size() != o.row.size())
            return false;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            const QVariant& other = o.row.value(it.key());
            if (it.value().typeId() != other.typeId() || it.value() != other)
                return false;
        }
        return true;
    }
};

// Found by googletest through the type's namespace. It prints the type names too, since two
// outcomes can differ in nothing else.
void PrintTo(const Outcome& o, std::ostream* os) {
    QStringList parts{o.error};
    for (auto it = o.row.cbegin(); it != o.row.cend(); ++it)
        parts << QStringLiteral("%1=%2(%3)").arg(it.key(), it.value().toString(), it.value().typeName());
    *os << parts.join(' ').toStdString();
}

// Fields and values belong together by position.
struct Case {
    const char* table;
    QStringList fields;
    QList<QByteArray> values; // UTF-8
};

QString repeated(const QString& s, int n) { return s.repeated(n); }

// No case says whether it should be stored or refused: the outcome of the text path is the
// expectation, so good and bad values can stand side by side.
std::vector<Case> cases() {
    const QStringList art{"BSNR", "ARTIKEL", "BEZEICHN", "PE", "PREIS", "Grupp"};
    // Builds an article row from defaults, so that a case names the values up to the one it is
    // about and leaves the rest plain.
    auto a = [&](QByteArray bsnr, QByteArray bez = "Beschlag", QByteArray pe = "1", QByteArray preis = "2.5",
                 QByteArray grupp = "3") {
        return Case{"arlista", art, {bsnr, "art-1", bez, pe, preis, grupp}};
    };
    // The rabatt values -32768 and 32768 lie on both sides of the 16-bit range, and each of the
    // later rows leaves one or more texts empty.
    const QStringList imp{"Bsnr", "bsnr2", "Szerb", "rabatt", "preis"};
    // 2024-02-29 exists because 2024 is a leap year, 2023-02-30 does not. The last column tries
    // several spellings of yes and no, and a word that is neither.
    const QStringList rk{"Vevokod", "Rszam", "Datum", "Prof"};
    // The long texts lie around 50 UTF-16 units, where bytes and units part: 50 "ü" are 50 units
    // but 100 bytes, 25 emoji are 50 units in 100 bytes, and 26 are 52 units. "a" with 49 euro
    // signs is 50 units in 148 bytes. Some literals are split in two, as in "\x1F" "Beschlag",
    // because a hex escape runs on over every hex digit and would swallow the "Be".
    return {
        a("x100"),
        a("ÄBC-ß"),
        a(" x1"),
        a("x1 "),
        a("\t"),
        a("   "),
        a("\xC2\xA0"),
        a("\xE2\x80\x83x1"),
        a("X23456789012345"),
        a("X234567890123456"),
        a("x1", ""),
        a("x1", " "),
        a("x1", "\x1F" "Beschlag"),
        a("x1", "für Fenster, \"Dreh-Kipp\""),
        a("x1", repeated("ü", 50).toUtf8()),
        a("x1", repeated("ü", 51).toUtf8()),
        a("x1", repeated("\U0001F600", 25).toUtf8()),
        a("x1", repeated("\U0001F600", 26).toUtf8()),
        // Texts that start plain are measured from their bytes.
        a("x1", ("a" + repeated("ü", 49)).toUtf8()),
        a("x1", ("a" + repeated("ü", 50)).toUtf8()),
        a("x1", ("a" + repeated("\U0001F600", 24) + "b").toUtf8()),
        a("x1", ("a" + repeated("\U0001F600", 25)).toUtf8()),
        a("x1", ("a" + repeated("\u20AC", 49)).toUtf8()),
        a("x1", ("a" + repeated("\u20AC", 50)).toUtf8()),
        a("x\u00E4"),
        a("X\u00C4"),
        a("x1", "\xEF\xBB\xBF" "Beschlag"),
        a("x1", "\xEF\xBF\xBF"),
        a("x1", "Оков"),
        a("x1", "Beschlag", "+7"),
        a("x1", "Beschlag", " 12 "),
        a("x1", "Beschlag", "-0"),
        a("x1", "Beschlag", "2147483647"),
        a("x1", "Beschlag", "2147483648"),
        a("x1", "Beschlag", "-2147483649"),
        a("x1", "Beschlag", "1.0"),
        a("x1", "Beschlag", "1 2"),
        a("x1", "Beschlag", "\xC2\xA0" "5"),
        a("x1", "Beschlag", "0x10"),
        a("x1", "Beschlag", "1", ""),
        a("x1", "Beschlag", "1", "  "),
        a("x1", "Beschlag", "1", " 1e3 "),
        a("x1", "Beschlag", "1", "-.5"),
        a("x1", "Beschlag", "1", "2,5"),
        a("x1", "Beschlag", "1", "inf"),
        a("x1", "Beschlag", "1", "nan"),
        a("x1", "Beschlag", "1", "1e400"),
        a("x1", "Beschlag", "1", "0x1p3"),
        a("x1", "Beschlag", "1", "+1.5"),
        a("x1", "Beschlag", "1", "1."),
        a("x1", "Beschlag", "1", "1e"),
        a("x1", "Beschlag", "1", "1e-310"),
        a("x1", "Beschlag", "1", "-infinity"),
        a("x1", "Beschlag", "1", "0.1000000000000000055511151231257827"),
        a("x1", "Beschlag", "1", "1.5\xC2\xA0"),
        a("x1", "Beschlag", "1", "１"),
        a("x1", "Beschlag", "1", QByteArray(80, '1')),
        {"rabat", {"PG", "Rab"}, {"1", ""}},
        {"rabat", {"PG", "Rab"}, {"1", "100"}},
        {"rabat", {"PG", "Rab"}, {"1", "100.01"}},
        {"rabat", {"PG", "Rab", "alias"}, {"2", "5", "abcd"}},
        {"import", imp, {"ab", "cd", "Okov", "-32768", "1"}},
        {"import", imp, {"ab", "cd", "Okov", "32768", "1"}},
        {"import", imp, {"ab", "cd", "", "1", "1"}},
        {"import", imp, {"ab", "", "Okov", "1", "1"}},
        {"import", imp, {"ab", "öb", "Okov", "1", ""}},
        {"rkapcs", rk, {"V1", "5", "2024-02-29", "ja"}},
        {"rkapcs", rk, {"V1", "", " 2024-01-02 ", "0"}},
        {"rkapcs", rk, {"V1", "5", "2023-02-30", "1"}},
        {"rkapcs", rk, {"V1", "5", "", "vielleicht"}},
        {"tarolo", {"Kod", "Nyelv", "Arfolyam", "KR", "Grupp5", "MRL1", "MRL2", "MRL3", "MRL4", "MRL5", "Pant", "IP"},
         {"1", "", "", "", "10", "0", "0", "0", "0", "0", "0", "0"}},
        {"arlista", {"ARTIKEL", "PE"}, {"art", "1"}}, // no key field at all
    };
}

// The directory comes before the store, so the store is closed before its files are removed.
struct TextValuesTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Store> store = Store::create(dir.path());

    // Inserts one row through `insert` and reads it back; nothing stays.
    Outcome run(const Case& c, bool keepBlanks, const std::function<void(Store::BulkInserter&)>& insert) {
        Outcome o;
        // Not committed, so leaving the function rolls back the insert and the emptying alike,
        // whether an error was thrown or not.
        Store::Transaction tx(*store);
        // Rows from elsewhere would spoil the count of one below.
        store->emptyTable(c.table);
        try {
            // Made inside the try, so an error about the field list, such as a missing key field,
            // becomes an outcome too.
            Store::BulkInserter ins(*store, c.table, c.fields, keepBlanks);
            insert(ins);
            // Read within the open transaction, the one place where the row can be seen.
            const QList<Row> rows = store->select(c.table);
            // Any other count is recorded as an error, so that a lost row cannot pass for an empty
            // one.
            if (rows.size() == 1)
                o.row = rows.first().toHash();
            else
                o.error = QStringLiteral("%1 rows").arg(rows.size());
        } catch (const StoreError& e) {
            // Field and message go in by one call, so a percent sign in the field is not taken for
            // a placeholder.
            o.error = QStringLiteral("%1|%2|%3").arg(e.code()).arg(e.field(), e.message());
        }
        return o;
    }
};

} // namespace

TEST_F(TextValuesTest, FileBytesGiveWhatTheSameTextsGive) {
    // The range loop keeps the returned vector alive, so the cases can be used by reference.
    for (const Case& c : cases()) {
        for (bool keepBlanks : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2 keepBlanks=%3")
                             .arg(c.table, QString::fromUtf8(c.values.join('|')))
                             .arg(keepBlanks)
                             .toStdString());
            const Outcome asTexts = run(c, keepBlanks, [&](Store::BulkInserter& ins) {
                QVariantList vs;
                // An empty field of a file means no value, so its counterpart is a null QVariant
                // and not an empty text. A text of blanks stays a text, and keepBlanks decides
                // about it.
                for (const QByteArray& v : c.values)
                    vs << (v.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(v)));
                ins.insert(vs);
            });
            const Outcome asBytes = run(c, keepBlanks, [&](Store::BulkInserter& ins) {
                QList<QByteArrayView> vs;
                // These are views into the case's own bytes, which stay alive until the insert is
                // done.
                for (const QByteArray& v : c.values)
                    vs << QByteArrayView(v);
                ins.insertText(vs);
            });
            EXPECT_EQ(asBytes, asTexts);
        }
    }
}

// Quoted fields (commas, doubled quotes) and records across the reader's
// blocks come into the table whole.
TEST_F(TextValuesTest, CsvLoadKeepsQuotedTextsAndRowsAcrossBlocks) {
    QString csv = "BSNR,BEZEICHN,PREIS\n";
    const int n = 20000; // well over one block of the reader
    // Row 1 reads x1,"Fenster, ""Typ 1"" für Ösen",1.5. A comma, doubled quotes and two-byte
    // letters are in every record, so a block boundary can fall on any of them.
    for (int i = 0; i < n; ++i)
        csv += QStringLiteral("x%1,\"Fenster, \"\"Typ %1\"\" für Ösen\",%2\n").arg(i).arg(i % 7 + 0.5);
    const LoadResult r = loadCsvText(*store, "arlista", csv, false);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows, n);
    // The first and last rows are among the samples, as a reader that drops the start or the end
    // of the text would lose these.
    for (int i : {0, 1, 4567, 9999, n - 1}) {
        // The file has "x0", but the key is stored in capitals.
        const auto row = store->findFirst("arlista", "BSNR", QStringLiteral("X%1").arg(i));
        ASSERT_TRUE(row) << i;
        EXPECT_EQ(row->value("BEZEICHN").toString(), QStringLiteral("Fenster, \"Typ %1\" für Ösen").arg(i));
        // Halves are exact in binary, so the doubles can be compared directly; row 4567 gives 3 +
        // 0.5.
        EXPECT_EQ(row->value("PREIS").toDouble(), i % 7 + 0.5);
    }
}

// Numbers are read to the same double the C library reads, to the last bit.
TEST_F(TextValuesTest, NumbersAreReadAsTheCLibraryReadsThem) {
    // Chosen for hard rounding and for the ends of the range: 1e-310 is subnormal, the next is the
    // smallest double above zero, and the one after that the largest. 9007199254740993 is 2^53 +
    // 1, halfway between two doubles, and goes to the even one, 9007199254740992. 0x1.8p1 is
    // hexadecimal for 3.
    const char* texts[] = {"0.1", "2.675", "1e-310", "4.9406564584124654e-324", "1.7976931348623157e308",
                           "0.30000000000000004", "123456789012345678901234567890", "+2.5", "0x1.8p1",
                           "9007199254740993", "1e23", "8.5e-5"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Ends uncommitted with each round, so the key X1 can be used again for the next text.
        Store::Transaction tx(*store);
        store->emptyTable("arlista");
        Store::BulkInserter ins(*store, "arlista", {"BSNR", "PREIS"});
        ins.insertText({QByteArrayView("X1"), QByteArrayView(text)});
        const double stored = store->select("arlista").value(0).value("PREIS").toDouble();
        // strtod follows the C locale, so this holds while its decimal sign is a point.
        const double expected = std::strtod(text, nullptr);
        // Compares the bits, without any tolerance; even 0 and -0 would count as different.
        EXPECT_EQ(std::memcmp(&stored, &expected, sizeof stored), 0) << stored << " != " << expected;
    }
}
