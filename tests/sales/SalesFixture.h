/*
 * Test base that opens a temporary data set and gives tests short helpers to insert rows, read
 * them back and write input workbooks. SetUp must run first, since store() goes through the dm
 * pointer it sets. It adds a settings row but no product group, so tests insert the groups they
 * need. Lines maps to int here and to qint64 in ArticleFixture.h, so one source file cannot
 * include both headers.
 */
#pragma once

#include "data/TDM.h"
#include "platform/ScriptedPrompter.h"
#include "platform/spreadsheet/WorkbookWriter.h"
#include "support/TempDataSet.h"

#include <QDir>
#include <QMap>
#include <gtest/gtest.h>

namespace hv::test {

using Lines = QMap<QString, int>; // BSNR -> Darab

// An empty data set with a settings row, for the customer, discount and
// stored-order services.
struct SalesTest : ::testing::Test {
    hvtest::TempDataSet data;
    ScriptedPrompter prompter;
    TDM* dm = nullptr;

    void SetUp() override {
        // A fatal failure inside open ends SetUp here, before dm is taken from a data set that did
        // not open.
        ASSERT_NO_FATAL_FAILURE(data.open(prompter));
        dm = &data.dm();
        data.addSettingsRow({{"Kod", 1}, {"Arfolyam", 100.0}, {"Konv", true}});
    }

    Store& store() { return dm->store(); }
    const ProgramFolders& folders() const { return data.folders(); }
    // Joins without adding a separator, so utvonal has to end in one.
    QString root(const QString& rel) const { return folders().utvonal + rel; }

    void customer(const QString& code, const QString& name, const QString& tel = {}) {
        // Starts from a row made from the table's definition, unlike the other helpers, which set
        // their columns on an empty Row.
        Row r = Store::newRow(*findTable("vevo"));
        r.set("Vevokod", code);
        r.set("Vevonev", name);
        if (!tel.isEmpty())
            r.set("Tel", tel);
        store().insert("vevo", r);
    }
    void group(int pg, double rab, const QString& alias = {}, const QString& name = {}) {
        Row r;
        r.set("PG", pg);
        r.set("Rab", rab);
        r.set("alias", alias);
        r.set("Neve", name);
        store().insert("rabat", r);
    }
    // -1 means there is no such group, which keeps a missing row apart from a discount of 0.
    // fpreis does the same for articles.
    double rab(int pg) {
        const auto r = store().findFirst("rabat", "PG", pg);
        return r ? r->value("Rab").toDouble() : -1;
    }
    void article(const QString& bsnr, const QString& bsnr2 = {}, double fpreis = 0) {
        Row a;
        a.set("BSNR", bsnr);
        a.set("PE", 1);
        a.set("PREIS", 2.5);
        a.set("Kpreis", 0.1);
        a.set("Grupp", 1);
        a.set("Nemet", "Artikel " + bsnr);
        a.set("BEZEICHN", "Cikk " + bsnr);
        a.set("Fpreis", fpreis);
        if (!bsnr2.isEmpty())
            a.set("BSNR2", bsnr2);
        store().insert("arlista", a);
    }
    double fpreis(const QString& bsnr) {
        const auto r = store().findFirst("arlista", "BSNR", bsnr);
        return r ? r->value("Fpreis").toDouble() : -1;
    }
    void put(const QString& table, const Lines& lines) {
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            Row r;
            r.set("BSNR", it.key());
            r.set("Darab", it.value());
            store().insert(table, r);
        }
    }
    // Rows with the same BSNR collapse to the last one read, so compare a row count as well where
    // duplicates matter.
    Lines read(const QString& table, const QString& where = {}, const QVariantList& binds = {}) {
        Lines out;
        for (const Row& r : store().select(table, where, binds))
            out.insert(r.value("BSNR").toString(), r.value("Darab").toInt());
        return out;
    }
    // A workbook of one sheet; the first row is written as it is given.
    static void workbook(const QString& path, const QString& sheet, const QList<QVariantList>& rows) {
        // Creates the parent folders first, so a test can name a path whose folder does not exist
        // yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        WorkbookWriter w(path);
        SheetWriter& s = w.addSheet(sheet);
        for (int r = 0; r < rows.size(); ++r)
            s.writeRow(r, rows[r]);
        QString error;
        // A failed save ends only this helper; the calling test runs on with the failure recorded.
        ASSERT_TRUE(w.save(&error)) << error.toStdString();
    }
};

} // namespace hv::test
