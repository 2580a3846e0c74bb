#pragma once

#include "cli/Cli.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayout.h"

#include <functional>

namespace hv::cli {

// Fonts and PDF output need a QGuiApplication; false when another kind of application runs already.
bool ensureGuiApplication();

// Prints the message as a refusal (and {"ok": false} with --json); returns Refused.
int refuse(Context& ctx, const QString& message);

// Lays the report out, writes it as PDF and prints what was written.
int writeReportPdf(Context& ctx, const QString& kind, const ReportDefinition& definition, const ReportDataSource& data,
                   ReportLayoutOptions options, const QString& path);

// One kind of "print KIND ... --pdf FILE". The data set is opened by the kind itself.
struct PrintKind {
    const char* name;  // "order", "modules", ...
    const char* usage; // "modules [--type N]"
    Opts options;
    // Called with the positional words after the kind and the --pdf path.
    std::function<int(Context&, const Args&, const QString& pdf)> run;
};

struct PrintKindRegistrar {
    explicit PrintKindRegistrar(PrintKind k);
};

const QList<PrintKind>& printKinds();

} // namespace hv::cli
