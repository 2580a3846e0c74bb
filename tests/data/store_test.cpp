#include "data/ServerConnection.h"
#include "data/Store.h"
#include "data/TableIO.h"
#include "support/TestServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <optional>

using namespace hv;

namespace {

int errorCode(const std::function<void()>& f) {
    try {
        f();
    } catch (const StoreError& e) {
        return e.code();
    }
    return 0;
}

using hvtest::Engine;

// Every case runs on both engines: the same rows, values and error codes.
struct StoreTest : ::testing::TestWithParam<Engine> {
    QTemporaryDir dir;
    std::optional<hvtest::TempServerDatabase> server;
    std::unique_ptr<Store> store;

    void SetUp() override {
        if (GetParam() == Engine::Server) {
            server.emplace();
            store = Store::createServer(server->uri());
        } else {
            store = Store::create(dir.path());
        }
    }

    Row article(const char* bsnr) {
        Row r;
        r.set("BSNR", bsnr);
        r.set("PE", 1);
        return r;
    }
};

} // namespace

TEST_P(StoreTest, EveryCatalogueTableExistsWithItsFieldsInOrder) {
    for (const TableDef& t : tableCatalog()) {
        QStringList cols;
        if (store->onServer()) {
            const ServerResult r = store->server().exec(
                "SELECT column_name FROM information_schema.columns WHERE table_name = ? AND column_name <> 'rowid' "
                "ORDER BY ordinal_position",
                {t.sqlName});
            for (int i = 0; i < r.rows(); ++i)
                cols << r.text(i, 0);
        } else {
            SQLite::Statement st(store->db(), QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.sqlName).toStdString());
            while (st.executeStep())
                cols << QString::fromUtf8(st.getColumn(1).getText());
        }
        QStringList expected;
        for (const FieldDef& f : t.fields)
            expected << f.name;
        EXPECT_EQ(cols, expected) << t.sqlName.toStdString();
    }
}

// The catalogue's promises that other code and stored files rely on.
TEST(Schema, FieldsKeepTheirTypesSizesDefaultsAndLimits) {
    using FT = FieldType;
    struct Case {
        const char* table;
        const char* field;
        FT type;
        int size;
        bool required;
        QVariant def;
        std::optional<double> max;
        bool upper;
    } cases[] = {
        {"arlista", "BSNR", FT::String, 15, false, {}, {}, true},
        {"arlista", "ARTIKEL", FT::String, 20, false, {}, {}, true},
        {"arlista", "BSNR2", FT::String, 15, false, {}, {}, true},
        {"arlista", "Fpreis", FT::Float, 0, false, {}, {}, false},
        {"rabat", "Rab", FT::Float, 0, true, 0.0, 100, false},
        {"csoport", "WG", FT::Integer, 0, false, -1, {}, false},
        {"modul", "Modulkod", FT::String, 7, true, {}, {}, false},
        {"tipus", "Rudzar", FT::Integer, 0, true, 2, 3, false},
        {"tarolo", "Vezkod", FT::Integer, 0, false, 1, {}, false},
        {"tarolo", "Nyelv", FT::Integer, 0, true, 1, {}, false},
        {"tarolo", "KR", FT::Boolean, 0, false, true, {}, false},
        {"tarolo", "Grupp1", FT::Float, 0, true, 0.0, 100, false},
        {"tarolo", "Arfolyam", FT::Float, 0, true, 260.0, {}, false},
        {"tarolo", "Grupp5", FT::Float, 0, true, {}, {}, false},
        {"tarolo", "MRL2", FT::Float, 0, true, {}, 100, false},
        {"tarolo", "IP", FT::Float, 0, true, {}, 100, false},
        {"profilnev", "Sorsz", FT::AutoInc, 0, false, {}, {}, false},
        {"profil", "Bsnr", FT::String, 15, false, {}, {}, true},
        {"vevo", "Kilincs", FT::Float, 0, false, 0.0, {}, false},
        {"rkapcs", "Datum", FT::Date, 0, false, {}, {}, false},
        {"osszesit", "BSNR", FT::String, 15, false, {}, {}, false},
        {"reszosszesit", "BSNR", FT::String, 15, false, {}, {}, true},
        {"manual", "Db", FT::Integer, 0, true, 1, {}, false},
        {"import", "artikel", FT::String, 25, false, {}, {}, true},
        {"import", "pe", FT::Smallint, 0, false, {}, {}, false},
        {"import", "Szerb", FT::String, 50, true, {}, {}, false},
        {"k005", "BSNR", FT::String, 24, false, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        const FieldDef* f = findTable(c.table)->field(c.field);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->type, c.type);
        if (c.type == FT::String)
            EXPECT_EQ(f->size, c.size);
        EXPECT_EQ(f->required, c.required);
        EXPECT_EQ(f->defaultValue, c.def);
        EXPECT_EQ(f->maximum, c.max);
        EXPECT_EQ(f->upperCase, c.upper);
    }
    struct Order {
        const char* table;
        QStringList fields;
    } orders[] = {
        {"arlista",
         {"BSNR", "ARTIKEL", "BEZEICHN", "PE", "PREIS", "BSNR2", "Nemet", "Kpreis", "Kpe", "Szerb", "Grupp", "ROMAN",
          "Epreis", "Fpreis"}},
        {"tarolo",
         {"Kod",   "Nev",    "Vezkod", "Meret",  "Modulkod", "Szinkod", "Nyitaskod", "ORV",    "QNT",      "LM",
          "Nyelv", "KR",     "Konv",   "Grupp1", "Grupp2",   "Grupp3",  "Grupp4",    "Profil", "Arfolyam", "Vevo",
          "HS",    "Grupp5", "MRL1",   "MRL3",   "MRL4",     "MRL2",    "MRL5",      "Pant",   "IP"}},
        {"vevo", {"Vevokod", "Vevonev", "Isz",  "Varos", "Utca", "Tel",  "Fax",  "ORV",  "QUINTA", "LM", "PSK",
                  "HS",      "Kilincs", "MRL1", "MRL2",  "MRL3", "MRL4", "Ruvo", "MRL5", "Pant",   "IP"}},
    };
    for (const Order& o : orders) {
        QStringList names;
        for (const FieldDef& f : findTable(o.table)->fields)
            names << f.name;
        EXPECT_EQ(names, o.fields) << o.table;
    }
    EXPECT_EQ(findTable("osszesit")->uniqueKey()->name, "bsnrindex");
    EXPECT_EQ(findTable("Rabat.DB")->uniqueKey()->name, "PGindex");
    EXPECT_TRUE(findTable("import")->indexes.first().caseInsensitive);
}

TEST_P(StoreTest, ConstraintFailuresComeBackAsEngineCodes) {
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

TEST(StoreValues, AreCheckedAgainstTheirFields) {
    const TableDef& t = *findTable("tarolo");
    struct Case {
        const char* field;
        QVariant value;
        int code; // 0: accepted
    } cases[] = {
        {"Grupp1", 100.0, 0},
        {"Grupp1", 100.01, ValueTooLarge},
        {"Grupp5", 250.0, 0}, // surcharge has no limit
        {"MRL3", 101.0, ValueTooLarge},
        {"Nev", "1234567", 0},
        {"Nev", "12345678", TextTooLong},
        {"Kod", "12x", OtherError},
        {"Arfolyam", "abc", OtherError},
    };
    for (const Case& c : cases) {
        const int code = errorCode([&] { Store::normalise(t, *t.field(c.field), c.value); });
        EXPECT_EQ(code, c.code) << c.field << " " << c.value.toString().toStdString();
    }
    const TableDef& r = *findTable("reszosszesit");
    EXPECT_EQ(Store::normalise(r, *r.field("BSNR"), "ab12").toString(), "AB12");
    EXPECT_TRUE(Store::normalise(r, *r.field("BSNR"), "   ").isNull());
}

TEST_P(StoreTest, FailedTransactionLeavesNothingBehind) {
    try {
        Store::Transaction tx(*store);
        store->insert("arlista", article("B1"));
        store->insert("arlista", article("B1"));
        tx.commit();
    } catch (const StoreError&) {
    }
    EXPECT_EQ(store->count("arlista"), 0);
}

TEST_P(StoreTest, CsvLoadIsAllOrNothing) {
    ASSERT_TRUE(loadCsvText(*store, "rabat", "PG,Neve,Rab,alias\n1,Orvanta,10,ORV\n", false).ok);
    // Every bad file names the data row, the line it starts on and the reason; nothing changes.
    struct Case {
        const char* what;
        const char* table;
        const char* csv;
        const char* says;
    } cases[] = {
        {"above the maximum", "rabat", "PG,Neve,Rab,alias\n2,\"Quinta, neu\",20,QNT\n3,Zu viel,101,LM\n",
         "Datenzeile 2 (Zeile 3): Der Wert 101 ist für das Feld rabat.Rab zu groß (höchstens 100)."},
        {"unknown field", "rabat", "PG,Unbekannt\n1,x\n", "unbekanntes Feld \"Unbekannt\""},
        {"field twice", "rabat", "PG,Rab,pg\n7,1,8\n", "das Feld PG steht zweimal in der Kopfzeile"},
        {"too few fields", "rabat", "PG,Neve\n7\n", "Datenzeile 1 (Zeile 2): 1 Felder statt 2"},
        {"key twice", "rabat", "PG,Rab\n1,5\n1,6\n", "Datenzeile 2 (Zeile 3): der Schlüssel ist schon vorhanden"},
        {"text too long", "rabat", "PG,Neve\n7,aaaaaaaaaaaaaaaaaaaaa\n", "zu lang (höchstens 20 Zeichen)"},
        {"not a number", "rabat", "PG,Rab\n7,abc\n", "Datenzeile 1 (Zeile 2): rabat.Rab: \"abc\" ist keine Zahl"},
        {"not a whole number", "rabat", "PG,Rab\n7.5,1\n", "\"7.5\" ist keine ganze Zahl"},
        {"line break in a text", "rabat", "PG,Neve\n7,\"zwei\nZeilen\"\n8,x\n",
         "Datenzeile 1 (Zeile 2): das Feld Neve enthält einen Zeilenumbruch"},
        {"row after a quoted line break", "rabat", "PG,Neve\n7,\"a,\"\"b\"\"\"\n8,x\n9,y,z\n",
         "Datenzeile 3 (Zeile 4): 3 Felder statt 2"},
        {"open quote", "rabat", "PG,Neve\n7,\"offen\n", "Zeile 2: Anführungszeichen ohne Ende"},
        {"required field empty", "manual", "BSNR,Db\n,2\n", "ein Pflichtfeld ist leer (BSNR)"},
        {"blank key", "rabat", "PG,Rab\n3,5\n ,6\n", "Datenzeile 2 (Zeile 3): ein Pflichtfeld ist leer (PG)"},
        {"key column missing", "rabat", "Neve,Rab\nx,6\n", "die Kopfzeile nennt das Schlüsselfeld PG nicht"},
        {"second settings row", "tarolo",
         "Grupp5,Grupp1,MRL1,MRL2,MRL3,MRL4,MRL5,Pant,IP\n250,0,0,0,0,0,0,0,0\n0,0,0,0,0,0,0,0,0\n",
         "Datenzeile 2 (Zeile 3): die Tabelle tarolo hält genau eine Zeile"},
        {"empty file", "rabat", "", "die Kopfzeile mit den Feldnamen fehlt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult r = loadCsvText(*store, c.table, QString::fromUtf8(c.csv), false, "f.csv");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.startsWith("f.csv")) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.says))) << r.error.toStdString();
        EXPECT_EQ(store->count("rabat"), 1);
        EXPECT_EQ(store->count("manual"), 0);
        EXPECT_EQ(store->count("tarolo"), 0);
    }
    // The surcharge has no upper limit; a second settings row is refused when appended too.
    const char* row = "Grupp5,Grupp1,MRL1,MRL2,MRL3,MRL4,MRL5,Pant,IP\n250,100,0,0,0,0,0,0,0\n";
    ASSERT_TRUE(loadCsvText(*store, "tarolo", row, false).ok);
    EXPECT_DOUBLE_EQ(store->select("tarolo").first().value("Grupp5").toDouble(), 250);
    EXPECT_FALSE(loadCsvText(*store, "tarolo", row, true).ok);
    EXPECT_EQ(store->count("tarolo"), 1);
    // Without its one row the exchange rate and the profile would fall back to defaults.
    const LoadResult none = loadCsvText(*store, "tarolo", "Grupp5,Grupp1\n", false);
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.error.contains("genau eine Zeile")) << none.error.toStdString();
    EXPECT_EQ(store->count("tarolo"), 1);
    const LoadResult kept = loadCsvText(*store, "rabat", "PG,Rab\n1,5\n", true);
    EXPECT_TRUE(kept.error.contains("Datenzeile 1 (Zeile 2): der Schlüssel ist schon vorhanden"))
        << kept.error.toStdString();
    EXPECT_DOUBLE_EQ(store->select("rabat").first().value("Rab").toDouble(), 10);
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

TEST_P(StoreTest, ARefusedInsertDoesNotSpoilTheNextOne) {
    store->insert("arlista", article("C1"));
    EXPECT_EQ(errorCode([&] { store->insert("arlista", article("C1")); }), KeyViolation);
    EXPECT_EQ(errorCode([&] { store->insert("arlista", article("C2")); }), 0);
    EXPECT_EQ(store->count("arlista"), 2);
}

TEST_P(StoreTest, CsvFileThatIsNotUtf8TextIsRefusedWithItsLine) {
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"Latin-2 text", QByteArray("PG,Neve\n1,ok\n2,Gy\xf5r\n"),
         "Datenzeile 2, Zeile 3, Spalte 2: der Text ist kein gültiges UTF-8"},
        {"cut sequence", QByteArray("PG,Neve\n1,\xc3\n"), "anderen Codepage"},
        {"NUL in a key", QByteArray("PG,Neve\n1\0002,x\n", 14), "NUL-Zeichen"},
        {"NUL in a quoted field", QByteArray("PG,Neve\n1,x\n2,\"a\0b\"\n", 20), "Datenzeile 2, Zeile 3"},
    };
    QTemporaryDir files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = files.filePath("rabat.csv");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const LoadResult r = loadCsv(*store, "rabat", path, false);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.says))) << r.error.toStdString();
        EXPECT_EQ(store->count("rabat"), 0);
    }
}

TEST_P(StoreTest, KeyFieldsAreRequiredOnEveryWrite) {
    Row blank;
    blank.set("BEZEICHN", "ohne Nummer");
    EXPECT_EQ(errorCode([&] { store->insert("arlista", blank); }), RequiredMissing);
    blank.set("BSNR", "  ");
    EXPECT_EQ(errorCode([&] { store->insert("arlista", blank); }), RequiredMissing);
    const qint64 id = store->insert("arlista", article("K1"));
    Row cleared;
    cleared.rowid = id;
    cleared.set("BSNR", QVariant());
    EXPECT_EQ(errorCode([&] { store->update("arlista", cleared); }), RequiredMissing);
    EXPECT_EQ(store->count("arlista"), 1);
    EXPECT_EQ(store->byRowid("arlista", id)->value("BSNR").toString(), QString("K1"));
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values(Engine::Embedded, Engine::Server), hvtest::engineName);
