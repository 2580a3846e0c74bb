/*
 * Creates a QGuiApplication for commands that need one, on the offscreen platform unless the
 * environment names another, and a QCoreApplication otherwise; handOver() lets every command run
 * here.
 */
#include "cli/CliApplication.h"
#include "cli/Cli.h"

#include <QGuiApplication>

namespace hv::cli {

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, const Command* command) {
    if (command && command->needsGui) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

std::optional<int> handOver(char**, const Command*) {
    return std::nullopt;
}

} // namespace hv::cli
