/*
 * Turns a loaded table of articles into typed article records checked against the schema of
 * arlista, stopping at the first row it cannot accept. Column names are first mapped to schema
 * fields, then each non-blank row is converted value by value. Values that already have the
 * field's type take a quick path through plainValue; the rest go through Store::normalise, whose
 * errors become messages naming file, row and field. The caller gets the whole list or nothing, so
 * a failed read leaves no partial result.
 */
#include "masterdata/CatalogueArticle.h"

#include "data/Schema.h"
#include "data/Store.h"
#include "platform/spreadsheet/TableSheet.h"

#include <QDir>
#include <QHash>
#include <cmath>

namespace hv {

// The enum value is used directly as an index, so the order of Art must match the order of the
// fields in the arlista schema.
QString articleFieldName(Art f) {
    static const TableDef& t = *findTable(QStringLiteral("arlista"));
    return t.fields[int(f)].name;
}

// A blank group gives nullopt, which keeps it distinct from a group stored as 0.
std::optional<int> CatalogueArticle::group() const {
    const QVariant& g = (*this)[Art::Grupp];
    return g.isValid() && !g.isNull() ? std::optional<int>(g.toInt()) : std::nullopt;
}

std::optional<double> CatalogueArticle::number(Art f) const {
    const QVariant& x = (*this)[f];
    return x.isValid() && !x.isNull() ? std::optional<double>(x.toDouble()) : std::nullopt;
}

const QStringList& priceListFields() {
    static const QStringList f{"BSNR", "BSNR2", "ARTIKEL", "BEZEICHN", "Nemet",  "Szerb",
                               "PE",   "Kpe",   "PREIS",   "Epreis",   "Kpreis", "Grupp"};
    return f;
}

// Null, empty and whitespace-only values all become an invalid QVariant, the one form of blank
// used here.
QVariant trimmedText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    const QString s = v.toString().trimmed();
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Whole numbers lose their decimal form: 4711.0 becomes "4711", while 12.5 goes on to trimmedText.
// Below 1e15 a double still holds each whole number exactly and the cast to qint64 cannot
// overflow.
QVariant cellText(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
    }
    return trimmedText(v);
}

// The stored form of a value that already has its field's type, or nothing
// when the store's own checks must decide (conversions, too long, out of range).
static std::optional<QVariant> plainValue(const FieldDef& f, const QVariant& v) {
    // Two kinds of empty must be kept apart: an optional holding an invalid QVariant means the
    // value is settled as blank, nullopt means it is undecided and must go to the store.
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QString: {
        if (!f.isText())
            return std::nullopt;
        QString s = v.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        if (f.upperCase)
            s = s.toUpper();
        // Measured after trimming and upper-casing, because upper-casing can lengthen a text: "ß"
        // becomes "SS".
        if (f.size > 0 && s.size() > f.size)
            return std::nullopt;
        return QVariant(s);
    }
    case QMetaType::Int:
        if (f.type == FieldType::Integer)
            return v;
        if (f.type == FieldType::Float)
            return QVariant(double(v.toInt()));
        return std::nullopt;
    case QMetaType::Double:
        // Infinities, NaN and fields with a maximum are left to the store's checks.
        if (f.type == FieldType::Float && std::isfinite(v.toDouble()) && !f.maximum)
            return v;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

static bool isPrice(Art f) {
    return f == Art::PREIS || f == Art::Epreis || f == Art::Fpreis;
}

std::optional<QList<CatalogueArticle>> articlesFromTable(const TableData& table, const QString& fileName,
                                                         const ArticleReadRules& rules, QString* error) {
    const TableDef& t = *findTable(QStringLiteral("arlista"));
    const QString file = QDir::toNativeSeparators(fileName);
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    // Indexed by schema field, holding the table's column or -1 when there is none. Unknown
    // columns are ignored, and of a repeated column the first one counts.
    std::array<int, kArticleFieldCount> column;
    column.fill(-1);
    for (int c = 0; c < table.columns.size(); ++c) {
        const int f = t.fieldIndex(table.columns[c].trimmed());
        if (f >= 0 && column[size_t(f)] < 0)
            column[size_t(f)] = c;
    }
    for (const QString& name : rules.requiredColumns)
        if (column[size_t(t.fieldIndex(name))] < 0)
            return fail(QStringLiteral("%1: die Spalte %2 fehlt.").arg(file, name));

    QList<CatalogueArticle> out;
    out.reserve(table.rows.size());
    QHash<QString, int> seen;
    seen.reserve(table.rows.size());
    for (int r = 0; r < table.rows.size(); ++r) {
        const QVariantList& row = table.rows[r];
        // Blank rows are skipped below but still counted, so messages match the source: with
        // firstRowNumber 2, index 3 is row 5.
        const int rowNumber = rules.firstRowNumber + r;
        bool any = false;
        for (const QVariant& x : row)
            if (x.isValid() && !x.isNull() && !(x.typeId() == QMetaType::QString && x.toString().trimmed().isEmpty()))
                any = true;
        if (!any)
            continue;
        CatalogueArticle a;
        a.sourceRow = rowNumber;
        for (int f = 0; f < kArticleFieldCount; ++f) {
            if (column[size_t(f)] < 0)
                continue;
            const FieldDef& fd = t.fields[f];
            // A row shorter than the header yields an invalid QVariant here, which reads as blank.
            QVariant raw = row.value(column[size_t(f)]);
            // Values of the right type (a Paradox list) need only the checks the store would add.
            if (const auto quick = plainValue(fd, raw)) {
                a.v[size_t(f)] = *quick;
                // A negative price, say -5.0 in PREIS, does not leave the loop early; it runs on
                // to the price check below, which refuses it with its own message.
                if (!(isPrice(Art(f)) && quick->isValid() && quick->toDouble() < 0))
                    continue;
            }
            if (fd.isText())
                raw = cellText(raw);
            else if (raw.typeId() == QMetaType::Bool)
                raw = raw.toBool() ? 1 : 0;
            try {
                a.v[size_t(f)] = Store::normalise(t, fd, raw);
            } catch (const StoreError& e) {
                QString why = e.message();
                if (e.code() == TextTooLong)
                    why = QStringLiteral("der Text \"%1\" ist länger als %2 Zeichen").arg(raw.toString()).arg(fd.size);
                else if (fd.type == FieldType::Float)
                    why = QStringLiteral("\"%1\" ist keine Zahl").arg(raw.toString());
                else if (e.code() != ValueTooLarge)
                    why = QStringLiteral("\"%1\" ist keine ganze Zahl").arg(raw.toString());
                return fail(QStringLiteral("%1, Zeile %2, Feld %3: %4").arg(file).arg(rowNumber).arg(fd.name, why));
            }
            if (isPrice(Art(f)) && a.v[size_t(f)].isValid() && a.v[size_t(f)].toDouble() < 0)
                return fail(QStringLiteral("%1, Zeile %2, Feld %3: negativer Preis %4")
                                .arg(file)
                                .arg(rowNumber)
                                .arg(fd.name)
                                .arg(a.v[size_t(f)].toDouble()));
        }
        const QString bsnr = a.bsnr();
        if (bsnr.isEmpty())
            return fail(QStringLiteral("%1, Zeile %2, Feld BSNR: die Bestellnummer fehlt.").arg(file).arg(rowNumber));
        if (rules.refuseDuplicates) {
            // Holds the row where each number first appeared, so the message can point to both
            // places.
            const auto it = seen.constFind(bsnr);
            if (it != seen.constEnd())
                return fail(QStringLiteral("%1, Zeile %2, Feld BSNR: die Bestellnummer %3 steht schon in Zeile %4.")
                                .arg(file)
                                .arg(rowNumber)
                                .arg(bsnr)
                                .arg(*it));
            seen.insert(bsnr, rowNumber);
        }
        out.append(std::move(a));
    }
    return out;
}

} // namespace hv
