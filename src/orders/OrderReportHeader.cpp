/*
 * Turns the state of the selection dialog into the window block printed with an order list.
 * describeSelection copies texts, captions and indexes into a plain struct, and orderWindowBlock
 * composes the printed strings from that copy and the flags alone, so it never touches the dialog.
 */
#include "orders/OrderReportHeader.h"

#include "configurator/SelectionModel.h"

namespace hv {

OrderWindowDescription describeSelection(const SelectionModel& s) {
    OrderWindowDescription d;
    d.typeText = s.control(Control::TypeList).text;
    d.variantEnabled = s.control(Control::Variant).enabled;
    d.variantCaption = s.selectedItem(Control::Variant);
    d.width = s.control(Control::Width).text;
    d.height = s.control(Control::Height).text;
    d.thirdEnabled = s.control(Control::Third).enabled;
    d.third = s.control(Control::Third).text;
    d.typeCode = s.typeCode();
    d.materialIndex = s.materialIndex();
    d.materialCaption = s.selectedItem(Control::Material);
    d.openingCaption = s.selectedItem(Control::Opening);
    d.colourCaption = s.selectedItem(Control::Colour);
    d.quantity = s.control(Control::Quantity).text;
    d.picturePath = s.pictureShown() ? s.picturePath() : QString();
    return d;
}

bool isTypeWithoutProfileSuffix(int typeCode) {
    return typeCode == 3 || (typeCode >= 23 && typeCode <= 27) || (typeCode >= 60 && typeCode <= 65);
}

OrderWindowBlock orderWindowBlock(int tag, const OrderWindowFlags& flags, const OrderWindowDescription& w) {
    OrderWindowBlock b;
    if (!flags.fromConfigurator || (tag != 1 && tag != 2))
        return b;
    b.shown = true;
    b.picturePath = w.picturePath;
    b.Qtipus = w.typeText;
    if (w.variantEnabled)
        b.Qtipus += QStringLiteral(", ") + w.variantCaption;
    // The texts go in as typed, without parsing: width 1200 and height 1400 give "1200 x 1400 mm",
    // and an enabled third field of 150 gives "1200 x 1400 x 150 mm".
    b.Qszel = w.width + QStringLiteral(" x ") + w.height;
    if (w.thirdEnabled)
        b.Qszel += QStringLiteral(" x ") + w.third;
    b.Qszel += QStringLiteral(" mm");
    b.Qnyitas = w.openingCaption;
    b.Qszin = w.colourCaption;
    b.qdarab = w.quantity + QStringLiteral(" St. ");
    b.Qanyag = w.materialCaption;
    // Material index 0 alone is not enough, the type code must also lie outside the listed ranges:
    // type 28 gets the suffix, type 23 does not.
    if (w.materialIndex == 0 && !isTypeWithoutProfileSuffix(w.typeCode))
        b.Qanyag +=
            QStringLiteral(" - ") + (flags.profileConverted ? flags.convertedProfileName : QStringLiteral("Rehau 730"));
    return b;
}

} // namespace hv
