/*
 * Checks how a staged price list is read, planned and written into the catalogue, and that a
 * refresh takes effect as a whole or not at all. Most tests follow one path: addArticle() sets up
 * the old state, writeStaged() the new list, and refresh() reads that list and applies it under
 * the given options. Others call the reader, the planner or the group import directly, or go
 * through runRefresh(), which joins price and group steps. Options come either from
 * RefreshOptions{} or from opts(), which switches on just the named ones. The progress callback
 * steers a run: returning false cancels it.
 */
#include "CatalogueFixture.h"

#include "masterdata/CatalogueRepository.h"
#include "masterdata/PriceListPreview.h"
#include "masterdata/PriceListRefresh.h"
#include "masterdata/StagedPriceList.h"
#include "platform/SettingsKey.h"

#include <QFile>
#include <cmath>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace hv;
using namespace hvtest;

namespace {

class PriceListRefreshTest : public CatalogueTest {
protected:
    // A list that cannot be read is recorded as a failure and replaced by an empty one, so the
    // calling test goes on without dereferencing nothing.
    QList<CatalogueArticle> readList(const QString& path) {
        QString error;
        const auto list = staged::readPriceList(path, &error);
        EXPECT_TRUE(list) << error.toStdString();
        return list.value_or(QList<CatalogueArticle>{});
    }
    RefreshResult refresh(const RefreshOptions& o, const RefreshProgress& progress = {}) {
        return applyRefresh(store(), readList(staged::priceListFile(preis())), o, progress);
    }
    // Snapshot for comparing the whole catalogue before and after a run. Values follow the field
    // order of the table definition and rows the order of select(), so two snapshots are equal
    // only if both content and row order are.
    QList<QVariantList> catalogueRows() {
        QList<QVariantList> out;
        for (const Row& r : store().select("arlista")) {
            QVariantList v;
            for (const FieldDef& f : findTable("arlista")->fields)
                v << r.value(f.name);
            out << v;
        }
        return out;
    }
};

RefreshOptions opts(std::initializer_list<const char*> names) {
    QStringList l;
    for (const char* n : names)
        l << n;
    // Dereferenced without a check, so each name must be one RefreshOptions knows. An empty list
    // is allowed and switches nothing on.
    return *RefreshOptions::only(l, nullptr);
}

TEST_F(PriceListRefreshTest, FoundArticlesTakeWhatTheOptionsAllow) {
    struct Case {
        const char* name;
        int group;     // the article's group before
        int listGroup; // the group in the new list
        RefreshOptions options;
        double price; // expected PREIS afterwards (old 1.0, list 2.0)
        int expectedGroup;
    };
    // Group 100 shields both price and group. With preis and warengruppe the article stays at 1.0
    // and 100; adding fix-preis lifts the shield. Fix-preis also writes the group by itself, so
    // 100 becomes 4 even without warengruppe, but it has no effect unless preis is on as well.
    const Case cases[] = {
        {"price and group", 12, 4, opts({"preis", "warengruppe"}), 2.0, 4},
        {"price only", 12, 4, opts({"preis"}), 2.0, 12},
        {"group 100 keeps price and group", 100, 4, opts({"preis", "warengruppe"}), 1.0, 100},
        {"group 100 with fixed price", 100, 4, opts({"preis", "fix-preis"}), 2.0, 4},
        {"fixed price then group writes it again", 100, 12, opts({"preis", "fix-preis", "warengruppe"}), 2.0, 12},
        {"fixed price needs price", 100, 4, opts({"fix-preis", "warengruppe"}), 1.0, 100},
        {"nothing but the numbers", 12, 4, opts({}), 1.0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same order number is added again in each case, so the previous row has to go first.
        store().emptyTable("arlista");
        addArticle("2100001", 1.0, c.group, {{"Epreis", 1.5}});
        Staged s{"2100001", 2.0, c.listGroup};
        s.epreis = 2.5;
        s.bsnr2 = "K1";
        s.artikel = "NEW-ART";
        writeStaged({s});
        ASSERT_TRUE(refresh(c.options).ok);
        const Row a = article("2100001");
        EXPECT_DOUBLE_EQ(a.value("PREIS").toDouble(), c.price);
        // Epreis travels with PREIS: it turns from 1.5 to 2.5 exactly where the price became 2.0.
        EXPECT_DOUBLE_EQ(a.value("Epreis").toDouble(), c.price == 2.0 ? 2.5 : 1.5);
        EXPECT_EQ(a.value("Grupp").toInt(), c.expectedGroup);
        // Carton and old order number are taken whatever the options.
        EXPECT_EQ(a.value("BSNR2").toString(), "K1");
        EXPECT_EQ(a.value("ARTIKEL").toString(), "NEW-ART");
    }
}

TEST(RefreshOptionNames, CaptionsFieldsAndCommandLineNamesAgree) {
    // Mixes the three spellings on purpose: box captions such as "Fix Preis", field names such as
    // "Kpreis" and command line names such as "bezeichn-h". Each is paired with a pointer to the
    // member it must switch on, so a name mapped to the wrong option is noticed.
    const std::pair<const char*, bool RefreshOptions::*> names[] = {{"bezeichn-h", &RefreshOptions::bezeichnH},
                                                                    {"Bezeichn (D)", &RefreshOptions::bezeichnD},
                                                                    {"Szerb", &RefreshOptions::bezeichnS},
                                                                    {"PREIS", &RefreshOptions::preis},
                                                                    {"Fix Preis", &RefreshOptions::fixPreis},
                                                                    {"Grupp", &RefreshOptions::warengruppe},
                                                                    {"pe", &RefreshOptions::pe},
                                                                    {"Kpreis", &RefreshOptions::gewicht},
                                                                    {"Neu Ware", &RefreshOptions::neuWare},
                                                                    {"ware_status", &RefreshOptions::wareStatus}};
    for (const auto& [name, member] : names) {
        QStringList list{name};
        // fix-preis has an effect only together with preis, so the two are named together here.
        if (member == &RefreshOptions::fixPreis)
            list << "preis";
        const auto o = RefreshOptions::only(list, nullptr);
        ASSERT_TRUE(o) << name;
        EXPECT_TRUE((*o).*member) << name;
    }
    QString error;
    // One unknown name refuses the whole selection, even beside a valid one, and the error quotes
    // it.
    EXPECT_FALSE(RefreshOptions::only({"preis", "Fpreis"}, &error));
    EXPECT_TRUE(error.contains("Fpreis"));
}

TEST_F(PriceListRefreshTest, DescriptionsPackingAndWeightFollowTheirBoxes) {
    addArticle("2100001", 1.0, 4);
    Staged s{"2100001"};
    s.bezeichn = "  Új név  ";
    s.nemet = "Neuer Name";
    s.szerb = "Novo ime";
    s.pe = 5;
    s.kpe = 50;
    s.kpreis = 2.25;
    writeStaged({s});
    // The German name and the packing are not among the options, so Nemet and PE must keep their
    // old values although the list carries new ones. The Hungarian name loses its outer blanks on
    // the way in.
    ASSERT_TRUE(refresh(opts({"bezeichn-h", "bezeichn-s", "gewicht"})).ok);
    const Row a = article("2100001");
    EXPECT_EQ(a.value("BEZEICHN").toString(), "Új név");
    EXPECT_EQ(a.value("Nemet").toString(), "Artikel 2100001");
    EXPECT_EQ(a.value("Szerb").toString(), "Novo ime");
    EXPECT_EQ(a.value("PE").toInt(), 1);
    EXPECT_DOUBLE_EQ(a.value("Kpreis").toDouble(), 2.25);
    // Runs on the same staged file again; the single option pe brings in both PE and Kpe.
    ASSERT_TRUE(refresh(opts({"pe"})).ok);
    EXPECT_EQ(article("2100001").value("PE").toInt(), 5);
    EXPECT_EQ(article("2100001").value("Kpe").toInt(), 50);
}

// A number read from a list may carry binary noise past the 15 digits a number
// field holds: that is no change, neither in the plan nor in the catalogue.
TEST_F(PriceListRefreshTest, NoiseBeyondTheFieldsPrecisionIsNoChange) {
    struct Case {
        const char* bsnr;
        double preis, kpreis;
        bool changes;
    };
    // std::nextafter gives the neighbouring double, a difference far beyond the 15th digit, so N1
    // and N2 count as unchanged. In C1 the final 1 of 0.410000000000001 is itself the 15th digit
    // and therefore a real change.
    const Case cases[] = {
        {"N1", std::nextafter(10.41, 11.0), 0.41000000000000003, false},
        {"N2", 10.41, std::nextafter(0.41, 0.0), false},
        {"C1", 10.41, 0.410000000000001, true}, // the 15th digit is a change
        {"C2", 10.42, 0.41, true},
    };
    QList<Staged> list;
    for (const Case& c : cases) {
        addArticle(c.bsnr, 10.41, 4, {{"Kpreis", 0.41}});
        Staged s{c.bsnr, c.preis, 4};
        s.kpreis = c.kpreis;
        // Set to the article's price so that Epreis brings no change of its own and PREIS and
        // Kpreis alone decide each case.
        s.epreis = 10.41;
        list << s;
    }
    writeStaged(list);
    const RefreshPlan plan =
        planRefresh(CatalogueRepository(store()).loadAll(), readList(staged::priceListFile(preis())), RefreshOptions{});
    EXPECT_EQ(plan.updates.size(), 2u);
    EXPECT_EQ(plan.unchanged, 2);

    // Applies the same list with the same options as the plan above, so the counts of both must
    // agree.
    const RefreshResult r = refresh(RefreshOptions{});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.unchanged, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bsnr);
        // Compared with EXPECT_EQ because EXPECT_DOUBLE_EQ tolerates a few steps between doubles
        // and would accept the very noise that N1 and N2 carry.
        const Row a = article(c.bsnr);
        // Unchanged rows keep their stored values to the last bit.
        EXPECT_EQ(a.value("PREIS").toDouble(), c.changes ? c.preis : 10.41);
        EXPECT_EQ(a.value("Kpreis").toDouble(), c.changes ? c.kpreis : 0.41);
    }
}

TEST_F(PriceListRefreshTest, OrderNumberWithBlanksMatches) {
    addArticle("2100001", 1.0, 4);
    writeStaged({Staged{"  2100001 ", 3.0, 4}});
    const RefreshResult r = refresh(RefreshOptions{});
    ASSERT_TRUE(r.ok);
    // The blanks around the staged number are ignored in matching. Otherwise the list row would be
    // inserted as a second article and the old one treated as missing.
    EXPECT_EQ(r.inserted, 0);
    EXPECT_DOUBLE_EQ(article("2100001").value("PREIS").toDouble(), 3.0);
    EXPECT_EQ(store().count("arlista"), 1);
}

TEST_F(PriceListRefreshTest, ArticlesMissingFromTheListMoveOutOfTheirGroup) {
    // The pairs mark the edges of the rule: groups from 0 to 200 move up by 100, except 44 and
    // 100, which stay. Negative groups and those above 200 stay as well, so 200 becomes 300 while
    // 201 is left alone. A group already moved once, such as 112, moves again to 212.
    const std::pair<int, int> groups[] = {{12, 112}, {112, 212}, {44, 44},  {100, 100}, {250, 250}, {-3, -3},
                                          {0, 100},  {43, 143},  {45, 145}, {200, 300}, {201, 201}};
    int n = 0;
    for (const auto& [before, after] : groups)
        addArticle(QStringLiteral("M%1").arg(n++), 1.0, before);
    // A list without any article is refused by the reader, so one unrelated article is staged to
    // make all the M articles missing.
    writeStaged({Staged{"OTHER"}});
    const RefreshResult r = refresh(RefreshOptions{});
    ASSERT_TRUE(r.ok);
    // Restarted so that M0, M1 and so on meet the same pairs they were created from.
    n = 0;
    for (const auto& [before, after] : groups)
        EXPECT_EQ(article(QStringLiteral("M%1").arg(n++)).value("Grupp").toInt(), after) << "group " << before;
    // Without "Ware status" they keep their group.
    store().emptyTable("arlista");
    addArticle("M0", 1.0, 12);
    ASSERT_TRUE(refresh(opts({"preis"})).ok);
    EXPECT_EQ(article("M0").value("Grupp").toInt(), 12);
}

TEST_F(PriceListRefreshTest, NewArticlesOnlyWithNeuWareButAlwaysCounted) {
    addArticle("2100001", 1.0, 4);
    writeStaged({Staged{"2100001"}, Staged{"2100002", 7.0, 12}});
    QList<int> seen;
    RefreshOptions o = opts({"preis"});
    RefreshResult r = refresh(o, [&](int percent, const QString&) {
        seen << percent;
        return true;
    });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(store().count("arlista"), 1);
    EXPECT_EQ(seen.value(seen.size() - 1), 100); // the skipped row counts

    // Neu Ware is added to the same options and the same file is read again. A new article takes
    // its name and group from the list even though just the price option is on beside it; those
    // options limit changes to articles already there.
    o.neuWare = true;
    r = refresh(o);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.inserted, 1);
    const Row a = article("2100002");
    EXPECT_DOUBLE_EQ(a.value("PREIS").toDouble(), 7.0);
    EXPECT_EQ(a.value("Grupp").toInt(), 12);
    EXPECT_EQ(a.value("BEZEICHN").toString(), "Uj");
    // A new article can be priced at once: it has no fixed price rather than a blank one.
    EXPECT_TRUE(dm().priceOf("2100002", 1, false).has_value());
}

TEST_F(PriceListRefreshTest, BadListsAreRefusedNamingFileRowAndField) {
    using T = paradox::FieldType;
    // Returns the regular staged columns with one of them retyped, which lets a text value stand
    // in a column the reader expects to be numeric.
    auto fieldsWith = [](const QString& name, T type, int size) {
        auto f = stagedFields();
        for (auto& x : f)
            if (x.name == name) {
                x.type = type;
                x.size = size;
            }
        return f;
    };
    auto without = [](const QString& name) {
        auto f = stagedFields();
        f.erase(std::remove_if(f.begin(), f.end(), [&](const auto& x) { return x.name == name; }), f.end());
        return f;
    };
    QVariantList good = stagedValues(Staged{"A1"});
    QVariantList textPrice = good;
    // Index 8 is the position of PREIS in stagedValues(). The short row below drops the same index
    // to match the column list without PREIS, so a changed column order must be followed in both
    // places.
    textPrice[8] = "zwölf";
    QVariantList negative = stagedValues(Staged{"A2", -1.0});
    // Differs from the good row by blanks alone, which must not hide the duplicate.
    QVariantList dup = stagedValues(Staged{" A1 "});
    QVariantList noKey = stagedValues(Staged{""});
    QVariantList shortRow = good;
    shortRow.removeAt(8);
    struct Case {
        const char* name;
        QList<paradox::FieldDef> fields;
        QList<QVariantList> rows;
        QStringList mustMention;
    };
    // Rows are counted from 1 in the messages, and a duplicate is reported at its second
    // occurrence, so each bad row here is "Zeile 2".
    const Case cases[] = {
        {"missing column", without("PREIS"), {shortRow}, {"PREIS"}},
        {"text in a number column",
         fieldsWith("PREIS", T::Alpha, 10),
         {good, textPrice},
         {"Zeile 2", "PREIS", "zwölf"}},
        {"negative price", stagedFields(), {good, negative}, {"Zeile 2", "PREIS"}},
        {"duplicate order number", stagedFields(), {good, dup}, {"Zeile 2", "BSNR", "A1"}},
        {"blank order number", stagedFields(), {good, noKey}, {"Zeile 2", "BSNR"}},
        {"empty list", stagedFields(), {}, {"keine Artikel"}},
    };
    addArticle("A1", 1.0, 4);
    const auto before = catalogueRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeParadox("Arlista.db", c.fields, c.rows);
        QString error;
        EXPECT_FALSE(staged::readPriceList(path, &error));
        EXPECT_TRUE(error.contains("Arlista.db")) << error.toStdString();
        for (const QString& m : c.mustMention)
            EXPECT_TRUE(error.contains(m)) << error.toStdString();
    }
    // A damaged file.
    QFile f(QDir(preis()).filePath("Arlista.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(100);
    f.close();
    QString error;
    EXPECT_FALSE(staged::readPriceList(f.fileName(), &error));
    EXPECT_FALSE(error.isEmpty());
    // Compared after all refusals together: reading a bad list must not touch the catalogue.
    EXPECT_EQ(catalogueRows(), before);
}

TEST_F(PriceListRefreshTest, CancelledRefreshLeavesTheCatalogueAsItWas) {
    QList<Staged> rows;
    addArticles("C", 500, 1.0, 12);
    // Even numbers are in the list and get updated, odd ones are missing and change group, and
    // NEW1 is inserted, so the cancelled run involves all three kinds of write. The keys must be
    // built as addArticles() builds them, with four digits: C0000 to C0499.
    for (int i = 0; i < 500; ++i) {
        if (i % 2 == 0)
            rows << Staged{QStringLiteral("C%1").arg(i, 4, 10, QChar('0')), 9.0, 4};
    }
    rows << Staged{"NEW1"};
    writeStaged(rows);
    const auto before = catalogueRows();
    QStringList texts;
    // The run continues as long as the callback returns true, so it is cancelled at the first
    // report of 60 percent or more.
    const RefreshResult r = refresh(RefreshOptions{}, [&](int percent, const QString& text) {
        texts << text;
        return percent < 60;
    });
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(catalogueRows(), before);
    ASSERT_FALSE(texts.isEmpty());
    // The first and last texts show that the run had moved on from reading the catalogue to a
    // later stage when it was cancelled.
    EXPECT_TRUE(texts.first().startsWith("  Árlista beolvasás  ")) << texts.first().toStdString();
    EXPECT_TRUE(texts.last().startsWith("  Preisliste gelesen  ")) << texts.last().toStdString();
}

TEST_F(PriceListRefreshTest, KilledRefreshLeavesTheCatalogueAsBeforeOrAfter) {
    QList<Staged> rows;
    addArticles("K", 400, 1.0, 12);
    for (int i = 0; i < 400; ++i) {
        rows << Staged{QStringLiteral("K%1").arg(i, 4, 10, QChar('0')), 5.0, 4};
    }
    writeStaged(rows);
    const auto before = catalogueRows();
    // Read before the fork, so the child has nothing to do but apply it.
    const auto list = readList(staged::priceListFile(preis()));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Its own connection; killed half way through the writes.
        SilentPrompter quiet;
        TDM dm2(ds.folders(), quiet);
        applyRefresh(dm2.store(), list, RefreshOptions{}, [](int percent, const QString&) {
            // SIGKILL cannot be caught, so no destructor and no rollback code runs in the child;
            // whatever protects the catalogue must already be on disk.
            if (percent >= 50)
                ::kill(::getpid(), SIGKILL);
            return true;
        });
        // Reached only if the kill never came. _exit() keeps the child from running the parent's
        // exit handlers and the remaining tests, and its normal exit then fails the WIFSIGNALED
        // check.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Opened after the child has died, so it sees what is really stored. catalogueRows() reads the
    // fixture's own store, which is why the rows are gathered again here.
    TDM fresh(ds.folders(), prompter);
    QList<QVariantList> now;
    for (const Row& r : fresh.store().select("arlista")) {
        QVariantList v;
        for (const FieldDef& f : findTable("arlista")->fields)
            v << r.value(f.name);
        now << v;
    }
    // The kill at 50 percent falls before the writes take effect, so the old state is the one
    // expected here.
    EXPECT_EQ(now, before);
}

TEST_F(PriceListRefreshTest, GroupRefreshAddsOnlyNewGroups) {
    using T = paradox::FieldType;
    // Group 12 exists already and differs in name and discount, 57 is new, and 58 is new with an
    // empty discount.
    writeParadox("rabat.db", {{"PG", T::Long, 0}, {"neve", T::Alpha, 20}, {"rab", T::Number, 0}},
                 {{12, "Más név", 55.0}, {57, "Új csoport", 20.0}, {58, "Blank", QVariant()}});
    QString error;
    const auto groups = newGroups(store(), preis(), &error);
    ASSERT_TRUE(groups) << error.toStdString();
    ASSERT_EQ(groups->size(), 2);
    ASSERT_TRUE(addGroups(store(), *groups, &error));
    // The existing group keeps its own name and its 10.0, although the file offers other values.
    const auto g12 = store().findFirst("rabat", "PG", 12);
    EXPECT_EQ(g12->value("Neve").toString(), "Gruppe 12");
    EXPECT_DOUBLE_EQ(g12->value("Rab").toDouble(), 10.0);
    const auto g57 = store().findFirst("rabat", "PG", 57);
    ASSERT_TRUE(g57);
    EXPECT_EQ(g57->value("Neve").toString(), "Új csoport");
    EXPECT_DOUBLE_EQ(g57->value("Rab").toDouble(), 20.0);
    EXPECT_TRUE(g57->isNull("alias"));
    // An empty discount is stored as 0.0.
    EXPECT_DOUBLE_EQ(store().findFirst("rabat", "PG", 58)->value("Rab").toDouble(), 0.0);
}

TEST_F(PriceListRefreshTest, TriggersOrderTheStepsAndHandleTheMarker) {
    struct Case {
        RefreshTrigger trigger;
        bool markerRemains;
        bool frissitCleared;
    };
    // Startup and Configurator use up the marker file, Menu leaves it. The frissit setting is
    // cleared by Configurator and Menu but stays on after Startup.
    const Case cases[] = {{RefreshTrigger::Startup, false, false},
                          {RefreshTrigger::Configurator, false, true},
                          {RefreshTrigger::Menu, true, true}};
    using T = paradox::FieldType;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.trigger));
        store().emptyTable("arlista");
        addArticle("2100001", 1.0, 4);
        // Group 77 exists only in the staged rabat.db, so the article can be priced afterwards
        // only if both the price step and the group step were done.
        writeStaged({Staged{"2100001", 2.0, 77}});
        writeParadox("rabat.db", {{"PG", T::Long, 0}, {"neve", T::Alpha, 20}, {"rab", T::Number, 0}},
                     {{77, "Hetvenhét", 5.0}});
        QFile marker(QDir(preis()).filePath("friss.txt"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        SettingsKey::open(true)->writeBool("frissit", true);
        const RefreshRun run =
            runRefresh(dm(), preis(), readList(staged::priceListFile(preis())), RefreshOptions{}, c.trigger, {});
        EXPECT_TRUE(run.prices.ok);
        EXPECT_FALSE(run.groupError);
        EXPECT_EQ(marker.exists(), c.markerRemains);
        // The stored value itself is compared, so cleared means written as false; a setting that
        // had been removed would not match.
        EXPECT_EQ(SettingsKey::open(true)->readBool("frissit"), std::optional<bool>(!c.frissitCleared));
        // The article's new group has its discount, whichever step ran first.
        EXPECT_TRUE(dm().priceOf("2100001", 1, false).has_value());
        // The run added group 77, and the next case must find it missing again. The groups the
        // catalogue needs are then put back.
        store().emptyTable("rabat");
        for (int pg : {4, 12})
            addGroup(pg, 10.0);
    }
}

} // namespace
