/*
 * Keeps report rows in memory and finds a cell through a hash from lower-cased field name to
 * column number.
 */
#include "platform/report/ReportDataSource.h"

namespace hv {

TableDataSource::TableDataSource(const QStringList& fields) {
    setFields(fields);
}

void TableDataSource::setFields(const QStringList& fields) {
    m_fields = fields;
    // Rebuilt from scratch; of two names that differ only in case, the later column wins.
    m_index.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields[i].toLower(), i);
}

void TableDataSource::addRow(const QVariantList& values) {
    m_rows.append(values);
}

QVariant TableDataSource::value(int row, const QString& field) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    const int column = m_index.value(field.toLower(), -1);
    const QVariantList& values = m_rows[row];
    return column >= 0 && column < values.size() ? values[column] : QVariant();
}

} // namespace hv
