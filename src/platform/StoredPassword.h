#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace hv {

// The built-in passwords of the old program (administrator, warehouse) are
// settings here: an Argon2id hash (libsodium's encoded form) in the settings
// key, never the text itself. A missing setting means the delivered value,
// kept only as its hash. Hashes of the earlier PBKDF2 kind still hold and are
// rewritten as Argon2id on the next right answer.
class StoredPassword {
public:
    enum class Kind {
        Administrator, // master data and editable profile data sheets; delivered "kqv"
        Warehouse      // emptying the whole stock; delivered "fenzol"
    };

    // Work and memory of one hash. The cost is part of the stored text, so a
    // hash made at any cost is checked at its own.
    struct Cost {
        unsigned long long operations;
        std::size_t memoryBytes;
    };
    // libsodium's interactive limits: a fraction of a second and 64 MiB.
    static Cost interactiveCost();
    // The cost of new hashes in this process (interactive unless lowered;
    // tests lower it to stay fast).
    static void setCost(Cost cost);
    static Cost cost();

    // Exact, case-sensitive comparison against the stored (or delivered)
    // password. A right answer against a hash of the earlier kind stores it anew.
    static bool check(Kind kind, const QString& entered);
    // Stores a new password (as a fresh salted hash); false when it cannot be hashed.
    static bool set(Kind kind, const QString& password);
    // Drops the stored value: the delivered password holds again.
    static void reset(Kind kind);

    // Name of the setting ("AdminPasswordHash", "LagerPasswordHash").
    static QString settingName(Kind kind);
    // "$argon2id$v=19$m=<KiB>,t=<ops>,p=1$<salt>$<hash>"; empty when the
    // memory for it cannot be had.
    static QString hash(const QString& password, Cost cost);
    static bool matches(const QString& stored, const QString& entered);
    // A stored text of the earlier kind ("pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>").
    static bool isEarlierKind(const QString& stored);
};

// PBKDF2 with HMAC-SHA256 (RFC 8018), `length` bytes of key. Only to check
// hashes of the earlier kind.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

} // namespace hv
