// The progress bar the tool draws on a terminal: counts, bar and time left.
#include "cli/CliPrompter.h"

#include <gtest/gtest.h>

using hv::cli::CliPrompter;

TEST(CliProgress, BarShowsCountsAndTimeLeft) {
    const struct {
        const char* label;
        int value, maximum;
        qint64 elapsedMs;
        int width;
        const char* bar;
    } cases[] = {
        // 150 to go at 5 a second: 30 s, rounded up.
        {"Import", 50, 200, 10000, 60, "Import [#######------------------------] 50/200  0:31 left"},
        // Under a second gone: too early to guess, the time so far.
        {"Import", 50, 200, 500, 60, "Import [#########---------------------------] 50/200  0:00"},
        {"Sicherung", 3, 3, 65000, 50, "Sicherung [##########################] 3/3  1:05"},
        // No total known: the count alone.
        {"Laden", 1234, 0, 2500, 60, "Laden  1234  0:02"},
        // Hours, and a narrow terminal: no room for a bar.
        {"Export", 1, 4, 3600000, 30, "Export  1/4  3:00:01 left"},
        {"Wiederherstellung", 0, 10, 0, 60, "Wiederherstellung [---------------------------] 0/10  0:00"},
    };
    for (const auto& c : cases) {
        const QString bar = CliPrompter::barText(QString::fromUtf8(c.label), c.value, c.maximum, c.elapsedMs, c.width);
        EXPECT_EQ(bar, QString::fromUtf8(c.bar)) << c.label;
        EXPECT_LE(bar.size(), c.width) << c.label;
    }
}

// The script's answers and the record of what was shown stay as they were.
TEST(CliProgress, RecordsWhatTheScriptedPrompterRecords) {
    CliPrompter p;
    p.setTerminal(false);
    p.setQuiet(true);
    p.progressBegin(QStringLiteral("Export"), 4);
    p.progressStep(3);
    p.message(QStringLiteral("fertig"), hv::Prompter::Kind::Information);
    p.progressEnd();
    EXPECT_EQ(p.progressMaximum(), 4);
    EXPECT_EQ(p.progressValue(), 3);
    EXPECT_EQ(p.messages(), QStringList{QStringLiteral("fertig")});
}
