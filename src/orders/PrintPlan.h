#pragma once

#include "orders/OrderReport.h"

namespace hv {

enum class PrintOutput { Print, Preview };

// Where the customer block (lvevo, lajanlat, qmemo, Qrszam) comes from.
enum class CustomerSource {
    Dialog,        // show the notes dialog; a cancelled dialog ends the print
    CurrentValues, // the dialog's current texts, without showing it
    Cleared,       // empty
};

// The conditions report offered after an order-window print.
enum class ConditionsFollowUp {
    None,
    Preview,     // after a preview: preview the conditions report
    AskAndPrint, // after a print: "Drucken Sie auch Konditionen?", print on Yes
};

// What one print of the order report does, decided from its tag and the
// settings before anything is shown.
struct OrderPrintPlan {
    bool valid = false; // false: unknown tag, nothing happens
    OrderList list = OrderList::Order;
    bool windowBlock = false; // fill the window block from the dialog (else cleared)
    CustomerSource customer = CustomerSource::Cleared;
    PrintOutput output = PrintOutput::Preview;
    bool printerSetupFirst = false;     // the printer dialog comes before the print
    bool printJournal = false;          // the journal report is printed after the order
    bool clearFromConfigurator = false; // the main window's print clears the flag
    ConditionsFollowUp conditions = ConditionsFollowUp::None;
    bool operator==(const OrderPrintPlan&) const = default;
};

// Switches of the settings and the main window the plans depend on.
struct OrderPrintSwitches {
    bool fromConfigurator = false; // FromConfigurator of the order window
    bool extraInformation = false; // "Zusatlich information"
    bool journal = false;          // "Zustande journal"
    bool startupDone = false;      // StartupDone of the main window
};

// Order window: 1 print the partial summary, 2 preview it, 3 print the order
// list, 4 preview it.
OrderPrintPlan planOrderWindowPrint(int tag, const OrderPrintSwitches& switches);

// Main window: 1 "Drucken" (printer set-up, then print), any other tag
// "Druck-seite" (preview); always the order list, without window block and
// customer block.
OrderPrintPlan planMainWindowPrint(int tag);

} // namespace hv
