#pragma once

#include "orders/OrderReport.h"

namespace hv {

class SelectionModel;

// What the order report reads from the set selection dialog.
struct OrderWindowDescription {
    QString typeText; // the type list text
    bool variantEnabled = false;
    QString variantCaption; // chosen item of the variant group
    QString width;
    QString height;
    bool thirdEnabled = false;
    QString third;
    int typeCode = 0;
    int materialIndex = 0;
    QString materialCaption; // chosen item of the material group
    QString openingCaption;
    QString colourCaption;
    QString quantity;
    QString picturePath; // empty when the dialog could not load the type's picture
};

// The order window's flags and the converter's choice.
struct OrderWindowFlags {
    bool fromConfigurator = false; // FromConfigurator: set by "Weiter..", cleared by a merge and others
    bool profileConverted = false; // ProfileConverted
    QString convertedProfileName;  // the profile chosen in the converter
};

OrderWindowDescription describeSelection(const SelectionModel& selection);

// True for the types whose material group is a scheme choice or that have no
// plastic profile behind them: 3, 23-27 and 60-65.
bool isTypeWithoutProfileSuffix(int typeCode);

// The window block of an order-window print with tag 1..4: filled only when
// the partial summary comes straight from the dialog (FromConfigurator) and
// the partial summary is printed (tags 1 and 2); otherwise empty and hidden.
OrderWindowBlock orderWindowBlock(int tag, const OrderWindowFlags& flags, const OrderWindowDescription& window);

} // namespace hv
