/*
 * Gathers the discount data from the store and hands it, with the report's layout and options, to
 * the preview or the printer.
 */
#include "sales/gui/TFrmQrabat.h"

#include "data/TDM.h"
#include "sales/DiscountReport.h"
#include "ui/ReportPreview.h"

#include <QLocale>

namespace hv {

void TFrmQrabat::preview(TDM& dm, QWidget* parent) {
    // Preview and printing build the same data, layout and options, so both show the same report.
    const TableDataSource data = discountReportData(dm.store());
    previewReport(parent, buildDiscountReport(), data, discountReportOptions(QLocale().decimalPoint().at(0)));
}

bool TFrmQrabat::print(TDM& dm, QWidget* parent, bool askPrinter, QString* error) {
    const TableDataSource data = discountReportData(dm.store());
    return printReport(parent, buildDiscountReport(), data, discountReportOptions(QLocale().decimalPoint().at(0)),
                       askPrinter, error);
}

} // namespace hv
