// libFuzzer harness for legacy .xls reading: the compound-file checks, the
// BIFF pre-scan and freexl (which reads the checked stream from a temporary
// file). Run with the fixtures as the starting corpus:
//     fuzz_xls tests/fixtures/spreadsheets

#include "platform/spreadsheet/Workbook.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// freexl 1.0.x loses one byte on some failed opens (it returns no handle to
// free); that is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfreexl.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Only legacy content: a compound file or a raw BIFF stream.
    if (size < 8 || (data[0] == 'P' && data[1] == 'K'))
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto wb = hv::readWorkbookData(bytes, QStringLiteral("fuzz.xls"), &error);
    if (!wb && error.isEmpty())
        __builtin_trap(); // every failure must come with a message
    if (wb)
        for (const hv::Sheet& sheet : wb->sheets)
            for (int r = 0; r < sheet.rowCount() && r < 1000; ++r)
                (void)sheet.row(r);
    return 0;
}
