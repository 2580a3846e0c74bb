#include "orders/FloppyTransfer.h"

#include "data/Store.h"
#include "data/TableIO.h"
#include "platform/Prompter.h"
#include "platform/ReplaceFile.h"
#include "platform/SettingsKey.h"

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

bool fail(Prompter& prompter) {
    prompter.message(transferErrorText(), Prompter::Kind::Error);
    return false;
}

} // namespace

bool copyTo(Store& store, const QString& folder, Prompter& prompter) {
    if (!folderUsable(folder))
        return fail(prompter);
    bool ok = true;
    {
        Progress progress(prompter, QStringLiteral("Kopieren an floppy"), int(tables().size()));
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
    QStringList texts;
    for (const QString& t : tables()) {
        QFile f(fileFor(folder, t));
        if (!f.open(QIODevice::ReadOnly))
            return fail(prompter);
        QByteArray bytes = f.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        texts << QString::fromUtf8(bytes);
    }
    bool ok = true;
    {
        Progress progress(prompter, QStringLiteral("Gelesen von floppy"), int(tables().size()));
        try {
            Store::Transaction tx(store);
            for (int i = 0; ok && i < tables().size(); ++i) {
                ok = loadCsvText(store, tables()[i], texts[i], false, tables()[i] + ".csv").ok;
                progress.step(i + 1);
            }
            if (ok)
                tx.commit();
        } catch (const std::exception&) {
            ok = false;
        }
    }
    return ok || fail(prompter);
}

} // namespace hv::floppy
