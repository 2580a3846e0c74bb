/*
 * Moves articles of other makers between a workbook, the staging table "import" and the catalogue.
 * importWorkbook and exportWorkbook touch only the staging table; the catalogue changes when
 * applyToCatalogue runs. Both merges work alike: they load the known keys with their row ids into
 * a hash, then update or insert row by row inside one transaction. When a merge fails they return
 * a fresh Result, so that counts of uncommitted rows do not reach the caller.
 */
#include "masterdata/ForeignArticles.h"

#include "data/TDM.h"
#include "masterdata/CatalogueArticle.h"
#include "masterdata/CatalogueRepository.h"
#include "masterdata/StagedPriceList.h"
#include "platform/spreadsheet/TableSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace hv::foreign {

namespace {

// The field order of this definition matters: importWorkbook takes field 0 as the key, and
// exportWorkbook writes its columns in this order.
const TableDef& importTable() {
    return *findTable(QStringLiteral("import"));
}

// Carries a finished message with file, row and field out of the nested loops. Thrown inside the
// transaction's scope, it leaves before the commit is reached.
struct Failure {
    QString text;
};

// Text fields take the cell's text form, so an order number typed as a number is still stored as
// text. For other fields a Boolean cell becomes 1 or 0.
QVariant cellValue(const FieldDef& f, const QVariant& v) {
    if (f.isText())
        return cellText(v);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v;
}

} // namespace

Result importWorkbook(TDM& dm, const QString& workbookPath) {
    Result r;
    Prompter& p = dm.prompter();
    const QString failText = QStringLiteral("Hiba az importálásban!\nKérem ellenőrizze a file elérési útvonalát!!");
    QString error;
    const auto t = QFileInfo::exists(workbookPath)
                       ? staged::readWorkbookTable(workbookPath, QStringLiteral("import"), &error)
                       : std::nullopt;
    if (!t) {
        p.message(error.isEmpty() ? failText : failText + '\n' + error, Prompter::Kind::Error);
        return r;
    }
    const TableDef& it = importTable();
    // Holds one entry per workbook column: the index of the table field its heading names. Columns
    // with a negative index are passed over when the rows are read.
    QList<int> fieldOf;
    for (const QString& c : t->columns)
        fieldOf << it.fieldIndex(c.trimmed());
    // Without the key column no row could be matched with a stored one, so the import stops before
    // a transaction is opened.
    if (!fieldOf.contains(0)) {
        p.message(failText + '\n' +
                      QStringLiteral("%1: die Spalte Bsnr fehlt.").arg(QDir::toNativeSeparators(workbookPath)),
                  Prompter::Kind::Error);
        return r;
    }
    const QString file = QDir::toNativeSeparators(workbookPath);
    try {
        Store& s = dm.store();
        Store::Transaction tx(s);
        // One read of the table replaces a query per workbook row. New rows are added to the hash
        // as well, so a Bsnr that comes twice in the workbook is inserted once and then updated,
        // and the later row wins.
        QHash<QString, qint64> rowids;
        for (const Row& row : s.select(QStringLiteral("import")))
            rowids.insert(row.value("Bsnr").toString(), row.rowid);
        for (int n = 0; n < t->rows.size(); ++n) {
            Row row;
            bool any = false;
            for (int c = 0; c < fieldOf.size(); ++c) {
                if (fieldOf[c] < 0)
                    continue;
                const FieldDef& f = it.fields[fieldOf[c]];
                const QVariant v = cellValue(f, t->rows[n].value(c));
                any = any || (v.isValid() && !v.isNull());
                try {
                    row.set(f.name, Store::normalise(it, f, v));
                } catch (const StoreError& e) {
                    // Rows count from 0 and the heading takes the first sheet row, so n = 0 is
                    // reported as row 2.
                    throw Failure{
                        QStringLiteral("%1, Zeile %2, Feld %3: %4").arg(file).arg(n + 2).arg(f.name, e.message())};
                }
            }
            // Rows without a value in the mapped columns are skipped before the check of required
            // fields, which would otherwise refuse the whole file for a blank line.
            if (!any)
                continue;
            const QString bsnr = row.value("Bsnr").toString();
            for (const FieldDef& f : it.fields)
                if (f.required && row.isNull(f.name))
                    throw Failure{QStringLiteral("%1, Zeile %2, Feld %3: Bitte füllen Sie diese field aus!")
                                      .arg(file)
                                      .arg(n + 2)
                                      .arg(f.name)};
            // value() returns 0 for a key that is not in the hash, so 0 stands for "not stored
            // yet" here.
            row.rowid = rowids.value(bsnr);
            if (row.rowid) {
                s.update(QStringLiteral("import"), row);
                ++r.updated;
            } else {
                rowids.insert(bsnr, s.insert(QStringLiteral("import"), row));
                ++r.inserted;
            }
            ++r.rows;
        }
        tx.commit();
    } catch (const Failure& f) {
        p.message(failText + '\n' + f.text, Prompter::Kind::Error);
        // The counts gathered in r belong to writes that were not committed, so they are dropped.
        return Result{};
    } catch (const StoreError& e) {
        p.message(failText + '\n' + e.message(), Prompter::Kind::Error);
        return Result{};
    }
    r.ok = true;
    p.message(QStringLiteral("Az importálás  sikeresen befejeződött!"));
    return r;
}

Result exportWorkbook(TDM& dm, const QString& workbookPath) {
    Result r;
    Prompter& p = dm.prompter();
    QDir().mkpath(QFileInfo(workbookPath).absolutePath());
    // The old file is removed before the sheet is added, so that sheets it held do not end up
    // beside the new one.
    QFile::remove(workbookPath);
    TableData t;
    const TableDef& it = importTable();
    for (const FieldDef& f : it.fields)
        t.columns << f.name;
    QString error;
    try {
        for (const Row& row : dm.store().select(QStringLiteral("import"))) {
            QVariantList values;
            for (const FieldDef& f : it.fields)
                values << row.value(f.name);
            t.rows << values;
        }
        r.ok = appendTableAsSheet(workbookPath, QStringLiteral("import"), t, &error);
    } catch (const StoreError& e) {
        error = e.message();
    }
    // A failed read of the table and a failed write of the sheet both arrive here with ok still
    // false.
    if (!r.ok) {
        p.message(QStringLiteral("Hiba az exportálásban!\nIsmételje meg újra!\n%1").arg(error), Prompter::Kind::Error);
        return r;
    }
    r.rows = int(t.rows.size());
    p.message(QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));
    return r;
}

Result applyToCatalogue(TDM& dm) {
    Result r;
    try {
        Store& s = dm.store();
        Store::Transaction tx(s);
        CatalogueRepository repo(s);
        QHash<QString, qint64> rowids;
        for (const auto& k : repo.keys(Art::BSNR))
            rowids.insert(k.key, k.rowid);
        // These fields are written for found and new articles alike. BSNR is left out as the key
        // of the match, and Fpreis and Epreis are left out so that an update keeps the prices an
        // existing article has there.
        static const QList<Art> fields{Art::BSNR2, Art::ARTIKEL, Art::BEZEICHN, Art::Nemet,  Art::Szerb,
                                       Art::PE,    Art::Kpe,     Art::PREIS,    Art::Kpreis, Art::Grupp};
        for (const Row& row : s.select(QStringLiteral("import"))) {
            CatalogueArticle a;
            // The hash look-up compares exact text, so the code is first brought to the
            // catalogue's upper-case form: " ab12 " becomes "AB12".
            a[Art::BSNR] = row.value("Bsnr").toString().trimmed().toUpper();
            a[Art::BSNR2] = trimmedText(row.value("bsnr2"));
            a[Art::ARTIKEL] = trimmedText(row.value("artikel"));
            a[Art::BEZEICHN] = trimmedText(row.value("Megnevezes"));
            a[Art::Nemet] = trimmedText(row.value("Nemet"));
            a[Art::Szerb] = trimmedText(row.value("Szerb"));
            a[Art::PE] = row.value("pe");
            a[Art::Kpe] = row.value("kpe");
            a[Art::PREIS] = row.value("preis");
            a[Art::Kpreis] = row.value("kpreis");
            a[Art::Grupp] = row.value("rabatt");
            a.rowid = rowids.value(a.bsnr());
            if (a.rowid) {
                repo.update(a, fields);
                ++r.updated;
            } else {
                // A blank fixed or second price would make every order line of it fail.
                a[Art::Fpreis] = 0.0;
                a[Art::Epreis] = a[Art::PREIS];
                QList<Art> insert{Art::BSNR, Art::Fpreis, Art::Epreis};
                insert << fields;
                // Remembering the new row id makes two staging rows whose codes differ only in
                // case or outer spaces end as one article, the second updating the first.
                rowids.insert(a.bsnr(), repo.insert(a, insert));
                ++r.inserted;
            }
            ++r.rows;
        }
        tx.commit();
        // Both calls follow the commit, so a merge that fails leaves the caches as they are.
        repo.touch();
        dm.invalidateCaches();
    } catch (const StoreError& e) {
        dm.prompter().message(
            e.code() == TextTooLong || e.code() == ValueTooLarge
                ? QStringLiteral("Die fremden Artikel passen nicht in den Katalog:\n%1").arg(e.message())
                : e.message(),
            Prompter::Kind::Error);
        return Result{};
    }
    r.ok = true;
    return r;
}

bool emptyTable(TDM& dm) {
    // A "No" and a store error both return false; the error also shows a message.
    if (!dm.prompter().askYesNo(QStringLiteral("Biztos törölni akarja?")))
        return false;
    try {
        Store::Transaction tx(dm.store());
        dm.store().emptyTable(QStringLiteral("import"));
        tx.commit();
    } catch (const StoreError& e) {
        dm.prompter().message(e.message(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

} // namespace hv::foreign
