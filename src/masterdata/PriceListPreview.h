#pragma once

#include "masterdata/PriceListRefresh.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace hv {

class TDM;

// What a new price list would change, shown before anything is written:
// new articles, articles the list no longer has, price and weight changes
// (largest first), group changes, new discount groups, and the stored orders
// whose articles change or vanish with their totals before and after.
struct PriceListPreview {
    struct Article {
        QString bsnr, text;
    };
    struct Change {
        QString bsnr, text;
        QVariant before, after;
    };
    struct PriceChange {
        QString bsnr, text;
        QVariant preisBefore, preisAfter, epreisBefore, epreisAfter;
        double delta = 0;   // change of the list price (of the second price when the first stays)
        double percent = 0; // relative to the old value; 0 when it was 0 or blank
    };
    struct OrderLine {
        QString bsnr;      // as stored
        QString bsnrAfter; // the article it is priced from after the refresh (empty: none)
        int darab = 0;
        std::optional<double> before, after; // line price (ar); empty: the line cannot be priced
        bool changed = false;                // the article's values change
        bool vanished = false;               // the article is not in the new list or cannot be priced afterwards
    };
    struct Order {
        int rszam = 0;
        QString vevokod, vevonev;
        QDate datum;
        double totalBefore = 0, totalAfter = 0; // over the lines that can be priced
        int lineCount = 0;
        QList<OrderLine> lines; // the affected lines only
    };

    QString source;
    RefreshOptions options;
    int stagedRows = 0, catalogueRows = 0, updated = 0, unchanged = 0, skipped = 0;
    QList<Article> added;
    QList<Change> removed; // before/after: the group (after differs when "Ware status" marks it)
    QList<PriceChange> priceUp, priceDown;
    QList<Change> weights;
    QList<Change> groups;
    QList<Change> descriptions; // count of description changes matters more than the texts
    QList<NewGroup> groupsAdded;
    QList<Order> orders;
};

// Builds the preview of a plan. Stored orders are priced as the order lists
// price them (the current discount groups and settings); a stored line whose
// article is gone is matched by its shortened order number, as reopening does.
PriceListPreview buildPreview(TDM& dm, const RefreshPlan& plan, const RefreshOptions& options,
                              const QList<NewGroup>& groupsAdded);

QJsonObject previewToJson(const PriceListPreview& p);
// A few lines for people: counts and the largest changes.
QString previewSummary(const PriceListPreview& p);

} // namespace hv
