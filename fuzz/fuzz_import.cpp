// libFuzzer harness for the whole import path of a CSV file: reading, header
// mapping, the checks of every row and the transaction. A refused file must
// name a reason and leave the table as it was.

#include "data/Store.h"
#include "data/TableIO.h"

#include <QBuffer>
#include <QByteArray>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

hv::Store& store() {
    static QTemporaryDir dir;
    static std::unique_ptr<hv::Store> s = hv::Store::create(dir.path());
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the table and whether the rows are appended.
    static const char* const tables[] = {"rabat", "vevo", "arlista", "tarolo", "keszlet", "modul"};
    const char* table = tables[data[0] % std::size(tables)];
    const bool append = data[0] & 0x80;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    hv::Store& s = store();
    const QString before = hv::tableToCsv(s, table);
    const hv::LoadResult r = hv::loadCsvDevice(s, table, buffer, append, QStringLiteral("fuzz.csv"));
    if (!r.ok && (r.error.isEmpty() || hv::tableToCsv(s, table) != before))
        __builtin_trap();
    return 0;
}
