/*
 * Reads and edits window profiles, their data sheets and the converter positions behind them. A
 * profile in "profilnev" is tied to its rows in "profil" through "Ind", which holds the profile's
 * "Sorsz", and a new profile gets one row per "converter" position. Single-row edits are posted
 * through the data module, while bulk creation and copying write to the store inside a
 * transaction. The chosen profile is kept in the tarolo record, so creating, deleting and opening
 * the window all change it. Refusals decided here are shown through the prompter and returned as
 * false or an empty optional.
 */
#include "masterdata/ProfileSheets.h"

#include "data/Filters.h"
#include "data/TDM.h"
#include "platform/Prompter.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <stdexcept>

namespace hv {

namespace {

// Thrown inside a transaction to roll it back after the message was shown.
struct RolledBack : std::runtime_error {
    RolledBack() : std::runtime_error("rolled back") {}
};

const QString kNotInCatalogue = QStringLiteral("Diese artikel keine im Stamdaten!  ->");

} // namespace

ProfileSheets::ProfileSheets(TDM& dm, Prompter& prompter) : m_dm(dm), m_prompter(prompter) {}

// ---- reading -----------------------------------------------------------------------

QList<ProfileName> ProfileSheets::profiles(std::optional<int> material) {
    QList<ProfileName> out;
    for (const Row& r : m_dm.rows(QStringLiteral("Tblprofineve"))) {
        // The filter needs just the profile number and the material; without a material no profile
        // is left out.
        const int sorsz = r.value(QStringLiteral("Sorsz")).toInt();
        if (material && !TblprofineveFilterRecord(sorsz, *material))
            continue;
        out.append({sorsz, r.value(QStringLiteral("Nev")).toString()});
    }
    return out;
}

std::optional<ProfileName> ProfileSheets::profile(int sorsz) {
    const auto r = m_dm.store().findFirst(QStringLiteral("profilnev"), QStringLiteral("Sorsz"), sorsz);
    if (!r)
        return std::nullopt;
    return ProfileName{sorsz, r->value(QStringLiteral("Nev")).toString()};
}

QList<ConverterPosition> ProfileSheets::positions() {
    QList<ConverterPosition> out;
    for (const Row& r : m_dm.rows(QStringLiteral("Tblprofil"))) {
        ConverterPosition p;
        p.rowid = r.rowid;
        p.sorsz = r.value(QStringLiteral("Sorsz")).toInt();
        p.rehau = r.value(QStringLiteral("REHAU")).toString();
        p.actual = r.value(QStringLiteral("ACTUAL")).toString();
        p.megnevezes = r.value(QStringLiteral("Megnevezes")).toString();
        p.nemet = r.value(QStringLiteral("Nemet")).toString();
        p.szerb = r.value(QStringLiteral("Szerb")).toString();
        // The reference number is trimmed for the lookup alone. A position whose reference is not
        // in the catalogue keeps an empty artikel.
        if (const Article* a = m_dm.article(p.rehau.trimmed()))
            p.artikel = a->ARTIKEL;
        out.append(p);
    }
    return out;
}

QList<SheetRow> ProfileSheets::sheet(int profile) {
    // The pointer is dereferenced unchecked, so a dataset of this name has to stay defined.
    const DatasetDef& ds = *findDataset(QStringLiteral("tblprofildat"));
    QList<SheetRow> out;
    for (const Row& r : m_dm.rows(QStringLiteral("tblprofildat"), QStringLiteral("\"Ind\" = ?"), {profile})) {
        SheetRow s;
        s.rowid = r.rowid;
        s.ind = r.value(QStringLiteral("Ind")).toInt();
        s.sorsz = r.value(QStringLiteral("Sorsz")).toInt();
        s.bsnr = r.value(QStringLiteral("Bsnr")).toString();
        // These four are resolved through the dataset definition, unlike the plain columns above;
        // "megn", for one, is a lookup and not read from the row itself.
        s.megn = m_dm.value(ds, r, QStringLiteral("megn")).toString();
        s.neve = m_dm.value(ds, r, QStringLiteral("neve")).toString();
        s.artikel = m_dm.value(ds, r, QStringLiteral("artikel")).toString();
        s.artikel2 = m_dm.value(ds, r, QStringLiteral("Artikel2")).toString();
        out.append(s);
    }
    return out;
}

int ProfileSheets::currentProfile() {
    return m_dm.tarolo().value(QStringLiteral("Profil")).toInt();
}

bool ProfileSheets::selectProfile(int profile) {
    return m_dm.postTarolo({{QStringLiteral("Profil"), profile}});
}

bool ProfileSheets::openWindow() {
    if (!selectProfile(1))
        return false;
    // Compares row counts only, not position numbers: 40 positions against 39 rows gives "hiba".
    // Profile 1 has already been posted by then and stays selected when the check fails.
    if (positions().size() != sheet(1).size()) {
        m_prompter.message(QStringLiteral("hiba"), Prompter::Kind::Warning);
        return false;
    }
    return true;
}

// ---- data sheet rows ---------------------------------------------------------------

bool ProfileSheets::setArticle(qint64 rowid, const QString& bsnr) {
    // The entry is normalised before it is checked, so " ab12 " is looked up and stored as "AB12",
    // and a blank entry becomes "*", which skips the catalogue check.
    QString number = bsnr.trimmed().toUpper();
    if (number.isEmpty())
        number = QStringLiteral("*");
    // A data sheet may only name catalogue articles: the exchange would put
    // an unknown number into the order, where the price calculation drops it.
    if (number != QLatin1String("*") && !m_dm.article(number)) {
        m_prompter.message(kNotInCatalogue + number, Prompter::Kind::Warning);
        return false;
    }
    Row r;
    r.rowid = rowid;
    r.set(QStringLiteral("Bsnr"), number);
    return m_dm.post(QStringLiteral("tblprofildat"), r);
}

// Tries an exact match first and falls back to a prefix search, so a complete number is not
// displaced by longer ones that begin with it.
std::optional<FoundArticle> ProfileSheets::findByOldNumber(const QString& artikel) {
    const QString text = artikel.trimmed().toUpper();
    if (text.isEmpty())
        return std::nullopt;
    Store& store = m_dm.store();
    auto rows = store.select(QStringLiteral("arlista"), QStringLiteral("\"ARTIKEL\" = ?"), {text});
    if (rows.isEmpty())
        rows = store.select(QStringLiteral("arlista"), QStringLiteral("\"ARTIKEL\" >= ? AND \"ARTIKEL\" < ?"),
                            {text, text + QChar(0xFFFF)}, {QStringLiteral("ARTIKEL")});
    // The fallback range runs from the text up to the text plus U+FFFF: for "12" it takes in "125"
    // and "12A" but not "13". Sorting by ARTIKEL makes the first row the lowest match.
    if (rows.isEmpty())
        return std::nullopt;
    const Row& r = rows.first();
    const QString bsnr = r.value(QStringLiteral("BSNR")).toString();
    // The description column is chosen through the "megn" lookup, the same one the data sheet
    // uses, so both show the same kind of text.
    const LookupDef* l = findDataset(QStringLiteral("tblprofildat"))->lookup(QStringLiteral("megn"));
    return FoundArticle{bsnr, r.value(m_dm.resultFieldFor(*l)).toString()};
}

// ---- profiles ----------------------------------------------------------------------

std::optional<int> ProfileSheets::createProfile(const QString& name) {
    const QString nev = name.trimmed();
    if (nev.isEmpty()) {
        m_prompter.message(QStringLiteral("Bitte geben Sie den Namen des Profils an."), Prompter::Kind::Warning);
        return std::nullopt;
    }
    Store& store = m_dm.store();
    int number = 0;
    try {
        // The name record, its rows and the switch to the new profile succeed or fail together;
        // leaving the block without commit undoes all of them.
        Store::Transaction tx(store);
        Row p;
        p.set(QStringLiteral("Nev"), nev);
        if (!m_dm.post(QStringLiteral("Tblprofineve"), p))
            throw RolledBack();
        // The number is not set here but read back from the stored record, which relies on post
        // having put the new rowid into p.
        number = store.byRowid(QStringLiteral("profilnev"), p.rowid)->value(QStringLiteral("Sorsz")).toInt();
        Store::BulkInserter rows(store, QStringLiteral("profil"), {"Ind", "Sorsz", "Bsnr"});
        // Copying each position's number with "*" gives the new sheet as many rows as the
        // converter has, the balance openWindow checks for profile 1.
        for (const Row& pos : store.select(QStringLiteral("converter")))
            rows.insert({number, pos.value(QStringLiteral("Sorsz")), QStringLiteral("*")});
        if (!selectProfile(number))
            throw RolledBack();
        tx.commit();
    } catch (const RolledBack&) {
        return std::nullopt;
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return std::nullopt;
    }
    // The bulk insert went past the data module, so its caches are dropped once the commit has
    // succeeded.
    m_dm.invalidateCaches();
    return number;
}

bool ProfileSheets::deleteProfile(int profile) {
    const auto row = m_dm.store().findFirst(QStringLiteral("profilnev"), QStringLiteral("Sorsz"), profile);
    if (!row) {
        m_prompter.message(QStringLiteral("Das Profil %1 gibt es nicht.").arg(profile), Prompter::Kind::Warning);
        return false;
    }
    // Asked before the transaction opens, so no transaction is held while the user decides.
    if (!m_prompter.askYesNo(QStringLiteral("Möchten Sie es löschen")))
        return false;
    Store& store = m_dm.store();
    try {
        // Deletion and the return to profile 1 form one unit: if the selection cannot be posted,
        // the profile stays.
        Store::Transaction tx(store);
        // The profile's rows go with it (the data module's before-delete rule).
        if (!m_dm.deleteRow(QStringLiteral("Tblprofineve"), row->rowid) || !selectProfile(1))
            throw RolledBack();
        tx.commit();
    } catch (const RolledBack&) {
        return false;
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return false;
    }
    m_dm.invalidateCaches();
    return true;
}

bool ProfileSheets::renameProfile(int profile, const QString& name) {
    const QString nev = name.trimmed();
    const auto row = m_dm.store().findFirst(QStringLiteral("profilnev"), QStringLiteral("Sorsz"), profile);
    if (!row || nev.isEmpty()) {
        // The row is tested first, so a profile that does not exist is reported as such even when
        // the name is blank too.
        m_prompter.message(row ? QStringLiteral("Bitte geben Sie den Namen des Profils an.")
                               : QStringLiteral("Das Profil %1 gibt es nicht.").arg(profile),
                           Prompter::Kind::Warning);
        return false;
    }
    Row r;
    r.rowid = row->rowid;
    r.set(QStringLiteral("Nev"), nev);
    return m_dm.post(QStringLiteral("Tblprofineve"), r);
}

bool ProfileSheets::copyProfile(int source, int target) {
    if (QString::number(source) == QString::number(target)) {
        m_prompter.message(QStringLiteral("A másolandó és cél\r profil megegyezik"), Prompter::Kind::Warning);
        return false;
    }
    for (int p : {source, target})
        if (!profile(p)) {
            m_prompter.message(QStringLiteral("Das Profil %1 gibt es nicht.").arg(p), Prompter::Kind::Warning);
            return false;
        }
    Store& store = m_dm.store();
    // The source rows are read before the question is asked, the target rows only after it, inside
    // the transaction.
    const QList<Row> from = store.select(QStringLiteral("profil"), QStringLiteral("\"Ind\" = ?"), {source});
    if (!m_prompter.askOkCancel(QStringLiteral("A profil másolható?")))
        return false;
    try {
        Store::Transaction tx(store);
        const QList<Row> to = store.select(QStringLiteral("profil"), QStringLiteral("\"Ind\" = ?"), {target});
        // Rows are paired by their place in the two lists, and the loop ends with the shorter one:
        // 40 source rows onto 38 target rows copies 38. Surplus target rows keep their articles,
        // and only "Bsnr" is written, so the target keeps its own position numbers.
        for (int i = 0; i < from.size() && i < to.size(); ++i) {
            Row r;
            r.rowid = to[i].rowid;
            r.set(QStringLiteral("Bsnr"), from[i].value(QStringLiteral("Bsnr")));
            store.update(QStringLiteral("profil"), r);
        }
        tx.commit();
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// Works out which number the sheets would hold, then scans every profile and finally the
// converter's reference articles. An article with PE 10 and Kpe 1 is searched under its BSNR2, one
// with both at 1 under the number entered; a missing value counts as 0.
std::optional<QStringList> ProfileSheets::searchArticle(const QString& bsnr, const std::function<void()>& eachProfile) {
    const QString entered = bsnr.trimmed().toUpper();
    const Article* a = entered.isEmpty() ? nullptr : m_dm.article(entered);
    if (!a) {
        m_prompter.message(kNotInCatalogue + entered, Prompter::Kind::Warning);
        return std::nullopt;
    }
    // Single pieces sold in cartons are listed in the data sheets by their carton number.
    const QString search = a->PE.value_or(0) > a->Kpe.value_or(0) ? a->BSNR2.trimmed() : entered;
    QStringList lines{a->Nemet + QStringLiteral(" -> ") + a->BSNR, QStringLiteral("zu folgende profils verwenden!"),
                      QString()};
    // Remembers the length of the heading, so that an unchanged size after both scans means
    // nothing was found.
    const int header = int(lines.size());
    Store& store = m_dm.store();
    for (const ProfileName& p : profiles()) {
        if (eachProfile)
            eachProfile();
        for (const Row& r : store.select(QStringLiteral("profil"), QStringLiteral("\"Ind\" = ?"), {p.sorsz}))
            if (r.value(QStringLiteral("Bsnr")).toString().trimmed() == search) {
                lines << QStringLiteral("    ") + p.nev;
                // One hit is enough: a profile that uses the article at several positions is
                // listed once.
                break;
            }
    }
    for (const ConverterPosition& pos : positions())
        if (pos.rehau.trimmed() == search) {
            lines << QStringLiteral("    Rehau 730");
            break;
        }
    if (lines.size() == header)
        m_prompter.message(QStringLiteral("Diese artikel nein profilbezogeb\roder keine in Profil datenblatt!"),
                           Prompter::Kind::Information);
    // Without a hit the heading lines are still returned after the message; an empty optional
    // means the article is unknown.
    return lines;
}

bool ProfileSheets::saveLines(const QStringList& lines, const QString& path) {
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves an existing file as it was. A failed open and a failed commit both end at the message
    // below.
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&f);
        for (const QString& l : lines)
            out << l << '\n';
        // The stream buffers its text, so it has to be flushed before the commit or the last lines
        // would be missing from the file.
        out.flush();
        if (f.commit())
            return true;
    }
    m_prompter.message(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(path), Prompter::Kind::Error);
    return false;
}

// ---- converter positions -----------------------------------------------------------

std::optional<int> ProfileSheets::addPosition(const QString& rehau, const QString& megnevezes) {
    const QList<Row> conv = m_dm.store().select(QStringLiteral("converter"));
    // Numbering continues from the last row returned, which therefore has to carry the highest
    // number: a last "Sorsz" of 57 gives 58, an empty table gives 1.
    const int next = conv.isEmpty() ? 1 : conv.last().value(QStringLiteral("Sorsz")).toInt() + 1;
    Row r;
    r.set(QStringLiteral("Sorsz"), next);
    if (!rehau.trimmed().isEmpty())
        r.set(QStringLiteral("REHAU"), rehau.trimmed().toUpper());
    if (!megnevezes.isEmpty())
        r.set(QStringLiteral("Megnevezes"), megnevezes);
    // The data module's after-post rule gives every profile a "*" row for it.
    m_dm.ProfileRowsPending = true;
    const bool ok = m_dm.post(QStringLiteral("Tblprofil"), r);
    // Lowered before the result is looked at, so a refused post does not leave the flag up for
    // later posts to "Tblprofil", such as those of updatePosition.
    m_dm.ProfileRowsPending = false;
    if (!ok)
        return std::nullopt;
    return next;
}

bool ProfileSheets::deletePosition(qint64 rowid) {
    return m_dm.deleteRow(QStringLiteral("Tblprofil"), rowid);
}

// Writes all four texts whether changed or not, so the caller must pass a fully filled position; a
// field left empty overwrites the stored one. The other members apart from rowid are ignored, and
// unlike in setArticle the number is not looked up in the catalogue here.
bool ProfileSheets::updatePosition(const ConverterPosition& p) {
    Row r;
    r.rowid = p.rowid;
    r.set(QStringLiteral("REHAU"), p.rehau.trimmed().toUpper());
    r.set(QStringLiteral("Megnevezes"), p.megnevezes);
    r.set(QStringLiteral("Nemet"), p.nemet);
    r.set(QStringLiteral("Szerb"), p.szerb);
    return m_dm.post(QStringLiteral("Tblprofil"), r);
}

} // namespace hv
