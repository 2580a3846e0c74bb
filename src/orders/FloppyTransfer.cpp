/*
 * Carries three tables between the store and a transfer folder, one CSV file per table. tables()
 * and fileFor() fix the order and file names for both directions, so what copyTo() writes is what
 * copyFrom() looks for. copyTo() works table by table, while copyFrom() gathers all files before
 * it loads them inside one transaction. Failures in either end in fail(), which informs the user
 * and returns false.
 */
#include "orders/FloppyTransfer.h"

#include "data/Store.h"
#include "data/TableIO.h"
#include "platform/InputFile.h"
#include "platform/Prompter.h"
#include "platform/ReplaceFile.h"
#include "platform/SettingsKey.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace hv::floppy {

QString transferErrorText() {
    return QStringLiteral("Data transfer fehler!\r\rPromlem mit floppy laufwerk oder floppydisk!");
}

const QStringList& tables() {
    static const QStringList t{QStringLiteral("reszosszesit"), QStringLiteral("osszesit"), QStringLiteral("naplo")};
    return t;
}

// A setting that is missing or blank falls back to the default. Outside Windows that is an empty
// folder, which folderUsable() refuses.
QString transferFolder() {
    if (auto key = SettingsKey::open(false))
        if (const auto v = key->readString(QStringLiteral("transfer")); v && !v->trimmed().isEmpty())
            return v->trimmed();
#ifdef Q_OS_WIN
    return QStringLiteral("a:\\");
#else
    return {};
#endif
}

namespace {

QString fileFor(const QString& folder, const QString& table) {
    return QDir(folder).filePath(table + ".csv");
}

bool folderUsable(const QString& folder) {
    return !folder.trimmed().isEmpty() && QFileInfo(folder).isDir();
}

// Progress from begin to end, also when a step fails.
struct Progress {
    Progress(Prompter& p, const QString& label, int max) : m_p(p) { m_p.progressBegin(label, max); }
    ~Progress() { m_p.progressEnd(); }
    void step(int v) { m_p.progressStep(v); }
    Prompter& m_p;
};

// The transfer's own message, then what was wrong with which file.
bool fail(Prompter& prompter, const QString& why = {}) {
    prompter.message(transferErrorText(), Prompter::Kind::Error);
    if (!why.isEmpty())
        prompter.message(why, Prompter::Kind::Error);
    return false;
}

} // namespace

bool copyTo(Store& store, const QString& folder, Prompter& prompter) {
    if (!folderUsable(folder))
        return fail(prompter);
    bool ok = true;
    {
        // The inner block ends the progress display before fail() puts up its message.
        Progress progress(prompter, QStringLiteral("Kopieren an floppy"), int(tables().size()));
        // Stops at the first failure: if the second table fails, the third is not tried and the
        // first file stays in the folder.
        for (int i = 0; ok && i < tables().size(); ++i) {
            try {
                // The transfer folder is shared: a link placed there must not redirect the file.
                ok = replaceFile(fileFor(folder, tables()[i]), tableToCsv(store, tables()[i]).toUtf8());
            } catch (const std::exception&) {
                ok = false;
            }
            progress.step(i + 1);
        }
    }
    return ok || fail(prompter);
}

bool copyFrom(Store& store, const QString& folder, Prompter& prompter) {
    if (!folderUsable(folder))
        return fail(prompter);
    // Read every file first: a missing one must not leave the others replaced.
    // The bytes go to the load as they are: its reader checks their UTF-8.
    QList<QByteArray> files;
    for (const QString& t : tables()) {
        QString why;
        std::optional<QByteArray> bytes = readInputFile(fileFor(folder, t), inputLimits::wholeFile, &why);
        if (!bytes)
            return fail(prompter, why);
        files << std::move(*bytes);
    }
    bool ok = true;
    QString why;
    {
        Progress progress(prompter, QStringLiteral("Gelesen von floppy"), int(tables().size()));
        try {
            // The commit is reached only when all tables have loaded; a failed one ends the loop
            // and skips it.
            Store::Transaction tx(store);
            for (int i = 0; ok && i < tables().size(); ++i) {
                // Loads from the bytes read above, so a disk removed by now does no harm.
                QBuffer buffer(&files[i]);
                buffer.open(QIODevice::ReadOnly);
                const LoadResult r = loadCsvDevice(store, tables()[i], buffer, false, fileFor(folder, tables()[i]));
                ok = r.ok;
                why = r.error;
                progress.step(i + 1);
            }
            if (ok)
                tx.commit();
        } catch (const std::exception& e) {
            ok = false;
            // Shown by fail() as the second message, after the general transfer error.
            why = QString::fromUtf8(e.what());
        }
    }
    return ok || fail(prompter, why);
}

} // namespace hv::floppy
