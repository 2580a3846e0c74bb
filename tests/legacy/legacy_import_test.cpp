/*
 * Writes small Paradox tables into a temporary folder, imports that folder into a fresh store, and
 * checks both the rows that arrive and the report that comes back. An imported table replaces the
 * rows the store had, which makes a repeated import give the same result. Single bad rows are
 * skipped and listed, and a table that is mostly refused or shares no field with ours leaves the
 * store's rows alone. An unreadable file, by contrast, fails the whole import and changes nothing.
 */
#include "data/Store.h"
#include "data/TableIO.h"
#include "legacy/LegacyImport.h"
#include "paradox/SyntheticTable.h"
#include "platform/Codepage.h"
#include "platform/ScriptedPrompter.h"
#include "platform/paradox/ParadoxWriter.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hv;
using PT = paradox::FieldType;
using PF = paradox::FieldDef;

namespace {

struct LegacyImportTest : ::testing::Test {
    QTemporaryDir data, old;
    // Declared after data, so the folder exists when the store is created in it and is removed
    // only after the store is gone.
    std::unique_ptr<Store> store = Store::create(data.path());
    ScriptedPrompter prompter;

    // Writes one table into the old folder. keys is the number of leading fields that form the
    // key. replace must be true when a test writes the same file name again.
    void write(const QString& name, const QList<PF>& fields, const QList<QVariantList>& rows, int keys = 0,
               bool replace = false) {
        paradox::WriterOptions o;
        o.keyFieldCount = keys;
        o.overwrite = replace;
        QString error;
        // A failed ASSERT leaves only this helper; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(paradox::ParadoxWriter::writeTable(QDir(old.path()).filePath(name), fields, rows, o, &error))
            << error.toStdString();
    }
};

} // namespace

// File and field names are matched without regard to case: "bsnr" fills BSNR and "preis" fills
// PREIS. Blank and zero are kept apart throughout, in A100's Fpreis as in B200's PREIS.
TEST_F(LegacyImportTest, TablesFieldsAndValuesComeOverAsTheyWere) {
    // Upper-case file name and field names in another case than ours.
    write("ARLISTA.DB",
          {{"bsnr", PT::Alpha, 15},
           {"Bezeichn", PT::Alpha, 50},
           {"PE", PT::Long},
           {"preis", PT::Number},
           {"Fpreis", PT::Number},
           {"Altfeld", PT::Alpha, 5}},
          {{"A100", "őrző ÁRVÍZTŰRŐ tükörfúrógép", 10, -2.5, QVariant(), "x"},
           {"B200", QVariant(), QVariant(), 0.0, 0.0, QVariant()}},
          1);
    write("rkapcs.db",
          {{"Vevokod", PT::Alpha, 8}, {"Rszam", PT::AutoIncrement}, {"Datum", PT::Date}, {"Prof", PT::Logical}},
          {{"1001", 7, QDate(1961, 3, 4), true}, {"1002", 12, QVariant(), QVariant()}});
    const LegacyImportReport r = importLegacyFolder(*store, old.path(), prompter);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.tables.size(), 2);

    const auto a = store->findFirst("arlista", "BSNR", "A100");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->value("BEZEICHN").toString(), QString("őrző ÁRVÍZTŰRŐ tükörfúrógép"));
    EXPECT_EQ(a->value("PE").toInt(), 10);
    EXPECT_DOUBLE_EQ(a->value("PREIS").toDouble(), -2.5);
    EXPECT_TRUE(a->isNull("Fpreis"));
    const auto b = store->findFirst("arlista", "BSNR", "B200");
    EXPECT_TRUE(b->isNull("PE"));
    EXPECT_FALSE(b->isNull("PREIS")); // zero is not blank
    // Altfeld has no counterpart in our table, so the report has to name it.
    EXPECT_TRUE(legacyReportText(r).contains("Altfeld"));

    const auto o = store->select("rkapcs");
    ASSERT_EQ(o.size(), 2);
    EXPECT_EQ(o[0].value("Rszam").toInt(), 7); // auto-increment values kept
    EXPECT_EQ(o[1].value("Rszam").toInt(), 12);
    EXPECT_EQ(o[0].value("Datum").toDate(), QDate(1961, 3, 4));
    // A logical field has a third state: blank must not turn into false.
    EXPECT_TRUE(o[1].isNull("Prof"));
}

TEST_F(LegacyImportTest, RefusedRowsAreReportedAndOthersKept) {
    // The only row breaks the limit on Grupp1, so the table ends up empty, yet the import as a
    // whole still succeeds.
    write("tarolo.DB", {{"Kod", PT::Long}, {"Grupp1", PT::Number}, {"Grupp5", PT::Number}}, {{1, 150.0, 10.0}});
    write("vevo.db", {{"Vevokod", PT::Alpha, 8}, {"Vevonev", PT::Alpha, 40}},
          {{"1", "Első Kft."}, {"1", "Doppelt"}, {"2", "Zweite GmbH"}});
    const LegacyImportReport r = importLegacyFolder(*store, old.path(), prompter);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(store->count("vevo"), 2);
    EXPECT_EQ(store->count("tarolo"), 0); // Grupp1 above 100 is refused
    // Rows are counted from 1 in file order. The first row with key "1" is kept, and the second,
    // "Doppelt", is the refused one.
    EXPECT_TRUE(legacyReportText(r).contains("Zeile 2")) << legacyReportText(r).toStdString();
}

TEST_F(LegacyImportTest, DamagedTableChangesNothing) {
    // This table is readable and would replace the row inserted below. It must not, because
    // another file of the folder is damaged.
    write("vevo.db", {{"Vevokod", PT::Alpha, 8}}, {{"9"}});
    QFile bad(QDir(old.path()).filePath("Arlista.db"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A hundred equal bytes do not form a valid table header.
    bad.write(QByteArray(100, '\x05'));
    bad.close();
    Row keep;
    keep.set("Vevokod", "1");
    store->insert("vevo", keep);
    const LegacyImportReport r = importLegacyFolder(*store, old.path(), prompter);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("Arlista.db", Qt::CaseInsensitive)) << r.error.toStdString();
    ASSERT_EQ(store->count("vevo"), 1);
    EXPECT_EQ(store->select("vevo").first().value("Vevokod").toString(), "1");
    // A folder that does not exist is a failure too, not an import of zero tables.
    EXPECT_FALSE(importLegacyFolder(*store, old.filePath("none"), prompter).ok);
}

// The next number is the highest one in the file plus one: 7, 12, 9 gives 13, and 3, 66 gives 67.
// Neither the last row (9) nor the earlier numbers 500 to 502 may decide it.
TEST_F(LegacyImportTest, NewRowsContinueAfterTheHighestImportedNumber) {
    // Numbers handed out before the import must not push later ones up.
    for (int i = 0; i < 3; ++i) {
        Row r;
        r.set("Rszam", 500 + i);
        r.set("Vevokod", "x");
        store->insert("rkapcs", r);
    }
    // The highest number stands in the middle, so taking the last row's number would give 10 and
    // fail.
    write("RKAPCS.DB", {{"Vevokod", PT::Alpha, 8}, {"Rszam", PT::AutoIncrement}}, {{"1", 7}, {"2", 12}, {"3", 9}});
    write("profilnev.db", {{"SORSZ", PT::AutoIncrement}, {"nev", PT::Alpha, 25}}, {{3, "Rehau"}, {66, "Fa"}});
    for (int round = 0; round < 2; ++round) { // a second import of the same folder gives the same numbers
        SCOPED_TRACE(round);
        const LegacyImportReport r = importLegacyFolder(*store, old.path(), prompter);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // Three rows again in the second round: the import has removed the row numbered 13 that
        // the first round added, which is why 13 is free once more.
        EXPECT_EQ(store->count("rkapcs"), 3);
        Row order;
        order.set("Vevokod", "9");
        EXPECT_EQ(store->insert("rkapcs", order), 13);
        EXPECT_EQ(store->findFirst("rkapcs", "Vevokod", "9")->value("Rszam").toInt(), 13);
        Row profile;
        profile.set("Nev", "Neu");
        store->insert("profilnev", profile);
        EXPECT_EQ(store->findFirst("profilnev", "Nev", "Neu")->value("Sorsz").toInt(), 67);
    }
}

TEST_F(LegacyImportTest, BlanksStayBlankUnlessTheFieldIsRequired) {
    // KR and Vezkod have defaults but may be blank; ORV and Nyelv are required and take theirs.
    QList<PF> fields{{"Kod", PT::Long},   {"Vezkod", PT::Long}, {"ORV", PT::Number},
                     {"Nyelv", PT::Long}, {"KR", PT::Logical},  {"Grupp5", PT::Number}};
    QVariantList row{4, QVariant(), QVariant(), QVariant(), QVariant(), 12.5};
    // Required without a default: a table lacking one of them cannot keep its row.
    for (const char* name : {"MRL1", "MRL3", "MRL4", "MRL2", "MRL5", "Pant"}) {
        // Field and value are appended together, as the values are matched to the fields by
        // position.
        fields << PF{name, PT::Number};
        row << 0.0;
    }
    write("tarolo.db", fields, {row});
    write("osszesit.db", {{"BSNR", PT::Alpha, 15}, {"Darab", PT::Long}}, {{"A1", QVariant()}, {"A2", 0}}, 1);
    const LegacyImportReport r = importLegacyFolder(*store, old.path(), prompter);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // IP is the one required field still lacking. The row is refused and the report names the
    // field.
    EXPECT_TRUE(legacyReportText(r).contains("Pflichtfeld IP fehlt")) << legacyReportText(r).toStdString();
    EXPECT_EQ(store->count("tarolo"), 0);
    fields << PF{"IP", PT::Number};
    row << 1.0;
    // The file exists from the first pass, so it has to be replaced. With IP present the same row
    // is now accepted.
    write("tarolo.db", fields, {row}, 0, true);
    ASSERT_TRUE(importLegacyFolder(*store, old.path(), prompter).ok);
    const auto rows = store->select("tarolo");
    ASSERT_EQ(rows.size(), 1);
    // Vezkod, ORV, Nyelv and KR were all blank in the file. The two optional ones stay blank,
    // while ORV becomes 0 and Nyelv becomes 1.
    EXPECT_TRUE(rows[0].isNull("Vezkod"));
    EXPECT_TRUE(rows[0].isNull("KR"));
    EXPECT_EQ(rows[0].value("ORV").toDouble(), 0.0);
    EXPECT_EQ(rows[0].value("Nyelv").toInt(), 1);
    // Darab may be blank, so the blank of A1 and the 0 of A2 must remain different.
    EXPECT_TRUE(store->findFirst("osszesit", "BSNR", "A1")->isNull("Darab"));
    EXPECT_FALSE(store->findFirst("osszesit", "BSNR", "A2")->isNull("Darab"));
}

TEST_F(LegacyImportTest, OldTablesWithoutCodepageAreReadAsTheProgramsCodepage) {
    // A Paradox 3.5 table: its header has no place for a code page.
    hvtest::px::Table t;
    t.version = 4;
    // The widths 8 and 40 must equal those given to alpha() below, or the second field would be
    // read from the wrong place in the record.
    t.fields = {{0x01, 8, "VEVOKOD"}, {0x01, 40, "VEVONEV"}};
    // "ő" tells the code pages apart: its byte in 1250 reads as "õ" in 1252, so the comparison of
    // the name fails if another page is used.
    t.blocks = {{hvtest::px::alpha("1", 8) + hvtest::px::alpha(*encodeCodepage("Első Kft. Győr", 1250), 40)}};
    QFile f(QDir(old.path()).filePath("VEVO.DB"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(t.build());
    f.close();
    const LegacyImportReport r = importLegacyFolder(*store, old.path(), prompter);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(store->findFirst("vevo", "Vevokod", "1")->value("Vevonev").toString(), QString("Első Kft. Győr"));
    // The file names no code page, so the report has to say which one was assumed.
    EXPECT_TRUE(legacyReportText(r).contains("1250")) << legacyReportText(r).toStdString();
}

TEST_F(LegacyImportTest, ReportListsTheFirstRefusedRowsAndCountsTheRest) {
    // Thirty customers, then the same thirty again: the second thirty are refused.
    QList<QVariantList> rows;
    // i % 30 + 1 runs from 1 to 30 twice: row 31 (i = 30) has key 1 again and is the first one
    // refused.
    for (int i = 0; i < 60; ++i)
        rows << QVariantList{QString::number(i % 30 + 1), QStringLiteral("Kunde %1").arg(i)};
    write("vevo.db", {{"Vevokod", PT::Alpha, 8}, {"Vevonev", PT::Alpha, 40}}, rows);
    const LegacyImportReport r = importLegacyFolder(*store, old.path(), prompter);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.tables.size(), 1);
    // Thirty kept and thirty refused is still accepted; a table is turned down only when more rows
    // are refused than kept.
    EXPECT_FALSE(r.tables[0].refused);
    EXPECT_EQ(r.tables[0].rows, 30);
    EXPECT_EQ(r.tables[0].skipped.size(), 30);
    const QString text = legacyReportText(r);
    // Rows 31 to 60 are refused. The report lists the first twenty, up to row 50, and sums up the
    // other ten.
    EXPECT_TRUE(text.contains("Zeile 50")) << text.toStdString();
    EXPECT_FALSE(text.contains("Zeile 51")) << text.toStdString();
    EXPECT_TRUE(text.contains("10 weitere")) << text.toStdString();
}

TEST_F(LegacyImportTest, FileWithoutAnyOfOurFieldsLeavesTheTableAlone) {
    Row keep;
    keep.set("Vevokod", "1");
    store->insert("vevo", keep);
    // Neither CustNo nor Name is a field of vevo. Replacing the table would only empty it, so its
    // row has to stay and the report says "kein Feld".
    write("VEVO.DB", {{"CustNo", PT::Long}, {"Name", PT::Alpha, 20}}, {{1, "x"}});
    // A usable table in the same folder shows that the import goes on after the one it left alone.
    write("holz.db", {{"ALT", PT::Alpha, 15}, {"Neu", PT::Alpha, 15}}, {{"A", "B"}});
    const LegacyImportReport r = importLegacyFolder(*store, old.path(), prompter);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(store->count("vevo"), 1);
    EXPECT_EQ(store->count("holz"), 1);
    EXPECT_TRUE(legacyReportText(r).contains("kein Feld")) << legacyReportText(r).toStdString();
}

TEST_F(LegacyImportTest, TableWhoseRowsAreMostlyRefusedKeepsItsRows) {
    for (const char* bsnr : {"K1", "K2", "K3"}) {
        Row r;
        r.set("BSNR", bsnr);
        store->insert("arlista", r);
    }
    // In the second case the first N1 would be kept, while its duplicate and the blank key are
    // refused: one against two. An empty file counts as refused as well, since taking it over
    // would delete the three stored articles.
    struct Case {
        const char* what;
        QList<QVariantList> rows;
    } cases[] = {
        {"every key blank", {{QVariant(), "a"}, {QVariant(), "b"}}},
        {"more refused than read", {{"N1", "a"}, {"N1", "b"}, {QVariant(), "c"}}},
        {"no rows at all", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are written again in each round, hence the last argument.
        write("arlista.db", {{"BSNR", PT::Alpha, 15}, {"BEZEICHN", PT::Alpha, 50}}, c.rows, 0, true);
        write("szinnev.db", {{"Szinkod", PT::Long}, {"Szinnev", PT::Alpha, 20}}, {{1, "weiß"}, {2, "braun"}}, 0, true);
        const LegacyImportReport r = importLegacyFolder(*store, old.path(), prompter);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(r.anyRefused());
        // The checks below go by position: arlista comes first in the report and szinnev second.
        ASSERT_EQ(r.tables.size(), 2);
        EXPECT_TRUE(r.tables[0].refused);
        EXPECT_TRUE(legacyReportText(r).contains("nicht übernommen")) << legacyReportText(r).toStdString();
        EXPECT_EQ(store->count("arlista"), 3);
        EXPECT_TRUE(store->findFirst("arlista", "BSNR", "K2"));
        EXPECT_FALSE(r.tables[1].refused); // the other table of the folder still comes over
        EXPECT_EQ(store->count("szinnev"), 2);
    }
}

TEST_F(LegacyImportTest, TheSameFolderTwiceGivesTheSameDataSet) {
    // The repeated A1 and the blank key are refused, leaving A1 and B2. Two against two is still
    // enough for the table to be taken over.
    write("arlista.db", {{"BSNR", PT::Alpha, 15}, {"PREIS", PT::Number}},
          {{"A1", 1.5}, {"A1", 2.0}, {"B2", QVariant()}, {QVariant(), 3.0}});
    write("rkapcs.db", {{"Vevokod", PT::Alpha, 8}, {"Rszam", PT::AutoIncrement}, {"Datum", PT::Date}},
          {{"1001", 7, QDate(2001, 2, 3)}, {"1002", 12, QVariant()}});
    // Joins the CSV text of all tables in the catalogue, so a change in a table the folder does
    // not contain would show up too.
    auto dataSet = [&] {
        QString all;
        for (const TableDef& t : tableCatalog())
            all += tableToCsv(*store, t.sqlName);
        return all;
    };
    ASSERT_TRUE(importLegacyFolder(*store, old.path(), prompter).ok);
    const QString first = dataSet();
    ASSERT_TRUE(importLegacyFolder(*store, old.path(), prompter).ok);
    EXPECT_EQ(dataSet(), first);
    EXPECT_EQ(store->count("arlista"), 2);
}
