#pragma once

#include "platform/report/ReportLayout.h"

#include <QPageLayout>

class QPainter;
class QPagedPaintDevice;

namespace hv {

// Paper of laid-out pages, without margins: the layout placed everything
// relative to the paper's corner already.
QPageLayout reportPageLayout(const ReportPages& pages);

// Draws one page. The painter's origin is the paper's top-left corner;
// dotsPer* convert millimetres to the painter's units.
void paintReportPage(QPainter& painter, const ReportPage& page, double dotsPerMmX, double dotsPerMmY);

// Draws pages fromPage..toPage (1-based, inclusive; 0 means the last) on a
// printer or PDF writer, one sheet each. The device must put its origin on
// the paper's corner (QPrinter::setFullPage, zero PDF margins).
bool paintReport(QPagedPaintDevice& device, const ReportPages& pages, QString* error, int fromPage = 1, int toPage = 0);

// Writes the pages as a PDF. The file is replaced only when it was written
// whole. Needs only a QGuiApplication.
bool saveReportPdf(const ReportPages& pages, const QString& path, QString* error);

// Lays the report out with real font metrics and writes it as a PDF.
bool saveReportPdf(const ReportDefinition& definition, const ReportDataSource& data, const ReportLayoutOptions& options,
                   const QString& path, QString* error);

} // namespace hv
