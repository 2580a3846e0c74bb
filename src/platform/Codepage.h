#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace hv {

// Single-byte code pages of the old data files. Bytes below 0x80 are ASCII in
// all of them; the upper half comes from our own tables.
inline constexpr int kDefaultCodepage = 1250;

bool isSupportedCodepage(int codepage);
QList<int> supportedCodepages();

// Unsupported code pages decode as 1252 (callers warn about that themselves).
QString decodeCodepage(QByteArrayView bytes, int codepage);

// The same text appended to `out` in UTF-8, without a QString on the way.
void appendCodepageAsUtf8(QByteArray& out, QByteArrayView bytes, int codepage);

// Empty optional when a character has no byte in the code page (or the code
// page is unsupported); *badIndex then tells which character of the text.
std::optional<QByteArray> encodeCodepage(const QString& text, int codepage, qsizetype* badIndex = nullptr);
// The same appended to `out`; false (and `out` as it was) when a character has no byte.
bool appendCodepage(QByteArray& out, QStringView text, int codepage, qsizetype* badIndex = nullptr);

} // namespace hv
