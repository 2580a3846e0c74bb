/*
 * Turns typed text, field changes and grid moves into a current row over an order held by
 * ArticleSearchIndex. Field events call orderBy, which changes the column but keeps the article,
 * and then search, which moves to the nearest key or rebuilds m_filtered. m_row is a position in
 * the full order, or an index into m_filtered while m_containsOnly is set, and rowidAt resolves
 * both. Call prepareLine or preparePriceOnly before open, since open starts from the texts they
 * leave and take acts on their target.
 */
#include "sales/ArticleSearchModel.h"

#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "platform/Prompter.h"
#include "platform/SettingsKey.h"

namespace hv {

// Without a group the defaults stay. Group 0 gives red text and no background, while 44 and 100
// give a background and no red text.
ArticleCellColours articleCellColours(const std::optional<int>& group) {
    ArticleCellColours c;
    if (!group)
        return c;
    if (*group < 1)
        c.redText = true;
    if (*group == 44)
        c.background = 0xBBCCD9; // RGB(187, 204, 217)
    if (*group == 100) {
        c.background = 0xFFFF00; // fixed-price articles
        c.redText = false;
    }
    return c;
}

ArticleSearchModel::ArticleSearchModel(TDM& dm, ArticleSearchIndex& index) : m_dm(dm), m_index(index) {}

QString ArticleSearchModel::modeCaption(Mode m) {
    switch (m) {
    case Mode::Bsnr:
        return QStringLiteral("BSNR");
    case Mode::Artikel:
        return QStringLiteral("Artikel");
    case Mode::Description:
        break;
    }
    return QStringLiteral("Bezeichnung");
}

void ArticleSearchModel::restoreMode(int fokus) {
    // Mapped by comparison, not by a cast, so that a stored value such as 7 still ends in a valid
    // mode.
    m_mode = fokus == 1 ? Mode::Bsnr : fokus == 0 ? Mode::Artikel : Mode::Description;
    // As the main window leaves it at start-up: the name field first, then the order number.
    m_tabOrder = {Field::Description, Field::Bsnr, Field::Artikel};
}

// Changes the mode, tab order and focus only; the rows keep their order until open or a field
// event calls orderBy.
void ArticleSearchModel::chooseMode(Mode m) {
    m_mode = m;
    switch (m) {
    case Mode::Bsnr:
        m_tabOrder = {Field::Bsnr, Field::Artikel, Field::Description};
        break;
    case Mode::Artikel:
        m_tabOrder = {Field::Artikel, Field::Bsnr, Field::Description};
        break;
    case Mode::Description:
        m_tabOrder = {Field::Description, Field::Bsnr, Field::Artikel};
        break;
    }
    // A registry that cannot be written leaves the mode unsaved, without a message.
    if (auto key = SettingsKey::open(true)) {
        key->writeInteger(QStringLiteral("fokus"), fokusValue(m));
        key->sync();
    }
    m_focus = m_tabOrder.first();
}

void ArticleSearchModel::preparePriceOnly() {
    m_target = Target::PriceOnly;
    m_insert = false;
    m_lineBsnr.clear();
}

void ArticleSearchModel::prepareLine(OrderGrid target, bool insert, const QString& bsnr, const QString& artikel) {
    m_target = target == OrderGrid::Partial ? Target::Partial : Target::OrderList;
    m_insert = insert;
    // Kept apart from bsnrText, which changes with typing, because take needs the line's own
    // number to find it again.
    m_lineBsnr = bsnr.trimmed();
    bsnrText = bsnr.trimmed();
    artikelText = artikel.trimmed();
}

QString ArticleSearchModel::descriptionColumn() const {
    const int l = m_dm.language();
    return l == 0 ? QStringLiteral("BEZEICHN") : l == 1 ? QStringLiteral("Nemet") : QStringLiteral("Szerb");
}

void ArticleSearchModel::open() {
    // enterBsnrField overwrites bsnrText with the remembered number, so the one handed over has to
    // be remembered here first.
    m_rememberedBsnr = bsnrText;
    insertBsnr2 = false;
    m_containsOnly = false;
    m_filtered.clear();
    ++m_layout;
    switch (m_mode) {
    case Mode::Artikel:
        orderBy(QStringLiteral("ARTIKEL"));
        search(artikelText);
        m_focus = Field::Artikel;
        break;
    case Mode::Bsnr:
        orderBy(QStringLiteral("BSNR"));
        search(bsnrText);
        m_focus = Field::Bsnr;
        break;
    // Neither orders nor searches: m_column and m_row stay as they are until descriptionChanged
    // switches to the description column.
    case Mode::Description:
        m_focus = Field::Description;
        break;
    }
}

void ArticleSearchModel::orderBy(const QString& column) {
    if (column == m_column)
        return;
    // Must be read before m_column changes, since m_row only has a meaning in the old order.
    const qint64 rowid = rowidAt(m_row);
    m_column = column;
    ++m_layout;
    // The filtered positions belong to the old column. m_row is then set for the full order, so
    // every caller runs search next, which fills the filter again and sets the row.
    if (m_containsOnly)
        m_filtered.clear();
    const int pos = rowid ? m_index.positionOf(m_column, rowid) : -1;
    m_row = pos < 0 ? 0 : pos;
}

// Needs m_column to be set already. With keys a, c, e, the text "b" moves to row 1; in "contains"
// mode the cursor goes to the first hit.
void ArticleSearchModel::search(const QString& text) {
    if (m_containsOnly) {
        m_filtered = m_index.containing(m_column, text);
        ++m_layout;
        m_row = 0;
        return;
    }
    const int pos = m_index.nearest(m_column, text);
    // Past the last key the cursor rests on the last article.
    m_row = pos >= 0 ? pos : std::max(0, rowCount() - 1);
}

void ArticleSearchModel::setContainsOnly(bool on) {
    if (on == m_containsOnly)
        return;
    // Taken before the flag and the filter change, as rowidAt depends on both. Switching off uses
    // it to return to the same article in the full order.
    const qint64 rowid = rowidAt(m_row);
    m_containsOnly = on;
    m_filtered.clear();
    ++m_layout;
    if (on) {
        const QString& text = m_column == QLatin1String("BSNR")      ? bsnrText
                              : m_column == QLatin1String("ARTIKEL") ? artikelText
                                                                     : descriptionText;
        search(text);
    } else {
        const int pos = rowid ? m_index.positionOf(m_column, rowid) : -1;
        m_row = pos < 0 ? 0 : pos;
    }
}

// Starts from the remembered number, not from what was last typed here, so the search resumes at
// the article current when the grid or the description field was left.
void ArticleSearchModel::enterBsnrField() {
    m_focus = Field::Bsnr;
    bsnrText = m_rememberedBsnr;
    orderBy(QStringLiteral("BSNR"));
    search(bsnrText);
}

void ArticleSearchModel::bsnrChanged(const QString& text) {
    bsnrText = text.toUpper();
    orderBy(QStringLiteral("BSNR"));
    search(bsnrText);
}

void ArticleSearchModel::leaveBsnrField() {
    // Hands the article found by number to enterArtikelField, which shows its code and searches
    // for it.
    m_rememberedArtikel = currentValue(QStringLiteral("ARTIKEL"));
}

void ArticleSearchModel::enterArtikelField() {
    m_focus = Field::Artikel;
    artikelText = m_rememberedArtikel;
    orderBy(QStringLiteral("ARTIKEL"));
    search(artikelText);
}

void ArticleSearchModel::artikelChanged(const QString& text) {
    artikelText = text.toUpper();
    orderBy(QStringLiteral("ARTIKEL"));
    search(artikelText);
}

void ArticleSearchModel::descriptionChanged(const QString& text) {
    // There is no enter handler for this field, so the focus is set here. The text keeps its case;
    // the index folds it for the search.
    m_focus = Field::Description;
    descriptionText = text;
    orderBy(descriptionColumn());
    search(descriptionText);
}

void ArticleSearchModel::leaveGridOrDescription() {
    m_rememberedBsnr = currentValue(QStringLiteral("BSNR"));
    m_rememberedArtikel = currentValue(QStringLiteral("ARTIKEL"));
}

void ArticleSearchModel::moveTo(int row) {
    const int n = rowCount();
    // The empty case is separate because std::clamp must not be called with an upper bound of -1
    // below the lower bound 0.
    m_row = n == 0 ? 0 : std::clamp(row, 0, n - 1);
}

int ArticleSearchModel::rowCount() {
    return m_containsOnly ? int(m_filtered.size()) : int(m_index.rowids(m_column).size());
}

// Returns 0 for "no such row", which callers test for. In "contains" mode with m_filtered holding
// 4 and 9, row 1 becomes position 9 and then ids[9]. The final range check also covers filtered
// positions found before the catalogue shrank.
qint64 ArticleSearchModel::rowidAt(int row) {
    const QVector<qint64>& ids = m_index.rowids(m_column);
    if (m_containsOnly) {
        if (row < 0 || row >= m_filtered.size())
            return 0;
        row = m_filtered[row];
    }
    return row >= 0 && row < ids.size() ? ids[row] : 0;
}

std::optional<Row> ArticleSearchModel::rowAt(int row) {
    const qint64 id = rowidAt(row);
    if (!id)
        return std::nullopt;
    // The index holds only ids and keys, so the fields are read from the store on each call.
    return m_dm.store().byRowid(QStringLiteral("arlista"), id);
}

QString ArticleSearchModel::currentValue(const QString& field) {
    const auto r = current();
    return r ? r->value(field).toString() : QString();
}

int ArticleSearchModel::catalogueCount() {
    return m_index.count();
}

QString ArticleSearchModel::countText() {
    return QStringLiteral(" Rekordok száma: %1").arg(catalogueCount());
}

QString ArticleSearchModel::currentText() {
    return QStringLiteral(" Aktuális rekord: %1").arg(rowCount() == 0 ? 0 : m_row + 1);
}

// Checks in order: prices only closes at once, then an article must be current, then it must have
// the chosen number. Only after that is the line posted, so a false from the first checks leaves
// the order untouched.
bool ArticleSearchModel::take(OrderCollection& orders) {
    if (m_target == Target::PriceOnly)
        return true;
    const auto article = current();
    if (!article) {
        m_dm.prompter().message(QStringLiteral("Bitte wählen Sie einen Artikel."), Prompter::Kind::Warning);
        return false;
    }
    const QString chosen = article->value(insertBsnr2 ? QStringLiteral("BSNR2") : QStringLiteral("BSNR")).toString();
    if (chosen.trimmed().isEmpty()) {
        m_dm.prompter().message(QStringLiteral("Der Artikel %1 hat keine Karton-Bestellnummer (BSNR2).")
                                    .arg(article->value(QStringLiteral("BSNR")).toString()),
                                Prompter::Kind::Warning);
        return false;
    }
    const OrderGrid g = m_target == Target::Partial ? OrderGrid::Partial : OrderGrid::Order;
    qint64 rowid = 0;
    qint64 quantity = 1; // a new line's quantity 0 becomes 1
    // Changing a line looks it up by the number it had when the window was prepared. rowid stays 0
    // when inserting, when that number is empty or when no line carries it.
    if (!m_insert && !m_lineBsnr.isEmpty()) {
        if (const auto line = m_dm.store().findFirst(OrderCollection::tableOf(g), QStringLiteral("BSNR"), m_lineBsnr)) {
            rowid = line->rowid;
            const QVariant d = line->value(QStringLiteral("Darab"));
            // A quantity of 12 is carried over to the new article; NULL, 0 or -2 becomes 1.
            quantity = d.isNull() || d.toLongLong() < 1 ? 1 : d.toLongLong();
        }
    }
    switch (orders.postLine(g, rowid, chosen, QString::number(quantity))) {
    case OrderCollection::LineResult::Stored:
    case OrderCollection::LineResult::Refused: // the line's error handling closes this window too
        return true;
    default:
        return false;
    }
}

} // namespace hv
