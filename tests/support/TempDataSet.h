#pragma once

#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>


namespace hvtest {

// An empty data set in a temporary program root (the configuration folder
// points at it), opened through the data module.
class TempDataSet {
public:
    // Call from SetUp(): gtest assertions need a void function. With `demo`
    // the data set holds the demo data (types, sets, modules, catalogue).
    void open(hv::Prompter& prompter, bool demo = false) {
        if (demo)
            qputenv("VIRADADOZ_DEMO", HV_DEMO_DIR);
        ASSERT_TRUE(hv::createProgramRoot(m_cfg.file("root"), demo).ok);
        const auto f = hv::deriveProgramFolders();
        ASSERT_TRUE(f);
        m_folders = *f;
        m_dm = std::make_unique<hv::TDM>(m_folders, prompter);
    }

    // The one settings row: every required field without a default is 0,
    // then the given values.
    void addSettingsRow(const QVariantHash& values) {
        const hv::TableDef& t = *hv::findTable("tarolo");
        hv::Row r = hv::Store::newRow(t);
        for (const hv::FieldDef& f : t.fields)
            if (f.required && !f.defaultValue.isValid())
                r.set(f.name, 0);
        for (auto it = values.begin(); it != values.end(); ++it)
            r.set(it.key(), it.value());
        m_dm->store().insert("tarolo", r);
    }

    hv::TDM& dm() { return *m_dm; }
    hv::Store& store() { return m_dm->store(); }
    const hv::ProgramFolders& folders() const { return m_folders; }
    TempConfig& config() { return m_cfg; }

private:
    TempConfig m_cfg;
    hv::ProgramFolders m_folders;
    std::unique_ptr<hv::TDM> m_dm;
};

} // namespace hvtest
