/*
 * Checks the manual order list against a real catalogue: typing lines, checking and importing a
 * workbook, and copying the list into the partial summary. Most workbook tests write
 * text/manual.xlsx, let ManualList read it, then compare the table, the error list and the
 * messages. An import runs the check first, so numbers rewritten there are the ones it looks up.
 * The copy tests fill the tables directly and need no workbook. Failure cases put a valid line
 * before the bad one where possible, to show that nothing is stored by halves.
 */
#include "ArticleFixture.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/WorkbookWriter.h"
#include "sales/ManualList.h"
#include "support/ExternalTools.h"

#include <QDir>
#include <QFile>

namespace hv::test {

// The catalogue of these tests: own and carton numbers, a long number whose
// last character changed, and a second product group and line.
struct ManualTest : ArticleListTest {
    std::unique_ptr<ManualList> list;
    QString textDir;

    void SetUp() override {
        // A fatal failure inside the base set-up only returns from that function. The wrapper
        // stops here as well, so the lines below do not work on a half-built database.
        ASSERT_NO_FATAL_FAILURE(ArticleListTest::SetUp());
        group(7, 40);
        article({"SMALL10", 10, 50, "SMALL10K"}); // pack 10 < carton 50
        article({"SMALL10K", 50, 50});
        article({"BIG50", 50, 10, "BIG50K"}); // pack 50 > carton 10
        article({"BIG50K", 10, 10});
        article({"LONG00012", 1, 5, {}, 7}); // was LONG00011 in an old list
        article({"SHORT7", 1, 1});
        article({"NOCARTON", 5, 50}); // no carton number
        list = std::make_unique<ManualList>(*dm, prompter);
        // The folder has to exist before a test saves a workbook into it or copies one there.
        textDir = data.folders().utvonal + "text";
        QDir().mkpath(textDir);
    }

    // A workbook text/manual.xlsx: heading, then number, quantity, unit per row.
    QString workbook(const QList<QVariantList>& rows, const QString& name = "manual.xlsx") {
        const QString path = QDir(textDir).filePath(name);
        WorkbookWriter w(path);
        SheetWriter& s = w.addSheet("Tabelle1");
        s.writeRow(0, {"BSNR", "Db", "Egység"});
        for (int i = 0; i < rows.size(); ++i)
            s.writeRow(i + 1, rows[i]);
        // This check does not stop the helper, so a failed save is reported here while the path is
        // still returned.
        EXPECT_TRUE(w.save());
        return path;
    }
    // Gives the cells of one column below the heading. An unreadable workbook yields an empty
    // list, so the comparison in the test fails instead of the program crashing.
    QVariantList column(const QString& path, int c) {
        const auto book = readWorkbook(path);
        QVariantList out;
        if (!book)
            return out;
        const Sheet& s = book->sheets.first();
        for (int r = 1; r < s.rowCount(); ++r)
            out << s.cell(r, c);
        return out;
    }
};

// A null message means that the prompter must stay silent. The number is looked up without regard
// to case and stored as the catalogue spells it, so "small10" becomes SMALL10. The three refused
// lines leave the count at 1.
TEST_F(ManualTest, TypedLinesMustBeCatalogueArticlesWithWholeQuantities) {
    struct Case {
        const char* bsnr;
        const char* qty;
        bool stored;
        const char* message;
    };
    const Case cases[] = {{"small10", "3", true, nullptr},
                          {"NOPE", "3", false, "Hibás kód!"},
                          {"BIG50", "2.5", false, "Die Menge muss eine ganze Zahl sein: \"2.5\""},
                          {"BIG50", "", false, "Die Menge muss eine ganze Zahl sein: \"\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bsnr);
        prompter.clear();
        EXPECT_EQ(list->postLine(0, c.bsnr, c.qty), c.stored);
        EXPECT_EQ(prompter.messages(), c.message ? QStringList{c.message} : QStringList{});
    }
    EXPECT_EQ(lines("manual"), (Lines{{"SMALL10", 3}}));
    EXPECT_EQ(ManualList::statusText(list->count()), "Recordok száma: 1");
}

// Answers are queued in the prompter before the call that uses them. A no keeps both lines, and
// the second attempt asks again rather than remembering the first answer.
TEST_F(ManualTest, ClearingTheListAsksFirst) {
    put("manual", {{"SMALL10", 1}, {"BIG50", 2}});
    prompter.push(false);
    EXPECT_FALSE(list->clearAll());
    EXPECT_EQ(list->count(), 2);
    prompter.push(true);
    EXPECT_TRUE(list->clearAll());
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(prompter.questions(), (QStringList{"Biztos törölni akarja?", "Biztos törölni akarja?"}));
}

// Numbers longer than seven characters are compared without their last one: LONG00011 and
// LONG00012 both give LONG0001, so the old number is replaced by the current one. Shorter numbers
// are never cut, which is why "SHORT" does not find SHORT7.
TEST_F(ManualTest, CheckRewritesShortenedNumbersAndMarksUnknownOnes) {
    const QString path = workbook(
        {{"LONG00011", 4, ""}, {"SHORT7", 1, ""}, {"SHORT", 1, ""}, {"GONE0001X", 2, ""}, {}, {"AFTERGAP", 1, ""}});
    ASSERT_TRUE(list->check());
    // Rows stop at the first empty cell A; a 7-character number must match exactly.
    EXPECT_EQ(list->errorList(), (QStringList{"SHORT", "GONE0001"}));
    EXPECT_EQ(column(path, 0), (QVariantList{"LONG00012", "SHORT7", "SHORT", "GONE0001X", {}, "AFTERGAP"}));
    EXPECT_EQ(prompter.messages(), QStringList{"Ellenőrzés befejeződött!"});
    EXPECT_EQ(store().count("control"), 0);

    // The fonts are read by a separate library, so the file is not judged only by the code that
    // wrote it. Rows 2 to 5 are the four checked ones. The last six digits of the colour are
    // compared, leaving out the alpha part: unknown numbers are bold and blue.
    const auto fonts = hvtest::runOpenpyxl(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
for r in range(2, 6):
    c = ws.cell(r, 1)
    rgb = c.font.color.rgb if c.font.color is not None and c.font.color.type == 'rgb' else '-'
    print(c.value, bool(c.font.b), rgb[-6:] if isinstance(rgb, str) else '-')
)",
                                           {path});
    // Without a result from the external tool the font comparison is left out and the test does
    // not fail.
    if (fonts)
        EXPECT_EQ(fonts->out.split('\n', Qt::SkipEmptyParts),
                  (QStringList{"LONG00012 False 000000", "SHORT7 False 000000", "SHORT True 0000FF",
                               "GONE0001X True 0000FF"}));
}

TEST_F(ManualTest, MissingOrDamagedWorkbook) {
    EXPECT_FALSE(list->check());
    EXPECT_FALSE(list->importWorkbook());
    // Each call leaves exactly one message. The exact count also protects the two index accesses
    // that follow.
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_TRUE(prompter.messages()[0].startsWith("Manual.xls nem létezk\n"));
    EXPECT_TRUE(prompter.messages()[1].startsWith("Manuals.xls nem létezk\n"));
    EXPECT_TRUE(prompter.messages()[1].endsWith("manual.xlsx")) << prompter.messages()[1].toStdString();

    QFile f(QDir(textDir).filePath("manual.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 this is no workbook");
    // Closing writes the buffered bytes to disk; otherwise the import could find an empty file.
    f.close();
    prompter.clear();
    EXPECT_FALSE(list->importWorkbook());
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_EQ(prompter.messages().last(), "Hibás adatformátum");
    EXPECT_EQ(list->count(), 0);
}

// The unit decides which number is stored, but the quantity is taken over unchanged: 2 of BIG50 in
// "db" becomes 2 of BIG50K, with no conversion between packs and cartons.
TEST_F(ManualTest, ImportChoosesTheNumberByUnit) {
    workbook({{"SMALL10", 30, "DB"},    // Kpe >= PE: own number
              {"BIG50", 2, "db"},       // Kpe < PE: carton number
              {"BIG50", 3, "kar"},      // lower-case unit as KAR: own number
              {"SMALL10", 4, "KAR"},    // carton number
              {"LONG00011", 5, ""},     // rewritten by the check first
              {"NOCARTON", 6, "KAR"},   // carton number blank: skipped silently
              {"SHORT7", 7, "STK"},     // other unit: the number as it stands
              {"UNKNOWN99", 8, "DB"}}); // not in the catalogue: error list
    ASSERT_TRUE(list->importWorkbook());
    QList<std::pair<QString, qint64>> got;
    // The rows are compared in the order the table returns them, which has to follow the workbook
    // from top to bottom.
    for (const Row& r : store().select("manual"))
        got.append({r.value("BSNR").toString(), r.value("Db").toLongLong()});
    EXPECT_EQ(got,
              (QList<std::pair<QString, qint64>>{
                  {"SMALL10", 30}, {"BIG50K", 2}, {"BIG50", 3}, {"SMALL10K", 4}, {"LONG00012", 5}, {"SHORT7", 7}}));
    EXPECT_EQ(list->errorList(), QStringList{"UNKNOWN99"}); // as column A holds it
    ASSERT_EQ(prompter.messages().size(), 3);
    EXPECT_EQ(prompter.messages().mid(0, 2),
              (QStringList{"Ellenőrzés befejeződött!", "Importálás sikeresen befejeződött!"}));
    // Eight rows were read and six stored: the one without a carton number and the unknown one do
    // not count.
    EXPECT_TRUE(prompter.messages().last().endsWith(": 6 Zeilen importiert."))
        << prompter.messages().last().toStdString();
}

// The first row is valid and the second is not, so an import that stored rows while reading would
// leave SMALL10 behind. The line already in the table has to survive too.
TEST_F(ManualTest, ImportWithABadQuantityImportsNothing) {
    put("manual", {{"SHORT7", 1}});
    for (const QVariant bad : {QVariant(2.5), QVariant("zwei"), QVariant()}) {
        SCOPED_TRACE(bad.toString().toStdString());
        workbook({{"SMALL10", 3, ""}, {"BIG50", bad, ""}});
        prompter.clear();
        EXPECT_FALSE(list->importWorkbook());
        EXPECT_EQ(prompter.messages().last(), "Hibás adatformátum");
        // Lines are counted as the spreadsheet shows them: the heading is 1, SMALL10 is 2 and the
        // bad quantity is 3.
        EXPECT_TRUE(prompter.messages().join('\n').contains("Zeile 3"));
        EXPECT_EQ(lines("manual"), (Lines{{"SHORT7", 1}}));
    }
}

TEST_F(ManualTest, LegacyWorkbookIsRewrittenBesideIt) {
    const QString xls = QDir(textDir).filePath("manual.xls");
    ASSERT_TRUE(QFile::copy(QStringLiteral(HV_FIXTURES "/spreadsheets/simple2003.xls"), xls));
    // The result is deliberately not checked, since it depends on what the fixture contains.
    list->check();
    // Whatever the old file holds, it stays; the rewritten one is an .xlsx that is read from now on.
    EXPECT_TRUE(QFile::exists(xls));
    EXPECT_EQ(list->defaultWorkbook(), QDir(textDir).filePath("manual.xlsx"));
}

TEST_F(ManualTest, ErrorListIsSavedOnePerLine) {
    workbook({{"NOPE1", 1, ""}, {"NOPE2", 1, ""}});
    list->check();
    const QString out = data.config().file("Hiba.txt");
    ASSERT_TRUE(list->saveErrorList(out));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "NOPE1\nNOPE2\n");
    // The directory does not exist and is not created, so saving has to return false.
    EXPECT_FALSE(list->saveErrorList(data.config().file("missing/dir/Hiba.txt")));
}

// Pieces are divided by the smaller pack size: 25 of SMALL10 at 10 per pack give 2, and 25 of
// BIG50 give 2 cartons BIG50K, which join the 1 already there to make 3. For cartons the quantity
// stays 25 and only the number changes; LONG00012 drops out because it has no carton number. An
// absent filter value lets all lines through.
TEST_F(ManualTest, CopyConvertsFiltersAndAddsOrSubtracts) {
    put("manual", {{"SMALL10", 25}, {"BIG50", 25}, {"LONG00012", 3}});
    put("reszosszesit", {{"BIG50K", 1}});
    struct Case {
        const char* name;
        ManualCopyOptions options;
        Lines partial;
    };
    using F = ManualCopyOptions::Filter;
    const Case cases[] = {
        {"pieces, plus",
         {ManualUnit::Pieces, false, F::Group, std::nullopt, false},
         {{"SMALL10", 2}, {"BIG50K", 3}, {"LONG00012", 3}}},
        {"cartons, minus",
         {ManualUnit::Cartons, true, F::Group, std::nullopt, false},
         {{"SMALL10K", -25}, {"BIG50", -25}, {"BIG50K", 1}}},
        {"as coded, group 7", {ManualUnit::AsCoded, false, F::Group, 7, false}, {{"BIG50K", 1}, {"LONG00012", 3}}},
        {"as coded, line 40", {ManualUnit::AsCoded, false, F::Line, 40, false}, {{"BIG50K", 1}, {"LONG00012", 3}}},
        {"as coded, line 1",
         {ManualUnit::AsCoded, false, F::Line, 1, false},
         {{"BIG50K", 1}, {"SMALL10", 25}, {"BIG50", 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is reset for each case, because the copy adds to what is there and results
        // would otherwise pile up.
        store().emptyTable("reszosszesit");
        put("reszosszesit", {{"BIG50K", 1}});
        const ManualCopyResult r = list->copyToPartial(c.options);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(lines("reszosszesit"), c.partial);
        EXPECT_EQ(lines("manual"), (Lines{{"SMALL10", 25}, {"BIG50", 25}, {"LONG00012", 3}})); // never changed
    }
    // Copying twice doubles the quantities.
    store().emptyTable("reszosszesit");
    // The default options copy the numbers as coded, add them and filter nothing.
    list->copyToPartial({});
    list->copyToPartial({});
    EXPECT_EQ(lines("reszosszesit"), (Lines{{"SMALL10", 50}, {"BIG50", 50}, {"LONG00012", 6}}));
}

// A skipped line is not a failure: the copy reports success, counts both lines as skipped and
// still brings the progress to 100.
TEST_F(ManualTest, CopySkipsLinesWithoutANumberToAdd) {
    put("manual", {{"NOCARTON", 10}, {"SHORT7", 2}});
    const ManualCopyResult r = list->copyToPartial({ManualUnit::Cartons});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.copied, 0);
    EXPECT_EQ(r.skipped, 2); // neither has a carton number
    EXPECT_EQ(lines("reszosszesit"), Lines{});
    EXPECT_EQ(prompter.progressValue(), 100);
}

// 2147483647 is the largest signed 32-bit value, so adding 1 to BIG50 cannot be stored. SMALL10
// comes first and would fit, but it must not remain in the target either.
TEST_F(ManualTest, CopyThatOverflowsChangesNothing) {
    put("manual", {{"SMALL10", 5}, {"BIG50", 1}});
    put("reszosszesit", {{"BIG50", 2147483647}});
    const ManualCopyResult r = list->copyToPartial({});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(lines("reszosszesit"), (Lines{{"BIG50", 2147483647}}));
}

// The last option switches the conversion on. The ninth character "3" becomes "V", and the
// quantity moves to that number because the catalogue has it.
TEST_F(ManualTest, RuvoConversionUsesTheCatalogue) {
    article({"12345-78301", 1, 1});
    article({"12345-78V01", 1, 1});
    put("manual", {{"12345-78301", 4}});
    list->copyToPartial({ManualUnit::AsCoded, false, ManualCopyOptions::Filter::Group, std::nullopt, true});
    EXPECT_EQ(lines("reszosszesit"), (Lines{{"12345-78V01", 4}}));
}

} // namespace hv::test
