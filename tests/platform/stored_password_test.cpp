#include "platform/SettingsKey.h"
#include "platform/StoredPassword.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using hv::StoredPassword;
using Kind = StoredPassword::Kind;

TEST(StoredPassword, DeliveredValuesHoldUntilChangedAndCompareExactly) {
    hvtest::TempConfig cfg;
    struct Case {
        Kind kind;
        const char* entered;
        bool ok;
    };
    const Case cases[] = {
        {Kind::Administrator, "kqv", true},     {Kind::Administrator, "KQV", false},
        {Kind::Administrator, "kqv ", false},   {Kind::Administrator, "", false},
        {Kind::Warehouse, "fenzol", true},      {Kind::Warehouse, "kqv", false},
        {Kind::Administrator, "fenzol", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredPassword::check(c.kind, c.entered), c.ok) << c.entered;
}

TEST(StoredPassword, ChangedPasswordIsStoredAsSaltedHashOnly) {
    hvtest::TempConfig cfg;
    StoredPassword::set(Kind::Administrator, "geheim");
    EXPECT_TRUE(StoredPassword::check(Kind::Administrator, "geheim"));
    EXPECT_FALSE(StoredPassword::check(Kind::Administrator, "kqv"));
    EXPECT_TRUE(StoredPassword::check(Kind::Warehouse, "fenzol")); // the other one is untouched

    const QString stored = hv::SettingsKey::open(false)->readString("AdminPasswordHash").value_or(QString());
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$"));
    EXPECT_FALSE(stored.contains("geheim"));
    StoredPassword::set(Kind::Administrator, "geheim"); // a fresh salt every time
    EXPECT_NE(hv::SettingsKey::open(false)->readString("AdminPasswordHash").value_or(QString()), stored);

    StoredPassword::reset(Kind::Administrator);
    EXPECT_TRUE(StoredPassword::check(Kind::Administrator, "kqv"));
}

TEST(StoredPassword, DamagedSettingRefusesEverything) {
    hvtest::TempConfig cfg;
    hv::SettingsKey::open(true)->writeString("AdminPasswordHash", "kqv");
    EXPECT_FALSE(StoredPassword::check(Kind::Administrator, "kqv"));
    EXPECT_FALSE(StoredPassword::matches("pbkdf2-sha256$x$00$00", "kqv"));
}
