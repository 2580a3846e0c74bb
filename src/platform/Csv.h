#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace hv {

// RFC 4180 text: fields separated by `sep`, quoted with '"' when they hold the
// separator, a quote or a line break; records end with CR LF or LF.
struct CsvParseResult {
    QList<QStringList> records;
    QList<int> recordLines; // 1-based line on which each record starts
    QString error;      // empty on success
    int errorLine = 0;  // 1-based line of the error
};

CsvParseResult parseCsv(const QString& text, QChar sep = QChar(','));
QString csvField(const QString& value, QChar sep = QChar(','));
QString csvLine(const QStringList& fields, QChar sep = QChar(','));

} // namespace hv
