/*
 * Checks the upkeep of the article table arlista: deleting a group, searching, exporting and
 * importing, taking over foreign articles and setting fixed prices. The tests fill the table with
 * addArticle, run the function under test and read the rows back through article or the store.
 * Where a call asks questions, the answers are queued before it, in the order of the questions.
 * Refused imports are checked by their message and by a value that must still be the old one.
 */
#include "CatalogueFixture.h"

#include "masterdata/CatalogueExchange.h"
#include "masterdata/CatalogueGroupDelete.h"
#include "masterdata/CatalogueSearch.h"
#include "masterdata/FixedPrices.h"
#include "masterdata/ForeignArticles.h"
#include "platform/spreadsheet/WorkbookWriter.h"

#include <QFile>

using namespace hv;
using namespace hvtest;

namespace {

class CatalogueMaintenanceTest : public CatalogueTest {};

// G1 to G3 are held by a module row, by the rail field of that row and by a profile row, so they
// must survive. G4 and G5 are free, and OTHER lies in group 4, outside the deletion of group 0.
TEST_F(CatalogueMaintenanceTest, GroupDeletionSparesWhatOthersUse) {
    for (const char* b : {"G1", "G2", "G3", "G4", "G5"})
        addArticle(b, 1.0, 0);
    addArticle("OTHER", 1.0, 4);
    Row m;
    m.set("Modulkod", "M1");
    m.set("BSNR", "G1");
    m.set("TSBSNR", "G2");
    store().insert("modul", m);
    Row pr;
    pr.set("Ind", 1);
    pr.set("Sorsz", 1);
    pr.set("Bsnr", "G3");
    store().insert("profil", pr);

    // No to the first question ends the call with ok false and all six rows in place.
    prompter.push(false); // "Biztos törölni akarja?"
    EXPECT_FALSE(catalogue::deleteGroup(dm(), "0", true).ok);
    EXPECT_EQ(store().count("arlista"), 6);

    prompter.clear();
    // The group arrives as text. A word that is no number must be refused, because a plain
    // conversion would turn it into 0 and delete the very group the test has filled.
    EXPECT_FALSE(catalogue::deleteGroup(dm(), "nulla", true).ok);
    EXPECT_EQ(store().count("arlista"), 6);

    // Three answers serve five articles: one for the whole deletion, then one for G4 and one for
    // G5. A question about G1, G2 or G3 would shift the answers and spoil the count below.
    prompter.push(true);  // sure
    prompter.push(true);  // G4
    prompter.push(false); // G5 stays
    const auto r = catalogue::deleteGroup(dm(), "0", true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.deleted, 1);
    EXPECT_FALSE(store().findFirst("arlista", "BSNR", "G4"));
    for (const char* b : {"G1", "G2", "G3", "G5", "OTHER"})
        EXPECT_TRUE(store().findFirst("arlista", "BSNR", b)) << b;
    EXPECT_EQ(prompter.messages().last(), "1 record törölve!");
}

// nearest gives the position of the first row that does not sort before the typed text. "2100003"
// lies between 2100002 and 3100001 and so lands on 3100001.
TEST_F(CatalogueMaintenanceTest, SearchGoesToTheNearestRow) {
    addArticle("2100001", 1.0, 4, {{"ARTIKEL", "GAM 10"}, {"BEZEICHN", "ablak"}});
    addArticle("2100002", 1.0, 4, {{"ARTIKEL", "GAM 20"}, {"BEZEICHN", "Bukó"}});
    addArticle("3100001", 1.0, 4, {{"ARTIKEL", "ZAR 1"}, {"BEZEICHN", "zár"}});
    struct Case {
        Art field;
        const char* typed;
        const char* expected; // BSNR at the nearest position; empty: past the end
    };
    // The description order ignores case: "bu" finds "Bukó", and "Z" finds "zár".
    const Case cases[] = {{Art::BSNR, "21", "2100001"},        {Art::BSNR, "2100002", "2100002"},
                          {Art::BSNR, "2100003", "3100001"},   {Art::BSNR, "9", ""},
                          {Art::ARTIKEL, "GAM 15", "2100002"}, {Art::BEZEICHN, "bu", "2100002"},
                          {Art::BEZEICHN, "Z", "3100001"},     {Art::BEZEICHN, "", "2100001"}};
    for (const Case& c : cases) {
        CatalogueOrder order;
        order.load(store(), c.field);
        const int at = order.nearest(c.typed);
        // A text beyond the last row, such as "9", gives a position equal to size(), which has no
        // rowid; the bound is therefore tested before rowidAt.
        const QString found =
            at < order.size() ? store().byRowid("arlista", order.rowidAt(at))->value("BSNR").toString() : QString();
        EXPECT_EQ(found, c.expected) << c.typed;
    }
}

// E1 carries the separator and quotes inside its description, E2 a negative group; both have to
// survive the way out and back.
TEST_F(CatalogueMaintenanceTest, TextExportReadsBackWholeIncludingSeparators) {
    addArticle("E1", 6.7197, 4, {{"BEZEICHN", "Zár; bal \"A\""}, {"Nemet", "Schloss"}, {"Kpreis", 0.25}});
    addArticle("E2", 12.0, -5);
    const QString csv = QDir(text()).filePath("arlista.csv");
    ASSERT_TRUE(catalogue::exportCsv(store(), csv, QChar(','), prompter).ok);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is Latin-1, so á is the single byte E1. The description is quoted because it holds
    // a semicolon, and its own quotes are doubled. The decimal comma handed to exportCsv turns
    // 6.7197 into 6,7197, and the importer below is given the same one.
    EXPECT_TRUE(bytes.startsWith("E1;;A-E1;\"Z\xE1r; bal \"\"A\"\"\";4;6,7197;0,25;1;1;Schloss;Artikl E1\r\n"))
        << bytes.toStdString();
    f.close();

    // With E1 altered and E2 removed, the import has to show both of its ways: overwriting an
    // article that exists and inserting one that is gone.
    Row change = article("E1");
    change.set("PREIS", 1.0);
    change.set("BEZEICHN", "más");
    store().update("arlista", change);
    store().remove("arlista", article("E2").rowid);
    ASSERT_TRUE(catalogue::importFile(store(), csv, QChar(','), prompter).ok);
    EXPECT_DOUBLE_EQ(article("E1").value("PREIS").toDouble(), 6.7197);
    EXPECT_EQ(article("E1").value("BEZEICHN").toString(), "Zár; bal \"A\"");
    EXPECT_EQ(article("E2").value("Grupp").toInt(), -5);
    EXPECT_DOUBLE_EQ(article("E2").value("Fpreis").toDouble(), 0.0);
}

TEST_F(CatalogueMaintenanceTest, WorkbookExportAndImportAndABadRow) {
    addArticle("X1", 2.5, 4);
    const QString book = QDir(text()).filePath("arlista.xlsx");
    ASSERT_TRUE(catalogue::exportWorkbook(store(), book, prompter).ok);
    EXPECT_EQ(prompter.messages().last(), "Az exportálás sikeresen befejeződött!\nExport process Complete!");
    // On an empty table the X1 read afterwards can come from the workbook alone.
    store().emptyTable("arlista");
    ASSERT_TRUE(catalogue::importFile(store(), book, QChar('.'), prompter).ok);
    EXPECT_DOUBLE_EQ(article("X1").value("PREIS").toDouble(), 2.5);
    EXPECT_EQ(article("X1").value("ARTIKEL").toString(), "A-X1");

    WorkbookWriter w(book);
    SheetWriter& s = w.addSheet("arlista");
    // Index 0 is the heading and messages count sheet rows from 1, so the row written at index 2
    // is reported as "Zeile 3". Its PE of 1.5 is what gets refused.
    s.writeRow(0, {"BSNR", "PREIS", "PE"});
    s.writeRow(1, {"X1", 3.0, 1});
    s.writeRow(2, {"X2", 4.0, 1.5});
    ASSERT_TRUE(w.save());
    prompter.clear();
    EXPECT_FALSE(catalogue::importFile(store(), book, QChar('.'), prompter).ok);
    EXPECT_TRUE(prompter.messages().last().contains("Zeile 3, Feld PE")) << prompter.messages().last().toStdString();
    // X1 stood before the bad row with a price of 3.0 and still has 2.5: the file is taken whole
    // or not at all.
    EXPECT_DOUBLE_EQ(article("X1").value("PREIS").toDouble(), 2.5);
}

TEST_F(CatalogueMaintenanceTest, ForeignArticlesFromWorkbookIntoTheCatalogue) {
    addArticle("F1", 1.0, 4);
    const QString book = QDir(text()).filePath("import.xlsx");
    QDir().mkpath(text());
    {
        WorkbookWriter w(book);
        SheetWriter& s = w.addSheet("import");
        s.writeRow(
            0, {"Bsnr", "bsnr2", "artikel", "Megnevezes", "rabatt", "pe", "kpe", "preis", "kpreis", "Nemet", "Szerb"});
        // " f1 " must be trimmed and matched to F1 without regard to case; otherwise applying it
        // would insert two articles instead of updating one and inserting one.
        s.writeRow(1, {" f1 ", "F1K", "ART1", " Idegen ", 12, 1, 10, 3.5, 0.2, "Fremd", "Strani"});
        s.writeRow(2, {"F2", "F2K", "ART2", "Másik", 12, 2, 20, 4.5, 0.3, "Anderer", "Drugi"});
        ASSERT_TRUE(w.save());
    }
    const auto imported = foreign::importWorkbook(dm(), book);
    ASSERT_TRUE(imported.ok);
    EXPECT_EQ(imported.inserted, 2);
    EXPECT_EQ(prompter.messages().last(), "Az importálás  sikeresen befejeződött!");
    const auto applied = foreign::applyToCatalogue(dm());
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(applied.updated, 1);
    EXPECT_EQ(applied.inserted, 1);
    const Row f1 = article("F1");
    EXPECT_EQ(f1.value("BEZEICHN").toString(), "Idegen");
    // The catalogue group comes from the rabatt column of the workbook.
    EXPECT_EQ(f1.value("Grupp").toInt(), 12);
    EXPECT_DOUBLE_EQ(f1.value("PREIS").toDouble(), 3.5);
    // The price lookup has to know F2 right after the insert, without the data being reopened.
    EXPECT_TRUE(dm().priceOf("F2", 1, false).has_value());

    // A row without its required Serbian description: nothing is taken.
    {
        WorkbookWriter w(book);
        SheetWriter& s = w.addSheet("import");
        s.writeRow(0, {"Bsnr", "bsnr2", "Szerb", "preis"});
        s.writeRow(1, {"F1", "F1K", "Strani", 99.0});
        s.writeRow(2, {"F3", "F3K", QVariant(), 1.0});
        ASSERT_TRUE(w.save());
    }
    prompter.clear();
    EXPECT_FALSE(foreign::importWorkbook(dm(), book).ok);
    EXPECT_TRUE(prompter.messages().last().contains("Zeile 3, Feld Szerb")) << prompter.messages().last().toStdString();
    // The refused book listed F1 at 99.0 ahead of its bad row. Finding 3.5 shows that the earlier
    // import is still there, neither emptied nor half overwritten.
    EXPECT_DOUBLE_EQ(store().findFirst("import", "Bsnr", "F1")->value("preis").toDouble(), 3.5);

    prompter.push(true);
    EXPECT_TRUE(foreign::emptyTable(dm()));
    EXPECT_EQ(store().count("import"), 0);
}

TEST_F(CatalogueMaintenanceTest, FixedPricesSetListAndClear) {
    addArticle("FP1", 10.0, 4);
    addArticle("FP2", 10.0, 4);
    // The order number is found in lower case too. An unknown article and a negative price are
    // refused, which is why the list below holds one entry.
    EXPECT_TRUE(fixedprice::set(dm(), "fp1", 7.5));
    EXPECT_FALSE(fixedprice::set(dm(), "NOPE", 1.0));
    EXPECT_FALSE(fixedprice::set(dm(), "FP2", -1.0));
    const auto l = fixedprice::list(dm());
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].bsnr, "FP1");
    // The fixed price takes precedence over the list price of 10.0.
    EXPECT_DOUBLE_EQ(dm().priceOf("FP1", 1, false)->ear, 7.5);
    // clear reports how many fixed prices it removed, wrapped in an optional.
    EXPECT_EQ(fixedprice::clear(dm()), std::optional<int>(1));
    EXPECT_TRUE(fixedprice::list(dm()).isEmpty());
    EXPECT_TRUE(store().findFirst("arlista", "BSNR", "FP1")); // the article stays
}

} // namespace
