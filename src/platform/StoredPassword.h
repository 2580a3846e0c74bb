#pragma once

#include <QByteArray>
#include <QString>

namespace hv {

// The built-in passwords of the old program (administrator, warehouse) are
// settings here: a salted PBKDF2-SHA256 hash in the settings key, never the
// text itself. A missing setting means the delivered value, kept only as its hash.
class StoredPassword {
public:
    enum class Kind {
        Administrator, // master data and editable profile data sheets; delivered "kqv"
        Warehouse      // emptying the whole stock; delivered "fenzol"
    };

    // Exact, case-sensitive comparison against the stored (or delivered) password.
    static bool check(Kind kind, const QString& entered);
    // Stores a new password (as a fresh salted hash).
    static void set(Kind kind, const QString& password);
    // Drops the stored value: the delivered password holds again.
    static void reset(Kind kind);

    // Name of the setting ("AdminPasswordHash", "LagerPasswordHash").
    static QString settingName(Kind kind);
    // "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"
    static QString hash(const QString& password, const QByteArray& salt, int iterations);
    static bool matches(const QString& stored, const QString& entered);
};

// PBKDF2 with HMAC-SHA256 (RFC 8018), `length` bytes of key. Written on
// QtCore alone, so the command-line tool need not load the network library.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

} // namespace hv
