// Job lists: reading the columns, and running the rows over the demo data set
// with refusals, cancelling and all-or-nothing leaving nothing behind.
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "orders/JobListRun.h"
#include "orders/OrderCollection.h"
#include "platform/ScriptedPrompter.h"
#include "platform/spreadsheet/Presentation.h"
#include "support/TempDataSet.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// Checks how job lists are read from tables, CSV files and workbooks, and how the windows in them
// are run against the demo data. Reading turns a header and its rows into job rows; a row that
// can't be read stays in the list with its reason, while a bad header or file refuses the whole
// list. The run tests pass such lists to a runner, which reports for every row whether it was
// accepted, its articles and a message. They then look into the order list, the partial summary
// and the journal, because a run that doesn't merge must leave all three as they were.
std::optional<JobList> table(const QList<QStringList>& rows, QString* error = nullptr) {
    QString ignored;
    return jobListFromTable(rows, {}, error ? error : &ignored);
}

TEST(JobListReader, ColumnsByAnyOfTheirNamesAndValuesByIndexOrCaption) {
    // The headers mix languages, letter case and spellings such as HOEHE, and each must still
    // reach its field: RAB fills the third size, Tip the variant and Séma the material.
    const auto list =
        table({{"Pos", "type", "Szélesség", "HOEHE", "RAB", "Stück", "Tip", "Farbe", "Nyitás", "Séma", "Optionen"},
               {"A1", "23", "900", "2200", "4000", "2", "1", "Braun", "Links", "E Séma", "gear3 + rail"},
               {"", "", "", "", "", "", "", "", "", "", ""}, // blank rows are skipped
               {"A2", "Dreh-Kipp-Fenster", "800", "1200", "", "", "", "0", "", "", "corner,gear15"}});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.size(), 2);
    const JobRow& a = list->rows[0];
    EXPECT_EQ(a.line, 2);
    EXPECT_EQ(a.label, "A1");
    EXPECT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    EXPECT_EQ(a.window.type, 23);
    EXPECT_EQ(a.window.width, 900);
    EXPECT_EQ(a.window.height, 2200);
    EXPECT_EQ(a.window.third, 4000);
    EXPECT_EQ(a.window.quantity, "2");
    // A number in a choice column is taken as an index and a text as a caption, so "1" fills the
    // index here while "Braun" fills the caption below.
    EXPECT_EQ(a.window.variant.index, 1);
    EXPECT_EQ(a.window.colour.caption, "Braun");
    EXPECT_EQ(a.window.opening.caption, "Links");
    EXPECT_EQ(a.window.material.caption, QString::fromUtf8("E Séma"));
    // Options share one cell and may be separated by a plus sign or by a comma, with or without
    // spaces.
    EXPECT_TRUE(a.window.gear3 && a.window.rail && !a.window.gear15 && !a.window.corner);
    const JobRow& b = list->rows[1];
    EXPECT_EQ(b.line, 4);
    // A type given by name keeps its number at 0 and carries the caption in typeName.
    EXPECT_EQ(b.window.type, 0);
    EXPECT_EQ(b.window.typeName, "Dreh-Kipp-Fenster");
    // An empty cell means not given, which differs from 0: the third size has no value, whereas
    // the "0" under Farbe is a real index.
    EXPECT_FALSE(b.window.third.has_value());
    EXPECT_FALSE(b.window.quantity.has_value());
    EXPECT_FALSE(b.window.variant.given());
    EXPECT_EQ(b.window.colour.index, 0);
    EXPECT_TRUE(b.window.corner && b.window.gear15);
}

TEST(JobListReader, RowsThatCannotBeReadCarryTheirReason) {
    struct Case {
        QStringList row;
        const char* says;
    };
    // Each row breaks one cell only, and the reason must name the column concerned, or the unknown
    // option word itself. A negative height is refused like a text.
    const Case cases[] = {
        {{"1", "breit", "1200", "1", ""}, "Breite"},
        {{"1", "800", "-5", "1", ""}, "Höhe"},
        {{"1", "800", "1200", "zwei", ""}, "Menge"},
        {{"", "800", "1200", "1", ""}, "kein Typ"},
        {{"1", "800", "1200", "1", "Glasleiste"}, "Glasleiste"},
    };
    for (const Case& c : cases) {
        const auto list = table({{"Typ", "Breite", "Höhe", "Menge", "Optionen"}, c.row});
        // The list as a whole is still accepted, so one unreadable row doesn't stop the others
        // from being run.
        ASSERT_TRUE(list);
        ASSERT_EQ(list->rows.size(), 1);
        EXPECT_TRUE(list->rows[0].error.contains(QString::fromUtf8(c.says))) << list->rows[0].error.toStdString();
    }
    QString error;
    // A header without a needed column, or with the same column twice, leaves no way to read any
    // row, so here the whole table is refused.
    EXPECT_FALSE(table({{"Typ", "Breite"}}, &error));
    EXPECT_TRUE(error.contains("Höhe"));
    EXPECT_FALSE(table({{"Typ", "Breite", "Höhe", "Typ"}}, &error));
    EXPECT_TRUE(error.contains("zweimal"));
}

TEST(JobListReader, CsvSeparatorsAndEncoding) {
    hvtest::TempConfig dir;
    struct Case {
        QByteArray bytes;
        int rows; // -1: refused
    };
    // Semicolon, comma and tab are each recognised without being told. A leading UTF-8 byte order
    // mark must not become part of the first header, or "Typ" would not be found, and both kinds
    // of line end are accepted.
    const Case cases[] = {
        {"Typ;Breite;Höhe\n1;800;1200\n", 1},     {"\xEF\xBB\xBFTyp,Breite,Höhe\r\n1,800,1200\r\n40,600,500\r\n", 2},
        {"Typ\tBreite\tHöhe\n1\t800\t1200\n", 1}, {"Typ;Breite;H\xF6he\n1;800;1200\n", -1}, // not UTF-8
        {"Typ;Breite;Höhe\n1;\"800;1200\n", -1},                                            // an open quote
    };
    for (const Case& c : cases) {
        const QString path = dir.file("liste.csv");
        QFile f(path);
        // All cases reuse one path, so the old content is cut off first; otherwise the tail of a
        // longer case would remain behind a shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QString error;
        const auto list = readJobList(path, &error);
        if (c.rows < 0) {
            EXPECT_FALSE(list) << c.bytes.toStdString();
            // The message must name the file, so that the user can tell which list was refused.
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(list) << error.toStdString();
        EXPECT_EQ(list->rows.size(), c.rows);
    }
}

// A workbook's first sheet: numbers come as numbers, captions as texts.
TEST(JobListReader, WorkbookRows) {
    hvtest::TempConfig dir;
    const QString path = dir.file("liste.xlsx");
    // Number cells arrive as doubles, so 1.0 must be read as type 1 and 0.0 as colour index 0, not
    // as captions. An empty variant stands for a blank cell.
    const QList<QVariantList> rows{{"Fenster", "Typ", "Breite", "Höhe", "Dritte", "Farbe"},
                                   {"W1", 1.0, 800.0, 1200.0, QVariant(), "Braun"},
                                   {"W2", "Kippfenster", 600.0, 500.0, QVariant(), 0.0}};
    QString error;
    ASSERT_TRUE(writePresentationWorkbook(path, rows, 6, &error)) << error.toStdString();
    const auto list = readJobList(path, &error);
    ASSERT_TRUE(list) << error.toStdString();
    ASSERT_EQ(list->rows.size(), 2);
    EXPECT_EQ(list->rows[0].label, "W1");
    EXPECT_EQ(list->rows[0].window.type, 1);
    EXPECT_EQ(list->rows[0].window.width, 800);
    EXPECT_FALSE(list->rows[0].window.third.has_value());
    EXPECT_EQ(list->rows[0].window.colour.caption, "Braun");
    EXPECT_EQ(list->rows[1].window.typeName, "Kippfenster");
    EXPECT_EQ(list->rows[1].window.colour.index, 0);
    EXPECT_EQ(list->rows[1].line, 3);
}

// The demo data set, an order collection and a runner over it.
struct JobRun : ::testing::Test {
    hvtest::TempDataSet data;
    ScriptedPrompter prompter;
    TDM* dm = nullptr;
    // Declared after the data set and the prompter it is built from, so it is destroyed before
    // them.
    std::unique_ptr<OrderCollection> orders;

    void SetUp() override {
        // A fatal failure inside open only leaves open itself. The wrapper ends SetUp too, before
        // dm is taken from a data set that isn't there.
        ASSERT_NO_FATAL_FAILURE(data.open(prompter, true));
        dm = &data.dm();
        orders = std::make_unique<OrderCollection>(*dm, prompter, data.folders().utvonal);
        OrderSettings s = orders->settings();
        // With the journal switched on, a merged window leaves a row in naplo that the tests can
        // count.
        s.journal = true;
        orders->setSettings(s);
        Store::Transaction tx(dm->store());
        for (const char* t : {"osszesit", "reszosszesit", "naplo"})
            dm->store().emptyTable(t);
        // One partial line of 3 pieces stands for work the user already had. Every run, even a
        // merging one, must leave it exactly so.
        Row line;
        line.set("BSNR", "2400004");
        line.set("Darab", 3);
        dm->store().insert("reszosszesit", line);
        tx.commit();
    }
    // Maps order number to pieces. A number found twice would keep only the later line, so the
    // result fits only tables with one line per number.
    QMap<QString, qint64> lines(const char* t) {
        QMap<QString, qint64> out;
        for (const Row& r : dm->store().select(t))
            out.insert(r.value("BSNR").toString(), r.value("Darab").toLongLong());
        return out;
    }
    JobList list(const QList<QStringList>& rows) {
        QList<QStringList> t{{"Typ", "Breite", "Höhe", "Menge", "Farbe"}};
        t << rows;
        // The result is used without a check, so the rows passed in must go with the fixed header.
        // A cell that can't be read is fine, as it only marks its row.
        return *jobListFromTable(t, {}, nullptr);
    }
    // A new runner for each call, so nothing held in the runner passes from one run to the next.
    JobRunResult run(const JobList& l, bool merge, bool allOrNothing = false, int cancelAfter = 0) {
        JobListRunner runner(*dm, *orders);
        JobRunOptions o;
        o.merge = merge;
        o.allOrNothing = allOrNothing;
        // The callback returns true to go on. With cancelAfter 2 it says yes after the first row
        // and no once two are done; 0 never stops the run.
        return runner.run(l, o,
                          [&](int done, int, const JobResult&) { return cancelAfter == 0 || done < cancelAfter; });
    }
};

// Accepted and refused rows alternate, so each refusal is followed by a good row that would show
// any state left over from it. The last row repeats the first window with quantity 1 instead of 2.
const QList<QStringList> kMixed{{"1", "800", "1200", "2", "0"},
                                {"1", "5000", "1200", "1", "0"}, // too wide
                                {"40", "600", "500", "1", "Braun"},
                                {"50", "1000", "2100", "1", "Schwarz"}, // no black for type 50
                                {"1", "800", "1200", "1", "0"}};

} // namespace

// Runs the list once as a whole and then each row in a list of its own. Acceptance, articles and
// message must agree, so neither the order of the rows nor an earlier refusal may influence a
// result.
TEST_F(JobRun, ARowGivesWhatItGivesAloneWhateverRanBefore) {
    const JobRunResult all = run(list(kMixed), false);
    ASSERT_EQ(all.rows.size(), kMixed.size());
    EXPECT_EQ(all.accepted, 3);
    EXPECT_EQ(all.refused, 2);
    for (int i = 0; i < kMixed.size(); ++i) {
        SCOPED_TRACE(i);
        const JobRunResult alone = run(list({kMixed[i]}), false);
        ASSERT_EQ(alone.rows.size(), 1);
        EXPECT_EQ(alone.rows[0].accepted, all.rows[i].accepted);
        EXPECT_EQ(alone.rows[0].articles, all.rows[i].articles);
        EXPECT_EQ(alone.rows[0].message, all.rows[i].message);
    }
    EXPECT_TRUE(all.rows[1].message.contains("1600")) << all.rows[1].message.toStdString();
    EXPECT_TRUE(all.rows[3].message.contains("Schwarz")) << all.rows[3].message.toStdString();
    // Only checked: nothing changed.
    EXPECT_TRUE(lines("osszesit").isEmpty());
    EXPECT_EQ(lines("reszosszesit"), (QMap<QString, qint64>{{"2400004", 3}}));
    EXPECT_EQ(dm->store().count("naplo"), 0);
}

TEST_F(JobRun, NothingIsKeptWhenCancelledOrAllOrNothingFails) {
    struct Case {
        const char* name;
        bool allOrNothing;
        int cancelAfter;
        bool merged;
    };
    // The merging case has to stay last: the tables are not emptied between rounds, and the two
    // cases before it expect an empty order list and journal.
    const Case cases[] = {{"cancelled", false, 2, false},
                          {"all or nothing with a refused row", true, 0, false},
                          {"merged", false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JobRunResult r = run(list(kMixed), true, c.allOrNothing, c.cancelAfter);
        EXPECT_EQ(r.merged, c.merged);
        EXPECT_EQ(r.cancelled, c.cancelAfter > 0);
        // Holds for the merging case too: the articles of the list go to the order list without
        // using up or adding to the user's partial summary.
        EXPECT_EQ(lines("reszosszesit"), (QMap<QString, qint64>{{"2400004", 3}}));
        if (!c.merged) {
            EXPECT_TRUE(lines("osszesit").isEmpty());
            EXPECT_EQ(dm->store().count("naplo"), 0);
            continue;
        }
        // The expected order list is added up from the reported articles, since several windows
        // may need the same order number and then share one line. A missing key starts at 0.
        QMap<QString, qint64> sum;
        for (const JobResult& row : r.rows)
            for (const auto& [bsnr, pieces] : row.articles)
                sum[bsnr] += pieces;
        EXPECT_EQ(lines("osszesit"), sum);
        // One journal row per accepted window. Refused rows leave none, and without all-or-nothing
        // they don't hold back the merge of the others.
        EXPECT_EQ(dm->store().count("naplo"), r.accepted);
        EXPECT_FALSE(orders->JournalPending);
    }
}

// Lists from window design programs fill every column: a cell naming what a
// greyed-out choice of the dialog already shows counts as blank; any other
// value there is refused with its reason.
TEST_F(JobRun, FilledColumnsNamingFixedChoicesCountAsBlank) {
    const QStringList header{"Typ", "Breite", "Höhe", "Dritte", "Menge", "Variante", "Farbe", "Öffnung", "Material"};
    struct Case {
        const char* what;
        QStringList row, blank; // the filled row and the same window with the fixed cells left empty
        const char* refusal;    // empty: accepted
    };
    // Type 5 shows the cell forms: a third size of "0" counts as blank, and the fixed opening may
    // be given as "Rechts" or as index 0. "Links" for the same window is refused, with the column
    // named.
    const Case cases[] = {
        {"opening the dialog fixes, by caption",
         {"5", "800", "1000", "0", "1", "1", "0", "Rechts", "0"},
         {"5", "800", "1000", "", "1", "1", "0", "", "0"},
         ""},
        {"the same by index",
         {"5", "800", "1000", "0", "1", "1", "0", "0", "0"},
         {"5", "800", "1000", "", "1", "", "", "", ""},
         ""},
        {"variant and material the dialog fixes",
         {"61", "1000", "2100", "2000", "1", "1", "0", "0", "0"},
         {"61", "1000", "2100", "2000", "1", "", "0", "0", ""},
         ""},
        {"another opening than the fixed one", {"5", "800", "1000", "0", "1", "1", "0", "Links", "0"}, {}, "Öffnung"},
        {"another variant than the fixed one", {"61", "1000", "2100", "2000", "1", "0", "0", "0", "0"}, {}, "Variante"},
        {"a third size where the dialog offers none",
         {"1", "800", "1200", "500", "1", "0", "0", "0", "0"},
         {},
         "dritte Größe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run without merging, so the cases leave nothing in the tables for each other.
        const JobRunResult r = run(*jobListFromTable({header, c.row}, {}, nullptr), false);
        ASSERT_EQ(r.rows.size(), 1);
        const JobResult& row = r.rows[0];
        if (*c.refusal) {
            EXPECT_FALSE(row.accepted);
            EXPECT_TRUE(row.message.contains(QString::fromUtf8(c.refusal))) << row.message.toStdString();
            continue;
        }
        EXPECT_TRUE(row.accepted) << row.message.toStdString();
        // Being accepted isn't enough: the filled row must yield the same articles as the row with
        // blank cells, or the cell was taken as a choice after all.
        const JobRunResult blank = run(*jobListFromTable({header, c.blank}, {}, nullptr), false);
        ASSERT_EQ(blank.rows.size(), 1);
        EXPECT_TRUE(blank.rows[0].accepted) << blank.rows[0].message.toStdString();
        EXPECT_EQ(row.articles, blank.rows[0].articles);
    }
}
