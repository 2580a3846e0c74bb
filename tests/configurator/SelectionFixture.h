#pragma once

#include "configurator/SelectionModel.h"
#include "platform/ScriptedPrompter.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace hv::test {

// Type table of the tests: every code 1..99 with limits derived from the
// code, so that an override is told apart from the row's own value.
inline TypeRow fakeType(int t) {
    TypeRow r;
    r.sorsz = t;
    r.tipuskod = t;
    r.megnevezes = QStringLiteral("Típus %1").arg(t);
    r.nemet = QStringLiteral("Typ %1").arg(t);
    r.szerb = QStringLiteral("Tip %1").arg(t);
    r.szmin = 300 + t;
    r.szmax = 1200 + t;
    r.mmin = 400 + t;
    r.mmax = 2000 + t;
    r.rudzar = 3;
    return r;
}

class FakeSelectionEnv : public SelectionEnvironment {
public:
    FakeSelectionEnv() {
        for (int t = 1; t <= 99; ++t)
            rows.append(fakeType(t));
    }
    QList<TypeRow> typeRows() override { return rows; }
    int workingTypeCode() override { return kod; }
    void setWorkingTypeCode(int code) override {
        kod = code;
        ++kodWrites;
    }
    void editWorkingRecord() override { editing = true; }
    void postWorkingRecord() override {
        if (editing)
            ++posts;
        editing = false;
    }
    void linkSetTable() override { ++links; }
    QString programRoot() override { return root; }
    std::optional<QSize> probePicture(const QString& path) override {
        probed.append(path);
        if (missingPictures)
            return std::nullopt;
        if (pictureSizes.contains(path))
            return pictureSizes.value(path);
        return anyPicture ? std::optional<QSize>(QSize(200, 150)) : std::nullopt;
    }

    void setRudzar(int t, int rudzar) {
        for (TypeRow& r : rows)
            if (r.tipuskod == t)
                r.rudzar = rudzar;
    }

    QList<TypeRow> rows;
    int kod = 1;
    int kodWrites = 0;
    bool editing = false;
    int posts = 0;
    int links = 0;
    QString root = QStringLiteral("/prog/");
    QStringList probed;
    bool anyPicture = true;       // every path loads, 200 x 150 unless listed
    bool missingPictures = false; // no path loads
    QMap<QString, QSize> pictureSizes;
};

// Dialog state to start from: the registry values and the working type.
struct Start {
    int type = 1;
    int material = 0;
    int variant = 1;
    int colour = 0;
    int opening = 0;
    bool eckband = false;
    bool rail = false;
};

// One dialog with its fake surroundings; tables of cases open a fresh one
// per case so that no case sees what the one before left behind.
struct Dialog {
    // Opens the dialog as the main window does: registry values, then activation.
    void open(const Start& s) {
        env.kod = s.type;
        model.restoreFromSettings(s.variant, s.colour, s.material, s.opening, s.eckband, s.rail);
        model.activate();
    }
    void open(int type, int material = 0, int variant = 1) { open(Start{type, material, variant}); }

    // Types a complete size as the user would, field by field.
    void typeSizes(const QString& width, const QString& height, const QString& third = {}) {
        ASSERT_TRUE(model.typeText(Control::Width, width));
        ASSERT_TRUE(model.typeText(Control::Height, height));
        if (!third.isNull())
            ASSERT_TRUE(model.typeText(Control::Third, third));
    }

    const ControlState& ctl(Control c) const { return model.control(c); }

    FakeSelectionEnv env;
    ScriptedPrompter prompter;
    SelectionModel model{env, prompter};
};

class SelectionTest : public ::testing::Test, public Dialog {};

} // namespace hv::test
