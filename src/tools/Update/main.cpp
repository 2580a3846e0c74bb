// Closes every running copy of the main program while an update installs,
// and tells the user so in a notification.
#include "platform/CompanionTexts.h"
#include "platform/SettingsKey.h"
#include "platform/SingleInstance.h"

#include "platform/CommandLine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// The tray balloon where there is a tray, else the desktop's notification
// service, else the terminal.
void notify(const hv::Balloon& b) {
    if (b.title.isEmpty() && b.text.isEmpty())
        return;
    // The texts go to standard output in every case, also when a balloon follows. The flush makes
    // them visible before the wait of up to 12 seconds below.
    std::printf("%s\n%s\n", b.title.toLocal8Bit().constData(), b.text.toLocal8Bit().constData());
    std::fflush(stdout);
    // The cast fails for a plain QCoreApplication, and the tray is then not asked about at all;
    // tray icons need the widgets application.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && QSystemTrayIcon::isSystemTrayAvailable()) {
        QSystemTrayIcon icon(QApplication::windowIcon());
        icon.show();
        // Longer texts are cut: of a 300-character text the first 255 are shown.
        icon.showMessage(b.title.left(63), b.text.left(255), QSystemTrayIcon::Information, 12000);
        // The icon is a local object and its balloon goes with it, so this loop keeps it alive for
        // 12 seconds or until the balloon is clicked. The program does not exit before that.
        QEventLoop loop;
        QTimer::singleShot(12000, &loop, &QEventLoop::quit);
        QObject::connect(&icon, &QSystemTrayIcon::messageClicked, &loop, &QEventLoop::quit);
        loop.exec();
        icon.hide();
        return;
    }
    const QString notifySend = QStandardPaths::findExecutable(QStringLiteral("notify-send"));
    if (!notifySend.isEmpty())
        QProcess::startDetached(notifySend,
                                {QStringLiteral("--expire-time=12000"), QStringLiteral("--icon=dialog-information"),
                                 b.title.isEmpty() ? QStringLiteral("Update") : b.title, b.text});
}

} // namespace

int main(int argc, char** argv) {
    // The notification needs a display; without one the texts go to the terminal.
    std::unique_ptr<QCoreApplication> app(hv::displayAvailable() &&
                                                  !hv::hasAnyOption(argc, argv, {"help", "h", "help-all"})
                                              ? new QApplication(argc, argv)
                                              : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("Update"));
    if (qobject_cast<QApplication*>(app.get()))
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Bezár"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Run by the update installation: asks every running copy of the main program to close, waits for it, and "
        "shows a notification in the user's language. It has no window."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("wait"), QStringLiteral("Seconds to wait for a copy to end (default 30)."), "SECONDS"});
    parser.addOption({QStringLiteral("quiet"), QStringLiteral("No notification, only the exit code.")});
    parser.process(*app);
    // toInt gives 0 for text that is no number, and the bounds raise that to 1 second. An input of
    // 5000 is cut to 3600, which makes 3600000 ms and still fits an int.
    const int waitMs = qBound(1, parser.value("wait").isEmpty() ? 30 : parser.value("wait").toInt(), 3600) * 1000;

    auto key = hv::SettingsKey::open(false);
    if (!key) {
        std::fprintf(stderr, "%s\n", "Hiba a regiszter megnyitásakor!");
        key = hv::SettingsKey::open(true);
    }
    // A missing language must not keep the update waiting: the copies are closed all the same.
    const int nyelv = key->readInteger(QStringLiteral("nyelv")).value_or(0);
    // A missing verzio is stored as 0, so the value exists from then on.
    if (!key->valueExists(QStringLiteral("verzio"))) {
        key->writeInteger(QStringLiteral("verzio"), 0);
        key->sync();
    }
    const int verzio = key->readInteger(QStringLiteral("verzio")).value_or(0);

    hv::SingleInstance instance;
    // Blocks for the closing of a running copy, within waitMs. An empty answer means that no copy
    // replied, which is not an error.
    const auto answer = instance.requestClose(waitMs);
    // With an answer the edition comes from the name of the program that replied; without one the
    // stored verzio picks the text.
    const hv::Balloon b = answer ? hv::closedBalloon(hv::editionOfProgram(answer->programName), nyelv)
                                 : hv::waitingBalloon(verzio, nyelv);
    if (answer && !answer->ended)
        std::fprintf(stderr, "%s did not end within %d seconds.\n", qPrintable(answer->programName), waitMs / 1000);
    if (!parser.isSet("quiet"))
        notify(b);
    // 1 is returned only if a copy answered but had not ended in time; no running copy gives 0.
    // The test needs no brackets, as && binds tighter than the conditional.
    return answer && !answer->ended ? 1 : 0;
}
