/*
 * Drives the progress panel of a window while work runs on its own thread.
 */
#include "orders/gui/PanelPrompter.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>

namespace hv {

PanelPrompter::PanelPrompter(Prompter& base, QFrame* panel, QLabel* caption, QProgressBar* bar)
    : ForwardingPrompter(base), m_panel(panel), m_caption(caption), m_bar(bar) {}

void PanelPrompter::progressBegin(const QString& label, int maximum) {
    // The QPointer turns null when the panel is destroyed.
    if (!m_panel)
        return;
    m_caption->setText(label);
    // A maximum of 0 or less gives the range 0 to 0, which Qt draws as a busy bar.
    m_bar->setRange(0, qMax(0, maximum));
    m_bar->setValue(0);
    m_panel->show();
    m_panel->raise();
    // Lets the panel paint while clicks and keys wait.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PanelPrompter::progressStep(int value) {
    if (!m_bar)
        return;
    m_bar->setValue(value);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PanelPrompter::progressEnd() {
    if (m_panel)
        m_panel->hide();
}

} // namespace hv
