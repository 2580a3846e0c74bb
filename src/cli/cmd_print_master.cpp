// print modules / print sets: the master-data reports as PDF.
#include "cli/CliData.h"
#include "cli/CliReport.h"
#include "masterdata/MasterReports.h"

namespace hv::cli {

namespace {

// An absent flag gives nullopt. A value that isn't a number sets *bad and returns 0, so the caller
// has to test bad before using the result. *bad is never cleared here, which lets one variable
// collect the outcome of several flags.
std::optional<int> intFlag(const Args& a, const char* flag, bool* bad) {
    if (!a.has(flag))
        return std::nullopt;
    bool ok = false;
    const int v = a.value(flag).toInt(&ok);
    if (!ok)
        *bad = true;
    return v;
}

// The report kind itself is the single positional word. --type takes precedence: with it the
// module code isn't used at all, and a code that is blank after trimming counts as no filter.
int printModules(Context& ctx, const Args& a, const QString& pdf) {
    bool bad = false;
    const auto type = intFlag(a, "type", &bad);
    if (bad || a.positional().size() != 1)
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return refuse(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    const QString module = a.value("module").trimmed();
    const TableDataSource data =
        type ? moduleReportDataForType(*dm, *type)
             : moduleReportData(*dm, module.isEmpty() ? std::nullopt : std::optional<QString>(module));
    return writeReportPdf(ctx, "modules", buildModuleReport(), data, masterReportOptions(), pdf);
}

// Both flags share one bad, so a malformed number in either ends in Usage before the data is
// opened. The two filters are passed on together, each nullopt when absent.
int printSets(Context& ctx, const Args& a, const QString& pdf) {
    bool bad = false;
    const auto type = intFlag(a, "type", &bad);
    const auto set = intFlag(a, "set", &bad);
    if (bad || a.positional().size() != 1)
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return refuse(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    const TableDataSource data = setReportDataAll(*dm, type, set);
    return writeReportPdf(ctx, "sets", buildSetReport(), data, masterReportOptions(), pdf);
}

PrintKindRegistrar modules({"modules", "modules [--type N | --module CODE]", {"type", "module"}, printModules});
PrintKindRegistrar sets({"sets", "sets [--type N | --set CODE]", {"type", "set"}, printSets});

} // namespace

} // namespace hv::cli
