// Launching with stand-in programs on the PATH that record their arguments.

#include "platform/spreadsheet/Launcher.h"
#include "SheetTestSupport.h"
#include "platform/spreadsheet/Presentation.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)

using namespace hv;
using namespace sheettest;

namespace {

// A folder of fake programs that is the whole PATH while the object lives.
class FakePrograms {
public:
    // The old PATH is saved in the initialiser list, before the body replaces it. The temporary
    // folders are members too and exist by then.
    FakePrograms() : m_oldPath(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(m_bin.path())); }
    // Runs as well when an ASSERT leaves the test early, so later tests get the real PATH back.
    ~FakePrograms() { qputenv("PATH", m_oldPath); }

    // A program that writes its arguments, one per line, to <name>.args and exits with `code`.
    QString add(const QString& name, int code = 0) {
        const QString path = QDir(m_bin.path()).filePath(name);
        // The arguments go to a .tmp file that is then renamed, so a waiting reader finds either
        // nothing or the complete list. mv is called by its full path because the PATH holds just
        // the fake programs; printf is built into the shell.
        const QString script =
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp'\n/bin/mv '%1.tmp' '%1'\nexit %2\n")
                .arg(log(name))
                .arg(code);
        writeFile(path, script.toUtf8());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    QString log(const QString& name) const { return QDir(m_logs.path()).filePath(name + QStringLiteral(".args")); }

    // The arguments a detached program was started with (waits for it to write them).
    QStringList argumentsOf(const QString& name) const {
        // A detached start returns before the program has run, so the log is looked for every 20
        // ms, for 15 seconds at most. If it never appears, the list is empty and the comparison in
        // the test fails.
        QDeadlineTimer deadline(15000);
        while (!QFileInfo::exists(log(name)) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile f(log(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        // printf ends each argument with a line feed, so the split leaves an empty piece behind
        // the last one. Just that piece goes; an empty argument before it would be kept.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    QString bin() const { return m_bin.path(); }

private:
    QTemporaryDir m_bin, m_logs;
    QByteArray m_oldPath;
};

} // namespace

TEST(Launcher, CalcProgramIsTheFirstFoundOrTheConfiguredOne) {
    // The programs are tried in the order scalc, localc, libreoffice, soffice. The last two start
    // the whole office suite and therefore need --calc. A configured command is split into program
    // and arguments and comes first if its program exists.
    const struct {
        QStringList installed;
        QString configured;
        QString expectedProgram; // empty: none found
        QStringList expectedArguments;
    } cases[] = {
        {{"scalc", "localc", "libreoffice", "soffice"}, {}, "scalc", {}},
        {{"localc", "soffice"}, {}, "localc", {}},
        {{"libreoffice", "soffice"}, {}, "libreoffice", {"--calc"}},
        {{"soffice"}, {}, "soffice", {"--calc"}},
        {{}, {}, {}, {}},
        {{"soffice", "mycalc"}, "mycalc --norestore", "mycalc", {"--norestore"}},
        {{"soffice"}, "nincs-ilyen --calc", "soffice", {"--calc"}}, // a setting naming a missing program falls back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installed.join(u',').toStdString() + " / " + c.configured.toStdString());
        // A new folder for each case, so programs of the previous one cannot be found.
        FakePrograms fake;
        for (const QString& p : c.installed)
            fake.add(p);
        const auto cmd = findCalcProgram(c.configured);
        if (c.expectedProgram.isEmpty()) {
            EXPECT_FALSE(cmd);
            continue;
        }
        ASSERT_TRUE(cmd);
        EXPECT_EQ(cmd->program, QDir(fake.bin()).filePath(c.expectedProgram));
        EXPECT_EQ(cmd->arguments, c.expectedArguments);
    }

    FakePrograms fake;
    const QString absolute = fake.add(QStringLiteral("calc-bin"));
    // A full path in quotes is accepted as well; the quotes are not part of the program name.
    const auto byPath = findCalcProgram(QStringLiteral("\"%1\"").arg(absolute));
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->program, absolute);
}

TEST(Launcher, FileNamesTravelAsSingleArguments) {
    FakePrograms fake;
    fake.add(QStringLiteral("soffice"));
    fake.add(QStringLiteral("xdg-open"));
    QTemporaryDir dir;
    // Shell syntax in a file name must stay part of the name.
    const QString file = QDir(dir.path()).filePath(QStringLiteral("Auftrag exp;$(touch pwned)&.csv"));
    ASSERT_TRUE(writeFile(file, "a;b\r\n"));

    ASSERT_TRUE(startCalc(file));
    // The name arrives as one argument with each character unchanged, spaces and semicolon
    // included.
    EXPECT_EQ(fake.argumentsOf(QStringLiteral("soffice")), (QStringList{QStringLiteral("--calc"), file}));

    ASSERT_TRUE(openWithDesktop(file));
    EXPECT_EQ(fake.argumentsOf(QStringLiteral("xdg-open")), QStringList{file});
    // Had a shell run the command inside the name, the file would lie in the working directory or
    // beside the workbook, so both are checked.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("pwned"))));

    // xdg-open is still installed here, so the refusal comes from the missing file.
    EXPECT_FALSE(openWithDesktop(QDir(dir.path()).filePath(QStringLiteral("fehlt.xlsx"))));
}

TEST(Launcher, NothingToStartWith) {
    FakePrograms fake; // an empty PATH
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("a.xlsx"));
    writeFile(file, "x");
    EXPECT_FALSE(openWithDesktop(file));
    EXPECT_FALSE(startCalc(file));
    QString error;
    EXPECT_FALSE(mailFile(file, QStringLiteral("Bestellung"), &error));
    // The message names the missing tool and the file, so the user can send it by hand.
    EXPECT_TRUE(error.contains(QStringLiteral("xdg-email")) && error.contains(QStringLiteral("a.xlsx")))
        << error.toStdString();
}

TEST(Launcher, MailHandsTheFileToXdgEmail) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("Auftrag_exp.xlsx"));
    writeFile(file, "x");
    // mailFile() has to wait for the program, since its exit code decides the result. Code 3 has a
    // text of its own, while 4 gets the general one with the number in it.
    const struct {
        int exitCode;
        bool ok;
        const char* expectedText;
    } cases[] = {
        {0, true, ""},
        {3, false, "kein E-Mail-Programm"},
        {4, false, "Fehler 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        // Created anew for each exit code; otherwise argumentsOf() could return the log of the
        // previous round at once.
        FakePrograms fake;
        fake.add(QStringLiteral("xdg-email"), c.exitCode);
        QString error;
        EXPECT_EQ(mailFile(file, QStringLiteral("Bestellung"), &error), c.ok);
        EXPECT_EQ(
            fake.argumentsOf(QStringLiteral("xdg-email")),
            (QStringList{QStringLiteral("--subject"), QStringLiteral("Bestellung"), QStringLiteral("--attach"), file}));
        if (!c.ok) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.expectedText)) &&
                        error.contains(QStringLiteral("Auftrag_exp.xlsx")))
                << error.toStdString();
        }
    }
    FakePrograms fake;
    // This program would report success, so the failure below can only be due to the missing file.
    fake.add(QStringLiteral("xdg-email"));
    QString error;
    EXPECT_FALSE(
        mailFile(QDir(dir.path()).filePath(QStringLiteral("fehlt.xlsx")), QStringLiteral("Bestellung"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("fehlt"))) << error.toStdString();
}

TEST(Launcher, PresentationOpensTheFormattedWorkbook) {
    FakePrograms fake;
    fake.add(QStringLiteral("xdg-open"));
    QTemporaryDir dir;
    const QString csv = QDir(dir.path()).filePath(QStringLiteral("Rendeles_db_exp.csv"));
    writeFile(csv, "Vevokod;Nev\r\n123;Kovács\r\n");
    // The CSV file is turned into a workbook of the same base name beside it, and that .xlsx, not
    // the CSV, is handed to the desktop.
    ASSERT_TRUE(presentWorkbook(csv, 12));
    const QString xlsx = QDir(dir.path()).filePath(QStringLiteral("Rendeles_db_exp.xlsx"));
    EXPECT_EQ(fake.argumentsOf(QStringLiteral("xdg-open")), QStringList{xlsx});
    EXPECT_TRUE(QFileInfo::exists(xlsx));
    // A failure on the way is silent: just false.
    EXPECT_FALSE(presentWorkbook(QDir(dir.path()).filePath(QStringLiteral("fehlt.csv")), 12));
}

#endif
