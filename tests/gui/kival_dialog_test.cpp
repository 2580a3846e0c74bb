// The set selection dialog driven with mouse and keyboard over a small data set.
#include "configurator/Expansion.h"
#include "configurator/SelectionModel.h"
#include "configurator/TdmSelectionEnvironment.h"
#include "configurator/gui/Tfrmkival.h"
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "platform/ScriptedPrompter.h"
#include "platform/SettingsKey.h"
#include "render/TypePictures.h"
#include "session/AppContext.h"
#include "support/TempDataSet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace hv;

namespace {

using Lines = QMap<QString, int>;

// Opens the dialog over a data set with four types, active and ready for input. The helpers go
// through real mouse and key events, because digit filtering, focus changes and the rules checked
// on leaving a group do not react to values set directly.
struct KivalDialog : ::testing::Test {
    hvtest::TempDataSet data;
    hvtest::TempConfig& config = data.config();
    ScriptedPrompter prompter;
    TDM* dm = nullptr;
    AppContext ctx;
    std::unique_ptr<Tfrmkival> w;

    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            // QApplication keeps a reference to argc and the argv pointers for its whole life, so
            // they must be static. An application that already exists is reused, as Qt allows only
            // one.
            static int argc = 1;
            static char name[] = "test_gui";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(data.open(prompter));
        dm = &data.dm();
        const ProgramFolders* folders = &data.folders();
        // Makes type 1 the working type, which is what the dialog opens with.
        data.addSettingsRow({{"Kod", 1}, {"KR", false}});
        // The types and their pictures have to exist before the dialog is constructed, since it
        // shows the list and the first picture straight away.
        type(1, 1, "Dreh-Kipp-Fenster", 280, 1600, 280, 2400, 3);
        type(2, 5, "Dreh-Stulpfenster", 560, 2400, 400, 2400, 0);
        type(3, 23, "Hebe-Schiebe-Tür", 670, 3350, 1700, 2800, 0);
        type(4, 24, "Hebe-Schiebe-Tür beidseitig", 670, 3350, 1700, 2800, 0);
        ensureTypePictures(folders->utvonal + "icon", typeRowsOf(*dm));
        // The key must exist for the choices to be saved on closing; without it the dialog reports
        // an error, as the registry test shows.
        SettingsKey::createKey();

        ctx.dm = dm;
        ctx.prompter = &prompter;
        ctx.folders = *folders;
        w = std::make_unique<Tfrmkival>(ctx);
        w->show();
        w->activateWindow();
        // Many checks ask which widget has the focus, and that is only defined in an active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override { w.reset(); }

    // Adds a type with its name in three languages and its size limits. Type 23, for example, is
    // listed as "Típus 23", by its German name, or as "Tip 23".
    void type(int sorsz, int code, const QString& german, int szmin, int szmax, int mmin, int mmax, int rudzar) {
        Row r;
        r.set("Sorsz", sorsz);
        r.set("Tipuskod", code);
        r.set("Megnevezes", QStringLiteral("Típus %1").arg(code));
        r.set("Nemet", german);
        r.set("Szerb", QStringLiteral("Tip %1").arg(code));
        r.set("Szmin", szmin);
        r.set("Szmax", szmax);
        r.set("Mmin", mmin);
        r.set("Mmax", mmax);
        r.set("Rudzar", rudzar);
        dm->store().insert("tipus", r);
    }

    // Picks a type from the open list with the mouse.
    void chooseType(const QString& name) {
        QComboBox* c = w->DBLCtipus;
        const int row = c->findText(name);
        ASSERT_GE(row, 0) << name.toStdString();
        // The focus is set by hand because the popup is opened by a call and not by a click. Rules
        // that run when another group loses the focus would otherwise not fire.
        c->setFocus(Qt::MouseFocusReason);
        c->showPopup();
        QAbstractItemView* v = c->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v->window()));
        // The item's rectangle is given in viewport coordinates, so the click must go to the
        // viewport and not to the view.
        const QRect r = v->visualRect(v->model()->index(row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(c->currentText(), name);
    }
    // Clicks into the edit, selects its text and types over it.
    void typeInto(QLineEdit* e, const QString& text) {
        // Selecting everything first makes the first accepted key replace the old text. A refused
        // key leaves the selection alone.
        QTest::mouseClick(e, Qt::LeftButton);
        ASSERT_TRUE(e->hasFocus()) << e->objectName().toStdString();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, text);
    }
    // Clicks near the left edge, where the box or button is drawn, because the middle of a wide
    // control may lie beyond its text.
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }
    static QStringList items(QGroupBox* g) {
        QStringList out;
        // radio() returns null after the last button, which ends the loop. isHidden() looks at the
        // button's own state, so the result does not depend on whether the window is shown.
        for (int i = 0; QRadioButton* b = Tfrmkival::radio(g, i); ++i)
            if (!b->isHidden())
                out << b->text();
        return out;
    }

    // Puts one module into a set. Darab is 1, so the set does not multiply the module's
    // quantities.
    void setRow(int garkod, const QString& modul, int meretkod) {
        Row r;
        r.set("Garkod", garkod);
        r.set("Modulkod", modul);
        r.set("Meretkod", meretkod);
        r.set("Darab", 1);
        r.set("Getriebe", 1);
        dm->store().insert("garnitura", r);
    }
    // Adds an article to a module for sizes from min to max. A range of 0 to 0 means that it is
    // taken at every size.
    void moduleRow(const QString& modul, const QString& bsnr, int min, int max) {
        Row r;
        r.set("Modulkod", modul);
        r.set("BSNR", bsnr);
        r.set("Min", min);
        r.set("Max", max);
        r.set("Szinkod", 0);
        r.set("Nyitaskod", 0);
        r.set("Mennyiseg", 1);
        dm->store().insert("modul", r);
    }
    // Reads the partial summary as article number and quantity. A second row with the same number
    // would replace the first in the map instead of adding to it.
    Lines partial() {
        Lines out;
        for (const Row& r : dm->store().select("reszosszesit"))
            out.insert(r.value("BSNR").toString(), r.value("Darab").toInt());
        return out;
    }
    // Takes the first row of tarolo, so the table must not be empty.
    QVariant working(const char* field) { return dm->store().select("tarolo").first().value(field); }
};

} // namespace

TEST_F(KivalDialog, OpensWithTheWorkingTypeAndItsRules) {
    EXPECT_EQ(w->windowTitle(), "Daten");
    // The dialog publishes its model through the context, where other windows can reach the
    // current selection.
    EXPECT_EQ(ctx.selection, &w->model());
    QStringList names;
    for (int i = 0; i < w->DBLCtipus->count(); ++i)
        names << w->DBLCtipus->itemText(i);
    EXPECT_EQ(names, QStringList({"Dreh-Kipp-Fenster", "Dreh-Stulpfenster", "Hebe-Schiebe-Tür",
                                  "Hebe-Schiebe-Tür beidseitig"}));
    EXPECT_EQ(w->DBLCtipus->currentText(), "Dreh-Kipp-Fenster");
    EXPECT_EQ(w->rgptip->title(), "Tip");
    EXPECT_EQ(items(w->rgptip), QStringList({"Normal", "Hv-Line", "Lumbra"}));
    EXPECT_EQ(Tfrmkival::itemIndex(w->rgptip), 1);
    EXPECT_EQ(w->rgpanyag->title(), "Material");
    EXPECT_EQ(items(w->rgpanyag), QStringList({"KF", "Holc", "Alu"}));
    EXPECT_EQ(items(w->rgpszin), QStringList({"Weiss", "Braun", "Natur/EV1", "Schwarz"}));
    EXPECT_EQ(w->Bandseite->title(), "Bandseite");
    // The opening group sits inside the Bandseite box, so hiding or moving that box takes the
    // group with it.
    EXPECT_TRUE(w->Bandseite->isAncestorOf(w->rgpnyitas));
    EXPECT_EQ(w->Btnkivalaszt->text(), "Weiter..");
    EXPECT_EQ(w->Btnbezaras->text(), "&Abbrechen");
    EXPECT_FALSE(w->Btnkivalaszt->isEnabled());
    EXPECT_EQ(w->LbSzmin->text(), "280");
    EXPECT_EQ(w->lbSzmax->text(), "1600");
    EXPECT_EQ(w->Lbszelesseg->text(), "Breite:");
    EXPECT_EQ(w->LRb->text(), "VS höhe:");
    // Type 1 has no use for the third size, so the edit is disabled and greyed; a scheme type
    // enables it again.
    EXPECT_FALSE(w->Erab->isEnabled());
    EXPECT_EQ(w->Erab->palette().color(QPalette::Base), QColor(0x80, 0x80, 0x80));
    EXPECT_FALSE(w->Efok->isVisible());
    EXPECT_TRUE(w->cb->isVisible());
    EXPECT_EQ(w->cb->text(), "Getriebe 3");
    EXPECT_FALSE(w->Cbts->isVisible()); // part of every set of this type
    // The picture of type 1 opening to the right, centred at x = 385.
    ASSERT_TRUE(w->Image1->isVisible());
    // The left edge is the centre minus half the picture width, so the picture stays centred at
    // 385 if the width constant changes.
    EXPECT_EQ(w->Image1->geometry(), QRect(385 - kTypePictureWidth / 2, 44, kTypePictureWidth, kTypePictureHeight));
    EXPECT_TRUE(w->model().picturePath().endsWith("icon/10.bmp"));
    // The type list has the focus and shows its hint.
    EXPECT_TRUE(w->DBLCtipus->hasFocus());
    EXPECT_EQ(w->StatusText->text(), "Garnitura kiválasztása");
    // Letters are refused in the type list as in the size edits.
    QTest::keyClick(w->DBLCtipus, Qt::Key_H);
    // The refused letter beeps and leaves the choice alone; an ordinary combo box would jump to
    // the next entry starting with H.
    EXPECT_EQ(prompter.beeps(), 1);
    EXPECT_EQ(w->DBLCtipus->currentText(), "Dreh-Kipp-Fenster");
}

TEST_F(KivalDialog, WeiterFollowsTheSizesAndTheirLimits) {
    // Without a width the other sizes snap back to "0".
    typeInto(w->Emagassag, "5");
    EXPECT_EQ(w->Emagassag->text(), "0");
    EXPECT_EQ(w->StatusText->text(), "Magasság megadása");

    struct Case {
        const char* width;
        const char* height;
        bool enabled;
    };
    // The limits of type 1 are 280 to 1600 wide and 280 to 2400 high, and both ends count as
    // valid. So 1600 x 2400 and 280 x 280 pass, while 1601, or 279 on either side, does not.
    for (const Case& c : {Case{"600", "1000", true}, Case{"1600", "2400", true}, Case{"280", "280", true},
                          Case{"1601", "1000", false}, Case{"600", "279", false}, Case{"279", "1000", false}}) {
        // The width goes in first, because a height typed without a width is reset to "0".
        typeInto(w->Eszelesseg, c.width);
        typeInto(w->Emagassag, c.height);
        EXPECT_EQ(w->Btnkivalaszt->isEnabled(), c.enabled) << c.width << " x " << c.height;
        // The hint panel says why, in place of a message box.
        const QString hint = w->Hinweis->text();
        EXPECT_TRUE(w->Hinweis->isVisible());
        // The hint has to mention the lock exactly when the button is disabled, so both directions
        // are checked in one comparison.
        EXPECT_EQ(hint.contains(QString::fromUtf8("„Weiter..“ gesperrt")), !c.enabled) << hint.toStdString();
        if (!c.enabled)
            EXPECT_TRUE(hint.contains(QString::fromUtf8("nächste zulässige"))) << hint.toStdString();
    }
    // Sizes out of range are explained in the panel only; a message box at each keystroke would
    // get in the way of typing.
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    // Switching the picture's opening moves to its file.
    click(Tfrmkival::radio(w->rgpnyitas, 1));
    EXPECT_TRUE(w->model().picturePath().endsWith("icon/11.bmp"));
    EXPECT_TRUE(w->Image1->isVisible());
}

TEST_F(KivalDialog, EditsTakeDigitsAndEnterMovesOn) {
    // The x and the dot are refused with a beep each, and 6, 0 and 0 remain.
    typeInto(w->Eszelesseg, "6x0.0");
    EXPECT_EQ(w->Eszelesseg->text(), "600");
    EXPECT_EQ(prompter.beeps(), 2);
    QTest::keyClick(w->Eszelesseg, Qt::Key_Return);
    EXPECT_TRUE(w->Emagassag->hasFocus());
    EXPECT_EQ(w->StatusText->text(), "Magasság megadása");
    QTest::keyClicks(w->Emagassag, "1200");
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter; both have to move on.
    QTest::keyClick(w->Emagassag, Qt::Key_Enter);
    // The third edit is disabled for this type: Enter skips it.
    EXPECT_TRUE(w->Emennyiseg->hasFocus());
    EXPECT_EQ(w->StatusText->text(), "Darabszám");
    QTest::keyClick(w->Emennyiseg, Qt::Key_A, Qt::ControlModifier);
    // The quantity edit accepts a minus sign. Only the a is refused, which brings the beeps from 2
    // to 3.
    QTest::keyClicks(w->Emennyiseg, "-3a");
    EXPECT_EQ(w->Emennyiseg->text(), "-3");
    EXPECT_EQ(prompter.beeps(), 3);
    EXPECT_EQ(w->model().control(Control::Quantity).text, "-3");
    EXPECT_TRUE(w->Btnkivalaszt->isEnabled());
}

TEST_F(KivalDialog, ASchemeTypeRelabelsTheDialog) {
    chooseType("Hebe-Schiebe-Tür");
    EXPECT_EQ(w->model().typeCode(), 23);
    // Choosing a type writes its code to the working row at once, without waiting for Weiter.
    EXPECT_EQ(working("Kod").toInt(), 23);
    EXPECT_EQ(w->rgptip->title(), "Ausführng");
    EXPECT_EQ(items(w->rgptip), QStringList({"ARVO LIFT 68", "ARVO LIFT 78", "Kalder 300"}));
    EXPECT_EQ(w->rgpanyag->title(), "Séma");
    EXPECT_EQ(items(w->rgpanyag), QStringList({"A Séma", "C Séma", "D Séma", "E Séma", "L Séma"}));
    EXPECT_FALSE(w->Checkeckband->isVisible());
    EXPECT_TRUE(w->Erab->isEnabled());
    // The decimal 14273723 is 0xD9CCBB, the same colour stored with red in the lowest byte. Read
    // back to front, the bytes give red BB, green CC and blue D9.
    EXPECT_EQ(w->Erab->palette().color(QPalette::Base).rgb(), qRgb(0xBB, 0xCC, 0xD9)); // 14273723
    EXPECT_EQ(w->LRb->text(), "RAB:");
    EXPECT_EQ(w->Rabmhat->text(), "=< 6700");
    EXPECT_EQ(w->cb->text(), "RX0417-02");
    EXPECT_TRUE(w->model().picturePath().endsWith("icon/2300.bmp"));
    EXPECT_TRUE(w->Image1->isVisible());

    // "E Séma": variant 2 and opening "Links", fixed.
    click(Tfrmkival::radio(w->rgpanyag, 3));
    // The clicked scheme sets two other groups as well and locks the opening. The limit shown for
    // the third size changes with it, from 6700 to 10000.
    EXPECT_EQ(Tfrmkival::itemIndex(w->rgpanyag), 3);
    EXPECT_EQ(Tfrmkival::itemIndex(w->rgptip), 2);
    EXPECT_EQ(Tfrmkival::itemIndex(w->rgpnyitas), 1);
    EXPECT_FALSE(w->rgpnyitas->isEnabled());
    EXPECT_EQ(w->Rabmhat->text(), "=< 10000");
    // The digits match type 23, opening index 1 and scheme index 3; before the click the file was
    // 2300.bmp.
    EXPECT_TRUE(w->model().picturePath().endsWith("icon/2313.bmp"));

    typeInto(w->Eszelesseg, "1000");
    typeInto(w->Emagassag, "2000");
    typeInto(w->Erab, "1329");
    // With a width of 1000, 1329 is refused. At the upper end 10012 is accepted and 10013 is not,
    // so the check lets through 12 more than the 10000 on the label.
    EXPECT_FALSE(w->Btnkivalaszt->isEnabled());
    typeInto(w->Erab, "10012");
    EXPECT_TRUE(w->Btnkivalaszt->isEnabled());
    // Saves a picture of the dialog only when the variable names a file, so a normal run writes
    // nothing.
    if (const QByteArray out = qgetenv("HV_KIVAL_SCREENSHOT"); !out.isEmpty())
        w->grab().save(QString::fromLocal8Bit(out));
    typeInto(w->Erab, "10013");
    EXPECT_FALSE(w->Btnkivalaszt->isEnabled());
}

TEST_F(KivalDialog, RulesThatSpeakUp) {
    // Black is not made for this door.
    chooseType("Hebe-Schiebe-Tür beidseitig");
    EXPECT_FALSE(w->rgptip->isEnabled());
    click(Tfrmkival::radio(w->rgpszin, 3));
    EXPECT_EQ(prompter.messages(), QStringList{"Die Farbe Schwarz ist für diesen Typ nicht verfügbar!"});
    // The refused colour does not stay selected: the group goes back to index 0 after the message.
    EXPECT_EQ(Tfrmkival::itemIndex(w->rgpszin), 0);
    prompter.clear();

    // Aluminium does not fit type 5: on leaving the group the type falls back to 1.
    chooseType("Dreh-Stulpfenster");
    click(Tfrmkival::radio(w->rgpanyag, 2));
    // Choosing aluminium says nothing yet. The rule runs when the focus leaves the group, which is
    // why the next step clicks into another edit.
    EXPECT_TRUE(prompter.messages().isEmpty());
    QTest::mouseClick(w->Eszelesseg, Qt::LeftButton);
    EXPECT_EQ(prompter.messages(), QStringList{"A kiválasztott típus alumíniumra nem alkalmazható"});
    EXPECT_EQ(w->model().typeCode(), 1);
    EXPECT_EQ(w->DBLCtipus->currentText(), "Dreh-Kipp-Fenster");
    // The focus goes to the type list and not to the clicked edit, since the type has just been
    // changed for the user.
    EXPECT_TRUE(w->DBLCtipus->hasFocus());
    EXPECT_FALSE(w->Erab->isEnabled());
}

TEST_F(KivalDialog, WeiterExpandsIntoThePartialSummary) {
    // Type 1, variant "Hv-Line", plastic: set 101.
    setRow(101, "M1", 1);
    // The width of 600 lies within 300 to 799, so NARROW is taken and WIDE is not. The height of
    // 1000 would have picked WIDE, so the test also shows which size the range is compared with.
    moduleRow("M1", "NARROW", 300, 799);
    moduleRow("M1", "WIDE", 800, 2000);
    moduleRow("M1", "ALWAYS", 0, 0);
    QStringList calls;
    // Both callbacks write to one list, so the comparison below proves the order: the flags are
    // settled before the expansion, and the order window comes after it.
    w->onBeforeExpand = [&] { calls << QStringLiteral("flags, GearMask %1").arg(dm->GearMask); };
    Lines shown;
    w->showOrderWindow = [&] {
        calls << QStringLiteral("order window");
        shown = partial();
        EXPECT_FALSE(w->Btnkivalaszt->isEnabled()); // while the order window is open
    };

    typeInto(w->Eszelesseg, "600");
    typeInto(w->Emagassag, "1000");
    typeInto(w->Emennyiseg, "2");
    ASSERT_TRUE(w->Btnkivalaszt->isEnabled());
    click(w->Btnkivalaszt);
    EXPECT_EQ(calls, QStringList({"flags, GearMask 5", "order window"}));
    // A quantity of 2 times 1 per module gives 2 of each article. The summary is read inside the
    // callback, which proves it is complete before the order window opens.
    EXPECT_EQ(shown, (Lines{{"NARROW", 2}, {"ALWAYS", 2}}));
    EXPECT_EQ(partial(), shown);
    EXPECT_TRUE(working("KR").toBool());
    // The expansion leaves the set number 101 in the working row.
    EXPECT_EQ(working("Vezkod").toInt(), 101);
    EXPECT_TRUE(w->Btnkivalaszt->isEnabled());
    EXPECT_TRUE(w->DBLCtipus->hasFocus());
    EXPECT_TRUE(prompter.messages().isEmpty());

    // The "3" gear box changes the mask the set filter reads.
    click(w->cb);
    ASSERT_TRUE(w->cb->isChecked());
    calls.clear();
    click(w->Btnkivalaszt);
    // The mask goes from 5 (binary 0101) to 9 (binary 1001): the bit of value 4 gives way to the
    // one of value 8, and the lowest stays set.
    EXPECT_EQ(calls.value(0), "flags, GearMask 9");

    // A quantity that is no whole number stops the expansion; the order window stays closed.
    typeInto(w->Emennyiseg, "-");
    calls.clear();
    click(w->Btnkivalaszt);
    // The first callback still runs, because the quantity is converted only afterwards. The order
    // window is missing from the list.
    EXPECT_EQ(calls, QStringList{"flags, GearMask 9"});
    EXPECT_EQ(prompter.messages(), QStringList{integerConversionError("-")});
    // The lines of the previous expansion are gone too, so a failed run cannot leave old
    // quantities behind.
    EXPECT_TRUE(partial().isEmpty());
    EXPECT_FALSE(w->Btnkivalaszt->isEnabled());
    // The next refresh enables it again.
    typeInto(w->Eszelesseg, "700");
    EXPECT_TRUE(w->Btnkivalaszt->isEnabled());
}

TEST_F(KivalDialog, ChoicesSurviveThroughTheRegistry) {
    click(Tfrmkival::radio(w->rgpszin, 1));
    click(Tfrmkival::radio(w->rgpnyitas, 1));
    ASSERT_TRUE(w->Checkeckband->isEnabled());
    click(w->Checkeckband);
    // Closing the dialog is what saves the choices; the key read below was filled by this click.
    click(w->Btnbezaras);
    EXPECT_FALSE(w->isVisible());
    // Shown again, it starts at the type list.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_TRUE(w->DBLCtipus->hasFocus());
    w->hide();
    {
        // The block ends the key's life before the second dialog opens the settings itself, and
        // sync() has written the changes by then.
        auto key = SettingsKey::open(false);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->readInteger("pant"), 1);
        EXPECT_EQ(key->readInteger("szin"), 1);
        EXPECT_EQ(key->readInteger("anyag"), 0);
        EXPECT_EQ(key->readInteger("nyitas"), 1);
        EXPECT_EQ(key->readBool("eckband"), true);
        EXPECT_EQ(key->readBool("TS"), true); // checked and hidden for this type
        EXPECT_TRUE(prompter.messages().isEmpty());

        // Start-up takes them back into a dialog.
        key->writeInteger("pant", 2);
        key->writeInteger("anyag", 1);
        key->writeBool("TS", false);
        key->sync();
    }
    // The second dialog gets its own copy of the context, because a dialog enters its model there
    // and would replace the first one's.
    AppContext other = ctx;
    Tfrmkival again(other);
    EXPECT_TRUE(again.restoreFromRegistry());
    // The 2 is the new pant value, the three ones are szin, anyag and nyitas, then come eckband
    // and the cleared TS.
    EXPECT_EQ(again.model().settingsToSave(), (SelectionSettings{2, 1, 1, 1, true, false}));
    EXPECT_EQ(Tfrmkival::itemIndex(again.rgpszin), 1);
    EXPECT_EQ(Tfrmkival::itemIndex(again.rgpanyag), 1);
    EXPECT_TRUE(again.model().eckbandMemory());

    // Without the key the choices are kept and closing says so.
    QFile::remove(SettingsKey::filePath());
    ASSERT_FALSE(SettingsKey::keyExists());
    // A missing key is reported by the return value only, and the model keeps what was restored
    // before.
    EXPECT_FALSE(again.restoreFromRegistry());
    EXPECT_EQ(again.model().settingsToSave().anyag, 1);
    again.show();
    // Closing tries to save, finds no key and reports it; this is the only message of the whole
    // test.
    again.reject();
    EXPECT_EQ(prompter.messages(), QStringList{"Hiba a regiszter megnyitásakor!"});
}

TEST_F(KivalDialog, TheTypeListShowsTheChosenLanguage) {
    // The number selects the name column: 0 for Megnevezes, 1 for Nemet and 2 for Szerb. The
    // chosen type stays the same while its text changes.
    w->setLanguage(0);
    EXPECT_EQ(w->DBLCtipus->currentText(), "Típus 1");
    w->setLanguage(2);
    EXPECT_EQ(w->DBLCtipus->itemText(2), "Tip 23");
    w->setLanguage(1);
    EXPECT_EQ(w->DBLCtipus->currentText(), "Dreh-Kipp-Fenster");
}
