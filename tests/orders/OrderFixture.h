/*
 * Gives the order tests a temporary data set and an OrderCollection that works on it. A test fills
 * the tables through the helpers, runs one operation on the collection and reads the tables back
 * as Lines, which compare as whole maps. The collection and the helpers share the same TDM, so
 * what one writes the other sees. A derived fixture with its own SetUp has to call
 * OrderTest::SetUp first, because dm and oc are null until then.
 */
#pragma once

#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "platform/ScriptedPrompter.h"
#include "support/TempDataSet.h"

#include <QMap>
#include <gtest/gtest.h>
#include <memory>

namespace hv::test {


// Also records the captions of the progress panels.
class RecordingPrompter : public ScriptedPrompter {
public:
    void progressBegin(const QString& label, int maximum) override {
        labels << label;
        // The call is still passed on, so the scripted behaviour stays as it is in the base class.
        ScriptedPrompter::progressBegin(label, maximum);
    }
    QStringList labels;
};

using Lines = QMap<QString, int>; // BSNR -> Darab

// An empty data set with a settings row, discount group 1 (no discount) and
// an order collection whose settings show prices and keep a journal.
struct OrderTest : ::testing::Test {
    // Declared first because cfg refers into it, and destroyed last, after the collection that
    // uses its TDM and the prompter.
    hvtest::TempDataSet data;
    hvtest::TempConfig& cfg = data.config();
    RecordingPrompter prompter;
    TDM* dm = nullptr;
    std::unique_ptr<OrderCollection> oc;

    void SetUp() override {
        // A failed open ends SetUp here, before data.dm() is used.
        ASSERT_NO_FATAL_FAILURE(data.open(prompter));
        dm = &data.dm();
        const ProgramFolders* folders = &data.folders();
        data.addSettingsRow({{"Kod", 1}, {"Arfolyam", 100.0}});
        Row g;
        g.set("PG", 1);
        g.set("Rab", 0.0);
        store().insert("rabat", g);
        oc = std::make_unique<OrderCollection>(*dm, prompter, folders->utvonal);
        OrderSettings s;
        s.showPriceTotals = true;
        s.pricesVisible = true;
        s.journal = true;
        s.decimal = ',';
        oc->setSettings(s);
    }

    Store& store() { return dm->store(); }

    // A catalogue article priced `preis` per piece, with packing unit `pe`,
    // carton unit `kpe` and carton number `bsnr2`.
    void article(const QString& bsnr, int pe = 1, int kpe = 1, double preis = 1.0, const QString& bsnr2 = {}) {
        Row a;
        a.set("BSNR", bsnr);
        a.set("PE", pe);
        a.set("Kpe", kpe);
        a.set("PREIS", preis);
        a.set("Epreis", preis);
        a.set("Fpreis", 0.0);
        a.set("Kpreis", 0.25);
        a.set("Grupp", 1);
        a.set("Nemet", "Artikel " + bsnr);
        // Without a carton number the field stays unset, which makes an article with a carton unit
        // but no carton possible.
        if (!bsnr2.isEmpty())
            a.set("BSNR2", bsnr2);
        store().insert("arlista", a);
    }

    void put(const QString& table, const Lines& lines) {
        // QMap iterates by key, so rows are inserted in BSNR order, whatever order the test wrote
        // them in.
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            Row r;
            r.set("BSNR", it.key());
            r.set("Darab", it.value());
            if (table == "osszesit")
                r.set("Keszet", 7);
            store().insert(table, r);
        }
    }
    void partial(const Lines& l) { put("reszosszesit", l); }
    void order(const Lines& l) { put("osszesit", l); }

    Lines read(const QString& table) {
        Lines out;
        for (const Row& r : store().select(table))
            out.insert(r.value("BSNR").toString(), r.value("Darab").toInt());
        return out;
    }
    Lines partial() { return read("reszosszesit"); }
    Lines order() { return read("osszesit"); }

    bool taroloFlag(const char* field) { return dm->tarolo().value(field).toBool(); }
    // A failing ASSERT leaves only this helper; the calling test runs on, though it is marked as
    // failed.
    void setTarolo(const char* field, const QVariant& v) { ASSERT_TRUE(dm->postTarolo({{field, v}})); }

    void converter(const QList<ConverterPair>& pairs) {
        // Positions count from 1 in the order of the list.
        int pos = 1;
        for (const ConverterPair& p : pairs) {
            Row r;
            r.set("Sorsz", pos++);
            r.set("REHAU", p.rehau);
            r.set("ACTUAL", p.actual);
            store().insert("converter", r);
        }
    }
};

} // namespace hv::test
