/*
 * Finds and starts external programs for a file: the desktop's opener, a spreadsheet program or a
 * mail program, with a separate branch per platform. startCalc() relies on findCalcProgram(),
 * which searches the PATH and then the install folders through findProgram(). mailFile() checks
 * the file and then goes through mapiSend() on Windows or runMailHelper() elsewhere. Failures come
 * back as return values; only the mail path also builds a message for the user. Detached starts
 * report whether the program was launched, not whether it could open the file.
 */
#include "platform/spreadsheet/Launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <mapi.h>
#include <shellapi.h>
#include <windows.h>
#ifdef _MSC_VER
#pragma comment(lib, "shell32.lib")
#endif
#endif

namespace hv {

namespace {

// Absolute, so that a file name starting with "-" cannot pass for an option.
QString absoluteFile(const QString& file) {
    return QFileInfo(file).absoluteFilePath();
}

QString mailFailed(const QString& file, const QString& why) {
    return QStringLiteral("Die E-Mail mit der Datei %1 konnte nicht erstellt werden: %2")
        .arg(QDir::toNativeSeparators(file), why);
}

// Folders that are searched after the PATH; empty on platforms other than Windows and macOS.
QStringList extraCalcFolders() {
    QStringList dirs;
#if defined(Q_OS_WIN)
    // What ProgramFiles names depends on whether the asking process is 32-bit or 64-bit, so all
    // three variables are tried. Repeated folders only cost a second look.
    for (const char* var : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const QString base = qEnvironmentVariable(var);
        if (base.isEmpty())
            continue;
        for (const char* sub : {"LibreOffice/program", "OpenOffice 4/program", "OpenOffice.org 3/program"})
            dirs << QDir(base).filePath(QLatin1String(sub));
    }
#elif defined(Q_OS_MACOS)
    dirs << QStringLiteral("/Applications/LibreOffice.app/Contents/MacOS")
         << QStringLiteral("/Applications/OpenOffice.app/Contents/MacOS");
#endif
    return dirs;
}

QString findProgram(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) {
        const QStringList extra = extraCalcFolders();
        // findExecutable() searches the PATH when given no folders, so an empty list would merely
        // repeat the first search.
        if (!extra.isEmpty())
            found = QStandardPaths::findExecutable(name, extra);
    }
    return found;
}

#ifdef Q_OS_WIN
// Loads the mail library at run time, so its absence becomes an ordinary error text in `why`.
// `why` is set only when false is returned.
bool mapiSend(const QString& file, const QString& subject, QString& why) {
    HMODULE lib = LoadLibraryW(L"MAPI32.DLL");
    if (!lib) {
        why = QStringLiteral("kein E-Mail-Programm eingerichtet");
        return false;
    }
    auto send = reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(GetProcAddress(lib, "MAPISendMail")));
    if (!send) {
        FreeLibrary(lib);
        why = QStringLiteral("kein E-Mail-Programm eingerichtet");
        return false;
    }
    // The MAPI structures below hold bare pointers into these three arrays, which therefore have
    // to live until send() has returned.
    QByteArray path = QDir::toNativeSeparators(file).toLocal8Bit();
    QByteArray name = QFileInfo(file).fileName().toLocal8Bit();
    QByteArray subj = subject.toLocal8Bit();
    MapiFileDesc attachment{};
    attachment.nPosition = ULONG(-1);
    attachment.lpszPathName = path.data();
    attachment.lpszFileName = name.data();
    MapiMessage message{};
    message.lpszSubject = subj.data();
    message.nFileCount = 1;
    message.lpFiles = &attachment;
    const ULONG rc = send(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    // Only after the call, since `send` points into the library.
    FreeLibrary(lib);
    // A user who closes the message without sending has made a choice, so no error is reported.
    if (rc == SUCCESS_SUCCESS || rc == MAPI_USER_ABORT)
        return true;
    why = QStringLiteral("Fehler %1 des E-Mail-Programms").arg(rc);
    return false;
}
#endif

// Runs the mail helper and waits for its verdict. A helper that is still
// running after a while has handed the message to the mail program, which
// the user now works in: that is success, and the helper is left running.
bool runMailHelper(const QString& program, const QStringList& args, QString& why) {
    // On the heap because the process may outlive this function, and destroying a QProcess kills
    // its program. Each way out settles ownership: deleted here on a failed start or after the
    // result is read, otherwise by the finished signal.
    auto* p = new QProcess;
    // Error output joins normal output, so the text shown in the default case below includes what
    // the helper wrote to stderr.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(program, args);
    if (!p->waitForStarted(10000)) {
        why = p->errorString();
        delete p;
        return false;
    }
    // Blocks the caller for up to 20 seconds, on top of up to 10 for the start.
    if (!p->waitForFinished(20000)) {
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        return true;
    }
    // A crashed helper has no meaningful exit code; -1 sends it to the default case.
    const int code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    const QString output = QString::fromLocal8Bit(p->readAll()).trimmed();
    delete p;
    if (code == 0)
        return true;
    switch (code) {
    case 2:
        why = QStringLiteral("die Datei fehlt");
        break;
    case 3:
        why = QStringLiteral("kein E-Mail-Programm gefunden");
        break;
    case 5:
        why = QStringLiteral("keine Berechtigung, die Datei zu lesen");
        break;
    default:
        // The helper's own words are preferred; a silent exit with code 4 gives "Fehler 4".
        why = output.isEmpty() ? QStringLiteral("Fehler %1").arg(code) : output;
        break;
    }
    return false;
}

} // namespace

bool openWithDesktop(const QString& file) {
    const QString path = absoluteFile(file);
    if (!QFileInfo::exists(path))
        return false;
#if defined(Q_OS_WIN)
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // ShellExecuteW reports success by a value above 32; smaller values are error codes.
    return quintptr(ShellExecuteW(nullptr, L"open", native.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
#elif defined(Q_OS_MACOS)
    return QProcess::startDetached(QStringLiteral("/usr/bin/open"), {path});
#else
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !opener.isEmpty() && QProcess::startDetached(opener, {path});
#endif
}

std::optional<bool> desktopHasProgramFor(const QString& file) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(file);
    return std::nullopt;
#else
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return std::nullopt;
    // Goes by the file name alone, so the file is not read and need not exist yet.
    const QString mime = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name();
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), mime});
    // Also false when the query program failed to start; both cases count as "cannot tell", not as
    // "no program".
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    // xdg-mime prints the default program's desktop entry, and nothing when there is none.
    return !QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().isEmpty();
#endif
}

std::optional<ProgramCommand> findCalcProgram(const QString& configured) {
    // Double quotes keep a path with spaces together: "/opt/my office/scalc" -x, quoted like this,
    // gives the path and one argument. An empty setting gives no parts and goes straight to the
    // candidates.
    const QStringList parts = QProcess::splitCommand(configured);
    if (!parts.isEmpty()) {
        const QFileInfo direct(parts.first());
        QString program;
        // An absolute path is taken as it is or not at all; only other names are searched for.
        if (direct.isAbsolute())
            program = direct.isFile() && direct.isExecutable() ? direct.filePath() : QString();
        else
            program = findProgram(parts.first());
        // The configured arguments belong to the configured program. If it isn't found, they are
        // dropped and the fallbacks below run with their own.
        if (!program.isEmpty())
            return ProgramCommand{program, parts.mid(1)};
    }
    // Tried in this order. The last two names start the whole office suite and need --calc to
    // select the spreadsheet.
    const std::pair<const char*, const char*> candidates[] = {
        {"scalc", nullptr}, {"localc", nullptr}, {"libreoffice", "--calc"}, {"soffice", "--calc"}};
    for (const auto& [name, arg] : candidates) {
        const QString program = findProgram(QLatin1String(name));
        if (!program.isEmpty())
            return ProgramCommand{program, arg ? QStringList{QLatin1String(arg)} : QStringList{}};
    }
    return std::nullopt;
}

bool startCalc(const QString& file, const QString& configured) {
    const auto cmd = findCalcProgram(configured);
    if (!cmd)
        return false;
    // The file goes last, behind the configured arguments, as a list item of its own, so spaces in
    // its name don't split it.
    return QProcess::startDetached(cmd->program, cmd->arguments + QStringList{absoluteFile(file)});
}

bool mailFile(const QString& file, const QString& subject, QString* error) {
    const QString path = absoluteFile(file);
    QString why;
    // Returns false so that each failure can be a single return statement; `error` may be null.
    auto fail = [&](const QString& reason) {
        if (error)
            *error = mailFailed(path, reason);
        return false;
    };
    // Stricter than the test in openWithDesktop(): a folder exists but cannot be attached.
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("die Datei fehlt"));
#if defined(Q_OS_WIN)
    if (!mapiSend(path, subject, why))
        return fail(why);
    return true;
#elif defined(Q_OS_MACOS)
    // The script text is constant. Subject and path reach it as argv, so quotes in them cannot
    // change the script.
    const QStringList script = {
        QStringLiteral("on run argv"),
        QStringLiteral("tell application \"Mail\""),
        QStringLiteral("set m to make new outgoing message with properties {subject:(item 1 of argv), visible:true}"),
        QStringLiteral("tell content of m to make new attachment with properties "
                       "{file name:(POSIX file (item 2 of argv))} at after last paragraph"),
        QStringLiteral("activate"),
        QStringLiteral("end tell"),
        QStringLiteral("end run")};
    QStringList args;
    for (const QString& line : script)
        args << QStringLiteral("-e") << line;
    // The order is fixed by the script: item 1 is the subject, item 2 the path.
    args << subject << path;
    if (!runMailHelper(QStringLiteral("/usr/bin/osascript"), args, why))
        return fail(why);
    return true;
#else
    const QString helper = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (helper.isEmpty())
        return fail(QStringLiteral("xdg-email wurde nicht gefunden (Paket xdg-utils)"));
    if (!runMailHelper(helper, {QStringLiteral("--subject"), subject, QStringLiteral("--attach"), path}, why))
        return fail(why);
    return true;
#endif
}

} // namespace hv
