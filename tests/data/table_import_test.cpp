// The one path rows from outside take into a table: every refused row is
// listed, nothing changes on a refusal, and a replace that would take most of
// a table away needs a yes.
#include "data/Store.h"
#include "data/TableImport.h"
#include "platform/ScriptedPrompter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// Ten committed rows, PG 1 to 10, are the state each import starts from. The store is declared
// after the directory, so it is destroyed first, before its files are removed.
struct TableImportTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Store> store = Store::create(dir.path());
    ScriptedPrompter prompter;

    // Also called by hand between the cases of the replace test. The keys 1 to 10 must be free by
    // then, so the table has to be emptied first.
    void SetUp() override {
        Store::Transaction tx(*store);
        for (int pg = 1; pg <= 10; ++pg) {
            Row r;
            r.set("PG", pg);
            r.set("Rab", 5.0);
            store->insert("rabat", r);
        }
        tx.commit();
    }
    // Imports rows of values into "rabat".
    bool import(const QStringList& header, const QList<QVariantList>& rows, TableImport::Options options,
                ImportRefusal* refusal = nullptr) {
        // The options come by value, so the caller's copy keeps its own prompter.
        options.prompter = &prompter;
        TableImport imp(*store, *findTable("rabat"), "r.xlsx", options);
        bool ok = imp.begin(header);
        if (ok) {
            for (int i = 0; i < rows.size(); ++i)
                imp.add(rows[i], i + 2);
            ok = imp.finish();
        }
        // Copied after a failed begin too, when no row was added and finish was not called.
        if (refusal)
            *refusal = imp.refusal();
        return ok;
    }
};

TEST_F(TableImportTest, EveryRefusedRowIsListedAndNothingChanges) {
    ImportRefusal refusal;
    // Of the seven rows the first and the sixth are good. The fourth repeats key 20 from the first
    // row of the same import, not from the table, and the last has one value for two fields.
    EXPECT_FALSE(import({"PG", "Rab"},
                        {{20, 1.0}, {"x", 1.0}, {21, 101.0}, {20, 2.0}, {QVariant(), 1.0}, {22, 3.5}, {23}}, {false},
                        &refusal));
    const QStringList lines = refusal.text().split('\n');
    ASSERT_EQ(lines.size(), 5) << refusal.text().toStdString();
    EXPECT_TRUE(lines[0].startsWith("r.xlsx, Datenzeile 2 (Zeile 3): ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("Datenzeile 3 (Zeile 4): Der Wert 101")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("Datenzeile 4 (Zeile 5): der Schlüssel ist schon vorhanden (PG)"));
    EXPECT_TRUE(lines[3].contains("Datenzeile 5 (Zeile 6): ein Pflichtfeld ist leer (PG)"));
    EXPECT_TRUE(lines[4].contains("Datenzeile 7 (Zeile 8): 1 Felder statt 2"));
    EXPECT_EQ(store->count("rabat"), 10);
    // Row 1 with key 20 was good in itself, but the refusals after it keep it out as well.
    EXPECT_FALSE(store->findFirst("rabat", "PG", 20));
}

TEST_F(TableImportTest, TheHeaderIsRefusedWithEveryWrongName) {
    ImportRefusal refusal;
    // "rab" differs from "Rab" in case alone and still counts as the same field given twice.
    EXPECT_FALSE(import({"Rab", "Bogus", "rab"}, {{1.0, 2, 3}}, {}, &refusal));
    const QString text = refusal.text();
    EXPECT_TRUE(text.contains("unbekanntes Feld \"Bogus\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("das Feld Rab steht zweimal")) << text.toStdString();
    EXPECT_TRUE(text.contains("nennt das Schlüsselfeld PG nicht")) << text.toStdString();
    EXPECT_EQ(store->count("rabat"), 10);
}

TEST_F(TableImportTest, AReplaceThatTakesMostRowsAwayNeedsAYes) {
    // Each case starts from ten rows: keeping 5 passes even under Refuse, keeping 2 depends on the
    // policy or the answer. A heading without rows is refused even under Allow.
    struct Case {
        const char* what;
        WholesaleChange policy;
        QList<QVariant> answers;
        QList<QVariantList> rows;
        bool ok;
        int rowsAfter;
    } cases[] = {
        {"half stays", WholesaleChange::Refuse, {}, {{1}, {2}, {3}, {4}, {5}}, true, 5},
        {"fewer than half, refused", WholesaleChange::Refuse, {}, {{1}, {2}}, false, 10},
        {"fewer than half, answered no", WholesaleChange::Ask, {false}, {{1}, {2}}, false, 10},
        {"fewer than half, answered yes", WholesaleChange::Ask, {true}, {{1}, {2}}, true, 2},
        {"allowed before", WholesaleChange::Allow, {}, {{1}}, true, 1},
        {"heading only", WholesaleChange::Allow, {}, {}, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->emptyTable("rabat"); // ten groups again
        SetUp();
        // Drops the previous case's questions, so that value(0) below is the one asked in this
        // case.
        prompter.clear();
        for (const QVariant& a : c.answers)
            prompter.push(a);
        TableImport::Options options;
        options.wholesale = c.policy;
        ImportRefusal refusal;
        EXPECT_EQ(import({"PG"}, c.rows, options, &refusal), c.ok) << refusal.text().toStdString();
        EXPECT_EQ(store->count("rabat"), c.rowsAfter);
        if (!c.answers.isEmpty()) {
            // The kept keys are among the ten already there, so 2 rows of 10 give "8 Zeilen
            // gehen".
            EXPECT_TRUE(prompter.questions().value(0).contains(QString::number(10 - c.rows.size()) + " Zeilen gehen"));
        }
    }
}

} // namespace
