// libFuzzer harness for the Paradox reader. The input is a .db file; when it
// contains the marker "--MB--", the bytes after it are the table's .mb file.

#include "platform/paradox/ParadoxIndex.h"
#include "platform/paradox/ParadoxJson.h"
#include "platform/paradox/ParadoxReader.h"

#include <cstddef>
#include <cstdint>

using namespace hv::paradox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QByteArray marker("--MB--");
    const qsizetype split = input.indexOf(marker);
    QByteArray db = split < 0 ? input : input.left(split);
    std::optional<QByteArray> mb;
    if (split >= 0)
        mb = input.mid(split + marker.size());

    ParadoxReader reader;
    ReaderOptions options;
    options.fallbackCodepage = size % 2 ? 1250 : 850;
    if (reader.openData(db, mb, QStringLiteral("fuzz.db"), options)) {
        qint64 blanks = 0;
        reader.forEachRow([&](const Record& rec) {
            for (int i = 0; i < rec.fieldCount(); ++i) {
                blanks += rec.isBlank(i);
                const QVariant v = rec.value(i);
                (void)rec.text(i);
                (void)rec.number(i);
                (void)rec.integer(i);
                (void)v;
            }
            return true;
        });
        // The JSON form formats every date, time and byte value once more.
        if (reader.rowCount() < 5000)
            (void)tableToJson(reader);
        (void)reader.warnings();
        (void)blanks;
    }
    QString error;
    (void)readPrimaryIndex(db, QStringLiteral("fuzz.px"), &error);
    return 0;
}
