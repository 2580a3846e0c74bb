#pragma once

#include <QWidget>

class QTableView;
class QToolButton;

namespace hv {

// Navigator buttons first, prior, next, last over a grid's current row.
class GridNavigator : public QWidget {
    Q_OBJECT
public:
    GridNavigator(QTableView* view, QWidget* parent = nullptr);
    QToolButton *first = nullptr, *prior = nullptr, *next = nullptr, *last = nullptr;
    // Moves the current row (clamped); the grid keeps its column.
    static void moveTo(QTableView* view, int row);

private:
    QTableView* m_view;
};

} // namespace hv
