#pragma once

#include <QWidget>

class QTableView;
class QToolButton;

namespace hv {

// Navigator buttons first, prior, next, last over a grid's current row; with
// `editing` also edit, post and cancel for the grid's in-place editor.
class GridNavigator : public QWidget {
    Q_OBJECT
public:
    GridNavigator(QTableView* view, QWidget* parent = nullptr, bool editing = false);
    QToolButton *first = nullptr, *prior = nullptr, *next = nullptr, *last = nullptr;
    QToolButton *edit = nullptr, *post = nullptr, *cancel = nullptr; // only with `editing`
    // Moves the current row (clamped); the grid keeps its column.
    static void moveTo(QTableView* view, int row);

    // Opens the editor on the current row's cell (its first editable one when
    // the current cell cannot be edited); false when nothing can be edited.
    static bool editCurrent(QTableView* view);
    // Stores what the open editor holds; nothing when no editor is open.
    static void postEdit(QTableView* view);
    // Closes the open editor and drops what was typed.
    static void cancelEdit(QTableView* view);

private:
    QTableView* m_view;
};

} // namespace hv
