/*
 * Checks how prices, groups and weights in arlista are refreshed from a workbook. A test adds
 * articles, writes a small book with writeBook, runs the refresh and compares the counts returned
 * with the stored rows. Price refreshes also leave a difference file, read back with difText,
 * which tells what the latest run changed. A book with a bad row or a missing column must leave
 * the articles as they were.
 */
#include "CatalogueFixture.h"

#include "masterdata/CatalogueFileRefresh.h"
#include "platform/spreadsheet/WorkbookWriter.h"

#include <QFile>

using namespace hv;
using namespace hvtest;

namespace {

class CatalogueRefreshTest : public CatalogueTest {
protected:
    // The header goes to sheet row 0, so rows[i] lands on row i + 1. The folder is created first
    // because the book is saved into it. A failed save is reported with EXPECT, as ASSERT cannot
    // be used in a function that returns a value.
    QString writeBook(const QString& name, const QStringList& header, const QList<QVariantList>& rows) {
        QDir().mkpath(text());
        const QString path = QDir(text()).filePath(name);
        WorkbookWriter w(path);
        SheetWriter& s = w.addSheet("import");
        QVariantList h;
        for (const QString& x : header)
            h << x;
        s.writeRow(0, h);
        for (int i = 0; i < rows.size(); ++i)
            s.writeRow(i + 1, rows[i]);
        QString error;
        EXPECT_TRUE(w.save(&error)) << error.toStdString();
        return path;
    }
    QString dif() const { return QDir(text()).filePath("dif.csv"); }
    // Reads the file as Latin-1; if it cannot be opened the result is an empty string, which then
    // fails the comparison in the test.
    QString difText() {
        QFile f(dif());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

TEST_F(CatalogueRefreshTest, PricesAreComparedToFourDecimalsCutNotRounded) {
    struct Case {
        double old, listed;
        bool changes;
    };
    // In the first case both prices cut to 12.3456, so nothing changes; rounding would give
    // 12.3457 against 12.3456 and report a change. The second case differs in the fourth decimal
    // itself.
    const Case cases[] = {{12.34567, 12.34561, false},
                          {12.3456, 12.3457, true},
                          {0.0003, 0.0003, false},
                          {12.3456, 12.3456, false},
                          {5.0, 5.0001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.old).arg(c.listed).toStdString());
        // P1 is added anew for every case, so the previous one has to go first.
        store().emptyTable("arlista");
        addArticle("P1", c.old, 4);
        const QString book = writeBook("ar.xlsx", {"BSNR", "ar", "grupp"}, {{"P1", c.listed, 4}});
        const auto r = catalogue::refreshPrices(store(), book, dif(), false, QChar(','), prompter);
        ASSERT_TRUE(r.ok);
        // An article found counts as a hit even when its price stays the same.
        EXPECT_EQ(r.hits, 1);
        EXPECT_EQ(r.prices, c.changes ? 1 : 0);
        EXPECT_DOUBLE_EQ(article("P1").value("PREIS").toDouble(), c.changes ? c.listed : c.old);
        EXPECT_DOUBLE_EQ(article("P1").value("Epreis").toDouble(), c.changes ? c.listed : c.old);
        // The count belongs to the latest run: the third case finds 0 although the second has just
        // left 1.
        EXPECT_EQ(store().count("reszosszesit"), c.changes ? 1 : 0);
    }
    // The file holds the old and the new price of the last case, with the decimal comma passed in.
    // The change of the second case is gone, so a run replaces the file and does not append to it.
    EXPECT_EQ(difText(), "P1;5;5,0001\r\n");
}

// An article in group 100 is found but keeps both its price and its group. " NORM " is trimmed
// before the search, and NOPE counts nowhere, which gives two hits and one price.
TEST_F(CatalogueRefreshTest, GroupHundredAndGroupsBox) {
    addArticle("FIX", 10.0, 100);
    addArticle("NORM", 10.0, 12);
    const QString book =
        writeBook("ar.xlsx", {"BSNR", "ar", "grupp"}, {{"FIX", 20.0, 4}, {" NORM ", 20.0, 4}, {"NOPE", 1.0, 4}});
    prompter.clear();
    auto r = catalogue::refreshPrices(store(), book, dif(), false, QChar('.'), prompter);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.hits, 2);
    EXPECT_EQ(r.prices, 1);
    EXPECT_EQ(r.groups, 0);
    EXPECT_EQ(prompter.messages().last(), "2 pozíció találat!\n1 ár frissítve.\n0 árucsoport frissítve.");
    EXPECT_DOUBLE_EQ(article("FIX").value("PREIS").toDouble(), 10.0);
    EXPECT_EQ(article("NORM").value("Grupp").toInt(), 12);

    // The fourth argument now lets groups change as well. NORM already costs 20.0 from the first
    // run, so the difference file lists its move from group 12 to 4 and no price.
    r = catalogue::refreshPrices(store(), book, dif(), true, QChar('.'), prompter);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.groups, 1);
    EXPECT_EQ(article("NORM").value("Grupp").toInt(), 4);
    EXPECT_EQ(article("FIX").value("Grupp").toInt(), 100);
    EXPECT_EQ(difText(), "NORM;12;4\r\n");
}

TEST_F(CatalogueRefreshTest, BadWorkbooksChangeNothing) {
    addArticle("P1", 10.0, 4);
    addArticle("P2", 10.0, 4);
    struct Case {
        const char* name;
        QStringList header;
        QList<QVariantList> rows;
    };
    // The first two books put a valid 11.0 for P1 ahead of the bad row, so a refresh that wrote
    // row by row would be caught by P1 no longer being 10.0. The third lacks the grupp column.
    const Case cases[] = {
        {"text price", {"BSNR", "ar", "grupp"}, {{"P1", 11.0, 4}, {"P2", "sok", 4}}},
        {"negative price", {"BSNR", "ar", "grupp"}, {{"P1", 11.0, 4}, {"P2", -2.0, 4}}},
        {"missing column", {"BSNR", "ar"}, {{"P1", 11.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        const QString book = writeBook("ar.xlsx", c.header, c.rows);
        EXPECT_FALSE(catalogue::refreshPrices(store(), book, dif(), true, QChar('.'), prompter).ok);
        EXPECT_TRUE(prompter.messages().last().startsWith("Hiba a frissítésben"));
        EXPECT_DOUBLE_EQ(article("P1").value("PREIS").toDouble(), 10.0);
    }
    prompter.clear();
    EXPECT_FALSE(
        catalogue::refreshPrices(store(), QDir(text()).filePath("missing.xls"), dif(), true, QChar('.'), prompter).ok);
    // Comparing the whole list shows that a missing file brings this one message and no general
    // error after it. The text names Ar.xls whatever path was given.
    EXPECT_EQ(prompter.messages(), QStringList{"Ar.xls file nem létezik!"});
}

TEST_F(CatalogueRefreshTest, WeightsByOrderNumberThenCartonNumber) {
    addArticle("W1", 1.0, 4, {{"Kpreis", 0.1}});
    addArticle("W2", 1.0, 4, {{"Kpreis", 0.2}, {"BSNR2", "CARTON2"}});
    addArticle("W3", 1.0, 4, {{"Kpreis", 0.3}});
    // W1 is found by its order number after trimming, W2 by the carton number in BSNR2. A weight
    // of 0 is skipped and not counted, so W3 keeps 0.3 and the count is 2.
    const QString book = writeBook("suly.xlsx", {"BSNR", "suly"}, {{" W1 ", 1.5}, {"CARTON2", 2.5}, {"W3", 0.0}});
    prompter.clear();
    const auto r = catalogue::refreshWeights(store(), book, prompter);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 2);
    EXPECT_DOUBLE_EQ(article("W1").value("Kpreis").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(article("W2").value("Kpreis").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(article("W3").value("Kpreis").toDouble(), 0.3);
    EXPECT_EQ(prompter.messages().last(), "Frissitve 2 record!");

    // After trimming, both rows mean W1. Two weights for one article leave no way to choose, so
    // the book is refused and 1.5 stays.
    const QString dup = writeBook("suly.xlsx", {"BSNR", "suly"}, {{"W1", 9.0}, {"W1 ", 8.0}});
    EXPECT_FALSE(catalogue::refreshWeights(store(), dup, prompter).ok);
    EXPECT_TRUE(prompter.messages().last().startsWith("Hiba a frissítésben"));
    EXPECT_DOUBLE_EQ(article("W1").value("Kpreis").toDouble(), 1.5);
}

} // namespace
