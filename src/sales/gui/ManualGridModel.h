#pragma once

#include "sales/ManualList.h"

#include <QAbstractTableModel>

namespace hv {

// The grid of the manual list: BSNR and Db editable, the description read
// from the catalogue; one empty row at the end takes a new line.
class ManualGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ManualGridModel(ManualList& list, QObject* parent = nullptr);

    void reload();
    qint64 rowidAt(int row) const;
    bool isNewRow(int row) const { return row == int(m_lines.size()); }
    // Forgets what was typed into the new row; false when nothing was.
    bool dropNewRow();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

Q_SIGNALS:
    void linesChanged();

private:
    ManualList& m_list;
    QList<ManualLine> m_lines;
    QString m_newQuantity; // typed into the new row before its number
};

} // namespace hv
