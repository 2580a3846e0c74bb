// The customer table: nearest match, entry rules, export and import.
#include "SalesFixture.h"
#include "platform/Codepage.h"
#include "sales/Customers.h"

#include <QFile>

using namespace hv;
using namespace hv::test;

namespace {

// The base SetUp has to run before Customers is built, because the constructor is handed the
// inherited dm and prompter. A new object is made for each test, so no state carries over from one
// test to the next.
struct CustomersTest : SalesTest {
    std::unique_ptr<Customers> c;
    void SetUp() override {
        SalesTest::SetUp();
        c = std::make_unique<Customers>(*dm, prompter);
    }
};

// Codes are compared as text, not as numbers. The four codes sort as 1001, 120, 35, 7, so typing
// "2" lands on 35, where numeric order would give 7, and "100" lands on 1001 rather than 120.
// Empty input takes the first row. Names ignore case: "KOV" finds "Kovács Ablak" and "a" finds
// "ablakos".
TEST_F(CustomersTest, NearestMatchByNameAndCode) {
    customer("120", "Kovács Ablak");
    customer("35", "Körte Bt.");
    customer("7", "Lukács");
    customer("1001", "ablakos");
    struct Case {
        Customers::Order order;
        const char* typed;
        const char* expected;
    } cases[] = {
        {Customers::Order::Name, "Kö", "Körte Bt."},
        {Customers::Order::Name, "a", "ablakos"},
        {Customers::Order::Name, "KOV", "Kovács Ablak"},
        {Customers::Order::Name, "zz", "Lukács"}, // nothing follows: the last one
        {Customers::Order::Code, "2", "35"},
        {Customers::Order::Code, "100", "1001"},
        {Customers::Order::Code, "", "1001"},
    };
    for (const Case& k : cases) {
        // nearest() searches the rows it is given, so they must be listed in the same order that
        // is passed to it.
        const QList<Row> rows = c->list(k.order);
        const int i = Customers::nearest(rows, k.order, QString::fromUtf8(k.typed));
        // This has to be a fatal check, because i is used as an index into rows just below.
        ASSERT_GE(i, 0);
        const QString field = k.order == Customers::Order::Name ? "Vevonev" : "Vevokod";
        EXPECT_EQ(rows[i].value(field).toString(), QString::fromUtf8(k.expected)) << k.typed;
    }
}

// The two halves test one rule at two moments: acceptsKey() judges a single keystroke, and
// invalidField() judges the finished values, which may also have arrived without typing.
TEST_F(CustomersTest, EntryRulesOfTheFields) {
    struct Case {
        const char* field;
        QChar key;
        bool accepted;
    } cases[] = {
        {"Vevokod", u'7', true}, {"Vevokod", u' ', true}, {"Vevokod", u'a', false},
        {"Tel", u'x', false},    {"Tel", u'-', false},    {"Fax", u'0', true},
        {"Isz", u'B', false},    {"Vevonev", u'x', true}, {"Utca", u'.', true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Customers::acceptsKey(k.field, k.key), k.accepted) << k.field << " " << int(k.key.unicode());
    // "12 3" passes because a space is allowed in a code, so the dash in the telephone number is
    // the first offence. The key was given as "tel", yet the answer is the field's own spelling
    // "Tel".
    EXPECT_EQ(Customers::invalidField({{"Vevokod", "12 3"}, {"tel", "06-1"}}), "Tel");
    // A dash is only a problem in the numeric fields; in a name it passes, and an empty result
    // means that nothing was rejected.
    EXPECT_TRUE(Customers::invalidField({{"Vevokod", "12 3"}, {"Vevonev", "A-B"}}).isEmpty());
}

// The second add() must report failure by its return value and by a message, and must leave the
// first row as the only one.
TEST_F(CustomersTest, DuplicateCodeIsRefusedByTheTable) {
    ASSERT_TRUE(c->add({{"Vevokod", "5"}, {"Vevonev", "Első"}}));
    EXPECT_FALSE(c->add({{"Vevokod", "5"}, {"Vevonev", "Második"}}));
    EXPECT_EQ(store().count("vevo"), 1);
    EXPECT_FALSE(prompter.messages().isEmpty());
}

TEST_F(CustomersTest, ExportWritesHeadingAndFieldsUnquotedInTheCodePage) {
    const QString path = root("text/Vevo_db_exp.csv");
    ASSERT_TRUE(c->exportTo(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(decodeCodepage(f.readAll(), 1250), Customers::exportHeading() + "\r\n") << "empty table: heading only";
    // The same QFile object is opened again after the second export, and open() fails on a file
    // that is still open.
    f.close();

    // The customers are stored as 2, then 1, while the export is expected to list 1 first, so this
    // also checks the sorting by code.
    customer("2", "Szőlő, Kft.", "06 1 234");
    customer("1", "Semi;Colon");
    ASSERT_TRUE(c->exportTo(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The raw bytes are checked as well as the decoded text: in this code page ő is the single
    // byte F5, whereas UTF-8 would need two bytes.
    EXPECT_TRUE(bytes.contains("Sz\xF5l\xF5")) << "ő is written in Windows-1250";
    const QStringList lines = decodeCodepage(bytes, 1250).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // Nothing is quoted or escaped, so the semicolon inside the name goes out as it is and this
    // line splits into eleven pieces, against ten for the next customer.
    EXPECT_EQ(lines[1], "1;Semi;Colon;;;;;;0;0;0");
    EXPECT_EQ(lines[2], "2;Szőlő, Kft.;;;;06 1 234;;0;0;0");
}

TEST_F(CustomersTest, ExportToAFolderThatCannotBeWrittenSaysSo) {
    EXPECT_TRUE(c->exportTo(root("text/ok.csv")));
    // The first export made ok.csv a regular file, so a path below it cannot be created whatever
    // rights the user running the tests has.
    EXPECT_FALSE(c->exportTo(root("text/ok.csv/inner.csv")));
    EXPECT_TRUE(prompter.messages().contains("A file már nyitott!\n        Kérem zárja be!"));
}

// Codes are matched by their number, not their text: "0123" updates customer 123 and the numeric
// cell 9.0 updates customer 9. Headings are found whatever their case and column order. The row
// without a code is counted as skipped and does not stop the import.
TEST_F(CustomersTest, ImportUpdatesByNumberAndAddsTheRest) {
    customer("123", "Régi név", "555 1234");
    customer("9", "Kilenc");
    workbook(root("text/vevo.xlsx"), "import",
             {{"VEVOKOD", "vevonev", "varos", "isz", "utca", "tel"},
              {"0123", "Új név", "Győr", 9021.0, "Fő utca 1.", "999"},
              {"0456", "Friss Kft.", "Pécs", "7600", "Kossuth tér 2.", "111"},
              {9.0, "Kilenc Bt.", "Eger", "", "", ""},
              {QVariant(), "Kód nélkül", "", "", "", ""}});
    const Customers::ImportResult r = c->importFromFolder(folders());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.skipped, 1);
    // The updated customer is still found under "123", so the spelling "0123" in the workbook did
    // not replace the stored code.
    const Row old = *c->byCode("123");
    EXPECT_EQ(old.value("Vevonev").toString(), "Új név");
    EXPECT_EQ(old.value("Varos").toString(), "Győr");
    // The postal code came from a numeric cell, and it must be stored as "9021" without a decimal
    // part.
    EXPECT_EQ(old.value("Isz").toString(), "9021");
    EXPECT_EQ(old.value("Tel").toString(), "555 1234") << "the telephone is never imported";
    ASSERT_TRUE(c->byCode("0456")) << "a new customer keeps the code as the row holds it";
    // The workbook does hold "111" for this row, so the rule about telephone numbers covers new
    // customers as well as updated ones.
    EXPECT_EQ(c->byCode("0456")->value("Tel").toString(), "");
    EXPECT_EQ(c->nameOf("9"), "Kilenc Bt.");
    EXPECT_TRUE(prompter.messages().contains("Import ist koplet!"));
}

// Several workbooks start with a valid row that would rename customer 1 to "Más". If the import
// wrote rows as it read them, "Marad" would be lost before the faulty row was reached, so the last
// two checks of the loop prove that it is all or nothing.
TEST_F(CustomersTest, ImportFailuresChangeNothing) {
    customer("1", "Marad");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* message;
    } cases[] = {
        {"missing", [] {}, "Vevo.xls fehlen!"},
        {"no sheet import",
         [&] {
             // The content would be importable; only the sheet name is wrong, so this case
             // isolates the search for the sheet "import".
             workbook(root("text/vevo.xlsx"), "Munka1", {{"vevokod", "vevonev"}, {"1", "Más"}});
         },
         "Fehler!! vevo.xls fehlen. "},
        {"damaged",
         [&] {
             // The first four bytes are the signature of a zip file, which an .xlsx is, so the
             // file looks right at its start and fails only when it is really read. QFile closes
             // and flushes when the lambda ends, before the import runs.
             QFile f(root("text/vevo.xlsx"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("PK\x03\x04 not really a workbook");
         },
         "Fehler!! vevo.xls fehlen. "},
        {"too long name in a later row",
         [&] {
             workbook(root("text/vevo.xlsx"), "import",
                      {{"vevokod", "vevonev"}, {"1", "Más"}, {"2", QString(60, u'x')}});
         },
         "Fehler!! vevo.xls fehlen. "},
        // Codes as "customer add" takes them, each once; a sheet with no code at all is no import.
        {"letters in a code",
         [&] {
             workbook(root("text/vevo.xlsx"), "import", {{"vevokod", "vevonev"}, {"1", "Más"}, {"A7", "x"}});
         },
         "Fehler!! vevo.xls fehlen. \n%1, Datenzeile 2 (Zeile 3): die Kundennummer \"A7\""},
        {"a code twice",
         [&] {
             // "5" and "05" differ as text but have the same number, so they count as one code
             // given twice. The message names the later row and its spelling.
             workbook(root("text/vevo.xlsx"), "import", {{"vevokod", "vevonev"}, {"5", "a"}, {"05", "b"}});
         },
         "Fehler!! vevo.xls fehlen. \n%1, Datenzeile 2 (Zeile 3): die Kundennummer 05 steht mehrmals"},
        {"heading only",
         [&] {
             workbook(root("text/vevo.xlsx"), "import", {{"vevokod", "vevonev"}});
         },
         "Fehler!! vevo.xls fehlen. \n%1: das Blatt \"import\" hat keine Datenzeile"},
        {"no row with a code",
         [&] {
             workbook(root("text/vevo.xlsx"), "import", {{"vevokod", "vevonev"}, {QVariant(), "Ohne"}});
         },
         "Fehler!! vevo.xls fehlen. \n%1: das Blatt \"import\" hat keine Zeile mit einer Kundennummer (Zeile 2"},
    };
    for (const Case& k : cases) {
        // Each case starts without a workbook; otherwise "missing" would depend on its place in
        // the list and a case could read its predecessor's file.
        QFile::remove(root("text/vevo.xlsx"));
        prompter.clear();
        k.prepare();
        EXPECT_FALSE(c->importFromFolder(folders()).ok) << k.what;
        ASSERT_FALSE(prompter.messages().isEmpty()) << k.what;
        // Only the beginning is compared, so details may follow in the message. %1 stands for the
        // full path of the workbook, and texts without it pass through replace() unchanged.
        EXPECT_TRUE(
            prompter.messages().first().startsWith(QString::fromUtf8(k.message).replace("%1", root("text/vevo.xlsx"))))
            << k.what << ": " << prompter.messages().first().toStdString();
        EXPECT_EQ(c->nameOf("1"), "Marad") << k.what;
        EXPECT_EQ(store().count("vevo"), 1) << k.what;
    }
}

TEST_F(CustomersTest, ImportReadsTheLegacyWorkbookWhenNoNewOneExists) {
    // A real .xls fixture has no sheet "import": the failure message, nothing changed.
    const QString fixture = QStringLiteral(HV_FIXTURES "/spreadsheets/simple2003.xls");
    ASSERT_TRUE(QFile::exists(fixture));
    QFile::copy(fixture, root("text/vevo.xls"));
    // With no vevo.xlsx in the folder, the choice falls on vevo.xls. This is checked apart from
    // the import, whose failure alone would not show which file was picked.
    EXPECT_EQ(Customers::importWorkbook(folders()), root("text/vevo.xls"));
    EXPECT_FALSE(c->importFromFolder(folders()).ok);
    EXPECT_TRUE(prompter.messages().first().startsWith("Fehler!! vevo.xls fehlen. "));
}

} // namespace

namespace {

// Exact text wins over the number: "7" and "007" each find their own row although both have the
// value 7. Without an exact match the number decides, so " 0123 " finds 00123 once trimmed. "07"
// finds nothing, because two customers share the value 7 and neither is preferred.
TEST_F(CustomersTest, FindByCodeOrItsWholeNumberValue) {
    customer("00123", "Száz");
    customer("7", "Hét");
    customer("007", "Hét megint");
    customer("AB1", "Betűs");
    struct Case {
        const char* typed;
        const char* found; // empty: none
    } cases[] = {
        {"00123", "00123"}, {"123", "00123"}, {" 0123 ", "00123"}, {"007", "007"},
        {"7", "7"},         {"07", ""},       {"AB1", "AB1"},      {"999", ""},
    };
    for (const Case& k : cases) {
        const auto r = c->find(k.typed);
        // A null QString compares equal to an empty one, so an empty expected text matches the
        // case where nothing was found.
        EXPECT_EQ(r ? r->value("Vevokod").toString() : QString(), QString::fromLatin1(k.found)) << k.typed;
    }
}

} // namespace
