/*
 * Checks the settings window's model against the places its state lives in: the registry key, the
 * tarolo row of the data set and the footer text file. A test plants values through key(),
 * postTarolo or footerPath(), calls the model, and then compares the controls with what is stored.
 * The cancel test opens the window before it edits anything, because cancel has to bring back the
 * state from that moment, apart from the list separator. Messages and beeps are read from the
 * fixture's prompter.
 */
#include "SettingsFixture.h"

#include "platform/Codepage.h"
#include "session/RegistryValues.h"

#include <QFile>

using namespace hv;
using hvtest::SettingsFixture;

namespace {

using SettingsEvents = SettingsFixture;

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, so this helper has to be void. A failed open
// ends the helper and fails the test, but the calling test body runs on. WriteOnly truncates, so a
// second call replaces the footer instead of appending to it.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST_F(SettingsEvents, ControlsStartAsTheWindowShowsThem) {
    EXPECT_EQ(model->languageIndex(), 0);
    EXPECT_EQ(model->printFormat(), 0);
    EXPECT_EQ(model->weightColumn(), 0);
    EXPECT_EQ(model->exportProgram(), 0);
    EXPECT_EQ(model->listSeparatorIndex(), 0);
    EXPECT_TRUE(model->exportWithCartonCode());
    EXPECT_FALSE(model->handle());
    EXPECT_FALSE(model->handleChoiceEnabled());
    EXPECT_FALSE(model->handleHvLine());
    EXPECT_TRUE(model->handleHoppeTokyo());
    EXPECT_EQ(model->exchangeRateText(), "260");
    EXPECT_FALSE(model->taroloEditing());
}

TEST_F(SettingsEvents, OpeningLoadsTheFooterAndThePrintFormat) {
    key()->writeInteger("penz", 1);
    writeBytes(footerPath(), "Erste Zeile\r\nZweite Zeile\r\n");
    model->openWindow();
    // The CR LF pairs become single line feeds and the last line end is dropped, so two lines on
    // disk do not make a third, empty line in the memo.
    EXPECT_EQ(model->footerText(), "Erste Zeile\nZweite Zeile");
    EXPECT_EQ(model->printFormat(), 1);
    EXPECT_TRUE(prompter.messages().isEmpty());

    // A footer from the old program in code page 1250.
    writeBytes(footerPath(), *encodeCodepage(QStringLiteral("Köszönjük a megrendelést, ő ű"), 1250));
    // In code page 1250 the letter ö is the single byte F6, which is not valid UTF-8 here, so the
    // text comes back whole only if the loader decodes it by code page.
    model->openWindow();
    EXPECT_EQ(model->footerText(), QStringLiteral("Köszönjük a megrendelést, ő ű"));

    // Missing file: "Hiba", and the memo keeps its text.
    QFile::remove(footerPath());
    model->openWindow();
    EXPECT_EQ(prompter.messages(), QStringList{"Hiba"});
    EXPECT_EQ(model->footerText(), QStringLiteral("Köszönjük a megrendelést, ő ű"));
}

TEST_F(SettingsEvents, CancelRevertsTheSettingsRowAndLeavesTheRegistryAlone) {
    const int veka = profile("Veka");
    const int rehau = profile("Rehau");
    dm->postTarolo({{"Profil", veka}});
    auto k = key();
    k->writeInteger("penz", 1);
    k->writeBool("vevo", true);
    k->writeInteger("nyelv", 2);
    k->writeInteger("sep", 1);
    model->setAutoExchange(true);
    model->openWindow();
    // Taken after openWindow, so the byte comparison at the end covers only the edits and the
    // cancel, not what opening itself may write.
    const QByteArray registryBefore = fileBytes(SettingsKey::filePath());

    model->chooseProfile(rehau);
    model->setExchangeRateText("4,5");
    model->setAutoExchange(false);
    model->setPrintFormat(0);
    model->setExtraInformation(false);
    model->setLanguageIndex(0);
    // The control now shows 0 while "sep" still stores 1. If cancel read "sep" back, the index
    // checked below would be 1.
    model->setListSeparatorIndex(0);
    EXPECT_EQ(model->profile(), rehau);
    // The edits have put the tarolo row into its editing state. Cancel must end that state and
    // undo both fields, Profil back to veka and Arfolyam back to 260.
    EXPECT_TRUE(model->taroloEditing());

    model->cancel();
    EXPECT_EQ(tarolo("Profil").toInt(), veka);
    EXPECT_EQ(model->profile(), veka);
    EXPECT_DOUBLE_EQ(tarolo("Arfolyam").toDouble(), 260);
    EXPECT_EQ(model->exchangeRateText(), "260");
    EXPECT_FALSE(model->taroloEditing());
    EXPECT_TRUE(model->autoExchange());
    // the listed values come back from the registry ("sep" is not among them)
    EXPECT_EQ(model->printFormat(), 1);
    EXPECT_TRUE(model->extraInformation());
    EXPECT_EQ(model->languageIndex(), 2);
    EXPECT_EQ(model->listSeparatorIndex(), 0);
    EXPECT_EQ(fileBytes(SettingsKey::filePath()), registryBefore);
}

TEST_F(SettingsEvents, UpdateBoxWritesAndRemovesTheRunOnceValueAtOnce) {
    const QString name = QString::fromLatin1(kRunOnceName);
    // Opens the key anew for each check, so the test sees what is stored and not the state of a
    // handle kept from earlier.
    auto runOnce = [&] { return SettingsKey::open(true, QString::fromLatin1(kRunOnceKey)); };
    model->setUpdateShortcut(true);
    model->cbUpdateExit();
    EXPECT_EQ(runOnce()->readString(name), QString::fromLatin1(kRunOnceValue));
    model->cbUpdateExit(); // already there: left as it is
    EXPECT_EQ(runOnce()->readString(name), QString::fromLatin1(kRunOnceValue));
    model->setUpdateShortcut(false);
    model->cbUpdateExit();
    EXPECT_FALSE(runOnce()->valueExists(name));
    EXPECT_FALSE(key()->valueExists("updateD")); // nothing stored before Apply
}

TEST_F(SettingsEvents, ExchangeRateKeys) {
    struct Case {
        QChar ch;
        RateKey action;
    } cases[] = {
        {'0', RateKey::Accept},  {'9', RateKey::Accept},       {',', RateKey::Accept},          {'.', RateKey::Accept},
        {'\b', RateKey::Accept}, {'\r', RateKey::NextControl}, {'\n', RateKey::NextControl},    {'a', RateKey::Discard},
        {'-', RateKey::Discard}, {' ', RateKey::Discard},      {QChar(0x16), RateKey::Discard}, // Ctrl+V
    };
    // Running total over the whole table. Only discarded keys beep, so it ends at 4 (a, minus,
    // space and Ctrl+V), and an accepted or NextControl key must leave it unchanged.
    int beeps = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(model->exchangeRateKey(c.ch), c.action) << int(c.ch.unicode());
        if (c.action == RateKey::Discard)
            ++beeps;
        EXPECT_EQ(prompter.beeps(), beeps) << int(c.ch.unicode());
    }
}

TEST_F(SettingsEvents, HandleChoiceFollowsTheHandleBox) {
    model->chooseHvLine(); // disabled: no effect
    EXPECT_TRUE(model->handleHoppeTokyo());
    model->setHandle(true);
    EXPECT_TRUE(model->handleChoiceEnabled());
    // The first call, made while the choice was disabled, is not remembered, so the choice has to
    // be made again once the box is on.
    model->chooseHvLine();
    EXPECT_TRUE(model->handleHvLine());
    EXPECT_FALSE(model->handleHoppeTokyo());
    model->setHandle(false);
    EXPECT_FALSE(model->handleChoiceEnabled());
    EXPECT_TRUE(model->handleHvLine()); // the choice is kept while disabled
}

TEST_F(SettingsEvents, RestoreFromRegistryFillsTheControls) {
    auto k = key();
    k->writeBool("updateD", true);
    k->writeInteger("penz", 1);
    k->writeBool("vevo", true);
    k->writeBool("naplo", true);
    k->writeBool("hebel", true);
    k->writeBool("rb1", true);
    k->writeBool("rb2", false);
    k->writeBool("kalk", true);
    k->writeInteger("nyelv", 7); // the radio group takes its last item
    k->writeBool("ruvo", true);
    k->writeInteger("sep", 1);
    k->writeBool("pauto", true);
    k->writeInteger("suly", 1);
    k->writeBool("arlat", false);
    EXPECT_TRUE(model->restoreFromRegistry());
    EXPECT_TRUE(model->updateShortcut());
    EXPECT_EQ(model->printFormat(), 1);
    EXPECT_TRUE(model->extraInformation());
    EXPECT_TRUE(model->journal());
    EXPECT_TRUE(model->handle());
    EXPECT_TRUE(model->handleHvLine());
    EXPECT_FALSE(model->handleHoppeTokyo());
    EXPECT_TRUE(model->showPriceTotals());
    EXPECT_EQ(model->languageIndex(), 2);
    EXPECT_TRUE(model->ruvoFilter());
    EXPECT_EQ(model->listSeparatorIndex(), 1);
    // the late ones wait for their own call
    EXPECT_FALSE(model->autoExchange());
    // Second stage, which brings in "pauto", "suly" and "arlat". A caller that wants all of these
    // controls filled has to make both calls.
    EXPECT_TRUE(model->restoreStartupChoices());
    EXPECT_TRUE(model->autoExchange());
    EXPECT_EQ(model->weightColumn(), 1);
    EXPECT_FALSE(model->pricesVisibleBox());
}

TEST_F(SettingsEvents, RestoreSkipsMissingAndMistypedValues) {
    auto k = key();
    k->writeInteger("penz", 1);
    k->writeString("vevo", "ja"); // a text where a number belongs
    // Ticked by hand so that a missing "naplo" can be told from a stored false: the box must keep
    // its tick.
    model->setJournal(true);
    // One bad value does not stop the others: "penz" is still applied, and false only reports that
    // something was skipped.
    EXPECT_FALSE(model->restoreFromRegistry());
    EXPECT_EQ(model->printFormat(), 1);
    EXPECT_FALSE(model->extraInformation());
    EXPECT_TRUE(model->journal());
}

TEST_F(SettingsEvents, MissingRegistryValuesGetTheirDefaults) {
    auto k = key();
    k->writeInteger("fokus", 3); // present: kept
    model->createMissingRegistryValues();
    const std::pair<const char*, const char*> expected[] = {
        {"rabnev", "str:"}, {"updateD", "int:1"}, {"fokus", "int:3"}, {"penz", "int:0"},   {"arlat", "int:1"},
        {"pant", "int:0"},  {"szin", "int:0"},    {"anyag", "int:0"}, {"nyitas", "int:0"}, {"eckband", "int:0"},
        {"TS", "int:0"},    {"suly", "int:0"},    {"sep", "int:0"},
    };
    // rawValue shows the type together with the value, so the table also fixes that a switch such
    // as "updateD" is stored as an integer.
    auto again = key();
    for (const auto& [name, raw] : expected)
        EXPECT_EQ(again->rawValue(name).toStdString(), raw) << name;
    // These have to stay absent. Restoring skips a missing value and leaves its control alone,
    // while a default written here for "nyelv" or "vevo" would be restored over it.
    for (const char* absent : {"nyelv", "vevo", "profil", "inst", "form1"})
        EXPECT_FALSE(again->valueExists(absent)) << absent;
}

TEST_F(SettingsEvents, StartupFootersAreLoadedQuietly) {
    writeBytes(footerPath(), "Fuss\n");
    model->loadFootersQuietly();
    EXPECT_EQ(model->footerText(), "Fuss");
    EXPECT_EQ(model->reportFooterText(), "Fuss"); // the data folder is "adatok"
    QFile::remove(footerPath());
    // With the same file missing openWindow says "Hiba"; this call keeps the old text and gives no
    // message.
    model->loadFootersQuietly();
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(model->footerText(), "Fuss");
}
