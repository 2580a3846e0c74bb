#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace hv {

// Rows a report runs over. The layout reads rows in order and may read a row
// more than once (sums, group keys). An invalid QVariant is an empty value.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, const QString& field) const = 0;
};

// Rows held in memory; field names are matched without regard to case.
class TableDataSource : public ReportDataSource {
public:
    TableDataSource() = default;
    explicit TableDataSource(const QStringList& fields);

    void setFields(const QStringList& fields);
    const QStringList& fields() const { return m_fields; }
    // Missing trailing values are empty; extra ones are ignored.
    void addRow(const QVariantList& values);
    void clear() { m_rows.clear(); }

    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString& field) const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
};

} // namespace hv
