/*
 * Puts a row of buttons over a table view and turns clicks into changes of its current row or of
 * its open cell editor. Each move first stores the open editor's text, then computes the target
 * row and lets moveTo clamp it. Storing and dropping both rest on keyboard focus: the editor is
 * found through the focus widget, and taking the focus away stores its text. The static methods
 * hold no state and work on a view passed to them.
 */
#include "ui/GridNavigator.h"

#include "ui/NavigatorButtons.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTableView>
#include <QToolButton>

namespace hv {

namespace {

// The editor of the grid's cell, when one is open (it has the keyboard then).
QWidget* openEditor(QTableView* view) {
    // The viewport test accepts the focus widget at any depth below it, so the inner field of a
    // composite editor is found as well. Focus on the grid itself or elsewhere in the window gives
    // null.
    QWidget* w = QApplication::focusWidget();
    return w && w != view && view->viewport()->isAncestorOf(w) ? w : nullptr;
}

} // namespace

// The grid is held as a bare pointer that the click handlers use, so it must live as long as the
// buttons can be clicked.
GridNavigator::GridNavigator(QTableView* view, QWidget* parent, bool editing) : QWidget(parent), m_view(view) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto button = [&](NavAction a, const char* name) {
        auto* b = new QToolButton(this);
        dressNavigatorButton(b, a);
        b->setObjectName(QString::fromLatin1(name));
        // A click leaves the keyboard where it is, so that post and cancel
        // still find the cell's editor open.
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b);
        return b;
    };
    // rowOf gets the current row and the row count and may return a row out of range, because
    // moveTo clamps it.
    auto move = [&](NavAction a, const char* name, auto rowOf) {
        QToolButton* b = button(a, name);
        connect(b, &QToolButton::clicked, this, [this, rowOf] {
            // Posting comes first because storing an edit may change the model's rows; the count
            // and the current row are read afterwards.
            postEdit(m_view);
            const int rows = m_view->model() ? m_view->model()->rowCount() : 0;
            moveTo(m_view, rowOf(m_view->currentIndex().row(), rows));
        });
        return b;
    };
    // With no current row r is -1: next gives 0, the first row, and prior gives -2, which is
    // clamped to 0. On the last of 5 rows next gives 5, clamped to 4.
    first = move(NavAction::First, "NavFirst", [](int, int) { return 0; });
    prior = move(NavAction::Prior, "NavPrior", [](int r, int) { return r - 1; });
    next = move(NavAction::Next, "NavNext", [](int r, int) { return r + 1; });
    last = move(NavAction::Last, "NavLast", [](int, int n) { return n - 1; });
    if (editing) {
        edit = button(NavAction::Edit, "NavEdit");
        post = button(NavAction::Post, "NavPost");
        cancel = button(NavAction::Cancel, "NavCancel");
        connect(edit, &QToolButton::clicked, this, [this] { editCurrent(m_view); });
        connect(post, &QToolButton::clicked, this, [this] { postEdit(m_view); });
        connect(cancel, &QToolButton::clicked, this, [this] { cancelEdit(m_view); });
    }
    l->addStretch();
}

void GridNavigator::moveTo(QTableView* view, int row) {
    QAbstractItemModel* m = view->model();
    // An empty model must leave here, since the clamp below would get an upper bound of -1.
    if (!m || m->rowCount() == 0)
        return;
    row = std::clamp(row, 0, m->rowCount() - 1);
    // Without a current cell the column is -1, and the first column is used.
    const int col = std::max(0, view->currentIndex().column());
    view->setCurrentIndex(m->index(row, col));
    view->scrollTo(m->index(row, col));
}

bool GridNavigator::editCurrent(QTableView* view) {
    QAbstractItemModel* m = view->model();
    const QModelIndex cur = view->currentIndex();
    if (!m || !cur.isValid())
        return false;
    QModelIndex target = cur;
    // The current cell is tested first, then the row from column 0 on. If column 2 is current and
    // read-only and column 1 is the first editable one, the loop stops with column 1.
    for (int c = 0; !(m->flags(target) & Qt::ItemIsEditable) && c < m->columnCount(); ++c)
        target = m->index(cur.row(), c);
    if (!(m->flags(target) & Qt::ItemIsEditable))
        return false;
    view->setCurrentIndex(target);
    // The grid takes the focus before edit opens the editor. Done afterwards, it would take the
    // keyboard from the new editor and close it.
    view->setFocus();
    view->edit(target);
    return true;
}

void GridNavigator::postEdit(QTableView* view) {
    // The delegate stores the editor's text when the editor loses the keyboard.
    if (openEditor(view))
        view->setFocus();
}

void GridNavigator::cancelEdit(QTableView* view) {
    // Escape in the editor is the delegate's own "revert": nothing is stored.
    if (QWidget* editor = openEditor(view)) {
        // Escape must arrive while the editor still has the keyboard; moving the focus first would
        // store the text instead of dropping it.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(editor, &esc);
        view->setFocus();
    }
}

} // namespace hv
