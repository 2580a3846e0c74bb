/*
 * Answers two start-up questions from the raw arguments and the environment alone.
 */
#include "platform/CommandLine.h"

#include <QByteArray>
#include <QtGlobal>

namespace hv {

bool hasAnyOption(int argc, char** argv, std::initializer_list<const char*> names) {
    for (int i = 1; i < argc; ++i) {
        QByteArray a(argv[i]);
        if (!a.startsWith("-"))
            continue;
        while (a.startsWith('-'))
            a.remove(0, 1);
        // Cuts at the first '=', so "--port=5" is compared as "port"; the comparison is exact and
        // regards case.
        a = a.left(a.indexOf('=') < 0 ? a.size() : a.indexOf('='));
        for (const char* n : names)
            if (a == n)
                return true;
    }
    return false;
}

bool displayAvailable() {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // A variable that is set but empty counts as missing.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

} // namespace hv
