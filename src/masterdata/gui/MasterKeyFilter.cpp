/*
 * Filters key presses for the widgets it is installed on: Enter moves the focus on and runs
 * onEnter, characters outside the mode's set are swallowed with a beep, and the rest goes through
 * to the widget.
 */
#include "masterdata/gui/MasterKeyFilter.h"

#include "platform/Prompter.h"

#include <QKeyEvent>
#include <QWidget>

namespace hv {

MasterKeyFilter::MasterKeyFilter(Prompter& prompter, Mode mode, QObject* parent)
    : QObject(parent), m_prompter(prompter), m_mode(mode) {}

bool MasterKeyFilter::accepts(Mode mode, QChar c) {
    // isDigit() also accepts digits of other scripts; the limit of 128 leaves just 0 to 9.
    if (c.isDigit() && c.unicode() < 128)
        return true;
    if (mode == Mode::Digits)
        return false;
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char(' ') || c == QLatin1Char('-');
}

bool MasterKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (w)
            w->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        if (onEnter)
            onEnter();
        // Consumed, so the widget itself does not react to Enter.
        return true;
    }
    // Navigation and editing keys without a character stay usable.
    if (key->key() == Qt::Key_Backspace || key->text().isEmpty() || key->text().front().unicode() < 0x20 ||
        key->modifiers() & Qt::ControlModifier)
        return false;
    // One key press can carry several characters; a single refused one rejects them all.
    const QString text = key->text();
    for (QChar c : text)
        if (!accepts(m_mode, c)) {
            m_prompter.beep();
            return true;
        }
    return false;
}

} // namespace hv
