#pragma once

#include "platform/Prompter.h"

#include <QPointer>

class QProgressBar;

namespace hv {

// Shows progress in a window's own progress bar (reset at the end) and passes
// everything else to the program's prompter.
class BarPrompter : public Prompter {
public:
    BarPrompter(Prompter& base, QProgressBar* bar) : m_base(base), m_bar(bar) {}

    void message(const QString& text, Kind kind) override { m_base.message(text, kind); }
    bool askYesNo(const QString& text) override { return m_base.askYesNo(text); }
    bool askOkCancel(const QString& text) override { return m_base.askOkCancel(text); }
    std::optional<QString> askText(const QString& prompt, const QString& initial) override {
        return m_base.askText(prompt, initial);
    }
    std::optional<QString> askPassword(const QString& prompt) override { return m_base.askPassword(prompt); }
    std::optional<QString> askFileName(const QString& caption, const QString& filter, bool forSaving) override {
        return m_base.askFileName(caption, filter, forSaving);
    }
    std::optional<QString> askFolder(const QString& caption) override { return m_base.askFolder(caption); }
    void progressBegin(const QString& label, int maximum) override;
    void progressStep(int value) override;
    void progressEnd() override;
    void beep() override { m_base.beep(); }

private:
    Prompter& m_base;
    QPointer<QProgressBar> m_bar;
};

} // namespace hv
