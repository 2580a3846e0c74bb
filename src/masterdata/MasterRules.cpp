/*
 * Checks one row at a time and answers with the German message of the first rule it breaks, or an
 * empty string when it keeps them all. The constructor fills four sets of known keys from the
 * store, and the checks afterwards only look into the row and these sets, so they run no query of
 * their own. Within a check the order of the tests decides which message a row with several errors
 * gets.
 */
#include "masterdata/MasterRules.h"

#include "masterdata/MasterCodes.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace hv {

namespace {

// Collects the first column of a query as a set. Null keys are left out and text is trimmed, which
// matches the trimming keyText does on the row's side; without it a padded key would never be
// found.
template <typename T> QSet<T> keysOf(const Store& store, const char* sql) {
    QSet<T> out;
    SQLite::Statement st(const_cast<Store&>(store).db(), sql);
    while (st.executeStep()) {
        if (st.getColumn(0).isNull())
            continue;
        if constexpr (std::is_same_v<T, int>)
            out.insert(st.getColumn(0).getInt());
        else
            out.insert(QString::fromUtf8(st.getColumn(0).getText()).trimmed());
    }
    return out;
}

// A blank field is not negative, so optional numbers pass without a value.
bool negative(const Row& r, const char* field) {
    const QVariant v = r.value(QLatin1String(field));
    return !v.isNull() && v.toLongLong() < 0;
}

// Minimum above maximum, both given.
bool inverted(const Row& r, const char* lo, const char* hi) {
    // Equal limits pass: 600 to 600 is a range of one size, 601 to 600 is refused.
    const QVariant a = r.value(QLatin1String(lo)), b = r.value(QLatin1String(hi));
    return !a.isNull() && !b.isNull() && a.toLongLong() > b.toLongLong();
}

} // namespace

// Null and blanks-only text both come out empty, so callers need one isEmpty test for a missing
// key.
QString keyText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A module is known if it has a name or at least one row, because the query unites both tables.
MasterRules::MasterRules(const Store& store)
    : m_articles(keysOf<QString>(store, "SELECT \"BSNR\" FROM arlista")),
      m_modules(keysOf<QString>(store, "SELECT \"Modulkod\" FROM modulnev UNION SELECT \"Modulkod\" FROM modul")),
      m_colours(keysOf<int>(store, "SELECT \"Szinkod\" FROM szinnev")),
      m_openings(keysOf<int>(store, "SELECT \"Nyitaskod\" FROM nyitasirany")) {}

QString MasterRules::checkType(const Row& r) const {
    if (r.isNull("Tipuskod"))
        return QStringLiteral("Der Typ hat keinen Typcode (Típ.kód).");
    for (const char* f : {"Szmin", "Szmax", "Mmin", "Mmax"})
        if (negative(r, f))
            return QStringLiteral("Die Größe %1 darf nicht negativ sein.").arg(QLatin1String(f));
    if (inverted(r, "Szmin", "Szmax"))
        return QStringLiteral("Die kleinste Breite (Szél.min) ist größer als die größte (Szél.max).");
    if (inverted(r, "Mmin", "Mmax"))
        return QStringLiteral("Die kleinste Höhe (Mag.min) ist größer als die größte (Mag.max).");
    const QVariant rz = r.value("Rudzar");
    // A blank Rudzar is accepted; only a given value is held to the range.
    if (!rz.isNull() && (rz.toInt() < 0 || rz.toInt() > 3))
        return QStringLiteral("Rúdzár muss zwischen 0 und 3 liegen.");
    return {};
}

QString MasterRules::checkSetRow(const Row& r) const {
    if (r.isNull("Garkod"))
        return QStringLiteral("Die Garniturzeile hat keinen Garniturcode (G.kód).");
    const QVariant mk = r.value("Meretkod");
    // A missing code is refused like an unknown one and shows as "-" in the message.
    if (mk.isNull() || !isSizeRule(mk.toInt()))
        return QStringLiteral("Unbekannter Méretkód %1 (erlaubt sind 0 bis 18).")
            .arg(mk.isNull() ? "-" : mk.toString());
    const QString modul = keyText(r.value("Modulkod"));
    if (modul.isEmpty())
        return QStringLiteral("Die Garniturzeile hat keinen Modulkód.");
    if (!m_modules.contains(modul))
        return QStringLiteral("Das Modul %1 gibt es nicht.").arg(modul);
    if (negative(r, "Darab"))
        return QStringLiteral("Die Stückzahl (Darab) darf nicht negativ sein.");
    return {};
}

QString MasterRules::checkModuleRow(const Row& r) const {
    if (keyText(r.value("Modulkod")).isEmpty())
        return QStringLiteral("Die Modulzeile hat keinen Modulkód.");
    // Upper-cased before the lookup, so "ab12" finds an article stored as "AB12".
    const QString bsnr = keyText(r.value("BSNR")).toUpper();
    if (bsnr.isEmpty())
        return QStringLiteral("Die Modulzeile hat keine BSNR.");
    if (bsnr != QLatin1String("-") && !m_articles.contains(bsnr))
        return QStringLiteral("Den Artikel %1 gibt es nicht im Katalog.").arg(bsnr);
    const QString ts = keyText(r.value("TSBSNR")).toUpper();
    // Unlike BSNR, this number may be blank.
    if (!ts.isEmpty() && ts != QLatin1String("-") && !m_articles.contains(ts))
        return QStringLiteral("Den Artikel %1 (TSBSNR) gibt es nicht im Katalog.").arg(ts);
    for (const char* f : {"Min", "Max", "Mennyiseg"})
        if (negative(r, f))
            return QStringLiteral("%1 darf nicht negativ sein.").arg(QLatin1String(f));
    // A blank Min converts to 0 and is treated the same way: the range test is skipped. Min 600
    // with Max 500 is refused.
    if (r.value("Min").toLongLong() != 0 && inverted(r, "Min", "Max"))
        return QStringLiteral("Min ist größer als Max.");
    const QVariant sz = r.value("Szinkod"), ny = r.value("Nyitaskod");
    // Blank and 0 are let through before the lookup, so 0 needs no entry in the colour table.
    if (!sz.isNull() && sz.toInt() != 0 && !m_colours.contains(sz.toInt()))
        return QStringLiteral("Unbekannte Farbe (Szín) %1.").arg(sz.toInt());
    if (!ny.isNull() && ny.toInt() != 0 && !m_openings.contains(ny.toInt()))
        return QStringLiteral("Unbekannte Öffnung (Nyitás) %1.").arg(ny.toInt());
    return {};
}

QString MasterRules::checkModuleName(const Row& r) const {
    if (keyText(r.value("Modulkod")).isEmpty())
        return QStringLiteral("Der Modulname hat keinen Modulkód.");
    return {};
}

} // namespace hv
