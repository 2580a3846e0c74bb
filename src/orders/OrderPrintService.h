#pragma once

#include "orders/NotesModel.h"
#include "orders/OrderPrintInputs.h"
#include "orders/PrintPlan.h"

#include <functional>
#include <optional>

namespace hv {

class Prompter;
class TDM;

// The widget side of a print: the notes dialog and the report engine's
// print and preview.
class OrderPrintSink {
public:
    virtual ~OrderPrintSink() = default;
    // Shows the notes dialog modally; it confirms or cancels the model.
    virtual void showNotesDialog(NotesModel& notes) = 0;
    // Prints (after the printer dialog when asked) or previews. False with an
    // empty error when the user cancelled the printer dialog.
    virtual bool output(const ReportDefinition& definition, const ReportDataSource& data,
                        const ReportLayoutOptions& options, PrintOutput output, bool printerSetupFirst,
                        QString* error) = 0;
};

// A report ready to be printed.
struct PreparedReport {
    ReportDefinition definition;
    ReportLayoutOptions options;
    TableDataSource data;
};

// The order printing of the order window and the main window, and the
// journal report. Lives for the run, like the report window it stands for:
// it keeps the notes dialog's state and the labels the main window sets once
// (version and installation date).
class OrderPrintService {
public:
    // The notes file "Megjegyzes.txt" lives in the working folder. Without a
    // data module every print fails with a message.
    OrderPrintService(TDM* dm, Prompter& prompter, const QString& workingFolder);

    void setDataModule(TDM* dm) { m_dm = dm; }
    NotesModel& notes() { return m_notes; }

    // qver and Qinst of the report, set by the main window at start-up.
    void setVersionText(const QString& text) { m_version = text; }
    void setInstallDate(const QString& text) { m_installDate = text; }
    QString versionText() const { return m_version; }
    QString installDate() const { return m_installDate; }

    // The conditions report, offered after an order-window print once the
    // main window has started up. Until one is set the step is skipped and
    // nothing is asked. The argument says whether to print or preview it.
    using ConditionsReportHook = std::function<void(PrintOutput)>;
    void setConditionsReport(ConditionsReportHook hook) { m_conditions = std::move(hook); }
    static QString conditionsQuestion() { return QStringLiteral("Drucken Sie auch Konditionen?"); }

    // The main window's print clears the order window's FromConfigurator.
    void setClearFromConfigurator(std::function<void()> clear) { m_clearFromConfigurator = std::move(clear); }

    // Order window, tags 1 to 4. False when nothing was printed (unknown tag,
    // cancelled notes dialog or printer dialog, failure).
    bool printOrder(int tag, const OrderPrintInputs& inputs, OrderPrintSink& sink);
    // Main window, tag 1 print after the printer set-up, other tags preview.
    bool printFromMainWindow(int tag, const OrderPrintInputs& inputs, OrderPrintSink& sink);
    // Runs a plan: the steps shared by both.
    bool run(const OrderPrintPlan& plan, const OrderPrintInputs& inputs, OrderPrintSink& sink);

    // The order report as the plan prints it, with the customer block given.
    // Empty (after the message) when the list cannot be read.
    std::optional<PreparedReport> prepare(const OrderPrintPlan& plan, const OrderPrintInputs& inputs,
                                          const CustomerBlock& customer);
    std::optional<PreparedReport> prepareJournal();

    // "Zustande Journal" of the order window's menu.
    bool previewJournal(OrderPrintSink& sink);
    bool printJournal(OrderPrintSink& sink);

private:
    bool deliver(const PreparedReport& report, PrintOutput output, bool printerSetupFirst, OrderPrintSink& sink);
    CustomerBlock customerBlock(const OrderPrintPlan& plan, OrderPrintSink& sink, bool* cancelled);
    void conditionsFollowUp(ConditionsFollowUp step);

    bool requireData();

    TDM* m_dm;
    Prompter& m_prompter;
    NotesModel m_notes;
    QString m_version = QStringLiteral("Version: %1").arg(QStringLiteral(HV_VERSION));
    QString m_installDate;
    ConditionsReportHook m_conditions;
    std::function<void()> m_clearFromConfigurator;
};

} // namespace hv
