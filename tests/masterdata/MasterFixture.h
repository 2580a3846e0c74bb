/*
 * Gives a test its own data set, opened and filled afresh in SetUp, with a scripted prompter
 * answering in place of a user. Tests derive from the struct, change tables through load or the
 * code they check, and compare the outcome as text from dump. dm is null until SetUp has run, so a
 * derived SetUp has to call this one first.
 */
#pragma once

#include "data/TDM.h"
#include "data/TableIO.h"
#include "platform/ScriptedPrompter.h"
#include "support/TempDataSet.h"

#include <gtest/gtest.h>

namespace hv::test {

// A small master data set: two types, three articles, two colours and
// openings, modules M1 (two rows) and M2 (one row), set 1 of type 1 with both.
struct MasterTest : ::testing::Test {
    hvtest::TempDataSet data;
    ScriptedPrompter prompter;
    TDM* dm = nullptr;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(data.open(prompter));
        dm = &data.dm();
        data.addSettingsRow({{"Kod", 1}, {"Arfolyam", 1.0}});
        load("arlista", "BSNR,ARTIKEL,BEZEICHN,Nemet,PE,PREIS,Grupp\n"
                        "A1,OLD-A1,Egy,Eins,1,1,1\nA2,OLD-A2,Kettő,Zwei,1,1,1\nA3,OLD-A3,Három,Drei,1,1,1\n"
                        "T1,OLD-T1,Sín,Schiene,1,1,1\n");
        load("szinnev", "Szinkod,Szinnev\n1,Weiss\n2,Braun\n");
        load("nyitasirany", "Nyitaskod,Megnevezes\n1,Rechts\n2,Links\n");
        load("tipus", "Sorsz,Tipuskod,Megnevezes,Szmin,Szmax,Mmin,Mmax,Nemet,Szerb,Rudzar\n"
                      "1,1,Bukó-nyíló,280,1600,280,2400,Dreh-Kipp,DK,3\n"
                      "2,5,Nyíló,560,2400,400,2400,Dreh,DS,0\n");
        load("modulnev", "Modulkod,Modulnev,ModulnevD\nM1,Hajtómű,Getriebe\nM2,Olló,Schere\nM3,Üres,Leer\n");
        // M1's two ranges do not overlap: a height of 800 falls into 280 to 1000 and picks A1, not
        // A2. M2's row sets no limits and carries quantity 2.
        load("modul", "Modulkod,BSNR,Min,Max,Szinkod,Nyitaskod,Mennyiseg,TSBSNR\n"
                      "M1,A1,280,1000,0,0,1,\nM1,A2,1001,2400,0,0,1,T1\nM2,A3,0,0,0,0,2,\n");
        load("garnitura", "Garkod,Modulkod,Meretkod,Darab,Getriebe\n1,M1,2,1,1\n1,M2,0,1,1\n");
    }

    // Without append the rows read take the place of those the table held.
    void load(const QString& table, const QString& csv, bool append = false) {
        const LoadResult r = loadCsvText(dm->store(), table, csv, append);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }

    Store& store() { return dm->store(); }

    // Rows of a table as "v1|v2|..." in the table's order, for row-by-row compares.
    QStringList dump(const QString& table, const QString& where = {}, const QVariantList& binds = {}) {
        QStringList out;
        // The name must be that of a known table, since findTable's result is dereferenced at
        // once.
        const TableDef& t = *findTable(table);
        for (const Row& r : store().select(t, where, binds)) {
            QStringList v;
            for (const FieldDef& f : t.fields)
                v << valueText(r.value(f.name));
            out << v.join('|');
        }
        return out;
    }
};

} // namespace hv::test
