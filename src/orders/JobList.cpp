/*
 * Turns a window list from a workbook or a separated text file into window descriptions.
 * readJobList brings either format into one table of strings with a line number per row, and
 * jobListFromTable interprets that table, so the rules for columns and cells are the same for
 * both. The header is resolved first, through the keys of columnAliases, and every later cell
 * lookup goes by those keys. A fault in the file or the header refuses the whole list, while a
 * fault in a row's cells is stored in that row's error and the other rows are still read.
 */
#include "orders/JobList.h"

#include "platform/Csv.h"
#include "platform/InputFile.h"
#include "platform/spreadsheet/Workbook.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace hv {

namespace {

constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

QString folded(QString s) {
    // Applied to header cells and aliases alike, so "BREITE " matches "Breite". Folding keeps ö as
    // ö, so a spelling such as "Hoehe" needs its own alias.
    return s.trimmed().toCaseFolded();
}

// ";" when the header has more of them than commas, a tab likewise; else ",".
QChar separatorOf(const QString& firstLine) {
    const qsizetype semicolons = firstLine.count(u';'), commas = firstLine.count(u','), tabs = firstLine.count(u'\t');
    // A tab has to outnumber both others: two tabs and two semicolons give the semicolon, and a
    // heading with none of the three gives the comma.
    if (tabs > semicolons && tabs > commas)
        return u'\t';
    return semicolons > commas ? u';' : u',';
}

QString cellText(const QVariant& v) {
    if (v.isNull())
        return {};
    // A cell value of 800.0 becomes "800", which wholeNumber() takes, while 800.5 stays "800.5"
    // and is refused there. Below 1e15 the cast to qint64 is exact.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    // toInt() fails on empty text, on decimals such as "12.5" and on values beyond the range of
    // int, so all of these end as no number.
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

GroupChoice choiceOf(const QString& text) {
    // A number is tried first, so "2" means the item with index 2 and not an item captioned "2".
    if (const auto i = wholeNumber(text))
        return GroupChoice::byIndex(*i);
    return {std::nullopt, text.trimmed()};
}

} // namespace

// The first part of each pair is the key used for cell lookups. The header search keeps its first
// match, so a name listed under two keys would go to the earlier one.
const QList<std::pair<QString, QStringList>>& columnAliases() {
    static const QList<std::pair<QString, QStringList>> aliases{
        {"label", {"Fenster", "Pos", "Position", "window", "label", "ablak"}},
        {"type", {"Typ", "type", "Tipus", "Típus", "Tipuskod"}},
        {"width", {"Breite", "width", "Szélesség", "Szelesseg", "Sirina", "Širina"}},
        {"height", {"Höhe", "Hoehe", "height", "Magasság", "Magassag", "Visina"}},
        {"third", {"Dritte", "third", "RAB", "Erab", "harmadik"}},
        {"qty", {"Menge", "Stück", "Stc.", "qty", "quantity", "Darab", "Kolicina"}},
        {"variant", {"Variante", "Tip", "variant", "Pánt", "Pant", "Ausführung"}},
        {"colour", {"Farbe", "colour", "color", "Szín", "Szin", "Boja"}},
        {"opening", {"Öffnung", "Oeffnung", "Öffnungsseite", "opening", "Nyitás", "Nyitas"}},
        {"material", {"Material", "material", "Séma", "Schema", "Anyag"}},
        {"options", {"Optionen", "options", "Opciók", "Opciok"}},
    };
    return aliases;
}

std::optional<JobList> jobListFromTable(const QList<QStringList>& table, const QList<int>& lines, QString* error) {
    const auto fail = [&](const QString& why) -> std::optional<JobList> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (table.isEmpty())
        return fail(QStringLiteral("Die Fensterliste ist leer: die erste Zeile muss die Spalten benennen."));
    QHash<QString, int> column;
    const QStringList& header = table.first();
    for (int c = 0; c < header.size(); ++c) {
        const QString name = folded(header[c]);
        // A column without a heading is passed over, but its cells still count when a row is
        // tested for being blank.
        if (name.isEmpty())
            continue;
        QString key;
        for (const auto& [k, names] : columnAliases())
            for (const QString& n : names)
                if (key.isEmpty() && folded(n) == name)
                    key = k;
        // Different names for one key collide too: "Breite" beside "width" is refused, because it
        // would be unclear which column gives the size.
        if (!key.isEmpty() && column.contains(key))
            return fail(QStringLiteral("Die Spalte \"%1\" steht zweimal in der Kopfzeile.").arg(header[c]));
        if (!key.isEmpty())
            column.insert(key, c);
        else
            return fail(QStringLiteral("Unbekannte Spalte \"%1\" in der Kopfzeile. Erlaubt sind: Fenster, Typ, Breite, "
                                       "Höhe, Dritte, Menge, Variante, Farbe, Öffnung, Material, Optionen.")
                            .arg(header[c]));
    }
    for (const char* required : {"type", "width", "height"})
        if (!column.contains(QLatin1String(required)))
            return fail(QStringLiteral("Die Kopfzeile braucht die Spalten Typ, Breite und Höhe."));

    JobList list;
    for (int r = 1; r < table.size(); ++r) {
        const QStringList& cells = table[r];
        const auto get = [&](const char* key) {
            // A column the header lacks and a row shorter than the header both read as an empty
            // cell.
            const int c = column.value(QLatin1String(key), -1);
            return c >= 0 && c < cells.size() ? cells[c].trimmed() : QString();
        };
        bool blank = true;
        for (const QString& cell : cells)
            blank = blank && cell.trimmed().isEmpty();
        if (blank)
            continue; // empty lines between the windows
        JobRow row;
        row.line = r < lines.size() ? lines[r] : r + 1;
        row.label = get("label");
        WindowDescription& d = row.window;
        const QString type = get("type");
        if (const auto code = wholeNumber(type))
            d.type = *code;
        else
            d.typeName = type;
        QStringList bad;
        // Returns true only when `out` was written. An empty optional cell is passed over in
        // silence, but an empty required one reaches wholeNumber() and is reported as no number.
        // Zero is accepted; a negative number gets the same message as text.
        const auto size = [&](const char* key, const QString& caption, int& out, bool required) {
            const QString text = get(key);
            if (text.isEmpty() && !required)
                return false;
            const auto v = wholeNumber(text);
            if (!v || *v < 0) {
                bad << QStringLiteral("%1 \"%2\" ist keine ganze Zahl").arg(caption, text);
                return false;
            }
            out = *v;
            return true;
        };
        if (type.isEmpty())
            bad << QStringLiteral("kein Typ");
        size("width", QStringLiteral("Breite"), d.width, true);
        size("height", QStringLiteral("Höhe"), d.height, true);
        int third = 0;
        // The third size is set only when its cell held a number, so a missing size stays distinct
        // from a given 0.
        if (size("third", QStringLiteral("Dritte"), third, false))
            d.third = third;
        // The quantity is tested as a number but kept as text; when it is left unset,
        // JobListRunner::windowText() shows 1.
        if (!get("qty").isEmpty()) {
            d.quantity = get("qty");
            if (!wholeNumber(*d.quantity))
                bad << QStringLiteral("Menge \"%1\" ist keine ganze Zahl").arg(*d.quantity);
        }
        // An empty cell leaves its choice untouched, and the run later compares only the choices
        // that were given.
        for (const auto& [key, slot] : {std::pair{"variant", &d.variant}, std::pair{"colour", &d.colour},
                                        std::pair{"opening", &d.opening}, std::pair{"material", &d.material}})
            if (!get(key).isEmpty())
                *slot = choiceOf(get(key));
        // A run of separators counts as one, so "gear3 + rail" gives just the tokens gear3 and
        // rail.
        static const QRegularExpression split(QStringLiteral("[\\s,+]+"));
        for (const QString& token : get("options").split(split, Qt::SkipEmptyParts)) {
            const QString t = folded(token);
            if (t == u"gear3" || t == u"3")
                d.gear3 = true;
            else if (t == u"gear15" || t == u"15")
                d.gear15 = true;
            else if (t == u"rail" || t == u"ts" || t == u"laufschiene")
                d.rail = true;
            else if (t == u"corner" || t == u"eckband")
                d.corner = true;
            else
                bad << QStringLiteral("unbekannte Option \"%1\"").arg(token);
        }
        // The faults of a row are reported together, for example: kein Typ; Breite "abc" ist keine
        // ganze Zahl. The row is appended all the same, so it appears in the results as refused.
        if (!bad.isEmpty())
            row.error = bad.join(QStringLiteral("; ")) + u'.';
        list.rows.append(row);
    }
    // A heading alone is no job list: nothing to check, nothing to take.
    if (list.rows.isEmpty())
        return fail(QStringLiteral("Die Fensterliste hat unter der Kopfzeile keine Zeile."));
    return list;
}

std::optional<JobList> readJobList(const QString& path, QString* error) {
    const auto fail = [&](const QString& why) -> std::optional<JobList> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("Die Fensterliste %1 wurde nicht gefunden.").arg(path));
    const QString suffix = info.suffix().toLower();
    QList<QStringList> table;
    QList<int> lines;
    // The suffix alone decides the format; any other one, or none, is read as separated text.
    if (suffix == u"xlsx" || suffix == u"xls") {
        QString why;
        const std::optional<Workbook> book = readWorkbook(path, &why);
        if (!book)
            return fail(why);
        if (book->sheets.isEmpty() || book->sheets.first().isEmpty())
            return fail(QStringLiteral("Die Fensterliste %1 hat kein ausgefülltes Blatt.").arg(path));
        const Sheet& sheet = book->sheets.first();
        for (int r = 0; r < sheet.rowCount(); ++r) {
            QStringList cells;
            for (const QVariant& v : sheet.row(r))
                cells << cellText(v);
            table << cells;
            lines << r + 1;
        }
    } else {
        QString why;
        std::optional<QByteArray> read = readInputFile(path, kMaxFileSize, &why);
        if (!read)
            return fail(why);
        QByteArray bytes = std::move(*read);
        // The separator from the heading's bytes; the reader checks the UTF-8 of every field.
        const QString heading = QString::fromUtf8(bytes.left(bytes.indexOf('\n')));
        // QBuffer works on `bytes` itself, so the array has to outlive both the buffer and the
        // reader.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CsvReader reader(buffer, char(separatorOf(heading).unicode()));
        QStringList record;
        while (reader.next(record)) {
            table << record;
            lines << reader.recordLine();
        }
        // Tested once the loop has ended; an error drops the records collected so far, so half a
        // list is not taken for a whole one.
        if (!reader.error().isEmpty())
            return fail(QStringLiteral("Fensterliste %1, %2: %3").arg(path, reader.errorWhere(), reader.error()));
    }
    auto list = jobListFromTable(table, lines, error);
    // jobListFromTable() sets `error` whenever it returns nothing, so only the path has to be put
    // in front of its reason.
    if (list)
        list->path = path;
    else if (error)
        *error = QStringLiteral("Fensterliste %1: %2").arg(path, *error);
    return list;
}

} // namespace hv
