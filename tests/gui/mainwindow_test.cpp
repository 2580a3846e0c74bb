/*
 * Drives the main window, its help and About dialogs and the splash screen through actions, clicks
 * and key presses, and compares texts, geometry and state with fixed values. The fixture creates a
 * fresh program folder in a temporary directory, derives the folders, opens the data module and
 * only then builds the window, which stays hidden until a test shows it. A scripted prompter
 * collects the messages a user would see. The counter in the fixture rises whenever the settings
 * are applied, which is how tests notice that the window was activated.
 */
#include "data/ProgramRoot.h"
#include "data/Store.h"
#include "platform/ScriptedPrompter.h"
#include "platform/SettingsKey.h"
#include "shell/Startup.h"
#include "shell/gui/HelpFile.h"
#include "shell/gui/TFrmabout.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/Tfrmnyito.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace hv;

namespace {

void ensureApp() {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // static rather than locals that vanish on return.
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process. The first caller creates it and it is not
    // deleted here, so later tests share it.
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// Member order matters: members are destroyed in reverse, so the window goes before the startup
// object, and both go before the prompter, the context and the temporary folder they were built
// on.
struct MainWindowTest : ::testing::Test {
    hvtest::TempConfig config;
    QTemporaryDir tmp;
    // Initialised from tmp, so it has to stay declared after it.
    QString root = tmp.filePath("dovudivov");
    AppContext ctx;
    ScriptedPrompter prompter;
    std::unique_ptr<Startup> startup;
    std::unique_ptr<TFrmdovudivov> w;
    // Number of times startup->applySettings has run; tests read it as the count of window
    // activations.
    int applied = 0;

    void SetUp() override {
        ensureApp();
        // A failed ASSERT ends SetUp(), and GoogleTest then skips the test body but still calls
        // TearDown(), where w may still be null.
        ASSERT_TRUE(createProgramRoot(root, false).ok);
        {
            // The inner block destroys this store before openDataModule() runs below. The "tarolo"
            // table gets one row with its eight listed fields at zero.
            auto store = Store::open(root + "/adatok");
            Row t = Store::newRow(*findTable("tarolo"));
            for (const char* f : {"Grupp5", "MRL1", "MRL2", "MRL3", "MRL4", "MRL5", "Pant", "IP"})
                t.set(f, 0.0);
            store->insert("tarolo", t);
        }
        ctx.prompter = &prompter;
        // Lies inside the temporary directory, so it is removed with it.
        ctx.LocalBackupFolder = tmp.filePath("local");
        startup = std::make_unique<Startup>(ctx, prompter);
        ASSERT_TRUE(startup->deriveFolders());
        ASSERT_TRUE(startup->openDataModule());
        // Replaces the settings step with a counter. It is set before the window exists, so no
        // activation can be missed.
        startup->applySettings = [this] { ++applied; };
        w = std::make_unique<TFrmdovudivov>(ctx, *startup);
    }
    // A test may already have destroyed the window itself; resetting an empty pointer does
    // nothing.
    void TearDown() override { w.reset(); }

    // "Auftrag/Zustande/Garnitur": the menu path of an entry as the menu bar shows it.
    QString pathOf(QAction* target) const {
        // Depth-first search that passes the path so far down as prefix: "Auftrag/", then
        // "Auftrag/Zustande/", then the caption "Garnitur" completes it. It is a std::function
        // because a lambda cannot call itself by name. Entries are compared by pointer, since
        // captions such as "Drucken" occur in more than one menu.
        std::function<QString(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& prefix) -> QString {
            for (QAction* a : m->actions()) {
                if (a == target)
                    return prefix + a->text();
                if (a->menu()) {
                    const QString p = walk(a->menu(), prefix + a->text() + '/');
                    if (!p.isEmpty())
                        return p;
                }
            }
            // An empty path means "not in this menu", and the caller goes on with the next one.
            return {};
        };
        for (QAction* top : w->menuBar()->actions()) {
            // Entries such as "Beenden" sit directly in the bar without a menu, so their path is
            // the bare caption.
            if (top == target)
                return top->text();
            if (top->menu()) {
                const QString p = walk(top->menu(), top->text() + '/');
                if (!p.isEmpty())
                    return p;
            }
        }
        return {};
    }
};

} // namespace

// The window has no commands attached here, so the entries expected to be enabled are just the two
// help entries and "Beenden". attach() enables others, as a later test shows.
TEST_F(MainWindowTest, MenuEntriesHaveTheirCaptionsShortcutsAndStates) {
    struct Case {
        const char* name;
        // Compared exactly, including trailing blanks as in "Modul ". Decoded as UTF-8 because of
        // the umlauts.
        const char* path;
        // An empty string becomes an empty key sequence, which means that the entry must have no
        // shortcut.
        const char* shortcut;
        bool enabled;
    };
    const Case cases[] = {
        {"actGarnitur", "Auftrag/Zustande/Garnitur", "Ctrl+G", false},
        {"actArtikel", "Auftrag/Zustande/Artikel", "Ctrl+A", false},
        {"actFensterliste", "Auftrag/Fensterliste einlesen...", "", false},
        {"actDrucken", "Auftrag/Drucken", "", false},
        {"actDruckSeite", "Auftrag/Druck-seite", "", false},
        {"actEinzelPreis", "Auftrag/Preisliste/Einzel Preis", "", false},
        {"actArtikelGrupp", "Auftrag/Preisliste/Artikel-Grupp auswahlen", "", false},
        {"actProfilLesen", "Auftrag/Profil datenblatt lesen", "", false},
        {"actBeschlag", "Stammdaten/Beschlag...", "", false},
        {"actKunden", "Stammdaten/Kunden", "", false},
        {"actModulDrucken", "Stammdaten/Drucken/Modul ", "", false},
        {"actGarniturDrucken", "Stammdaten/Drucken/Garnitur ", "", false},
        {"actAuftragExport", "Stammdaten/Export excel/Auftrag.db", "", false},
        {"actStandart", "Einstellung/Standart...", "", false},
        {"actRabatt", "Einstellung/Rabatt...", "", false},
        {"actProfilDatenblatt", "Einstellung/Profil datenblatt...", "", false},
        {"actDrucker", "Einstellung/Drucker..", "", false},
        {"actSpeichern", "System/Speichern", "", false},
        {"actKundeAuftrage", "System/Reparieren/Kunde/Auftrage", "", false},
        {"actZustandeTable", "System/Reparieren/Zustande table", "", false},
        {"actTableStandard", "System/Reparieren/Table standard", "", false},
        {"actTablesExport", "System/Tales export Excel", "", false},
        {"actUpdateInternet", "System/Update(Internet)", "", false},
        {"actPreislisteGelesen", "System/Preisliste gelesen", "", false},
        {"actDatenAlias", "System/Daten alias", "", false},
        {"actInterneAktualisierung", "System/Interne Aktualisierung", "", false},
        {"actAlteDaten", "System/Alte Daten importieren...", "", false},
        {"actPvc", "Profildatenblätter/PVC", "", false},
        {"actHolz", "Profildatenblätter/Holz", "", false},
        {"actEingangstueren", "Profildatenblätter/Eingangstüren", "", false},
        {"actSpacer", "              ", "", false},
        {"actInhalt", "Hilfe/Inhaltsverzeichnis", "", true},
        {"actAbout", "Hilfe/About", "", true},
        {"actInternetVerbindung", "Hilfe/Internet Verbindung", "", false},
        {"actBeenden", "Beenden", "Ctrl+F4", true},
    };
    // Catches an action that was added without a row in the table; the loop catches the opposite
    // case, a row without an action.
    EXPECT_EQ(w->actionNames().size(), int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* a = w->action(c.name);
        // Fatal, because the lines below dereference the pointer.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(pathOf(a), QString::fromUtf8(c.path));
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
        EXPECT_EQ(a->isEnabled(), c.enabled);
    }
    QStringList top;
    // The paths above say nothing about order, so the sequence of the top entries is checked
    // separately. The blank spacer counts as an entry.
    for (QAction* a : w->menuBar()->actions())
        top << a->text();
    EXPECT_EQ(top, QStringList({"Auftrag", "Stammdaten", "Einstellung", "System", "Profildatenblätter",
                                "              ", "Hilfe", "Beenden"}));
    // The number stored in an action is not unique: "actDruckSeite" and "actProfilDatenblatt" both
    // carry 2.
    EXPECT_EQ(w->action("actDrucken")->data().toInt(), 1);
    EXPECT_EQ(w->action("actDruckSeite")->data().toInt(), 2);
    EXPECT_EQ(w->action("actProfilDatenblatt")->data().toInt(), 2);
    // An unknown name gives a null pointer, so callers have to check the result.
    EXPECT_EQ(w->action("nichtDa"), nullptr);
}

TEST_F(MainWindowTest, ToolBarShowsTheHintedEntriesWithSeparators) {
    QStringList hints;
    // Separators are written as "|", so one comparison covers the hints, their order and the
    // grouping, including the separator at the very end.
    for (QAction* a : w->toolBar()->actions())
        hints << (a->isSeparator() ? QStringLiteral("|") : a->toolTip());
    EXPECT_EQ(hints, QStringList({"Garnitur zustande", "Artikel hinzufügen", "Artikellist drucken", "Druck seit",
                                  "Preis liste", "Artikel grupp auswählen", "|", "Artikel stammdaten",
                                  "Kunden stamdaten", "Auftrag list export (excel  table)", "|", "Standard einstellung",
                                  "Rabatt angeben", "Profil datenblatt", "|", "Updet (Internet)", "|"}));
    EXPECT_EQ(w->toolBar()->height(), 29);
    EXPECT_EQ(w->toolBar()->palette().color(QPalette::Window), QColor(187, 204, 217));
}

TEST_F(MainWindowTest, WindowStatusPanelsAndActivation) {
    EXPECT_EQ(w->windowTitle(), "Hv-Viradadoz");
    // The menu bar's width depends on the font, so the expected value is computed: a hint of 500
    // gives 574, a hint of 620 gives 620.
    EXPECT_EQ(w->width(), qMax(574, w->menuBar()->sizeHint().width()));
    // The 365 pixels do not include the menu bar: with a bar 22 high the window is 387 high.
    EXPECT_EQ(w->height() - w->menuBar()->sizeHint().height(), 365);
    EXPECT_EQ(w->centralWidget()->palette().color(QPalette::Window), QColor(106, 53, 53));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint);

    const int widths[] = {160, 110, 80, 60, 50};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(w->statusPanel(i), nullptr);
        // Only a lower bound holds for the first panel, which may be wider than 160; the other
        // four have exact widths.
        if (i == 0) {
            EXPECT_GE(w->statusPanel(i)->width(), widths[i]);
        } else {
            EXPECT_EQ(w->statusPanel(i)->width(), widths[i]) << i;
        }
        EXPECT_EQ(w->statusPanel(i)->frameShadow(), i == 3 ? QFrame::Raised : QFrame::Sunken) << i;
        EXPECT_EQ(w->statusPanel(i)->alignment(), i == 0 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter) << i;
    }
    EXPECT_EQ(w->statusPanel(0)->text(), "   Viradadoz zustade program");
    // The version panel stays empty until the first activation fills it.
    EXPECT_TRUE(w->statusPanel(1)->text().isEmpty());

    // Showing the window runs its first activation.
    w->show();
    QApplication::processEvents();
    EXPECT_GE(w->menuBar()->width(), w->menuBar()->sizeHint().width()); // "Beenden" in sight
    EXPECT_EQ(w->statusPanel(1)->text(), "Version: 26.12.1");
    // The short date format depends on the system locale, so the expected text is built at run
    // time instead of being written out.
    EXPECT_EQ(w->statusPanel(2)->text(), QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(ctx.StartupDone);
    EXPECT_FALSE(w->isMaximized()); // "form1" absent
    // Each activation applies the settings again, not just the first: one from show(), one from
    // this call.
    w->activate();
    EXPECT_EQ(applied, 2);
}

TEST_F(MainWindowTest, PictureAndProgressBarFollowTheWindowSize) {
    EXPECT_FALSE(w->progressBar()->isVisible());
    EXPECT_EQ(w->progressBar()->size(), QSize(150, 17));
    EXPECT_EQ(w->image()->parentWidget(), w->centralWidget());
    for (const QSize s : {QSize(574, 400), QSize(800, 600), QSize(1200, 900)}) {
        w->resize(s);
        // Qt holds back the resize event of a hidden widget until it is shown, so the event is
        // sent by hand to make the window lay itself out now.
        QResizeEvent ev(s, w->size());
        QApplication::sendEvent(w.get(), &ev);
        const QSize outer = w->frameGeometry().size();
        // The picture is sized from the outer frame. For 800 x 600 it is 786 x 492, and the
        // progress bar below then starts at 786 / 2 - 100 = 293 and 492 / 2 = 246.
        EXPECT_EQ(w->image()->geometry(), QRect(4, 33, outer.width() - 14, outer.height() - 108));
        const QRect img = w->image()->geometry();
        EXPECT_EQ(w->progressBar()->geometry(), QRect(img.width() / 2 - 100, img.height() / 2, 150, 17));
    }
}

TEST_F(MainWindowTest, AttachedCommandsRunThenTheWindowActivatesAgain) {
    int garnitur = 0, kunden = 0;
    // Creates an empty picture file; the temporary QFile closes it at the end of the statement.
    // open() does not create folders, so "icon" must already exist.
    QFile(root + "/icon/hatterDS.jpg").open(QIODevice::WriteOnly);
    ASSERT_TRUE(w->attach("actGarnitur", [&] {
        ++garnitur;
        // Checked from inside the command, while it runs. Between commands the background is
        // expected to be gone.
        EXPECT_TRUE(w->workBackgroundShown());
    }));
    ASSERT_TRUE(w->attach("actKunden", [&] { ++kunden; }));
    EXPECT_TRUE(w->action("actGarnitur")->isEnabled());
    // Attaching to an unknown name is refused with false.
    EXPECT_FALSE(w->attach("nichtDa", [] {}));

    // The window is never shown in this test, so the counter starts at 0 and each finished command
    // adds exactly one activation.
    w->action("actKunden")->trigger();
    EXPECT_EQ(kunden, 1);
    EXPECT_EQ(applied, 1); // the activation after the modal window
    EXPECT_FALSE(w->workBackgroundShown());

    // A double click on the picture does what "Garnitur" does.
    QTest::mouseDClick(w->image(), Qt::LeftButton);
    EXPECT_EQ(garnitur, 1);
    EXPECT_EQ(applied, 2);

    // "Preisliste gelesen" is offered only while a price list waits in "preis".
    ASSERT_TRUE(w->attach("actPreislisteGelesen", [] {}));
    // attach() alone does not keep this entry enabled: every activation looks again for the price
    // list, so the file created below takes effect only with the next activate().
    w->activate();
    EXPECT_FALSE(w->action("actPreislisteGelesen")->isEnabled());
    QFile(root + "/preis/arlista.db").open(QIODevice::WriteOnly);
    w->activate();
    EXPECT_TRUE(w->action("actPreislisteGelesen")->isEnabled());
}

TEST_F(MainWindowTest, OnlyBeendenClosesTheWindowAndItsStateIsKept) {
    w->show();
    // close() alone is refused; only the "Beenden" action lets the window go.
    w->close();
    EXPECT_TRUE(w->isVisible());
    bool backedUp = false;
    w->beforeQuit = [&] { backedUp = true; };
    w->action("actBeenden")->trigger();
    EXPECT_TRUE(backedUp);
    EXPECT_FALSE(w->isVisible());
    // The window is destroyed before the setting is read, so its state has been stored by then. It
    // was never maximised, hence "wsNormal".
    w.reset();
    EXPECT_EQ(SettingsKey::open(true)->readString("form1"), QString("wsNormal"));
}

TEST_F(MainWindowTest, HelpOpensTheIndexPage) {
    QUrl opened;
    // Stands in for the browser: it records the address and reports success, so no program is
    // started.
    w->openUrl = [&](const QUrl& u) {
        opened = u;
        return true;
    };
    w->action("actInhalt")->trigger();
    ASSERT_TRUE(opened.isLocalFile());
    EXPECT_TRUE(opened.toLocalFile().endsWith("help/index.html"));
    QFile f(opened.toLocalFile());
    // Opening the file proves that the page exists and not merely that an address was formed.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Hv-Viradadoz"));
    EXPECT_TRUE(prompter.messages().isEmpty());

    // With a missing manual the user gets one message naming the file. The list was empty just
    // above, so that message comes from this attempt.
    w->setHelpFile(tmp.filePath("fehlt.html"));
    w->action("actInhalt")->trigger();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().contains("fehlt.html"));
}

// Without a browser to start, F1 says so and names the manual's file, and a
// browser named in $BROWSER (or one on the PATH) counts.
TEST_F(MainWindowTest, F1WithoutABrowserNamesTheManual) {
    // Both variables belong to the whole process and are put back below. An unset variable yields
    // a null array, which differs from one that is set but empty.
    const QByteArray path = qgetenv("PATH"), browser = qgetenv("BROWSER");
    QTemporaryDir bin;
    auto tool = [&](const char* name) {
        QFile f(bin.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        // The script needs the execute right to count as a program when the PATH is searched.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // The PATH holds nothing but this folder, so browsers installed on the machine cannot change
    // the result.
    qputenv("PATH", bin.path().toLocal8Bit());
    qunsetenv("BROWSER");
    const QString manual = tmp.filePath("index.html");
    QFile page(manual);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    w->setHelpFile(manual);
    w->show();

    struct Case {
        const char* tools; // on the PATH
        const char* browserVariable;
        // Two things are needed: xdg-open to hand the page over and a browser to receive it.
        // Either alone gives false. "mein-browser %s" shows that arguments after the program name
        // do not disturb the search.
        bool browser;
    } cases[] = {{"", "", false},
                 {"xdg-open", "", false},
                 {"xdg-open", "mein-browser", false}, // named but not there
                 {"xdg-open mein-browser", "mein-browser %s", true},
                 {"xdg-open firefox", "", true},
                 {"firefox", "", false}}; // nothing to hand the page over
    for (const Case& c : cases) {
        // Each case starts with an empty folder, otherwise a tool from the case before would still
        // be found. removeRecursively() deletes the folder too, so it is made again.
        QDir(bin.path()).removeRecursively();
        QDir().mkpath(bin.path());
        for (const QString& t : QString::fromLatin1(c.tools).split(' ', Qt::SkipEmptyParts))
            tool(t.toLatin1().constData());
        qputenv("BROWSER", c.browserVariable);
        EXPECT_EQ(helpViewerAvailable(), c.browser) << c.tools << " / " << c.browserVariable;
    }
    // The last case left a firefox behind; without this the key press would not run with an empty
    // PATH.
    QDir(bin.path()).removeRecursively();
    QDir().mkpath(bin.path());
    qunsetenv("BROWSER");
    QTest::keyClick(w.get(), Qt::Key_F1);
    // Restored before the fatal checks below, so that a failure cannot leave the tests that follow
    // without their PATH.
    qputenv("PATH", path);
    if (browser.isNull())
        qunsetenv("BROWSER");
    else
        qputenv("BROWSER", browser);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().contains("Browser"));
    EXPECT_TRUE(prompter.messages().first().contains(QDir::toNativeSeparators(manual)));
}

TEST_F(MainWindowTest, F1OpensThePageOfTheWindowAtHand) {
    QUrl opened;
    w->openUrl = [&](const QUrl& u) {
        opened = u;
        return true;
    };
    w->show();
    // The object name of the dialog selects the page and, for "TFrmrabat", a section within it. A
    // name without a page of its own falls back to index.html.
    struct Case {
        const char* window;
        const char* page;
        const char* fragment;
    } cases[] = {{"TFrmvevok", "kunden.html", ""},
                 {"TFrmrabat", "kunden.html", "rabatt"},
                 {"Tfrmkival", "fenster.html", ""},
                 {"EinFensterOhneSeite", "index.html", ""}};
    for (const Case& c : cases) {
        QDialog dlg(w.get());
        dlg.setObjectName(c.window);
        auto* edit = new QLineEdit(&dlg); // the key goes to a control inside the window
        dlg.show();
        edit->setFocus();
        // Without clearing, a key press that did nothing would pass with the address from the
        // previous case.
        opened.clear();
        QTest::keyClick(edit, Qt::Key_F1);
        ASSERT_TRUE(opened.isLocalFile()) << c.window;
        EXPECT_EQ(QFileInfo(opened.toLocalFile()).fileName(), QString::fromLatin1(c.page)) << c.window;
        EXPECT_EQ(opened.fragment(), QString::fromLatin1(c.fragment)) << c.window;
        EXPECT_TRUE(QFileInfo(opened.toLocalFile()).isFile()) << c.window; // every page exists
    }
}

TEST_F(MainWindowTest, AboutBoxShowsItsTexts) {
    TFrmabout dlg;
    dlg.setTexts("Produkt", "Version 1", "Copyright X");
    EXPECT_EQ(dlg.windowTitle(), "Névjegy");
    EXPECT_EQ(dlg.size(), QSize(298, 213));
    EXPECT_EQ(dlg.label("ProductName")->text(), "Produkt");
    EXPECT_EQ(dlg.label("Version")->text(), "Version 1");
    EXPECT_EQ(dlg.label("Copyright")->text(), "Copyright X");
    // setTexts() passes only three texts, so the comment label must have its text from elsewhere.
    EXPECT_FALSE(dlg.label("Comments")->text().isEmpty());
    for (const char* l : {"ProductName", "Version", "Copyright", "Comments"})
        EXPECT_EQ(dlg.label(l)->alignment(), Qt::AlignCenter) << l;
    ASSERT_NE(dlg.findChild<QPushButton*>("OKButton"), nullptr);
    EXPECT_EQ(dlg.findChild<QPushButton*>("OKButton")->text(), "OK");

    // "About" shows the component's texts in a modal dialog that "OK" closes.
    QStringList seen;
    // trigger() below does not return until the dialog closes. The timer is queued first, so its
    // code runs inside the dialog's own event loop and ends it with "OK".
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFrmabout*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen << d->label("ProductName")->text() << d->label("Version")->text();
        d->findChild<QPushButton*>("OKButton")->click();
    });
    w->action("actAbout")->trigger();
    // The list stays empty if the timer's code never got hold of the dialog, so this also proves
    // that the dialog appeared.
    EXPECT_EQ(seen, QStringList({"Hv-Viradadoz", "Version 26.12.1"}));
}

TEST(Splash, CountsTheStartupSteps) {
    ensureApp();
    Tfrmnyito s(QString(), Startup::kStartupSteps);
    EXPECT_EQ(s.size(), QSize(461, 273));
    EXPECT_EQ(s.versionLabel()->text(), "Version 26.12.1");
    EXPECT_TRUE(s.versionLabel()->font().bold());
    EXPECT_EQ(s.progressBar()->maximum(), 31);
    EXPECT_EQ(s.image()->size(), QSize(460, 273));
    // 40 calls for 31 steps: the 9 surplus ones must leave the bar at its maximum.
    for (int i = 0; i < 40; ++i)
        s.advance();
    EXPECT_EQ(s.progressBar()->value(), 31);
}
