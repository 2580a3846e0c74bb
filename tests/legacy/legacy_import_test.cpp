#include "data/Store.h"
#include "legacy/LegacyImport.h"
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
    std::unique_ptr<Store> store = Store::open(data.path());
    ScriptedPrompter prompter;

    void write(const QString& name, const QList<PF>& fields, const QList<QVariantList>& rows, int keys = 0) {
        paradox::WriterOptions o;
        o.keyFieldCount = keys;
        QString error;
        ASSERT_TRUE(paradox::ParadoxWriter::writeTable(QDir(old.path()).filePath(name), fields, rows, o, &error))
            << error.toStdString();
    }
};

} // namespace

TEST_F(LegacyImportTest, TablesFieldsAndValuesComeOverAsTheyWere) {
    // Upper-case file name and field names in another case than ours.
    write("ARLISTA.DB",
          {{"bsnr", PT::Alpha, 15}, {"Bezeichn", PT::Alpha, 50}, {"PE", PT::Long},
           {"preis", PT::Number}, {"Fpreis", PT::Number}, {"Altfeld", PT::Alpha, 5}},
          {{"A100", "őrző ÁRVÍZTŰRŐ tükörfúrógép", 10, -2.5, QVariant(), "x"},
           {"B200", QVariant(), QVariant(), 0.0, 0.0, QVariant()}},
          1);
    write("rkapcs.db",
          {{"Vevokod", PT::Alpha, 8}, {"Rszam", PT::AutoIncrement}, {"Datum", PT::Date},
           {"Prof", PT::Logical}},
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
    EXPECT_TRUE(legacyReportText(r).contains("Altfeld"));

    const auto o = store->select("rkapcs");
    ASSERT_EQ(o.size(), 2);
    EXPECT_EQ(o[0].value("Rszam").toInt(), 7); // auto-increment values kept
    EXPECT_EQ(o[1].value("Rszam").toInt(), 12);
    EXPECT_EQ(o[0].value("Datum").toDate(), QDate(1961, 3, 4));
    EXPECT_TRUE(o[1].isNull("Prof"));
}

TEST_F(LegacyImportTest, RefusedRowsAreReportedAndOthersKept) {
    write("tarolo.DB", {{"Kod", PT::Long}, {"Grupp1", PT::Number}, {"Grupp5", PT::Number}},
          {{1, 150.0, 10.0}});
    write("vevo.db", {{"Vevokod", PT::Alpha, 8}, {"Vevonev", PT::Alpha, 40}},
          {{"1", "Első Kft."}, {"1", "Doppelt"}, {"2", "Zweite GmbH"}});
    const LegacyImportReport r = importLegacyFolder(*store, old.path(), prompter);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(store->count("vevo"), 2);
    EXPECT_EQ(store->count("tarolo"), 0); // Grupp1 above 100 is refused
    EXPECT_TRUE(legacyReportText(r).contains("Zeile 2")) << legacyReportText(r).toStdString();
}

TEST_F(LegacyImportTest, DamagedTableChangesNothing) {
    write("vevo.db", {{"Vevokod", PT::Alpha, 8}}, {{"9"}});
    QFile bad(QDir(old.path()).filePath("Arlista.db"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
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
    EXPECT_FALSE(importLegacyFolder(*store, old.filePath("none"), prompter).ok);
}
