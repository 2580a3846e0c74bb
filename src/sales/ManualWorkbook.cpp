// The manual list's workbook: checking its numbers against the catalogue and importing it.
#include "data/TDM.h"
#include "platform/Prompter.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/WorkbookWriter.h"
#include "sales/ManualList.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cmath>

namespace hv {

namespace {

constexpr int kNumber = 0, kQuantity = 1, kUnit = 2; // columns A, B, C
constexpr quint32 kBlue = 0x0000FF;                  // 16711680 in the spreadsheet's own colour encoding

// A cell as the text the program compares: whole numbers without decimals.
QString cellText(const QVariant& v) {
    // A null or invalid cell gives an empty string, which the check loop takes in column A as the
    // end of the list.
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // A number typed into a cell arrives as a double, so 12345.0 must become "12345" to match
        // a catalogue number. Below 1e15 a whole double converts to qint64 exactly; larger,
        // fractional and non-finite values take the general form with 15 significant digits, so
        // 2.5 stays "2.5".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString().trimmed();
}

// Accepts a whole double in the int range, or text that parses as an int once trimmed: 12.0 and "
// 12 " give 12, while 2.5, an empty cell and "12 db" give nothing. The range is tested before the
// cast because converting an out-of-range double to int is undefined.
std::optional<int> wholeNumber(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0)
            return int(d);
        return std::nullopt;
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const int i = v.toString().trimmed().toInt(&ok);
        if (ok)
            return i;
    }
    return std::nullopt;
}

// The workbook the check writes: the same file when it is an .xlsx, else an .xlsx beside it.
QString rewrittenPath(const QString& path) {
    const QFileInfo fi(path);
    if (fi.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return path;
    // completeBaseName drops just the last suffix: "list.old.xls" becomes "list.old.xlsx" in the
    // same folder.
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".xlsx"));
}

} // namespace

struct ManualList::CheckedSheet {
    Sheet sheet;     // the active sheet with the rewritten numbers
    int lastRow = 0; // rows 1 .. lastRow - 1 hold articles (row 0 is the heading)
};

QString ManualList::defaultWorkbook() const {
    return resolveWorkbookPath(m_dm.folders().utvonal + QStringLiteral("text"), QStringLiteral("manual"));
}

// Returns false in each case, so that a bool method can report and leave in one statement. The
// progress display is closed before the messages appear.
bool ManualList::failFormat(const QString& detail) {
    m_prompter->progressEnd();
    if (!detail.isEmpty())
        m_prompter->message(detail, Prompter::Kind::Warning);
    m_prompter->message(QStringLiteral("Hibás adatformátum"), Prompter::Kind::Error);
    return false;
}

// Replaces the known numbers of the first sheet by the current catalogue ones and saves the result
// at rewrittenPath. The returned sheet carries the same replacements, so the import need not read
// the file again. With listUnknown the unmatched numbers go to m_errors. A failure is reported
// here and gives nullopt, so callers add no message.
std::optional<ManualList::CheckedSheet> ManualList::runCheck(const QString& path, bool listUnknown) {
    QString error;
    const std::optional<Workbook> book = readWorkbook(path, &error);
    if (!book || book->sheets.isEmpty()) {
        failFormat(book ? QStringLiteral("%1 enthält kein Tabellenblatt.").arg(QDir::toNativeSeparators(path)) : error);
        return std::nullopt;
    }
    // Current catalogue number by shortened number; the first in key order wins.
    QHash<QString, QString> current;
    try {
        for (const Row& r : m_dm.store().select(QStringLiteral("arlista"))) {
            const QString bsnr = r.value(QStringLiteral("BSNR")).toString();
            const QString s = shortenedOrderNumber(bsnr);
            if (!current.contains(s))
                current.insert(s, bsnr);
        }
    } catch (const StoreError& e) {
        failFormat(e.message());
        return std::nullopt;
    }

    CheckedSheet checked;
    checked.sheet = book->sheets.first();
    Sheet& sheet = checked.sheet;
    WorkbookWriter writer(rewrittenPath(path));
    // The sheets are all copied first because the result may take the place of the source file;
    // one left out here would be missing from it afterwards.
    for (const Sheet& s : book->sheets) {
        SheetWriter& out = writer.addSheet(s.name());
        for (int r = 0; r < s.rowCount(); ++r) {
            const QVariantList values = s.row(r);
            for (int c = 0; c < values.size(); ++c)
                if (!values[c].isNull())
                    out.setCell(r, c, values[c]);
        }
    }
    SheetWriter& out = writer.sheet(0);
    int r = 1;
    m_prompter->progressBegin(QStringLiteral("Ellenörzés"), std::max(1, sheet.rowCount() - 1));
    // The list ends at the first blank cell in column A, so rows below a gap are neither checked
    // nor imported.
    for (; !cellText(sheet.cell(r, kNumber)).isEmpty(); ++r) {
        const QString shortened = shortenedOrderNumber(cellText(sheet.cell(r, kNumber)).toUpper());
        const auto it = current.constFind(shortened);
        if (it != current.constEnd()) {
            sheet.setCell(r, kNumber, *it);
            out.setCell(r, kNumber, *it, CellFormat().setBold(false).setFontColor(0));
        } else {
            // An unmatched number keeps its value and is marked bold blue in the file. The import
            // passes listUnknown as false, because it lists such numbers itself and they would
            // otherwise appear twice.
            out.setCell(r, kNumber, sheet.cell(r, kNumber), CellFormat().setBold().setFontColor(kBlue));
            if (listUnknown)
                m_errors << shortened;
        }
        if (r % 100 == 0)
            m_prompter->progressStep(r);
    }
    checked.lastRow = r;
    // The import empties the check list with its own rows, so that a refused import leaves it.
    if (listUnknown) {
        try {
            m_dm.store().emptyTable(QStringLiteral("control"));
        } catch (const StoreError&) {
            // the check list is only a working table
        }
    }
    if (!writer.save(&error)) {
        failFormat(error);
        return std::nullopt;
    }
    m_prompter->progressEnd();
    m_prompter->message(QStringLiteral("Ellenőrzés befejeződött!"));
    return checked;
}

QString ManualList::existingWorkbook(const QString& path, const QString& missingMessage) {
    // Cleared before the path is tested, so a missing workbook does not leave the numbers of an
    // earlier run in the list.
    m_errors.clear();
    const QString p = path.isEmpty() ? defaultWorkbook() : path;
    if (p.isEmpty() || !QFileInfo::exists(p)) {
        // The program's words, then where the workbook was looked for.
        const QString expected =
            p.isEmpty() ? workbookWritePath(m_dm.folders().utvonal + QStringLiteral("text"), QStringLiteral("manual"))
                        : p;
        m_prompter->message(missingMessage + QStringLiteral("\n") + QDir::toNativeSeparators(expected),
                            Prompter::Kind::Warning);
        return {};
    }
    return p;
}

// True means that the check ran and the file was saved, even if some numbers were unknown; those
// are in m_errors.
bool ManualList::check(const QString& path) {
    const QString p = existingWorkbook(path, QStringLiteral("Manual.xls nem létezk"));
    return !p.isEmpty() && runCheck(p, true).has_value();
}

bool ManualList::importWorkbook(const QString& path) {
    const QString p = existingWorkbook(path, QStringLiteral("Manuals.xls nem létezk"));
    if (p.isEmpty())
        return false;
    const auto checked = runCheck(p, false);
    if (!checked)
        return false;

    struct Pending {
        QString bsnr;
        int db;
    };
    // Rows are collected here first, so that nothing is written to the store until the whole list
    // has been looked at.
    QList<Pending> pending;
    QStringList bad;
    for (int r = 1; r < checked->lastRow; ++r) {
        const QString number = cellText(checked->sheet.cell(r, kNumber)).toUpper();
        const Article* a = m_dm.article(number);
        // An unknown number is listed and skipped; unlike a bad quantity, it does not stop the
        // import.
        if (!a) {
            m_errors << number;
            continue;
        }
        const QString unit = cellText(checked->sheet.cell(r, kUnit)).toUpper();
        // The unit may select another number than the one in column A, so the choice is looked up
        // again. A blank or uncatalogued choice drops the row without an entry in m_errors.
        const QString chosen = importNumber(unit, number, {a->BSNR, a->BSNR2, a->PE, a->Kpe});
        if (chosen.isEmpty() || !m_dm.article(chosen))
            continue;
        const QVariant q = checked->sheet.cell(r, kQuantity);
        const auto db = wholeNumber(q);
        if (!db) {
            // Row index 4 is reported as "Zeile 5", since spreadsheet rows count from 1. Both
            // texts go into one arg call, so that a "%3" inside the first is not taken for a
            // placeholder.
            bad << QStringLiteral("Zeile %1: %2  ->  \"%3\"").arg(r + 1).arg(number, cellText(q));
            continue;
        }
        pending.append({chosen, *db});
    }
    if (!bad.isEmpty())
        return failFormat(QStringLiteral("%1: Die Menge muss eine ganze Zahl sein; es wurde nichts importiert:\n%2")
                              .arg(QDir::toNativeSeparators(p), bad.join(QLatin1Char('\n'))));
    if (pending.isEmpty())
        return failFormat(QStringLiteral("%1: keine Zeile mit einer Bestellnummer des Katalogs; es wurde nichts "
                                         "importiert.")
                              .arg(QDir::toNativeSeparators(p)));
    try {
        // Emptying "control" and adding the lines share one transaction, committed after the last
        // insert. Rows already in "manual" are not deleted here, so the import adds to them.
        Store::Transaction tx(m_dm.store());
        m_dm.store().emptyTable(QStringLiteral("control"));
        Store::BulkInserter insert(m_dm.store(), QStringLiteral("manual"),
                                   {QStringLiteral("BSNR"), QStringLiteral("Db")});
        for (const Pending& line : pending)
            insert.insert({line.bsnr, line.db});
        tx.commit();
    } catch (const StoreError& e) {
        return failFormat(e.message());
    }
    m_prompter->message(QStringLiteral("Importálás sikeresen befejeződött!"));
    m_prompter->message(
        QStringLiteral("%1: %2 Zeilen importiert.").arg(QDir::toNativeSeparators(p)).arg(pending.size()));
    return true;
}

} // namespace hv
