/*
 * Drives the settings dialog with simulated mouse and keyboard input, then compares the controls,
 * the stored settings record, the registry-style key and the footer file with what the input
 * should have caused. SetUp stores a profile and a one-line footer before it builds the window,
 * because the tests expect to find both on screen at once. Verwenden has to write the edits, while
 * Abrechen has to leave the stored profile and rate as they were. The window must be active in
 * every test, since several checks depend on which control holds the focus.
 */
#include "../shell/SettingsFixture.h"

#include "session/RegistryValues.h"
#include "shell/gui/TFrmbeallit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

using namespace hv;

namespace {

struct SettingsWindow : hvtest::SettingsFixture {
    int veka = 0, kbe = 0;
    std::unique_ptr<TFrmbeallit> w;

    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            // QApplication keeps a reference to argc and the argv pointer for its whole life, so
            // all three are static. The application is never deleted, and the instance check above
            // prevents a second one in the same process.
            static int argc = 1;
            static char name[] = "test_gui";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override {
        SettingsFixture::SetUp();
        veka = profile("Veka");
        kbe = profile("KBE");
        dm->postTarolo({{"Profil", veka}});
        QFile f(footerPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Vielen Dank\n");
        f.close();
        w = std::make_unique<TFrmbeallit>(*model);
        w->show();
        w->activateWindow();
        // In an inactive window setFocus gives no control the real focus, so the hasFocus checks
        // and the write on leaving the update box would fail for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override { w.reset(); }

    // Buttons take clicks on their indicator and caption, not on the empty
    // rest of a stretched widget.
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

    // Replaces the rate by key presses instead of setText, so the field's own key handling sees
    // each character. The length is read once before deleting: "260" takes three Backspaces from
    // the end. The focus stays in the field afterwards.
    void typeRate(const QString& text) {
        w->Dbarf->setFocus();
        QTest::keyClick(w->Dbarf, Qt::Key_End);
        for (int i = int(w->Dbarf->text().size()); i > 0; --i)
            QTest::keyClick(w->Dbarf, Qt::Key_Backspace);
        QTest::keyClicks(w->Dbarf, text);
    }
};

} // namespace

TEST_F(SettingsWindow, ShowsTheControlsAsTheyStart) {
    EXPECT_EQ(w->windowTitle(), "Einstellung");
    EXPECT_EQ(w->size(), QSize(452, 645));
    EXPECT_EQ(w->Memolabj->toPlainText(), "Vielen Dank");
    EXPECT_EQ(w->Dbarf->text(), "260");
    EXPECT_EQ(w->DBLookupComboBox2->count(), 2);
    EXPECT_EQ(w->DBLookupComboBox2->itemText(0), "KBE"); // by name
    EXPECT_EQ(w->DBLookupComboBox2->currentText(), "Veka");
    EXPECT_TRUE(w->Cbexport->isChecked());
    EXPECT_TRUE(w->Rb2->isChecked());
    EXPECT_FALSE(w->Rb2->isEnabled());
    EXPECT_FALSE(w->EDM->isEnabled());
    EXPECT_EQ(w->EDM->text(), "1 Euro");
    for (QGroupBox* g : {w->rgpnyelv, w->Rgpforma, w->Rgpsuly, w->Rgpexp, w->Rgpsep})
        EXPECT_EQ(TFrmbeallit::itemIndex(g), 0) << g->objectName().toStdString();
    EXPECT_EQ(w->Rgpforma->title(), "BSNR kode/pris");
    EXPECT_EQ(w->btnconverta->text(), "Verwenden");
    EXPECT_EQ(w->BitBtn2->text(), "Abrechen");
    const auto labels = w->StatusBar1->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first()->text(), "Einstellung");
    QStringList captions;
    for (QCheckBox* b : w->findChildren<QCheckBox*>())
        captions << b->text();
    // Captions are compared character by character, double spaces included; the order of the boxes
    // does not matter.
    for (const char* c : {"Automatisch taushen", "Zusatlich information", "Zustande journal",
                          "Table export mit Krt  kode", "Viradadoz Update", "Preis  zaigen", "Hebel", "Ruvo filter"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c;
}

TEST_F(SettingsWindow, RateTypedAndVerwendenAppliesEverything) {
    // The decimal comma is accepted as typed; the stored value checked below is the number 4.5.
    typeRate("4,5");
    QTest::keyClick(w->Dbarf, Qt::Key_X); // refused with a beep
    EXPECT_EQ(w->Dbarf->text(), "4,5");
    EXPECT_EQ(prompter.beeps(), 1);
    QTest::keyClick(w->Dbarf, Qt::Key_Return); // moves on, does not press Verwenden
    EXPECT_FALSE(w->Dbarf->hasFocus());
    EXPECT_TRUE(w->isVisible());

    click(w->rgpnyelv->findChild<QRadioButton*>("rgpnyelv_1"));
    click(w->Rgpforma->findChild<QRadioButton*>("Rgpforma_1"));
    // Rb1 has to be enabled by this click. A mouse click on a disabled button does nothing, and
    // the later check on rb1 would then fail.
    click(w->Cbhebel);
    EXPECT_TRUE(w->Rb1->isEnabled());
    click(w->Rb1);
    w->Memolabj->setFocus();
    // Ctrl+End goes to the end of the whole text, so the "!" follows "Vielen Dank" in the saved
    // footer.
    QTest::keyClick(w->Memolabj, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w->Memolabj, "!");

    QTest::mouseClick(w->btnconverta, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(tarolo("Arfolyam").toDouble(), 4.5);
    EXPECT_EQ(model->convertedPriceMask(), "### ##0.00");
    EXPECT_EQ(model->articleNumberField(), "BSNR2");
    EXPECT_EQ(model->descriptionField(), "nemet");
    EXPECT_EQ(key()->readInteger("nyelv"), 1);
    EXPECT_EQ(key()->readBool("rb1"), true);
    EXPECT_EQ(key()->readBool("rb2"), false);
    EXPECT_EQ(readFooterFile(footerPath()), QString("Vielen Dank!"));
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
}

// Traces an edit of "260": Delete at the start leaves "60", Backspace at the end leaves "6", and
// Left puts the cursor before it, so "9." gives "9.6". No beep may come, which proves that the DEL
// character is not refused like the X in the test above.
TEST_F(SettingsWindow, RateEditKeepsItsEditingKeys) {
    w->Dbarf->setFocus();
    QTest::keyClick(w->Dbarf, Qt::Key_Home);
    // Delete as X11 delivers it: with the character DEL.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
    QApplication::sendEvent(w->Dbarf, &del);
    QTest::keyClick(w->Dbarf, Qt::Key_End);
    QTest::keyClick(w->Dbarf, Qt::Key_Backspace);
    QTest::keyClick(w->Dbarf, Qt::Key_Left);
    QTest::keyClicks(w->Dbarf, "9.");
    EXPECT_EQ(w->Dbarf->text(), "9.6");
    EXPECT_EQ(prompter.beeps(), 0);
}

TEST_F(SettingsWindow, AbrechenKeepsTheStoredProfileAndRate) {
    w->DBLookupComboBox2->setFocus();
    QTest::keyClick(w->DBLookupComboBox2, Qt::Key_Up); // "KBE" comes before "Veka"
    // The choice reaches the model at once, before either button is pressed, so Abrechen has
    // something to take back.
    EXPECT_EQ(model->profile(), kbe);
    typeRate("50");
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(tarolo("Profil").toInt(), veka);
    EXPECT_DOUBLE_EQ(tarolo("Arfolyam").toDouble(), 260);
    EXPECT_FALSE(key()->valueExists("profil"));
    // The same window object is shown again. It must reload the stored values on show, or the box
    // would still hold the typed "50".
    w->show();
    EXPECT_EQ(w->DBLookupComboBox2->currentText(), "Veka");
    EXPECT_EQ(w->Dbarf->text(), "260");
}

TEST_F(SettingsWindow, LeavingTheUpdateBoxWritesRunOnce) {
    click(w->Cbupdate);
    // Without the focus here, the next line would cause no focus loss and nothing would be
    // written.
    ASSERT_TRUE(w->Cbupdate->hasFocus());
    w->Dbarf->setFocus(); // the box loses the focus
    auto runOnce = SettingsKey::open(true, QString::fromLatin1(kRunOnceKey));
    EXPECT_EQ(runOnce->readString(QString::fromLatin1(kRunOnceName)), QString::fromLatin1(kRunOnceValue));
    // The second click reverses the first, and leaving the box now has to remove the value again.
    // The key is opened afresh below to read the current state.
    click(w->Cbupdate);
    w->Dbarf->setFocus();
    EXPECT_FALSE(SettingsKey::open(true, QString::fromLatin1(kRunOnceKey))->valueExists(kRunOnceName));
}
