/*
 * Builds the row of record buttons that the data windows share, plus small helpers for their
 * buttons and edits. The constructor creates the buttons as children of the caller's widget and
 * collects them in a layout without a parent, which the window must add to its own. Moves arrive
 * as callbacks, so the buttons know nothing of the grid they steer.
 */
#include "masterdata/gui/Navigator.h"
#include "ui/NamedButton.h"
#include "ui/NavigatorButtons.h"

#include <QLineEdit>

namespace hv {

QPushButton* plainButton(const QString& caption, const char* objectName, QWidget* parent, const QString& hint) {
    QPushButton* b = namedButton(caption, objectName, parent);
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

Navigator::Navigator(QWidget* parent, bool withPost) {
    auto make = [parent](NavAction a, const char* name) {
        QPushButton* b = plainButton(QString(), name, parent);
        dressNavigatorButton(b, a);
        return b;
    };
    first = make(NavAction::First, "navFirst");
    prior = make(NavAction::Prior, "navPrior");
    next = make(NavAction::Next, "navNext");
    last = make(NavAction::Last, "navLast");
    insert = make(NavAction::Insert, "navInsert");
    remove = make(NavAction::Delete, "navDelete");
    layout = new QHBoxLayout;
    for (QPushButton* b : {first, prior, next, last, insert, remove})
        layout->addWidget(b);
    // Without `withPost` both pointers stay null, so such a window must not connect to them.
    if (withPost) {
        post = make(NavAction::Post, "navPost");
        cancel = make(NavAction::Cancel, "navCancel");
        layout->addWidget(post);
        layout->addWidget(cancel);
    }
    layout->addStretch();
}

// The callbacks run at the click and so see the state of that moment. Nothing is clamped here:
// prior on row 0 calls go(-1), next on the last of 5 rows calls go(5), so `go` has to cope with
// both ends.
void Navigator::connectMoves(QObject* context, std::function<int()> current, std::function<void(int)> go,
                             std::function<int()> count) {
    QObject::connect(first, &QPushButton::clicked, context, [go] { go(0); });
    QObject::connect(prior, &QPushButton::clicked, context, [go, current] { go(current() - 1); });
    QObject::connect(next, &QPushButton::clicked, context, [go, current] { go(current() + 1); });
    QObject::connect(last, &QPushButton::clicked, context, [go, count] { go(count() - 1); });
}

void upperCaseOnEntry(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e] {
        // setText() moves the cursor to the end, so its place is saved first. It does not emit
        // textEdited, so the handler does not call itself.
        const int pos = e->cursorPosition();
        e->setText(e->text().toUpper());
        e->setCursorPosition(pos);
    });
}

} // namespace hv
