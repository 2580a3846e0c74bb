/*
 * Obtains a password from standard input, from the command line or from the terminal, and checks
 * it against the stored one. checkPassword uses exactly one source, and each refusal prints a
 * message and, with --json, a document with "ok" false, so the caller need only stop.
 */
#include "cli/CliPassword.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace hv::cli {

namespace {

std::optional<QString> readHidden(const char* prompt) {
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    // The prompt goes to stderr because stdout may carry the JSON document.
    std::fprintf(stderr, "%s", prompt);
    std::fflush(stderr);
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    // Starts from a copy of the current settings so that just the echo changes, and the old ones
    // can be put back unchanged.
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::string line;
    const bool got = bool(std::getline(std::cin, line));
    // Restored before the result is looked at, so the terminal gets its echo back at end of input
    // too.
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // The user's Enter was not echoed, so the line is ended here.
    std::fprintf(stderr, "\n");
    if (!got)
        return std::nullopt;
    return QString::fromStdString(line);
}

// The first line of standard input, without its line end.
std::optional<QString> readStdinLine() {
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // getline removes the "\n" only; input with Windows line ends would leave a "\r" in the
    // password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace

std::optional<QString> askHidden(const QString& prompt) {
    return readHidden((prompt + ' ').toLocal8Bit().constData());
}

bool checkPassword(Context& ctx, const Args& args, StoredPassword::Kind kind) {
    std::optional<QString> entered;
    if (args.has("password-stdin") && args.has("password")) {
        ctx.prompter.message(QStringLiteral("--password und --password-stdin schließen einander aus."),
                             Prompter::Kind::Error);
        if (ctx.json)
            ctx.printJson({{"ok", false}});
        return false;
    }
    if (args.has("password-stdin"))
        entered = readStdinLine();
    else if (args.has("password"))
        entered = args.value("password");
    else
        entered = readHidden(kind == StoredPassword::Kind::Administrator ? "Kennwort: " : "Kérem adja meg a jelszót: ");
    // No input at all, such as no terminal or an empty stdin, is refused with the same message as
    // a wrong password.
    if (entered && StoredPassword::check(kind, *entered))
        return true;
    ctx.prompter.message(kind == StoredPassword::Kind::Administrator ? QStringLiteral("Kennwort fehler!")
                                                                     : QStringLiteral("A jelszó hibás"),
                         Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return false;
}

} // namespace hv::cli
