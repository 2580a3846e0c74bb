// libFuzzer harness for the CSV reader: every record or a refusal with its
// line, for each separator the importers use, read in blocks as from a file.

#include "platform/Csv.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char sep : {',', ';', '\t'}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        hv::CsvReader reader(buffer, sep);
        QList<QByteArrayView> fields;
        int lastLine = 0;
        while (reader.nextBytes(fields)) {
            // Records start on later lines, and every field is checked UTF-8 without NUL.
            if (reader.recordLine() <= lastLine)
                __builtin_trap();
            lastLine = reader.recordLine();
            for (QByteArrayView f : fields)
                if (f.contains('\0') || !QString::fromUtf8(f).toUtf8().startsWith(f))
                    __builtin_trap();
        }
        if (!reader.error().isEmpty() && reader.errorLine() <= 0)
            __builtin_trap(); // a refusal without a line
    }
    return 0;
}
