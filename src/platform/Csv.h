#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;

namespace hv {

// RFC 4180 text: fields separated by `sep`, quoted with '"' when they hold the
// separator, a quote or a line break; records end with CR LF or LF.
struct CsvParseResult {
    QList<QStringList> records;
    QList<int> recordLines; // 1-based line on which each record starts
    QString error;          // empty on success
    int errorLine = 0;      // 1-based line of the error
};

// Reads UTF-8 CSV record by record from a device, a block at a time, so that a
// file of any length needs only the memory of one block. Blank lines are
// skipped, a leading byte order mark is dropped. A NUL byte or bytes that are
// not UTF-8 stop the reading with an error naming the line.
class CsvReader {
public:
    explicit CsvReader(QIODevice& device, char sep = ',');

    // The next record; false at the end of the input or on an error.
    bool next(QStringList& fields);
    // The same record as checked UTF-8 bytes (quotes undone), without making
    // texts of them: the views stay valid until the next call.
    bool nextBytes(QList<QByteArrayView>& fields);
    int recordLine() const { return m_recordLine; } // line the last record starts on
    const QString& error() const { return m_error; }
    int errorLine() const { return m_errorLine; }
    int errorColumn() const { return m_errorColumn; } // 1-based field of the error, 0 when it is not one field's
    // "Zeile 3, Spalte 2: reason" (or without the column).
    QString errorWhere() const;

private:
    enum class Step { Record, NeedMore, Blank, Failed };
    // A field as an offset into the buffer, or into m_scratch (negative: -1 - offset).
    struct Span {
        qsizetype at, size;
    };
    Step parse();
    bool fail(const QString& why, int line, int column = 0);
    // `seen`: the classes of the field's bytes, as far as the caller knows them.
    bool appendField(const char* begin, const char* end, bool unescape, int line, unsigned char seen);
    // Byte classes: ends an unquoted field, NUL, not ASCII.
    static constexpr unsigned char kStop = 1, kNul = 2, kHigh = 4;
    bool readMore();

    QIODevice& m_dev;
    char m_sep;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_started = false;
    int m_line = 1;
    int m_recordLine = 0;
    QString m_error;
    int m_errorLine = 0;
    int m_errorColumn = 0;
    QByteArray m_scratch; // unquoted texts of the current record
    std::vector<Span> m_spans;
    unsigned char m_class[256];
};

CsvParseResult parseCsv(const QString& text, QChar sep = QChar(','));
QString csvField(const QString& value, QChar sep = QChar(','));
QString csvLine(const QStringList& fields, QChar sep = QChar(','));

} // namespace hv
