// The notes dialog's state: texts, customer list, "Zustande", the values it
// hands to the order report and the remarks file "Megjegyzes.txt".
#include "OrderPrintFixture.h"
#include "orders/NotesModel.h"
#include "platform/Codepage.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

using namespace hv;
using namespace hv::printtest;

namespace {

// A file that is missing or can't be opened reads as an empty array, so a byte comparison on it
// fails as an ordinary expectation.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves this helper only, not the test that calls it. The bytes are flushed and the
// file closed when f goes out of scope, so a model can read it straight after the call.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct NotesTest : PrintStoreTest {
    QString folder() const { return root; }
    // The spelling matters: a later test writes the same name in another case and checks that this
    // exact one does not appear.
    QString file() const { return QDir(root).filePath("Megjegyzes.txt"); }
};

} // namespace

TEST_F(NotesTest, StartsWithBestellungAndNothingToHandOver) {
    NotesModel m(prompter, folder());
    EXPECT_EQ(NotesModel::windowCaption(), "Zusätzlich information");
    EXPECT_EQ(NotesModel::kinds(), (QStringList{"Angebot", "Bestellung"}));
    EXPECT_EQ(m.kindIndex(), 1);
    EXPECT_EQ(m.kindText(), "Bestellung");
    EXPECT_FALSE(m.cancelled());
    EXPECT_EQ(m.reportValues(), CustomerBlock{});
    // The list has two entries, so 0 and 1 are the valid indexes.
    m.setKindIndex(5); // not an item: unchanged
    EXPECT_EQ(m.kindIndex(), 1);
}

TEST_F(NotesTest, JaHandsTheTextsOverAndAbrechenClearsThem) {
    NotesModel m(prompter, folder());
    m.setAddressee("Muster Kft.");
    m.setOrderNumber("R-17");
    m.setKindIndex(0);
    // The CR LF must be taken as one line break: the report gets two lines with no carriage return
    // left at the end of the first.
    m.setRemarks("erste Zeile\r\nzweite Zeile");
    m.confirm();
    EXPECT_FALSE(m.cancelled());
    EXPECT_EQ(m.reportValues(), (CustomerBlock{"Muster Kft.", "Angebot", {"erste Zeile", "zweite Zeile"}, "R-17"}));

    // Cancelling empties the values for the report but leaves the input texts. The flag stays set
    // until resetCancelled().
    m.cancel();
    EXPECT_TRUE(m.cancelled());
    EXPECT_EQ(m.reportValues(), CustomerBlock{});
    EXPECT_EQ(m.addressee(), "Muster Kft.") << "the dialog keeps its texts for the next time";
    m.resetCancelled();
    EXPECT_FALSE(m.cancelled());

    // a preview takes the texts as they stand
    m.takeCurrentValues();
    // No confirm() came before this: takeCurrentValues() fills the report values by itself, after
    // cancel() had emptied them.
    EXPECT_EQ(m.reportValues().lvevo, "Muster Kft.");
    m.clearReportValues();
    EXPECT_EQ(m.reportValues(), CustomerBlock{});
}

TEST_F(NotesTest, CustomerListFillsTheAddressee) {
    for (const char* name : {"Nyírségi Ablak Kft.", "Duna Bt."}) {
        Row v;
        // The key comes from the rows already stored, so the two customers get 1001 and 1002.
        v.set("Vevokod", QString::number(dm->store().count("vevo") + 1001));
        v.set("Vevonev", QString::fromUtf8(name));
        dm->store().insert("vevo", v);
    }
    NotesModel m(prompter, folder());
    m.loadCustomers(*dm);
    // The names come in the order they were stored; sorted by name, "Duna Bt." would be first.
    EXPECT_EQ(m.customerNames(), (QStringList{"Nyírségi Ablak Kft.", "Duna Bt."}));
    m.chooseCustomer(1);
    EXPECT_EQ(m.addressee(), "Duna Bt.");
    // With two customers index 7 names nobody, and the earlier choice stays.
    m.chooseCustomer(7);
    EXPECT_EQ(m.addressee(), "Duna Bt.");
}

TEST_F(NotesTest, SaveAndOpenDialogsHandOverNameAndNumber) {
    NotesModel m(prompter, folder());
    m.handOver("Duna Bt.", "12");
    EXPECT_EQ(m.addressee(), "Duna Bt.");
    EXPECT_EQ(m.orderNumber(), "12");
    EXPECT_TRUE(m.reportValues().lvevo.isEmpty()) << "only \"Ja\" hands them to the report";
}

TEST_F(NotesTest, RemarksAreSavedToAndLoadedFromMegjegyzesTxt) {
    NotesModel m(prompter, folder());
    m.setRemarks("Lieferung Montag\nTor 3, Größe beachten");
    ASSERT_TRUE(m.save());
    // The remarks had no newline at the end, yet the file closes its last line with one. Line ends
    // are bare LF and the text is UTF-8, unlike the old file in the next test.
    EXPECT_EQ(readFile(file()), QByteArray("Lieferung Montag\nTor 3, Größe beachten\n"));

    // A second model starts without remarks, so what it shows after shown() can only come from the
    // file.
    NotesModel other(prompter, folder());
    other.shown();
    EXPECT_EQ(other.remarkLines(), (QStringList{"Lieferung Montag", "Tor 3, Größe beachten"}));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(NotesTest, LoadingKeepsTheRemarksWhenTheFileIsMissingAndReadsOldFiles) {
    NotesModel m(prompter, folder());
    m.setRemarks("bleibt");
    // There is no remarks file yet, so shown() has nothing to load and must not empty the text.
    m.shown();
    EXPECT_EQ(m.remarks(), "bleibt");

    // a file of the old program: code page 1250, CR LF, another case
    const auto bytes = encodeCodepage("Szállítás hétfőn\r\nKöszönjük\r\n", kDefaultCodepage);
    // The encoder yields no value for text the code page can't hold, so this check must come
    // before the dereference.
    ASSERT_TRUE(bytes);
    // This name differs from file() in case alone. The check after save() that file() does not
    // exist therefore needs a file system that tells case apart.
    writeFile(QDir(root).filePath("megjegyzes.TXT"), *bytes);
    m.shown();
    EXPECT_EQ(m.remarkLines(), (QStringList{"Szállítás hétfőn", "Köszönjük"}));
    ASSERT_TRUE(m.save());
    EXPECT_FALSE(QFile::exists(file())) << "the existing file is written, not a second one";
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(NotesTest, AnUnwritableFileIsReported) {
    // The parent folders don't exist either, so the file can't be created there.
    NotesModel m(prompter, QDir(root).filePath("no/such/folder"));
    m.setRemarks("x");
    EXPECT_FALSE(m.save());
    // The assertion ends the test when no message came, before messages()[0] would read past the
    // end of an empty list.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains("Megjegyzes.txt"));
}
