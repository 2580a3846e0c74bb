// libFuzzer harness for our .xlsx reader. Each input is tried as a whole
// package (zip container, relationships, parts) and, because mutated zip
// entries rarely survive their checksums, also directly as each kind of XML
// part (worksheet, shared strings, styles).
// Starting corpus: the .xlsx fixtures plus XML parts unpacked from them.

#include "platform/spreadsheet/ReadProblem.h"
#include "platform/spreadsheet/XlsxParts.h"
#include "platform/spreadsheet/XlsxReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

void touch(const hv::Sheet& sheet) {
    const auto range = sheet.usedRange();
    for (int r = range.firstRow; r <= range.lastRow && r < range.firstRow + 1000; ++r)
        (void)sheet.row(r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    hv::ReadProblem problem;
    if (const auto wb = hv::readXlsx(bytes, problem)) {
        for (const hv::Sheet& sheet : wb->sheets)
            touch(sheet);
    } else if (problem.kind == hv::ReadProblem::Kind::None) {
        __builtin_trap(); // a failure without a reason
    }

    QStringList strings;
    hv::ReadProblem p1;
    hv::xlsx::parseSharedStrings(bytes, strings, p1);
    hv::xlsx::Styles styles;
    hv::ReadProblem p2;
    hv::xlsx::parseStyles(bytes, styles, p2);
    strings << QStringLiteral("a") << QStringLiteral("b");
    const hv::xlsx::SheetContext ctx{strings, styles, size % 2 == 1};
    hv::Sheet sheet(QStringLiteral("fuzz"));
    qsizetype budget = 100000;
    hv::ReadProblem p3;
    if (hv::xlsx::parseWorksheet(bytes, ctx, sheet, budget, p3))
        touch(sheet);
    return 0;
}
