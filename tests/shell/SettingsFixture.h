/*
 * Gives the settings tests a complete small program: a program root on disk, the data module on
 * its store, the settings key and the settings model. Tests add their own articles, profiles,
 * converter positions and sheet rows through the helpers, act on the model, and then read back the
 * settings row, the key or the converter.
 */
#pragma once

#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "platform/ScriptedPrompter.h"
#include "platform/SettingsKey.h"
#include "session/FooterText.h"
#include "session/SettingsModel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hvtest {

// A program root in a temporary configuration folder with an empty store, a
// settings row (rate 260, profile 0) and the "\delphi" key.
struct SettingsFixture : ::testing::Test {
    // Members are destroyed from the last to the first, so the model goes before the data module
    // and prompter it refers to, and the temporary folder goes last.
    TempConfig config;
    hv::ScriptedPrompter prompter;
    std::unique_ptr<hv::TDM> dm;
    std::unique_ptr<hv::SettingsModel> model;

    void SetUp() override {
        // A failed ASSERT leaves SetUp at once, and the test body is then not run, so tests may
        // use dm and model without checking them.
        const hv::InitResult r = hv::createProgramRoot(config.file("root"), false);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        QString error;
        const auto folders = hv::deriveProgramFolders(&error);
        ASSERT_TRUE(folders) << error.toStdString();
        dm = std::make_unique<hv::TDM>(*folders, prompter);
        hv::Row t;
        for (const char* f : {"Grupp5", "MRL1", "MRL2", "MRL3", "MRL4", "MRL5", "Pant", "IP"})
            t.set(f, 0.0);
        t.set("Arfolyam", 260.0);
        t.set("Profil", 0);
        // The row and the key below are in place before the model is built.
        dm->store().insert("tarolo", t);
        hv::SettingsKey::createKey();
        model = std::make_unique<hv::SettingsModel>(*dm, prompter);
        // Fixed here so that number texts such as "1 234.6" do not depend on the machine's
        // regional settings.
        model->setDecimalSeparator('.');
    }

    QVariant tarolo(const char* field) { return dm->tarolo().value(field); }
    QString footerPath() const { return hv::footerFilePath(dm->folders()); }

    std::unique_ptr<hv::SettingsKey> key() { return hv::SettingsKey::open(false); }

    void article(const QString& bsnr, const QString& hu, const QString& de, const QString& sr) {
        hv::Row a;
        a.set("BSNR", bsnr);
        a.set("BEZEICHN", hu);
        a.set("Nemet", de);
        a.set("Szerb", sr);
        dm->store().insert("arlista", a);
    }
    // Returns the new profile's number, which chooseProfile and the Ind of sheetRow expect.
    int profile(const QString& name) {
        hv::Row p;
        p.set("Nev", name);
        return int(dm->store().insert("profilnev", p)); // AutoInc Sorsz is the rowid
    }
    void position(int sorsz, const QString& rehau, const QString& actual = {}) {
        hv::Row c;
        c.set("Sorsz", sorsz);
        c.set("REHAU", rehau);
        c.set("ACTUAL", actual);
        dm->store().insert("converter", c);
    }
    // One line of a profile's sheet: Ind is the profile number, Sorsz the position it belongs to,
    // Bsnr the value that a load copies into ACTUAL.
    void sheetRow(int ind, int sorsz, const QString& bsnr) {
        hv::Row r;
        r.set("Ind", ind);
        r.set("Sorsz", sorsz);
        r.set("Bsnr", bsnr);
        dm->store().insert("profil", r);
    }
    // Lists ACTUAL in the order the store returns the rows, so comparisons check both the values
    // and their positions.
    QStringList actuals() {
        QStringList out;
        for (const hv::Row& r : dm->store().select("converter"))
            out << r.value("ACTUAL").toString();
        return out;
    }
};

} // namespace hvtest
