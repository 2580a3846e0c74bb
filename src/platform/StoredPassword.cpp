#include "platform/StoredPassword.h"

#include "platform/SettingsKey.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace hv {

namespace {

constexpr int kIterations = 60000;

// Hashes of the delivered values; the texts themselves are not in the program.
const char* deliveredHash(StoredPassword::Kind kind) {
    switch (kind) {
    case StoredPassword::Kind::Administrator:
        return "pbkdf2-sha256$60000$7a1f3c5e9b2d4f60$b4b92deb8d20401dcb3fd8e0d42e433641bbb577fec216276d8f46859e0d9a89";
    case StoredPassword::Kind::Warehouse:
        return "pbkdf2-sha256$60000$4c8e2a6b1d9f3e70$e9108d2fd6deb3df34ea0918a9a317cb13830f290f4922460b010c29fa39a000";
    }
    return "";
}

// Comparison that takes the same time wherever the texts differ.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    QByteArray out;
    if (iterations < 1 || length < 1)
        return out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    for (quint32 block = 1; out.size() < length; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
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

QString StoredPassword::settingName(Kind kind) {
    return kind == Kind::Administrator ? QStringLiteral("AdminPasswordHash") : QStringLiteral("LagerPasswordHash");
}

QString StoredPassword::hash(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, iterations, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(key.toHex()));
}

bool StoredPassword::matches(const QString& stored, const QString& entered) {
    const QStringList parts = stored.split('$');
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    return sameBytes(hash(entered, salt, iterations).toLatin1(), stored.toLatin1());
}

bool StoredPassword::check(Kind kind, const QString& entered) {
    QString stored;
    if (auto key = SettingsKey::open(false))
        stored = key->readString(settingName(kind)).value_or(QString());
    if (stored.isEmpty())
        stored = QString::fromLatin1(deliveredHash(kind));
    return matches(stored, entered);
}

void StoredPassword::set(Kind kind, const QString& password) {
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    auto key = SettingsKey::open(true);
    key->writeString(settingName(kind), hash(password, salt, kIterations));
    key->sync();
}

void StoredPassword::reset(Kind kind) {
    if (auto key = SettingsKey::open(false)) {
        key->deleteValue(settingName(kind));
        key->sync();
    }
}

} // namespace hv
