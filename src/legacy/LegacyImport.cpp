#include "legacy/LegacyImport.h"

#include "platform/Codepage.h"
#include "platform/paradox/ParadoxFiles.h"
#include "platform/paradox/ParadoxReader.h"

#include <QDir>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <optional>

namespace hv {

namespace {

struct Source {
    const TableDef* table;
    QString path;
};

// The report text lists at most this many notes per table; the rest are counted.
constexpr int kShownSkipped = 20;

bool hasAutoInc(const TableDef& t) {
    for (const FieldDef& f : t.fields)
        if (f.type == FieldType::AutoInc)
            return true;
    return false;
}

// SQLite keeps the highest number an AUTOINCREMENT table ever handed out; after
// the rows are replaced, new rows must continue after the highest imported one.
void forgetAutoIncrement(Store& store, const TableDef& t) {
    SQLite::Statement st(store.db(), "DELETE FROM sqlite_sequence WHERE name = ?");
    st.bind(1, t.sqlName.toStdString());
    st.exec();
}

} // namespace

QStringList legacyTablesIn(const QString& folder, QString* error) {
    QStringList found;
    if (!QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("Der Ordner %1 existiert nicht.").arg(folder);
        return found;
    }
    for (const TableDef& t : tableCatalog())
        if (!paradox::findTableFile(folder, t.file).isEmpty())
            found << t.file;
    if (found.isEmpty() && error)
        *error = QStringLiteral("Im Ordner %1 wurde keine Tabelle des Programms gefunden.").arg(folder);
    return found;
}

LegacyImportReport importLegacyFolder(Store& store, const QString& folder, Prompter& progress) {
    LegacyImportReport report;
    if (legacyTablesIn(folder, &report.error).isEmpty())
        return report;
    QList<Source> sources;
    for (const TableDef& t : tableCatalog()) {
        const QString path = paradox::findTableFile(folder, t.file);
        if (path.isEmpty())
            report.notFound << t.file;
        else
            sources << Source{&t, path};
    }
    progress.progressBegin(QStringLiteral("Alte Daten importieren"), int(sources.size()));
    try {
        // Tables are filled from empty: new pages go out to the journal as they
        // fill, as a CSV load does.
        Store::CacheSize smallCache(store, 2000);
        Store::Transaction tx(store);
        int step = 0;
        for (const Source& s : sources) {
            paradox::ParadoxReader reader;
            // The program kept its texts in code page 1250; tables that name none are read so.
            paradox::ReaderOptions options;
            options.fallbackCodepage = kDefaultCodepage;
            // Block by block from the file: memory stays small for a table of any size.
            options.fromDisk = true;
            if (!reader.open(s.path, options)) {
                progress.progressEnd();
                // The reader's own words stay as the detail for whoever looks at the file.
                report.error = QStringLiteral("Der Import wurde abgebrochen, es wurde nichts geändert:\n"
                                              "Die Datei %1 kann nicht gelesen werden; sie ist beschädigt, "
                                              "abgeschnitten oder keine Paradox-Tabelle.\nErsetzen Sie sie durch "
                                              "eine Sicherung oder entfernen Sie sie aus dem Ordner.\n(%2)")
                                   .arg(QDir::toNativeSeparators(s.path), reader.errorString());
                return report;
            }
            LegacyTableReport tr{s.table->sqlName, QFileInfo(s.path).fileName()};
            // Our fields that the file has, and where the file keeps them.
            QStringList ours;
            QList<int> map;
            for (const FieldDef& f : s.table->fields) {
                const int i = reader.info().fieldIndex(f.name);
                if (i >= 0) {
                    ours << f.name;
                    map << i;
                }
            }
            for (const paradox::Field& pf : reader.fields())
                if (s.table->fieldIndex(pf.name) < 0)
                    tr.skipped << QStringLiteral("Feld %1 gibt es im Programm nicht: nicht übernommen").arg(pf.name);
            if (ours.isEmpty()) {
                // Some other table under one of our names: ours stays as it is.
                tr.skipped.prepend(QStringLiteral("Die Datei hat kein Feld der Tabelle: Tabelle nicht übernommen"));
                tr.skipped << reader.warnings();
                report.tables << tr;
                progress.progressStep(++step);
                continue;
            }
            // Each table on its own savepoint: a table whose rows the store
            // refuses keeps what it had, the others are still imported.
            const int before = store.count(s.table->sqlName);
            store.db().exec("SAVEPOINT legacy_table");
            store.emptyTable(s.table->sqlName);
            if (hasAutoInc(*s.table))
                forgetAutoIncrement(store, *s.table);
            std::optional<Store::BulkInserter> inserter(std::in_place, store, s.table->sqlName, ours, true);
            // Texts go to the store as UTF-8 made straight from the file's code
            // page; the other fields as values.
            const int codepage = reader.info().codepage;
            QList<bool> alpha;
            for (int i : map)
                alpha << (reader.fields()[i].type == paradox::FieldType::Alpha);
            QVariantList values(map.size());
            QList<QByteArrayView> texts(map.size());
            std::vector<QByteArray> utf8(size_t(map.size()));
            reader.forEachRow([&](const paradox::Record& rec) {
                for (qsizetype k = 0; k < map.size(); ++k) {
                    texts[k] = QByteArrayView();
                    if (!alpha[k]) {
                        values[k] = rec.value(map[k]);
                        continue;
                    }
                    values[k] = QVariant();
                    const QByteArrayView raw = rec.raw(map[k]);
                    if (raw.isEmpty() || raw[0] == 0)
                        continue; // blank
                    const qsizetype end = raw.indexOf('\0');
                    QByteArray& out = utf8[size_t(k)];
                    out.truncate(0);
                    appendCodepageAsUtf8(out, end < 0 ? raw : raw.first(end), codepage);
                    texts[k] = out;
                }
                try {
                    // A failed single-row insert changes nothing (SQLite undoes the
                    // statement), so a refused row cannot spoil the others.
                    inserter->insert(values, texts);
                    ++tr.rows;
                } catch (const StoreError& e) {
                    QString why = e.message();
                    if (e.code() == KeyViolation)
                        why = QStringLiteral("der Schlüssel ist schon vorhanden");
                    else if (e.code() == RequiredMissing && e.field().isEmpty())
                        why = QStringLiteral("ein Pflichtfeld ist leer");
                    else if (e.code() == RequiredMissing && ours.contains(e.field(), Qt::CaseInsensitive))
                        why = QStringLiteral("das Pflichtfeld %1 ist leer").arg(e.field());
                    else if (e.code() == RequiredMissing)
                        why = QStringLiteral("das Pflichtfeld %1 fehlt in der Datei").arg(e.field());
                    tr.skipped << QStringLiteral("Zeile %1: %2").arg(rec.index() + 1).arg(why);
                    ++tr.refusedRows;
                }
                return true;
            });
            inserter.reset();
            // More rows refused than taken, or a filled table left empty: the file
            // is damaged or not what it seems, and the old rows are worth more. So
            // are they when the file was shortened while it was read.
            const bool cut = reader.readCutShort();
            if (cut || tr.refusedRows > tr.rows || (tr.rows == 0 && before > 0)) {
                store.db().exec("ROLLBACK TO legacy_table");
                store.touch(s.table->sqlName);
                tr.refused = true;
                tr.skipped.prepend(cut ? QStringLiteral("Tabelle nicht übernommen: die Datei wurde verändert, während "
                                                        "sie gelesen wurde; die bisherigen %1 Zeilen bleiben.")
                                             .arg(before)
                                       : QStringLiteral("Tabelle nicht übernommen: %1 Zeilen abgelehnt, %2 lesbar; die "
                                                        "bisherigen %3 Zeilen bleiben. Prüfen Sie die Datei.")
                                             .arg(tr.refusedRows)
                                             .arg(tr.rows)
                                             .arg(before));
                tr.rows = 0;
            }
            store.db().exec("RELEASE legacy_table");
            // Code page and row count notes, and memos that could not be read whole.
            tr.skipped << reader.warnings();
            report.tables << tr;
            progress.progressStep(++step);
        }
        tx.commit();
    } catch (const std::exception& e) {
        progress.progressEnd();
        report.tables.clear();
        report.error = QStringLiteral("Der Import wurde abgebrochen, es wurde nichts geändert:\n%1")
                           .arg(QString::fromUtf8(e.what()));
        return report;
    }
    progress.progressEnd();
    report.ok = true;
    return report;
}

bool LegacyImportReport::anyRefused() const {
    for (const LegacyTableReport& t : tables)
        if (t.refused)
            return true;
    return false;
}

QString legacyReportText(const LegacyImportReport& r) {
    if (!r.ok)
        return r.error;
    QString out;
    for (const LegacyTableReport& t : r.tables) {
        out += QStringLiteral("%1 (%2): %3 Zeilen\n").arg(t.table, t.file).arg(t.rows);
        for (qsizetype i = 0; i < t.skipped.size() && i < kShownSkipped; ++i)
            out += QStringLiteral("    %1\n").arg(t.skipped[i]);
        if (t.skipped.size() > kShownSkipped)
            out += QStringLiteral("    ... und %1 weitere\n").arg(t.skipped.size() - kShownSkipped);
    }
    if (!r.notFound.isEmpty())
        out += QStringLiteral("Nicht im Ordner: %1\n").arg(r.notFound.join(", "));
    return out;
}

} // namespace hv
