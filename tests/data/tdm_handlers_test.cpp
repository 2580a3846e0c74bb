/*
 * Runs TDM against a real store, once per engine, and checks pricing, posting, deleting and
 * lookups. SetUp creates the program root, moves it to the test server when that engine is asked
 * for, and then opens the TDM over it. The tests mostly put their rows straight into the store,
 * past the checks of post, and then call the TDM. Answers to its questions are queued in the
 * prompter before the call, and the messages and questions it produced are read from there
 * afterwards. Most tests also count the stored rows, to show that a refusal left the data as they
 * were.
 */
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "platform/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

using namespace hv;

namespace {

// A data module over a fresh program root: settings row with surcharge 10,
// extra discount 5 and rate 260; discount groups 1 (20 %) and 2 (0 %). On both engines.
struct TdmTest : ::testing::TestWithParam<hvtest::Engine> {
    // The order of these members matters: the TDM is declared last and so destroyed first, while
    // the prompter, the server database and the directory it was built over still exist.
    hvtest::TempConfig config;
    std::optional<hvtest::TempServerDatabase> server;
    ScriptedPrompter prompter;
    std::unique_ptr<TDM> dm;

    void SetUp() override {
        const InitResult r = createProgramRoot(config.file("root"), false);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        auto folders = deriveProgramFolders();
        ASSERT_TRUE(folders);
        // The move has to come before the TDM is made, because the TDM is opened from these
        // folders.
        if (GetParam() == hvtest::Engine::Server)
            hvtest::moveToTestServer(*folders, server.emplace());
        dm = std::make_unique<TDM>(*folders, prompter);
        Row t;
        // Zeros, not blanks: a settings row with its required fields left empty is refused, as
        // PostErrorsAreTranslated shows.
        for (const char* f : {"MRL1", "MRL2", "MRL3", "MRL4", "MRL5", "Pant", "IP"})
            t.set(f, 0.0);
        // In the expected prices these three appear as the factors 1.1 and 0.95 and as the
        // multiplier 260 for the second amount.
        t.set("Grupp5", 10.0);
        t.set("Grupp1", 5.0);
        t.set("Arfolyam", 260.0);
        store().insert("tarolo", t);
        group(1, 20);
        group(2, 0);
    }
    Store& store() { return dm->store(); }

    void group(int pg, double rab) {
        Row g;
        g.set("PG", pg);
        g.set("Rab", rab);
        // The alias is what the lookup WG returns for a line, "G1" for group 1.
        g.set("alias", QStringLiteral("G%1").arg(pg));
        store().insert("rabat", g);
    }
    // Every value a price line needs; `blank` names one to leave empty.
    void article(const QString& bsnr, int pe, int kpe, double preis, double epreis, double fpreis, double kpreis,
                 int grupp, const QString& blank = {}) {
        Row a;
        a.set("BSNR", bsnr);
        a.set("PE", pe);
        a.set("Kpe", kpe);
        a.set("PREIS", preis);
        a.set("Epreis", epreis);
        a.set("Fpreis", fpreis);
        a.set("Kpreis", kpreis);
        a.set("Grupp", grupp);
        // Removing the field leaves it blank, which is not the same as 0: an Fpreis of 0 means
        // there is no fixed price, a blank one makes the line fail.
        if (!blank.isEmpty())
            a.remove(blank);
        store().insert("arlista", a);
    }
    Row line(const char* table, const QString& bsnr, int n) {
        Row r;
        // The stock table spells its article field differently from the other tables used here.
        r.set(QString::fromLatin1(table) == "keszlet" ? "Bsnr" : "BSNR", bsnr);
        r.set("Darab", n);
        // The row must carry its rowid, as a line that cannot be priced is deleted from its table.
        r.rowid = store().insert(table, r);
        return r;
    }
};

} // namespace

TEST_P(TdmTest, OrderLinesArePricedFromTheirCatalogueRows) {
    article("P1", 1, 1, 100, 90, 0, 0.5, 1);     // list price, group discount
    article("P2", 1, 2, 100, 90, 0, 0.5, 1);     // carton unit above the pack: alternative price
    article("P3", 2, 2, 100, 90, 12.5, 0.25, 1); // fixed price: no group discount
    article("P4", 5, 5, 10, 10, 0, 1, 2);
    // P1 comes to 2 * 100 * 1.1 * 0.95 * 0.8 = 167.2, while its single price of 80 has the group
    // discount but neither surcharge nor extra discount. P2 takes 90 instead of 100, as its Kpe 2
    // is above its PE 1. P3 counts 3 * 2 = 6 pieces at 12.5, which gives 78.375 without the factor
    // 0.8, and weighs 6 * 0.25 = 1.5. P4 has quantity 0, so its total is 0 but its single price is
    // still 10.
    struct Case {
        const char* bsnr;
        int n;
        double ar, ear, gew;
    } cases[] = {
        {"P1", 2, 2 * 100 * 1.1 * 0.95 * 0.8, 80, 1.0},
        {"P2", 1, 90 * 1.1 * 0.95 * 0.8, 72, 0.5},
        {"P3", 3, 2 * 3 * 12.5 * 1.1 * 0.95, 12.5, 1.5},
        {"P4", 0, 0, 10, 0},
    };
    const DatasetDef& ds = *findDataset("tblkigyujt");
    for (const Case& c : cases) {
        const Row r = line("osszesit", c.bsnr, c.n);
        const auto p = dm->calcLine("tblkigyujt", r);
        ASSERT_TRUE(p) << c.bsnr;
        EXPECT_NEAR(p->ar, c.ar, 1e-9) << c.bsnr;
        // The tolerance is wider here because the rounding error grows with the factor 260.
        EXPECT_NEAR(p->ar2, c.ar * 260, 1e-7) << c.bsnr;
        EXPECT_NEAR(p->ear, c.ear, 1e-9) << c.bsnr;
        EXPECT_NEAR(p->ear2, c.ear * 260, 1e-7) << c.bsnr;
        EXPECT_NEAR(*p->gew, c.gew, 1e-9) << c.bsnr;
        // Reading the field by name must give the same figure as calcLine.
        EXPECT_NEAR(dm->value(ds, r, "ar").toDouble(), c.ar, 1e-9) << c.bsnr;
        EXPECT_EQ(dm->value(ds, r, "WG").toString(), QStringLiteral("G%1").arg(c.bsnr == QString("P4") ? 2 : 1));
    }
    // A quantity of 0, as in P4, is no error and gives no message.
    EXPECT_TRUE(prompter.messages().isEmpty());

    // A changed surcharge shows at once.
    ASSERT_TRUE(dm->postTarolo({{"Grupp5", 0.0}}));
    // Without the factor 1.1 the total falls from 167.2 to 152.
    EXPECT_NEAR(dm->priceOf("P1", 2, false)->ar, 2 * 100 * 0.95 * 0.8, 1e-9);
}

TEST_P(TdmTest, FailingLineIsReportedOnceAndDeleted) {
    const Row r = line("reszosszesit", "NOPE", 3);
    EXPECT_FALSE(dm->calcLine("Tblreszossz", r));
    // Comparing the whole list also proves that there was just one message. Nothing stands before
    // the arrow because ManualCurrentBsnr is still empty.
    EXPECT_EQ(prompter.messages(),
              QStringList{"Tblreszossz:  Hibás BSNR kód!\nNOPE\n  ->  3\nAz alkatrész automatikusan törlődik!"});
    EXPECT_EQ(store().count("reszosszesit"), 0);
    EXPECT_TRUE(dm->rows("Tblreszossz").isEmpty()); // nothing left to price again

    // While a stored order is copied the quantity comes from its line; the
    // manual list's current number is part of the message.
    prompter.clear();
    dm->OpeningSavedOrder = true;
    dm->SavedOrderQuantityText = "7";
    dm->ManualCurrentBsnr = "M1";
    // The stored line says 2, so the 7 in the message can come only from SavedOrderQuantityText.
    const Row o = line("osszesit", "GONE", 2);
    EXPECT_FALSE(dm->calcLine("tblkigyujt", o));
    EXPECT_EQ(prompter.messages(),
              QStringList{"tblkigyujt:  Hibás BSNR kód!\nGONE\nM1  ->  7\nAz alkatrész automatikusan törlődik!"});
    EXPECT_EQ(store().count("osszesit"), 0);
}

TEST_P(TdmTest, EveryBlankCatalogueValueFailsTheLineButTheStockIsSilent) {
    struct Case {
        const char* blank;
        // A stock line can do without Kpreis, but the other four blanks leave it unpriced too.
        bool stockPriced;
    } cases[] = {{"Fpreis", false}, {"Kpe", false}, {"PE", false}, {"PREIS", false}, {"Kpreis", true}};
    int i = 0;
    for (const Case& c : cases) {
        // A new number for each case, B0 to B4, so that the articles do not collide on their key.
        const QString bsnr = QStringLiteral("B%1").arg(i++);
        article(bsnr, 1, 1, 10, 10, 0, 1, 1, c.blank);
        prompter.clear();
        EXPECT_FALSE(dm->calcLine("tblkigyujt", line("osszesit", bsnr, 1))) << c.blank;
        EXPECT_EQ(prompter.messages().size(), 1) << c.blank;
        // The order line has just left its message; without this the check for a silent stock
        // would see it.
        prompter.clear();
        EXPECT_EQ(bool(dm->calcLine("Tblkeszlet", line("keszlet", bsnr, 1))), c.stockPriced) << c.blank;
        EXPECT_TRUE(prompter.messages().isEmpty()) << c.blank;
    }
    // Group without a discount row; alternative price blank while it is the one chosen.
    article("G9", 1, 1, 10, 10, 0, 1, 9);
    // Kpe 2 above PE 1 selects Epreis, which is the blank one.
    article("E1", 1, 2, 10, 10, 0, 1, 1, "Epreis");
    for (const char* bsnr : {"G9", "E1"})
        EXPECT_FALSE(dm->priceOf(bsnr, 1, false)) << bsnr;
    // One line for each of the five cases, four of which could not be priced.
    EXPECT_EQ(store().count("keszlet"), 5); // stock lines are never deleted
}

TEST_P(TdmTest, PostErrorsAreTranslated) {
    article("A1", 1, 1, 1, 1, 0, 1, 1);
    Row dup;
    // Differs from A1 in case alone and must still be taken as the same key.
    dup.set("BSNR", "a1");
    EXPECT_FALSE(dm->post("Tblarlista", dup));
    // Nothing was inserted, so the row must not come back looking like a stored one.
    EXPECT_EQ(dup.rowid, 0);
    Row noKey;
    noKey.set("Db", 2);
    EXPECT_FALSE(dm->post("Tblmanual", noKey));
    // A new settings row still has a required field blank, so it cannot be posted as it is.
    Row noSurcharge = Store::newRow(*findTable("tarolo"));
    EXPECT_FALSE(dm->post("Tbltarol", noSurcharge));
    EXPECT_EQ(prompter.messages(),
              (QStringList{"Tblarlista Diese artikel ist schon!", " Bitte füllen Sie diese field aus!",
                           " Bitte füllen Sie diese field aus!"}));
    EXPECT_EQ(store().count("arlista"), 1);
    EXPECT_EQ(store().count("manual"), 0);
}

TEST_P(TdmTest, ReferencedRowsCannotBeDeleted) {
    Row colour;
    colour.set("Szinkod", 2);
    colour.set("Szinnev", "Braun");
    const qint64 id = store().insert("szinnev", colour);
    Row mod;
    mod.set("Modulkod", "1000001");
    mod.set("BSNR", "A1");
    // This reference to colour 2 is what blocks the deletion.
    mod.set("Szinkod", 2);
    store().insert("modul", mod);
    EXPECT_FALSE(dm->deleteRow("Tblszin", id));
    EXPECT_EQ(prompter.messages(), QStringList{"Nem törölhető, hivatozási kapcsolat miatt!"});
    EXPECT_TRUE(prompter.questions().isEmpty()); // colours are deleted without asking
    EXPECT_EQ(store().count("szinnev"), 1);
}

TEST_P(TdmTest, DeletionAsksFirstAndSetsTheDeletionFlag) {
    Row c;
    c.set("Vevokod", "100");
    const qint64 id = store().insert("vevo", c);
    // Set to 1 beforehand so that the reset to 0 after the answer No can be seen.
    dm->DeletionFlag = 1;
    prompter.push(false);
    EXPECT_FALSE(dm->deleteRow("Tblvevo", id));
    EXPECT_EQ(dm->DeletionFlag, 0);
    EXPECT_EQ(store().count("vevo"), 1);
    prompter.push(true);
    EXPECT_TRUE(dm->deleteRow("Tblvevo", id));
    EXPECT_EQ(dm->DeletionFlag, 1);
    EXPECT_EQ(store().count("vevo"), 0);
    EXPECT_EQ(prompter.questions(), (QStringList{"Möchten Sie es löschen?", "Möchten Sie es löschen?"}));
}

TEST_P(TdmTest, ManualListTakesOnlyCatalogueArticles) {
    article("K1", 1, 1, 1, 1, 0, 1, 1);
    Row bad;
    bad.set("BSNR", "X9");
    EXPECT_FALSE(dm->post("Tblmanual", bad));
    EXPECT_EQ(prompter.messages(), QStringList{"Hibás kód!"});
    Row good;
    // The key is found in spite of its case and stored as the catalogue writes it. Db was not
    // given and becomes 1.
    good.set("BSNR", "k1");
    EXPECT_TRUE(dm->post("Tblmanual", good));
    const auto rows = store().select("manual");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("BSNR"), "K1");
    EXPECT_EQ(rows[0].value("Db"), 1);
}

TEST_P(TdmTest, ProfileTablesStayInStep) {
    QList<int> profiles;
    for (const char* n : {"Veka", "KBE"}) {
        Row p;
        p.set("Nev", n);
        // The rowid doubles as the profile's number: it is looked up below as Sorsz in "profilnev"
        // and as Ind in the sheets.
        profiles << int(store().insert("profilnev", p));
    }
    // A new converter position gets a "*" row in every profile's sheet.
    for (int pos = 1; pos <= 2; ++pos) {
        // Must be set again for each position, since a post that used the flag clears it.
        dm->ProfileRowsPending = true;
        Row c;
        c.set("Sorsz", pos);
        c.set("REHAU", QStringLiteral("R%1").arg(pos));
        ASSERT_TRUE(dm->post("Tblprofil", c));
        EXPECT_FALSE(dm->ProfileRowsPending);
    }
    auto sheet = [&](const QString& where = {}, const QVariantList& b = {}) {
        return store().select("profil", where, b);
    };
    // Two positions times two profiles.
    ASSERT_EQ(sheet().size(), 4);
    for (const Row& r : sheet())
        EXPECT_EQ(r.value("Bsnr"), "*");
    EXPECT_EQ(sheet("\"Sorsz\" = 2").size(), 2);

    // Without the flag a posted position adds nothing.
    Row c3;
    c3.set("Sorsz", 3);
    ASSERT_TRUE(dm->post("Tblprofil", c3));
    EXPECT_EQ(sheet().size(), 4);

    // Deleting a position removes it from every sheet; deleting a profile removes its sheet.
    const auto pos1 = store().findFirst("converter", "Sorsz", 1);
    ASSERT_TRUE(dm->deleteRow("Tblprofil", pos1->rowid));
    EXPECT_EQ(sheet("\"Sorsz\" = 1").size(), 0);
    // Position 2 is left once in each sheet; position 3 never got there.
    EXPECT_EQ(sheet().size(), 2);
    const auto veka = store().findFirst("profilnev", "Sorsz", profiles[0]);
    ASSERT_TRUE(dm->deleteRow("Tblprofineve", veka->rowid));
    EXPECT_EQ(sheet("\"Ind\" = ?", {profiles[0]}).size(), 0);
    EXPECT_EQ(sheet("\"Ind\" = ?", {profiles[1]}).size(), 1);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_P(TdmTest, AMissingSettingsRowIsCreatedOnTheFirstChange) {
    // Takes away the row that SetUp inserted.
    store().emptyTable("tarolo");
    ASSERT_TRUE(dm->postTarolo({{"Grupp5", 250.0}}));
    const auto rows = store().select("tarolo");
    ASSERT_EQ(rows.size(), 1);
    // 250 is accepted for Grupp5, while 101 is too much for Grupp1 below.
    EXPECT_DOUBLE_EQ(rows[0].value("Grupp5").toDouble(), 250);
    // The call named Grupp5 alone, so the rate of 260 and the zeros were filled in when the row
    // was made.
    EXPECT_DOUBLE_EQ(rows[0].value("Arfolyam").toDouble(), 260);
    for (const char* f : {"Grupp1", "MRL1", "Pant", "IP"})
        EXPECT_DOUBLE_EQ(rows[0].value(f).toDouble(), 0) << f;
    EXPECT_FALSE(dm->postTarolo({{"Grupp1", 101.0}})); // the limits hold all the same
    EXPECT_EQ(store().count("tarolo"), 1);
    EXPECT_DOUBLE_EQ(dm->tarolo().value("Grupp1").toDouble(), 0);
}

TEST_P(TdmTest, LookupsReadAheadForAListStayCurrent) {
    article("P1", 1, 1, 10, 9, 0, 0.5, 1);
    article("P2", 1, 1, 20, 18, 0, 0.5, 2);
    Row l1 = line("osszesit", "P1", 2), l2 = line("osszesit", "P2", 3);
    Row unknown;
    // No catalogue row has this number: its lookup must give an empty value, not fail.
    unknown.set("BSNR", "NIX");
    unknown.set("Darab", 1);
    unknown.rowid = store().insert("osszesit", unknown);
    const DatasetDef& ds = *findDataset("tblkigyujt");
    // The rows are held by pointer and must outlive the table. Rendelesszam shows the article's
    // ARTIKEL, which is blank until the rename. WG goes from the line to its article, from there
    // to group 2 and its alias "G2".
    struct Case {
        const Row* row;
        const char* field;
        QVariant before, after; // after renaming P2's order number
    } cases[] = {
        {&l1, "Rendelesszam", QVariant(), QVariant()},
        {&l2, "Rendelesszam", QVariant(), "NEU-2"},
        {&l2, "WG", "G2", "G2"}, // a lookup of a lookup
        {&unknown, "Rendelesszam", QVariant(), QVariant()},
    };
    dm->preloadLookups("tblkigyujt");
    for (const Case& c : cases)
        EXPECT_EQ(dm->value(ds, *c.row, c.field), c.before) << c.field;
    Row rename;
    rename.rowid = store().findFirst("arlista", "BSNR", "P2")->rowid;
    // Only this field is given; the article keeps its group, as WG must still read "G2"
    // afterwards.
    rename.set("ARTIKEL", "NEU-2");
    // Written through the store, not through the TDM's own post.
    store().update("arlista", rename);
    // The second call has to replace what the first one read, or the line of P2 would still show
    // no order number.
    dm->preloadLookups("tblkigyujt");
    for (const Case& c : cases)
        EXPECT_EQ(dm->value(ds, *c.row, c.field), c.after) << c.field;
}

INSTANTIATE_TEST_SUITE_P(Engines, TdmTest, ::testing::Values(hvtest::Engine::Embedded, hvtest::Engine::Server),
                         hvtest::engineName);
