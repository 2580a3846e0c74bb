/*
 * Shows messages and a progress bar on the same stderr line without mixing them. progressBegin,
 * progressStep and message end in draw(), which decides whether a bar may appear now; clear()
 * removes it before other text is written. m_active says a step is running, m_drawn that a bar is
 * on the screen.
 */
#include "cli/CliPrompter.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace hv::cli {

namespace {

int terminalWidth() {
    winsize ws{};
    // Fails when stderr is no terminal; that and widths under 40 give 80 columns.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col >= 40)
        return ws.ws_col;
    return 80;
}

// 75 gives "1:15" and 3725 gives "1:02:05".
QString duration(qint64 seconds) {
    return seconds >= 3600 ? QStringLiteral("%1:%2:%3")
                                 .arg(seconds / 3600)
                                 .arg(seconds / 60 % 60, 2, 10, QChar('0'))
                                 .arg(seconds % 60, 2, 10, QChar('0'))
                           : QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

} // namespace

CliPrompter::CliPrompter() : m_terminal(isatty(STDERR_FILENO) == 1) {
    setEcho(true);
}

void CliPrompter::setQuiet(bool quiet) {
    m_quiet = quiet;
}

void CliPrompter::message(const QString& text, Kind kind) {
    clear();
    // Set anew for each message, so an error is echoed even when quiet and the next message is
    // judged afresh.
    setEcho(!m_quiet || kind == Kind::Error);
    ScriptedPrompter::message(text, kind);
    draw(true);
}

QString CliPrompter::barText(const QString& label, int value, int maximum, qint64 elapsedMs, int width) {
    QString counts = maximum > 0 ? QStringLiteral("%1/%2").arg(value).arg(maximum) : QString::number(value);
    // Projects the rest from the pace so far: 30 of 120 after 10 s gives 10000 * 90 / 30 / 1000 +
    // 1 = 31, shown as "0:31 left". The first second is left out, as is value 0, which would
    // divide by zero.
    if (maximum > 0 && value > 0 && value < maximum && elapsedMs >= 1000)
        counts += QStringLiteral("  %1 left").arg(duration(elapsedMs * (maximum - value) / value / 1000 + 1));
    else
        counts += QStringLiteral("  %1").arg(duration(elapsedMs / 1000));
    const QString head = label.left(width / 3);
    // With width 79, a label of 4 and counts of 17 characters, 79 - 4 - 17 - 6 leaves 52 cells; at
    // 30 of 120, 13 are filled.
    const int room = width - int(head.size()) - int(counts.size()) - 6;
    if (maximum <= 0 || room < 10)
        return QStringLiteral("%1  %2").arg(head, counts);
    // min() keeps a value above the maximum from overfilling the bar, which would make the count
    // of dashes negative.
    const int filled = int(qint64(room) * std::min(value, maximum) / maximum);
    return QStringLiteral("%1 [%2%3] %4")
        .arg(head, QString(filled, QChar('#')), QString(room - filled, QChar('-')), counts);
}

void CliPrompter::progressBegin(const QString& label, int maximum) {
    ScriptedPrompter::progressBegin(label, maximum);
    clear();
    m_active = true;
    m_label = label;
    m_max = maximum;
    m_value = 0;
    m_started.start();
    // An invalid timer lets the first bar of a new step appear without the 100 ms wait.
    m_lastDraw.invalidate();
    draw(false);
}

void CliPrompter::progressStep(int value) {
    ScriptedPrompter::progressStep(value);
    m_value = value;
    draw(false);
}

void CliPrompter::progressEnd() {
    ScriptedPrompter::progressEnd();
    if (!m_active)
        return;
    clear();
    m_active = false;
    if (m_verbose && !m_quiet)
        std::fprintf(stderr, "%s: %d%s, %.1f s\n", qPrintable(m_label), m_value,
                     m_max > 0 ? qPrintable(QStringLiteral("/%1").arg(m_max)) : "", double(m_started.elapsed()) / 1000);
}

// At most ten times a second: a step per row must not cost a write per row.
void CliPrompter::draw(bool now) {
    if (!m_active || !m_terminal || m_quiet)
        return;
    // A value that reaches the maximum is drawn at once, so the bar does not stop short of its
    // end.
    if (!now && m_lastDraw.isValid() && m_lastDraw.elapsed() < 100 && m_value < m_max)
        return;
    m_lastDraw.start();
    // One column stays free so the line does not wrap; the carriage return could not get back to a
    // wrapped line's start.
    const int width = terminalWidth() - 1;
    const QByteArray line = barText(m_label, m_value, m_max, m_started.elapsed(), width).toUtf8();
    std::fprintf(stderr, "\r%s\033[K", line.constData());
    std::fflush(stderr);
    m_drawn = true;
}

void CliPrompter::clear() {
    if (!m_drawn)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_drawn = false;
}

} // namespace hv::cli
