// Customers, discount groups, customer conditions and stored orders through
// viradadoz-cli: the tool's view of mirror groups, halves to even, workbook
// names, carton-number fixed prices and reopening after a price list change.
#include "support/CliTool.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using hvtest::CliRun;

// Each call is a separate process on the same config path, so discounts, loaded conditions and
// stored orders have to survive in the data set from one call to the next.
struct CliCustomers : ::testing::Test {
    hvtest::TempConfig config;

    static QString tool() { return hvtest::cliTool(); }
    CliRun cli(const QStringList& args) { return hvtest::runCliWithDemo(config.path(), args); }
    // For commands that must succeed: adds --json, expects exit 0 and returns the document.
    // Commands that should be refused go through cli(), where the test checks the code itself.
    QJsonObject ok(const QStringList& args) {
        const CliRun r = cli(args + QStringList{"--json"});
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
        return r.json();
    }
    // With append the rows already in the table stay and the new ones join them.
    void load(const QString& table, const QByteArray& csv, bool append = false) {
        hvtest::loadCsvWithCli(config.path(), table, csv, append);
    }
    QString root(const QString& rel) const { return config.file("root/" + rel); }
    // Asks the tool afresh on each call, so the result is a snapshot to be taken again after every
    // change. --all is needed because the plain list hides mirror groups. QHash::value() gives 0
    // for a group that does not exist; use contains() where absence matters.
    QHash<int, double> discounts() {
        QHash<int, double> out;
        for (const QJsonValue& g : ok({"discount", "list", "--all"})["groups"].toArray())
            out.insert(g["PG"].toInt(), g["Rab"].toDouble());
        return out;
    }

    // The rows are chosen for the tests below: a customer code with leading zeros, group 5 with
    // its mirror -5 but group 1 without one, and an article that has a second number in BSNR2.
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(tool()).isExecutable()) << tool().toStdString();
        ASSERT_EQ(cli({"init", config.file("root"), "--demo"}).code, 0);
        load("vevo", "Vevokod,Vevonev,Varos\n00123,Próba Ablak Kft.,Győr\n77,Hetes Bt.,Pécs\n");
        load("rabat", "PG,Neve,Rab,alias\n1,Alap,0,AL\n5,Öt,0,OT\n-5,Öt,0,OT\n250,Külön,0,KU\n");
        // The demo catalogue stays (modules refer to it); these articles join it.
        load("arlista",
             "BSNR,BSNR2,Nemet,PE,PREIS,Kpreis,Grupp,Fpreis\n"
             "ART00001,,Griff,1,4,0.1,5,0\nART00002,CARTON01,Band,1,3,0.2,5,0\nSHORT1,,Kappe,1,1,0.01,1,0\n",
             true);
    }
};

// Sets discounts, saves them as the customer's workbook, resets them and loads them back. What the
// workbook leaves out must come back as 0.
TEST_F(CliCustomers, MirrorGroupsHalvesToEvenAndTheCustomersWorkbook) {
    // A new group 200 is refused; group 250 exists here only because SetUp() loaded it as CSV.
    EXPECT_EQ(cli({"discount", "new", "200", "Zu gross", "ZG"}).code, 1);
    ok({"discount", "new", "60", "Hatvan", "HV"});
    ok({"discount", "set", "1", "3"});
    // 0.5 lies exactly between 0 and 1, and half to even gives 0, so the group counts as having no
    // discount when saved. 1.5 rounds to 2 and is kept, with its unrounded value in the workbook.
    ok({"discount", "set", "5", "0.5"});
    ok({"discount", "set", "60", "1.5"});
    ok({"discount", "set", "250", "9"});
    // Only positive groups were set above; after closing, -5 and -60 must hold the same values as
    // 5 and 60.
    ok({"discount", "close"});
    QHash<int, double> d = discounts();
    EXPECT_EQ(d.value(-5), 0.5);
    EXPECT_EQ(d.value(-60), 1.5);
    EXPECT_EQ(d.value(-1), 0) << "group 1 is not copied";
    // Groups 1, 5 and 60 remain.
    EXPECT_EQ(ok({"discount", "list"})["groups"].toArray().size(), 3) << "the filter hides mirrors and 250";

    ok({"conditions", "save", "00123"});
    // 00123 read as a number is 123, so the leading zeros are missing from the file name.
    const QString book = root("rabat/123.xlsx");
    ASSERT_TRUE(QFile::exists(book)) << "the code's whole-number value names the workbook";
    // Another spreadsheet program reads what was saved: 0.5 rounds to 0 and is left out.
    if (const auto r = hvtest::runOpenpyxl("import sys, openpyxl\n"
                                           "ws = openpyxl.load_workbook(sys.argv[1])['rabat']\n"
                                           "rows = list(ws.iter_rows(values_only=True))\n"
                                           "pg = [str(h).lower() for h in rows[0]].index('pg')\n"
                                           "rb = [str(h).lower() for h in rows[0]].index('rab')\n"
                                           "print(';'.join('%d=%g' % (r[pg], r[rb]) for r in rows[1:]))\n",
                                           {book}))
        EXPECT_EQ(r->out.trimmed(), "1=3;60=1.5");

    // Without the reset the values set above would still be there, and loading would prove
    // nothing.
    ok({"discount", "reset"});
    const QJsonObject loaded = ok({"conditions", "load", "00123"});
    EXPECT_TRUE(loaded["discountWorkbook"].toBool());
    d = discounts();
    EXPECT_EQ(d.value(1), 3);
    // contains() is needed here, since value() would give 0 whether or not the group exists.
    EXPECT_FALSE(d.contains(-1)) << "a mirror group that does not exist is not made by loading";
    EXPECT_EQ(d.value(60), 1.5);
    EXPECT_EQ(d.value(-60), 1.5);
    EXPECT_EQ(d.value(5), 0);
    // Group 250 was set to 9 before saving, but it does not go into the workbook, so after the
    // reset it stays at 0.
    EXPECT_EQ(d.value(250), 0);
    // "show" runs in its own process, so the customer chosen by "load" must have been stored.
    EXPECT_EQ(ok({"conditions", "show"})["customer"].toString(), "Próba Ablak Kft.");

    // The discount report lists the positive groups with a discount.
    const QString pdf = config.file("conditions.pdf");
    // The two lines are groups 1 and 60; the mirror -60 has a discount too but is not counted.
    EXPECT_EQ(ok({"print", "conditions", "--pdf", pdf})["lines"].toInt(), 2);
    const QString text = hvtest::pdfText(pdf);
    // The text checks apply only when text could be taken from the PDF; the line count above holds
    // either way.
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("Engedmények"));
        EXPECT_TRUE(text.contains("Hatvan"));
        EXPECT_FALSE(text.contains("Öt")) << "group 5 has no discount";
    }

    // Answering No leaves the workbook and writes nothing.
    ok({"discount", "set", "5", "40"});
    // Declining is no error: ok() still expects exit 0, and only "saved" tells that nothing was
    // written.
    EXPECT_FALSE(ok({"conditions", "save", "00123", "--no"})["saved"].toBool());
    EXPECT_EQ(cli({"conditions", "save", "999"}).code, 1) << "unknown customer";
}

// The first column of the fixed-price workbook may hold an article's BSNR or its BSNR2. CARTON01
// is the BSNR2 of ART00002, so 1.25 must arrive at that article.
TEST_F(CliCustomers, FixedPricesReachArticlesByCartonNumber) {
    const auto made = hvtest::runOpenpyxl("import sys, openpyxl\n"
                                          "wb = openpyxl.Workbook(); ws = wb.active\n"
                                          "ws.append(['Artikel', 'Preis'])\n"
                                          "ws.append(['ART00001', 2.5])\n"
                                          "ws.append(['CARTON01', 1.25])\n"
                                          "wb.save(sys.argv[1])\n",
                                          {root("rabat/123f.xlsx")});
    if (!made)
        GTEST_SKIP() << "openpyxl is not installed";
    const QJsonObject r = ok({"conditions", "load", "00123"});
    // This test makes only 123f.xlsx. Fixed prices must load although the discount workbook
    // 123.xlsx does not exist.
    EXPECT_FALSE(r["discountWorkbook"].toBool());
    EXPECT_EQ(r["fixed"].toArray().size(), 2);
    QHash<QString, double> fpreis;
    for (const QJsonValue& a : ok({"dump", "arlista"})["rows"].toArray())
        fpreis.insert(a["BSNR"].toString(), a["Fpreis"].toDouble());
    EXPECT_EQ(fpreis.value("ART00001"), 2.5);
    EXPECT_EQ(fpreis.value("ART00002"), 1.25);
    // An article the workbook does not name keeps its Fpreis of 0.
    EXPECT_EQ(fpreis.value("SHORT1"), 0);
    const QJsonArray messages = r["messages"].toArray();
    // The program's words, then which workbook is missing.
    EXPECT_TRUE(messages.first().toString().startsWith(
        "Es gibt noch keinen gespeicherten Rabatt für diesen Kunde!\n123 Próba Ablak Kft.\n"));
    EXPECT_TRUE(messages.first().toString().contains("123.xlsx fehlt")) << messages.first().toString().toStdString();
    EXPECT_EQ(messages.last().toString(), "Konditionnen sind fertig!");
}

// Follows one stored order through saving, reopening, overwriting, exporting and deleting. Every
// step uses the number the tool gave at the first save.
TEST_F(CliCustomers, ReopeningAfterAPriceListChangedTheLastCharacter) {
    load("osszesit", "BSNR,Darab\nLONG0001A,3\nSHORT1,2\n");
    const QJsonObject saved = ok({"saved-order", "save", "--customer", "00123"});
    const int n = saved["Rszam"].toInt();
    EXPECT_EQ(saved["messages"].toArray().first().toString(), QString("A rendelés száma: %1").arg(n));
    EXPECT_EQ(saved["notes"].toObject()["orderNumber"].toString(), QString::number(n));

    // The new price list changed the last character of LONG0001A.
    load("arlista", "BSNR,Nemet,PE,PREIS,Kpreis,Grupp,Fpreis\nLONG0001B,Schere,1,7,0.3,5,0\n", true);
    const QJsonObject opened = ok({"saved-order", "open", QString::number(n)});
    // LONG0001A is no longer found, but LONG0001B differs from it only in the last character and
    // takes over its quantity 3. SHORT1 is still in the price list and stays as it is.
    EXPECT_EQ(opened["partial"].toObject(), (QJsonObject{{"LONG0001B", 3}, {"SHORT1", 2}}));
    EXPECT_EQ(opened["renamed"].toInt(), 1);
    // Reads the stored order again after reopening: the new number must have been written back to
    // it, not only into the partial summary.
    const QJsonArray lines = ok({"saved-order", "show", QString::number(n)})["order"].toObject()["lines"].toArray();
    EXPECT_EQ(lines.first().toObject()["BSNR"].toString(), "LONG0001B");

    // Saving over it replaces its lines and keeps the number.
    load("osszesit", "BSNR,Darab\nSHORT1,9\n");
    const QJsonObject over = ok({"saved-order", "save", "--overwrite", QString::number(n)});
    EXPECT_EQ(over["Rszam"].toInt(), n);
    // Asks the tool anew at each call, so the same lambda serves before and after the deletion.
    auto numbers = [&] {
        QList<int> out;
        for (const QJsonValue& o : ok({"saved-order", "list", "--customer", "00123"})["orders"].toArray())
            out << o["Rszam"].toInt();
        return out;
    };
    // Counting shows that overwriting made no second order under the number. The list is filtered
    // by customer, so the order also kept its customer although --customer was not repeated.
    EXPECT_EQ(numbers().count(n), 1);

    const QString csv = config.file("orders.csv");
    ok({"saved-order", "export", csv});
    EXPECT_TRUE(QFile::exists(csv));
    ok({"saved-order", "delete", QString::number(n)});
    EXPECT_FALSE(numbers().contains(n));
}

TEST_F(CliCustomers, RefusalsAndWrongUsage) {
    // Code 1 means a well-formed command whose data is refused, code 2 a command that cannot be
    // understood: opening order 999 gives 1, opening order "x" gives 2. A discount of "sok" counts
    // as refused data, so it gives 1.
    struct Case {
        QStringList args;
        int code;
    } cases[] = {
        {{"customer", "delete", "999"}, 1},    {{"customer", "add", "12x", "Betű"}, 1},
        {{"conditions", "load", "999"}, 1},    {{"saved-order", "open", "999"}, 1},
        {{"saved-order", "delete", "999"}, 1}, {{"saved-order", "save", "--customer", "999"}, 1},
        {{"discount", "set", "5", "sok"}, 1},  {{"discount", "set", "5", "120"}, 1},
        {{"saved-order", "open", "x"}, 2},     {{"discount", "bogus"}, 2},
        {{"customer", "add", "1"}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli(c.args).code, c.code) << c.args.join(' ').toStdString();
    ok({"customer", "add", "88", "Új Vevő", "--tel", "06 1 234"});
    // The search ignores case beyond ASCII as well: "új" must find "Új Vevő" and no other
    // customer.
    EXPECT_EQ(ok({"customer", "list", "--search", "új"})["customers"].toArray().size(), 1);
}

} // namespace
