#include "platform/Csv.h"

namespace hv {

CsvParseResult parseCsv(const QString& text, QChar sep) {
    CsvParseResult r;
    const QChar* d = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    QStringList rec;
    while (i < n) {
        const int recordLine = line;
        rec.clear();
        // One record: fields up to an unquoted line break.
        for (;;) {
            QString field;
            if (i < n && d[i] == u'"') {
                ++i;
                qsizetype start = i;
                for (;;) {
                    if (i >= n) {
                        r.error = QStringLiteral("Anführungszeichen ohne Ende");
                        r.errorLine = recordLine;
                        return r;
                    }
                    if (d[i] == u'"') {
                        field.append(d + start, i - start);
                        if (i + 1 < n && d[i + 1] == u'"') {
                            field.append(u'"');
                            i += 2;
                            start = i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (d[i] == u'\n')
                        ++line;
                    ++i;
                }
                if (i < n && d[i] != sep && d[i] != u'\n' && !(d[i] == u'\r' && i + 1 < n && d[i + 1] == u'\n')) {
                    r.error = QStringLiteral("Zeichen nach dem schließenden Anführungszeichen");
                    r.errorLine = line;
                    return r;
                }
            } else {
                const qsizetype start = i;
                while (i < n && d[i] != sep && d[i] != u'\n' && !(d[i] == u'\r' && i + 1 < n && d[i + 1] == u'\n'))
                    ++i;
                field = QString(d + start, i - start);
            }
            rec << field;
            if (i < n && d[i] == sep) {
                ++i;
                continue;
            }
            if (i < n && d[i] == u'\r')
                ++i;
            if (i < n && d[i] == u'\n') {
                ++i;
                ++line;
            }
            break;
        }
        if (!(rec.size() == 1 && rec.first().isEmpty())) {
            r.records << rec;
            r.recordLines << recordLine;
        }
    }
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
