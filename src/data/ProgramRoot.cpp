/*
 * Builds the folder tree, alias configuration and store a program root needs, and fills the store
 * on request. createProgramRoot runs the steps in a fixed order and stops at the first failure,
 * with ok still false and a message in error. Demo tables and generated articles go through one
 * transaction; the loose files follow only after its commit. When a later step fails,
 * createProgramRoot does not remove what it made earlier.
 */
#include "data/ProgramRoot.h"

#include "data/DemoFiles.h"
#include "data/Store.h"
#include "data/TableIO.h"
#include "platform/Aliases.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>

namespace hv {

const QStringList& programRootFolders() {
    static const QStringList f{"adatok", "preis", "import", "ment", "icon", "text", "rabat"};
    return f;
}

// The environment value is returned without checking that the folder exists; the candidates near
// the program count only if they are folders. The last fallback may be missing too, which
// createProgramRoot notices and reports with the path.
QString demoDataFolder() {
    const QString env = qEnvironmentVariable("VIRADADOZ_DEMO");
    if (!env.isEmpty())
        return env;
    const QDir app(QCoreApplication::applicationDirPath());
    const QString installed = app.filePath("../share/viradadoz/demo");
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
    // The painting part of the tool is installed in lib/viradadoz.
    const QString fromLib = app.filePath("../../share/viradadoz/demo");
    if (QFileInfo(fromLib).isDir())
        return QDir::cleanPath(fromLib);
    // The Windows layout: one folder, demo\ beside the program.
    const QString beside = app.filePath("demo");
    if (QFileInfo(beside).isDir())
        return beside;
#ifdef HV_SOURCE_DEMO
    return QStringLiteral(HV_SOURCE_DEMO);
#else
    return installed;
#endif
}

// Row i 4 gets number X00000004, PE 10, Kpe 50, PREIS 1.5 and Epreis 1.25. Kpe above PE makes
// TblreszosszCalcFields take Epreis; in three of four rows both are 1 and it takes PREIS.
// Numbering starts at 0 on every call. Both callers open a transaction first and commit
// afterwards.
static void addArticles(Store& store, int n) {
    // Generated articles follow the shape of the real catalogue so that timings are honest.
    SQLite::Statement st(store.db(), "INSERT INTO arlista (BSNR, ARTIKEL, BEZEICHN, PE, PREIS, BSNR2, Nemet, Kpreis, "
                                     "Kpe, Szerb, Grupp, ROMAN, Epreis, Fpreis) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < n; ++i) {
        const std::string bsnr = QStringLiteral("X%1").arg(i, 8, 10, QChar('0')).toStdString();
        st.bind(1, bsnr);
        st.bind(2, QStringLiteral("ART-%1").arg(i).toStdString());
        st.bind(3, QStringLiteral("Generált cikk %1").arg(i).toStdString());
        st.bind(4, (i % 4 == 0) ? 10 : 1);
        st.bind(5, 0.5 + (i % 997) * 0.25);
        st.bind(6, QStringLiteral("K%1").arg(i, 8, 10, QChar('0')).toStdString());
        st.bind(7, QStringLiteral("Erzeugter Artikel %1").arg(i).toStdString());
        st.bind(8, 0.01 + (i % 89) * 0.01);
        st.bind(9, (i % 4 == 0) ? 50 : 1);
        st.bind(10, QStringLiteral("Generisani artikal %1").arg(i).toStdString());
        st.bind(11, 1 + i % 10);
        st.bind(12, QStringLiteral("Articol generat %1").arg(i).toStdString());
        st.bind(13, 0.45 + (i % 997) * 0.2);
        // Zero, not blank: TblreszosszCalcFields gives no price for a blank Fpreis, while 0 leaves
        // the chosen price in force.
        st.bind(14, 0.0);
        st.exec();
        // SQLite needs the reset before the statement can take the next row's values.
        st.reset();
    }
    store.touch("arlista");
}

InitResult createProgramRoot(const QString& root, bool demo, int extraArticles) {
    InitResult r;
    QDir dir(root);
    if (!dir.mkpath(".")) {
        r.error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(root);
        return r;
    }
    // mkpath also succeeds for a folder that is already there.
    for (const QString& f : programRootFolders())
        if (!dir.mkpath(f)) {
            r.error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(dir.filePath(f));
            return r;
        }
    if (!writeStandardAliases(dir.absolutePath())) {
        r.error = QStringLiteral("Die Alias-Konfiguration %1 kann nicht geschrieben werden.").arg(Aliases::filePath());
        return r;
    }
    try {
        auto store = Store::create(dir.filePath("adatok"));
        if (demo) {
            const QDir demoDir(demoDataFolder());
            if (!demoDir.exists()) {
                r.error = QStringLiteral("Der Demo-Datenbestand fehlt: %1").arg(demoDir.path());
                return r;
            }
            Store::Transaction tx(*store);
            for (const TableDef& t : tableCatalog()) {
                const QString csv = demoDir.filePath(t.sqlName + ".csv");
                // A table without a CSV file stays as the new store has it.
                if (!QFileInfo::exists(csv))
                    continue;
                const LoadResult lr = loadCsv(*store, t.sqlName, csv, false);
                if (!lr.ok) {
                    r.error = lr.error;
                    return r;
                }
                r.loaded << QStringLiteral("%1: %2").arg(t.sqlName).arg(lr.rows);
            }
            // Shares the transaction of the demo load, so one commit covers both.
            if (extraArticles > 0)
                addArticles(*store, extraArticles);
            tx.commit();
            // Delivered files of the data folder: the footer text of the order report.
            QFile labj(dir.filePath("adatok/labj.txt"));
            // A footer text already in the folder is left as it is.
            if (!labj.exists() && labj.open(QIODevice::WriteOnly))
                labj.write("Vielen Dank für Ihre Bestellung!\n");
            // Condition workbooks, a waiting price list, a manual list.
            if (const QString files = demoDir.filePath(QStringLiteral("files")); QFileInfo(files).isDir()) {
                const DemoFilesResult f = writeDemoFiles(files, dir.absolutePath());
                // The tables are committed by now, so a failure here reports an error but leaves
                // them loaded.
                if (!f.ok) {
                    r.error = f.error;
                    return r;
                }
            }
        } else if (extraArticles > 0) {
            Store::Transaction tx(*store);
            addArticles(*store, extraArticles);
            tx.commit();
        }
    } catch (const StoreError& e) {
        r.error = e.message();
        return r;
    } catch (const std::exception& e) {
        r.error = QString::fromUtf8(e.what());
        return r;
    }
    // Reached only when no step returned early or threw.
    r.ok = true;
    return r;
}

} // namespace hv
