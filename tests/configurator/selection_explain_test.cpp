// What the dialog says about its limits: the rules of the limits table that
// applied, the third size's range, and why "Weiter.." is disabled.
#include "SelectionFixture.h"

#include "configurator/SelectionExplain.h"

using namespace hv;
using namespace hv::test;

namespace {

// Flattens the notes to strings such as "1:Szmin=350", in the order reported, so one list
// comparison checks rule number, limit, value and order together.
QStringList ruleList(const SelectionExplanation& e) {
    QStringList out;
    for (const LimitNote& n : e.overrides)
        out << QStringLiteral("%1:%2=%3").arg(n.rule).arg(limitName(n.limit)).arg(n.value);
    return out;
}

} // namespace

// Each case: the limits the table of rules gives, and which rules set them.
TEST(SelectionExplain, OverridesNameTheirRules) {
    struct Case {
        Start start;
        QList<Control> boxes; // ticked after opening
        QString width;        // typed before the boxes
        QStringList rules;
        int szmin, szmax, mmin, mmax;
    };
    // Type 1 has the row limits 301..1201 and 401..2001; in variant 2 rule 1 replaces three of
    // them and Mmax stays at 2001. Type 80 has two rules writing the same limit: both are listed,
    // and the later value, 260, is the one in force.
    const Case cases[] = {
        {Start{1, 0, 2}, {}, "800", {"1:Szmin=350", "1:Szmax=1400", "1:Mmin=480"}, 350, 1400, 480, 2001},
        {Start{9, 2, 0}, {}, "800", {"6:Szmax=1000", "7:Szmin=355"}, 355, 1000, 409, 2009},
        {Start{40, 0, 2},
         {},
         "800",
         {"14:Mmin=460", "14:Szmin=380", "14:Szmax=1650", "14:Mmax=3000"},
         380,
         1650,
         460,
         3000},
        {Start{50, 0, 1}, {}, "1000", {"17:Mmin=785"}, 350, 1250, 785, 2050},
        {Start{80, 0, 1}, {Control::Cb}, "800", {"19:Mmin=310", "20:Mmin=260"}, 380, 1280, 260, 2080},
        {Start{3, 0, 1}, {}, "800", {}, 303, 1203, 403, 2003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.start.type);
        Dialog d;
        d.open(c.start);
        // The width must be in place before the explanation is taken because a rule may read it:
        // type 50 gets Mmin 785 at 1000 but keeps its row value 450 at 900.
        ASSERT_TRUE(d.model.typeText(Control::Width, c.width));
        for (Control b : c.boxes)
            ASSERT_TRUE(d.model.toggle(b));
        const SelectionExplanation e = explainSelection(d.model);
        EXPECT_EQ(ruleList(e), c.rules);
        EXPECT_EQ(e.szmin, c.szmin);
        EXPECT_EQ(e.szmax, c.szmax);
        EXPECT_EQ(e.mmin, c.mmin);
        EXPECT_EQ(e.mmax, c.mmax);
        // The row's own lower width limit is reported unchanged beside the effective one: for type
        // 9 that is 309 next to 355.
        EXPECT_EQ(e.rowSzmin, fakeType(c.start.type).szmin);
        // The limits shown in the dialog's labels are the explained ones.
        EXPECT_EQ(d.ctl(Control::SzminLabel).caption, QString::number(c.szmin));
        EXPECT_EQ(d.ctl(Control::MminLabel).caption, QString::number(c.mmin));
    }
}

TEST(SelectionExplain, WhyWeiterIsDisabledAndTheNearestSizes) {
    struct Case {
        int type, material;
        QString width, height, third;
        bool enabled;
        // Empty while the typed size is within its range, otherwise the limit it went past: for
        // type 1 a width of 1500 gives 1201 and a width of 300 gives 301.
        std::optional<int> nearWidth, nearHeight, nearThird;
        int blockers;
    };
    // Type 1 of the fake table: width 301..1201, height 401..2001. Type 23 in
    // scheme 0: RAB 1330..6701.
    const Case cases[] = {
        {1, 0, "800", "1200", {}, true, {}, {}, {}, 0},         {1, 0, "301", "2001", {}, true, {}, {}, {}, 0},
        {1, 0, "300", "1200", {}, false, 301, {}, {}, 1},       {1, 0, "1500", "300", {}, false, 1201, 401, {}, 2},
        {23, 0, "800", "2000", "1329", false, {}, {}, 1330, 1}, {23, 0, "800", "2000", "6701", true, {}, {}, {}, 0},
        {23, 0, "800", "2000", "6702", false, {}, {}, 6701, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.width.toStdString() << " x "
                                        << c.height.toStdString() << " " << c.third.toStdString());
        Dialog d;
        d.open(Start{c.type, c.material, 1});
        d.typeSizes(c.width, c.height, c.third.isEmpty() ? QString() : c.third);
        const SelectionExplanation e = explainSelection(d.model);
        // Checked against the model before the expected value, so a failure tells whether the
        // explanation disagrees with the button or both disagree with the case.
        EXPECT_EQ(e.nextEnabled, d.model.nextEnabled());
        EXPECT_EQ(e.nextEnabled, c.enabled);
        EXPECT_EQ(e.blockers.size(), c.blockers) << e.blockers.join('|').toStdString();
        EXPECT_EQ(e.nearestWidth, c.nearWidth);
        EXPECT_EQ(e.nearestHeight, c.nearHeight);
        EXPECT_EQ(e.nearestThird, c.nearThird);
        const QString text = e.lines().join('\n');
        // Tested in both directions: the word must appear when the button is disabled and must be
        // absent when it is enabled.
        EXPECT_EQ(text.contains(QString::fromUtf8("gesperrt")), !c.enabled) << text.toStdString();
        if (c.type == 23)
            EXPECT_TRUE(e.thirdRule.contains("1330")) << e.thirdRule.toStdString();
    }
}
