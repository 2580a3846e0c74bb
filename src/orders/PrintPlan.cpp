/*
 * Decides what a print does as plain data, without showing or printing anything. Order window tags
 * are split two ways: 1 and 2 choose the list against 3 and 4, odd tags print and even ones
 * preview.
 */
#include "orders/PrintPlan.h"

namespace hv {

OrderPrintPlan planOrderWindowPrint(int tag, const OrderPrintSwitches& s) {
    OrderPrintPlan p;
    if (tag < 1 || tag > 4)
        return p;
    p.valid = true;
    const bool print = tag == 1 || tag == 3;
    p.list = tag <= 2 ? OrderList::Partial : OrderList::Order;
    p.windowBlock = s.fromConfigurator && tag <= 2;
    if (!s.extraInformation)
        p.customer = CustomerSource::Cleared;
    else
        p.customer = print ? CustomerSource::Dialog : CustomerSource::CurrentValues;
    p.output = print ? PrintOutput::Print : PrintOutput::Preview;
    // Tag 3 alone brings the journal along; a preview of the same list with tag 4 does not.
    p.printJournal = tag == 3 && s.journal;
    if (s.startupDone)
        p.conditions = print ? ConditionsFollowUp::AskAndPrint : ConditionsFollowUp::Preview;
    return p;
}

OrderPrintPlan planMainWindowPrint(int tag) {
    OrderPrintPlan p;
    p.valid = true;
    p.list = OrderList::Order;
    p.clearFromConfigurator = true;
    p.customer = CustomerSource::Cleared;
    p.output = tag == 1 ? PrintOutput::Print : PrintOutput::Preview;
    p.printerSetupFirst = tag == 1;
    return p;
}

} // namespace hv
