/*
 * Test base that opens a temporary data set and fills its tables with groups, articles and order
 * lines. SetUp has to run before store() and the helpers built on it, because it sets the dm
 * pointer they go through. A test adds its rows with group, article and put, and reads quantities
 * back with lines.
 */
#pragma once

#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "platform/ScriptedPrompter.h"
#include "support/TempDataSet.h"

#include <QMap>
#include <gtest/gtest.h>
#include <memory>

namespace hv::test {

using Lines = QMap<QString, qint64>; // BSNR -> quantity

// An empty data set with a settings row and product group 1 (line 1).
struct ArticleListTest : ::testing::Test {
    hvtest::TempDataSet data;
    ScriptedPrompter prompter;
    TDM* dm = nullptr;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(data.open(prompter));
        dm = &data.dm();
        data.addSettingsRow({{"Kod", 1}, {"Arfolyam", 100.0}});
        group(1, 1);
    }

    Store& store() { return dm->store(); }

    // Writes the group to both csoport and rabat under the same PG. An empty wg leaves WG unset
    // instead of storing 0.
    void group(int pg, std::optional<int> wg, double rab = 0) {
        Row g;
        g.set("PG", pg);
        if (wg)
            g.set("WG", *wg);
        g.set("Neve", QStringLiteral("Gruppe %1").arg(pg));
        store().insert("csoport", g);
        Row r;
        r.set("PG", pg);
        r.set("Rab", rab);
        r.set("alias", QString::number(pg));
        store().insert("rabat", r);
    }

    // An empty pe or kpe, or a blank bsnr2, leaves that column unset. Blank texts are built from
    // the number: "X1" gets "A-X1", "Hu X1", "De X1" and "Sr X1", so a test can tell which column
    // a text came from.
    struct Art {
        QString bsnr;
        std::optional<int> pe = 1, kpe = 1;
        QString bsnr2;
        int grupp = 1;
        QString artikel, bezeichn, nemet, szerb;
    };
    void article(const Art& a) {
        Row r;
        r.set("BSNR", a.bsnr);
        if (a.pe)
            r.set("PE", *a.pe);
        if (a.kpe)
            r.set("Kpe", *a.kpe);
        if (!a.bsnr2.isEmpty())
            r.set("BSNR2", a.bsnr2);
        r.set("Grupp", a.grupp);
        r.set("PREIS", 2.0);
        r.set("Epreis", 2.0);
        r.set("Fpreis", 0.0);
        r.set("Kpreis", 0.5);
        r.set("ARTIKEL", a.artikel.isEmpty() ? "A-" + a.bsnr : a.artikel);
        r.set("BEZEICHN", a.bezeichn.isEmpty() ? "Hu " + a.bsnr : a.bezeichn);
        r.set("Nemet", a.nemet.isEmpty() ? "De " + a.bsnr : a.nemet);
        r.set("Szerb", a.szerb.isEmpty() ? "Sr " + a.bsnr : a.szerb);
        store().insert("arlista", r);
    }

    // The manual table keeps its quantity in Db, other tables are read by Darab. Rows that share a
    // BSNR collapse to the one read last.
    Lines lines(const QString& table) {
        Lines out;
        for (const Row& r : store().select(table))
            out.insert(r.value("BSNR").toString(), r.value(table == "manual" ? "Db" : "Darab").toLongLong());
        return out;
    }
    void put(const QString& table, const Lines& l) {
        for (auto it = l.begin(); it != l.end(); ++it) {
            Row r;
            r.set("BSNR", it.key());
            r.set(table == "manual" ? "Db" : "Darab", it.value());
            store().insert(table, r);
        }
    }
};

} // namespace hv::test
