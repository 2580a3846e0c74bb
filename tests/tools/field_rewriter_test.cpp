// The field rewriter on tables of the data set and on Paradox files: its
// counts against counts made independently, and refusals that change nothing.
#include "ToolRun.h"

#include "data/FieldRewriter.h"
#include "data/ProgramRoot.h"
#include "data/Store.h"
#include "data/TableIO.h"
#include "platform/Aliases.h"
#include "platform/paradox/ParadoxReader.h"
#include "platform/paradox/ParadoxWriter.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// The rewriter works through this open store, while the checks go past it with plain SQL on the
// same connection.
struct StoreRewrite : ::testing::Test {
    hvtest::TempConfig config;
    std::unique_ptr<Store> store;

    void SetUp() override {
        ASSERT_TRUE(createProgramRoot(config.file("root"), true).ok);
        store = Store::open(deriveProgramFolders()->dataFolder());
    }
    // Returns the first column of the first row as a number, so it suits queries that yield a row,
    // such as a count. A default QVariant is invalid and means that there is no parameter; an
    // empty string is valid and would be bound. Values are bound as text.
    int sqlCount(const QString& sql, const QVariant& bind = {}) {
        SQLite::Statement st(store->db(), sql.toStdString());
        if (bind.isValid())
            st.bind(1, bind.toString().toStdString());
        st.executeStep();
        return st.getColumn(0).getInt();
    }
};

} // namespace

TEST_F(StoreRewrite, CountsMatchAnIndependentCountAndRewritesMoveThem) {
    // Taking the value from an existing row ensures that there is something to find.
    const QString bsnr = store->select("modul").first().value("BSNR").toString();
    const int before = sqlCount("SELECT count(*) FROM modul WHERE BSNR = ?", bsnr);
    ASSERT_GT(before, 0);
    // The target value may already occur, so the final check adds the moved rows to this number
    // instead of expecting them alone.
    const int zBefore = sqlCount("SELECT count(*) FROM modul WHERE BSNR = 'ZZ9999'");

    // The names differ from the stored ones in case, and the table carries a .DB ending; both have
    // to resolve to modul and BSNR. The last member is countOnly.
    FieldRewrite count{"Modul.DB", "bsnr", bsnr, "ZZ9999", true};
    FieldRewriteResult r = rewriteStoreField(*store, count);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.matches, before);
    EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(sqlCount("SELECT count(*) FROM modul WHERE BSNR = ?", bsnr), before);

    // The same request is sent again with only this switch turned, so a difference in outcome
    // comes from writing and not from matching.
    count.countOnly = false;
    r = rewriteStoreField(*store, count);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.changed, before);
    EXPECT_EQ(sqlCount("SELECT count(*) FROM modul WHERE BSNR = ?", bsnr), 0);
    EXPECT_EQ(sqlCount("SELECT count(*) FROM modul WHERE BSNR = 'ZZ9999'"), zBefore + before);
}

// These requests only count, so the cases cannot influence one another and their order is free.
TEST_F(StoreRewrite, MatchingByTextForm) {
    struct Case {
        const char* name;
        const char* table;
        const char* field;
        QString from;
        const char* sql; // independent count of the same rows
    };
    // The value searched for is text whatever the column type: "280" has to find the number 280,
    // and an empty text has to find NULL. "110000" is the beginning of the code 1100005 but not
    // the whole of it, so it has to find nothing.
    const QList<Case> cases{
        {"number by its text", "modul", "Min", "280", "SELECT count(*) FROM modul WHERE Min = 280"},
        {"empty matches blank", "modul", "TSBSNR", "", "SELECT count(*) FROM modul WHERE TSBSNR IS NULL"},
        {"case counts", "modul", "Modulkod", "1100005", "SELECT count(*) FROM modul WHERE Modulkod = '1100005'"},
        {"no partial match", "modul", "Modulkod", "110000", "SELECT 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldRewriteResult r = rewriteStoreField(*store, {c.table, c.field, c.from, {}, true});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.matches, sqlCount(c.sql));
    }
    // Guards the number case, which would also pass if neither count found a row.
    EXPECT_GT(sqlCount("SELECT count(*) FROM modul WHERE Min = 280"), 0);
}

// Each request asks for a real write, and each has to fail as a whole. The two tables are saved as
// CSV beforehand and compared after the last case, so a change made by any of the cases would
// show.
TEST_F(StoreRewrite, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        FieldRewrite req;
        const char* expected;
    };
    const QString szin = tableToCsv(*store, "szinnev");
    const QString modul = tableToCsv(*store, "modul");
    const QList<Case> cases{
        {"unknown table", {"nosuch", "BSNR", "A", "B", false}, "Unbekannte Tabelle"},
        {"unknown field", {"modul", "Nosuch", "A", "B", false}, "kein Feld"},
        {"not a number", {"modul", "Min", "280", "abc", false}, "Min"},
        {"too long", {"modul", "BSNR", "2100001", "0123456789ABCDEFG", false}, "zu lang"},
        // Two colours would get the same key: the whole table stays as it was.
        {"key collision", {"szinnev", "Szinkod", "1", "2", false}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldRewriteResult r = rewriteStoreField(*store, c.req);
        EXPECT_FALSE(r.ok);
        // An empty expected text is contained in every string, so the key collision is judged by
        // the refusal and the unchanged table, not by its wording.
        EXPECT_TRUE(r.error.contains(c.expected)) << r.error.toStdString();
        EXPECT_EQ(r.changed, 0);
    }
    EXPECT_EQ(tableToCsv(*store, "szinnev"), szin);
    EXPECT_EQ(tableToCsv(*store, "modul"), modul);
}

// ---- Paradox files ----

namespace {

// Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
// returns one.
QList<QVariantList> readRows(const QString& path) {
    paradox::ParadoxReader r;
    EXPECT_TRUE(r.open(path)) << r.errorString().toStdString();
    return r.readAll();
}

// Writes a small keyed table anew for each test. An invalid QVariant is a blank; Ar and Darab have
// one each, in different rows.
struct ParadoxRewrite : ::testing::Test {
    hvtest::TempConfig config;
    QString path;

    void SetUp() override {
        path = config.file("Arlista.DB");
        // BSNR holds 15 characters, the limit that the too-long case further down exceeds by one.
        const QList<paradox::FieldDef> fields{{"BSNR", paradox::FieldType::Alpha, 15},
                                              {"Darab", paradox::FieldType::Long, 0},
                                              {"Ar", paradox::FieldType::Number, 0}};
        const QList<QVariantList> rows{{"A100", 12, 1.5}, {"B200", 12, 2.0}, {"C300", 7, QVariant()},
                                       {"D400", QVariant(), 12.0}};
        paradox::WriterOptions opt;
        // Makes the first field, BSNR, the key. The duplicate and ordering checks below rest on
        // this.
        opt.keyFieldCount = 1;
        QString error;
        ASSERT_TRUE(paradox::ParadoxWriter::writeTable(path, fields, rows, opt, &error)) << error.toStdString();
    }
};

} // namespace

TEST_F(ParadoxRewrite, CountsByTextAndRewritesAKeyInKeyOrder) {
    struct Case {
        const char* field;
        QString from;
        int expected;
    };
    // Darab 12 stands in A100 and B200, giving 2. Ar holds 12.0 in D400, which has to match the
    // text "12", giving 1. The blank Ar of C300 answers the empty text. "a100" finds nothing,
    // because values are compared with their case.
    for (const Case& c : {Case{"Darab", "12", 2}, Case{"Ar", "12", 1}, Case{"Ar", "", 1}, Case{"BSNR", "a100", 0}}) {
        SCOPED_TRACE(QStringLiteral("%1=%2").arg(c.field, c.from).toStdString());
        const FieldRewriteResult r = rewriteParadoxField(path, {path, c.field, c.from, {}, true});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.matches, c.expected);
    }

    // The field name may differ in case although values may not. The new key has to be stored in
    // key order, not in the old row's place.
    const FieldRewriteResult r = rewriteParadoxField(path, {path, "bsnr", "A100", "Z100", false});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.changed, 1);
    const auto rows = readRows(path);
    ASSERT_EQ(rows.size(), 4);
    QStringList keys;
    for (const QVariantList& row : rows)
        keys << row.value(0).toString();
    // Z100 sorts behind D400, so the row that was first is now last.
    EXPECT_EQ(keys, (QStringList{"B200", "C300", "D400", "Z100"}));
    EXPECT_EQ(rows.last().value(1).toInt(), 12); // the row moved whole
    EXPECT_FALSE(rows[1].value(2).isValid());    // blanks stay blank
}

TEST_F(ParadoxRewrite, ValuesThatDoNotFitLeaveTheFileAlone) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // Closed because the same object is opened again after the cases, and QFile refuses to open
    // while it is still open.
    f.close();
    struct Case {
        const char* field;
        const char* to;
    };
    // The key value has 16 characters for a field of 15, and B200 is already the key of another
    // row. No Darab value reads "A100", so that case has to be refused for its new value even
    // though no row matches.
    for (const Case& c : {Case{"Darab", "zwölf"}, Case{"BSNR", "0123456789ABCDEF"}, Case{"Nosuch", "1"},
                          Case{"BSNR", "B200"} /* duplicate key */}) {
        SCOPED_TRACE(c.field);
        const FieldRewriteResult r = rewriteParadoxField(path, {path, c.field, "A100", c.to, false});
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares bytes rather than rows, so even a rewrite with equal content but a different layout
    // would be noticed.
    EXPECT_EQ(f.readAll(), before);
    // Looks for working files left beside the table. Their names begin with a dot, so they are
    // listed only with the Hidden flag.
    EXPECT_EQ(QDir(config.path()).entryList({".*rewrite*"}, QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(StoreRewrite, AtirasCountsWithoutAWindowOrADisplay) {
    const int expected = sqlCount("SELECT count(*) FROM modul WHERE Min = 280");
    // The variables are removed from the child's environment alone. With neither a Qt platform nor
    // a display named, the program has to work without opening a window.
    QProcessEnvironment env = hvtest::toolEnvironment(config.path());
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    struct Case {
        QStringList args;
        int code;
        QString out;
    };
    // Exit code 0 comes with the count on standard output, 1 means that the value was refused, and
    // 2 that the arguments are incomplete, here for want of --field. The refusals have to leave
    // standard output empty.
    for (const Case& c : {Case{{"--table", "modul", "--field", "Min", "--from", "280", "--count"}, 0, QString::number(expected)},
                          Case{{"--table", "modul", "--field", "Min", "--from", "280", "--to", "abc"}, 1, ""},
                          Case{{"--table", "modul", "--from", "280"}, 2, ""}}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(hvtest::builtProgram("atiras"), c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.code) << c.args.join(' ').toStdString() << p.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), c.out);
    }
    // The second run asked for a write, so the unchanged count shows that its refusal came before
    // any row was altered.
    EXPECT_EQ(sqlCount("SELECT count(*) FROM modul WHERE Min = 280"), expected);
}
