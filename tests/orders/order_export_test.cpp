// Export of the order lists to the text file and the workbook, and the
// programs started for them (stand-ins on the PATH that record their arguments).

#include "data/Datasets.h"
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "orders/OrderExport.h"
#include "orders/OrderReport.h"
#include "platform/NumberFormat.h"
#include "platform/ScriptedPrompter.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/WorkbookWriter.h"
#include "session/SettingsModel.h"
#include "support/ExternalTools.h"
#include "support/TempDataSet.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace hv;

namespace {

// Keeps the progress labels on top of what the base class records. The call is passed on, so
// progressMaximum() and progressValue() go on working for the tests.
class ExportPrompter : public ScriptedPrompter {
public:
    void progressBegin(const QString& label, int maximum) override {
        labels << label;
        ScriptedPrompter::progressBegin(label, maximum);
    }
    QStringList labels;
};

} // namespace

// Readable values in failure messages.
static void PrintTo(const QVariant& v, std::ostream* os) {
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}

namespace {

// A missing file and an empty one both read as an empty array; where the difference matters, the
// tests ask QFileInfo::exists() as well.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and took all the bytes. The file is closed on return, so an
// export can replace or delete it at once.
bool writeBytes(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A folder of stand-in programs that is the whole PATH while the object lives.
class FakePrograms {
public:
    // The members are initialised in the order of their declaration, so the folder exists and the
    // old PATH is saved before the body replaces it. Since nothing else is on the PATH, a real
    // spreadsheet or mail program installed on the machine is not found through it.
    FakePrograms() : m_oldPath(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(m_bin.path())); }
    // Restores PATH before the members are destroyed, and with them the folder it pointed to.
    ~FakePrograms() { qputenv("PATH", m_oldPath); }

    void add(const QString& name, int exitCode = 0) {
        const QString path = QDir(m_bin.path()).filePath(name);
        writeBytes(path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp'\n/bin/mv '%1.tmp' '%1'\nexit %2\n")
                             .arg(log(name))
                             .arg(exitCode)
                             .toUtf8());
        // Without the execute right the script could not be started, and the shell also needs to
        // read it.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The arguments a program was started with; empty when it was not started.
    QStringList argumentsOf(const QString& name, int waitMs = 10000) const {
        // The export need not wait for the program it starts, so the log is polled every 20 ms. A
        // program that never starts costs the whole waitMs, 10 seconds by default.
        QDeadlineTimer deadline(waitMs);
        while (!QFileInfo::exists(log(name)) && !deadline.hasExpired())
            QThread::msleep(20);
        QStringList lines = QString::fromUtf8(readAll(log(name))).split(u'\n');
        // The script ends each argument with a newline, so "a\nb\n" splits into "a", "b" and an
        // empty rest, which is dropped. A missing log gives one empty string, which goes the same
        // way and leaves an empty list.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // Looks once and returns, where argumentsOf() waits. It suits the checks that a program was
    // not started, which would otherwise take the full waiting time.
    bool started(const QString& name) const { return QFileInfo::exists(log(name)); }

private:
    QString log(const QString& name) const { return QDir(m_logs.path()).filePath(name + QStringLiteral(".args")); }
    QTemporaryDir m_bin, m_logs;
    QByteArray m_oldPath;
};

// Runs python3 with openpyxl on a script; nothing when either is missing.
std::optional<QJsonObject> openpyxl(const QString& script, const QString& file) {
    const auto r = hvtest::runOpenpyxl(script, {file});
    // No value means that the tools are not there, and the callers then skip their test instead of
    // failing it.
    if (!r)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(r->out.toUtf8());
    // EXPECT is used because ASSERT can't be used in a function that returns a value. If the
    // script fails, its error output is shown and the caller goes on with an empty object.
    EXPECT_TRUE(doc.isObject()) << r->err.toStdString();
    return doc.object();
}

// An empty data set (exchange rate 400, discount group 1 without discount,
// group code "QNT") with three articles:
//   A100  pe 1, carton of 10 "K100", 2.50 a piece, 0.25 kg
//   B200  pe 5, no carton,        1000.50 a piece, 0.50 kg
//   C300  pe 1, carton of 10 without a carton number, 4.00 a piece, 0.125 kg
struct ExportTest : ::testing::Test {
    // Must stay before cfg, which is bound to this object's configuration when the fixture is
    // built.
    hvtest::TempDataSet data;
    hvtest::TempConfig& cfg = data.config();
    ExportPrompter prompter;
    // Null until SetUp() has opened the data set; helpers that store rows need it.
    TDM* dm = nullptr;
    QString root;

    void SetUp() override {
        // A failed assertion inside open() would otherwise not stop SetUp(), and the lines below
        // would go on with a data set that is not open.
        ASSERT_NO_FATAL_FAILURE(data.open(prompter));
        root = data.folders().utvonal;
        dm = &data.dm();
        // The rate turns euro into the local price: A100 at 2.50 costs 1000 a piece, the number
        // expected in the eighth column.
        data.addSettingsRow({{"Arfolyam", 400.0}});
        Row g;
        g.set("PG", 1);
        // The articles of the fixture belong to group 1. Its discount of 0 keeps their list prices
        // unchanged, and its alias is the text expected in the WG column.
        g.set("Rab", 0.0);
        g.set("alias", "QNT");
        dm->store().insert("rabat", g);
        article("A100", 1, 10, 2.5, 0.25, "K100", {"Bukó-nyíló hajtómű", "Dreh-Kipp-Getriebe", "Okretno-nagibni"});
        article("B200", 5, 5, 1000.5, 0.5, {}, {"Középzár", "Mittelverschluß", "Srednja brava č"});
        article("C300", 1, 10, 4, 0.125, {}, {"Olló", "Schere; links", "Makaze"});
    }

    // Stores a catalogue row with the same amount in PREIS and Epreis and no fixed price. The
    // names are Hungarian, German and Serbian in that order; value() gives an empty string for a
    // name left out.
    void article(const QString& bsnr, int pe, int kpe, double preis, double kg, const QString& bsnr2,
                 const QStringList& names) {
        Row a;
        a.set("BSNR", bsnr);
        a.set("PE", pe);
        a.set("Kpe", kpe);
        a.set("PREIS", preis);
        a.set("Epreis", preis);
        a.set("Fpreis", 0.0);
        a.set("Kpreis", kg);
        a.set("Grupp", 1);
        a.set("BEZEICHN", names.value(0));
        a.set("Nemet", names.value(1));
        a.set("Szerb", names.value(2));
        // An article without a carton number gets no BSNR2 field at all. A number of blanks is a
        // case of its own, tested with article E500.
        if (!bsnr2.isEmpty())
            a.set("BSNR2", bsnr2);
        dm->store().insert("arlista", a);
    }

    // The table decides which list the line belongs to: "osszesit" is exported with tags 0, 2 and
    // 3, "reszosszesit" with tag 1.
    void line(const char* table, const QString& bsnr, int darab) {
        Row r;
        r.set("BSNR", bsnr);
        r.set("Darab", darab);
        dm->store().insert(table, r);
    }
    // The base of most expected numbers. Darab counts units of pe pieces, so B200 with 2 units of
    // 5 makes 10 pieces: 10005 euro and 5 kg. A100 gives 7.5 euro and 0.75 kg, C300 16 euro and
    // 0.5 kg.
    void standardOrder() {
        line("osszesit", "A100", 3);
        line("osszesit", "B200", 2);
        line("osszesit", "C300", 4);
    }

    // The name is appended without a separator, so root must already end with one.
    QString csvPath() const { return root + "text/Auftrag_exp.csv"; }
    QString xlsxPath() const { return root + "text/Auftrag_exp.xlsx"; }

    // Builds a new exporter for each run, so nothing carries over but the data, the files and the
    // prompter. Messages pile up in the prompter, and tests that run more than once clear it in
    // between.
    ExportResult run(int tag, const ExportOptions& o, SettingsModel* settings = nullptr) {
        OrderExport e(*dm, prompter, root);
        e.setSettings(settings);
        return e.run(tag, o);
    }
};

// Program 0 has the workbook written and opened. The other options keep their defaults: semicolon,
// decimal comma, German names and carton numbers, which tests such as
// LineTheCatalogueCannotPriceIsNotExported rely on.
ExportOptions excel() {
    ExportOptions o;
    o.program = 0;
    o.versionText = QStringLiteral("Version: 9.9");
    return o;
}

// Program 1 opens the text file in Calc; a workbook is then written only for the mail tags.
ExportOptions openOffice() {
    ExportOptions o = excel();
    o.program = 1;
    return o;
}

// The title row for the semicolon. The fifth title is empty on purpose: that column holds "db" on
// lines sold under a carton number. The case with the comma has to spell out its own titles.
const QByteArray kTitles =
    "Bezeichnung;PE;BSNR;Stc.;;Gewicht(kg);Preis(Euro);Preis/St(..);Preis(..);WG;Gesamt Menge\r\n";

} // namespace

TEST(OrderExportFormat, NumbersAsPlainTextInTheLocaleFormat) {
    // Plain text means no exponent and no grouping, however large or small the value: 1e20 is
    // written with all its zeros and 1.5e-7 as 0,00000015. Rounding hides the binary remainder of
    // 0.1 + 0.2, negative zero loses its sign and NaN becomes an empty text.
    const struct {
        double value;
        char decimal;
        const char* text;
    } cases[] = {
        {0.75, ',', "0,75"},
        {1234567.891, ',', "1234567,891"},
        {-2.5, '.', "-2.5"},
        {0.1 + 0.2, ',', "0,3"},
        {12, ',', "12"},
        {1e20, ',', "100000000000000000000"},
        {1.5e-7, ',', "0,00000015"},
        {-0.0, ',', "0"},
        {NAN, ',', ""},
        {4002000, '.', "4002000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportNumber(c.value, QChar(c.decimal)), QString::fromLatin1(c.text)) << c.value;
}

// The text file's numbers are printed by a fast path of their own: it must
// print what plainNumber() prints, on prices, sums and the edges of the range.
TEST(OrderExportFormat, NumbersAsThePlainNumberTextOnVariedValues) {
    // Values on both sides of 1e-4 and 1e15, numbers too small for full precision, both zeros and
    // sums with binary remainders.
    QList<double> values = {0.1 + 0.2,
                            1.0 / 3,
                            2.0 / 3 * 1e10,
                            1e-4,
                            9.99999999999999e-5,
                            1.00000000000001e-4,
                            999999999999999.0,
                            999999999999999.9,
                            1e15,
                            5.4817000000000005,
                            0.5,
                            2.675,
                            1e-310,
                            -1e-310,
                            123456789012345.67,
                            4011400.0,
                            17582885.61,
                            1e300,
                            -0.0,
                            0.0};
    for (int i = 0; i < 3000; ++i) {
        const double price = 1 + (i % 997) * 0.37;
        const double line = price * (i % 40 + 1) * (1 - (i % 10 + 1) * 0.05) * 1.1 * 0.95;
        for (double scale : {1e-7, 1e-3, 1.0, 395.0, 1e6, 1e12, 1e14})
            values << line * scale << -line * scale;
    }
    for (double v : values) {
        const QString plain = plainNumber(v);
        // ASSERT stops at the first difference instead of reporting thousands. The comma text must
        // be the point text with that one character exchanged, which works because neither has
        // grouping marks.
        ASSERT_EQ(exportNumber(v, QChar('.')), plain) << v;
        ASSERT_EQ(exportNumber(v, QChar(',')), QString(plain).replace(u'.', u',')) << v;
    }
}

TEST(OrderExportFormat, MasksBecomeSpreadsheetFormatsAndLocalesCountryCodes) {
    // The space in a mask is the thousands separator. One comma stands for the grouping however
    // many groups the mask spells out, so "## ### ###.##" becomes "#,###.##", and a mask without a
    // space gets none.
    const std::pair<const char*, const char*> masks[] = {
        {"### ###", "#,###"}, {"### ##0.0", "#,##0.0"}, {"### ##0.00", "#,##0.00"},
        {"0.00", "0.00"},     {"#.00", "#.00"},         {"## ### ###.##", "#,###.##"},
    };
    for (const auto& [mask, format] : masks)
        EXPECT_EQ(spreadsheetNumberFormat(QString::fromLatin1(mask)), QString::fromLatin1(format)) << mask;
    // The codes are those of international dialling; the C locale, which belongs to no country,
    // gives 1.
    EXPECT_EQ(spreadsheetCountryCode(QLocale(QStringLiteral("de_DE"))), 49);
    EXPECT_EQ(spreadsheetCountryCode(QLocale(QStringLiteral("hu_HU"))), 36);
    EXPECT_EQ(spreadsheetCountryCode(QLocale(QStringLiteral("sr_RS"))), 381);
    EXPECT_EQ(spreadsheetCountryCode(QLocale::c()), 1);
}

TEST_F(ExportTest, TextFileBytes) {
    standardOrder();
    // The expected bytes are in the Windows code pages, one byte a letter. A field is quoted when
    // it contains the separator: "Schere; links" with the semicolon, "0,75" with the comma. C300
    // has a carton size but no carton number and keeps its own number. When adding names, mind
    // that a \x escape swallows all hex digits after it, so a following digit or a letter from a
    // to f needs a split literal.
    const struct {
        const char* name;
        char separator;
        bool carton;
        char decimal;
        const char* description;
        QByteArray expected;
    } cases[] = {
        {"semicolon, carton numbers, German", ';', true, ',', "nemet",
         kTitles + "Dreh-Kipp-Getriebe;1;K100;3;db;0,75;7,5;1000;3000;QNT;3\r\n"
                   "Mittelverschlu\xDF;5;B200;2;;5;10005;400200;4002000;QNT;10\r\n"
                   "\"Schere; links\";1;C300;4;;0,5;16;1600;6400;QNT;4\r\n"},
        {"comma, no carton numbers", ',', false, ',', "nemet",
         "Bezeichnung,PE,BSNR,Stc.,,Gewicht(kg),Preis(Euro),Preis/St(..),Preis(..),WG,Gesamt Menge\r\n"
         "Dreh-Kipp-Getriebe,1,A100,3,,\"0,75\",\"7,5\",1000,3000,QNT,3\r\n"
         "Mittelverschlu\xDF,5,B200,2,,5,10005,400200,4002000,QNT,10\r\n"
         "Schere; links,1,C300,4,,\"0,5\",16,1600,6400,QNT,4\r\n"},
        {"Hungarian in code page 1250", ';', true, '.', "megnevezes",
         kTitles + "Buk\xF3-ny\xEDl\xF3 hajt\xF3m\xFB;1;K100;3;db;0.75;7.5;1000;3000;QNT;3\r\n"
                   "K\xF6z\xE9pz\xE1r;5;B200;2;;5;10005;400200;4002000;QNT;10\r\n"
                   "Oll\xF3;1;C300;4;;0.5;16;1600;6400;QNT;4\r\n"},
        {"Serbian", ';', true, ',', "szerb",
         kTitles + "Okretno-nagibni;1;K100;3;db;0,75;7,5;1000;3000;QNT;3\r\n"
                   "Srednja brava \xE8;5;B200;2;;5;10005;400200;4002000;QNT;10\r\n"
                   "Makaze;1;C300;4;;0,5;16;1600;6400;QNT;4\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportOptions o = openOffice();
        o.separator = QChar(c.separator);
        o.cartonCode = c.carton;
        o.decimal = QChar(c.decimal);
        o.descriptionField = QString::fromLatin1(c.description);
        // A new object for each case, so the log found at the end can't come from the case before.
        FakePrograms fake;
        fake.add("scalc");
        const ExportResult r = run(0, o);
        EXPECT_TRUE(r.textWritten);
        EXPECT_EQ(r.lines, 3);
        EXPECT_EQ(readAll(csvPath()), c.expected);
        // Also waits until the script has run, before the end of the iteration deletes its folder.
        EXPECT_EQ(fake.argumentsOf("scalc").size(), 1);
    }
}

// The export reads the list in one joined statement. The data module's own
// lookups and line calculation, field by field, must give the same lines: on
// blank names, a blank carton number, a group without alias, a fixed price
// without list prices, a line stored without quantity, lines the catalogue cannot
// price, in each description language, with and without carton numbers.
TEST_F(ExportTest, LinesAsTheDataModuleLooksThemUp) {
    Row g;
    g.set("PG", 2);
    g.set("Rab", 10.0);
    dm->store().insert("rabat", g);
    // Sets neither names, prices nor a carton number, so that each article below adds just the
    // fields its case is about.
    auto blankArticle = [&](const QString& bsnr, int pe, int kpe, double kg, int group) {
        Row a;
        a.set("BSNR", bsnr);
        a.set("PE", pe);
        a.set("Kpe", kpe);
        a.set("Kpreis", kg);
        a.set("Grupp", group);
        return a;
    };
    Row d = blankArticle("D400", 2, 2, 0.1, 2); // no names, no list prices: a fixed price
    d.set("Fpreis", 7.5);
    d.set("BSNR2", "K400");
    dm->store().insert("arlista", d);
    Row e = blankArticle("E500", 1, 6, 0.2, 2); // a German name only, a blank carton number
    e.set("Fpreis", 0.0);
    e.set("PREIS", 2.0);
    e.set("Epreis", 1.5);
    e.set("Nemet", "Griff");
    e.set("BSNR2", "  ");
    dm->store().insert("arlista", e);
    Row f = blankArticle("F600", 1, 1, 0.1, 9); // a group that does not exist
    f.set("Fpreis", 0.0);
    f.set("PREIS", 1.0);
    dm->store().insert("arlista", f);
    standardOrder();
    line("osszesit", "D400", 5);
    // Neither this line nor the next can be priced: F600 points to a discount group that is not
    // stored, and NINCS is not in the catalogue.
    line("osszesit", "F600", 1);
    line("osszesit", "NINCS", 1);
    // Built by hand because line() takes an int and could not store an empty quantity.
    Row noQuantity;
    noQuantity.set("BSNR", "E500");
    noQuantity.set("Darab", QVariant());
    dm->store().insert("osszesit", noQuantity);

    const DatasetDef& ds = *findDataset(orderListDataset(OrderList::Order));
    for (const char* field : {"megnevezes", "nemet", "szerb"})
        for (bool carton : {true, false}) {
            SCOPED_TRACE(std::string(field) + (carton ? " with carton numbers" : ""));
            ExportOptions o = excel();
            o.descriptionField = QString::fromLatin1(field);
            o.cartonCode = carton;
            QList<QVariantList> got;
            // Runs before the lines are read through the data module below, as the export also
            // removes the unpriceable ones from the list.
            for (const ExportLine& l : buildExportTable(*dm, OrderList::Order, o).lines)
                got << l.cells();

            QList<Row> rows = dm->rows(ds.name);
            // The export gives its lines by article number, so the data module's rows are put in
            // that order before comparing. The stable sort keeps lines with the same number as
            // they were.
            std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
                return a.value("BSNR").toString() < b.value("BSNR").toString();
            });
            QList<QVariantList> expected;
            for (const Row& r : rows) {
                auto v = [&](const char* name) { return dm->value(ds, r, QString::fromLatin1(name)); };
                const QVariant gew = v("gew");
                expected << exportLine(v(field).toString(), v("pe"), v("kpe"), r.value("BSNR").toString(),
                                       v("BSNR2").toString(), r.value("Darab"),
                                       gew.isNull() ? std::nullopt : std::optional<double>(gew.toDouble()),
                                       v("ar").toDouble(), v("ear2").toDouble(), v("ar2").toDouble(),
                                       v("WG").toString(), carton)
                                .cells();
            }
            EXPECT_EQ(got, expected);
            // A100, B200, C300, D400 and E500 remain of the seven lines; the one without quantity
            // stays in the list.
            EXPECT_EQ(got.size(), 5); // the unpriceable lines went with the first export
        }
}

// As in the grid: a line the catalogue cannot price goes, with the calculation's message.
TEST_F(ExportTest, LineTheCatalogueCannotPriceIsNotExported) {
    line("osszesit", "A100", 3);
    line("osszesit", "NINCS", 2);
    FakePrograms fake;
    fake.add("scalc");
    const ExportResult r = run(0, openOffice());
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(readAll(csvPath()), kTitles + "Dreh-Kipp-Getriebe;1;K100;3;db;0,75;7,5;1000;3000;QNT;3\r\n");
    // The first message names the exported file, the second is the one about the line.
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_TRUE(prompter.messages()[1].contains("NINCS")) << prompter.messages()[1].toStdString();
    // The line is gone from the stored order too, not just from the file: two were entered and one
    // is left.
    EXPECT_EQ(dm->store().select("osszesit").size(), 1);
    EXPECT_EQ(fake.argumentsOf("scalc").size(), 1);
}

TEST_F(ExportTest, OpenOfficeStartsCalcWithTheTextFile) {
    standardOrder();
    FakePrograms fake;
    fake.add("scalc");
    SettingsModel settings(*dm, prompter);
    // Switched off first, so that the check below shows the export turning it on.
    settings.setPricesVisibleBox(false);
    const ExportResult r = run(0, openOffice(), &settings);
    EXPECT_TRUE(r.textWritten && r.started);
    EXPECT_FALSE(r.workbookWritten);
    EXPECT_EQ(fake.argumentsOf("scalc"), QStringList{QFileInfo(csvPath()).absoluteFilePath()});
    EXPECT_TRUE(settings.pricesVisibleBox()); // every export shows prices afterwards
    EXPECT_EQ(prompter.messages(), QStringList{"Export:\r" + QDir::toNativeSeparators(csvPath())});
    EXPECT_EQ(prompter.labels, QStringList{"Export process"});
    // The progress runs over the lines of the list, three in the standard order, and must reach
    // its end.
    EXPECT_EQ(prompter.progressMaximum(), 3);
    EXPECT_EQ(prompter.progressValue(), 3);
    EXPECT_FALSE(QFileInfo::exists(xlsxPath()));
}

// Which list each menu entry exports, and what is started or mailed.
TEST_F(ExportTest, TagsChooseListAndDelivery) {
    standardOrder();
    // One line in the other list, of an article that both have, so the number of lines tells which
    // list was exported.
    line("reszosszesit", "C300", 9);
    const struct {
        int tag;
        int program;
        QStringList articles;
        QString opened; // program that gets the file
        QString mailed; // attachment
    } cases[] = {
        {1, 0, {"C300"}, "xdg-open", {}},
        {0, 0, {"K100", "B200", "C300"}, "xdg-open", {}},
        {2, 0, {"K100", "B200", "C300"}, {}, "xlsx"}, // "Ober table" of the mail menu sends the order list
        {3, 0, {"K100", "B200", "C300"}, {}, "xlsx"},
        {3, 1, {"K100", "B200", "C300"}, "scalc", "xlsx"}, // the mail goes out with either program
    };
    for (const auto& c : cases) {
        // Puts both numbers into the trace: 31 is tag 3 with program 1.
        SCOPED_TRACE(c.tag * 10 + c.program);
        prompter.clear();
        FakePrograms fake;
        fake.add("xdg-open");
        fake.add("scalc");
        fake.add("xdg-email");
        ExportOptions o = c.program ? openOffice() : excel();
        o.descriptionField = QStringLiteral("megnevezes"); // no separator inside: the test splits plainly
        const ExportResult r = run(c.tag, o);
        EXPECT_TRUE(r.textWritten);
        QStringList articles;
        const QList<QByteArray> lines = readAll(csvPath()).split('\n');
        // Starts at 1 to pass the titles. The file ends with a line break, so the last piece is
        // empty and is left out. Field 2 is BSNR, which shows K100 for A100 because carton numbers
        // are on.
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (!lines[i].isEmpty())
                articles << QString::fromLatin1(lines[i].split(';').value(2));
        EXPECT_EQ(articles, c.articles);
        const QString xlsx = QFileInfo(xlsxPath()).absoluteFilePath();
        if (c.opened == "xdg-open")
            EXPECT_EQ(fake.argumentsOf("xdg-open"), QStringList{xlsx});
        if (c.opened == "scalc")
            EXPECT_EQ(fake.argumentsOf("scalc"), QStringList{QFileInfo(csvPath()).absoluteFilePath()});
        if (c.opened != "xdg-open")
            EXPECT_FALSE(fake.started("xdg-open"));
        if (!c.mailed.isEmpty()) {
            EXPECT_TRUE(r.mailed);
            EXPECT_EQ(fake.argumentsOf("xdg-email"), (QStringList{"--subject", "Bestellung", "--attach", xlsx}));
        } else {
            EXPECT_FALSE(fake.started("xdg-email"));
        }
        // Holds for all five cases, as each one uses program 0 or sends a mail. Tag 3 with program
        // 1 needs both files: the text for Calc and the workbook for the mail.
        EXPECT_TRUE(r.workbookWritten);
        EXPECT_EQ(prompter.messages().value(0), "Export:\r" + QDir::toNativeSeparators(xlsxPath()));
        EXPECT_EQ(prompter.messages().size(), 1) << prompter.messages().join('|').toStdString();
    }
    // A tag outside the menu does nothing at all.
    prompter.clear();
    // The tags of the menu run from 0 to 3.
    EXPECT_FALSE(run(4, excel()).textWritten);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ExportTest, WorkbookValuesAndSums) {
    standardOrder();
    FakePrograms fake;
    fake.add("xdg-open");
    ExportOptions o = excel();
    // The code goes into the title row behind the eleven titles, followed by the version text.
    // That is why the other rows read back with two empty cells at their end.
    o.countryCode = 36;
    ASSERT_TRUE(run(0, o).workbookWritten);
    EXPECT_EQ(fake.argumentsOf("xdg-open"), QStringList{QFileInfo(xlsxPath()).absoluteFilePath()});
    QString error;
    const auto wb = readWorkbook(xlsxPath(), &error);
    ASSERT_TRUE(wb) << error.toStdString();
    ASSERT_EQ(wb->sheets.size(), 1);
    const Sheet& s = wb->sheets[0];
    EXPECT_EQ(s.name(), "Auftrag_exp");
    QVariantList titles;
    // The title without text reads back as an empty cell, not as an empty string.
    for (const QString& t : exportTitles())
        titles << (t.isEmpty() ? QVariant() : QVariant(t));
    titles << 36.0 << "Version: 9.9";
    EXPECT_EQ(s.row(0), titles);
    EXPECT_EQ(s.row(1), (QVariantList{"Dreh-Kipp-Getriebe", 1.0, "K100", 3.0, "db", 0.75, 7.5, 1000.0, 3000.0, "QNT",
                                      3.0, QVariant(), QVariant()}));
    EXPECT_EQ(s.cell(2, 2), "B200"); // article numbers stay text
    // Titles, three lines and the sums. The sums are 0.75 + 5 + 0.5 = 6.25 kg, 7.5 + 10005 + 16 =
    // 10028.5 euro and 3000 + 4002000 + 6400 = 4011400 in local currency.
    EXPECT_EQ(s.rowCount(), 5);
    // The sums under weight, euro and local prices, cached for readers without a calculation engine.
    EXPECT_EQ(s.row(4), (QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 6.25, 10028.5,
                                      QVariant(), 4011400.0, QVariant(), QVariant(), QVariant(), QVariant()}));
}

// Formatting read back by an independent reader, on the 12 lines of the
// classic example: rows 2 to 13, sums in row 14, border under row 13.
TEST(OrderExportSheet, FormattingAsTheSpreadsheetLeftIt) {
    ExportTable table;
    double f = 0, g = 0, i = 0;
    for (int n = 1; n <= 12; ++n) {
        table.lines << exportLine(QStringLiteral("Artikel %1").arg(n), 1, 10, QStringLiteral("B%1").arg(n),
                                  QStringLiteral("K%1").arg(n), n, n * 0.25, n * 1.5, 2.5, n * 600.0, "WG", true);
        f += n * 0.25;
        g += n * 1.5;
        i += n * 600.0;
    }
    ExportOptions o = excel();
    o.countryCode = 49;
    o.convertedMask = QStringLiteral("### ##0.0");
    QTemporaryDir dir;
    const QString path = dir.filePath("Auftrag_exp.xlsx");
    QString error;
    ASSERT_TRUE(writeExportWorkbook(path, table, o, &error)) << error.toStdString();

    // openpyxl gives the formula of a cell here, not its cached result, so this part checks the
    // SUM texts. The cached numbers are read with readWorkbook() at the end of the test.
    const QString script = QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
def cell(ref):
    c = ws[ref]
    return {"v": c.value, "bold": bool(c.font.b), "fmt": c.number_format, "h": c.alignment.horizontal,
            "vert": c.alignment.vertical, "bottom": c.border.bottom.style}
out = {r: cell(r) for r in ["A1", "C1", "L1", "M1", "C2", "E2", "F2", "G2", "H2", "I2", "J2", "F14", "G14", "I14",
                            "E13", "F13", "G13", "H13", "I13", "J13", "F12"]}
out["height1"] = ws.row_dimensions[1].height
out["rows"] = ws.max_row
out["active"] = ws.sheet_view.selection[0].activeCell
out["row14bold"] = bool(ws.row_dimensions[14].font and ws.row_dimensions[14].font.b)
print(json.dumps(out))
)");
    const auto got = openpyxl(script, path);
    if (!got)
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    const QJsonObject& j = *got;
    auto c = [&](const char* ref) { return j.value(QLatin1String(ref)).toObject(); };
    EXPECT_EQ(c("A1")["v"].toString(), "Bezeichnung");
    for (const char* ref : {"A1", "C1", "L1", "M1"}) {
        SCOPED_TRACE(ref);
        EXPECT_TRUE(c(ref)["bold"].toBool());
        EXPECT_EQ(c(ref)["fmt"].toString(), "@");
        EXPECT_EQ(c(ref)["h"].toString(), "center");
        EXPECT_EQ(c(ref)["vert"].toString(), "center");
    }
    EXPECT_EQ(j["height1"].toDouble(), 22.0);
    // toInt() gives 0 for a JSON string, so this passes only when the cell holds a number,
    // although its format is the text format "@".
    EXPECT_EQ(c("L1")["v"].toInt(), 49);
    EXPECT_EQ(c("M1")["v"].toString(), "Version: 9.9");
    EXPECT_EQ(c("C2")["h"].toString(), "right");
    EXPECT_EQ(c("C2")["v"].toString(), "K1");
    EXPECT_EQ(c("J2")["h"].toString(), "center");
    for (const char* ref : {"E2", "F2", "G2"})
        EXPECT_EQ(c(ref)["fmt"].toString(), "#,##0.00") << ref;
    for (const char* ref : {"H2", "I2"})
        EXPECT_EQ(c(ref)["fmt"].toString(), "#,##0.0") << ref;
    EXPECT_FALSE(c("F2")["bold"].toBool());
    // One title row, twelve lines and the sums.
    EXPECT_EQ(j["rows"].toInt(), 14);
    EXPECT_EQ(c("F14")["v"].toString(), "=SUM(F2:F13)");
    EXPECT_EQ(c("G14")["v"].toString(), "=SUM(G2:G13)");
    EXPECT_EQ(c("I14")["v"].toString(), "=SUM(I2:I13)");
    for (const char* ref : {"F14", "G14", "I14"})
        EXPECT_TRUE(c(ref)["bold"].toBool()) << ref;
    EXPECT_TRUE(j["row14bold"].toBool());
    for (const char* ref : {"F13", "G13", "H13", "I13"})
        EXPECT_EQ(c(ref)["bottom"].toString(), "medium") << ref;
    // The script writes null for a cell without a border. A cell missing from its output would be
    // undefined, which isNull() does not accept.
    for (const char* ref : {"E13", "J13", "F12"})
        EXPECT_TRUE(c(ref)["bottom"].isNull()) << ref;
    EXPECT_EQ(j["active"].toString(), "A2");

    // The cached sums, as our reader sees them.
    const auto wb = readWorkbook(path, &error);
    // Rows and columns count from 0 here: row 13 is the sheet's row 14, and columns 5, 6 and 8 are
    // F, G and I.
    ASSERT_TRUE(wb) << error.toStdString();
    EXPECT_EQ(wb->sheets[0].cell(13, 5), QVariant(f));
    EXPECT_EQ(wb->sheets[0].cell(13, 6), QVariant(g));
    EXPECT_EQ(wb->sheets[0].cell(13, 8), QVariant(i));
}

// Fitted columns are as wide as their widest shown value, the sums included:
// a large local-currency total must not show as "###".
TEST(OrderExportSheet, FittedColumnsHoldTheirSums) {
    ExportTable table;
    // Two equal lines make a sum of 35165771.22, which has one digit more than either value. A
    // column fitted to the lines alone would be too narrow for it.
    for (int n = 0; n < 2; ++n)
        table.lines << exportLine(QStringLiteral("Artikel"), 1, 1, QStringLiteral("B%1").arg(n), QString(), 1, 0.5,
                                  12.5, 17582885.61, 17582885.61, "WG", false);
    ExportOptions o = excel();
    o.convertedMask = QStringLiteral("### ###");
    QTemporaryDir dir;
    const QString path = dir.filePath("Auftrag_exp.xlsx");
    QString error;
    ASSERT_TRUE(writeExportWorkbook(path, table, o, &error)) << error.toStdString();
    const auto got = openpyxl(QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps({c: ws.column_dimensions[c].width for c in "AFGHI"}))
)"),
                              path);
    if (!got)
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    // "35,165,771" in bold is ten wide digits and two separators.
    EXPECT_GE((*got)["I"].toDouble(), 11.0);
    // Column H has no sum, so its widest text is the rounded price with its ten characters. Column
    // A is ruled by its title of eleven letters, longer than "Artikel".
    EXPECT_GE((*got)["H"].toDouble(), 10.0) << "17,582,886";
    EXPECT_GE((*got)["A"].toDouble(), 11.0) << "Bezeichnung";
}

TEST_F(ExportTest, LockedOrUnwritableFiles) {
    standardOrder();
    FakePrograms fake;
    fake.add("xdg-open");
    fake.add("xdg-email");
    const QString locked = OrderExport::lockedMessage();
    EXPECT_EQ(locked, QString::fromUtf8("Die file ist geöffnet!\r        Bitte, schliessen Sie ein!"));
    EXPECT_EQ(
        OrderExport::failedMessage(),
        QString::fromUtf8("Fehler beim Exportieren!\rDie file ist geöffnet!\r        Bitte, schliessen Sie ein!"));

    // The text file cannot be created (a folder of that name stands in for a file held open):
    // the message, and nothing is exported.
    ASSERT_TRUE(QDir().mkpath(csvPath())) << csvPath().toStdString();
    // A mail tag, so that the run also shows that nothing is sent once the text file has failed.
    ExportResult r = run(2, excel());
    EXPECT_FALSE(r.textWritten || r.workbookWritten || r.mailed);
    EXPECT_EQ(prompter.messages().value(1), locked);
    // The blocking folder is still the only entry: no workbook and no leftover file beside it.
    EXPECT_EQ(QDir(root + "text").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"Auftrag_exp.csv"});
    EXPECT_FALSE(fake.started("xdg-email"));
    // The text file is written first, so this folder has to go or the next run would fail before
    // it reaches the workbook.
    ASSERT_TRUE(QDir(csvPath()).removeRecursively());

    // The workbook cannot be written: the text file stays written, the failure message, nothing opened.
    prompter.clear();
    ASSERT_TRUE(QDir().mkpath(xlsxPath()));
    r = run(0, excel());
    EXPECT_TRUE(r.textWritten);
    EXPECT_FALSE(r.workbookWritten || r.started);
    EXPECT_EQ(prompter.messages().value(1), OrderExport::failedMessage());
    EXPECT_FALSE(fake.started("xdg-open"));
    ASSERT_TRUE(QDir(xlsxPath()).removeRecursively());

    // A workbook left from an earlier export goes even when this one fails.
    ASSERT_TRUE(writeBytes(xlsxPath(), "old"));
    // The run before left a real text file here, which must be removed before a folder can take
    // its name.
    ASSERT_TRUE(QFile::remove(csvPath()) && QDir().mkpath(csvPath()));
    run(0, excel());
    EXPECT_FALSE(QFileInfo::exists(xlsxPath()));
}

TEST_F(ExportTest, CharacterOutsideTheCodePageStopsBeforeWriting) {
    // The letter with the comma below is not in code page 1250, which has only the form with the
    // cedilla. It stands in the German name because that is the one exported by default.
    article("D400", 1, 1, 1, 0.5, {}, {"Feronerie", QString::fromUtf8("Beschlag ș"), "Okov"});
    standardOrder();
    line("osszesit", "D400", 1);
    // Known contents from before. Finding them unchanged below shows that the text is converted
    // before the file is opened for writing, which would empty it.
    ASSERT_TRUE(writeBytes(csvPath(), "earlier export\r\n"));
    FakePrograms fake;
    fake.add("xdg-open");
    const ExportResult r = run(0, excel());
    EXPECT_FALSE(r.textWritten || r.workbookWritten);
    ASSERT_EQ(prompter.messages().size(), 2);
    const QString msg = prompter.messages()[1];
    // The message must lead the user to the place: it names the article, the character and the
    // code page.
    EXPECT_TRUE(msg.contains("D400") && msg.contains(QString::fromUtf8("ș")) && msg.contains("1250"))
        << msg.toStdString();
    EXPECT_EQ(readAll(csvPath()), "earlier export\r\n");
    EXPECT_FALSE(fake.started("xdg-open"));
}

TEST_F(ExportTest, FailuresOfTheStartedProgramsAreReported) {
    standardOrder();
    {
        // Neither Calc nor a desktop opener: the files are written and the
        // message says so and where they are, for both export programs.
        FakePrograms none;
        const QString folder = QDir::toNativeSeparators(QDir::cleanPath(root + "text"));
        for (const ExportOptions& options : {openOffice(), excel()}) {
            // The messages of the first round would otherwise still be at the positions checked in
            // the second.
            prompter.clear();
            const ExportResult r = run(0, options);
            EXPECT_TRUE(r.textWritten);
            EXPECT_FALSE(r.started);
            const QString shown = prompter.messages().value(1);
            EXPECT_EQ(shown, OrderExport::noSpreadsheetProgramMessage(QDir::cleanPath(root + "text")));
            EXPECT_TRUE(shown.contains(folder)) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QString::fromUtf8("Fehler beim Exportieren"))) << shown.toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(xlsxPath()));
    }
    {
        // The desktop names no program for workbooks, Calc is there: Calc opens the workbook.
        FakePrograms fake;
        fake.add("xdg-mime");
        fake.add("xdg-open");
        fake.add("localc");
        prompter.clear();
        const ExportResult r = run(0, excel());
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(fake.started("xdg-open"));
        // Calc is found as localc here, while the other tests offer it as scalc. It gets the
        // workbook, not the text file as with program 1.
        EXPECT_EQ(fake.argumentsOf("localc"), QStringList{QFileInfo(xlsxPath()).absoluteFilePath()});
    }
    FakePrograms fake;
    // Here the mail program is found but ends with code 3. The export has to take its exit code
    // into account and not just the start.
    fake.add("xdg-email", 3);
    prompter.clear();
    const ExportResult r = run(3, excel());
    EXPECT_TRUE(r.workbookWritten);
    // A failed mail does not undo the export: the workbook stays written.
    EXPECT_FALSE(r.mailed);
    EXPECT_TRUE(prompter.messages().value(1).contains("kein E-Mail-Programm"))
        << prompter.messages().join('|').toStdString();
}

TEST_F(ExportTest, EmptyList) {
    ASSERT_TRUE(QDir(root + "text").removeRecursively()); // the folder is made when missing
    FakePrograms fake;
    fake.add("xdg-open");
    fake.add("xdg-email");
    fake.add("scalc");
    // SetUp() stores articles but no order lines, so the list is empty without further steps.
    ExportResult r = run(0, excel());
    EXPECT_TRUE(r.textWritten);
    EXPECT_EQ(readAll(csvPath()), kTitles);
    // With no lines there is nothing to sum, so the text file has its titles but no workbook is
    // made or opened.
    EXPECT_FALSE(r.workbookWritten || r.started);
    EXPECT_EQ(prompter.messages().value(1), OrderExport::emptyListMessage());
    EXPECT_FALSE(QFileInfo::exists(xlsxPath()));

    prompter.clear();
    // The mail needs the workbook, so it ends with the same message and sends nothing.
    r = run(2, excel());
    EXPECT_FALSE(r.mailed);
    EXPECT_EQ(prompter.messages().value(1), OrderExport::emptyListMessage());
    EXPECT_FALSE(fake.started("xdg-email"));

    // Calc opens the file with its titles, as for any list.
    prompter.clear();
    r = run(1, openOffice());
    EXPECT_TRUE(r.started);
    EXPECT_EQ(fake.argumentsOf("scalc"), QStringList{QFileInfo(csvPath()).absoluteFilePath()});
    // Just the message with the file name: the one about the empty list is not shown on this way.
    EXPECT_EQ(prompter.messages().size(), 1);
}

TEST_F(ExportTest, OptionsFromTheSettings) {
    SettingsModel s(*dm, prompter);
    // Separator, language and carton numbers are set away from the defaults of ExportOptions, so
    // the checks below can't pass on values that were never copied.
    s.setListSeparatorIndex(1);
    s.setLanguageIndex(0);
    s.setExportWithCartonCode(false);
    s.setExportProgram(1);
    // The decimal character is handed in by the caller and does not come from the settings,
    // whereas the mask follows from the exchange rate in the data module.
    const ExportOptions o = storedExportOptions(s, *dm, QChar(','));
    EXPECT_EQ(o.separator, QChar(','));
    EXPECT_EQ(o.descriptionField, "megnevezes");
    EXPECT_FALSE(o.cartonCode);
    EXPECT_EQ(o.program, 1);
    EXPECT_EQ(o.decimal, QChar(','));
    EXPECT_EQ(o.convertedMask, "### ###"); // rate 400
}
