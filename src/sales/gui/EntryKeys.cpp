/*
 * Filters the key presses of an edit field before the field sees them: Enter is turned into a
 * focus move, and text the rule refuses is swallowed. The filter is a child of the field, so it
 * lives as long as the field does.
 */
#include "sales/gui/EntryKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace hv {

EntryKeys::EntryKeys(QWidget* field, Rule rule) : QObject(field), m_rule(std::move(rule)) {}

EntryKeys* EntryKeys::install(QWidget* field, Rule rule) {
    auto* k = new EntryKeys(field, std::move(rule));
    field->installEventFilter(k);
    return k;
}

bool EntryKeys::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            QWidget* next = w->nextInFocusChain();
            // Skips controls that Tab could not reach; the focus chain is a ring, so coming back
            // to w ends the search.
            while (next && next != w &&
                   !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()))
                next = next->nextInFocusChain();
            if (next)
                next->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    if (!m_rule || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false; // backspace, arrows, tab
    // One refused character discards the whole key press, even if its text has several.
    for (QChar c : text)
        if (!m_rule(c)) {
            QApplication::beep();
            return true;
        }
    return false;
}

} // namespace hv
