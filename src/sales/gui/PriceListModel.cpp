/*
 * Presents the rows of the search model as a table, reading a row when one of its cells is asked
 * for and keeping it in a cache. The cache is keyed by row number, so it holds good only for the
 * current order and filter. After either changes, reload() has to run, or old rows would stay at
 * their former places. The first reload() also opens the table, which has no rows before it.
 */
#include "sales/gui/PriceListModel.h"

#include "data/TDM.h"
#include "platform/NumberFormat.h"
#include "sales/ArticleSearchModel.h"

#include <QBrush>
#include <QColor>

namespace hv {

namespace {
// The order here is the column order; the titles in headerData and the range tests in data()
// depend on it.
enum Col { Bsnr, Artikel, Desc, Pe, Preis, Ar, Wg, ColumnCount };
}

PriceListModel::PriceListModel(ArticleSearchModel& search, QObject* parent)
    : QAbstractTableModel(parent), m_search(search) {}

void PriceListModel::reload() {
    beginResetModel();
    m_rows.clear();
    m_opened = true;
    endResetModel();
}

// An empty result is cached like a row, so a row that could not be read is not asked for again
// until the cache is emptied. The caller gets a copy, which outlives the clearing.
std::optional<Row> PriceListModel::row(int r) const {
    auto it = m_rows.find(r);
    if (it == m_rows.end()) {
        // The cache is dropped whole: with 2001 rows held, the next new one empties it and is then
        // stored alone.
        if (m_rows.size() > 2000) // only what was on screen lately
            m_rows.clear();
        it = m_rows.insert(r, m_search.rowAt(r));
    }
    return *it;
}

int PriceListModel::rowCount(const QModelIndex& parent) const {
    // Empty until the search window first opens: the catalogue's order is built then.
    return parent.isValid() || !m_opened ? 0 : m_search.rowCount();
}

int PriceListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PriceListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    static const char* titles[] = {"BSNR", "Artikel", "Bezeichnen", "PE", "Preis (Euro)", "Preis (..)", "WG"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QVariant PriceListModel::data(const QModelIndex& index, int role) const {
    // The row is fetched before the role is looked at, so a request for colour or alignment alone
    // reads it as well.
    const auto r = row(index.row());
    if (!r)
        return {};
    const int c = index.column();
    if (role == Qt::DisplayRole) {
        TDM& dm = m_search.dm();
        switch (c) {
        case Bsnr:
            return r->value(QStringLiteral("BSNR"));
        case Artikel:
            return r->value(QStringLiteral("ARTIKEL"));
        case Desc:
            return r->value(m_search.descriptionColumn());
        case Pe:
            return r->value(QStringLiteral("PE"));
        case Preis: {
            const QVariant p = r->value(QStringLiteral("PREIS"));
            // A missing price leaves the cell empty instead of showing zero.
            return p.isNull()
                       ? QVariant()
                       : QVariant(formatNumber(p.toDouble(), QStringLiteral("0.00##"), localeDecimalSeparator()));
        }
        case Ar: {
            const QVariant ar = dm.value(*findDataset(QStringLiteral("Tblarlista")), *r, QStringLiteral("ar"));
            return ar.isNull() ? QVariant() : QVariant(formatNumber(ar.toDouble(), QStringLiteral("### ### ###")));
        }
        case Wg:
            return dm.value(*findDataset(QStringLiteral("Tblarlista")), *r, QStringLiteral("kod"));
        }
        return {};
    }
    // Covers Pe, Preis and Ar, which stand next to each other in Col.
    if (role == Qt::TextAlignmentRole && c >= Pe && c <= Ar)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Only the first three columns are coloured. Red text wins over black, and black is set only
    // together with a background, so that the text stays readable whatever the palette; other
    // cells keep the view's colours.
    if ((role == Qt::ForegroundRole || role == Qt::BackgroundRole) && c <= Desc) {
        const QVariant g = r->value(QStringLiteral("Grupp"));
        const ArticleCellColours colours =
            articleCellColours(g.isNull() ? std::nullopt : std::optional<int>(g.toInt()));
        if (role == Qt::ForegroundRole) {
            if (colours.redText)
                return QBrush(Qt::red);
            if (colours.background)
                return QBrush(Qt::black);
        } else if (colours.background) {
            return QBrush(QColor::fromRgb(*colours.background));
        }
    }
    return {};
}

} // namespace hv
