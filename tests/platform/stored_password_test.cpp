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

// Published PBKDF2-HMAC-SHA256 vectors (RFC 7914 section 11 and the common
// RFC 6070-style set): one block, several blocks, many iterations.
TEST(StoredPassword, Pbkdf2MatchesPublishedVectors) {
    struct Case {
        QByteArray password, salt;
        int iterations, length;
        const char* hex;
    };
    const Case cases[] = {
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e3"
         "0bd509112041d3a19783"},
        {"password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 2, 32, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hv::pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex))
            << c.password.constData() << " " << c.iterations;
    EXPECT_TRUE(hv::pbkdf2Sha256("x", "y", 0, 32).isEmpty());
}
