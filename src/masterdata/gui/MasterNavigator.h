#pragma once

// Navigator bar of the maintenance pages: first, prior, next, last, insert, delete, edit, post, cancel.

#include <QWidget>
#include <functional>

class QTableView;
class QToolButton;

namespace hv {

class MasterGridModel;
struct Row;

class MasterNavigator : public QWidget {
    Q_OBJECT
public:
    enum Action { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel };

    MasterNavigator(QList<Action> actions, QWidget* parent = nullptr);
    QToolButton* button(Action a) const;

    std::function<void(Action)> triggered;

    // First, prior, next and last move the grid's current row; false for the other actions.
    static bool moveIn(QTableView* grid, Action a);
    // Insert, delete, post and cancel on an editable grid: a new row is held
    // until it is posted; deleting a stored row goes through `remove`, after
    // which (and after a post) `reload` rereads the rows.
    static void editIn(QTableView* grid, MasterGridModel& model, Action a, const Row& fresh,
                       const std::function<bool(qint64 rowid)>& remove, const std::function<void()>& reload);

private:
    QHash<int, QToolButton*> m_buttons;
};

} // namespace hv
