#include "platform/Csv.h"

namespace hv {

CsvParseResult parseCsv(const QString& text, QChar sep) {
    CsvParseResult r;
    QStringList rec;
    QString field;
    bool quoted = false, fieldStarted = false, afterQuote = false;
    int line = 1, recordLine = 1;
    const int n = int(text.size());
    auto endField = [&] {
        rec << field;
        field.clear();
        fieldStarted = afterQuote = false;
    };
    auto endRecord = [&] {
        endField();
        if (!(rec.size() == 1 && rec.first().isEmpty()))
            r.records << rec;
        rec.clear();
        recordLine = line;
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < n && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == '\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (c == sep) {
            endField();
        } else if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
            continue;
        } else if (c == '\n') {
            ++line;
            endRecord();
        } else if (afterQuote) {
            r.error = QStringLiteral("Zeichen nach dem schließenden Anführungszeichen");
            r.errorLine = line;
            return r;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) {
        r.error = QStringLiteral("Anführungszeichen ohne Ende");
        r.errorLine = recordLine;
        return r;
    }
    if (fieldStarted || !rec.isEmpty() || !field.isEmpty())
        endRecord();
    return r;
}

QString csvField(const QString& value, QChar sep) {
    if (value.contains(sep) || value.contains('"') || value.contains('\n') || value.contains('\r'))
        return '"' + QString(value).replace("\"", "\"\"") + '"';
    return value;
}

QString csvLine(const QStringList& fields, QChar sep) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out << csvField(f, sep);
    return out.join(sep);
}

} // namespace hv
