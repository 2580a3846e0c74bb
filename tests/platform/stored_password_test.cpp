/*
 * Checks how passwords are kept and compared: a delivered value counts until a setting is stored,
 * after which only the stored hash decides. Most tests go through set() and check() and then read
 * the raw AdminPasswordHash setting to see what was really written. The TempConfig comes first in
 * each test that touches settings, since the later calls read and write them. The key derivation
 * for the earlier kind of hash is checked on its own against known results.
 */
#include "platform/SettingsKey.h"
#include "platform/StoredPassword.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using hv::StoredPassword;
using Kind = StoredPassword::Kind;

namespace {

// New hashes at the least cost: the stored form is the same, only cheaper to make.
struct CheapHashes {
    // One pass over 8192 bytes, which shows up as t=1 and m=8 (KiB) in the stored text. The cost
    // is shared by the whole process, so the destructor sets the interactive cost again for later
    // tests.
    CheapHashes() { StoredPassword::setCost({1, 8192}); }
    ~CheapHashes() { StoredPassword::setCost(StoredPassword::interactiveCost()); }
};

QString storedAdmin() {
    auto key = hv::SettingsKey::open(false);
    // A missing settings key and a missing value both come back as an empty string.
    return key ? key->readString("AdminPasswordHash").value_or(QString()) : QString();
}

} // namespace

TEST(StoredPassword, DeliveredValuesHoldUntilChangedAndCompareExactly) {
    hvtest::TempConfig cfg;
    struct Case {
        Kind kind;
        const char* entered;
        bool ok;
    };
    // Nothing is stored yet, so the delivered values apply. Another letter case or a trailing
    // blank is already wrong, and neither kind accepts the other's password.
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
    CheapHashes cheap;
    StoredPassword::set(Kind::Administrator, "geheim");
    EXPECT_TRUE(StoredPassword::check(Kind::Administrator, "geheim"));
    EXPECT_FALSE(StoredPassword::check(Kind::Administrator, "kqv"));
    EXPECT_TRUE(StoredPassword::check(Kind::Warehouse, "fenzol")); // the other one is untouched

    // Kept for the comparison below: setting the same password again must give a different text,
    // as the salt is new.
    const QString stored = hv::SettingsKey::open(false)->readString("AdminPasswordHash").value_or(QString());
    EXPECT_TRUE(stored.startsWith("$argon2id$v=19$m=8,t=1,p=1$")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("geheim"));
    StoredPassword::set(Kind::Administrator, "geheim"); // a fresh salt every time
    EXPECT_NE(hv::SettingsKey::open(false)->readString("AdminPasswordHash").value_or(QString()), stored);

    // Drops the stored hash, so the delivered value counts again.
    StoredPassword::reset(Kind::Administrator);
    EXPECT_TRUE(StoredPassword::check(Kind::Administrator, "kqv"));
}

TEST(StoredPassword, HashOfTheEarlierKindHoldsAndIsRewrittenOnTheNextRightAnswer) {
    hvtest::TempConfig cfg;
    CheapHashes cheap;
    // A fixed salt lets the test build the earlier form by hand.
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // Four parts joined by $: kind, iteration count, salt and hash, the last two in hex. The 1000
    // in the text must equal the count passed to pbkdf2Sha256, or the right password would not
    // match.
    const QString earlier = QStringLiteral("pbkdf2-sha256$1000$%1$%2")
                                .arg(QString::fromLatin1(salt.toHex()),
                                     QString::fromLatin1(hv::pbkdf2Sha256("alt", salt, 1000, 32).toHex()));
    hv::SettingsKey::open(true)->writeString("AdminPasswordHash", earlier);

    // Once a hash is stored, the delivered password no longer opens anything.
    EXPECT_FALSE(StoredPassword::check(Kind::Administrator, "kqv"));
    EXPECT_FALSE(StoredPassword::check(Kind::Administrator, "Alt"));
    EXPECT_EQ(storedAdmin(), earlier); // a wrong answer changes nothing

    // Only a right answer can trigger the rewrite, because the new hash has to be made from the
    // password itself, which the old hash does not reveal.
    EXPECT_TRUE(StoredPassword::check(Kind::Administrator, "alt"));
    const QString rewritten = storedAdmin();
    EXPECT_TRUE(rewritten.startsWith("$argon2id$")) << rewritten.toStdString();
    EXPECT_TRUE(StoredPassword::check(Kind::Administrator, "alt"));
    EXPECT_FALSE(StoredPassword::check(Kind::Administrator, "kqv"));
    // By now a right and a wrong answer have met the new hash. An equal text, salt included, shows
    // that neither wrote it again.
    EXPECT_EQ(storedAdmin(), rewritten); // rewritten once only
}

TEST(StoredPassword, DamagedSettingRefusesEverything) {
    hvtest::TempConfig cfg;
    // The setting holds the delivered password as plain text, not a hash. It must neither be
    // compared as text nor make check() fall back to the delivered value.
    hv::SettingsKey::open(true)->writeString("AdminPasswordHash", "kqv");
    EXPECT_FALSE(StoredPassword::check(Kind::Administrator, "kqv"));
    // An iteration count that is no number, a hash cut short and another Argon2 variant: each is
    // refused rather than raising an error.
    for (const char* stored : {"pbkdf2-sha256$x$00$00", "$argon2id$v=19$m=8,t=1,p=1$broken", "$argon2i$x", ""})
        EXPECT_FALSE(StoredPassword::matches(stored, "kqv")) << stored;
}

// Published PBKDF2-HMAC-SHA256 vectors (RFC 7914 section 11 and the common
// RFC 6070-style set): one block, several blocks, many iterations.
TEST(StoredPassword, Pbkdf2MatchesPublishedVectors) {
    // The length counts bytes, so the hex text is twice as long. SHA-256 yields 32 bytes a block:
    // 64 needs two whole blocks, 40 needs a second one cut after 8 bytes.
    struct Case {
        QByteArray password, salt;
        int iterations, length;
        const char* hex;
    };
    const Case cases[] = {
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e3"
         "0bd509112041d3a19783"},
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hv::pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex))
            << c.password.constData() << " " << c.iterations;
    // No iterations means no key: the result is empty, not 32 bytes of something.
    EXPECT_TRUE(hv::pbkdf2Sha256("x", "y", 0, 32).isEmpty());
}

// The settings file holds the hashes: only its owner may read it, whether it
// is new or was left readable by an earlier version.
TEST(StoredPassword, SettingsFileIsTheOwnersAlone) {
    hvtest::TempConfig cfg;
    CheapHashes cheap;
    const QString path = cfg.file("delphi.ini");
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // The first write creates the file, so this covers the rights of a new one.
    StoredPassword::set(Kind::Administrator, "geheim");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFile(path).permissions() & others, QFileDevice::Permissions{});
    EXPECT_TRUE((QFile(path).permissions() & ownerOnly) == ownerOnly);

    // Opens the file to group and others again, as an older file might be, to see the next use
    // take those rights away.
    ASSERT_TRUE(QFile(path).setPermissions(ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_TRUE(StoredPassword::check(Kind::Administrator, "geheim")); // any use of the settings narrows it
    EXPECT_EQ(QFile(path).permissions() & others, QFileDevice::Permissions{});
    StoredPassword::set(Kind::Administrator, "anders"); // and a rewrite keeps it so
    EXPECT_EQ(QFile(path).permissions() & others, QFileDevice::Permissions{});
}
