/*
 * Sets up a temporary data set for catalogue tests and stages price lists beside it. SetUp opens
 * the set before it inserts anything; tests then add articles, write delivered tables into the
 * preis folder, and read the outcome back through article(). The defaults of a staged row agree
 * with those of addArticle in ARTIKEL, PE, Kpe and Kpreis, so a test names only the fields it
 * wants to differ. If one side changes, the other has to follow.
 */
#pragma once

#include "masterdata/CatalogueArticle.h"
#include "platform/ScriptedPrompter.h"
#include "platform/paradox/ParadoxWriter.h"
#include "support/TempDataSet.h"

#include <QDir>
#include <gtest/gtest.h>

namespace hvtest {

// A data set with a settings row, discount groups and a few articles, plus
// helpers that write the files a maker delivers.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds.open(prompter);
        ds.addSettingsRow({{"Arfolyam", 300.0}, {"Grupp5", 0.0}, {"Grupp1", 0.0}});
        // Group 4 must be among them, because a staged row uses it unless told otherwise.
        for (int pg : {4, 12, 44, 100, 112})
            addGroup(pg, 10.0);
    }

    hv::TDM& dm() { return ds.dm(); }
    hv::Store& store() { return ds.store(); }
    QString root() const { return ds.folders().utvonal; }
    QString preis() const { return QDir(root()).filePath("preis"); }
    QString text() const { return QDir(root()).filePath("text"); }

    void addGroup(int pg, double rab, const QString& name = {}) {
        hv::Row g;
        g.set("PG", pg);
        g.set("Rab", rab);
        g.set("Neve", name.isEmpty() ? QStringLiteral("Gruppe %1").arg(pg) : name);
        store().insert("rabat", g);
    }

    // An article with every value a price line needs.
    void addArticle(const QString& bsnr, double preis, int grupp, QVariantHash more = {}) {
        hv::Row r;
        r.set("BSNR", bsnr);
        r.set("ARTIKEL", "A-" + bsnr);
        r.set("BEZEICHN", "Cikk " + bsnr);
        r.set("Nemet", "Artikel " + bsnr);
        r.set("Szerb", "Artikl " + bsnr);
        r.set("PE", 1);
        r.set("Kpe", 1);
        r.set("PREIS", preis);
        r.set("Epreis", preis);
        r.set("Kpreis", 0.5);
        r.set("Grupp", grupp);
        r.set("Fpreis", 0.0);
        for (auto it = more.begin(); it != more.end(); ++it)
            r.set(it.key(), it.value());
        store().insert("arlista", r);
    }
    // Many articles in one transaction.
    void addArticles(const QString& prefix, int n, double preis, int grupp) {
        hv::Store::Transaction tx(store());
        // Numbers are padded to four digits: prefix "X" and n = 3 give X0000, X0001 and X0002.
        for (int i = 0; i < n; ++i)
            addArticle(prefix + QStringLiteral("%1").arg(i, 4, 10, QChar('0')), preis, grupp);
        tx.commit();
    }

    // A missing article is recorded as a failure and yields an empty row, so the test can go on.
    hv::Row article(const QString& bsnr) {
        const auto r = store().findFirst("arlista", "BSNR", bsnr);
        EXPECT_TRUE(r) << bsnr.toStdString();
        return r.value_or(hv::Row{});
    }

    // A staged price-list row: the twelve fields the refresh reads.
    struct Staged {
        QString bsnr;
        // These are variants so that a test can stage a blank field by passing QVariant().
        QVariant preis = 10.0, grupp = 4, kpreis = 0.5, pe = 1, kpe = 1;
        QString bezeichn = "Uj", nemet = "Neu", szerb = "Novi", bsnr2 = "",
                artikel = ""; // blank artikel: "A-" + BSNR, as addArticle
        // Left invalid, it takes the value of preis. A blank Epreis therefore cannot be staged
        // this way.
        QVariant epreis = QVariant();
    };
    // The order must match stagedValues(), as values go to fields by position alone.
    static QList<hv::paradox::FieldDef> stagedFields() {
        using T = hv::paradox::FieldType;
        return {{"BSNR", T::Alpha, 15},     {"BSNR2", T::Alpha, 15},  {"ARTIKEL", T::Alpha, 20},
                {"BEZEICHN", T::Alpha, 50}, {"Nemet", T::Alpha, 50},  {"Szerb", T::Alpha, 50},
                {"PE", T::Long, 0},         {"Kpe", T::Long, 0},      {"PREIS", T::Number, 0},
                {"Epreis", T::Number, 0},   {"Kpreis", T::Number, 0}, {"Grupp", T::Long, 0}};
    }
    // Only the derived ARTIKEL is trimmed: a BSNR of " K1 " is written with its blanks but gives
    // "A-K1".
    static QVariantList stagedValues(const Staged& s) {
        return {s.bsnr,
                s.bsnr2,
                s.artikel.isEmpty() ? "A-" + s.bsnr.trimmed() : s.artikel,
                s.bezeichn,
                s.nemet,
                s.szerb,
                s.pe,
                s.kpe,
                s.preis,
                s.epreis.isValid() ? s.epreis : s.preis,
                s.kpreis,
                s.grupp};
    }
    QString writeStaged(const QList<Staged>& rows, const QString& name = "Arlista.db") {
        QList<QVariantList> values;
        for (const Staged& s : rows)
            values << stagedValues(s);
        return writeParadox(name, stagedFields(), values);
    }
    // Creates the preis folder if needed and replaces a file of the same name, so a test can
    // deliver a list twice. The path is returned even if writing failed, with the failure
    // recorded.
    QString writeParadox(const QString& name, const QList<hv::paradox::FieldDef>& fields,
                         const QList<QVariantList>& rows) {
        QDir().mkpath(preis());
        const QString path = QDir(preis()).filePath(name);
        hv::paradox::WriterOptions o;
        o.overwrite = true;
        QString error;
        EXPECT_TRUE(hv::paradox::ParadoxWriter::writeTable(path, fields, rows, o, &error)) << error.toStdString();
        return path;
    }

    // Declared before ds, which is opened with it, so that it outlives the data set.
    hv::ScriptedPrompter prompter;
    TempDataSet ds;
};

} // namespace hvtest
