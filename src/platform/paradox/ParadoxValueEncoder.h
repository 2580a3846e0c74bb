#pragma once

#include "platform/paradox/ParadoxWriter.h"

#include <QVariant>

namespace hv::paradox {

// Bytes a field of a table to write takes in the record; 0 for the types the
// writer cannot write (memo and BLOb types, which need a .mb file).
int storedFieldSize(const FieldDef& f);
// The size byte of the field's descriptor: characters, bytes or BCD decimals.
int descriptorSize(const FieldDef& f);
// Null, invalid, an empty text or byte array, an invalid date: written as blank.
bool isBlankValue(const QVariant& v);

// Stores a value that is not blank at p (storedFieldSize(f) zero bytes) and
// returns an empty string, or returns why the value cannot be stored exactly.
QString encodeFieldValue(const FieldDef& f, const QVariant& v, int codepage, uchar* p);

} // namespace hv::paradox
