// The manual list itself and its copy into the partial summary.
#include "sales/ManualList.h"

#include "data/TDM.h"
#include "orders/QuantityTable.h"
#include "platform/Prompter.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace hv {

ManualList::ManualList(TDM& dm, Prompter& prompter) : m_dm(dm), m_prompter(&prompter) {}

QList<ManualLine> ManualList::lines() {
    // Read once into a table so that the lines need no query of their own on csoport. An empty
    // value means a group without a product line; an unknown group gives the same below, since
    // value() then returns an empty optional.
    QHash<int, std::optional<int>> lineOfGroup;
    for (const Row& g : m_dm.store().select(QStringLiteral("csoport")))
        if (!g.isNull(QStringLiteral("PG")))
            lineOfGroup.insert(g.value(QStringLiteral("PG")).toInt(),
                               g.isNull(QStringLiteral("WG"))
                                   ? std::nullopt
                                   : std::optional<int>(g.value(QStringLiteral("WG")).toInt()));
    QList<ManualLine> out;
    for (const Row& r : m_dm.store().select(QStringLiteral("manual"))) {
        ManualLine l;
        l.rowid = r.rowid;
        l.bsnr = r.value(QStringLiteral("BSNR")).toString();
        l.db = r.value(QStringLiteral("Db"));
        // A line whose article is missing from the catalogue stays in the result, with known false
        // and the lookups empty, so callers must expect empty fields.
        if (const Article* a = m_dm.article(l.bsnr)) {
            l.known = true;
            l.description = a->BEZEICHN;
            l.pe = a->PE;
            l.kpe = a->Kpe;
            l.pg = a->Grupp;
            l.bsnr2 = a->BSNR2;
            if (a->Grupp)
                l.wg = lineOfGroup.value(*a->Grupp);
        }
        out.append(l);
    }
    return out;
}

int ManualList::count() {
    return m_dm.store().count(QStringLiteral("manual"));
}

bool ManualList::postLine(qint64 rowid, const QString& bsnr, const QString& quantityText) {
    bool ok = false;
    // An empty text, "2,5" or a number beyond the range of int fails here; "-3" passes.
    const int db = quantityText.trimmed().toInt(&ok);
    if (!ok) {
        m_prompter->message(QStringLiteral("Die Menge muss eine ganze Zahl sein: \"%1\"").arg(quantityText),
                            Prompter::Kind::Warning);
        return false;
    }
    Row r;
    r.rowid = rowid;
    r.set(QStringLiteral("BSNR"), bsnr.trimmed().toUpper());
    r.set(QStringLiteral("Db"), db);
    return m_dm.post(QStringLiteral("Tblmanual"), r);
}

bool ManualList::deleteLine(qint64 rowid) {
    // A rowid of 0 stands for a line not stored yet, so the data module is not asked and the
    // result is false.
    return rowid != 0 && m_dm.deleteRow(QStringLiteral("Tblmanual"), rowid);
}

bool ManualList::clearAll() {
    if (!m_prompter->askYesNo(QStringLiteral("Biztos törölni akarja?")))
        return false;
    try {
        Store::Transaction tx(m_dm.store());
        m_dm.store().emptyTable(QStringLiteral("manual"));
        tx.commit();
    } catch (const StoreError& e) {
        m_prompter->message(e.message(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

bool ManualList::saveErrorList(const QString& path) {
    // QSaveFile writes to a temporary file and replaces the target only in commit, which also
    // fails after an earlier write error. The single writes therefore need no test, and an
    // existing file survives a failure.
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        for (const QString& e : m_errors)
            f.write((e + QLatin1Char('\n')).toUtf8());
        if (f.commit())
            return true;
    }
    m_prompter->message(QStringLiteral("Die Datei %1 kann nicht geschrieben werden:\n%2").arg(path, f.errorString()),
                        Prompter::Kind::Error);
    return false;
}

ManualCopyResult ManualList::copyToPartial(const ManualCopyOptions& o) {
    ManualCopyResult result;
    // Read before the transaction begins, so the loop works on one fixed list and its size can
    // serve for the progress.
    const QList<ManualLine> all = lines();
    QStringList missing;
    const auto exists = [this](const QString& n) { return m_dm.article(n) != nullptr; };
    m_prompter->progressBegin(QStringLiteral("Másolás"), 100);
    try {
        Store::Transaction tx(m_dm.store());
        QuantityTable partial(m_dm.store(), QStringLiteral("reszosszesit"));
        for (int i = 0; i < all.size(); ++i) {
            const ManualLine& line = all[i];
            const std::optional<int>& value = o.filter == ManualCopyOptions::Filter::Group ? line.pg : line.wg;
            // A set code never equals an empty pg or wg, so lines without a group or product line
            // are copied only when no code is chosen. Lines outside the filter count neither as
            // copied nor as skipped.
            if (!o.code || value == o.code) {
                m_dm.ManualCurrentBsnr = line.bsnr;
                const auto target =
                    copyTarget(o.unit, {line.bsnr, line.bsnr2, line.pe, line.kpe}, line.db.toLongLong());
                if (!target) {
                    ++result.skipped; // no pack or carton size to divide by
                } else {
                    // The conversion can return a number that does not exist, so the catalogue
                    // check has to come after it and test the converted number, not the one in the
                    // list.
                    const QString number = o.ruvo ? ruvoConverted(target->bsnr, exists) : target->bsnr;
                    // A number the catalogue does not know would only be thrown out of the
                    // partial summary again by its price calculation.
                    if (number.isEmpty() || !exists(number)) {
                        missing << QStringLiteral("%1  ->  %2")
                                       .arg(line.bsnr, number.isEmpty() ? QStringLiteral("?") : number);
                        ++result.skipped;
                    } else {
                        partial.add(number, o.subtract ? -target->quantity : target->quantity);
                        ++result.copied;
                    }
                }
            }
            m_prompter->progressStep(int(qint64(i + 1) * 100 / all.size()));
        }
        tx.commit();
    } catch (const StoreError& e) {
        m_prompter->progressEnd();
        m_prompter->message(QStringLiteral("%1\nEs wurde nichts kopiert.").arg(e.message()), Prompter::Kind::Error);
        // Clears the counts gathered before the failure, since none of those lines were kept; ok
        // is false again as well.
        return result = {};
    }
    m_prompter->progressEnd();
    // Reached after every commit, even when all lines were skipped. Skipped lines do not make the
    // copy fail: ok becomes true and the counts tell the rest.
    m_dm.PartialChanged = true;
    if (!missing.isEmpty())
        m_prompter->message(
            QStringLiteral("Diese Zeilen wurden nicht kopiert, die Bestellnummer ist nicht im Katalog:\n%1")
                .arg(missing.join(QLatin1Char('\n'))),
            Prompter::Kind::Warning);
    result.ok = true;
    return result;
}

} // namespace hv
