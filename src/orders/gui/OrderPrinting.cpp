/*
 * Connects the order window's print service with dialogs, printer and preview. The print and
 * preview functions fetch the order window by TFrmqrosszesit::instance, build a sink for the given
 * parent and pass it to the service, which calls back into it for the notes and the output. The
 * sink is a local object, so it serves that one call.
 */
#include "orders/gui/OrderPrinting.h"

#include "orders/gui/TFrmmegj.h"
#include "orders/gui/TFrmqrosszesit.h"
#include "session/AppContext.h"
#include "ui/ReportPreview.h"

namespace hv {

namespace {

// Notes dialog, print and preview with widgets.
class WidgetPrintSink : public OrderPrintSink {
public:
    // Both pointers are borrowed and must outlive the sink.
    WidgetPrintSink(QWidget* parent, TDM* dm) : m_parent(parent), m_dm(dm) {}

    void showNotesDialog(NotesModel& notes) override {
        TFrmmegj dialog(notes, m_dm, m_parent);
        dialog.exec();
    }

    bool output(const ReportDefinition& definition, const ReportDataSource& data, const ReportLayoutOptions& options,
                PrintOutput output, bool printerSetupFirst, QString* error) override {
        // A preview reports success once previewReport returns; the printer set-up flag and the
        // error text matter for printing alone.
        if (output == PrintOutput::Preview) {
            previewReport(m_parent, definition, data, options);
            return true;
        }
        return printReport(m_parent, definition, data, options, printerSetupFirst, error);
    }

private:
    QWidget* m_parent;
    TDM* m_dm;
};

} // namespace

bool printOrder(AppContext& ctx, int tag, QWidget* parent) {
    TFrmqrosszesit& window = TFrmqrosszesit::instance(ctx);
    WidgetPrintSink sink(parent, ctx.dm);
    return window.service().printOrder(tag, orderPrintInputs(ctx), sink);
}

bool printOrder(AppContext& ctx, int tag, QWidget* parent, const OrderWindowFlags& flags) {
    TFrmqrosszesit& window = TFrmqrosszesit::instance(ctx);
    WidgetPrintSink sink(parent, ctx.dm);
    return window.service().printOrder(tag, orderPrintInputs(ctx, flags), sink);
}

bool printFromMainWindow(AppContext& ctx, int tag, QWidget* parent) {
    TFrmqrosszesit& window = TFrmqrosszesit::instance(ctx);
    WidgetPrintSink sink(parent, ctx.dm);
    return window.service().printFromMainWindow(tag, orderPrintInputs(ctx), sink);
}

bool orderPrinterSetup(QWidget* parent) {
    // The report is built from default inputs, since a set-up needs no order data.
    return setupReportPrinter(parent, buildOrderReport({}));
}

bool previewJournal(AppContext& ctx, QWidget* parent) {
    TFrmqrosszesit& window = TFrmqrosszesit::instance(ctx);
    WidgetPrintSink sink(parent, ctx.dm);
    return window.service().previewJournal(sink);
}

} // namespace hv
