#pragma once

#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "orders/OrderReport.h"
#include "platform/ScriptedPrompter.h"
#include "support/TempDataSet.h"

#include <gtest/gtest.h>
#include <memory>

namespace hv::printtest {

// Fields of the rows the order report runs over, as loadOrderLines gives them.
inline const QStringList& lineFields() {
    static const QStringList f{"BSNR",  "Darab", "BSNR2", "pe",  "megnevezes", "nemet",
                               "szerb", "ar",    "ar2",   "ear", "gew"};
    return f;
}

// `count` lines: BSNR "A<n>", Darab n, pe 1, prices derived from n.
inline TableDataSource lines(int count) {
    TableDataSource data(lineFields());
    for (int n = 1; n <= count; ++n)
        data.addRow({QStringLiteral("A%1").arg(n), n, QStringLiteral("K%1").arg(n), 1, QStringLiteral("Cikk %1").arg(n),
                     QStringLiteral("Artikel %1").arg(n), QStringLiteral("Artikl %1").arg(n), n * 2.5, n * 2.5 * 395,
                     2.5, n * 0.25});
    return data;
}

// Texts of the items made from one definition item, top to bottom.
inline QStringList named(const ReportPage& page, const QString& name) {
    QStringList out;
    for (const PageItem* item : page.itemsNamed(name))
        out << item->text;
    return out;
}

// The same over every page.
inline QStringList named(const ReportPages& pages, const QString& name) {
    QStringList out;
    for (const ReportPage& page : pages.pages)
        out += named(page, name);
    return out;
}

// An empty data set with a settings row (rate 395) and discount group 1
// without discount; articles and lines are added by the tests.
struct PrintStoreTest : ::testing::Test {
    hvtest::TempDataSet data;
    hvtest::TempConfig& cfg = data.config();
    ScriptedPrompter prompter;
    TDM* dm = nullptr;
    QString root;

    void SetUp() override {
        root = cfg.file("root");
        ASSERT_NO_FATAL_FAILURE(data.open(prompter));
        dm = &data.dm();
        data.addSettingsRow({{"Kod", 1}, {"Arfolyam", 395.0}});
        Row g;
        g.set("PG", 1);
        g.set("Rab", 0.0);
        dm->store().insert("rabat", g);
    }

    // Unit price `preis`, weight `kpreis` a piece, packing unit `pe`.
    void article(const QString& bsnr, double preis, double kpreis = 0.5, int pe = 1, const QString& bsnr2 = {}) {
        Row a;
        a.set("BSNR", bsnr);
        a.set("BEZEICHN", "Cikk " + bsnr);
        a.set("Nemet", "Artikel " + bsnr);
        a.set("Szerb", "Artikl " + bsnr);
        a.set("PE", pe);
        a.set("Kpe", pe);
        a.set("PREIS", preis);
        a.set("Epreis", preis);
        a.set("Fpreis", 0.0);
        a.set("Kpreis", kpreis);
        a.set("Grupp", 1);
        if (!bsnr2.isEmpty())
            a.set("BSNR2", bsnr2);
        dm->store().insert("arlista", a);
    }

    void line(const QString& table, const QString& bsnr, int darab) {
        Row r;
        r.set("BSNR", bsnr);
        r.set("Darab", darab);
        dm->store().insert(table, r);
    }
    void partial(const QString& bsnr, int darab) { line("reszosszesit", bsnr, darab); }
    void order(const QString& bsnr, int darab) { line("osszesit", bsnr, darab); }

    void journalRow(const QString& type, int width, int height) {
        Row r;
        r.set("Tpus", type);
        r.set("Szel", width);
        r.set("Mag", height);
        r.set("ERab", 0);
        r.set("Darab", 2);
        r.set("Anyag", "KF");
        r.set("Pant", "Hv-Line");
        r.set("Eckband", "--");
        r.set("Szin", "Weiss");
        r.set("Nyitas", "Rechts");
        r.set("Profil", "Rehau");
        r.set("Ts", "TS");
        r.set("Rzar", "3/7");
        dm->store().insert("naplo", r);
    }
};

} // namespace hv::printtest
