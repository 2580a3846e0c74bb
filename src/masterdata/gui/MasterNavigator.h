#pragma once

// Navigator bar of the maintenance pages: first, prior, next, last, insert, delete, edit, post, cancel.

#include <QWidget>
#include <functional>

class QToolButton;

namespace hv {

class MasterNavigator : public QWidget {
    Q_OBJECT
public:
    enum Action { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel };

    MasterNavigator(QList<Action> actions, QWidget* parent = nullptr);
    QToolButton* button(Action a) const;

    std::function<void(Action)> triggered;

private:
    QHash<int, QToolButton*> m_buttons;
};

} // namespace hv
