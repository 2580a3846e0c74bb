/*
 * Turns a print plan into printed or previewed reports, with the sink doing the dialog and the
 * output. Both order entry points make a plan and hand it to run, which settles the customer
 * block, prepares the report, delivers it and then does the journal and conditions steps. Each
 * step can end the print, and later ones rely on the earlier ones having succeeded. Notes, version
 * text and hooks stay in the service between prints.
 */
#include "orders/OrderPrintService.h"

#include "data/TDM.h"
#include "orders/JournalReport.h"
#include "orders/OrderReportData.h"
#include "platform/Prompter.h"

namespace hv {

// The prompter is held by reference and must outlive the service. The data module may be null here
// and be supplied later through setDataModule.
OrderPrintService::OrderPrintService(TDM* dm, Prompter& prompter, const QString& workingFolder)
    : m_dm(dm), m_prompter(prompter), m_notes(prompter, workingFolder) {}

// Checked in run before the notes dialog, so nobody fills it in for a print that cannot happen,
// and again in the prepare methods because they can be called directly.
bool OrderPrintService::requireData() {
    if (m_dm)
        return true;
    m_prompter.message(QStringLiteral("Der Datenbestand ist nicht geöffnet."), Prompter::Kind::Error);
    return false;
}

bool OrderPrintService::printOrder(int tag, const OrderPrintInputs& inputs, OrderPrintSink& sink) {
    const OrderPrintSwitches switches{inputs.flags.fromConfigurator, inputs.extraInformation, inputs.journal,
                                      inputs.startupDone};
    return run(planOrderWindowPrint(tag, switches), inputs, sink);
}

bool OrderPrintService::printFromMainWindow(int tag, const OrderPrintInputs& inputs, OrderPrintSink& sink) {
    return run(planMainWindowPrint(tag), inputs, sink);
}

// Brings m_notes into the state the plan asks for and then reads the report values from it. A
// cancel is told through the flag, because an empty block alone could also come from cleared
// values.
CustomerBlock OrderPrintService::customerBlock(const OrderPrintPlan& plan, OrderPrintSink& sink, bool* cancelled) {
    *cancelled = false;
    switch (plan.customer) {
    case CustomerSource::Dialog:
        sink.showNotesDialog(m_notes);
        if (m_notes.cancelled()) {
            *cancelled = true;
            return {};
        }
        break;
    case CustomerSource::CurrentValues:
        m_notes.takeCurrentValues();
        break;
    case CustomerSource::Cleared:
        m_notes.clearReportValues();
        break;
    }
    return m_notes.reportValues();
}

bool OrderPrintService::run(const OrderPrintPlan& plan, const OrderPrintInputs& inputs, OrderPrintSink& sink) {
    if (!plan.valid)
        return false;
    // m_notes outlives a print, so a cancel left by an earlier one is dropped before the dialog's
    // outcome is read.
    m_notes.resetCancelled();
    // Runs before the data check and the dialog, so the flag is cleared even if the print then
    // fails or is cancelled.
    if (plan.clearFromConfigurator && m_clearFromConfigurator)
        m_clearFromConfigurator();

    if (!requireData())
        return false;
    bool cancelled = false;
    const CustomerBlock customer = customerBlock(plan, sink, &cancelled);
    if (cancelled)
        return false; // a cancelled notes dialog ends the print silently

    const std::optional<PreparedReport> report = prepare(plan, inputs, customer);
    // A failed or cancelled output stops here, so neither the journal nor the conditions follow.
    if (!report || !deliver(*report, plan.output, plan.printerSetupFirst, sink))
        return false;
    // The journal goes to the printer without the set-up dialog, whatever output the plan names.
    // Its failure does not change the result, since the order report has already been delivered.
    if (plan.printJournal) {
        if (const auto journal = prepareJournal())
            deliver(*journal, PrintOutput::Print, false, sink);
    }
    conditionsFollowUp(plan.conditions);
    return true;
}

std::optional<PreparedReport> OrderPrintService::prepare(const OrderPrintPlan& plan, const OrderPrintInputs& inputs,
                                                         const CustomerBlock& customer) {
    OrderReportInput input;
    input.list = plan.list;
    input.settings = inputs.report;
    // The service's own labels replace whatever version and date came with the inputs.
    input.settings.versionText = m_version;
    input.settings.installDate = m_installDate;
    // The main window's print has no window description, whatever the flags say.
    const int tag = plan.windowBlock ? 1 : 0;
    input.window = orderWindowBlock(tag, inputs.flags, inputs.window);
    input.customer = customer;
    if (!requireData())
        return std::nullopt;
    try {
        return PreparedReport{buildOrderReport(input), orderReportOptions(input), loadOrderLines(*m_dm, plan.list)};
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return std::nullopt;
    }
}

std::optional<PreparedReport> OrderPrintService::prepareJournal() {
    if (!requireData())
        return std::nullopt;
    try {
        return PreparedReport{buildJournalReport(), journalReportOptions(), loadJournal(*m_dm)};
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return std::nullopt;
    }
}

bool OrderPrintService::deliver(const PreparedReport& report, PrintOutput output, bool printerSetupFirst,
                                OrderPrintSink& sink) {
    QString error;
    if (sink.output(report.definition, report.data, report.options, output, printerSetupFirst, &error))
        return true;
    if (!error.isEmpty())
        m_prompter.message(error, Prompter::Kind::Error);
    return false;
}

bool OrderPrintService::previewJournal(OrderPrintSink& sink) {
    const auto journal = prepareJournal();
    // When preparing fails, the message has already been shown and deliver is skipped.
    return journal && deliver(*journal, PrintOutput::Preview, false, sink);
}

bool OrderPrintService::printJournal(OrderPrintSink& sink) {
    const auto journal = prepareJournal();
    return journal && deliver(*journal, PrintOutput::Print, false, sink);
}

void OrderPrintService::conditionsFollowUp(ConditionsFollowUp step) {
    if (!m_conditions)
        return;
    switch (step) {
    case ConditionsFollowUp::None:
        break;
    case ConditionsFollowUp::Preview:
        m_conditions(PrintOutput::Preview);
        break;
    case ConditionsFollowUp::AskAndPrint:
        // Answering no leaves the order print's result at true.
        if (m_prompter.askYesNo(conditionsQuestion()))
            m_conditions(PrintOutput::Print);
        break;
    }
}

} // namespace hv
