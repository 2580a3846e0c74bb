#pragma once

#include "platform/Prompter.h"

#include <QPointer>

class QFrame;
class QLabel;
class QProgressBar;

namespace hv {

// Shows progress in a window's own progress panel (caption and bar) and
// passes everything else to another prompter.
class PanelPrompter : public Prompter {
public:
    PanelPrompter(Prompter& base, QFrame* panel, QLabel* caption, QProgressBar* bar);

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

    Prompter& base() { return m_base; }

private:
    Prompter& m_base;
    QPointer<QFrame> m_panel;
    QPointer<QLabel> m_caption;
    QPointer<QProgressBar> m_bar;
};

} // namespace hv
