#pragma once

#include "platform/ForwardingPrompter.h"

#include <QPointer>

class QFrame;
class QLabel;
class QProgressBar;

namespace hv {

// Shows progress in a window's own progress panel (caption and bar) and
// passes everything else to another prompter.
class PanelPrompter : public ForwardingPrompter {
public:
    PanelPrompter(Prompter& base, QFrame* panel, QLabel* caption, QProgressBar* bar);

    void progressBegin(const QString& label, int maximum) override;
    void progressStep(int value) override;
    void progressEnd() override;

private:
    QPointer<QFrame> m_panel;
    QPointer<QLabel> m_caption;
    QPointer<QProgressBar> m_bar;
};

} // namespace hv
