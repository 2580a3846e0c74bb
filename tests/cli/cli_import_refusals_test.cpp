// Wrong, damaged and hostile files handed to every importer of the tool: each
// is refused at once with exit code 1 and a message naming the file (and the
// row, where a row is at fault), and every table stays as it was.
#include "cli/CliTool.h"
#include "cli/StoreDump.h"
#include "platform/spreadsheet/WorkbookWriter.h"
#include "platform/spreadsheet/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Runs the command-line tool once for each pairing of an importer with a kind of bad file and
// checks that the file is refused and the tables stay untouched. One table describes the
// importers, the other builds the bad files by varying an importer's heading and good row, so a
// new entry in either is combined with the whole other table. The fixture sets up demo data once
// per importer, and its bad files then run one after another on that same data. So each round must
// remove its file before the next, and a table changed by one round would also fail the rounds
// after it.
enum class Format { Csv, Xlsx };

// One importer of the tool and a small file it takes: a heading and one good row.
struct Importer {
    // Also the suffix of the test's name, so it must be unique and hold letters, digits and
    // underscores only. cases() compares it with "price_list_stage" and "stock_load", so renaming
    // either of these means changing it there as well.
    const char* name;
    Format format;
    const char* file; // where the file goes, below the configuration folder
    QStringList args; // "%F" stands for the file's path
    QString sheet;    // the sheet a workbook must have
    QStringList heading;
    QStringList good;
    int numberColumn = -1; // a field that holds a number
    int keyColumn = -1;    // the key, where rows have one
    bool negativeRefused = false;
    bool headingOnlyRefused = true;
    QString beyond = QStringLiteral("99999999999");
};

// GoogleTest finds this overload through the namespace of Importer and prints the short name in
// failure messages; without it the parameter would appear as raw bytes.
void PrintTo(const Importer& i, std::ostream* os) {
    *os << i.name;
}

const QString kPassword = QStringLiteral("kqv");

// The entries are filled by position in the order of the fields, and fields left off at the end
// keep their defaults. In customer_import the two zeros make "vevokod" both the number and the
// key, which leaves out the case of a number beyond the field. Each entry sets a number column,
// because the text case uses it without a check.
std::vector<Importer> importers() {
    return {
        {"load",
         Format::Csv,
         "in/rabat.csv",
         {"load", "rabat", "%F"},
         {},
         {"PG", "Neve", "Rab", "alias"},
         {"77", "Testgruppe", "5", "TG"},
         2,
         0,
         false,
         false,
         QStringLiteral("101")},
        {"stock_load",
         Format::Csv,
         "in/keszlet.csv",
         {"load", "keszlet", "%F"},
         {},
         {"Bsnr", "Darab"},
         {"2100001", "5"},
         1,
         0,
         true,
         false},
        {"master_import",
         Format::Csv,
         "in/tipus.csv",
         {"master", "import", "tipus", "--merge", "%F", "--password", kPassword},
         {},
         {"Sorsz", "Tipuskod", "Megnevezes", "Szmin", "Szmax", "Mmin", "Mmax"},
         {"99", "99", "Testfenster", "300", "1500", "300", "2000"},
         3,
         1,
         true},
        {"customer_import",
         Format::Xlsx,
         "in/vevo.xlsx",
         {"customer", "import", "%F"},
         "import",
         {"vevokod", "vevonev"},
         {"9001", "Neu Kft"},
         0,
         0,
         true},
        {"batch",
         Format::Csv,
         "in/fenster.csv",
         {"batch", "%F", "--merge"},
         {},
         {"Typ", "Breite", "Höhe"},
         {"1", "800", "1200"},
         1,
         -1,
         true},
        {"manual_import",
         Format::Xlsx,
         "in/manual.xlsx",
         {"manual", "import", "%F"},
         {},
         {"BSNR", "Db", "Egys"},
         {"2100001", "2", "DB"},
         1,
         -1,
         false},
        {"price_list_stage",
         Format::Xlsx,
         "in/liste.xlsx",
         {"price-list", "stage", "%F", "--password", kPassword},
         "arlista",
         {"BSNR", "BSNR2", "ARTIKEL", "BEZEICHN", "Nemet", "Szerb", "PE", "Kpe", "PREIS", "Epreis", "Kpreis", "Grupp"},
         {"2100001", "", "GAM", "Getriebe", "Getriebe", "Mehanizam", "1", "1", "6.7", "6.7", "0.18", "4"},
         8,
         0,
         true,
         true,
         {}}, // a price has no upper limit
        {"discount_import",
         Format::Xlsx,
         "root/text/krabat.xlsx",
         {"discount", "import"},
         {},
         {"alias", "Neve", "Rab"},
         {"AKT", "Aktion", "5"},
         2,
         -1, // the list ends at the first row without an alias
         true,
         true,
         QStringLiteral("150")},
    };
}

// One way to spoil a file. When make returns true, the path is in the state to be tested, which
// for the missing file means that nothing is there.
struct Case {
    const char* what;
    bool rowAtFault; // the message names the data row (line 2 or 3)
    // Makes the file; false when the case does not apply to the importer.
    std::function<bool(const Importer&, const QString& path)> make;
};

// Joins the fields without quoting, so no field may hold a comma, a quote or a line break. The
// stock list becomes "Bsnr,Darab", a line end, "2100001,5" and a line end.
QByteArray csvOf(const QList<QStringList>& rows) {
    QByteArray out;
    for (const QStringList& r : rows)
        out += r.join(',').toUtf8() + '\n';
    return out;
}

// Empty input still creates the file and counts as success, since 0 bytes written equals a size of
// 0; the empty file case relies on that. The file is closed on return, so the tool sees its full
// content.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// Numbers go into the workbook as numbers, the rest as texts.
bool writeWorkbook(const QString& path, const QString& sheet, const QList<QStringList>& rows) {
    hv::WorkbookWriter w(path);
    hv::SheetWriter& s = w.addSheet(sheet.isEmpty() ? QStringLiteral("Tabelle1") : sheet);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            // The heading row stays text whatever it holds. Below it "5" becomes the number 5,
            // while "abc" stays text and so reaches a number column as a text cell. An empty field
            // gets no cell at all, which is how a blank key looks in a workbook.
            bool number = false;
            const double d = rows[r][c].toDouble(&number);
            if (!rows[r][c].isEmpty())
                s.setCell(r, c, number && r > 0 ? QVariant(d) : QVariant(rows[r][c]));
        }
    return w.save();
}

bool writeRows(const Importer& imp, const QString& path, const QList<QStringList>& rows) {
    return imp.format == Format::Csv ? writeBytes(path, csvOf(rows)) : writeWorkbook(path, imp.sheet, rows);
}

// Takes the row by value, so the importer's good row is left as it was for the next case. The
// column must exist in the row; callers with a key column check for -1 first.
QStringList with(QStringList row, int column, const QString& value) {
    row[column] = value;
    return row;
}

// A workbook whose sheet inflates to far more than any reader takes.
bool writeZipBomb(const QString& path, const QString& sheet) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    hv::ZipWriter zip(f, 1);
    // Common start of the namespace, content type and relationship addresses below; they must
    // match the standard's spelling for a reader to follow them.
    const QByteArray ns = "http://schemas.openxmlformats.org/";
    // The small parts around the sheet are well formed and carry the sheet name the importer
    // expects. A reader can therefore go from the package to the workbook and on to the sheet, and
    // meets the oversized part only there.
    zip.addEntry(
        "[Content_Types].xml",
        "<?xml version=\"1.0\"?><Types xmlns=\"" + ns +
            "package/2006/content-types\"><Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
            "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override PartName=\"/xl/"
            "worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml."
            "worksheet+xml\"/></Types>");
    zip.addEntry("_rels/.rels", "<Relationships xmlns=\"" + ns +
                                    "package/2006/relationships\"><Relationship "
                                    "Id=\"rId1\" Type=\"" +
                                    ns +
                                    "officeDocument/2006/relationships/officeDocument\" "
                                    "Target=\"xl/workbook.xml\"/></Relationships>");
    zip.addEntry("xl/workbook.xml", "<workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"" + ns +
                                        "officeDocument/2006/relationships\"><sheets><sheet name=\"" +
                                        (sheet.isEmpty() ? QByteArray("Tabelle1") : sheet.toUtf8()) +
                                        "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    zip.addEntry("xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"" + ns +
                                                   "package/2006/relationships\">"
                                                   "<Relationship Id=\"rId1\" Type=\"" +
                                                   ns +
                                                   "officeDocument/2006/relationships/worksheet\" "
                                                   "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    zip.beginEntry("xl/worksheets/sheet1.xml");
    zip.write("<worksheet xmlns=\"" + ns + "spreadsheetml/2006/main\"><sheetData>");
    // One block of 1,048,576 spaces is written 600 times, 629,145,600 bytes in all. Writing in
    // blocks keeps the test's own memory small, and equal bytes compress to a small file.
    const QByteArray blanks(1 << 20, ' ');
    for (int i = 0; i < 600; ++i) // 600 MB once inflated
        zip.write(blanks);
    zip.write(QByteArray("</sheetData></worksheet>"));
    // The entry has to be closed before finish() completes the archive.
    zip.endEntry();
    return zip.finish();
}

std::vector<Case> cases() {
    using I = const Importer&;
    using P = const QString&;
    // In the makers with a condition it stands before the write, joined by &&, so nothing is
    // written for an importer the case does not fit.
    return {
        {"missing file", false, [](I, P) { return true; }},
        {"empty file", false, [](I, P path) { return writeBytes(path, {}); }},
        {"heading only", false,
         [](I imp, P path) { return imp.headingOnlyRefused && writeRows(imp, path, {imp.heading}); }},
        {"wrong sheet", false,
         [](I imp, P path) {
             // A price list without a sheet "arlista" is read from its first sheet.
             return imp.format == Format::Xlsx && !imp.sheet.isEmpty() && std::string(imp.name) != "price_list_stage" &&
                    writeWorkbook(path, QStringLiteral("Falsch"), {imp.heading, imp.good});
         }},
        {"unknown heading", false,
         [](I imp, P path) {
             // Heading and row both grow by one field, so the column counts still agree and only
             // the name "Unbekannt" is wrong.
             return imp.format == Format::Csv && imp.keyColumn >= 0 &&
                    writeRows(imp, path, {imp.heading + QStringList{"Unbekannt"}, imp.good + QStringList{"x"}});
         }},
        {"text in a number field", true,
         [](I imp, P path) {
             return writeRows(imp, path, {imp.heading, with(imp.good, imp.numberColumn, "abc")});
         }},
        {"number beyond the field", true,
         [](I imp, P path) {
             // Skipped where the number is the key and where the importer has no upper limit. The
             // load of "rabat" gets 101 and the discounts 150; the default 99999999999 is larger
             // than any 32-bit integer.
             return imp.keyColumn != imp.numberColumn && !imp.beyond.isEmpty() &&
                    writeRows(imp, path, {imp.heading, with(imp.good, imp.numberColumn, imp.beyond)});
         }},
        {"negative", true,
         [](I imp, P path) {
             return imp.negativeRefused && writeRows(imp, path, {imp.heading, with(imp.good, imp.numberColumn, "-5")});
         }},
        {"blank key", true,
         [](I imp, P path) {
             return imp.keyColumn >= 0 && writeRows(imp, path, {imp.heading, with(imp.good, imp.keyColumn, "")});
         }},
        {"duplicate key", true,
         [](I imp, P path) {
             // The stock list has no key that must be unique.
             return imp.keyColumn >= 0 && std::string(imp.name) != "stock_load" &&
                    writeRows(imp, path, {imp.heading, imp.good, imp.good});
         }},
        {"NUL bytes", false,
         [](I imp, P path) {
             // Workbook importers get this CSV text too, under their .xlsx name. The NUL goes
             // behind the first character of the data row: with "Bsnr,Darab" the line end is at
             // index 10, so it is inserted at 12, between "2" and "1".
             QByteArray bytes = csvOf({imp.heading, imp.good});
             bytes.insert(bytes.indexOf('\n') + 2, '\0');
             return writeBytes(path, bytes);
         }},
        {"invalid UTF-8", false,
         [](I imp, P path) {
             // The byte F5 occurs nowhere in valid UTF-8. It stands at the start of the data row,
             // after an intact heading.
             return imp.format == Format::Csv && writeBytes(path, csvOf({imp.heading}) + "\xf5" + csvOf({imp.good}));
         }},
        {"FIFO", false, [](I, P path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"link to a device", false, [](I, P path) { return QFile::link("/dev/zero", path); }},
        {"directory", false, [](I, P path) { return QDir().mkpath(path); }},
        {"zip bomb", false, [](I imp, P path) { return imp.format == Format::Xlsx && writeZipBomb(path, imp.sheet); }},
        {"50 MB file", false,
         [](I imp, P path) {
             // After the heading follow 52,428,800 letters without a line end, so a reader that
             // collects whole lines would have to hold them all.
             QByteArray bytes = csvOf({imp.heading});
             bytes += QByteArray(50 << 20, 'x');
             return writeBytes(path, bytes);
         }},
    };
}

class CliImportRefusals : public ::testing::TestWithParam<Importer> {
protected:
    // Must stay declared before cli, which is constructed from it; members are initialised in the
    // order of their declaration.
    hvtest::TempConfig config;
    hvtest::CliTool cli{config};

    void SetUp() override { ASSERT_EQ(cli.run({"init", config.file("root"), "--demo"}).code, 0); }
    QString dump() const { return hvtest::dumpAllTables(config.file("root/adatok")); }

    // The tool under a watchdog: a run that blocks (on a FIFO, say) fails the case instead of the suite.
    hvtest::CliResult runGuarded(const QStringList& args) const {
        QProcess p;
        // Starts from the full environment of the test, because setProcessEnvironment replaces
        // what the child would otherwise inherit.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VIRADADOZ_DEMO", HV_DEMO_DIR);
        p.setProcessEnvironment(env);
        p.start(hvtest::CliTool::path(), cli.prefix() + args);
        // Waits up to 30 seconds. After a kill the second wait lets the process end before the
        // QProcess object is destroyed.
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            // A non-fatal failure, so the loop of the test goes on, cleans up the file and tries
            // the other cases.
            ADD_FAILURE() << "the tool did not return: " << args.join(' ').toStdString();
            return {};
        }
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_P(CliImportRefusals, BadFilesAreRefusedAndChangeNothing) {
    const Importer& imp = GetParam();
    // Taken once, before the first case; every later dump is compared with this one.
    const QString before = dump();
    for (const Case& c : cases()) {
        const QString path = config.file(imp.file);
        // The parent folder has to exist before a maker can create a file, FIFO or link in it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!c.make(imp, path)) {
            // Two removals, because the path may be a file, FIFO or link, or else a directory. The
            // first deletes a link itself and not the device it points to; the second does nothing
            // if the path is already gone.
            QFile::remove(path);
            QDir(path).removeRecursively();
            continue;
        }
        SCOPED_TRACE(c.what);
        // A copy, since the parameter is shared and "%F" must be replaced anew. "discount import"
        // has no "%F": its file has to lie at the place given in the table.
        QStringList args = imp.args;
        args.replaceInStrings("%F", path);
        const hvtest::CliResult r = runGuarded(args);
        // The message may come on either stream, so both are searched.
        const QString said = r.err + r.out;
        EXPECT_EQ(r.code, 1) << said.toStdString();
        EXPECT_TRUE(said.contains(QFileInfo(path).fileName(), Qt::CaseInsensitive)) << said.toStdString();
        if (c.rowAtFault)
            // The data row (from 1) or the line of the file (the heading is line 1).
            EXPECT_TRUE(said.contains(QRegularExpression("Zeile [123]\\b"))) << said.toStdString();
        EXPECT_EQ(dump(), before);
        QFile::remove(path);
        QDir(path).removeRecursively();
    }
}

// Makes one test per importer, so a failure names the importer in the test and the case in the
// trace.
INSTANTIATE_TEST_SUITE_P(Importers, CliImportRefusals, ::testing::ValuesIn(importers()),
                         [](const ::testing::TestParamInfo<Importer>& i) { return std::string(i.param.name); });

} // namespace
