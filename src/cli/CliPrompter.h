#pragma once

#include "platform/ScriptedPrompter.h"

#include <QElapsedTimer>

namespace hv::cli {

// The tool's prompter: answers from the script (Yes by default), echoes
// messages on stderr and shows progress there as a bar with the counts and the
// time left, when stderr is a terminal. --quiet leaves only the errors;
// --verbose writes one line per finished step where no bar is drawn.
class CliPrompter : public ScriptedPrompter {
public:
    CliPrompter();
    void setQuiet(bool quiet);
    void setVerbose(bool verbose) { m_verbose = verbose; }
    // For tests and pipes: whether a bar is drawn.
    void setTerminal(bool terminal) { m_terminal = terminal; }

    void message(const QString& text, Kind kind) override;
    void progressBegin(const QString& label, int maximum) override;
    void progressStep(int value) override;
    void progressEnd() override;

    // The bar line for the counts and the seconds gone (no terminal codes).
    static QString barText(const QString& label, int value, int maximum, qint64 elapsedMs, int width);

private:
    void draw(bool now);
    void clear();

    bool m_quiet = false, m_verbose = false, m_terminal = false;
    bool m_active = false, m_drawn = false;
    QString m_label;
    int m_max = 0, m_value = 0;
    QElapsedTimer m_started, m_lastDraw;
};

} // namespace hv::cli
