#pragma once

// The record navigator of the master-data windows: first, prior, next, last, insert, delete and, where a
// window edits a buffered row, post and cancel.

#include <QHBoxLayout>
#include <QPushButton>
#include <functional>

class QLineEdit;

namespace hv {

// A push button that Enter in an edit does not press.
QPushButton* plainButton(const QString& caption, const char* objectName, QWidget* parent, const QString& hint = {});

struct Navigator {
    QPushButton *first = nullptr, *prior = nullptr, *next = nullptr, *last = nullptr, *insert = nullptr,
                *remove = nullptr, *post = nullptr, *cancel = nullptr;
    QHBoxLayout* layout = nullptr;

    // Buttons named "navFirst" ... into a new row layout; post and cancel only with `withPost`.
    Navigator(QWidget* parent, bool withPost);
    // Moves: `current()` gives the current row, `go(row)` goes there, `count()` the rows.
    void connectMoves(QObject* context, std::function<int()> current, std::function<void(int)> go,
                      std::function<int()> count);
};

// Text typed into the edit is turned into upper case (the order-number masks).
void upperCaseOnEntry(QLineEdit* edit);

} // namespace hv
