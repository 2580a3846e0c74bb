/*
 * Plays the user's part without a user: a question is logged first, then answered from one queue
 * shared by yes/no, text, password and file questions. Answers must therefore be pushed in the
 * order the questions will come. Messages and progress calls use up no answer.
 */
#include "platform/ScriptedPrompter.h"

#include <cstdio>

namespace hv {

// An empty queue yields the default as a bool, which takeText() reads as a cancel, even when the
// default is yes.
QVariant ScriptedPrompter::take() {
    if (m_answers.isEmpty())
        return QVariant(m_default);
    return m_answers.takeFirst();
}

void ScriptedPrompter::message(const QString& text, Kind) {
    m_shown.append({Shown::What::Message, text});
    if (m_echo) {
        // CR separates lines in the program's texts; a terminal would overwrite them.
        QString shown = text;
        // The pair goes first: replacing lone CRs before it would turn "a\r\nb" into "a\n\nb",
        // with an extra blank line.
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
        std::fprintf(stderr, "%s\n", shown.toUtf8().constData());
    }
}

bool ScriptedPrompter::askYesNo(const QString& text) {
    m_shown.append({Shown::What::YesNo, text});
    return take().toBool();
}

bool ScriptedPrompter::askOkCancel(const QString& text) {
    m_shown.append({Shown::What::OkCancel, text});
    return take().toBool();
}

// An invalid variant or a bool cancels; an empty string is still an answer.
std::optional<QString> ScriptedPrompter::takeText(Shown::What what, const QString& text) {
    m_shown.append({what, text});
    const QVariant v = take();
    if (!v.isValid() || v.typeId() == QMetaType::Bool)
        return std::nullopt;
    return v.toString();
}

std::optional<QString> ScriptedPrompter::askText(const QString& prompt, const QString&) {
    return takeText(Shown::What::Text, prompt);
}

std::optional<QString> ScriptedPrompter::askPassword(const QString& prompt) {
    return takeText(Shown::What::Password, prompt);
}

std::optional<QString> ScriptedPrompter::askFileName(const QString& caption, const QString&, bool) {
    return takeText(Shown::What::FileName, caption);
}

std::optional<QString> ScriptedPrompter::askFolder(const QString& caption) {
    return takeText(Shown::What::Folder, caption);
}

void ScriptedPrompter::progressBegin(const QString&, int maximum) {
    m_progressMax = maximum;
    m_progressValue = 0;
}

void ScriptedPrompter::progressStep(int value) { m_progressValue = value; }

// The last maximum and value stay readable after the work ends, until the next progressBegin().
void ScriptedPrompter::progressEnd() {}

QStringList ScriptedPrompter::messages() const {
    QStringList out;
    for (const auto& s : m_shown)
        if (s.what == Shown::What::Message)
            out << s.text;
    return out;
}

QStringList ScriptedPrompter::questions() const {
    QStringList out;
    for (const auto& s : m_shown)
        if (s.what == Shown::What::YesNo || s.what == Shown::What::OkCancel)
            out << s.text;
    return out;
}

} // namespace hv
