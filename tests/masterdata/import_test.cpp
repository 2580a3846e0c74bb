// Replace and merge of the master tables from a store table, a Paradox file or a workbook.
#include "MasterFixture.h"

#include "masterdata/MasterImport.h"
#include "platform/paradox/ParadoxWriter.h"
#include "platform/spreadsheet/TableSheet.h"
#include <QFileInfo>

namespace hv::test {
namespace {

struct MasterImportTest : MasterTest {
    ImportReport run(MasterTable t, const QString& source, ImportMode mode) {
        // Clearing here ties the messages checked afterwards to this import. Queued answers
        // survive it, so a test can push them before calling run.
        prompter.clear();
        return runMasterImport(*dm, t, source, mode, prompter);
    }
};

// Comparing the two dumps covers order, text and the blank limits of the second row, which must
// stay blank and not become 0. The two types of the fixture are the ones removed.
TEST_F(MasterImportTest, TypeImportReproducesTheSourceExactly) {
    load("tipus1", "Sorsz,Tipuskod,Megnevezes,Szmin,Szmax,Mmin,Mmax,Nemet,Szerb,Rudzar\n"
                   "5,70,Ferde,300,1600,300,2400,Schräg,Kos,2\n3,4,Nyíló,280,1400,,,Dreh,,1\n");
    const ImportReport r = run(MasterTable::Types, "tipus1", ImportMode::Replace);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(dump("tipus"), dump("tipus1"));
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.removed, 2);
    EXPECT_TRUE(prompter.messages().last().startsWith("Az importálás sikeresen befejeződött!"));
}

// The first row is good; the others name an unknown article, a minimum of 900 above a maximum of
// 100, and an unknown colour 9. Checking goes on after the first fault so that one run lists all
// three.
TEST_F(MasterImportTest, RefusedRowsAreAllListedAndNothingChanges) {
    load("modul1", "Modulkod,BSNR,Min,Max,Szinkod,Nyitaskod,Mennyiseg,TSBSNR\n"
                   "M1,A1,0,0,0,0,1,\nM1,NOPE,0,0,0,0,1,\nM2,A3,900,100,0,0,1,\nM2,A3,0,0,9,0,1,\n");
    const QStringList before = dump("modul");
    // Both modes must check everything before the first write, so the table is the same after
    // either.
    for (ImportMode mode : {ImportMode::Replace, ImportMode::Merge}) {
        const ImportReport r = run(MasterTable::Modules, "modul1", mode);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.refused.size(), 3) << r.refused.join('\n').toStdString();
        // For a store table the number counts data rows from 1 and leaves out the heading: the
        // NOPE row is the second.
        EXPECT_TRUE(r.refused[0].startsWith("Zeile 2: ")) << r.refused[0].toStdString();
        EXPECT_TRUE(r.refused[0].contains("NOPE"));
        EXPECT_TRUE(r.refused[1].startsWith("Zeile 3: "));
        EXPECT_TRUE(r.refused[2].startsWith("Zeile 4: "));
        EXPECT_EQ(dump("modul"), before);
        EXPECT_TRUE(prompter.messages().last().startsWith("Hiba az importálásban!"));
        EXPECT_TRUE(prompter.messages().last().contains("Zeile 3: "));
    }
}

// M2 is matched by its code and gets both names from the source, M7 is new. Three names and one
// more make four; M1 and M3 are not in the source and stay.
TEST_F(MasterImportTest, ModuleNameMergeKeepsTheCodeReplacesTheNamesAndAppendsNewCodes) {
    load("modulnev1", "Modulkod,Modulnev,ModulnevD\nM2,Olló új,Schere neu\nM7,Sarok,Ecke\n");
    const ImportReport r = run(MasterTable::ModuleNames, "modulnev1", ImportMode::Merge);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.replaced, 1);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(dump("modulnev", "\"Modulkod\" = ?", {"M2"}), QStringList{"M2|Olló új|Schere neu"});
    EXPECT_EQ(dump("modulnev", "\"Modulkod\" = ?", {"M7"}), QStringList{"M7|Sarok|Ecke"});
    EXPECT_EQ(store().count("modulnev"), 4);
}

// The source leaves out M1 and M3. M1 still has module and set rows pointing to it, so the whole
// replace is refused and all three names remain.
TEST_F(MasterImportTest, ReplacingModuleNamesCannotDropACodeInUse) {
    load("modulnev1", "Modulkod,Modulnev,ModulnevD\nM2,Olló,Schere\n");
    const ImportReport r = run(MasterTable::ModuleNames, "modulnev1", ImportMode::Replace);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.refused.join('\n').contains("M1")) << r.refused.join('\n').toStdString();
    EXPECT_EQ(store().count("modulnev"), 3);
}

// The module is the unit of a merge, not the row. Both old rows of M1 go and its one source row
// takes their place, M2 is not in the source and keeps its row, and M4 is added.
TEST_F(MasterImportTest, MergingModulesReplacesWholeModulesAndKeepsTheOthers) {
    load("modul1", "Modulkod,BSNR,Min,Max,Szinkod,Nyitaskod,Mennyiseg,TSBSNR\n"
                   "M1,A3,0,0,1,2,4,\nM4,A2,0,0,0,0,1,\n");
    const ImportReport r = run(MasterTable::Modules, "modul1", ImportMode::Merge);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.replaced, 1);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.removed, 2);
    EXPECT_EQ(dump("modul"), (QStringList{"M1|A3|0|0|1|2|4|", "M2|A3|0|0|0|0|2|", "M4|A2|0|0|0|0|1|"}));
    // The old engine's module import confirms that its source opened.
    EXPECT_EQ(prompter.messages().first(), "ok");
}

// Row two names a module that does not exist, row three a size code one above the highest, 18.
// Each refusal has to mention the value at fault, so that it can be found in the source.
TEST_F(MasterImportTest, SetImportRefusesUnknownSizeCodesAndMissingModules) {
    load("garnitur1", "Garkod,Modulkod,Meretkod,Darab,Getriebe\n1,M1,2,1,1\n2,M9,0,1,1\n2,M2,19,1,1\n");
    const ImportReport r = run(MasterTable::Sets, "garnitur1", ImportMode::Replace);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.refused.size(), 2);
    EXPECT_TRUE(r.refused[0].contains("M9"));
    EXPECT_TRUE(r.refused[1].contains("19"));
    EXPECT_EQ(store().count("garnitura"), 2);
}

// garnitur1 is not filled in this test. A replace from it would delete every set and put nothing
// in, so it has to fail.
TEST_F(MasterImportTest, AnEmptySourceDoesNotEmptyTheTable) {
    const ImportReport r = run(MasterTable::Sets, "garnitur1", ImportMode::Replace);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(store().count("garnitura"), 2);
}

TEST_F(MasterImportTest, ParadoxFileAndWorkbookAreReadLikeTheStoreTable) {
    const QString db = data.config().file("Garnitur1.DB");
    using PF = paradox::FieldDef;
    QString error;
    // The rows of set 101 are given with M2 before M1 and with one null quantity, to see that the
    // order is kept and that null stays blank.
    ASSERT_TRUE(paradox::ParadoxWriter::writeTable(
        db,
        {PF{"Garkod", paradox::FieldType::Long}, PF{"Modulkod", paradox::FieldType::Alpha, 7},
         PF{"Meretkod", paradox::FieldType::Short}, PF{"Darab", paradox::FieldType::Short},
         PF{"Getriebe", paradox::FieldType::Short}},
        {{101, "M2", 0, 3, 5}, {101, "M1", 1, QVariant(), 1}}, {}, &error))
        << error.toStdString();
    // Merge leaves set 1 alone, because the file holds rows for set 101 and no other.
    ImportReport r = run(MasterTable::Sets, db, ImportMode::Merge);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(dump("garnitura"), (QStringList{"1|M1|2|1|1", "1|M2|0|1|1", "101|M2|0|3|5", "101|M1|1||1"}));

    // A workbook whose headings are not field names is read by position.
    const QString book = data.config().file("tipus1.xlsx");
    // There is one column for each of the ten fields of tipus, in the table's order, so 7.0
    // becomes Sorsz and 9.0 Tipuskod. Workbook numbers are doubles and must arrive as whole
    // numbers.
    TableData sheet{{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"},
                    {{7.0, 9.0, "Emelő", 300.0, 900.0, 300.0, 900.0, "Hebe", "Pod", 1.0}}};
    ASSERT_TRUE(writeTablesWorkbook(book, {{"tipus1", sheet}}, &error)) << error.toStdString();
    r = run(MasterTable::Types, book, ImportMode::Merge);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(dump("tipus", "\"Tipuskod\" = ?", {9}), QStringList{"7|9|Emelő|300|900|300|900|Hebe|Pod|1"});
    EXPECT_EQ(store().count("tipus"), 3);

    // Merging a type: only the fields of the source change, Rudzar keeps its 3.
    const QString limits = data.config().file("limits.xlsx");
    // These headings are field names, so the columns are matched by name, and two of them are
    // enough: the code finds the row and Szmax is the value to change.
    TableData wider{{"Tipuskod", "Szmax"}, {{1.0, 1800.0}}};
    ASSERT_TRUE(writeTablesWorkbook(limits, {{"Limits", wider}}, &error)) << error.toStdString();
    ASSERT_TRUE(run(MasterTable::Types, limits, ImportMode::Merge).ok);
    EXPECT_EQ(dump("tipus", "\"Tipuskod\" = ?", {1}), QStringList{"1|1|Bukó-nyíló|280|1800|280|2400|Dreh-Kipp|DK|3"});
    // ... and the merged row keeps the rules: a maximum below the stored minimum is refused.
    TableData narrow{{"Tipuskod", "Szmax"}, {{1.0, 100.0}}};
    // 100 alone breaks no rule; it is too low only against the Szmin of 280 already stored. The
    // check therefore has to look at the merged row, not at the source row.
    ASSERT_TRUE(writeTablesWorkbook(limits, {{"Limits", narrow}}, &error)) << error.toStdString();
    EXPECT_FALSE(run(MasterTable::Types, limits, ImportMode::Merge).ok);
    // 1800 comes from the merge before, so the refused one wrote nothing.
    EXPECT_EQ(store().findFirst("tipus", "Tipuskod", 1)->value("Szmax").toInt(), 1800);
}

// Without a file in the data folder the default is the store table tipus1. Once the file exists it
// wins, though its name is written in capitals.
TEST_F(MasterImportTest, TheImportButtonsPreferTheDeliveredFileOfTheDataFolder) {
    EXPECT_EQ(defaultImportSource(*dm, MasterTable::Types), "tipus1");
    const QString db = data.folders().dataFolder() + "/TIPUS1.db";
    using PF = paradox::FieldDef;
    QString error;
    ASSERT_TRUE(paradox::ParadoxWriter::writeTable(
        db,
        {PF{"Sorsz", paradox::FieldType::Long}, PF{"Tipuskod", paradox::FieldType::Long},
         PF{"Megnevezes", paradox::FieldType::Alpha, 30}, PF{"Rudzar", paradox::FieldType::Long}},
        {{1, 3, "Bukó", 1}}, {}, &error))
        << error.toStdString();
    // Only the file name is compared, as the source is returned as a path that run can open.
    EXPECT_EQ(QFileInfo(defaultImportSource(*dm, MasterTable::Types)).fileName(), "TIPUS1.db");
    ASSERT_TRUE(run(MasterTable::Types, defaultImportSource(*dm, MasterTable::Types), ImportMode::Replace).ok);
    // In a replace, fields the file does not have end up blank, since no old row is left to supply
    // them.
    EXPECT_EQ(dump("tipus"), QStringList{"1|3|Bukó|||||||1"});
}

TEST_F(MasterImportTest, CsvSourceAsLoadReadsIt) {
    const QString csv = data.config().file("names.csv");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte order mark, which must not become part of the first
    // heading, or Modulkod would be an unknown field. The quoted name contains a comma and has to
    // stay one value.
    f.write("\xEF\xBB\xBFModulkod,Modulnev\nM1,\"Hajtómű, új\"\n");
    // Closing writes out the buffered text before the import opens the same file.
    f.close();
    // A column the source lacks keeps its value.
    const ImportReport r = run(MasterTable::ModuleNames, csv, ImportMode::Merge);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(dump("modulnev", "\"Modulkod\" = ?", {"M1"}), QStringList{"M1|Hajtómű, új|Getriebe"});
}

TEST_F(MasterImportTest, AJunkHeadingOrAWholesaleReplaceChangesNothing) {
    // A CSV names the table's fields as "load" reads them; it is never read by position.
    const QString junk = data.config().file("junk.csv");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("foo,bar\n1,2\n");
    f.close();
    const QStringList before = dump("tipus");
    // Read by position, 1 and 2 could pass for Sorsz and Tipuskod, and the replace would wipe out
    // the real types. The unknown heading stops it first.
    ImportReport r = run(MasterTable::Types, junk, ImportMode::Replace);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("unbekanntes Feld \"foo\"")) << r.error.toStdString();
    EXPECT_EQ(dump("tipus"), before);
    // One type for four: the prompter is asked how many go; No keeps them.
    load("tipus", "Sorsz,Tipuskod,Megnevezes,Rudzar\n1,1,A,1\n2,2,B,1\n3,3,C,1\n4,4,D,1\n");
    load("tipus1", "Sorsz,Tipuskod,Megnevezes,Rudzar\n1,9,Z,1\n");
    // One row in place of four loses three, the number the question must give. The answer is
    // queued here and used inside run.
    prompter.push(false);
    r = run(MasterTable::Types, "tipus1", ImportMode::Replace);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(prompter.questions().value(0).contains("3 Zeilen gehen verloren"));
    EXPECT_EQ(store().count("tipus"), 4);
    // The same import goes through once the loss is confirmed, so the question was all that held
    // it back.
    prompter.push(true);
    EXPECT_TRUE(run(MasterTable::Types, "tipus1", ImportMode::Replace).ok);
    EXPECT_EQ(store().count("tipus"), 1);
}

TEST_F(MasterImportTest, UnreadableSourcesChangeNothing) {
    const QString bad = data.config().file("broken.db");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a table");
    f.close();
    // One source of every kind: a file that is no Paradox table, a workbook that does not exist
    // and a table name the store does not know. Each must be reported and leave both types in
    // place.
    for (const QString& source : {bad, data.config().file("missing.xlsx"), QStringLiteral("no_such_table")}) {
        const ImportReport r = run(MasterTable::Types, source, ImportMode::Replace);
        EXPECT_FALSE(r.ok) << source.toStdString();
        EXPECT_TRUE(prompter.messages().last().startsWith("Hiba az importálásban!"));
        EXPECT_EQ(store().count("tipus"), 2);
    }
}

} // namespace
} // namespace hv::test
