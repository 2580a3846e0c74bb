/*
 * Works out what a planned refresh would do, reading the store but writing nothing to it.
 * buildPreview turns the plan's updates, marks, missing and new articles into lists of changes and
 * lays them over the old catalogue to get the state afterwards. It then prices the stored order
 * lines against both states and keeps the orders in which a line differs. The pricing sides hold
 * pointers into the catalogue, the replaced rows and the added rows, so these must be complete
 * before the sides are filled and must not change afterwards. The last two functions turn the
 * finished preview into JSON and into a short text.
 */
#include "masterdata/PriceListPreview.h"

#include "data/Pricing.h"
#include "data/Store.h"
#include "data/TDM.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// An order number longer than 7 characters without its last one.
QString shortened(const QString& bsnr) {
    // "12345678" becomes "1234567", while a number of 7 characters or fewer is its own short form.
    return bsnr.size() > 7 ? bsnr.left(bsnr.size() - 1) : bsnr;
}

// Language 0 prefers BEZEICHN, 1 prefers Nemet and any other value Szerb. An empty text falls
// through to the next in that row, so the result is empty only when all three are.
QString textOf(const CatalogueArticle& a, int language) {
    const Art order[3][3] = {{Art::BEZEICHN, Art::Nemet, Art::Szerb},
                             {Art::Nemet, Art::BEZEICHN, Art::Szerb},
                             {Art::Szerb, Art::Nemet, Art::BEZEICHN}};
    for (Art f : order[language == 0 ? 0 : language == 1 ? 1 : 2])
        if (!a[f].toString().isEmpty())
            return a[f].toString();
    return {};
}

// Keeps a blank apart from 0, which toInt alone would merge.
std::optional<int> optInt(const QVariant& v) {
    return v.isValid() && !v.isNull() ? std::optional<int>(v.toInt()) : std::nullopt;
}
std::optional<double> optDouble(const QVariant& v) {
    return v.isValid() && !v.isNull() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

// Copies the number and the price fields into the record the line calculation takes. Fields not
// set here keep their defaults, so a calculation that comes to need another one must have it
// added.
Article priced(const CatalogueArticle& c) {
    Article a;
    a.BSNR = c.bsnr();
    a.PE = optInt(c[Art::PE]);
    a.Kpe = optInt(c[Art::Kpe]);
    a.Grupp = optInt(c[Art::Grupp]);
    a.PREIS = optDouble(c[Art::PREIS]);
    a.Epreis = optDouble(c[Art::Epreis]);
    a.Fpreis = optDouble(c[Art::Fpreis]);
    a.Kpreis = optDouble(c[Art::Kpreis]);
    return a;
}

// One state of the catalogue (before or after) for pricing stored lines.
struct PricingSide {
    // Holds addresses, not copies: the articles passed to add must outlive this object and stay
    // where they are in memory.
    QHash<QString, const CatalogueArticle*> byBsnr;
    QHash<QString, QString> firstByShort; // shortened number -> smallest full number
    QHash<int, double> rab;

    void add(const CatalogueArticle& a) {
        const QString b = a.bsnr();
        byBsnr.insert(b, &a);
        const QString s = shortened(b);
        // Several full numbers can share a short form. Keeping the smallest makes the match
        // independent of the order of adding: "12345679" and "12345678" both shorten to "1234567",
        // which then leads to "12345678".
        auto it = firstByShort.find(s);
        if (it == firstByShort.end())
            firstByShort.insert(s, b);
        else if (b < *it)
            *it = b;
    }
    // The exact number wins; only when it is absent does the short form decide. A line with
    // "12345670" finds "12345678" if that is the smallest number under "1234567". Gives null when
    // neither matches.
    const CatalogueArticle* resolve(const QString& bsnr) const {
        if (const CatalogueArticle* a = byBsnr.value(bsnr))
            return a;
        const auto it = firstByShort.constFind(shortened(bsnr));
        return it == firstByShort.constEnd() ? nullptr : byBsnr.value(*it);
    }
    std::optional<double> price(const CatalogueArticle* a, int n, const PriceSettings& s) const {
        if (!a)
            return std::nullopt;
        const Article art = priced(*a);
        std::optional<double> r;
        // A blank group, or one without a discount entry, leaves r empty instead of 0, so the
        // calculation can tell "no discount known" from "no discount".
        if (art.Grupp && rab.contains(*art.Grupp))
            r = rab.value(*art.Grupp);
        const auto line = TblreszosszCalcFields(&art, r, n, s, false);
        return line ? std::optional<double>(line->ar) : std::nullopt;
    }
};

} // namespace

// A stored order is affected only by what its lines show: a line's price, the
// article it is priced from, or whether it can be priced at all. A new weight,
// group or packing that leaves the price as it was changes nothing there.
static bool storedLineChanges(const PriceListPreview::OrderLine& l) {
    // Two empty prices compare equal, so a line that has a price in neither state is not affected
    // for that reason alone.
    return l.vanished || l.before != l.after || l.bsnrAfter != l.bsnr;
}

PriceListPreview buildPreview(TDM& dm, const RefreshPlan& plan, const RefreshOptions& options,
                              const QList<NewGroup>& groupsAdded) {
    PriceListPreview p;
    const int lang = dm.language();
    p.options = options;
    p.stagedRows = int(plan.staged.size());
    p.catalogueRows = int(plan.catalogue.size());
    p.updated = int(plan.updates.size());
    p.unchanged = plan.unchanged;
    p.skipped = plan.skipped;
    p.groupsAdded = groupsAdded;

    // The catalogue after the refresh: changed rows replaced, new rows added.
    // Only the replaced rows are copied; the others are read where they are.
    QHash<int, CatalogueArticle> replaced;
    auto after = [&](int i) -> const CatalogueArticle& {
        const auto it = replaced.constFind(i);
        return it == replaced.constEnd() ? plan.catalogue[i] : *it;
    };
    QSet<QString> changed, vanished;
    for (const auto& u : plan.updates) {
        // b is the row as it stands and a the merged one; the texts shown in the lists come from
        // a, in the user's language.
        const CatalogueArticle& b = plan.catalogue[u.catalogueIndex];
        const CatalogueArticle& a = u.after;
        replaced.insert(u.catalogueIndex, a);
        // What a stored order sees: its price, packing, weight or group.
        for (Art f : {Art::PREIS, Art::Epreis, Art::Fpreis, Art::PE, Art::Kpe, Art::Kpreis, Art::Grupp})
            if (b[f] != a[f])
                changed.insert(a.bsnr());
        const QString text = textOf(a, lang);
        if (b[Art::PREIS] != a[Art::PREIS] || b[Art::Epreis] != a[Art::Epreis]) {
            PriceListPreview::PriceChange c{a.bsnr(),      text,           b[Art::PREIS],
                                            a[Art::PREIS], b[Art::Epreis], a[Art::Epreis]};
            // The second price gives the difference only when the first is unchanged. PREIS 200 to
            // 210 gives delta 10 and percent 5, whatever Epreis does.
            const bool firstChanged = b[Art::PREIS] != a[Art::PREIS];
            const double oldV = (firstChanged ? b[Art::PREIS] : b[Art::Epreis]).toDouble();
            const double newV = (firstChanged ? a[Art::PREIS] : a[Art::Epreis]).toDouble();
            c.delta = newV - oldV;
            // An old value of 0 or blank would divide by zero, so 0 to 50 shows delta 50 and
            // percent 0. The sign of delta then picks the list, and a delta of exactly 0 goes to
            // priceUp.
            c.percent = oldV != 0 ? c.delta / oldV * 100 : 0;
            (c.delta >= 0 ? p.priceUp : p.priceDown).append(c);
        }
        if (b[Art::Kpreis] != a[Art::Kpreis])
            p.weights.append({a.bsnr(), text, b[Art::Kpreis], a[Art::Kpreis]});
        if (b[Art::Grupp] != a[Art::Grupp])
            p.groups.append({a.bsnr(), text, b[Art::Grupp], a[Art::Grupp]});
        // An article whose texts change in several languages gets one entry for each, so the size
        // of this list counts texts, not articles.
        for (Art f : {Art::BEZEICHN, Art::Nemet, Art::Szerb})
            if (b[f] != a[f])
                p.descriptions.append({a.bsnr(), text, b[f], a[f]});
    }
    // Orders by the size of the change without its sign, so the same function serves rises and
    // falls. The order number breaks ties, which keeps the output the same from run to run.
    auto largestFirst = [](const PriceListPreview::PriceChange& x, const PriceListPreview::PriceChange& y) {
        if (std::fabs(x.delta) != std::fabs(y.delta))
            return std::fabs(x.delta) > std::fabs(y.delta);
        return x.bsnr < y.bsnr;
    };
    std::sort(p.priceUp.begin(), p.priceUp.end(), largestFirst);
    std::sort(p.priceDown.begin(), p.priceDown.end(), largestFirst);
    // Blank weights count as 0 here, so a weight given for the first time ranks by its full value.
    std::sort(p.weights.begin(), p.weights.end(), [](const auto& x, const auto& y) {
        const double dx = std::fabs(x.after.toDouble() - x.before.toDouble());
        const double dy = std::fabs(y.after.toDouble() - y.before.toDouble());
        return dx != dy ? dx > dy : x.bsnr < y.bsnr;
    });

    QHash<int, int> markedGroup;
    for (const auto& [i, g] : plan.marked) {
        markedGroup.insert(i, g);
        // A marked article is normally not among the updates, as it is not in the new list, so its
        // catalogue row is copied first and only the group replaced. This has to come before the
        // removed list, which reads the new group through after().
        auto it = replaced.find(i);
        if (it == replaced.end())
            it = replaced.insert(i, plan.catalogue[i]);
        (*it)[Art::Grupp] = g;
    }
    for (int i : plan.missing) {
        const CatalogueArticle& b = plan.catalogue[i];
        p.removed.append({b.bsnr(), textOf(b, lang), b[Art::Grupp], after(i)[Art::Grupp]});
        // A missing article stays in the catalogue and so can still be found and priced in the
        // after state. This set is what lets its order lines be flagged as vanished all the same.
        vanished.insert(b.bsnr());
    }
    QList<CatalogueArticle> added;
    added.reserve(plan.inserts.size());
    for (int s : plan.inserts) {
        CatalogueArticle a = plan.staged[s];
        // The same value applyRefresh stores for a new article, so the preview prices it as it
        // will be priced later.
        a[Art::Fpreis] = 0.0;
        p.added.append({a.bsnr(), textOf(a, lang)});
        added.append(a);
    }

    // Stored orders priced against both states.
    PricingSide before, afterSide;
    // From here on neither replaced nor added may grow: both sides keep pointers to their
    // elements, and an insertion could move them.
    for (const CatalogueArticle& a : plan.catalogue)
        before.add(a);
    for (int i = 0; i < plan.catalogue.size(); ++i)
        afterSide.add(after(i));
    for (const CatalogueArticle& a : added)
        afterSide.add(a);
    // A row lacking its group number or its discount is left out, so articles of that group are
    // priced with an empty discount.
    for (const Row& g : dm.store().select(QStringLiteral("rabat")))
        if (!g.isNull("PG") && !g.isNull("Rab"))
            before.rab.insert(g.value("PG").toInt(), g.value("Rab").toDouble());
    // Both sides share the stored discounts; only the after side learns the new groups. A new
    // group with a blank discount counts as 0 there.
    afterSide.rab = before.rab;
    for (const NewGroup& g : groupsAdded)
        afterSide.rab.insert(g.pg, g.rab.isValid() && !g.rab.isNull() ? g.rab.toDouble() : 0.0);
    const PriceSettings settings = dm.priceSettings();

    QHash<QString, QString> names;
    // The codes are trimmed here and again at the lookup, so padding on either side does not lose
    // the customer's name.
    for (const Row& c : dm.store().select(QStringLiteral("vevo")))
        names.insert(c.value("Vevokod").toString().trimmed(), c.value("Vevonev").toString());
    // Lines are gathered by order number in one pass, which spares a query for each order.
    QHash<int, QList<Row>> linesOf;
    for (const Row& l : dm.store().select(QStringLiteral("rendeles")))
        linesOf[l.value("Rszam").toInt()].append(l);
    // The headers lead: lines whose number has no header are not shown, and an order without lines
    // is never affected.
    for (const Row& h : dm.store().select(QStringLiteral("rkapcs"), {}, {}, {"Rszam"})) {
        PriceListPreview::Order o;
        o.rszam = h.value("Rszam").toInt();
        o.vevokod = h.value("Vevokod").toString();
        o.vevonev = names.value(o.vevokod.trimmed());
        o.datum = h.value("Datum").toDate();
        bool affected = false;
        for (const Row& l : linesOf.value(o.rszam)) {
            PriceListPreview::OrderLine line;
            line.bsnr = l.value("BSNR").toString().trimmed();
            line.darab = l.value("Darab").toInt();
            // Each state resolves the stored number for itself, so one line may be priced from two
            // different articles, for instance when a new article brings a smaller number with the
            // same short form.
            const CatalogueArticle* b = before.resolve(line.bsnr);
            const CatalogueArticle* a = afterSide.resolve(line.bsnr);
            line.bsnrAfter = a ? a->bsnr() : QString();
            line.before = before.price(b, line.darab, settings);
            line.after = afterSide.price(a, line.darab, settings);
            // Set also when a field such as the weight changes but the line price does not. It is
            // passed on as information and does not decide whether the line is listed.
            line.changed = (b && changed.contains(b->bsnr())) || line.before != line.after;
            // Three cases count: no article is found afterwards, the article used before is
            // missing from the new list, or a line that had a price loses it.
            line.vanished = !a || (b && vanished.contains(b->bsnr())) || (line.before && !line.after);
            // Totals and lineCount run over all lines of the order, not just the listed ones. A
            // line priced at 120 before and not at all afterwards adds 120 to totalBefore and 0 to
            // totalAfter.
            o.totalBefore += line.before.value_or(0);
            o.totalAfter += line.after.value_or(0);
            ++o.lineCount;
            if (storedLineChanges(line)) {
                affected = true;
                o.lines.append(line);
            }
        }
        if (affected)
            p.orders.append(o);
    }
    return p;
}

// ---- output --------------------------------------------------------------------------

static QJsonValue j(const QVariant& v) {
    // Blank values become JSON null, text stays text and anything else is written as a number.
    if (!v.isValid() || v.isNull())
        return QJsonValue();
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return v.toDouble();
}
static QJsonValue j(const std::optional<double>& v) {
    return v ? QJsonValue(*v) : QJsonValue();
}

QJsonObject previewToJson(const PriceListPreview& p) {
    auto changes = [](const QList<PriceListPreview::Change>& list) {
        QJsonArray a;
        for (const auto& c : list)
            a.append(QJsonObject{{"bsnr", c.bsnr}, {"text", c.text}, {"before", j(c.before)}, {"after", j(c.after)}});
        return a;
    };
    auto prices = [](const QList<PriceListPreview::PriceChange>& list) {
        QJsonArray a;
        for (const auto& c : list)
            a.append(QJsonObject{{"bsnr", c.bsnr},
                                 {"text", c.text},
                                 {"preisBefore", j(c.preisBefore)},
                                 {"preisAfter", j(c.preisAfter)},
                                 {"epreisBefore", j(c.epreisBefore)},
                                 {"epreisAfter", j(c.epreisAfter)},
                                 {"delta", c.delta},
                                 {"percent", c.percent}});
        return a;
    };
    QJsonArray added;
    for (const auto& a : p.added)
        added.append(QJsonObject{{"bsnr", a.bsnr}, {"text", a.text}});
    QJsonArray groups;
    for (const NewGroup& g : p.groupsAdded)
        groups.append(QJsonObject{{"pg", g.pg}, {"neve", g.neve}, {"rab", j(g.rab)}});
    QJsonArray orders;
    for (const auto& o : p.orders) {
        // An empty bsnrAfter is written as null, so a reader can tell "no article" from a number.
        // Empty line prices are treated the same way.
        QJsonArray lines;
        for (const auto& l : o.lines)
            lines.append(QJsonObject{{"bsnr", l.bsnr},
                                     {"bsnrAfter", l.bsnrAfter.isEmpty() ? QJsonValue() : QJsonValue(l.bsnrAfter)},
                                     {"darab", l.darab},
                                     {"before", j(l.before)},
                                     {"after", j(l.after)},
                                     {"changed", l.changed},
                                     {"vanished", l.vanished}});
        orders.append(
            QJsonObject{{"rszam", o.rszam},
                        {"vevokod", o.vevokod},
                        {"vevonev", o.vevonev},
                        {"datum", o.datum.isValid() ? QJsonValue(o.datum.toString(Qt::ISODate)) : QJsonValue()},
                        {"lineCount", o.lineCount},
                        {"totalBefore", o.totalBefore},
                        {"totalAfter", o.totalAfter},
                        {"lines", lines}});
    }
    QJsonObject opts;
    // byName hands out a writable pointer and p is const, so the options are read from a copy.
    // Each entry of names() is known to byName, which is why the result is used without a null
    // test.
    RefreshOptions o = p.options;
    for (const QString& n : RefreshOptions::names())
        opts.insert(n, *o.byName(n));
    // source is written as the caller left it, since buildPreview does not set it.
    return QJsonObject{{"source", p.source},
                       {"options", opts},
                       {"stagedRows", p.stagedRows},
                       {"catalogueRows", p.catalogueRows},
                       {"updated", p.updated},
                       {"unchanged", p.unchanged},
                       {"skipped", p.skipped},
                       {"added", added},
                       {"removed", changes(p.removed)},
                       {"priceUp", prices(p.priceUp)},
                       {"priceDown", prices(p.priceDown)},
                       {"weights", changes(p.weights)},
                       {"groups", changes(p.groups)},
                       {"descriptions", changes(p.descriptions)},
                       {"groupsAdded", groups},
                       {"orders", orders}};
}

// Gives counts only, one topic to a line and no line break at the end. The orders counted are
// those with at least one affected line.
QString previewSummary(const PriceListPreview& p) {
    QStringList s;
    s << QStringLiteral("Neue Artikel: %1").arg(p.added.size())
      << QStringLiteral("Nicht mehr in der Liste: %1").arg(p.removed.size())
      << QStringLiteral("Preis erhöht: %1, gesenkt: %2").arg(p.priceUp.size()).arg(p.priceDown.size())
      << QStringLiteral("Gewicht geändert: %1").arg(p.weights.size())
      << QStringLiteral("Warengruppe geändert: %1").arg(p.groups.size())
      << QStringLiteral("Neue Rabattgruppen: %1").arg(p.groupsAdded.size())
      << QStringLiteral("Betroffene gespeicherte Aufträge: %1").arg(p.orders.size());
    return s.join('\n');
}

} // namespace hv
