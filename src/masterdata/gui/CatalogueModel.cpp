/*
 * Presents the catalogue as a Qt table without loading it whole: m_order maps a grid row to a
 * rowid, and the article behind it is read when a cell is asked for and kept in m_cache. Group
 * alias and discount come from m_groups, which reload() fills from "rabat". Edits, inserts and
 * deletes go to m_dm first; once it accepts them, the model drops the cached article or reloads.
 * The cache is keyed by rowid, so a new order leaves it valid, while changes made elsewhere need
 * reload().
 */
#include "masterdata/gui/CatalogueModel.h"

#include "data/TDM.h"
#include "masterdata/CatalogueRepository.h"

#include <QColor>

namespace hv {

// The position here is the column number used throughout: data() marks columns 0 to 3, so moving
// an entry changes what is coloured.
const QList<CatalogueModel::Column>& CatalogueModel::columnList() {
    static const QList<Column> c{{"BSNR", "BSNR"},
                                 {"BSNR2", " K.BSNR"},
                                 {"ARTIKEL", "Régi r.szám"},
                                 {"BEZEICHN", "Megnevezés"},
                                 {"kod", "Ács"},
                                 {"Grupp", "PG"},
                                 {"wg", "Rab"},
                                 {"PREIS", "Ár"},
                                 {"Epreis", "Ár2"},
                                 {"PE", "Cs.E."},
                                 {"Kpe", "K.Cs.E."},
                                 {"Nemet", "Német"},
                                 {"Kpreis", "Súly (kg)"},
                                 {"Szerb", "Szerb"},
                                 {"ROMAN", "Romana"},
                                 {"Fpreis", "Vevő ár"}};
    return c;
}

int CatalogueModel::columnOf(const QString& field) {
    const auto& c = columnList();
    for (int i = 0; i < c.size(); ++i)
        if (c[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QColor& CatalogueModel::group44Colour() {
    static const QColor c(187, 204, 217);
    return c;
}

static const TableDef& arlista() {
    return *findTable(QStringLiteral("arlista"));
}

CatalogueModel::CatalogueModel(TDM& dm, QObject* parent) : QAbstractTableModel(parent), m_dm(dm) {}

// The reset makes attached views drop their indexes, the current cell included, so a caller that
// wants to keep its place has to set it again.
void CatalogueModel::reload() {
    beginResetModel();
    m_cache.clear();
    m_groups.clear();
    for (const Row& g : m_dm.store().select(QStringLiteral("rabat")))
        if (!g.isNull("PG"))
            m_groups.insert(g.value("PG").toInt(), {g.value("alias").toString(), g.value("Rab")});
    m_order.load(m_dm.store(), m_order.field(), m_group);
    m_loaded = true;
    endResetModel();
}

void CatalogueModel::setOrder(Art field) {
    // An empty order is loaded even for the same field, as nothing may have been read yet.
    if (field == m_order.field() && m_order.size() > 0)
        return;
    beginResetModel();
    m_order.load(m_dm.store(), field, m_group);
    m_loaded = true;
    endResetModel();
}

void CatalogueModel::setGroupFilter(std::optional<int> group) {
    m_group = group;
    reload();
}

// The pointer lasts only until the next call, which may insert into or clear the hash; articleAt()
// therefore hands out a copy. A row outside the order gives nullptr.
const CatalogueArticle* CatalogueModel::cached(int row) const {
    if (row < 0 || row >= m_order.size())
        return nullptr;
    const qint64 id = m_order.rowidAt(row);
    auto it = m_cache.find(id);
    if (it == m_cache.end()) {
        // With 4000 entries a miss still adds the 4001st; the next miss empties the cache first.
        if (m_cache.size() > 4000)
            m_cache.clear(); // only the rows on screen matter
        // A row gone from the store is kept as a blank article, so repaints don't query it again;
        // callers recognise it by its rowid.
        auto a = CatalogueRepository(m_dm.store()).byRowid(id);
        it = m_cache.insert(id, a.value_or(CatalogueArticle{}));
    }
    return &*it;
}

std::optional<CatalogueArticle> CatalogueModel::articleAt(int row) const {
    const CatalogueArticle* a = cached(row);
    return a && a->rowid ? std::optional<CatalogueArticle>(*a) : std::nullopt;
}

int CatalogueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_order.size();
}
int CatalogueModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columnList().size());
}

QVariant CatalogueModel::data(const QModelIndex& index, int role) const {
    const CatalogueArticle* a = index.isValid() ? cached(index.row()) : nullptr;
    if (!a)
        return {};
    const QString& field = columnList()[index.column()].field;
    const auto group = a->group();
    // Order numbers and description show the group's marks.
    const bool marked = index.column() <= 3;
    if (role == Qt::ForegroundRole && marked && group && *group < 0)
        return QColor(Qt::red);
    if (role == Qt::BackgroundRole && marked && group == 44)
        return group44Colour();
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return {};
    QVariant v;
    // A group number absent from "rabat" yields an empty alias and an invalid discount.
    if (field == QLatin1String("kod"))
        v = group ? m_groups.value(*group).first : QString();
    else if (field == QLatin1String("wg"))
        v = group ? m_groups.value(*group).second : QVariant();
    else
        v = a->v[size_t(arlista().fieldIndex(field))];
    if (role == Qt::TextAlignmentRole)
        return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    // Limiting the text to 15 significant digits hides binary noise: 0.1 + 0.2 shows as 0.3. With
    // a comma as separator 12.5 becomes "12,5", in the editor too; setData() turns it back.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15).replace('.', m_decimal);
    return v;
}

QVariant CatalogueModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return columnList().value(section).title;
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags CatalogueModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const QString& field = columnList().value(index.column()).field;
    // The two lookups belong to the group, not the article, so there is no article field to write
    // them to.
    if (index.isValid() && field != QLatin1String("kod") && field != QLatin1String("wg"))
        f |= Qt::ItemIsEditable;
    return f;
}

bool CatalogueModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const CatalogueArticle* a = cached(index.row());
    if (!a || !a->rowid)
        return false;
    const FieldDef& f = *arlista().field(columnList()[index.column()].field);
    QVariant v = value;
    if (f.isNumeric() && v.typeId() == QMetaType::QString)
        v = v.toString().trimmed().replace(m_decimal, QChar('.'));
    try {
        v = Store::normalise(arlista(), f, v);
    } catch (const StoreError& e) {
        m_dm.prompter().message(e.message(), Prompter::Kind::Warning);
        return false;
    }
    Row row;
    row.rowid = a->rowid;
    row.set(f.name, v);
    if (!m_dm.post(QStringLiteral("Tblarlista"), row))
        return false;
    m_cache.remove(a->rowid);
    // For example, a new PREIS only repaints the row, while a new Grupp under a group filter may
    // take the row out of the list.
    if (f.name == articleFieldName(Art::BSNR) || f.name == articleFieldName(m_order.field()) ||
        (m_group && f.name == articleFieldName(Art::Grupp))) {
        // The row moves in the order.
        reload();
        return true;
    }
    // The whole row is repainted because a new group also changes alias, discount and colours.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

int CatalogueModel::insertArticle(const QString& bsnrText) {
    const QString bsnr = bsnrText.trimmed().toUpper();
    if (bsnr.isEmpty())
        return -1;
    Row row;
    row.set("BSNR", bsnr);
    row.set("Fpreis", 0.0); // no fixed price rather than a blank one
    // Without the filter's group the new article would be missing from the filtered list, and
    // rowOf() could not find it.
    if (m_group)
        row.set("Grupp", *m_group);
    if (!m_dm.post(QStringLiteral("Tblarlista"), row))
        return -1;
    reload();
    return rowOf(row.rowid);
}

bool CatalogueModel::deleteRow(int row) {
    const CatalogueArticle* a = cached(row);
    if (!a || !a->rowid)
        return false;
    if (!m_dm.deleteRow(QStringLiteral("Tblarlista"), a->rowid))
        return false;
    // Rows below move up, so the same row number now means the next article.
    reload();
    return true;
}

} // namespace hv
