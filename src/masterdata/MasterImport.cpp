/*
 * Imports one of four master tables from a store table, a Paradox file, a workbook or a CSV file.
 * readImportSource turns the source into a plain TableData, and importMasterTable maps its columns
 * to fields, checks the rows and hands the accepted ones to Writer. Checking comes entirely before
 * writing: a single refused row stops the import with the table untouched. Writer then works
 * inside one transaction and counts into the ImportReport, which importReportText turns into the
 * message for the user. runMasterImport strings these steps together with the prompts.
 */
#include "masterdata/MasterImport.h"

#include "data/TDM.h"
#include "data/TableImport.h"
#include "masterdata/MasterRules.h"
#include "platform/Codepage.h"
#include "platform/Csv.h"
#include "platform/InputFile.h"
#include "platform/paradox/ParadoxFiles.h"
#include "platform/paradox/ParadoxReader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <SQLiteCpp/SQLiteCpp.h>

namespace hv {

namespace {

// target is the table in the store; source is the older name ending in "1", used for the default
// import source and for finding a workbook sheet.
struct TableNames {
    MasterTable table;
    const char* target;
    const char* source;
};
constexpr TableNames kNames[] = {{MasterTable::Types, "tipus", "tipus1"},
                                 {MasterTable::Sets, "garnitura", "garnitur1"},
                                 {MasterTable::ModuleNames, "modulnev", "modulnev1"},
                                 {MasterTable::Modules, "modul", "modul1"}};

// Returns a reference into the constant table, so it stays valid. A value without an entry would
// get that of the types.
const TableNames& namesOf(MasterTable t) {
    for (const TableNames& n : kNames)
        if (n.table == t)
            return n;
    return kNames[0];
}

// The field that keys a row (types, module names) or a group of rows (sets, modules).
QString keyField(MasterTable t) {
    switch (t) {
    case MasterTable::Types:
        return QStringLiteral("Tipuskod");
    case MasterTable::Sets:
        return QStringLiteral("Garkod");
    default:
        return QStringLiteral("Modulkod");
    }
}

// True where one key means one row. Sets and modules have many rows per key, so for them repeated
// keys are normal and a merge works on whole groups. Both the duplicate check and the choice of
// write method depend on this.
bool keyedByRow(MasterTable t) {
    return t == MasterTable::Types || t == MasterTable::ModuleNames;
}

QString keyOf(const Row& r, MasterTable t) {
    return keyText(r.value(keyField(t)));
}

// The report text lists at most this many refused rows; the rest are counted.
constexpr int kShownRefused = 40;

// Columns and values are built from the same field list, so position i of a row belongs to column
// i. The optional return type only matches the other readers; this one does not return nullopt.
std::optional<TableData> fromStore(const Store& store, const TableDef& t) {
    TableData d;
    for (const FieldDef& f : t.fields)
        d.columns << f.name;
    for (const Row& r : store.select(t)) {
        QVariantList values;
        for (const FieldDef& f : t.fields)
            values << r.value(f.name);
        d.rows << values;
    }
    return d;
}

std::optional<TableData> fromParadox(const QString& path, QString* error) {
    paradox::ParadoxReader reader;
    paradox::ReaderOptions options;
    options.fallbackCodepage = kDefaultCodepage; // the program kept its texts in 1250
    if (!reader.open(path, options)) {
        *error = reader.errorString();
        return std::nullopt;
    }
    TableData d;
    for (const paradox::Field& f : reader.fields())
        d.columns << f.name;
    d.rows = reader.readAll();
    return d;
}

std::optional<TableData> fromWorkbook(const QString& path, MasterTable table, QString* error) {
    const std::optional<Workbook> wb = readWorkbook(path, error);
    if (!wb)
        return std::nullopt;
    if (wb->sheets.isEmpty()) {
        *error = QStringLiteral("Die Arbeitsmappe %1 hat kein Blatt.").arg(path);
        return std::nullopt;
    }
    QString sheet = wb->sheets.first().name();
    // The master table export names the sheets after the old files ("garnitur" for the sets):
    // the source's name without its "1".
    const QString source = QLatin1String(namesOf(table).source);
    // The first sheet is the fallback when no name matches. The loop does not stop at a hit, so
    // the last match wins: a workbook holding both "garnitur" and "garnitura" is read from
    // "garnitura".
    for (const QString& name : {source.chopped(1), source, QString::fromLatin1(namesOf(table).target)})
        if (wb->sheet(name))
            sheet = wb->sheet(name)->name();
    return sheetToTable(*wb, sheet, error);
}

// The CSV files "dump" and "load" speak: UTF-8, header = field names. The
// header is held to the table's fields as "load" holds it: a heading that names
// none of them is a wrong file, not a table to be read by position.
std::optional<TableData> fromCsv(const QString& path, MasterTable table, QString* error) {
    const std::unique_ptr<QFile> f = openInputFile(path, inputLimits::streamed, error);
    if (!f)
        return std::nullopt;
    CsvReader csv(*f);
    ImportRefusal refusal(path);
    TableData d;
    QStringList record;
    // next() gives false for a file without a record as well as for a read error; the error text
    // tells the two apart.
    if (!csv.next(record)) {
        *error = csv.error().isEmpty() ? QStringLiteral("%1: die Kopfzeile mit den Feldnamen fehlt").arg(path)
                                       : QStringLiteral("%1, %2: %3").arg(path, csv.errorWhere(), csv.error());
        return std::nullopt;
    }
    const std::optional<QStringList> fields = mapHeader(masterTableDef(table), record, refusal);
    if (!fields) {
        *error = refusal.text();
        return std::nullopt;
    }
    d.columns = *fields;
    while (csv.next(record)) {
        QVariantList values;
        // An empty field becomes null instead of empty text, so that it counts as a missing value
        // and a field default can take its place.
        for (const QString& v : record)
            values << (v.isEmpty() ? QVariant() : QVariant(v));
        d.rows << values;
    }
    // next() also ends the loop on an error, so the error has to be tested here; otherwise a file
    // broken in the middle would pass as a shorter table. After three good rows the message names
    // data row 4, the one that failed.
    if (!csv.error().isEmpty()) {
        *error = QStringLiteral("%1, Datenzeile %2, %3: %4")
                     .arg(path)
                     .arg(d.rows.size() + 1)
                     .arg(csv.errorWhere(), csv.error());
        return std::nullopt;
    }
    return d;
}

// Target field of each source column: by name, or by position when no name matches.
QList<int> columnFields(const TableDef& t, const QStringList& columns) {
    QList<int> map(columns.size(), -1);
    bool any = false;
    for (int c = 0; c < columns.size(); ++c) {
        const int f = t.fieldIndex(columns[c].trimmed());
        // The first column naming a field gets it. A later column with the same heading stays at
        // -1 and is ignored.
        if (f >= 0 && !map.contains(f)) {
            map[c] = f;
            any = true;
        }
    }
    // Positions are used only when not one heading matched; a single match leaves the unknown
    // columns out instead. Five unnamed columns against three fields give 0, 1, 2, -1, -1.
    if (!any)
        for (int c = 0; c < columns.size() && c < t.fields.size(); ++c)
            map[c] = c;
    return map;
}

// Null values and text of nothing but spaces count as blank, and so does a row without values. A
// number 0 does not.
bool allBlank(const QVariantList& values) {
    for (const QVariant& v : values)
        if (v.isValid() && !v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            return false;
    return true;
}

// Must run through the fields in the same order as fieldNames, because insertAll passes the names
// once and then only the values of each row.
QVariantList fieldValues(const TableDef& t, const Row& r) {
    QVariantList out;
    for (const FieldDef& f : t.fields)
        out << r.value(f.name);
    return out;
}

QStringList fieldNames(const TableDef& t) {
    QStringList out;
    for (const FieldDef& f : t.fields)
        out << f.name;
    return out;
}

// Module codes other tables still use; a module name of them cannot go.
QSet<QString> modulesInUse(Store& store) {
    QSet<QString> out;
    // UNION returns a code once even if both tables use it. Rows without a code are left out.
    SQLite::Statement st(store.db(), "SELECT \"Modulkod\" FROM modul UNION SELECT \"Modulkod\" FROM garnitura");
    while (st.executeStep())
        if (!st.getColumn(0).isNull())
            out.insert(QString::fromUtf8(st.getColumn(0).getText()).trimmed());
    return out;
}

// Carries out the writes of one import and counts them in the report. It expects rows that are
// already checked and an open transaction, which the caller commits. Store, table definition,
// report and prompter are held by reference and must outlive it.
class Writer {
public:
    Writer(Store& store, const TableDef& t, MasterTable table, ImportReport& report, Prompter& progress,
           QStringList sourceFields)
        : m_store(store), m_t(t), m_table(table), m_report(report), m_progress(progress),
          m_sourceFields(std::move(sourceFields)) {}

    void replace(const QList<Row>& rows) {
        // The count has to be taken before the table is emptied.
        m_report.removed = m_store.count(m_t.sqlName);
        m_store.emptyTable(m_t.sqlName);
        insertAll(rows, nullptr);
    }

    // Types and module names: a row with the key of an existing row overwrites it.
    void upsert(const QList<Row>& rows, bool removeOthers) {
        // Should the table hold a key more than once, the first row read stands for it and is the
        // one that gets updated.
        QHash<QString, Row> existing;
        const QList<Row> old = m_store.select(m_t);
        for (const Row& r : old)
            if (!existing.contains(keyOf(r, m_table)))
                existing.insert(keyOf(r, m_table), r);
        QSet<QString> incoming;
        for (const Row& r : rows)
            incoming.insert(keyOf(r, m_table));
        // Only rows whose key is missing from the source are removed. A row that stays is updated
        // in place and keeps its row id, unlike in replace, which empties the table first.
        if (removeOthers)
            for (const Row& r : old)
                if (!incoming.contains(keyOf(r, m_table))) {
                    m_store.remove(m_t.sqlName, r.rowid);
                    ++m_report.removed;
                }
        QList<Row> fresh;
        int done = 0;
        for (const Row& r : rows) {
            const auto it = existing.constFind(keyOf(r, m_table));
            if (it == existing.cend()) {
                // New rows are set aside and go through the bulk inserter after the updates.
                fresh << r;
                continue;
            }
            // Only the fields the source has are overwritten; the module-name merge keeps the code.
            Row change;
            change.rowid = it->rowid;
            for (const QString& f : m_sourceFields)
                if (!(m_table == MasterTable::ModuleNames && f == QLatin1String("Modulkod")))
                    change.set(f, r.value(f));
            m_store.update(m_t.sqlName, change);
            ++m_report.replaced;
            step(++done);
        }
        insertAll(fresh, nullptr);
    }

    // Sets and modules: every group of the source replaces the group of that code.
    void mergeGroups(const QList<Row>& rows) {
        const QString field = quoteIdent(keyField(m_table));
        const QString table = quoteIdent(m_t.sqlName);
        SQLite::Statement del(m_store.db(),
                              QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, field).toStdString());
        // seen limits the delete to one run per group, however many rows the group has.
        // replacedGroups keeps the keys for which something was deleted, so that insertAll can
        // tell replaced rows from added ones.
        QSet<QString> seen, replacedGroups;
        for (const Row& r : rows) {
            const QString key = keyOf(r, m_table);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            // A SQLite statement must be reset before it can be bound and run again.
            del.reset();
            // The key is bound with the type of its column, a number for Garkod and text for
            // Modulkod.
            if (m_table == MasterTable::Sets)
                del.bind(1, r.value("Garkod").toInt());
            else
                del.bind(1, r.value("Modulkod").toString().toStdString());
            const int n = del.exec();
            // removed counts old rows and replaced counts new ones, so they may differ: a group of
            // 3 stored rows replaced by 5 from the source adds 3 to removed and 5 to replaced.
            if (n > 0) {
                m_report.removed += n;
                replacedGroups.insert(key);
            }
        }
        // The deletes ran as a raw statement and not through the Store's own methods, so the table
        // is touched explicitly.
        m_store.touch(m_t.sqlName);
        insertAll(rows, &replacedGroups);
    }

private:
    void insertAll(const QList<Row>& rows, const QSet<QString>* replacedGroups) {
        if (rows.isEmpty())
            return;
        Store::BulkInserter inserter(m_store, m_t.sqlName, fieldNames(m_t));
        int done = 0;
        for (const Row& r : rows) {
            inserter.insert(fieldValues(m_t, r));
            // Without a group set, as in replace and upsert, the rows count as added.
            if (replacedGroups && replacedGroups->contains(keyOf(r, m_table)))
                ++m_report.replaced;
            else
                ++m_report.added;
            step(++done);
        }
    }
    void step(int done) {
        // done counts the rows of the current pass, while the reported figure is the total of both
        // counters. In an upsert with 600 updates followed by 512 inserts, the steps reported are
        // 512 and then 600 + 512 = 1112.
        if (done % 512 == 0)
            m_progress.progressStep(m_report.added + m_report.replaced);
    }

    Store& m_store;
    const TableDef& m_t;
    MasterTable m_table;
    ImportReport& m_report;
    Prompter& m_progress;
    QStringList m_sourceFields;
};

} // namespace

const TableDef& masterTableDef(MasterTable t) {
    return *findTable(QLatin1String(namesOf(t).target));
}

QString importSourceTable(MasterTable t) {
    return QLatin1String(namesOf(t).source);
}

std::optional<MasterTable> masterTableNamed(const QString& name) {
    const TableDef* t = findTable(name);
    // A name the schema knows is first turned into its sqlName; any other is only lower-cased. It
    // is then compared with the target and source names and at last with the English words below.
    const QString n = t ? t->sqlName : name.toLower();
    for (const TableNames& m : kNames)
        if (n == QLatin1String(m.target) || n == QLatin1String(m.source))
            return m.table;
    if (n == QLatin1String("types"))
        return MasterTable::Types;
    if (n == QLatin1String("sets"))
        return MasterTable::Sets;
    if (n == QLatin1String("module-names"))
        return MasterTable::ModuleNames;
    if (n == QLatin1String("modules"))
        return MasterTable::Modules;
    return std::nullopt;
}

// A merge removes no module name, which suits a table whose codes the modules and sets refer to.
// The other tables are replaced as a whole by default.
ImportMode defaultImportMode(MasterTable t) {
    return t == MasterTable::ModuleNames ? ImportMode::Merge : ImportMode::Replace;
}

QString defaultImportSource(TDM& dm, MasterTable t) {
    const QString file = paradox::findTableFile(dm.folders().dataFolder(), importSourceTable(t) + ".DB");
    // Without a Paradox file in the data folder the bare table name is returned, which
    // readImportSource looks up in the store when no file has that name.
    return file.isEmpty() ? importSourceTable(t) : file;
}

std::optional<TableData> readImportSource(TDM& dm, MasterTable table, const QString& source, QString* error) {
    // Lets the readers write *error without testing it when the caller passed null.
    QString dummy;
    if (!error)
        error = &dummy;
    const QFileInfo fi(source);
    // An existing file takes precedence; only when the path does not exist is the source taken as
    // the name of a store table.
    if (!fi.exists()) {
        if (const TableDef* t = findTable(source))
            return fromStore(dm.store(), *t);
        *error = QStringLiteral("Die Importquelle %1 gibt es nicht.").arg(source);
        return std::nullopt;
    }
    const QString ext = fi.suffix().toLower();
    if (ext == QLatin1String("db"))
        return fromParadox(source, error);
    if (ext == QLatin1String("xlsx") || ext == QLatin1String("xls"))
        return fromWorkbook(source, table, error);
    if (ext == QLatin1String("csv"))
        return fromCsv(source, table, error);
    *error = QStringLiteral("%1: eine Paradox-Tabelle (.db), eine Arbeitsmappe (.xlsx, .xls) oder eine CSV-Datei "
                            "wird erwartet.")
                 .arg(source);
    return std::nullopt;
}

// Works in two phases, checking all rows first and then writing the accepted ones. The report
// comes back with ok set only after the commit; on the other ways out its error text says why.
ImportReport importMasterTable(TDM& dm, MasterTable table, const TableData& data, ImportMode mode, Prompter& progress,
                               const QString& sourceName, WholesaleChange wholesale) {
    const TableDef& t = masterTableDef(table);
    ImportReport report;
    report.table = t.sqlName;
    report.source = sourceName;
    const QList<int> map = columnFields(t, data.columns);

    // First every row is checked; nothing is written while one is refused.
    MasterRules rules(dm.store());
    // A merged type is checked as it will be stored: its old values under the source's.
    QHash<QString, Row> oldTypes;
    // Needed only for merged types. In a replace the old rows go away, so the source row is
    // checked by itself.
    if (table == MasterTable::Types && mode == ImportMode::Merge)
        for (const Row& r : dm.store().select(t))
            if (!oldTypes.contains(keyOf(r, table)))
                oldTypes.insert(keyOf(r, table), r);
    QStringList sourceFields;
    for (int f : map)
        if (f >= 0)
            sourceFields << t.fields[f].name;
    // The source may bring only some of the columns, so the rules get the stored row with those
    // columns laid over it. The merged row serves the check alone; Writer::upsert receives the
    // source row and writes just the same fields.
    auto mergedType = [&](const Row& r) {
        const auto it = oldTypes.constFind(keyOf(r, table));
        if (it == oldTypes.cend())
            return r;
        Row merged = *it;
        for (const QString& f : sourceFields)
            merged.set(f, r.value(f));
        return merged;
    };
    QList<Row> rows;
    QSet<QString> keys;
    for (int i = 0; i < data.rows.size(); ++i) {
        const QVariantList& src = data.rows[i];
        if (allBlank(src))
            continue;
        // Counts data rows from 1 without the heading. Blank rows are skipped but still counted,
        // so the number matches the position in the source.
        const QString where = QStringLiteral("Zeile %1: ").arg(i + 1);
        Row r;
        try {
            // Stops at the shorter of the two lists: missing cells at the end leave their fields
            // unset, and surplus cells are ignored.
            for (int c = 0; c < map.size() && c < src.size(); ++c)
                if (map[c] >= 0)
                    r.set(t.fields[map[c]].name, Store::normalise(t, t.fields[map[c]], src[c]));
        } catch (const StoreError& e) {
            report.refused << where + e.message();
            continue;
        }
        // Defaults are filled in before the rules run, so that the rules see the values to be
        // inserted. In an update a default reaches the store only for a field the source has a
        // column for; other fields keep their stored value.
        for (const FieldDef& f : t.fields)
            if (r.isNull(f.name) && f.defaultValue.isValid())
                r.set(f.name, f.defaultValue);
        QString why;
        switch (table) {
        case MasterTable::Types:
            why = rules.checkType(mergedType(r));
            break;
        case MasterTable::Sets:
            why = rules.checkSetRow(r);
            break;
        case MasterTable::ModuleNames:
            why = rules.checkModuleName(r);
            break;
        case MasterTable::Modules:
            why = rules.checkModuleRow(r);
            break;
        }
        // Only keys of rows that passed the rules are remembered, so a row repeating the key of a
        // refused one is not called a duplicate.
        if (why.isEmpty() && keyedByRow(table)) {
            const QString key = keyOf(r, table);
            if (keys.contains(key))
                why = QStringLiteral("%1 %2 steht mehrmals in der Quelle.").arg(keyField(table), key);
            keys.insert(key);
        }
        if (!why.isEmpty()) {
            report.refused << where + why;
            continue;
        }
        rows << r;
    }
    // A module name other tables use cannot leave the table.
    if (table == MasterTable::ModuleNames && mode == ImportMode::Replace)
        for (const QString& used : modulesInUse(dm.store()))
            if (!keys.contains(used) && dm.store().findFirst("modulnev", "Modulkod", used))
                report.refused << QStringLiteral("Modul %1: fehlt in der Quelle, wird aber noch verwendet.").arg(used);
    // An empty source would only empty the table: a wrong file or sheet, not an intent.
    if (rows.isEmpty() && report.refused.isEmpty()) {
        report.error = QStringLiteral("Die Importquelle %1 hat keine Zeile; die Tabelle %2 bleibt unverändert.")
                           .arg(sourceName, t.sqlName);
        return report;
    }
    // The refusals of the whole source are gathered before giving up, so one run shows the user
    // what has to be corrected.
    if (!report.refused.isEmpty()) {
        report.error = QStringLiteral("%1: %2 Zeilen wurden abgewiesen; die Tabelle %3 bleibt unverändert.")
                           .arg(sourceName)
                           .arg(report.refused.size())
                           .arg(t.sqlName);
        return report;
    }

    // A replace that would take most of the table away needs the user's yes.
    if (mode == ImportMode::Replace) {
        ImportRefusal refusal(sourceName);
        // Comes after the checks, so the question is put only for a source whose rows were all
        // accepted.
        if (!allowWholesaleChange(t.sqlName, dm.store().count(t.sqlName), int(rows.size()), wholesale, &progress,
                                  refusal)) {
            report.error = refusal.text();
            return report;
        }
    }
    progress.progressBegin(QStringLiteral("Import %1").arg(t.sqlName), int(rows.size()));
    try {
        Store::Transaction tx(dm.store());
        Writer w(dm.store(), t, table, report, progress, sourceFields);
        // Merged types and module names go through upsert. A replace of module names does too, but
        // also removes the names the source lacks, while types are emptied and refilled. Sets and
        // modules merge by group or are replaced as a whole.
        if (keyedByRow(table))
            mode == ImportMode::Merge ? w.upsert(rows, false)
                                      : (table == MasterTable::ModuleNames ? w.upsert(rows, true) : w.replace(rows));
        else
            mode == ImportMode::Merge ? w.mergeGroups(rows) : w.replace(rows);
        tx.commit();
    } catch (const std::exception& e) {
        // The catch covers std::exception because the statement in mergeGroups can throw
        // SQLite::Exception besides the store's own errors.
        progress.progressEnd();
        // These counters were raised by writes that were not committed, so the report must not
        // show them.
        report.added = report.replaced = report.removed = 0;
        report.error = QString::fromUtf8(e.what());
        dm.invalidateCaches();
        return report;
    }
    progress.progressEnd();
    dm.invalidateCaches();
    report.ok = true;
    return report;
}

QString importReportText(const ImportReport& r) {
    if (r.ok)
        return QStringLiteral("Az importálás sikeresen befejeződött!\n%1: %2 neu, %3 ersetzt, %4 entfernt")
            .arg(r.table)
            .arg(r.added)
            .arg(r.replaced)
            .arg(r.removed);
    QString out = QStringLiteral("Hiba az importálásban!");
    if (!r.error.isEmpty())
        out += '\n' + r.error;
    // With 45 refused rows the text lists 40 and ends with "... und 5 weitere".
    for (qsizetype i = 0; i < r.refused.size() && i < kShownRefused; ++i)
        out += '\n' + clippedReason(r.refused[i]);
    if (r.refused.size() > kShownRefused)
        out += QStringLiteral("\n... und %1 weitere").arg(r.refused.size() - kShownRefused);
    return out;
}

// Ends with one report message whether reading, checking or writing failed or the import
// succeeded. The returned report holds the same result for callers that need more than the
// message.
ImportReport runMasterImport(TDM& dm, MasterTable table, const QString& source, ImportMode mode, Prompter& prompter,
                             WholesaleChange wholesale) {
    QString error;
    const std::optional<TableData> data = readImportSource(dm, table, source, &error);
    if (!data) {
        // No import ran, so the report is put together here with table, source and the reader's
        // error, and goes through the same text function as the others.
        ImportReport r;
        r.table = masterTableDef(table).sqlName;
        r.source = source;
        r.error = error;
        prompter.message(importReportText(r), Prompter::Kind::Error);
        return r;
    }
    // The module import has always confirmed that its source opened.
    if (table == MasterTable::Modules)
        prompter.message(QStringLiteral("ok"), Prompter::Kind::Information);
    ImportReport r = importMasterTable(dm, table, *data, mode, prompter, source, wholesale);
    prompter.message(importReportText(r), r.ok ? Prompter::Kind::Information : Prompter::Kind::Error);
    return r;
}

} // namespace hv
