// The module and set reports laid out on pages.
#include "MasterFixture.h"
#include "masterdata/MasterReports.h"

namespace hv::test {
namespace {

struct MasterReportTest : MasterTest {
    // Reduces the laid-out pages to their texts, so the tests below check wording, order and
    // number of entries but not positions.
    QStringList texts(const ReportDefinition& def, const ReportDataSource& data) {
        return layoutReport(def, data, masterReportOptions()).texts();
    }
};

TEST_F(MasterReportTest, ModuleReportHasOneGroupPerModuleInCodeOrder) {
    const QStringList all = texts(buildModuleReport(), moduleReportData(*dm, std::nullopt));
    ASSERT_TRUE(all.contains("Modul- teil"));
    // indexOf gives -1 for a text that is not there. M1 is therefore checked against 0 first,
    // since a missing M1 would otherwise still satisfy m2 > m1.
    const qsizetype m1 = all.indexOf("M1"), m2 = all.indexOf("M2");
    ASSERT_GE(m1, 0);
    ASSERT_GT(m2, m1);
    EXPECT_EQ(all.count("Modulkod:"), 2);
    EXPECT_TRUE(all.contains("Hajtómű"));
    // BSNR with the rail article under it, description, range and colour texts.
    EXPECT_TRUE(all.contains("T1"));
    EXPECT_TRUE(all.contains("Kettő"));
    EXPECT_TRUE(all.contains("2 400"));
    for (const char* label : {"BSNR", "Bezeichnung", "Min.", "Max.", "Szin", "LI / RE", "Stc."})
        EXPECT_TRUE(all.contains(QString::fromUtf8(label))) << label;

    // A module code limits the data to that module, while std::nullopt above takes them all.
    const QStringList one = texts(buildModuleReport(), moduleReportData(*dm, QStringLiteral("M2")));
    EXPECT_EQ(one.count("Modulkod:"), 1);
    EXPECT_FALSE(one.contains("Hajtómű"));
    EXPECT_TRUE(one.contains("Olló"));
}

TEST_F(MasterReportTest, SetReportShowsTheChosenSetOrOnlyItsHeaders) {
    // Set 1101 consists of module M2 with Darab 4, which is where the "4" expected below comes
    // from; M1 is not part of it, so its text must stay out.
    load("garnitura", "Garkod,Modulkod,Meretkod,Darab,Getriebe\n1101,M2,0,4,1\n", true);
    QStringList t = texts(buildSetReport(), setReportData(*dm, 1101, "Holz", "Hv-Line"));
    EXPECT_TRUE(t.contains("Garnitur modul"));
    EXPECT_TRUE(t.contains("1101"));
    EXPECT_TRUE(t.contains("Bukó-nyíló"));
    EXPECT_TRUE(t.contains("Holz"));
    EXPECT_TRUE(t.contains("Hv-Line"));
    EXPECT_TRUE(t.contains("Olló"));
    EXPECT_TRUE(t.contains("4"));
    EXPECT_FALSE(t.contains("Hajtómű"));

    // A set without modules still gives the title and the set's own headings, but no module block.
    t = texts(buildSetReport(), setReportData(*dm, 3001, "LM", "Alte"));
    EXPECT_TRUE(t.contains("Garnitur modul"));
    EXPECT_TRUE(t.contains("Garn. kod"));
    EXPECT_FALSE(t.contains("Modul kod"));

    // Every set of type 1, with the texts taken from each code.
    t = texts(buildSetReport(), setReportDataAll(*dm, 1));
    // No material or fitting text is passed to this call, unlike the two above.
    EXPECT_TRUE(t.contains("KF"));
    EXPECT_TRUE(t.contains("Alte"));
    EXPECT_TRUE(t.contains("Holz"));
}

} // namespace
} // namespace hv::test
