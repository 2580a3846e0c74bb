#pragma once

#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportPages.h"
#include "platform/report/TextMeasurer.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <functional>

namespace hv {

// Renders a value with a display mask ("0.00", "### ###", "# ##0"...). Called
// only for items that have a mask.
using ReportValueFormatter = std::function<QString(const QVariant& value, const QString& mask)>;

struct ReportLayoutOptions {
    // Named values for Parameter items and image parameters; names are
    // matched without regard to case. A QStringList prints one entry a line.
    QHash<QString, QVariant> parameters;
    // Without one, masked values print as plain text.
    ReportValueFormatter formatter;
    // Without one, EstimatingTextMeasurer.
    const TextMeasurer* measurer = nullptr;
    // Time printed by Date/Time items; invalid means now.
    QDateTime printTime;

    ReportLayoutOptions& set(const QString& name, const QVariant& value) {
        parameters.insert(name, value);
        return *this;
    }
};

// Plain text of a value: numbers without exponent noise, dates as ISO.
QString plainReportText(const QVariant& value);

// Lays the rows out on pages. Always gives at least one page: a report
// without rows still prints its headers, summary and footer.
ReportPages layoutReport(const ReportDefinition& definition, const ReportDataSource& data,
                         const ReportLayoutOptions& options = {});

} // namespace hv
