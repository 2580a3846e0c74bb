/*
 * Brings a staged price list into the catalogue. planRefresh matches the two by BSNR in memory and
 * sorts the rows into updates, inserts, unchanged, skipped, missing and marked; applyRefresh
 * builds such a plan and writes it in one transaction. runRefresh joins this with adding new
 * discount groups, in an order that depends on the trigger, then drops the caches and, after a
 * successful read, may remove the marker file. The plan's lists are in ascending row order, and
 * applyRefresh depends on that, as it walks each with a single cursor.
 */
#include "masterdata/PriceListRefresh.h"

#include "data/Store.h"
#include "data/TDM.h"
#include "masterdata/CatalogueRepository.h"
#include "masterdata/StagedPriceList.h"
#include "platform/SettingsKey.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace hv {

// ---- options ---------------------------------------------------------------------

const QStringList& RefreshOptions::names() {
    static const QStringList n{"bezeichn-h",  "bezeichn-d", "bezeichn-s", "preis",    "fix-preis",
                               "warengruppe", "pe",         "gewicht",    "neu-ware", "ware-status"};
    return n;
}

bool* RefreshOptions::byName(const QString& name) {
    // The numbers in the alias table are positions in this array, so a field inserted in the
    // middle shifts the meaning of every alias after it.
    bool* fields[] = {&bezeichnH,   &bezeichnD, &bezeichnS, &preis,   &fixPreis,
                      &warengruppe, &pe,        &gewicht,   &neuWare, &wareStatus};
    // Also the dialog's captions and the catalogue fields each box overwrites.
    static const QHash<QString, int> aliases{
        {"bezeichnh", 0}, {"bezeichn", 0}, {"nemet", 1},    {"bezeichnd", 1},   {"szerb", 2},     {"bezeichns", 2},
        {"preis", 3},     {"epreis", 3},   {"fixpreis", 4}, {"warengruppe", 5}, {"grupp", 5},     {"pe", 6},
        {"kpe", 6},       {"gewicht", 7},  {"kpreis", 7},   {"neuware", 8},     {"warestatus", 9}};
    QString key = name.trimmed().toLower();
    // Blanks, brackets, underscores and hyphens are dropped, so "Ware status", "ware_status" and
    // "ware-status" all end as "warestatus". Aliases must be entered in that reduced form or they
    // can never match.
    key.remove(QRegularExpression(QStringLiteral("[\\s()_-]")));
    const auto it = aliases.constFind(key);
    return it == aliases.constEnd() ? nullptr : fields[*it];
}

std::optional<RefreshOptions> RefreshOptions::only(const QStringList& list, QString* error) {
    RefreshOptions o;
    // Everything is switched off first, so the defaults of RefreshOptions do not leak into an
    // explicit list.
    for (const QString& n : names())
        *o.byName(n) = false;
    for (const QString& n : list) {
        bool* b = o.byName(n);
        // One unknown name refuses the whole list instead of running with part of what was asked
        // for. The caller may pass no error string.
        if (!b) {
            if (error)
                *error = QStringLiteral("Unbekannte Option \"%1\" (bekannt: %2)").arg(n, names().join(", "));
            return std::nullopt;
        }
        *b = true;
    }
    // Asking for "fix-preis" alone therefore switches nothing on.
    if (!o.preis)
        o.fixPreis = false; // shown only while "Preis" is checked
    return o;
}

// ---- the merge -------------------------------------------------------------------------

std::optional<int> missingArticleGroup(std::optional<int> g) {
    // A blank group stays blank.
    if (!g)
        return g;
    const int v = *g;
    // Group 12 becomes 112 and 150 becomes 250; 44, 100 and numbers above 200 stay as they are. A
    // result can lie in the range again: 112 passed in once more gives 212, where it stops.
    if ((v >= 0 && v <= 43) || (v >= 45 && v <= 99) || (v >= 101 && v <= 200))
        return v + 100;
    return g;
}

bool sameStoredValue(const QVariant& a, const QVariant& b) {
    // The tolerance holds only between two doubles. Blanks, texts and mixed types go to the plain
    // comparison below.
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        // A number field holds 15 significant digits; what lies beyond them is
        // the noise of a decimal read into binary (0.41000000000000003).
        const double x = a.toDouble(), y = b.toDouble();
        return x == y || QString::number(x, 'g', 15) == QString::number(y, 'g', 15);
    }
    return a == b;
}

// Starts from the stored row, so whatever no option covers, such as Fpreis, survives the merge.
// BSNR2 and ARTIKEL are taken from the list whatever the options.
CatalogueArticle mergeFound(const CatalogueArticle& current, const CatalogueArticle& s, const RefreshOptions& o) {
    CatalogueArticle a = current;
    // A value the same at the field's precision is kept as stored: no change.
    auto put = [&](Art f) {
        if (!sameStoredValue(a[f], s[f]))
            a[f] = s[f];
    };
    put(Art::BSNR2);
    put(Art::ARTIKEL);
    if (o.bezeichnH)
        put(Art::BEZEICHN);
    if (o.bezeichnD)
        put(Art::Nemet);
    if (o.bezeichnS)
        put(Art::Szerb);
    if (o.pe) {
        put(Art::PE);
        put(Art::Kpe);
    }
    // Read from the stored row before any group is taken over, so both price branches judge the
    // article by its old group and at most one of them runs.
    const bool group100 = current.group() == 100;
    if (o.preis && !group100) {
        put(Art::PREIS);
        put(Art::Epreis);
    }
    // Articles in group 100 take new prices only with both options on, and then the list's group
    // as well. With list group 20 such an article moves from 100 to 20.
    if (o.preis && o.fixPreis && group100) {
        put(Art::PREIS);
        put(Art::Grupp);
        put(Art::Epreis);
    }
    if (o.gewicht)
        put(Art::Kpreis);
    // Tests the merged group, not the stored one: an article still in group 100 at this point
    // stays there even with this option on.
    if (o.warengruppe && a.group() != 100)
        put(Art::Grupp);
    return a;
}

RefreshPlan planRefresh(QList<CatalogueArticle> catalogue, QList<CatalogueArticle> staged, const RefreshOptions& o) {
    RefreshPlan p;
    p.catalogue = std::move(catalogue);
    p.staged = std::move(staged);
    p.updates.reserve(size_t(p.staged.size()));
    QHash<QString, int> index;
    index.reserve(p.catalogue.size());
    for (int i = 0; i < p.catalogue.size(); ++i)
        index.insert(p.catalogue[i].bsnr(), i);
    std::vector<bool> listed(size_t(p.catalogue.size()), false);
    for (int s = 0; s < p.staged.size(); ++s) {
        const CatalogueArticle& row = p.staged[s];
        const auto it = index.constFind(row.bsnr());
        if (it != index.constEnd()) {
            // Set even if nothing changes or the update is trivial; otherwise an unchanged article
            // would be taken for one missing from the list.
            listed[size_t(*it)] = true;
            CatalogueArticle after = mergeFound(p.catalogue[*it], row, o);
            // Works on all values at once. Since mergeFound keeps stored values that differ only
            // by rounding noise, such rows count as unchanged here.
            if (after.v != p.catalogue[*it].v)
                p.updates.push_back({*it, s, std::move(after)});
            else
                ++p.unchanged;
        } else if (o.neuWare) {
            // Stores the position in the staged list, not the row, so p.staged must keep its
            // order.
            p.inserts.push_back(s);
        } else {
            ++p.skipped;
        }
    }
    for (int i = 0; i < p.catalogue.size(); ++i) {
        if (listed[size_t(i)])
            continue;
        // Recorded whatever the options, because the preview shows missing articles even when they
        // are not to be marked.
        p.missing.push_back(i);
        if (!o.wareStatus)
            continue;
        const auto g = p.catalogue[i].group();
        const auto ng = missingArticleGroup(g);
        // ng holds a value here: a blank group comes back blank and so equals g.
        if (ng != g)
            p.marked.push_back({i, *ng});
    }
    return p;
}

namespace {

// Thrown to leave the write loops from inside the counter, past the commit.
struct Cancelled {};

// Must list every field mergeFound can replace. One left out would count as an update but not be
// written.
const QList<Art>& mergedFields() {
    static const QList<Art> f{Art::BSNR2, Art::ARTIKEL, Art::BEZEICHN, Art::Nemet,  Art::Szerb, Art::PE,
                              Art::Kpe,   Art::PREIS,   Art::Epreis,   Art::Kpreis, Art::Grupp};
    return f;
}

// The merged fields plus the key and the fixed price, which is set for new articles only.
const QList<Art>& insertedFields() {
    static const QList<Art> f{Art::BSNR, Art::BSNR2, Art::ARTIKEL, Art::BEZEICHN, Art::Nemet, Art::Szerb, Art::PE,
                              Art::Kpe,  Art::PREIS, Art::Epreis,  Art::Kpreis,   Art::Grupp, Art::Fpreis};
    return f;
}

// Counts processed rows and tells the caller every 100 rows.
class Counter {
public:
    // The minimum of 1 avoids a division by zero when there are no rows. The callback is held by
    // reference and must outlive the counter.
    Counter(int total, const RefreshProgress& p) : m_total(qMax(1, total)), m_progress(p) {}
    void step(const QString& text) {
        ++m_done;
        // The last row reports too, so a run of 250 rows reports at 100, 200 and 250, the last
        // with 100 %.
        if (m_progress && (m_done % 100 == 0 || m_done == m_total))
            report(text);
    }
    void report(const QString& text) {
        // The product is formed in 64 bits, as a count times 100 could overflow an int.
        const int percent = int(qint64(m_done) * 100 / m_total);
        // A callback that returns false cancels the run.
        if (!m_progress(percent, text + QString::number(percent) + QStringLiteral(" %")))
            throw Cancelled{};
    }

private:
    int m_done = 0;
    int m_total;
    const RefreshProgress& m_progress;
};

} // namespace

RefreshResult applyRefresh(Store& store, const QList<CatalogueArticle>& staged, const RefreshOptions& o,
                           const RefreshProgress& progress) {
    RefreshResult r;
    try {
        // Declared before the transaction, so it is destroyed after the transaction has ended.
        CatalogueRepository::LargeWrite large(store);
        Store::Transaction tx(store);
        CatalogueRepository repo(store);
        // The catalogue is loaded inside the transaction and planned afresh, so a plan made
        // earlier for a preview is not reused.
        const RefreshPlan plan = planRefresh(repo.loadAll(), staged, o);
        // Both loops share one scale. With 3000 staged and 7000 catalogue rows the marking starts
        // at 30 %.
        const int total = int(plan.staged.size()) + (o.wareStatus ? int(plan.catalogue.size()) : 0);
        Counter counter(total, progress);
        const QString readText = QStringLiteral("  Árlista beolvasás  ");
        // Walk the staged list in its order; each row is an update, an insert or nothing.
        size_t nextUpdate = 0, nextInsert = 0;
        for (int s = 0; s < plan.staged.size(); ++s) {
            if (nextUpdate < plan.updates.size() && plan.updates[nextUpdate].stagedIndex == s) {
                repo.update(plan.updates[nextUpdate++].after, mergedFields(), true);
                ++r.updated;
            } else if (nextInsert < plan.inserts.size() && plan.inserts[nextInsert] == s) {
                ++nextInsert;
                CatalogueArticle a = plan.staged[s];
                a[Art::Fpreis] = 0.0; // a new article has no fixed price (a blank one cannot be priced)
                repo.insert(a, insertedFields(), true);
                ++r.inserted;
            }
            // Counts unchanged and skipped rows too, since total includes them.
            counter.step(readText);
        }
        if (o.wareStatus) {
            const QString statusText = QStringLiteral("  Preisliste gelesen  ");
            size_t nextMark = 0;
            for (int i = 0; i < plan.catalogue.size(); ++i) {
                if (nextMark < plan.marked.size() && plan.marked[nextMark].first == i) {
                    // The row as loaded before the updates is still right here, because an article
                    // is marked only if the list did not contain it. Only the group is written.
                    CatalogueArticle a = plan.catalogue[i];
                    a[Art::Grupp] = plan.marked[nextMark++].second;
                    repo.update(a, {Art::Grupp}, true);
                    ++r.marked;
                }
                counter.step(statusText);
            }
        }
        r.unchanged = plan.unchanged;
        r.skipped = plan.skipped;
        tx.commit();
        // Comes after the commit, so a failed or cancelled run never reaches it.
        repo.touch();
        r.ok = true;
    } catch (const Cancelled&) {
        // Clears the counts gathered so far, which describe writes that were not committed. The
        // branch for store errors does the same.
        r = {};
        r.cancelled = true;
    } catch (const StoreError& e) {
        r = {};
        r.error = e.message();
    }
    return r;
}

// ---- discount groups ----------------------------------------------------------------

std::optional<QList<NewGroup>> newGroups(Store& store, const QString& preisFolder, QString* error) {
    QList<NewGroup> out;
    const QString path = staged::groupListFile(preisFolder);
    // No group list is a normal case and gives an empty list; an empty optional is kept for
    // failures.
    if (path.isEmpty())
        return out;
    const auto table = staged::readParadoxTable(path, error);
    if (!table)
        return std::nullopt;
    auto col = [&](const char* name) {
        for (int i = 0; i < table->columns.size(); ++i)
            if (table->columns[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // Only PG is required. Without Neve the name is empty, without Rab the discount is blank.
    const int pg = col("PG"), neve = col("Neve"), rab = col("Rab");
    if (pg < 0) {
        if (error)
            *error = QStringLiteral("%1: die Spalte PG fehlt.").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    QSet<int> have;
    for (const Row& g : store.select(QStringLiteral("rabat")))
        if (!g.isNull("PG"))
            have.insert(g.value("PG").toInt());
    for (int r = 0; r < table->rows.size(); ++r) {
        const QVariantList& row = table->rows[r];
        const QVariant v = row.value(pg);
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Refuses blanks, texts and fractions: 12.0 is accepted as group 12, 12.5 is not. One bad
        // row stops the whole reading, and the message counts rows from 1.
        if (!v.isValid() || !ok || d != double(int(d))) {
            if (error)
                *error = QStringLiteral("%1, Zeile %2, Feld PG: \"%3\" ist keine Gruppennummer.")
                             .arg(QDir::toNativeSeparators(path))
                             .arg(r + 1)
                             .arg(v.toString());
            return std::nullopt;
        }
        if (have.contains(int(d)))
            continue;
        // Numbers taken from the file join the stored ones, so a group listed twice is added once,
        // with the values of its first row.
        have.insert(int(d));
        out.append({int(d), neve < 0 ? QString() : row.value(neve).toString().trimmed(),
                    rab < 0 ? QVariant() : row.value(rab)});
    }
    return out;
}

// All groups go in together or the call fails. It does not look for groups already stored;
// newGroups has filtered those out.
bool addGroups(Store& store, const QList<NewGroup>& groups, QString* error) {
    try {
        Store::Transaction tx(store);
        for (const NewGroup& g : groups) {
            Row r;
            r.set("PG", g.pg);
            r.set("Neve", g.neve);
            r.set("Rab", g.rab);
            store.insert(QStringLiteral("rabat"), r);
        }
        tx.commit();
        return true;
    } catch (const StoreError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

// ---- the triggers ----------------------------------------------------------------------

RefreshRun runRefresh(TDM& dm, const QString& preisFolder, const QList<CatalogueArticle>& staged,
                      const RefreshOptions& o, RefreshTrigger trigger, const RefreshProgress& progress) {
    RefreshRun run;
    Prompter& p = dm.prompter();
    if (trigger != RefreshTrigger::Startup) {
        // If the settings cannot be opened, the refresh goes on without writing the flag.
        if (auto key = SettingsKey::open(true))
            key->writeBool(QStringLiteral("frissit"), false);
    }
    auto groups = [&] {
        QString error;
        const auto list = newGroups(dm.store(), preisFolder, &error);
        // addGroups runs only when the list could be read, and both report through the same error
        // string. A failure is shown and noted, but does not stop the steps that follow.
        if (!list || !addGroups(dm.store(), *list, &error)) {
            run.groupError = true;
            p.message(QStringLiteral("Hiba az termék kód adatbázis frissítésnél\n%1").arg(error),
                      Prompter::Kind::Error);
            return;
        }
        run.groupsAdded = int(list->size());
    };
    auto prices = [&] {
        run.prices = applyRefresh(dm.store(), staged, o, progress);
        // A cancelled run gives no message, as it was the user's or caller's own decision.
        if (!run.prices.ok && !run.prices.cancelled)
            p.message(run.prices.error, Prompter::Kind::Error);
    };
    if (trigger == RefreshTrigger::Menu) {
        // From the menu the groups follow only a successful price run. The other triggers add them
        // first, and the prices run even if that failed.
        prices();
        if (run.prices.ok)
            groups();
    } else {
        groups();
        prices();
    }
    // Done whatever the outcome, since the groups may have been stored even when the prices were
    // not.
    dm.invalidateCaches();
    // The marker stays while the list has not been read, so it is offered again.
    if (trigger != RefreshTrigger::Menu && run.prices.ok) {
        // Depends on the price run alone; a group error does not keep the marker.
        const QString marker = staged::markerFile(preisFolder);
        if (!marker.isEmpty())
            QFile::remove(marker);
    }
    return run;
}

} // namespace hv
