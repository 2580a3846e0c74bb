#pragma once

#include "platform/Prompter.h"

#include <QList>
#include <QVariant>

namespace hv {

// Answers from a queue and records every text it was given. Used by tests and
// by the command-line tool (which answers every question the same way).
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        enum class What { Message, YesNo, OkCancel, Text, Password, FileName, Folder } what;
        QString text;
    };

    // Queue answers: bool for questions, QString for texts/files, an invalid
    // QVariant for a cancelled text or file dialog.
    void push(const QVariant& answer) { m_answers.append(answer); }
    // Answer used when the queue is empty.
    void setDefaultAnswer(bool yes) { m_default = yes; }

    void message(const QString& text, Kind kind) override;
    bool askYesNo(const QString& text) override;
    bool askOkCancel(const QString& text) override;
    std::optional<QString> askText(const QString& prompt, const QString& initial) override;
    std::optional<QString> askPassword(const QString& prompt) override;
    std::optional<QString> askFileName(const QString& caption, const QString& filter, bool forSaving) override;
    std::optional<QString> askFolder(const QString& caption) override;
    void progressBegin(const QString& label, int maximum) override;
    void progressStep(int value) override;
    void progressEnd() override;
    void beep() override { ++m_beeps; }

    const QList<Shown>& shown() const { return m_shown; }
    // Just the texts of messages (not questions), in order.
    QStringList messages() const;
    QStringList questions() const;
    void clear() { m_shown.clear(); m_beeps = 0; }
    int beeps() const { return m_beeps; }
    int progressMaximum() const { return m_progressMax; }
    int progressValue() const { return m_progressValue; }
    int remainingAnswers() const { return int(m_answers.size()); }

    // When set, every message is also written to stderr (the command-line tool).
    void setEcho(bool echo) { m_echo = echo; }

private:
    QVariant take();
    std::optional<QString> takeText(Shown::What what, const QString& text);

    QList<QVariant> m_answers;
    QList<Shown> m_shown;
    bool m_default = false;
    bool m_echo = false;
    int m_beeps = 0;
    int m_progressMax = 0;
    int m_progressValue = 0;
};

} // namespace hv
