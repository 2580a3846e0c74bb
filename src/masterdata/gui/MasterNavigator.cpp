/*
 * Builds a row of navigator buttons and carries out their actions on a grid. A click calls the
 * triggered callback with its action, and the owning page passes that on to one of two static
 * helpers. moveIn() changes the current row only, while editIn() also handles inserting, deleting
 * and posting through a MasterGridModel and leaves the remaining moves to moveIn().
 */
#include "masterdata/gui/MasterNavigator.h"

#include "masterdata/gui/MasterGridModel.h"
#include "ui/NavigatorButtons.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QToolButton>

namespace hv {

MasterNavigator::MasterNavigator(QList<Action> actions, QWidget* parent) : QWidget(parent) {
    // Indexed by the Action value, so the order must match the enum: Post is 7 and gives the
    // object name "navPost".
    static const char* const names[] = {"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel"};
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (Action a : actions) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("nav") + QLatin1String(names[a]));
        // The action is converted by number, so NavAction has to number these actions in the same
        // way as Action.
        dressNavigatorButton(b, static_cast<NavAction>(a));
        // triggered is looked up at the click, which lets the pages assign it after construction;
        // while it is empty a click does nothing.
        connect(b, &QToolButton::clicked, this, [this, a] {
            if (triggered)
                triggered(a);
        });
        layout->addWidget(b);
        m_buttons.insert(a, b);
    }
    layout->addStretch();
}

// Returns null for an action that was not in the constructor's list.
QToolButton* MasterNavigator::button(Action a) const {
    return m_buttons.value(a);
}

bool MasterNavigator::moveIn(QTableView* grid, Action a) {
    QAbstractItemModel* m = grid->model();
    const int n = m->rowCount();
    const int cur = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    // Without a current cell the column is -1, which is raised to 0.
    const int col = qMax(0, grid->currentIndex().column());
    int to = 0;
    switch (a) {
    case First:
        to = 0;
        break;
    case Prior:
        to = qMax(0, cur - 1);
        break;
    case Next:
        // Stops at the last row: with 5 rows, Next on row 4 stays on row 4. In an empty grid n - 1
        // is -1, which names no row.
        to = qMin(n - 1, cur + 1);
        break;
    case Last:
        to = n - 1;
        break;
    default:
        // Leaves the grid untouched, so a caller can try moveIn() first and handle the action
        // itself on false.
        return false;
    }
    grid->setCurrentIndex(m->index(to, col));
    return true;
}

void MasterNavigator::editIn(QTableView* grid, MasterGridModel& model, Action a, const Row& fresh,
                             const std::function<bool(qint64)>& remove, const std::function<void()>& reload) {
    const int cur = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    switch (a) {
    case Insert:
        // beginInsert() supplies the row number of the held row; its first cell becomes current
        // and opens for editing at once.
        grid->setCurrentIndex(model.index(model.beginInsert(fresh), 0));
        grid->edit(grid->currentIndex());
        break;
    case Delete:
        // The held row stands right after the stored ones: with 4 stored rows, 0 to 3, it is row
        // 4. It is dropped without calling remove, and a stored row is followed by a reload only
        // if remove returns true.
        if (model.hasPending() && cur == model.rows().size())
            model.dropPending();
        else if (const auto r = model.rowAt(cur); r && remove(r->rowid))
            reload();
        break;
    case Edit:
        grid->edit(grid->currentIndex());
        break;
    case Post:
        // After a failed post there is no reload, as rereading is meant for rows that were stored.
        if (model.postPending())
            reload();
        break;
    case Cancel:
        model.dropPending();
        break;
    default:
        moveIn(grid, a);
        break;
    }
}

} // namespace hv
