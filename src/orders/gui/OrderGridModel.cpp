/*
 * Serves the lines of one order list to a Qt table and turns cell edits into posts to the order
 * collection. setColumns sorts the fields into stored, lookup and calculated ones, and
 * displayValue picks the source of a cell by that kind. Lookup values are read ahead for the whole
 * list and stamped with the language and the generations of the tables behind them; once the stamp
 * no longer matches, cells ask the data module one by one. A line being added sits after the
 * stored ones until both its cells are filled and posted. A post does not change the stored lines
 * here: lineStored is emitted, and setLines or updateLine must bring the new state.
 */
#include "orders/gui/OrderGridModel.h"

#include "data/Datasets.h"
#include "data/TDM.h"
#include "platform/NumberFormat.h"

#include <QColor>
#include <algorithm>

namespace hv {

namespace {

bool isField(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool isDescription(const QString& f) {
    return isField(f, "megnevezes") || isField(f, "nemet") || isField(f, "szerb");
}

// The lists' key order as the store sorts them: BSNR by its UTF-8 bytes,
// blanks (NULL) first, then rowid.
bool keyBefore(const OrderLine& a, const OrderLine& b) {
    // A null number sorts before an empty one, so the two are told apart by isNull; comparing the
    // strings would treat them as equal.
    if (a.bsnr.isNull() != b.bsnr.isNull())
        return a.bsnr.isNull();
    if (a.bsnr != b.bsnr) {
        // QString compares UTF-16 units, which differs from byte order beyond the basic plane:
        // U+10000 starts with D800 and would sort before U+FF21, while its UTF-8 byte F0 sorts
        // after EF.
        const QByteArray x = a.bsnr.toUtf8(), y = b.bsnr.toUtf8();
        if (x != y)
            return x < y;
    }
    // The rowid makes the order strict among lines of the same number, so lower_bound in
    // updateLine finds one definite place.
    return a.rowid < b.rowid;
}

// The tables a lookup reads, through lookups of lookups and every language.
void lookupTables(const DatasetDef& ds, const QString& name, QStringList& out, int depth = 0) {
    // A plain field is no lookup, has no target and ends the recursion.
    const LookupDef* l = ds.lookup(name);
    const DatasetDef* target = l ? findDataset(l->targetDataset) : nullptr;
    // Levels 0 to 4 are followed; the limit also ends lookups that refer to each other in a
    // circle.
    if (!target || depth > 4)
        return;
    if (!out.contains(target->table))
        out << target->table;
    // With a language-dependent lookup the fields of all languages are followed, not just the
    // current one, so the table list does not depend on the language set.
    for (const QString& f : l->language ? l->languageFields : QStringList{l->resultField})
        lookupTables(*target, f, out, depth + 1);
}

} // namespace

QString orderDescriptionField(int language) {
    return language == 0   ? QStringLiteral("megnevezes")
           : language == 1 ? QStringLiteral("nemet")
                           : QStringLiteral("szerb");
}

OrderGridModel::OrderGridModel(OrderCollection& orders, OrderGrid grid, QObject* parent)
    : QAbstractTableModel(parent), m_orders(orders), m_grid(grid), m_ds(findDataset(OrderCollection::datasetOf(grid))) {
    // Gives the model usable columns from the start; a later setColumns replaces them.
    setColumns(builtInLayout(grid));
}

// Tries a field as stored, then as lookup, then as calculated, and the first match wins. The
// result maps columns back to layout entries: of four entries with the second unknown, three
// columns remain and {0, 2, 3} is returned.
QList<int> OrderGridModel::setColumns(const GridLayout& layout) {
    const TableDef* t = findTable(m_ds->table);
    QList<Column> cols;
    QList<int> taken;
    for (int i = 0; i < layout.size(); ++i) {
        const GridColumnLayout& l = layout[i];
        Column c;
        c.title = l.title;
        if (const QString stored = t->canonicalField(l.field); !stored.isEmpty()) {
            // The table's own spelling is kept, because displayValue compares with "BSNR", "Darab"
            // and "Keszet" case-sensitively.
            c.field = stored;
            c.kind = Kind::Stored;
        } else if (const LookupDef* lk = m_ds->lookup(l.field)) {
            c.field = lk->name;
            c.kind = Kind::Lookup;
        } else if (m_ds->hasCalc(l.field)) {
            // Lower case is needed here: displayValue matches the calculated names "ar", "ar2",
            // "ear", "ear2" and "gew" exactly.
            c.field = l.field.toLower();
            c.kind = Kind::Calculated;
        } else {
            continue;
        }
        cols.append(c);
        taken.append(i);
    }
    beginResetModel();
    m_columns = cols;
    // The hidden flags go by column position and would hit the wrong columns after a change, so
    // the caller has to set them again.
    m_hidden.clear();
    bindLookups();
    endResetModel();
    return taken;
}

int OrderGridModel::columnOf(const QString& field) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Looks at the first six columns; a description column further right keeps its field. Titles stay
// as the layout gave them, and a field that is no lookup of the dataset changes nothing.
void OrderGridModel::setDescriptionField(const QString& field) {
    const LookupDef* lk = m_ds->lookup(field);
    if (!lk)
        return;
    bool changed = false;
    for (int i = 0; i < m_columns.size() && i < 6; ++i)
        if (isDescription(m_columns[i].field) && m_columns[i].field != lk->name) {
            m_columns[i].field = lk->name;
            changed = true;
        }
    // This drops the values read ahead, so cells go through the data module until the next
    // setLines.
    if (changed)
        bindLookups();
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void OrderGridModel::setLines(const PricedLines& lines) {
    // The lookups follow from the article alone: while the tables they read
    // are unchanged, lines of articles shown before keep what was read for them.
    QHash<QString, QVariantList> known;
    // Must be asked before m_lines is replaced, since it compares the number of lookup rows with
    // the number of lines.
    bool byArticle = lookupsCurrent();
    const TableDef* t = m_ds->tableDef();
    for (const QString& name : m_lookupNames) {
        const LookupDef* l = m_ds->lookup(name);
        // One lookup keyed by anything but BSNR rules out reuse for all of them, because two lines
        // of the same article could then differ in its value.
        byArticle = byArticle && l && t && t->canonicalField(l->keyField) == QLatin1String("BSNR");
    }
    if (byArticle)
        for (int i = 0; i < m_lines.size(); ++i)
            known.insert(m_lines.lines[i].bsnr, m_lookups[i]);
    beginResetModel();
    m_lines = lines;
    // A new set of lines also discards a line being added; inside the reset no separate row
    // removal has to be announced.
    m_pending.reset();
    QList<QVariantList> kept;
    if (byArticle) {
        kept.reserve(m_lines.size());
        for (const OrderLine& line : m_lines.lines) {
            const auto it = known.constFind(line.bsnr);
            // One unknown article ends the reuse: with 39 of 40 lines known, kept stays shorter
            // than the list and the whole list is read again in one go.
            if (it == known.cend())
                break;
            kept.append(*it);
        }
    }
    // Values taken over need no new stamp, as lookupsCurrent has just confirmed the language and
    // generations they were read under.
    if (byArticle && kept.size() == m_lines.size())
        m_lookups = std::move(kept);
    else
        readLookups();
    endResetModel();
}

void OrderGridModel::setHiddenColumns(const QList<bool>& hidden) {
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    // Drops what was read ahead, including values of columns that stay visible; the next setLines
    // reads the new selection.
    bindLookups();
}

void OrderGridModel::bindLookups() {
    m_lookupNames.clear();
    m_lookupAt.clear();
    m_lookups.clear();
    m_lookupGenerations.clear();
    m_lookupLanguage = -1; // nothing read: not current until read
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        int at = -1;
        // Columns without a flag count as visible, so an empty m_hidden hides nothing.
        if (c.kind == Kind::Lookup && !m_hidden.value(i, false)) {
            // Columns showing the same field share one index: BSNR, nemet, Darab, nemet give -1,
            // 0, -1, 0 with a single name to read.
            at = int(m_lookupNames.indexOf(c.field));
            if (at < 0) {
                at = int(m_lookupNames.size());
                m_lookupNames << c.field;
            }
        }
        m_lookupAt << at;
    }
}

void OrderGridModel::readLookups() {
    bindLookups();
    QStringList tables;
    for (const QString& name : m_lookupNames)
        lookupTables(*m_ds, name, tables);
    TDM& dm = m_orders.dm();
    // The generations are noted before the values are read. A change that falls in between then
    // makes the values count as outdated, not as current.
    for (const QString& t : tables)
        m_lookupGenerations.append({t, dm.store().generation(t)});
    m_lookupLanguage = dm.language();
    if (m_lookupNames.isEmpty() || m_lines.isEmpty())
        return;
    const auto read = dm.lookupColumns(*m_ds, m_lookupNames);
    // m_lookups stays empty here, so its size differs from the lines and lookupsCurrent answers
    // false.
    if (!read)
        return; // shown through the data module line by line
    m_lookups.reserve(m_lines.size());
    for (const OrderLine& line : m_lines.lines) {
        // A line the joint read did not return is looked up on its own, which keeps m_lookups at
        // one entry per line in the same order.
        const int at = read->rowOf.value(line.rowid, -1);
        if (at < 0) {
            m_lookups.append(lookupsOf(line));
            continue;
        }
        QVariantList values;
        values.reserve(m_lookupNames.size());
        for (int i = 0; i < m_lookupNames.size(); ++i)
            values.append(read->at(at, i));
        m_lookups.append(std::move(values));
    }
}

// The values come in the order of m_lookupNames, so the indexes in m_lookupAt fit them as they fit
// the values of a joint read.
QVariantList OrderGridModel::lookupsOf(const OrderLine& line) const {
    QVariantList values;
    const Row r = line.row();
    for (const QString& name : m_lookupNames)
        values.append(m_orders.dm().value(*m_ds, r, name));
    return values;
}

bool OrderGridModel::lookupsCurrent() const {
    // Covers values that were never read or were dropped while lines are present. Nothing is
    // re-read here; outdated values just stay unused until setLines.
    if (m_lookups.size() != m_lines.size())
        return false;
    TDM& dm = m_orders.dm();
    if (dm.language() != m_lookupLanguage)
        return false;
    for (const auto& [table, gen] : m_lookupGenerations)
        if (dm.store().generation(table) != gen)
            return false;
    return true;
}

// The place is searched while the old line is still in the list, so both its own index and the
// next one mean that it need not move. With numbers A, C, E, changing C to B gives 1 and to D
// gives 2, both in place; changing it to F gives 3, so the line is taken out and put back in at
// row 2.
void OrderGridModel::updateLine(const OrderLine& line) {
    QList<OrderLine>& lines = m_lines.lines;
    const int old = rowOf(line.rowid);
    const auto at = std::lower_bound(lines.cbegin(), lines.cend(), line, keyBefore) - lines.cbegin();
    // Asked before the list changes, because the sizes differ between changing the lines and
    // changing m_lookups.
    const bool lookups = lookupsCurrent();
    if (old >= 0 && (at == old || at == old + 1)) {
        lines[old] = line;
        if (lookups)
            m_lookups[old] = lookupsOf(line);
        if (!m_columns.isEmpty())
            Q_EMIT dataChanged(index(old, 0), index(old, int(m_columns.size()) - 1));
    } else {
        if (old >= 0) {
            beginRemoveRows({}, old, old);
            lines.removeAt(old);
            if (lookups)
                m_lookups.removeAt(old);
            endRemoveRows();
        }
        // Searched again, since taking the old line out shifts the rows behind it. The result is
        // at most the number of stored lines, so a line being added stays last.
        const int row = int(std::lower_bound(lines.cbegin(), lines.cend(), line, keyBefore) - lines.cbegin());
        beginInsertRows({}, row, row);
        lines.insert(row, line);
        if (lookups)
            m_lookups.insert(row, lookupsOf(line));
        endInsertRows();
    }
    m_lines.totals = totalsOf(lines);
}

void OrderGridModel::removeLine(qint64 rowid) {
    const int row = rowOf(rowid);
    if (row < 0)
        return;
    // As in updateLine, this has to be known before the line goes; m_lookups must lose the same
    // row to stay in step.
    const bool lookups = lookupsCurrent();
    beginRemoveRows({}, row, row);
    m_lines.lines.removeAt(row);
    if (lookups)
        m_lookups.removeAt(row);
    endRemoveRows();
    m_lines.totals = totalsOf(m_lines.lines);
}

// Replaces all earlier marks; an empty hash removes them.
void OrderGridModel::setMarkedLines(const QHash<QString, QString>& tips) {
    m_marked = tips;
    if (!m_lines.lines.isEmpty() && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_lines.lines.size()) - 1, int(m_columns.size()) - 1));
}

void OrderGridModel::setDisplay(const QString& convertedMask, QChar decimal) {
    m_convertedMask = convertedMask;
    m_decimal = decimal;
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int OrderGridModel::rowOf(qint64 rowid) const {
    for (int i = 0; i < m_lines.lines.size(); ++i)
        if (m_lines.lines[i].rowid == rowid)
            return i;
    return -1;
}

// Gives 0 for the line being added and for rows outside the list, the same value postLine gets for
// a new line.
qint64 OrderGridModel::rowidAt(int row) const {
    return row >= 0 && row < m_lines.lines.size() ? m_lines.lines[row].rowid : 0;
}

int OrderGridModel::appendPendingLine() {
    // There is one such line at most; asking again returns its row and keeps what was typed.
    if (m_pending)
        return pendingRow();
    const int row = int(m_lines.lines.size());
    beginInsertRows({}, row, row);
    m_pending = Pending{};
    endInsertRows();
    return row;
}

void OrderGridModel::dropPendingLine() {
    if (!m_pending)
        return;
    // The row is taken before the reset, as pendingRow gives -1 afterwards.
    const int row = pendingRow();
    beginRemoveRows({}, row, row);
    m_pending.reset();
    endRemoveRows();
}

int OrderGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lines.lines.size()) + (m_pending ? 1 : 0);
}

int OrderGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant OrderGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, o, role);
}

// The row must be that of a stored line; data handles the line being added before it gets here.
QVariant OrderGridModel::displayValue(int row, int column) const {
    const OrderLine& line = m_lines.lines[row];
    const Column& c = m_columns[column];
    switch (c.kind) {
    case Kind::Stored:
        // The fields a line holds, as OrderLine::row() gives them, without building the row per cell.
        if (c.field == QLatin1String("BSNR"))
            return line.bsnr.isNull() ? QVariant() : QVariant(line.bsnr);
        if (c.field == QLatin1String("Darab"))
            return line.darab;
        if (c.field == QLatin1String("Keszet"))
            return line.keszet;
        return line.row().value(c.field);
    case Kind::Lookup:
        // Hidden columns have index -1 and outdated values are refused, so both cases fall through
        // to the data module.
        if (m_lookupAt.value(column, -1) >= 0 && lookupsCurrent())
            return m_lookups[row][m_lookupAt[column]];
        return m_orders.dm().value(*m_ds, line.row(), c.field);
    case Kind::Calculated: {
        const LinePrice& p = line.price;
        if (c.field == QLatin1String("ar"))
            return formatNumber(p.ar, QStringLiteral("0.00"), m_decimal);
        if (c.field == QLatin1String("ar2"))
            return formatNumber(p.ar2, m_convertedMask, m_decimal);
        if (c.field == QLatin1String("ear"))
            return formatNumber(p.ear, QStringLiteral("0.00"), m_decimal);
        if (c.field == QLatin1String("ear2"))
            return formatNumber(p.ear2, m_convertedMask, m_decimal);
        // Without a value the cell stays empty instead of showing a zero.
        if (c.field == QLatin1String("gew"))
            return p.gew ? QVariant(formatNumber(*p.gew, QStringLiteral("0.000"), m_decimal)) : QVariant();
        return {};
    }
    }
    return {};
}

QVariant OrderGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns[index.column()];
    // Answered before any row is looked at, so the line being added is aligned like the stored
    // ones.
    if (role == Qt::TextAlignmentRole) {
        const bool numeric = c.kind == Kind::Calculated || isField(c.field, "Darab") || isField(c.field, "pe") ||
                             isField(c.field, "Kpe") || isField(c.field, "Keszet");
        return QVariant::fromValue(Qt::Alignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    if (!m_marked.isEmpty() && index.row() < m_lines.lines.size()) {
        const auto mark = m_marked.find(m_lines.lines[index.row()].bsnr);
        if (mark != m_marked.end() && role == Qt::BackgroundRole)
            return QColor(255, 210, 200);
        // The tip of a mark comes first and replaces the full description text on that line.
        if (mark != m_marked.end() && role == Qt::ToolTipRole)
            return *mark;
    }
    // Descriptions are often wider than their column: the whole text as a tip.
    if (role == Qt::ToolTipRole) {
        if (c.kind != Kind::Lookup || !isDescription(c.field) || index.row() >= m_lines.lines.size())
            return {};
        return displayValue(index.row(), index.column());
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (m_pending && index.row() == pendingRow()) {
        if (isField(c.field, "BSNR"))
            return m_pending->bsnr;
        if (isField(c.field, "Darab"))
            return m_pending->quantity;
        return {};
    }
    if (index.row() >= m_lines.lines.size())
        return {};
    const QVariant v = displayValue(index.row(), index.column());
    // Edits are typed as text and checked on posting.
    return role == Qt::EditRole ? QVariant(v.toString()) : v;
}

bool OrderGridModel::isEditable(int row, int column) const {
    if (column < 0 || column >= m_columns.size() || m_columns[column].kind != Kind::Stored)
        return false;
    const QString& f = m_columns[column].field;
    if (isField(f, "Darab"))
        return true;
    if (isField(f, "BSNR"))
        return m_grid == OrderGrid::Partial || (m_pending && row == pendingRow());
    return false;
}

Qt::ItemFlags OrderGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && isEditable(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool OrderGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !isEditable(index.row(), index.column()))
        return false;
    const Column& c = m_columns[index.column()];
    const QString text = value.toString();
    if (m_pending && index.row() == pendingRow())
        return setPending(c, text);
    return setStored(index.row(), c, text);
}

// Takes the two cells in either order and posts once both are filled. After a number is typed
// first, editRequested leads to Darab; the quantity then completes the line and it is posted.
bool OrderGridModel::setPending(const Column& c, const QString& text) {
    Pending& p = *m_pending;
    const int row = pendingRow();
    if (isField(c.field, "BSNR")) {
        const auto k = m_orders.checkArticle(text);
        if (!k) {
            // An unknown number cancels the new line: no empty row is left behind.
            dropPendingLine();
            // The reference p points into the line just dropped, so nothing may use it after this.
            return false;
        }
        p.bsnr = *k;
    } else {
        // A refused quantity keeps the line and its earlier text, unlike a refused number.
        if (!m_orders.checkQuantity(text))
            return false;
        p.quantity = text.trimmed();
    }
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    if (p.bsnr.isEmpty()) {
        Q_EMIT editRequested(row, columnOf(QStringLiteral("BSNR")));
        return true;
    }
    if (p.quantity.isEmpty()) {
        Q_EMIT editRequested(row, columnOf(QStringLiteral("Darab")));
        return true;
    }
    // A copy, so the number is still there for the search below even if the line being added is
    // reset during the post.
    const QString bsnr = p.bsnr;
    if (m_orders.postLine(m_grid, 0, bsnr, p.quantity) != OrderCollection::LineResult::Stored) {
        // A number the list holds already: the message was shown, the new line is cancelled.
        dropPendingLine();
        return false;
    }
    // postLine reports a result but no rowid, so the new line is found by its number, with 0 if
    // the search finds none. The line being added stays visible until setLines or dropPendingLine
    // removes it.
    const auto stored = m_orders.dm().store().findFirst(OrderCollection::tableOf(m_grid), QStringLiteral("BSNR"), bsnr);
    Q_EMIT lineStored(stored ? stored->rowid : 0, true);
    return true;
}

// Posts the edited value together with the unchanged other one. With AB12 and quantity 3 stored,
// typing " ab12 " is trimmed and upper-cased to AB12, counts as unchanged and posts nothing.
bool OrderGridModel::setStored(int row, const Column& c, const QString& text) {
    const OrderLine& line = m_lines.lines[row];
    const QString bsnr = isField(c.field, "BSNR") ? text : line.bsnr;
    const QString quantity = isField(c.field, "Darab") ? text : line.darab.toString();
    if (bsnr.trimmed().toUpper() == line.bsnr && quantity.trimmed() == line.darab.toString())
        return true; // unchanged
    // Copied because line refers into m_lines, which a refresh during the post would replace.
    const qint64 rowid = line.rowid;
    if (m_orders.postLine(m_grid, rowid, bsnr, quantity) != OrderCollection::LineResult::Stored)
        return false;
    Q_EMIT lineStored(rowid, false);
    return true;
}

} // namespace hv
