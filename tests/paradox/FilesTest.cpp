/*
 * Checks that tables and their companion files are found whatever the case of their names, first
 * through the lookup functions and then through a reader that must find its memo file by itself.
 */
#include "ParadoxTestUtil.h"

#include "platform/paradox/ParadoxFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hv::paradox;

namespace {

TEST(ParadoxFiles, FindsTablesWithoutRegardToCase) {
    QTemporaryDir dir;
    for (const char* name : {"ARLISTA.DB", "Arlista.MB", "rabat.db", "notes.txt"})
        ASSERT_TRUE(hvtest::writeBytes(dir.filePath(name), "x"));
    struct Case {
        const char* asked;
        const char* found;
    };
    const Case cases[] = {
        {"arlista", "ARLISTA.DB"}, {"Arlista.db", "ARLISTA.DB"}, {"RABAT", "rabat.db"},
        {"rabat.DB", "rabat.db"},  {"missing", nullptr},         {"notes", nullptr},
    };
    for (const Case& c : cases) {
        const QString got = findTableFile(dir.path(), QString::fromLatin1(c.asked));
        // The result has the name as it is on disk, not as asked for. "notes" finds nothing, since
        // notes.txt is no table.
        EXPECT_EQ(got, c.found ? dir.filePath(c.found) : QString()) << c.asked;
    }
    EXPECT_EQ(findCompanionFile(dir.filePath("ARLISTA.DB"), "mb"), dir.filePath("Arlista.MB"));
    EXPECT_EQ(findCompanionFile(dir.filePath("ARLISTA.DB"), "px"), QString());
}

TEST(ParadoxFiles, MemoFileFoundWhateverItsCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(hvtest::paradoxFixture("memo.db"), dir.filePath("memo.db")));
    ASSERT_TRUE(QFile::copy(hvtest::paradoxFixture("memo.mb"), dir.filePath("MEMO.Mb")));
    ParadoxReader r;
    ASSERT_TRUE(r.open(dir.filePath("memo.db")));
    EXPECT_EQ(r.readAll()[0][1].toString().size(), 555);
    // No warning means the reader found MEMO.Mb although it was given only memo.db.
    EXPECT_TRUE(r.warnings().isEmpty());
}

} // namespace
