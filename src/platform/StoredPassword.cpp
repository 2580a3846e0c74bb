/*
 * Keeps the two built-in passwords as salted hashes in the settings key and checks entered texts
 * against them. check() reads the stored text, falls back to the delivered hash when there is
 * none, and lets matches() choose the algorithm by the prefix of the text. A right answer against
 * a PBKDF2 text goes on to set(), which replaces it with Argon2id. The cost for new hashes is
 * process-wide state; checking does not use it, because a stored text carries its own cost.
 */
#include "platform/StoredPassword.h"

#include "platform/SettingsKey.h"

#include <QMessageAuthenticationCode>
#include <QStringList>
#include <atomic>
#include <sodium.h>

namespace hv {

namespace {

// Hashes of the delivered values; the texts themselves are not in the program.
// The words are no secret (the manual names them), so a moderate cost will do.
const char* deliveredHash(StoredPassword::Kind kind) {
    switch (kind) {
    case StoredPassword::Kind::Administrator:
        return "$argon2id$v=19$m=19456,t=2,p=1$MqoUE5QHgdoSaAJPoMHmEQ$ris/r8RxBlWHfmchyWZoKRL1YY32iJw8jZxXUysfBFM";
    case StoredPassword::Kind::Warehouse:
        return "$argon2id$v=19$m=19456,t=2,p=1$s0s2BxTDsWbkZDDshsl8ZA$XF6yosd9GFwQfBlDUiO6X5B+KDVNnF/7s4P9H3HZLO4";
    }
    return "";
}

const QLatin1String kEarlierPrefix("pbkdf2-sha256$");

std::atomic<unsigned long long> g_operations{crypto_pwhash_OPSLIMIT_INTERACTIVE};
std::atomic<std::size_t> g_memory{crypto_pwhash_MEMLIMIT_INTERACTIVE};

bool sodiumReady() {
    // sodium_init() gives 0 the first time and 1 when the library is already set up, so both count
    // as ready. The static keeps the answer, including a failure, for the rest of the run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Comparison that takes the same time wherever the texts differ.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    // Leaving early here shows no more than the length, and a PBKDF2 hash has 64 hex digits
    // whatever the password is.
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of all positions instead of stopping at the first difference.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool matchesEarlierKind(const QString& stored, const QString& entered) {
    const QStringList parts = stored.split('$');
    // split() drops the separators, so the '$' is put back before the comparison with the prefix.
    if (parts.size() != 4 || parts[0] + '$' != kEarlierPrefix)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The upper bound keeps a damaged setting from holding up the caller with an endless
    // computation.
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray key = pbkdf2Sha256(entered.toUtf8(), salt, iterations, 32);
    // toHex() writes lower-case digits, so a stored hash in upper case does not match.
    return sameBytes(key.toHex(), parts[3].toLatin1());
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    QByteArray out;
    if (iterations < 1 || length < 1)
        return out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // Each round yields 32 bytes: a length of 40 takes two blocks, 64 bytes, and the end is cut
    // off below.
    for (quint32 block = 1; out.size() < length; ++block) {
        // The standard wants the block number counted from 1 and with its high byte first.
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the first iteration is the salted one above; reset() drops the data
        // but keeps the key.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    out.truncate(length);
    return out;
}

StoredPassword::Cost StoredPassword::interactiveCost() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

void StoredPassword::setCost(Cost c) {
    // libsodium refuses costs below its minimum, and set() would then fail each time, so lower
    // values are raised.
    g_operations = qMax<unsigned long long>(c.operations, crypto_pwhash_argon2id_OPSLIMIT_MIN);
    g_memory = qMax<std::size_t>(c.memoryBytes, crypto_pwhash_argon2id_MEMLIMIT_MIN);
}

StoredPassword::Cost StoredPassword::cost() {
    return {g_operations.load(), g_memory.load()};
}

QString StoredPassword::settingName(Kind kind) {
    return kind == Kind::Administrator ? QStringLiteral("AdminPasswordHash") : QStringLiteral("LagerPasswordHash");
}

QString StoredPassword::hash(const QString& password, Cost c) {
    if (!sodiumReady())
        return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The call draws a new random salt, so hashing one password twice gives two different texts.
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()), c.operations,
                              c.memoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool StoredPassword::isEarlierKind(const QString& stored) {
    return stored.startsWith(kEarlierPrefix);
}

bool StoredPassword::matches(const QString& stored, const QString& entered) {
    if (isEarlierKind(stored))
        return matchesEarlierKind(stored, entered);
    if (!stored.startsWith(QLatin1String("$argon2id$")) || !sodiumReady())
        return false;
    const QByteArray s = stored.toLatin1();
    const QByteArray pw = entered.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

bool StoredPassword::check(Kind kind, const QString& entered) {
    QString stored;
    if (auto key = SettingsKey::open(false))
        stored = key->readString(settingName(kind)).value_or(QString());
    if (stored.isEmpty())
        return matches(QString::fromLatin1(deliveredHash(kind)), entered);
    if (!matches(stored, entered))
        return false;
    // The plain text is at hand only now. If the new hash cannot be made, the earlier one stays
    // and still matches.
    if (isEarlierKind(stored))
        set(kind, entered);
    return true;
}

bool StoredPassword::set(Kind kind, const QString& password) {
    const QString h = hash(password, cost());
    if (h.isEmpty())
        return false; // no memory for the hash: the stored value stays
    auto key = SettingsKey::open(true);
    key->writeString(settingName(kind), h);
    key->sync();
    return true;
}

void StoredPassword::reset(Kind kind) {
    if (auto key = SettingsKey::open(false)) {
        key->deleteValue(settingName(kind));
        key->sync();
    }
}

} // namespace hv
