// "search": the price list of the search window, from the nearest match of a
// search field on (or the articles containing the text).
#include "cli/CliData.h"
#include "cli/CliOrder.h"
#include "data/TableIO.h"
#include "platform/NumberFormat.h"
#include "sales/ArticleSearchModel.h"

#include <QJsonArray>
#include <cstdio>

namespace hv::cli {

namespace {

const char* kUsage = "search TEXT [--by bsnr|artikel|text] [--limit N] [--contains] [--json]";

// Drives the search window's model without a window: the text is typed into the chosen field, the
// model moves to a row, and rows are read from there on. A search without a match is still a
// success, with position 0, a null match and no articles; only bad arguments, a data set that
// doesn't open and store errors end differently.
int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.size() != 1)
        return Usage;
    const QString by = a.value("by", QStringLiteral("bsnr"));
    // ok starts as true so that a missing --limit passes the check below with its default of 20. A
    // limit of 0 is allowed and means no limit; a negative one is a usage error.
    bool ok = true;
    const int limit = a.has("limit") ? a.value("limit").toInt(&ok) : 20;
    if (!ok || limit < 0 ||
        (by != QLatin1String("bsnr") && by != QLatin1String("artikel") && by != QLatin1String("text")))
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return orderFail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    ArticleSearchIndex index(dm->store());
    ArticleSearchModel m(*dm, index);
    const bool contains = a.has("contains");
    // The model may change what was typed. For bsnr and artikel its own text is taken back, so
    // that the nearest() call below looks for the same text the model used.
    QString typed = p.first();
    QStringList rowsText;
    QJsonArray rows;
    QJsonValue match;
    int position = 0;
    try {
        if (by == QLatin1String("bsnr"))
            m.bsnrChanged(typed), typed = m.bsnrText;
        else if (by == QLatin1String("artikel"))
            m.artikelChanged(typed), typed = m.artikelText;
        else
            m.descriptionChanged(typed);
        // Comes after the text is entered, as the filter works on it. Row 0 then makes the output
        // start with the first match.
        if (contains) {
            m.setContainsOnly(true);
            m.moveTo(0);
        }
        // Nothing at or after the text: the window rests on the last article, but nothing matched.
        const bool found = contains ? m.rowCount() > 0 : index.nearest(m.orderColumn(), typed) >= 0;
        // Dereferenced without a test, so a dataset definition of this name has to exist.
        const DatasetDef& ds = *findDataset(QStringLiteral("Tblarlista"));
        const QString desc = m.descriptionColumn();
        if (found) {
            // Counted from 1, which leaves 0 free to mean no match in both output forms.
            position = m.currentRow() + 1;
            // Starts at the row the model rests on. With current row 41 and limit 20 it reads rows
            // 41 to 60 and position is 42; near the end of the list fewer rows come out. A row
            // that can't be read ends the loop early.
            for (int row = m.currentRow(); row < m.rowCount() && (limit == 0 || rows.size() < limit); ++row) {
                const auto r = m.rowAt(row);
                if (!r)
                    break;
                // ar and kod are obtained through the dataset definition, unlike the other
                // columns, which are taken from the row directly.
                const QVariant ar = dm->value(ds, *r, QStringLiteral("ar"));
                const QVariant kod = dm->value(ds, *r, QStringLiteral("kod"));
                rows.append(QJsonObject{{"BSNR", jsonValue(r->value("BSNR"))},
                                        {"ARTIKEL", jsonValue(r->value("ARTIKEL"))},
                                        {"Bezeichnung", jsonValue(r->value(desc))},
                                        {"PE", jsonValue(r->value("PE"))},
                                        {"PREIS", jsonValue(r->value("PREIS"))},
                                        {"ar", jsonValue(ar)},
                                        {"WG", jsonValue(kod)}});
                // Seven columns in the order of the heading added below. A null ar stays an empty
                // column instead of being shown as a zero price.
                rowsText << QStringList{valueText(r->value("BSNR")),
                                        valueText(r->value("ARTIKEL")),
                                        valueText(r->value(desc)),
                                        valueText(r->value("PE")),
                                        valueText(r->value("PREIS")),
                                        ar.isNull() ? QString() : formatNumber(ar.toDouble(), "### ### ###"),
                                        valueText(kod)}
                                .join('\t');
            }
            // The first row printed is the match; if no row could be read the value stays null.
            match = rows.isEmpty() ? QJsonValue() : rows.first().toObject().value("BSNR");
        }
    } catch (const StoreError& e) {
        return orderFail(ctx, e.message());
    }
    if (ctx.json) {
        // "count" is the number of matches with --contains, otherwise the size of the whole
        // catalogue. It doesn't depend on --limit, so it can exceed the length of "articles".
        ctx.printJson({{"ok", true},
                       {"by", by},
                       {"order", m.orderColumn()},
                       {"contains", contains},
                       {"count", contains ? m.rowCount() : m.catalogueCount()},
                       {"position", position},
                       {"match", match},
                       {"articles", rows}});
    } else {
        rowsText.prepend(QStringLiteral("BSNR\tArtikel\tBezeichnen\tPE\tPreis (Euro)\tPreis (..)\tWG"));
        rowsText << QString() << m.countText().trimmed()
                 << (position ? QStringLiteral("Aktuális rekord: %1").arg(position) : QStringLiteral("Kein Treffer."));
        ctx.print(rowsText.join('\n'));
    }
    return Ok;
}

Registrar reg({"search",
               kUsage,
               {{"by", "bsnr|artikel|text", "the search field (bsnr)"},
                {"limit", "N", "at most N rows (20)"},
                {"contains", {}, "text: anywhere in the description"}},
               run});

} // namespace

} // namespace hv::cli
