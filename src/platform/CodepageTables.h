#pragma once

#include <QList>

namespace hv::codepage_tables {

// The upper half (bytes 0x80..0xFF) of a single-byte code page; nullptr when
// we have no table for it.
const char16_t* upperHalf(int codepage);
// Every code page with a table, ascending.
QList<int> all();

} // namespace hv::codepage_tables
