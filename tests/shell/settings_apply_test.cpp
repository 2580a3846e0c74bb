/*
 * Checks what applying the settings does: values set on the model reach the settings key, the
 * settings row, the footer file and the data module's language only through apply. Its result
 * tells separately whether the values were stored, the rate was valid and the footer was saved.
 * The failure tests show that one failing step is reported while others still take effect.
 * Messages are collected by the scripted prompter and compared word for word.
 */
#include "SettingsFixture.h"

#include "data/Datasets.h"

#include <QFile>
#include <SQLiteCpp/Database.h>

using namespace hv;
using hvtest::SettingsFixture;

namespace {

using SettingsApply = SettingsFixture;

} // namespace

// Sets a value for each option first and applies once, then reads the key in raw form so that the
// stored type is checked as well as the number.
TEST_F(SettingsApply, StoresEveryValueWithItsTypeAndTheListSeparator) {
    const int p = profile("Rehau 70");
    model->chooseProfile(p);
    model->setPrintFormat(1);
    model->setExtraInformation(true);
    model->setAutoExchange(true);
    model->setJournal(true);
    model->setHandle(true);
    // The two line choices exclude each other: this one stores rb1 as 1 and rb2 as 0.
    model->chooseHvLine();
    model->setShowPriceTotals(true);
    model->setLanguageIndex(2);
    model->setRuvoFilter(true);
    model->setWeightColumn(1);
    model->setPricesVisibleBox(false);
    model->setListSeparatorIndex(1);
    model->setUpdateShortcut(false);

    const ApplyResult res = model->apply();
    EXPECT_TRUE(res.stored);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();

    // Integers and truths are both 32-bit numbers in the registry.
    const std::pair<const char*, const char*> expected[] = {
        {"penz", "int:1"}, {"vevo", "int:1"},  {"pauto", "int:1"}, {"naplo", "int:1"},   {"hebel", "int:1"},
        {"rb1", "int:1"},  {"rb2", "int:0"},   {"kalk", "int:1"},  {"nyelv", "int:2"},   {"ruvo", "int:1"},
        {"suly", "int:1"}, {"arlat", "int:0"}, {"sep", "int:1"},   {"updateD", "int:0"},
    };
    auto k = key();
    for (const auto& [name, raw] : expected)
        EXPECT_EQ(k->rawValue(name).toStdString(), raw) << name;
    // Checked apart from the table above because the number is only known after the insert. The
    // profile is kept twice, in the key and in the settings row, and both must agree.
    EXPECT_EQ(k->readInteger("profil"), p);
    EXPECT_EQ(tarolo("Profil").toInt(), p);
    // Choosing a profile opens an edit of the settings row; a successful apply has posted it.
    EXPECT_FALSE(model->taroloEditing());
    EXPECT_EQ(model->listSeparator(), QChar(','));
    EXPECT_EQ(model->profileName(), "Rehau 70");
    EXPECT_FALSE(model->pricesVisible());
}

TEST_F(SettingsApply, PrintFormatSwitchesTheArticleNumber) {
    struct Case {
        int format;
        const char* field;
        bool bsnr2Columns;
    } cases[] = {{1, "BSNR2", true}, {0, "BSNR", false}, {5, "BSNR2", true}}; // 5 clamps to the last item
    // One model runs through the cases in turn, so the 0 between 1 and 5 proves that the choice
    // switches back and that 5 switches again.
    for (const Case& c : cases) {
        model->setPrintFormat(c.format);
        model->apply();
        EXPECT_EQ(model->articleNumberField().toStdString(), c.field) << c.format;
        EXPECT_EQ(model->showBsnr2Columns(), c.bsnr2Columns) << c.format;
    }
}

TEST_F(SettingsApply, LanguageSwitchesTheLookupsAndTheColumnFields) {
    article("A1", "Kilincs", "Griff", "Kvaka");
    // The stock row holds just a number and a quantity. Its name has to be looked up through "A1"
    // in the catalogue, which is why it can change with the language while the row stays the same.
    Row stock;
    stock.set("Bsnr", "A1");
    stock.set("Darab", 3);
    // The row keeps the id it got in the store, so it stands for the stored record when values are
    // looked up.
    stock.rowid = dm->store().insert("keszlet", stock);
    const DatasetDef& keszlet = *findDataset("Tblkeszlet");

    // The expected column names are compared exactly, including their case: the type list uses
    // "Nemet" where the grid uses "nemet".
    struct Case {
        int index;
        const char* stockName;
        const char* grid;
        const char* typeList;
        const char* search;
        const char* profileWindow;
    } cases[] = {
        {0, "Kilincs", "megnevezes", "megnevezes", "BEZEICHN", "bezeichn"},
        {1, "Griff", "nemet", "Nemet", "nemet", "nemet"},
        {2, "Kvaka", "szerb", "szerb", "szerb", "szerb"},
        {9, "Kvaka", "szerb", "szerb", "szerb", "szerb"},  // past the last item: Serbian
        {-4, "Kvaka", "szerb", "szerb", "szerb", "szerb"}, // nothing chosen: Serbian as well
    };
    for (const Case& c : cases) {
        model->setLanguageIndex(c.index);
        model->apply();
        EXPECT_EQ(dm->value(keszlet, stock, "megnevezes").toString().toStdString(), c.stockName) << c.index;
        EXPECT_EQ(model->descriptionField().toStdString(), c.grid) << c.index;
        EXPECT_EQ(model->typeListField().toStdString(), c.typeList) << c.index;
        EXPECT_EQ(model->searchGridField().toStdString(), c.search) << c.index;
        EXPECT_EQ(model->profileWindowField().toStdString(), c.profileWindow) << c.index;
    }
}

// The size of the rate decides the decimals of converted prices: 100 and 260 give none, 50 and 99
// give one, 4.5 gives two. So 1234.56 at rate 50 shows as "1 234.6". The value is only formatted,
// not converted: 7 stays 7 at rate 99. A comma is accepted as decimal sign, so "4,5" is stored as
// 4.5.
TEST_F(SettingsApply, ConvertedPriceFormatFollowsTheRate) {
    struct Case {
        const char* typed;
        const char* mask;
        double stored;
        double value;
        const char* shown;
    } cases[] = {
        {"260", "### ###", 260, 43472, "43 472"},    {"50", "### ##0.0", 50, 1234.56, "1 234.6"},
        {"4.5", "### ##0.00", 4.5, 12.345, "12.35"}, {"4,5", "### ##0.00", 4.5, 0.5, "0.50"},
        {"99", "### ##0.0", 99, 7, "7.0"},           {"100", "### ###", 100, 7, "7"},
    };
    for (const Case& c : cases) {
        model->setExchangeRateText(c.typed);
        const ApplyResult res = model->apply();
        EXPECT_TRUE(res.rateValid) << c.typed;
        EXPECT_EQ(model->convertedPriceMask().toStdString(), c.mask) << c.typed;
        EXPECT_DOUBLE_EQ(tarolo("Arfolyam").toDouble(), c.stored) << c.typed;
        EXPECT_EQ(model->formatConverted(c.value).toStdString(), c.shown) << c.typed;
    }
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(SettingsApply, RateThatIsNoNumberStopsAtTheFormatWithEverythingBeforeApplied) {
    const int p = profile("Veka");
    // Moves the stored rate away from the fixture's 260. With 50 the mask has one decimal, so the
    // checks below can tell a kept format from the initial one.
    model->setExchangeRateText("50");
    model->apply();
    for (const char* bad : {"1.2.3", ""}) {
        prompter.clear();
        model->chooseProfile(p);
        model->setLanguageIndex(0);
        model->setFooterText("Danke");
        model->setExchangeRateText(bad);
        const ApplyResult res = model->apply();
        EXPECT_FALSE(res.rateValid) << bad;
        // An invalid rate does not count as a failed store; the two results are independent.
        EXPECT_TRUE(res.stored) << bad;
        EXPECT_EQ(prompter.messages(),
                  QStringList{QStringLiteral("'%1' is not a valid floating point value").arg(bad)});
        // the steps before ran
        EXPECT_EQ(tarolo("Profil").toInt(), p);
        EXPECT_EQ(key()->readInteger("nyelv"), 0);
        EXPECT_EQ(dm->language(), 0);
        EXPECT_EQ(readFooterFile(footerPath()), QString("Danke"));
        // the stored rate and its format stay; the edit shows the stored rate again
        EXPECT_DOUBLE_EQ(tarolo("Arfolyam").toDouble(), 50);
        EXPECT_EQ(model->convertedPriceMask(), "### ##0.0");
        // Because the edit falls back to the stored rate, the next bad text starts from the same
        // state.
        EXPECT_EQ(model->exchangeRateText(), "50");
    }
}

TEST_F(SettingsApply, MissingSettingsKeyIsReportedAndTheRestStillRuns) {
    // The settings key lives in a file, so removing the file makes opening it fail.
    QFile::remove(SettingsKey::filePath());
    model->setLanguageIndex(0);
    model->setPrintFormat(1);
    model->setFooterText("Fuss");
    const ApplyResult res = model->apply();
    EXPECT_FALSE(res.stored);
    EXPECT_EQ(prompter.messages(),
              (QStringList{"Hiba a regiszter megnyitásakor!", "A modosítás nem lett végrehajtva!\nIsmeretlen hiba."}));
    // Apply reports the missing key but does not create it.
    EXPECT_FALSE(SettingsKey::keyExists());
    EXPECT_TRUE(model->showBsnr2Columns());
    EXPECT_EQ(dm->language(), 0);
    EXPECT_EQ(model->reportFooterText(), "Fuss");
}

TEST_F(SettingsApply, RefusedSettingsRowIsReportedThroughTheDataModule) {
    // The store refuses every change of the settings row (a lock of our own making).
    dm->store().db().exec("CREATE TRIGGER locked BEFORE UPDATE ON tarolo BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    // Puts a change into the settings row, so that apply has to update it and runs into the
    // trigger.
    model->chooseProfile(3);
    const ApplyResult res = model->apply();
    EXPECT_FALSE(res.stored);
    // Fatal on purpose: the lines below index the first two messages.
    ASSERT_GE(prompter.messages().size(), 2);
    // The store's own error text comes first, followed by the general message of the settings.
    EXPECT_TRUE(prompter.messages()[0].contains("gesperrt")) << prompter.messages()[0].toStdString();
    EXPECT_EQ(prompter.messages()[1], "A modosítás nem lett végrehajtva!\nIsmeretlen hiba.");
    EXPECT_TRUE(model->taroloEditing()); // the choice is kept for the next try
}

TEST_F(SettingsApply, FooterIsSavedAndHandedToTheReport) {
    model->setFooterText("Zeile 1\nÁrvíztűrő tükörfúrógép");
    EXPECT_TRUE(model->apply().footerSaved);
    QFile f(footerPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is UTF-8 and ends with a line feed that the text handed to the report does not
    // have.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "Zeile 1\nÁrvíztűrő tükörfúrógép\n");
    EXPECT_EQ(model->reportFooterText(), "Zeile 1\nÁrvíztűrő tükörfúrógép");
}

TEST_F(SettingsApply, SubscribersHearOfTheApply) {
    QList<SettingsEvent> heard;
    const int id = model->subscribe([&](SettingsEvent e) { heard << e; });
    model->apply();
    model->windowClosed();
    model->unsubscribe(id);
    // This second apply comes after unsubscribing, so the list must still hold one Applied and one
    // WindowClosed, in the order they happened.
    model->apply();
    EXPECT_EQ(heard, (QList<SettingsEvent>{SettingsEvent::Applied, SettingsEvent::WindowClosed}));
}
