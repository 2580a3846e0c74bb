/*
 * Loads, clears and saves a customer's discounts and fixed prices, moving them between workbooks
 * in one folder and the tables rabat, k005 and arlista. The file names come from the customer
 * code, which must be a whole number. load reads and checks both workbooks before it opens its
 * transaction, so a refused file counts as absent and its values end at 0. save works the other
 * way, through the table rabatexc, and writes discounts only. The settings value "rabnev" keeps
 * the name of the customer whose discounts are loaded.
 */
#include "sales/CustomerConditions.h"

#include "configurator/SizeRules.h"
#include "data/TDM.h"
#include "data/TableImport.h"
#include "platform/Prompter.h"
#include "platform/SettingsKey.h"
#include "platform/spreadsheet/TableSheet.h"
#include "sales/DiscountGroups.h"
#include "sales/SalesFiles.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <cmath>

namespace hv {

namespace {

const QString kPathMessage = QStringLiteral("Kérem ellenőrizze a file elérési útvonalát!!");

// Every discount, fixed price and K005 row to 0 / away, inside the caller's transaction.
void zeroConditions(Store& s) {
    // The statements go straight to the database, past the store's own methods, so each changed
    // table is reported with touch. The WHERE clauses keep rows that are already 0 from being
    // written again.
    SQLite::Database& db = s.db();
    db.exec("UPDATE \"rabat\" SET \"Rab\" = 0 WHERE \"Rab\" <> 0");
    db.exec("UPDATE \"arlista\" SET \"Fpreis\" = 0 WHERE \"Fpreis\" <> 0");
    db.exec("DELETE FROM \"k005\"");
    s.touch("rabat");
    s.touch("arlista");
    s.touch("k005");
}

// A number cell: empty is 0; a text must hold a number.
std::optional<double> numberCell(const QVariant& v) {
    // An empty cell gives 0.0 while nullopt means "not a number", so callers that need a filled
    // cell must test for NULL themselves.
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Bool)
        return std::isfinite(v.toDouble()) ? std::optional<double>(v.toDouble()) : std::nullopt;
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    double d = t.toDouble(&ok);
    if (!ok)
        d = QLocale().toDouble(t, &ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// A discount row that passed the checks: pg is whole and within plus or minus 1e9, rab lies from 0
// to 100.
struct GroupDiscount {
    int pg;
    double rab;
};

// The sheet "rabat" of a customer's discount workbook: columns PG and rab by
// name. Every row that cannot be taken goes into `refusal`; then nothing is.
std::optional<QList<GroupDiscount>> readDiscounts(const QString& path, ImportRefusal& refusal) {
    // Returns either every row or nothing. Problems are collected over the whole sheet first, so
    // that one message can name them all.
    QString error;
    const auto table = sheetToTable(path, QStringLiteral("rabat"), &error);
    if (!table) {
        refusal.fileProblem(error);
        return std::nullopt;
    }
    auto column = [&](const char* name) {
        for (int i = 0; i < table->columns.size(); ++i)
            if (table->columns[i].trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // Both columns are looked up before giving up, so a sheet lacking both reports both. The row
    // loop relies on the two indices being valid.
    const int cPg = column("pg"), cRab = column("rab");
    for (const auto& [c, name] : {std::pair{cPg, "PG"}, std::pair{cRab, "Rab"}})
        if (c < 0)
            refusal.fileProblem(QStringLiteral("die Spalte %1 fehlt im Blatt \"rabat\"").arg(QLatin1String(name)));
    if (refusal.any())
        return std::nullopt;
    QList<GroupDiscount> out;
    for (int i = 0; i < table->rows.size(); ++i) {
        const QVariantList& row = table->rows[i];
        const QVariant pg = row.value(cPg);
        if (pg.isNull() && row.value(cRab).isNull())
            continue; // an empty row
        const auto p = numberCell(pg);
        const auto r = numberCell(row.value(cRab));
        // The limit of 1e9 keeps the later conversion to int, and the negated number load uses,
        // within range. A row with a discount but no group is refused here; only a row with both
        // cells empty is skipped.
        if (pg.isNull() || !p || *p != std::trunc(*p) || std::fabs(*p) > 1e9)
            refusal.rowProblem(i + 1, i + 2, "PG",
                               QStringLiteral("\"%1\" ist keine Gruppennummer").arg(defaultText(pg)));
        else if (!r || *r < 0 || *r > 100)
            refusal.rowProblem(
                i + 1, i + 2, "Rab",
                QStringLiteral("\"%1\" ist kein Rabatt von 0 bis 100").arg(defaultText(row.value(cRab))));
        else
            out.append({int(*p), *r});
    }
    // Every group would stay at 0: the file is not what it should be.
    if (out.isEmpty() && !refusal.any())
        refusal.fileProblem(QStringLiteral("das Blatt \"rabat\" hat keine Datenzeile"));
    if (refusal.any())
        return std::nullopt;
    return out;
}

// The first sheet of a fixed-price workbook from row 2: A order number, B price,
// up to the first empty cell in A. Only articles of the catalogue, prices from
// 0 to what the field holds; every other row goes into `refusal`.
std::optional<QList<FixedPrice>> readFixedPrices(const Store& store, const QString& path, ImportRefusal& refusal) {
    // An empty list and nullopt differ: a workbook without prices is accepted and gives an empty
    // list, while any refused row gives nullopt. Each row reports its first problem only, as every
    // check ends with continue.
    QString error;
    const auto book = readWorkbook(path, &error);
    if (!book) {
        refusal.fileProblem(error);
        return std::nullopt;
    }
    QList<FixedPrice> out;
    if (book->sheets.isEmpty())
        return out;
    const TableDef& k005 = *findTable(QStringLiteral("k005"));
    const FieldDef& priceField = *k005.field(QStringLiteral("K005"));
    const Sheet& sheet = book->sheets.first();
    // Row 0 is skipped as the heading. The first empty order number ends the list, so anything
    // below a gap is not read.
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString bsnr = defaultText(sheet.cell(r, 0));
        if (bsnr.isEmpty())
            break;
        auto refuse = [&](const char* field, const QString& why) { refusal.rowProblem(r, r + 1, field, why); };
        const auto price = numberCell(sheet.cell(r, 1));
        if (!price) {
            refuse("K005", QStringLiteral("\"%1\" ist kein Preis").arg(defaultText(sheet.cell(r, 1))));
            continue;
        }
        if (*price < 0) {
            refuse("K005", QStringLiteral("der Preis %1 ist negativ").arg(*price));
            continue;
        }
        // Called only for its exception: the result is dropped, and a price the field cannot hold
        // is refused here instead of failing later inside load's transaction.
        try {
            Store::normalise(k005, priceField, *price);
        } catch (const StoreError& e) {
            refuse("K005", e.message());
            continue;
        }
        if (bsnr.size() > 24) {
            refuse("BSNR", QStringLiteral("die Bestellnummer \"%1\" ist länger als 24 Zeichen").arg(bsnr));
            continue;
        }
        // Either number will do, since load matches prices against both BSNR and BSNR2.
        if (!store.findFirst(QStringLiteral("arlista"), QStringLiteral("BSNR"), bsnr) &&
            !store.findFirst(QStringLiteral("arlista"), QStringLiteral("BSNR2"), bsnr)) {
            refuse("BSNR", QStringLiteral("die Bestellnummer \"%1\" steht nicht im Katalog").arg(bsnr));
            continue;
        }
        out.append({bsnr, *price});
    }
    if (refusal.any())
        return std::nullopt;
    return out;
}

} // namespace

CustomerConditions::CustomerConditions(TDM& dm, Prompter& prompter) : m_dm(dm), m_prompter(prompter) {
    m_heldName = loadedName();
}

QString CustomerConditions::loadedName() const {
    const auto key = SettingsKey::open(false);
    return key ? key->readString(QStringLiteral("rabnev")).value_or(QString()) : QString();
}

void CustomerConditions::setLoadedName(const QString& name) {
    if (auto key = SettingsKey::open(true)) {
        key->writeString(QStringLiteral("rabnev"), name);
        key->sync();
    }
    // Listeners get an empty string for a blank name, so the single space that reset stores
    // reaches them as "no customer".
    if (onLoadedNameChanged)
        onLoadedNameChanged(name.trimmed().isEmpty() ? QString() : name);
}

QString CustomerConditions::folder(const ProgramFolders& folders) {
    // Joined without a separator, so utvonal has to end with one.
    return folders.utvonal + QStringLiteral("rabat");
}

// Customer 1234 has discounts under the stem "1234" and fixed prices under "1234f".
QString CustomerConditions::workbookStem(qint64 code, bool fixedPrices) {
    return QString::number(code) + (fixedPrices ? QStringLiteral("f") : QString());
}

bool CustomerConditions::reset() {
    Store& s = m_dm.store();
    // The stored name is cleared only after the commit; on an error it stays, as the conditions it
    // belongs to were not committed as cleared.
    try {
        Store::Transaction tx(s);
        zeroConditions(s);
        tx.commit();
    } catch (const std::exception& e) {
        m_prompter.message(QStringLiteral("Fixár nullázási hiba\n") + QString::fromUtf8(e.what()),
                           Prompter::Kind::Error);
        return false;
    }
    setLoadedName(QStringLiteral(" "));
    return true;
}

// Returns nullopt only for a bad code or a database error. A missing or refused workbook still
// gives a result, whose discountWorkbook and fixedWorkbook flags tell which of the two was
// applied.
std::optional<CustomerConditions::LoadResult> CustomerConditions::load(const QString& code, const QString& name) {
    const auto number = wholeNumberCode(code);
    if (!number) {
        m_prompter.message(notWholeNumberMessage(code), Prompter::Kind::Warning);
        return std::nullopt;
    }
    m_heldName = name;
    LoadResult result;
    const QString dir = folder(m_dm.folders());
    QDir().mkpath(dir);

    std::optional<QList<GroupDiscount>> discounts;
    const QString discountPath = resolveWorkbookPath(dir, workbookStem(*number, false));
    if (!discountPath.isEmpty()) {
        // A refused workbook leaves discounts empty, and the load goes on with all groups at 0.
        ImportRefusal refusal(discountPath);
        discounts = readDiscounts(discountPath, refusal);
        // The groups stay at 0, as described; the message says which file and rows were not taken.
        if (!discounts)
            m_prompter.message(kPathMessage + QStringLiteral("\n") + refusal.text(), Prompter::Kind::Error);
    } else {
        m_prompter.message(
            QStringLiteral("Es gibt noch keinen gespeicherten Rabatt für diesen Kunde!\n%1 %2").arg(*number).arg(name) +
                QStringLiteral("\n%1 fehlt; alle Rabatte stehen auf 0.")
                    .arg(QDir::toNativeSeparators(workbookWritePath(dir, workbookStem(*number, false)))),
            Prompter::Kind::Warning);
    }

    std::optional<QList<FixedPrice>> fixed;
    bool fixedFailed = false;
    // Declared out here because its text is shown only after the transaction, together with the
    // other closing messages.
    ImportRefusal fixedRefusal;
    const QString fixedPath = resolveWorkbookPath(dir, workbookStem(*number, true));
    if (!fixedPath.isEmpty()) {
        fixedRefusal = ImportRefusal(fixedPath);
        fixed = readFixedPrices(m_dm.store(), fixedPath, fixedRefusal);
        fixedFailed = !fixed;
    }

    Store& s = m_dm.store();
    try {
        Store::Transaction tx(s);
        SQLite::Database& db = s.db();
        // Old discounts and k005 rows go in any case, even without a workbook, so that nothing of
        // the previous customer remains. Fpreis is left to the single catalogue pass below.
        db.exec("UPDATE \"rabat\" SET \"Rab\" = 0 WHERE \"Rab\" <> 0");
        db.exec("DELETE FROM \"k005\"");
        if (discounts) {
            SQLite::Statement upd(db, "UPDATE \"rabat\" SET \"Rab\" = ? WHERE \"PG\" = ?");
            // A discount applies to the group and its negative: 12 with 15 % sets PG 12 and PG
            // -12. Group 0 stops after one pass, as -0 is the same group and would be counted
            // twice. If a group is listed twice, the later row wins.
            for (const GroupDiscount& d : *discounts)
                for (int pg : {d.pg, -d.pg}) {
                    upd.bind(1, d.rab);
                    upd.bind(2, pg);
                    result.groups += upd.exec();
                    upd.reset();
                    if (d.pg == 0)
                        break;
                }
            result.discountWorkbook = true;
        }
        // The prices by order number; the last price of a number wins, as when
        // the rows are transferred one by one.
        db.exec("CREATE TEMP TABLE IF NOT EXISTS \"fixprice\" (\"bsnr\" TEXT PRIMARY KEY, \"price\" REAL)");
        // A temporary table lives as long as the connection, so rows could remain from an earlier
        // load.
        db.exec("DELETE FROM \"fixprice\"");
        if (fixed) {
            Store::BulkInserter ins(s, QStringLiteral("k005"), {QStringLiteral("BSNR"), QStringLiteral("K005")});
            // The hash reduces repeated numbers to the last price, because "bsnr" is the primary
            // key and a second insert would fail. k005 is given every row, and result.fixedPrices
            // counts the repeats too.
            QHash<QString, double> byNumber;
            for (const FixedPrice& f : *fixed) {
                ins.insert({f.bsnr, f.price});
                byNumber.insert(f.bsnr, f.price);
            }
            SQLite::Statement tmp(db, "INSERT INTO \"fixprice\" (\"bsnr\", \"price\") VALUES (?, ?)");
            for (auto it = byNumber.begin(); it != byNumber.end(); ++it) {
                tmp.bind(1, it.key().toStdString());
                tmp.bind(2, it.value());
                tmp.exec();
                tmp.reset();
            }
            result.fixedPrices = int(fixed->size());
            result.fixedWorkbook = true;
        }
        // One pass over the catalogue: every other fixed price goes back to 0;
        // a price found by the carton number wins over one by the order number.
        result.articles = db.exec("UPDATE \"arlista\" SET \"Fpreis\" = COALESCE("
                                  "(SELECT \"price\" FROM \"fixprice\" WHERE \"bsnr\" = \"arlista\".\"BSNR2\"), "
                                  "(SELECT \"price\" FROM \"fixprice\" WHERE \"bsnr\" = \"arlista\".\"BSNR\"), 0) "
                                  "WHERE \"Fpreis\" <> 0 OR \"BSNR\" IN (SELECT \"bsnr\" FROM \"fixprice\") "
                                  "OR \"BSNR2\" IN (SELECT \"bsnr\" FROM \"fixprice\")");
        db.exec("DELETE FROM \"fixprice\"");
        s.touch("arlista");
        s.touch("k005");
        s.touch("rabat");
        tx.commit();
    } catch (const std::exception& e) {
        m_prompter.message(QStringLiteral("Hiba\n") + QString::fromUtf8(e.what()), Prompter::Kind::Error);
        m_prompter.message(QStringLiteral("Konditionnen sind fertig!"), Prompter::Kind::Information);
        return std::nullopt;
    }
    // The name is stored only when discounts were taken, so loading fixed prices alone leaves the
    // previous name in the settings.
    if (discounts)
        setLoadedName(name);
    if (fixedPath.isEmpty())
        m_prompter.message(name + QStringLiteral(" Die Kunde hat keinen Fis-Preis festgelegt!"),
                           Prompter::Kind::Information);
    else if (fixedFailed)
        m_prompter.message(QStringLiteral("Fehler!\n") + fixedRefusal.text(), Prompter::Kind::Error);
    m_prompter.message(QStringLiteral("Konditionnen sind fertig!"), Prompter::Kind::Information);
    return result;
}

// Refused means a bad code, Declined that the user kept the existing workbook, Failed a store or
// file error. The table rabatexc is refilled before the question is asked, so it holds the new
// selection even after Declined.
CustomerConditions::SaveResult CustomerConditions::save(const QString& code, const QString& name, bool filter) {
    const auto number = wholeNumberCode(code);
    if (!number) {
        m_prompter.message(notWholeNumberMessage(code), Prompter::Kind::Warning);
        return SaveResult::Refused;
    }
    const QString dir = folder(m_dm.folders());
    const QString failed =
        QStringLiteral("Hiba az exportálásban!\n        Kérem ellenorizze létezik-e\n..\\dovudivov\\Rabat  könyvtár!");
    Store& s = m_dm.store();
    TableData table;
    // The field list of rabatexc fixes the column order for the heading and for each row of
    // values, so the two always line up.
    for (const FieldDef& f : findTable("rabatexc")->fields)
        table.columns << f.name;
    try {
        Store::Transaction tx(s);
        s.emptyTable(QStringLiteral("rabatexc"));
        DiscountGroups groups(m_dm, m_prompter);
        for (const Row& g : groups.view(filter, DiscountGroups::Order::Code)) {
            // Groups from 200 up are left out, and so are discounts that round to 0, such as 0.3.
            // When the workbook is loaded again, those groups end at 0.
            if (g.value("PG").toInt() >= 200 || roundHalfEven(g.value("Rab").toDouble()) == 0)
                continue;
            Row r;
            for (const QString& c : table.columns)
                r.set(c, g.value(c));
            s.insert(QStringLiteral("rabatexc"), r);
            QVariantList values;
            for (const QString& c : table.columns)
                values << g.value(c);
            table.rows << values;
        }
        tx.commit();
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return SaveResult::Failed;
    }
    const QString existing = resolveWorkbookPath(dir, workbookStem(*number, false));
    if (!existing.isEmpty() &&
        !m_prompter.askYesNo(name + QStringLiteral(" vevőnek már létezik rögzített kondíciója\n\nFelülírja?")))
        return SaveResult::Declined;
    // The new workbook replaces the old one only once it is written whole.
    const QString path = workbookWritePath(dir, workbookStem(*number, false));
    QString error;
    // Unlike load, save does not create the folder; without it nothing is written and the message
    // asks the user to check it.
    if (!QDir(dir).exists() || !writeTablesWorkbook(path, {{QStringLiteral("rabat"), table}}, &error)) {
        m_prompter.message(failed, Prompter::Kind::Error);
        return SaveResult::Failed;
    }
    // Removed only after the new file was written, so a failed write leaves the old one in place.
    // The absolute paths are compared because both may name the same file, which would otherwise
    // delete what was just saved.
    if (!existing.isEmpty() && QFileInfo(existing).absoluteFilePath() != QFileInfo(path).absoluteFilePath())
        QFile::remove(existing); // an old .xls would otherwise stand beside the new workbook
    m_prompter.message(QStringLiteral("Az mentés sikeresen befejeződött!"), Prompter::Kind::Information);
    return SaveResult::Saved;
}

// Reads back what the last load put into k005, not the prices in the catalogue, so numbers matched
// by BSNR2 appear as they stood in the workbook.
QList<FixedPrice> CustomerConditions::fixedPrices() const {
    QList<FixedPrice> out;
    for (const Row& r : m_dm.store().select(QStringLiteral("k005")))
        out.append({r.value("BSNR").toString(), r.value("K005").toDouble()});
    return out;
}

} // namespace hv
