#include "data/Store.h"
#include "data/TableIO.h"

#include <QFile>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

using namespace hv;

namespace {

struct StoreTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Store> store = Store::open(dir.path());

    Row article(const char* bsnr) {
        Row r;
        r.set("BSNR", bsnr);
        r.set("PE", 1);
        return r;
    }
    int errorCode(const std::function<void()>& f) {
        try {
            f();
        } catch (const StoreError& e) {
            return e.code();
        }
        return 0;
    }
};

} // namespace

TEST_F(StoreTest, EveryCatalogueTableExistsWithItsFieldsInOrder) {
    for (const TableDef& t : tableCatalog()) {
        SQLite::Statement st(store->db(), QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.sqlName).toStdString());
        QStringList cols;
        while (st.executeStep())
            cols << QString::fromUtf8(st.getColumn(1).getText());
        QStringList expected;
        for (const FieldDef& f : t.fields)
            expected << f.name;
        EXPECT_EQ(cols, expected) << t.sqlName.toStdString();
    }
}

TEST_F(StoreTest, ConstraintFailuresComeBackAsEngineCodes) {
    store->insert("arlista", article("A1"));
    EXPECT_EQ(errorCode([&] { store->insert("arlista", article("a1")); }), KeyViolation); // upper-cased: same key
    Row manual;
    manual.set("Db", 2);
    EXPECT_EQ(errorCode([&] { store->insert("manual", manual); }), RequiredMissing);

    Row colour;
    colour.set("Szinkod", 2);
    colour.set("Szinnev", "Braun");
    const qint64 id = store->insert("szinnev", colour);
    Row mod;
    mod.set("Modulkod", "1000001");
    mod.set("BSNR", "A1");
    mod.set("Szinkod", 2);
    store->insert("modul", mod);
    EXPECT_EQ(errorCode([&] { store->remove("szinnev", id); }), DetailRowsExist);
    EXPECT_EQ(store->count("szinnev"), 1);
    const auto arl = store->findFirst("arlista", "BSNR", "A1");
    EXPECT_EQ(errorCode([&] { store->remove("arlista", arl->rowid); }), DetailRowsExist);
}

TEST_F(StoreTest, ValuesAreCheckedAgainstTheirFields) {
    const TableDef& t = *findTable("tarolo");
    struct Case {
        const char* field;
        QVariant value;
        int code; // 0: accepted
    } cases[] = {
        {"Grupp1", 100.0, 0},  {"Grupp1", 100.01, ValueTooLarge}, {"Grupp5", 250.0, 0}, // surcharge has no limit
        {"MRL3", 101.0, ValueTooLarge}, {"Nev", "1234567", 0},    {"Nev", "12345678", TextTooLong},
        {"Kod", "12x", OtherError},     {"Arfolyam", "abc", OtherError},
    };
    for (const Case& c : cases) {
        const int code = errorCode([&] { Store::normalise(t, *t.field(c.field), c.value); });
        EXPECT_EQ(code, c.code) << c.field << " " << c.value.toString().toStdString();
    }
    const TableDef& r = *findTable("reszosszesit");
    EXPECT_EQ(Store::normalise(r, *r.field("BSNR"), "ab12").toString(), "AB12");
    EXPECT_TRUE(Store::normalise(r, *r.field("BSNR"), "   ").isNull());
}

TEST_F(StoreTest, FailedTransactionLeavesNothingBehind) {
    try {
        Store::Transaction tx(*store);
        store->insert("arlista", article("B1"));
        store->insert("arlista", article("B1"));
        tx.commit();
    } catch (const StoreError&) {
    }
    EXPECT_EQ(store->count("arlista"), 0);
}

TEST_F(StoreTest, CsvLoadIsAllOrNothing) {
    ASSERT_TRUE(loadCsvText(*store, "rabat", "PG,Neve,Rab,alias\n1,Orvanta,10,ORV\n", false).ok);
    const LoadResult bad =
        loadCsvText(*store, "rabat", "PG,Neve,Rab,alias\n2,\"Quinta, neu\",20,QNT\n3,Zu viel,101,LM\n", true);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.error.contains("Datenzeile 2")) << bad.error.toStdString();
    EXPECT_EQ(store->count("rabat"), 1);
    EXPECT_FALSE(loadCsvText(*store, "rabat", "PG,Unbekannt\n1,x\n", true).ok);
    EXPECT_FALSE(loadCsvText(*store, "rabat", "PG,Neve\n1\n", true).ok);
    const LoadResult dup = loadCsvText(*store, "rabat", "PG,Rab\n1,5\n", true);
    EXPECT_TRUE(dup.error.contains("Schlüssel")) << dup.error.toStdString();
}

TEST(StoreOpen, NewerOrDamagedStoreGivesAClearMessage) {
    QTemporaryDir dir;
    {
        SQLite::Database db(QStringLiteral("%1/tables.sqlite").arg(dir.path()).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("PRAGMA user_version = 99");
    }
    try {
        Store::open(dir.path());
        FAIL() << "a newer store must be refused";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.message().contains("neueren Programmversion")) << e.message().toStdString();
    }
    QTemporaryDir dir2;
    QFile f(dir2.filePath("tables.sqlite"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    EXPECT_THROW(Store::open(dir2.path()), StoreError);
    EXPECT_THROW(Store::open(dir2.filePath("missing")), StoreError);
}

TEST_F(StoreTest, ARefusedInsertDoesNotSpoilTheNextOne) {
    store->insert("arlista", article("C1"));
    EXPECT_EQ(errorCode([&] { store->insert("arlista", article("C1")); }), KeyViolation);
    EXPECT_EQ(errorCode([&] { store->insert("arlista", article("C2")); }), 0);
    EXPECT_EQ(store->count("arlista"), 2);
}
