/*
 * Shows the running count of prompter work in a progress bar and lets the window repaint after
 * each change.
 */
#include "sales/gui/BarPrompter.h"

#include <QApplication>
#include <QProgressBar>

namespace hv {

void BarPrompter::progressBegin(const QString&, int maximum) {
    if (!m_bar)
        return;
    // With a maximum of 0 the range would be 0 to 0, which Qt draws as a busy indicator.
    m_bar->setRange(0, qMax(1, maximum));
    m_bar->setValue(0);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BarPrompter::progressStep(int value) {
    if (!m_bar)
        return;
    m_bar->setValue(value);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BarPrompter::progressEnd() {
    if (m_bar)
        m_bar->setValue(0);
}

} // namespace hv
