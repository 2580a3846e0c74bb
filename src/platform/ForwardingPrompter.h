/*
 * Sends each prompter call on to m_base unchanged and hands its answer back. A derived class
 * overrides single calls and leaves the others to the wrapped prompter, which it can reach through
 * base() from inside an override.
 */
#pragma once

#include "platform/Prompter.h"

namespace hv {

// Passes everything to another prompter; a window derives from it to show
// one kind of feedback (its own progress bar, say) itself.
class ForwardingPrompter : public Prompter {
public:
    // Keeps a reference and owns nothing, so base has to outlive this object.
    explicit ForwardingPrompter(Prompter& base) : m_base(base) {}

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
    // A class that shows progress itself has to override begin, step and end together, or m_base
    // gets steps without their begin.
    void progressBegin(const QString& label, int maximum) override { m_base.progressBegin(label, maximum); }
    void progressStep(int value) override { m_base.progressStep(value); }
    void progressEnd() override { m_base.progressEnd(); }
    void beep() override { m_base.beep(); }

    Prompter& base() { return m_base; }

private:
    Prompter& m_base;
};

} // namespace hv
