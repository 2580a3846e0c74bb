#pragma once

#include "platform/ForwardingPrompter.h"

#include <QPointer>

class QProgressBar;

namespace hv {

// Shows progress in a window's own progress bar (reset at the end) and passes
// everything else to the program's prompter.
class BarPrompter : public ForwardingPrompter {
public:
    BarPrompter(Prompter& base, QProgressBar* bar) : ForwardingPrompter(base), m_bar(bar) {}

    void progressBegin(const QString& label, int maximum) override;
    void progressStep(int value) override;
    void progressEnd() override;

private:
    QPointer<QProgressBar> m_bar;
};

} // namespace hv
