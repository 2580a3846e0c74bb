// The print steps of the order window (tags 1-4) and the main window (tags
// 1, 2): what is bound, shown, asked and printed.
#include "OrderPrintFixture.h"
#include "orders/OrderPrintService.h"

#include <functional>

using namespace hv;
using namespace hv::printtest;


namespace {

// Records what would have been printed or previewed, laid out.
class FakeSink : public OrderPrintSink {
public:
    // output() fills this by position in a braced list, so a field added or moved here has to be
    // moved there too.
    struct Out {
        QString report;
        PrintOutput output;
        bool setupFirst;
        ReportPages pages;
        int rows;
    };

    // Takes the place of the modal dialog. With no script set, the notes are confirmed unchanged,
    // so tests that do not care about the dialog still get past it. A script has to call confirm()
    // or cancel() itself.
    void showNotesDialog(NotesModel& notes) override {
        ++dialogs;
        if (dialog)
            dialog(notes);
        else
            notes.confirm();
    }

    // Lays the report out during the call, while the definition and data references are certain to
    // be valid. Afterwards only the finished pages and the row count are looked at.
    bool output(const ReportDefinition& definition, const ReportDataSource& data, const ReportLayoutOptions& options,
                PrintOutput output, bool printerSetupFirst, QString* error) override {
        // isNull() rather than isEmpty(): a cancelled printer dialog is a failure with an empty
        // text, and isEmpty() would turn it into a success.
        if (!fail.isNull()) {
            *error = fail;
            return false;
        }
        outs.push_back(
            {definition.name(), output, printerSetupFirst, layoutReport(definition, data, options), data.rowCount()});
        return true;
    }

    std::function<void(NotesModel&)> dialog;
    QString fail; // non-null: the output fails with this error (empty: cancelled)
    int dialogs = 0;
    std::vector<Out> outs;
};

// The partial summary holds P1 and the order list O1 and O2, so the article numbers on a page tell
// which list was printed.
struct PrintServiceTest : PrintStoreTest {
    std::unique_ptr<OrderPrintService> service;
    FakeSink sink;
    OrderPrintInputs in;
    QStringList conditions; // what the conditions hook was asked to do

    void SetUp() override {
        PrintStoreTest::SetUp();
        service = std::make_unique<OrderPrintService>(dm, prompter, root);
        // The hook only notes the output it was called with, so the conditions report adds nothing
        // to sink.outs.
        service->setConditionsReport(
            [this](PrintOutput o) { conditions << (o == PrintOutput::Print ? "print" : "preview"); });
        // Prices that give easy sums: P1 is 3 x 2.0 = 6, O1 is 2 x 4.0 = 8 and O2 is 5 x 1.0 = 5,
        // so the order list comes to 13.
        article("P1", 2.0);
        article("O1", 4.0);
        article("O2", 1.0);
        partial("P1", 3);
        order("O1", 2);
        order("O2", 5);
        in.flags.fromConfigurator = true;
        in.window.typeText = "Dreh-Kipp";
        in.window.width = "800";
        in.window.height = "1200";
        in.window.typeCode = 1;
        in.window.materialCaption = "KF";
        in.window.quantity = "1";
        // With start-up done, a successful print from the order window goes on to the conditions
        // step. Tests that expect no question therefore show that the steps really stopped.
        in.startupDone = true;
    }

    // The reference points into sink.outs, so it is dangling after outs.clear() or a further
    // print. at() throws if nothing was printed, instead of reading past the end.
    const ReportPage& firstPage(size_t out = 0) { return sink.outs.at(out).pages.pages.front(); }
    NotesModel& notes() { return service->notes(); }
};

} // namespace

// Tests the plan as a plain function of tag and flags, without service or store. Tags 1 and 2
// choose the partial summary, 3 and 4 the order list; the odd tags print and the even ones
// preview.
TEST(OrderPrintPlan, OrderWindowTags) {
    struct Case {
        int tag;
        bool fromConfigurator, extra, journal, startup;
        OrderList list;
        bool block;
        CustomerSource customer;
        PrintOutput output;
        // Needs both tag 3 and the journal flag: row one has the flag with tag 1, the last row has
        // tag 3 without the flag, and neither prints the journal.
        bool printJournal;
        ConditionsFollowUp conditions;
    } cases[] = {
        {1, true, true, true, true, OrderList::Partial, true, CustomerSource::Dialog, PrintOutput::Print, false,
         ConditionsFollowUp::AskAndPrint},
        {2, true, true, true, true, OrderList::Partial, true, CustomerSource::CurrentValues, PrintOutput::Preview,
         false, ConditionsFollowUp::Preview},
        {3, true, true, true, true, OrderList::Order, false, CustomerSource::Dialog, PrintOutput::Print, true,
         ConditionsFollowUp::AskAndPrint},
        {4, true, true, true, true, OrderList::Order, false, CustomerSource::CurrentValues, PrintOutput::Preview, false,
         ConditionsFollowUp::Preview},
        {1, false, false, false, false, OrderList::Partial, false, CustomerSource::Cleared, PrintOutput::Print, false,
         ConditionsFollowUp::None},
        {3, false, false, false, true, OrderList::Order, false, CustomerSource::Cleared, PrintOutput::Print, false,
         ConditionsFollowUp::AskAndPrint},
    };
    for (const Case& c : cases) {
        const OrderPrintPlan p = planOrderWindowPrint(c.tag, {c.fromConfigurator, c.extra, c.journal, c.startup});
        SCOPED_TRACE(c.tag);
        EXPECT_TRUE(p.valid);
        EXPECT_EQ(p.list, c.list);
        EXPECT_EQ(p.windowBlock, c.block);
        EXPECT_EQ(p.customer, c.customer);
        EXPECT_EQ(p.output, c.output);
        // Printer set-up and clearing the configurator flag belong to the main window's plan, so
        // they stay off for each tag and flag set here.
        EXPECT_FALSE(p.printerSetupFirst);
        EXPECT_EQ(p.printJournal, c.printJournal);
        EXPECT_EQ(p.conditions, c.conditions);
        EXPECT_FALSE(p.clearFromConfigurator);
    }
    // The flags are all on, so the tag alone makes the plan invalid.
    for (int tag : {0, 5, -1})
        EXPECT_FALSE(planOrderWindowPrint(tag, {true, true, true, true}).valid) << tag;
}

// This plan takes no flags. List, customer block and follow-up are fixed, whatever is ticked in
// the window.
TEST(OrderPrintPlan, MainWindowTags) {
    const OrderPrintPlan print = planMainWindowPrint(1);
    EXPECT_TRUE(print.valid && print.printerSetupFirst && print.clearFromConfigurator);
    EXPECT_EQ(print.output, PrintOutput::Print);
    EXPECT_EQ(print.list, OrderList::Order);
    EXPECT_EQ(print.customer, CustomerSource::Cleared);
    EXPECT_FALSE(print.windowBlock || print.printJournal);
    EXPECT_EQ(print.conditions, ConditionsFollowUp::None);
    const OrderPrintPlan preview = planMainWindowPrint(2);
    EXPECT_EQ(preview.output, PrintOutput::Preview);
    EXPECT_FALSE(preview.printerSetupFirst);
}

TEST_F(PrintServiceTest, ConfirmedNotesDialogFillsTheCustomerBlock) {
    in.extraInformation = true;
    sink.dialog = [](NotesModel& n) {
        n.setAddressee("Muster Kft.");
        n.setOrderNumber("R-17");
        // Kind 0 reads "Angebot", while an untouched model reads "Bestellung" (see the preview
        // test), so the text proves that the choice reached the page.
        n.setKindIndex(0);
        n.setRemarks("Lieferung Montag\nBitte anrufen");
        n.confirm();
    };
    ASSERT_TRUE(service->printOrder(1, in, sink));
    EXPECT_EQ(sink.dialogs, 1);
    ASSERT_EQ(sink.outs.size(), 1u);
    EXPECT_EQ(sink.outs[0].report, "QRposszesit");
    EXPECT_EQ(sink.outs[0].output, PrintOutput::Print);
    const ReportPage& page = firstPage();
    // The material caption is just "KF"; the profile name is added on the way to the page. The
    // remarks stay one text with the line break inside.
    for (const char* text : {"Muster Kft.", "R-17", "Angebot", "Lieferung Montag\nBitte anrufen", "Dreh-Kipp",
                             "800 x 1200 mm", "KF - Rehau 730"})
        EXPECT_TRUE(page.hasText(text)) << text;
    EXPECT_EQ(named(page, "QRDBText3"), QStringList{"P1"}) << "tag 1 prints the partial summary";
}

TEST_F(PrintServiceTest, CancelledNotesDialogPrintsNothing) {
    in.extraInformation = true;
    in.journal = true;
    sink.dialog = [](NotesModel& n) { n.cancel(); };
    // Only the printing tags are tried, as the previews do not open the dialog.
    for (int tag : {1, 3}) {
        EXPECT_FALSE(service->printOrder(tag, in, sink)) << tag;
        EXPECT_TRUE(sink.outs.empty()) << tag;
    }
    EXPECT_EQ(sink.dialogs, 2);
    EXPECT_TRUE(prompter.shown().isEmpty()) << "silently: no message, no question";
    EXPECT_TRUE(conditions.isEmpty());
    // the next print starts with the mark reset
    sink.dialog = {};
    // With the script removed the sink confirms, so a cancel left over from the loop would show up
    // here as a refused print.
    EXPECT_TRUE(service->printOrder(1, in, sink));
}

TEST_F(PrintServiceTest, PreviewTakesTheDialogsCurrentTextsWithoutShowingIt) {
    in.extraInformation = true;
    // Set without confirm(): a preview takes the texts as they stand, confirmed or not.
    notes().setAddressee("Vorschau Bt.");
    notes().setOrderNumber("42");
    for (int tag : {2, 4}) {
        sink.outs.clear();
        ASSERT_TRUE(service->printOrder(tag, in, sink)) << tag;
        EXPECT_EQ(sink.outs.at(0).output, PrintOutput::Preview);
        EXPECT_TRUE(firstPage().hasText("Vorschau Bt.")) << tag;
        EXPECT_TRUE(firstPage().hasText("Bestellung")) << "initial kind";
    }
    EXPECT_EQ(sink.dialogs, 0);
}

// The notes model lives as long as the service, so "Erst Kft." is still in it at the second print.
// Switching the extra information off has to keep it from the page without clearing the model.
TEST_F(PrintServiceTest, WithoutExtraInformationTheCustomerBlockIsEmpty) {
    in.extraInformation = true;
    sink.dialog = [](NotesModel& n) {
        n.setAddressee("Erst Kft.");
        n.confirm();
    };
    ASSERT_TRUE(service->printOrder(3, in, sink));
    in.extraInformation = false;
    ASSERT_TRUE(service->printOrder(3, in, sink));
    // Still one: the second print did not ask.
    EXPECT_EQ(sink.dialogs, 1);
    EXPECT_TRUE(firstPage(0).hasText("Erst Kft."));
    EXPECT_FALSE(firstPage(1).hasText("Erst Kft."));
    EXPECT_TRUE(named(firstPage(1), "lvevo").isEmpty());
}

TEST_F(PrintServiceTest, JournalIsPrintedAfterThePrintedOrderListOnly) {
    journalRow("Dreh-Kipp", 800, 1200);
    struct Case {
        int tag;
        bool journal;
        QStringList reports;
    } cases[] = {
        {3, true, {"QRposszesit", "TqrNaplo"}},
        {3, false, {"QRposszesit"}},
        {4, true, {"QRposszesit"}},
        {1, true, {"QRposszesit"}},
    };
    // Tags 1 and 3 also raise the conditions question; "no" keeps that step out of this test.
    prompter.setDefaultAnswer(false);
    for (const Case& c : cases) {
        sink.outs.clear();
        in.journal = c.journal;
        ASSERT_TRUE(service->printOrder(c.tag, in, sink));
        QStringList reports;
        for (const auto& o : sink.outs)
            reports << o.report;
        EXPECT_EQ(reports, c.reports) << c.tag << c.journal;
        if (reports.size() == 2) {
            EXPECT_EQ(sink.outs[1].output, PrintOutput::Print);
            // One row, the one added above: the second report runs over the journal and not over
            // the two order lines.
            EXPECT_EQ(sink.outs[1].rows, 1);
        }
    }
}

// Printing asks first and runs the report only on "yes": tag 3 with "no" gives one question and no
// call. A preview follows without asking, so tag 4 calls the hook although the answer is set to
// "no". Before start-up is done nothing follows.
TEST_F(PrintServiceTest, ConditionsReportFollowsOnceStartUpIsDone) {
    struct Case {
        int tag;
        bool startup, answer;
        int questions;
        QStringList calls;
    } cases[] = {
        {1, true, true, 1, {"print"}},    {3, true, false, 1, {}}, {2, true, true, 0, {"preview"}},
        {4, true, false, 0, {"preview"}}, {1, false, true, 0, {}}, {4, false, true, 0, {}},
    };
    for (const Case& c : cases) {
        // Questions and calls add up over prints, so both records are emptied before each case.
        prompter.clear();
        conditions.clear();
        prompter.setDefaultAnswer(c.answer);
        in.startupDone = c.startup;
        ASSERT_TRUE(service->printOrder(c.tag, in, sink));
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(prompter.questions().size(), c.questions);
        if (c.questions)
            EXPECT_EQ(prompter.questions().front(), "Drucken Sie auch Konditionen?");
        EXPECT_EQ(conditions, c.calls);
    }
    // without a conditions report nothing is asked
    service->setConditionsReport({});
    prompter.clear();
    in.startupDone = true;
    ASSERT_TRUE(service->printOrder(1, in, sink));
    EXPECT_TRUE(prompter.questions().isEmpty());
}

TEST_F(PrintServiceTest, MainWindowPrintsTheOrderListWithoutWindowAndCustomerBlock) {
    int cleared = 0;
    service->setClearFromConfigurator([&] { ++cleared; });
    in.extraInformation = true;
    // Filled in and confirmed with the extra information on, so an empty customer block can only
    // come from the main window's own plan.
    notes().setAddressee("Nicht drucken");
    notes().confirm();
    for (int tag : {1, 2}) {
        sink.outs.clear();
        ASSERT_TRUE(service->printFromMainWindow(tag, in, sink));
        ASSERT_EQ(sink.outs.size(), 1u);
        EXPECT_EQ(sink.outs[0].output, tag == 1 ? PrintOutput::Print : PrintOutput::Preview);
        EXPECT_EQ(sink.outs[0].setupFirst, tag == 1);
        const ReportPage& page = firstPage();
        EXPECT_EQ(named(page, "QRDBText3"), (QStringList{"O1", "O2"}));
        EXPECT_FALSE(page.firstNamed("QRImage2") || page.firstNamed("QRShape1") || page.hasText("Dreh-Kipp"));
        EXPECT_FALSE(page.hasText("Nicht drucken"));
    }
    // The flag is cleared after the preview as well as after the print.
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(sink.dialogs, 0);
    EXPECT_TRUE(conditions.isEmpty());
}

// Both lists go through the same service one after the other, which would show a binding or sum
// left over from the partial summary.
TEST_F(PrintServiceTest, OrderListAfterPartialSummaryIsBoundToTheOrderList) {
    prompter.setDefaultAnswer(false);
    ASSERT_TRUE(service->printOrder(2, in, sink));
    ASSERT_TRUE(service->printOrder(4, in, sink));
    ASSERT_EQ(sink.outs.size(), 2u);
    EXPECT_EQ(named(sink.outs[0].pages, "QRDBText3"), QStringList{"P1"});
    EXPECT_EQ(named(sink.outs[0].pages, "QRExpr1"), QStringList{"6"});
    const ReportPages& order = sink.outs[1].pages;
    EXPECT_EQ(named(order, "QRDBText3"), (QStringList{"O1", "O2"}));
    EXPECT_EQ(named(order, "QRDBText4"), (QStringList{"2", "5"}));
    EXPECT_EQ(named(order, "QRDBText5"), (QStringList{"8.00", "5.00"}));
    EXPECT_EQ(named(order, "QRExpr1"), QStringList{"13"});
    // 13 x the exchange rate of 395 = 5135, with a space between the thousands.
    EXPECT_EQ(named(order, "QRExpr2"), QStringList{"5 135"});
    // 2 + 5 pieces at 0.5 each.
    EXPECT_EQ(named(order, "QRExpr3"), QStringList{"3.5"});
}

TEST_F(PrintServiceTest, FailedOrCancelledOutputStopsTheSteps) {
    in.journal = true;
    sink.fail = "Drucker nicht bereit";
    EXPECT_FALSE(service->printOrder(3, in, sink));
    // Exactly one message. The sink goes on failing, so an attempt at the journal after the failed
    // list would have added a second.
    EXPECT_EQ(prompter.messages(), QStringList{"Drucker nicht bereit"});
    // An empty but non-null text, which the sink treats as cancelled.
    sink.fail = "";
    prompter.clear();
    EXPECT_FALSE(service->printFromMainWindow(1, in, sink));
    EXPECT_TRUE(prompter.shown().isEmpty()) << "a cancelled printer dialog says nothing";
    EXPECT_TRUE(conditions.isEmpty());
    EXPECT_EQ(dm->store().count("osszesit"), 2) << "printing changes no list";
}

TEST_F(PrintServiceTest, UnknownTagAndMissingDataModule) {
    EXPECT_FALSE(service->printOrder(5, in, sink));
    EXPECT_TRUE(sink.outs.empty());
    // Shares the prompter with the fixture's service, so the count below covers all three refused
    // calls.
    OrderPrintService noData(nullptr, prompter, root);
    EXPECT_FALSE(noData.printOrder(4, in, sink));
    EXPECT_FALSE(noData.previewJournal(sink));
    EXPECT_EQ(prompter.messages().size(), 2);
    EXPECT_TRUE(sink.outs.empty());
}

// Goes straight to the journal, with no tag, inputs or notes dialog.
TEST_F(PrintServiceTest, JournalPreview) {
    journalRow("Dreh-Kipp", 800, 1200);
    ASSERT_TRUE(service->previewJournal(sink));
    ASSERT_EQ(sink.outs.size(), 1u);
    EXPECT_EQ(sink.outs[0].report, "TqrNaplo");
    EXPECT_EQ(sink.outs[0].output, PrintOutput::Preview);
    EXPECT_TRUE(firstPage().hasText("Dreh-Kipp"));
}
