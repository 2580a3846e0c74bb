#include "legacy/LegacyImport.h"

#include "platform/paradox/ParadoxFiles.h"
#include "platform/paradox/ParadoxReader.h"

#include <QFileInfo>

namespace hv {

namespace {

struct Source {
    const TableDef* table;
    QString path;
};

} // namespace

LegacyImportReport importLegacyFolder(Store& store, const QString& folder, Prompter& progress) {
    LegacyImportReport report;
    if (!QFileInfo(folder).isDir()) {
        report.error = QStringLiteral("Der Ordner %1 existiert nicht.").arg(folder);
        return report;
    }
    QList<Source> sources;
    for (const TableDef& t : tableCatalog()) {
        const QString path = paradox::findTableFile(folder, t.file);
        if (path.isEmpty())
            report.notFound << t.file;
        else
            sources << Source{&t, path};
    }
    if (sources.isEmpty()) {
        report.error = QStringLiteral("Im Ordner %1 wurde keine Tabelle des Programms gefunden.").arg(folder);
        return report;
    }
    progress.progressBegin(QStringLiteral("Alte Daten importieren"), int(sources.size()));
    try {
        Store::Transaction tx(store);
        int step = 0;
        for (const Source& s : sources) {
            paradox::ParadoxReader reader;
            if (!reader.open(s.path)) {
                progress.progressEnd();
                report.error = reader.errorString();
                return report;
            }
            LegacyTableReport tr{s.table->sqlName, QFileInfo(s.path).fileName()};
            for (const QString& w : reader.warnings())
                tr.skipped << w;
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
            store.emptyTable(s.table->sqlName);
            Store::BulkInserter inserter(store, s.table->sqlName, ours);
            QVariantList values;
            reader.forEachRow([&](const paradox::Record& rec) {
                values.clear();
                for (int i : map)
                    values << rec.value(i);
                try {
                    // A failed single-row insert changes nothing (SQLite undoes the
                    // statement), so a refused row cannot spoil the others.
                    inserter.insert(values);
                    ++tr.rows;
                } catch (const StoreError& e) {
                    QString why = e.message();
                    if (e.code() == KeyViolation)
                        why = QStringLiteral("der Schlüssel ist schon vorhanden");
                    else if (e.code() == RequiredMissing)
                        why = QStringLiteral("ein Pflichtfeld ist leer");
                    tr.skipped << QStringLiteral("Zeile %1: %2").arg(rec.index() + 1).arg(why);
                }
                return true;
            });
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

QString legacyReportText(const LegacyImportReport& r) {
    if (!r.ok)
        return r.error;
    QString out;
    for (const LegacyTableReport& t : r.tables) {
        out += QStringLiteral("%1 (%2): %3 Zeilen\n").arg(t.table, t.file).arg(t.rows);
        for (const QString& s : t.skipped)
            out += QStringLiteral("    %1\n").arg(s);
    }
    if (!r.notFound.isEmpty())
        out += QStringLiteral("Nicht im Ordner: %1\n").arg(r.notFound.join(", "));
    return out;
}

} // namespace hv
