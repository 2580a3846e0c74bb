/*
 * Writes an order list as tab-separated UTF-8 text: a header line, then for each line the stored
 * fields, the lookups and the prices. Normally one statement delivers prices and lookups together
 * and each line is appended as it is read; otherwise the lines are read first and their lookups
 * fetched one by one. Both ways share the same two lambdas, so the cell order stays that of the
 * header. With a flush callback the text leaves in pieces, and the last piece stays in the buffer
 * for the caller.
 */
#include "orders/OrderListText.h"

#include "data/TDM.h"
#include "data/TableIO.h"
#include "platform/NumberFormat.h"

#include <sqlite3.h>

#include <charconv>
#include <cstring>

namespace hv {

namespace {

void appendInt(QByteArray& out, long long v) {
    // Enough for the longest 64-bit value, 20 characters with its sign.
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
}

// A text in UTF-8, without a copy of its own where it is plain ASCII.
void appendUtf8(QByteArray& out, const QString& s) {
    const qsizetype at = out.size();
    // Makes room for one byte per character, which is exact for ASCII only. At the first other
    // character the buffer goes back to its old length and the whole text is converted: "Tür"
    // drops the "T" already written and appends four bytes.
    out.resize(at + s.size());
    char* d = out.data() + at;
    for (QChar c : s) {
        if (c.unicode() >= 0x80) {
            out.resize(at);
            out.append(s.toUtf8());
            return;
        }
        *d++ = char(c.unicode());
    }
}

// What valueText() gives for the value read from this column, in UTF-8.
void appendStoredText(QByteArray& out, sqlite3_stmt* q, int c, FieldType t) {
    // NULL leaves the cell empty; the caller has already written its tab.
    if (sqlite3_column_type(q, c) == SQLITE_NULL)
        return;
    switch (t) {
    case FieldType::String: {
        const QByteArrayView bytes(reinterpret_cast<const char*>(sqlite3_column_text(q, c)),
                                   qsizetype(sqlite3_column_bytes(q, c)));
        // Valid UTF-8 reads back as the same bytes; anything else (and a
        // leading byte order mark) goes the way a stored text goes.
        if (bytes.isValidUtf8() && !bytes.startsWith("\xEF\xBB\xBF"))
            out.append(bytes);
        else
            out.append(QString::fromUtf8(bytes).toUtf8());
        return;
    }
    case FieldType::Integer:
    case FieldType::Smallint:
    case FieldType::AutoInc:
        appendInt(out, sqlite3_column_int(q, c));
        return;
    default:
        out.append(valueText(storedValue(q, c, t)).toUtf8());
        return;
    }
}

void appendValueText(QByteArray& out, const QVariant& v) {
    // A null int must not take the short way, where toInt() would print it as 0.
    if (v.typeId() == QMetaType::Int && !v.isNull())
        appendInt(out, v.toInt());
    else
        appendUtf8(out, valueText(v));
}

} // namespace

// The order here fixes the header, so a change must be matched where the cells are appended.
OrderListColumns OrderListColumns::of(OrderGrid g) {
    OrderListColumns c;
    c.stored = QStringList{"BSNR", "Darab"};
    if (g == OrderGrid::Order)
        c.stored << "Keszet";
    for (const LookupDef& l : findDataset(OrderCollection::datasetOf(g))->lookups)
        c.lookups << l.name;
    return c;
}

PricedLines appendOrderLinesText(QByteArray& out, OrderCollection& oc, OrderGrid g, const OrderSettings& s,
                                 const std::function<void(QByteArray&)>& flush, bool keepLines, bool removeUnpriced) {
    constexpr qsizetype piece = 64 * 1024;
    bool flushed = false;
    TDM& dm = oc.dm();
    const DatasetDef& ds = *findDataset(OrderCollection::datasetOf(g));
    const OrderListColumns cols = OrderListColumns::of(g);
    out.append((cols.stored + cols.lookups + OrderListColumns::prices()).join('\t').toUtf8());
    const NumberMask money(QStringLiteral("0.00"));
    const NumberMask converted(s.convertedMask);
    const NumberMask weight(QStringLiteral("0.000"));
    const bool keszet = g == OrderGrid::Order;
    // The extra 4096 bytes give room for the line that crosses the limit, since a piece is passed
    // on only after a complete line. Without flush the whole text is estimated at 160 bytes a
    // line.
    if (flush)
        out.reserve(piece + 4096);
    else
        out.reserve(out.size() + qsizetype(dm.store().count(OrderCollection::tableOf(g))) * 160);
    auto appendStored = [&](const OrderLine& line) {
        // The break goes before each line, so the header needs none after it and the text ends
        // without one.
        out.append('\n');
        appendUtf8(out, line.bsnr);
        out.append('\t');
        appendValueText(out, line.darab);
        if (keszet) {
            out.append('\t');
            appendValueText(out, line.keszet);
        }
    };
    // The order must match OrderListColumns::prices(). A missing weight still gets its tab, which
    // keeps the number of cells equal in every line.
    auto appendPrices = [&](const LinePrice& p) {
        out.append('\t');
        money.appendUtf8(out, p.ar, s.decimal);
        out.append('\t');
        converted.appendUtf8(out, p.ar2, s.decimal);
        out.append('\t');
        money.appendUtf8(out, p.ear, s.decimal);
        out.append('\t');
        converted.appendUtf8(out, p.ear2, s.decimal);
        out.append('\t');
        if (p.gew)
            weight.appendUtf8(out, *p.gew, s.decimal);
        // The callback has to empty the buffer: left above the limit, it would trigger another
        // call after each further line.
        if (flush && out.size() > piece) {
            flush(out);
            flushed = true;
        }
    };
    // The lookups come with the priced lines, in the same statement.
    if (const auto sel = dm.lookupSelect(ds, cols.lookups, OrderCollection::pricedJoins())) {
        // End of the header, the point to return to when the read fails.
        const qsizetype head = out.size();
        const int width = int(sel->columns.size());
        OrderCollection::LineColumns more{sel->columns, sel->joins, {}, keepLines, removeUnpriced};
        more.onLine = [&](const OrderLine& line, sqlite3_stmt* q, int first) {
            appendStored(line);
            for (int i = 0; i < width; ++i) {
                out.append('\t');
                // The lookup columns start at `first` in the result, in the order of sel->types.
                appendStoredText(out, q, first + i, sel->types[i]->type);
            }
            appendPrices(line.price);
        };
        PricedLines lines = oc.lines(g, more);
        // A failed read lists nothing more (after its message).
        if (lines.totals.rows == 0)
            out.truncate(flushed ? 0 : head);
        return lines;
    }
    // Row by row through the data module where a lookup ends in a calculated field.
    OrderCollection::LineColumns plain;
    plain.removeUnpriced = removeUnpriced;
    PricedLines lines = oc.lines(g, plain);
    dm.preloadLookups(ds.name);
    for (const OrderLine& line : lines.lines) {
        appendStored(line);
        const Row r = line.row();
        for (const QString& f : cols.lookups) {
            out.append('\t');
            appendValueText(out, dm.value(ds, r, f));
        }
        appendPrices(line.price);
    }
    return lines;
}

} // namespace hv
