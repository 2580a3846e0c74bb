#pragma once

// A data set for the benchmarks: generated catalogue articles ("X00000000"...),
// a settings row, discount groups 1-10 and an order list over the articles.
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "platform/Prompter.h"

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace hvbench {

inline QString bsnrOf(int i) { return QStringLiteral("X%1").arg(i, 8, 10, QChar('0')); }

class BenchDataSet {
public:
    // `settings`: values of the settings row; the required percentages are 0.
    // With `demo` the demo data set (types, sets, modules, its own settings
    // row, which takes `settings`) comes first.
    BenchDataSet(int articles, const QVariantHash& settings, bool demo = false) {
        qputenv("VIRADADOZ_CONFIG", m_dir.filePath("config").toUtf8());
        if (demo)
            qputenv("VIRADADOZ_DEMO", HV_DEMO_DIR);
        const hv::InitResult r = hv::createProgramRoot(m_dir.filePath("root"), demo, articles);
        const auto folders = hv::deriveProgramFolders();
        if (!r.ok || !folders) {
            std::fprintf(stderr, "%s\n", qPrintable(r.error));
            std::abort();
        }
        root = folders->utvonal;
        dm = std::make_unique<hv::TDM>(*folders, prompter);
        if (demo) {
            if (!settings.isEmpty())
                dm->postTarolo(settings);
            return;
        }
        hv::Store::Transaction tx(store());
        const hv::TableDef& t = *hv::findTable("tarolo");
        hv::Row row = hv::Store::newRow(t);
        for (const hv::FieldDef& f : t.fields)
            if (f.required && !f.defaultValue.isValid())
                row.set(f.name, 0);
        for (auto it = settings.begin(); it != settings.end(); ++it)
            row.set(it.key(), it.value());
        store().insert("tarolo", row);
        tx.commit();
    }

    // Groups 1-10 with `step` x group number per cent discount.
    void addDiscountGroups(double step) {
        hv::Store::Transaction tx(store());
        for (int pg = 1; pg <= 10; ++pg) {
            hv::Row g;
            g.set("PG", pg);
            g.set("Rab", pg * step);
            g.set("alias", QStringLiteral("G%1").arg(pg));
            store().insert("rabat", g);
        }
        tx.commit();
    }

    // `lines` order-list lines on every `articleStep`-th article, 1 to `maxPacks` packs each.
    void fillOrderList(int lines, int articleStep, int maxPacks) {
        hv::Store::Transaction tx(store());
        hv::Store::BulkInserter ins(store(), "osszesit", {"BSNR", "Darab", "Keszet"});
        for (int i = 0; i < lines; ++i)
            ins.insert({bsnrOf(i * articleStep), 1 + i % maxPacks, 0});
        tx.commit();
    }

    hv::Store& store() { return dm->store(); }

private:
    QTemporaryDir m_dir; // first: it must outlive the data module

public:
    hv::SilentPrompter prompter;
    std::unique_ptr<hv::TDM> dm;
    QString root;
};

} // namespace hvbench
