/*
 * Cuts CSV bytes from a device into records, and turns texts back into CSV fields and lines.
 * nextBytes() drives the reading: parse() scans from m_pos over the bytes held in m_buf, and when
 * they end before the record does, readMore() appends a block and the same record is scanned
 * again. Fields are noted as offsets and become views only once the record is complete, because
 * reading moves the bytes. An error stored by fail() ends the reading for good.
 */
#include "platform/Csv.h"

#include "platform/InputFile.h"

#include <QBuffer>
#include <QIODevice>
#include <cstring>

namespace hv {

namespace {

// Small enough to stay in the processor's cache while it is parsed.
constexpr qsizetype kBlock = 64 << 10;

} // namespace

CsvReader::CsvReader(QIODevice& device, char sep) : m_dev(device), m_sep(sep) {
    std::memset(m_class, 0, sizeof m_class);
    m_class[static_cast<unsigned char>(sep)] |= kStop;
    m_class[static_cast<unsigned char>('\n')] |= kStop;
    m_class[static_cast<unsigned char>('\r')] |= kStop;
    m_class[0] |= kNul;
    for (int c = 0x80; c < 0x100; ++c)
        m_class[c] |= kHigh;
}

bool CsvReader::readMore() {
    if (m_eof)
        return false;
    // The unread rest moves to the front of the same memory: the buffer is
    // allocated once and stays in the cache.
    if (m_pos > 0) {
        const qsizetype rest = m_buf.size() - m_pos;
        std::memmove(m_buf.data(), m_buf.constData() + m_pos, size_t(rest));
        m_buf.resize(rest);
        m_pos = 0;
    }
    const qsizetype old = m_buf.size();
    // A record longer than a block is parsed again from its start after each
    // read: reading as much again as is held keeps a huge record linear.
    const qsizetype want = qMax(kBlock, old);
    // With 64 KiB held and no record end in sight, 64 KiB more are asked for, then 128: the scans
    // of 64, 128 and 256 KiB together stay below twice the final size.
    m_buf.resize(old + want);
    const qint64 got = m_dev.read(m_buf.data() + old, want);
    m_buf.resize(old + qMax<qint64>(got, 0));
    if (got <= 0)
        m_eof = true;
    // The mark can be recognised only with three bytes at hand, so a shorter first read puts the
    // test off unless the input has ended.
    if (!m_started && (m_buf.size() >= 3 || m_eof)) {
        m_started = true;
        if (m_buf.startsWith("\xEF\xBB\xBF"))
            m_buf.remove(0, 3);
    }
    return got > 0;
}

QString CsvReader::errorWhere() const {
    return m_errorColumn > 0 ? QStringLiteral("Zeile %1, Spalte %2").arg(m_errorLine).arg(m_errorColumn)
                             : QStringLiteral("Zeile %1").arg(m_errorLine);
}

bool CsvReader::fail(const QString& why, int line, int column) {
    m_error = why;
    m_errorLine = line;
    m_errorColumn = column;
    return false;
}

// Notes one field and checks its bytes. The quoted branch of parse() does not classify bytes and
// passes both flags, so both checks run; an unquoted field brings the flags it collected, and
// plain ASCII returns without a second pass.
bool CsvReader::appendField(const char* begin, const char* end, bool unescape, int line, unsigned char seen) {
    const qsizetype n = end - begin;
    if ((seen & kNul) && std::memchr(begin, 0, size_t(n)))
        return fail(QStringLiteral("ein Feld enthält ein NUL-Zeichen (die Datei ist keine Textdatei)"), line,
                    int(m_spans.size()) + 1);
    const int column = int(m_spans.size()) + 1;
    Span span{begin - m_buf.constData(), n};
    if (unescape) {
        // Doubled quotes inside a quoted field stand for one.
        const qsizetype at = m_scratch.size();
        // For a""b the loop copies a and the first quote, steps over the second and copies b,
        // giving a"b.
        for (const char* p = begin; p < end; ++p) {
            m_scratch.append(*p);
            if (*p == '"')
                ++p;
        }
        // Offset 0 is stored as -1 and offset 5 as -6, so the sign alone tells the two buffers
        // apart. An offset also stays right when a later field makes m_scratch reallocate.
        span = Span{-1 - at, m_scratch.size() - at};
        begin = m_scratch.constData() + at;
        end = begin + span.size;
    }
    m_spans.push_back(span);
    if (!(seen & kHigh))
        return true;
    const auto* u = reinterpret_cast<const unsigned char*>(begin);
    for (qsizetype i = 0; i < end - begin; ++i)
        if (u[i] >= 0x80) {
            if (firstNonUtf8(u + i, end - begin - i) >= 0)
                return fail(QStringLiteral("der Text ist kein gültiges UTF-8; die Datei ist wohl in einer anderen "
                                           "Codepage gespeichert (speichern Sie sie als \"CSV UTF-8\")"),
                            line, column);
            break;
        }
    return true;
}

// Works on local copies of position and line and stores them only at the end. NeedMore therefore
// leaves m_pos and m_line at the record's start, and the next call begins it afresh.
CsvReader::Step CsvReader::parse() {
    m_spans.clear();
    m_scratch.clear();
    const char* d = m_buf.constData();
    const qsizetype n = m_buf.size();
    qsizetype i = m_pos;
    int line = m_line;
    const int recordLine = line;
    auto lineEnd = [&](qsizetype k) { return d[k] == '\n' || (d[k] == '\r' && k + 1 < n && d[k + 1] == '\n'); };
    for (;;) {
        if (i < n && d[i] == '"') {
            qsizetype k = i + 1;
            bool doubled = false;
            // Line breaks inside the quotes move line on; an error in the field names the line it
            // begins on.
            int fieldLine = line;
            for (;;) {
                if (k >= n) {
                    if (!m_eof)
                        return Step::NeedMore;
                    fail(QStringLiteral("Anführungszeichen ohne Ende"), recordLine);
                    return Step::Failed;
                }
                if (d[k] == '"') {
                    // A quote as the last byte held may close the field or be half of a doubled
                    // one; the next byte decides.
                    if (k + 1 >= n && !m_eof)
                        return Step::NeedMore;
                    if (k + 1 < n && d[k + 1] == '"') {
                        doubled = true;
                        k += 2;
                        continue;
                    }
                    break;
                }
                if (d[k] == '\n')
                    ++line;
                ++k;
            }
            if (!appendField(d + i + 1, d + k, doubled, fieldLine, kNul | kHigh))
                return Step::Failed;
            i = k + 1;
            if (i >= n && !m_eof)
                return Step::NeedMore;
            if (i < n && d[i] == '\r' && i + 1 >= n && !m_eof)
                return Step::NeedMore;
            if (i < n && d[i] != m_sep && !lineEnd(i)) {
                fail(QStringLiteral("Zeichen nach dem schließenden Anführungszeichen"), line);
                return Step::Failed;
            }
        } else {
            const qsizetype start = i;
            unsigned char seen = 0;
            while (i < n) {
                const unsigned char k = m_class[static_cast<unsigned char>(d[i])];
                // A CR without LF is ordinary text, and so is a quote in the middle of an unquoted
                // field, as it carries no kStop.
                if ((k & kStop) && (d[i] != '\r' || (i + 1 < n && d[i + 1] == '\n')))
                    break;
                seen |= k;
                ++i;
            }
            if (i >= n && !m_eof)
                return Step::NeedMore;
            // A lone CR at the very end of a block may be the first half of CR LF.
            if (i == n - 1 && d[i] == '\r' && !m_eof)
                return Step::NeedMore;
            if (!appendField(d + start, d + i, false, line, seen))
                return Step::Failed;
        }
        if (i < n && d[i] == m_sep) {
            // A separator promises another field, so "a," at the end of the input gives two
            // fields, the second one empty.
            ++i;
            continue;
        }
        if (i < n && d[i] == '\r')
            ++i;
        if (i < n && d[i] == '\n') {
            ++i;
            ++line;
        }
        break;
    }
    m_pos = i;
    m_line = line;
    m_recordLine = recordLine;
    // A line holding nothing but a pair of quotes also has one field of size 0 and is skipped as
    // blank.
    return m_spans.size() == 1 && m_spans.front().size == 0 ? Step::Blank : Step::Record;
}

bool CsvReader::nextBytes(QList<QByteArrayView>& fields) {
    fields.clear();
    if (!m_error.isEmpty())
        return false;
    if (!m_started)
        readMore();
    for (;;) {
        if (m_pos >= m_buf.size() && !readMore())
            return false;
        switch (parse()) {
        case Step::Record:
            // The record's bytes stay where they are until the next call: the
            // buffer moves only in readMore().
            {
                fields.resize(qsizetype(m_spans.size()));
                QByteArrayView* out = fields.data();
                for (const Span& s : m_spans)
                    *out++ = s.at >= 0 ? QByteArrayView(m_buf.constData() + s.at, s.size)
                                       : QByteArrayView(m_scratch.constData() - 1 - s.at, s.size);
                return true;
            }
        case Step::Blank:
            continue;
        case Step::Failed:
            return false;
        case Step::NeedMore:
            // The result can be ignored: at the end m_eof is set, and parse() then finishes or
            // fails with the bytes held instead of asking again.
            readMore();
            continue;
        }
    }
}

bool CsvReader::next(QStringList& fields) {
    fields.clear();
    QList<QByteArrayView> bytes;
    if (!nextBytes(bytes))
        return false;
    fields.reserve(bytes.size());
    for (QByteArrayView b : bytes)
        fields.append(QString::fromUtf8(b));
    return true;
}

// Records read before an error stay in the result beside it. The separator is narrowed to one
// byte, so it has to be an ASCII character.
CsvParseResult parseCsv(const QString& text, QChar sep) {
    CsvParseResult r;
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, char(sep.unicode()));
    QStringList rec;
    while (reader.next(rec)) {
        r.records << rec;
        r.recordLines << reader.recordLine();
    }
    r.error = reader.error();
    r.errorLine = reader.errorLine();
    return r;
}

QString csvField(const QString& value, QChar sep) {
    if (value.contains(sep) || value.contains('"') || value.contains('\n') || value.contains('\r'))
        return '"' + QString(value).replace("\"", "\"\"") + '"';
    return value;
}

// No line end is added. A list of one empty field gives an empty text, which CsvReader skips as a
// blank line.
QString csvLine(const QStringList& fields, QChar sep) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out << csvField(f, sep);
    return out.join(sep);
}

} // namespace hv
