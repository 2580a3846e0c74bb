#include "data/Datasets.h"
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "platform/ScriptedPrompter.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// A row read from the store (fields in the table's layout) and a row built by
// hand (every field set one by one) must answer alike after the same changes.
struct RowStep {
    enum Op { Set, Remove } op;
    const char* field;
    QVariant value;
};

struct RowCase {
    const char* name;
    QList<RowStep> steps;
    QStringList probes; // names asked for afterwards, besides every field
};

const QStringList kLayout{"BSNR", "Darab", "Keszet", "Megjegyzes"};

QVariantHash applied(QVariantHash h, const QList<RowStep>& steps) {
    for (const RowStep& s : steps) {
        if (s.op == RowStep::Set)
            h.insert(s.field, s.value);
        else
            h.remove(s.field);
    }
    return h;
}

} // namespace

TEST(RowLayout, ReadRowsAnswerLikeRowsBuiltFieldByField) {
    const QVariantList read{QStringLiteral("AB-100"), 3, QVariant(), QStringLiteral("Ablak")};
    const RowCase cases[] = {
        {"untouched", {}, {"bsnr", "Nincs", ""}},
        {"set a layout field", {{RowStep::Set, "Darab", 7}}, {"darab"}},
        {"set a blank", {{RowStep::Set, "BSNR", QVariant()}}, {}},
        {"a field outside the layout", {{RowStep::Set, "Extra", 1.5}}, {"extra", "EXTRA"}},
        {"a name in another case is another field", {{RowStep::Set, "bsnr", QStringLiteral("x")}}, {"BSNR", "Bsnr"}},
        {"remove a layout field", {{RowStep::Remove, "Keszet", {}}, {RowStep::Set, "Darab", 1}}, {"Keszet"}},
        {"remove then set it again", {{RowStep::Remove, "BSNR", {}}, {RowStep::Set, "BSNR", QStringLiteral("Z")}}, {}},
        {"remove an outside field", {{RowStep::Set, "Extra", 2}, {RowStep::Remove, "Extra", {}}}, {"Extra"}},
        {"remove an unknown field", {{RowStep::Remove, "Nincs", {}}}, {"Nincs"}},
    };
    const auto layout = std::make_shared<const RowLayout>(kLayout);
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Row fromStore(layout, read, 42);
        Row byHand;
        byHand.rowid = 42;
        QVariantHash model;
        for (int i = 0; i < kLayout.size(); ++i) {
            byHand.set(kLayout[i], read[i]);
            model.insert(kLayout[i], read[i]);
        }
        for (const RowStep& s : c.steps)
            for (Row* r : {&fromStore, &byHand}) {
                if (s.op == RowStep::Set)
                    r->set(s.field, s.value);
                else
                    r->remove(s.field);
            }
        model = applied(model, c.steps);

        EXPECT_EQ(fromStore.rowid, 42);
        EXPECT_EQ(fromStore.toHash(), model);
        EXPECT_EQ(byHand.toHash(), model);
        QStringList names = fromStore.fieldNames();
        names.sort();
        QStringList want = model.keys();
        want.sort();
        EXPECT_EQ(names, want);
        int seen = 0;
        fromStore.forEach([&](const QString& name, const QVariant& v) {
            EXPECT_EQ(v, model.value(name)) << name.toStdString();
            ++seen;
        });
        EXPECT_EQ(seen, model.size());
        QStringList probes = c.probes + kLayout;
        probes << QStringLiteral("Extra");
        for (const QString& p : probes) {
            SCOPED_TRACE(p.toStdString());
            for (const Row* r : {&fromStore, &byHand}) {
                EXPECT_EQ(r->contains(p), model.contains(p));
                EXPECT_EQ(r->value(p).isValid(), model.value(p).isValid());
                EXPECT_EQ(r->value(p), model.value(p));
                EXPECT_EQ(r->isNull(p), model.value(p).isNull());
            }
        }
    }
}

TEST(RowLayout, CopiesDoNotShareChanges) {
    const auto layout = std::make_shared<const RowLayout>(kLayout);
    const Row original(layout, {QStringLiteral("A"), 1, 2, QVariant()}, 5);
    Row copy = original;
    copy.set("Darab", 9);
    copy.set("Extra", 1);
    copy.remove("BSNR");
    EXPECT_EQ(original.value("Darab"), QVariant(1));
    EXPECT_EQ(original.value("BSNR"), QVariant(QStringLiteral("A")));
    EXPECT_FALSE(original.contains("Extra"));
    EXPECT_EQ(copy.value("Darab"), QVariant(9));
    EXPECT_FALSE(copy.contains("BSNR"));
}

// A data module over an empty data set.
struct EmptyDataSet : ::testing::Test {
    hvtest::TempConfig cfg;
    QTemporaryDir root;
    ScriptedPrompter p;
    std::unique_ptr<TDM> dm;

    void SetUp() override {
        ASSERT_TRUE(createProgramRoot(root.path(), false).ok);
        const auto folders = deriveProgramFolders();
        ASSERT_TRUE(folders);
        dm = std::make_unique<TDM>(*folders, p);
    }
};

// Rows read by the store hold every field of the table by its declared name,
// blanks as invalid values, and go back into the store unchanged.
TEST_F(EmptyDataSet, StoreRowsRoundTrip) {
    Store& s = dm->store();
    Row a;
    a.set("BSNR", "RT-1");
    a.set("PREIS", 12.5);
    a.set("Grupp", 3);
    s.insert("arlista", a);

    Row r = s.findFirst("arlista", "BSNR", "RT-1").value();
    const TableDef& t = *findTable("arlista");
    ASSERT_EQ(r.fieldNames().size(), t.fields.size());
    for (const FieldDef& f : t.fields)
        EXPECT_TRUE(r.contains(f.name)) << f.name.toStdString();
    EXPECT_FALSE(r.contains("bsnr"));
    EXPECT_FALSE(r.value("bsnr").isValid());
    EXPECT_EQ(r.value("BSNR").toString(), "RT-1");
    EXPECT_TRUE(r.isNull("Epreis"));
    EXPECT_FALSE(r.value("Epreis").isValid());

    // Written back as a new row with another key: every value arrives.
    r.rowid = 0;
    r.set("BSNR", "RT-2");
    r.set("Epreis", 7.0);
    s.insert("arlista", r);
    const Row copy = s.findFirst("arlista", "BSNR", "RT-2").value();
    EXPECT_DOUBLE_EQ(copy.value("PREIS").toDouble(), 12.5);
    EXPECT_EQ(copy.value("Grupp").toInt(), 3);
    EXPECT_DOUBLE_EQ(copy.value("Epreis").toDouble(), 7.0);

    // An update writes only what the row holds.
    Row change;
    change.rowid = copy.rowid;
    change.set("PREIS", 20.0);
    s.update("arlista", change);
    const Row updated = s.byRowid("arlista", copy.rowid).value();
    EXPECT_DOUBLE_EQ(updated.value("PREIS").toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(updated.value("Epreis").toDouble(), 7.0);

    // A field the table lacks is refused, also when set on a read row.
    Row bad = updated;
    bad.set("NoSuchField", 1);
    EXPECT_THROW(s.update("arlista", bad), StoreError);
}

// Field values of the data module are worked out once per dataset and name;
// they must follow the data and the description language as before.
TEST_F(EmptyDataSet, DatasetValuesFollowWritesLanguageAndSpelling) {
    TDM& dm = *this->dm;
    Store& s = dm.store();
    Row t;
    for (const char* f : {"MRL1", "MRL2", "MRL3", "MRL4", "MRL5", "Pant", "IP", "Grupp5", "Grupp1"})
        t.set(f, 0.0);
    t.set("Arfolyam", 100.0);
    s.insert("tarolo", t);
    Row g;
    g.set("PG", 1);
    g.set("Rab", 10.0);
    g.set("alias", "G1");
    s.insert("rabat", g);
    Row a;
    a.set("BSNR", "DV-1");
    a.set("ARTIKEL", "Art-1");
    a.set("BEZEICHN", QString::fromUtf8("Kilincs"));
    a.set("Nemet", "Griff");
    a.set("Szerb", "Kvaka");
    a.set("PE", 1);
    a.set("Kpe", 1);
    a.set("PREIS", 10.0);
    a.set("Epreis", 10.0);
    a.set("Fpreis", 0.0);
    a.set("Kpreis", 0.5);
    a.set("Grupp", 1);
    s.insert("arlista", a);
    Row blank; // an article with no description and no group
    blank.set("BSNR", "DV-2");
    blank.set("PREIS", 4.0);
    s.insert("arlista", blank);
    for (const char* b : {"DV-1", "DV-2", "DV-MISSING"}) {
        Row l;
        l.set("BSNR", b);
        l.set("Darab", 2);
        s.insert("osszesit", l);
        l.set("Rszam", 1);
        s.insert("rendeles", l);
    }

    const DatasetDef& ds = *findDataset("tblkigyujt");
    auto line = [&](const char* bsnr) { return s.findFirst("osszesit", "BSNR", bsnr).value(); };
    struct Case {
        const char* dataset;
        const char* bsnr;
        const char* field;
        int language;
        QVariant want;
    } cases[] = {
        {"Tblrendel", "DV-1", "nev", 0, QStringLiteral("Kilincs")},
        {"Tblrendel", "DV-1", "nev", 1, QStringLiteral("Griff")},
        {"Tblrendel", "DV-1", "NEV", 2, QStringLiteral("Kvaka")},
        {"Tblrendel", "DV-2", "nev", 1, QVariant()},
        {"Tblrendel", "DV-MISSING", "nev", 2, QVariant()},
        {"Tblrendel", "DV-1", "ar", 1, 10.0},
        {"tblkigyujt", "DV-1", "Megnevezes", 1, QStringLiteral("Kilincs")},
        {"tblkigyujt", "DV-1", "megnevezes", 2, QStringLiteral("Kilincs")},
        {"tblkigyujt", "DV-1", "Rendelesszam", 1, QStringLiteral("ART-1")},
        {"tblkigyujt", "DV-1", "WG", 1, QStringLiteral("G1")},
        {"tblkigyujt", "DV-1", "BSNR", 1, QStringLiteral("DV-1")},
        {"tblkigyujt", "DV-1", "bsnr", 1, QStringLiteral("DV-1")},
        {"tblkigyujt", "DV-1", "Darab", 1, 2},
        {"tblkigyujt", "DV-1", "pe", 1, 1},
        {"tblkigyujt", "DV-2", "Megnevezes", 0, QVariant()},
        {"tblkigyujt", "DV-2", "WG", 1, QVariant()},
        {"tblkigyujt", "DV-2", "gew", 1, QVariant()},
        {"tblkigyujt", "DV-MISSING", "Megnevezes", 1, QVariant()},
        {"tblkigyujt", "DV-MISSING", "ar", 1, QVariant()},
        {"tblkigyujt", "DV-1", "NoSuchField", 1, QVariant()},
        {"Tblkeszlet2", "DV-1", "Megnevezes", 1, QStringLiteral("Kilincs")},
        {"Tblkeszlet2", "DV-1", "Darab", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dataset) + " " + c.bsnr + "." + c.field + " language " +
                     std::to_string(c.language));
        dm.setLanguage(c.language);
        const DatasetDef& cat = *findDataset(c.dataset);
        const DatasetDef madeUp = cat; // not in the catalogue: resolved on every call
        const Row r = s.findFirst(cat.table, "BSNR", c.bsnr).value();
        for (const DatasetDef* d : {&cat, &madeUp}) {
            const QVariant v = dm.value(*d, r, c.field);
            EXPECT_EQ(v, c.want);
            EXPECT_EQ(v.isValid(), c.want.isValid());
        }
    }

    // The priced fields, in any spelling, are the line's price.
    dm.setLanguage(1);
    const Row r1 = line("DV-1");
    const LinePrice before = dm.priceOf("DV-1", 2, false).value();
    const DatasetDef madeUp = ds;
    for (const DatasetDef* d : {&ds, &madeUp}) {
        EXPECT_EQ(dm.value(*d, r1, "AR"), QVariant(before.ar));
        EXPECT_EQ(dm.value(*d, r1, "ear2"), QVariant(before.ear2));
        EXPECT_EQ(dm.value(*d, r1, "Gew"), QVariant(before.gew.value()));
    }

    // Writes reach values already asked for.
    EXPECT_EQ(dm.value(ds, r1, "Megnevezes").toString(), "Kilincs");
    Row change = s.findFirst("arlista", "BSNR", "DV-1").value();
    change.set("BEZEICHN", "Kilincs 2");
    change.set("PREIS", 20.0);
    s.update("arlista", change);
    EXPECT_EQ(dm.value(ds, r1, "Megnevezes").toString(), "Kilincs 2");
    const LinePrice after = dm.priceOf("DV-1", 2, false).value();
    EXPECT_NE(after.ar, before.ar);
    EXPECT_EQ(dm.value(ds, r1, "ar"), QVariant(after.ar));
    Row group = s.findFirst("rabat", "PG", 1).value();
    group.set("alias", "G9");
    s.update("rabat", group);
    EXPECT_EQ(dm.value(ds, r1, "WG").toString(), "G9");

    // A rolled-back write leaves the values as they were before it.
    {
        Store::Transaction tx(s);
        change.set("BEZEICHN", "Ideiglenes");
        s.update("arlista", change);
        EXPECT_EQ(dm.value(ds, r1, "Megnevezes").toString(), "Ideiglenes");
    }
    EXPECT_EQ(dm.value(ds, r1, "Megnevezes").toString(), "Kilincs 2");
    EXPECT_TRUE(p.messages().isEmpty());
}
