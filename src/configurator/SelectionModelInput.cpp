// Focus, keys and the user-like driving of the set selection dialog.
#include "configurator/SelectionModel.h"

#include "platform/Prompter.h"

#include <algorithm>
#include <array>

namespace hv {

namespace {

// Indexed by the numeric value of Control, so the strings must stay in the order of that
// enumeration; controlByName turns a position back into a Control in the same way.
constexpr std::array<const char*, kControlCount> kNames{
    "DBLCtipus", "Eszelesseg", "Emagassag",   "Erab",         "Efok",      "Emennyiseg",   "rgptip",  "rgpszin",
    "rgpnyitas", "rgpanyag",   "cb",          "cbr",          "Cbts",      "Checkeckband", "LbSzmin", "lbSzmax",
    "LbMmin",    "LbMmax",     "Lbszelesseg", "Lbmagassag",   "LRb",       "Rabmhat",      "lfok",    "Lfok2",
    "Ldarab",    "Image1",     "StbBevitel",  "Btnkivalaszt", "Btnbezaras"};

// Order in which Enter (like Tab) moves on.
constexpr std::array<Control, 15> kTabOrder{Control::TypeList, Control::Width,   Control::Height, Control::Third,
                                            Control::Quantity, Control::Variant, Control::Colour, Control::Opening,
                                            Control::Material, Control::Cb,      Control::Cbr,    Control::Rail,
                                            Control::Eckband,  Control::Next,    Control::Close};

bool isSizeEdit(Control c) {
    return c == Control::Width || c == Control::Height || c == Control::Third;
}
bool isGroup(Control c) {
    return c == Control::Variant || c == Control::Colour || c == Control::Opening || c == Control::Material;
}
bool isBox(Control c) {
    return c == Control::Cb || c == Control::Cbr || c == Control::Rail || c == Control::Eckband;
}

} // namespace

const char* controlName(Control c) {
    return kNames[std::size_t(c)];
}

std::optional<Control> controlByName(const QString& name) {
    for (int i = 0; i < kControlCount; ++i)
        if (name.compare(QLatin1String(kNames[std::size_t(i)]), Qt::CaseInsensitive) == 0)
            return Control(i);
    return std::nullopt;
}

// Only the type list, the size edits and the quantity filter their keys; any other control accepts
// everything. Enter is tested first and turns into a move. After that digits and backspace pass,
// and a minus sign passes only in the quantity, so "-" in the width is discarded.
KeyAction SelectionModel::keyAction(Control c, QChar ch) {
    if (!isSizeEdit(c) && c != Control::TypeList && c != Control::Quantity)
        return KeyAction::Accept;
    if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
        return KeyAction::NextControl;
    if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('\b'))
        return KeyAction::Accept;
    if (c == Control::Quantity && ch == QLatin1Char('-'))
        return KeyAction::Accept;
    return KeyAction::Discard;
}

// Labels and the picture are never usable, even when visible and enabled.
bool SelectionModel::canUse(Control ctl) const {
    const bool input = ctl == Control::TypeList || isSizeEdit(ctl) || ctl == Control::Quantity || isGroup(ctl) ||
                       isBox(ctl) || ctl == Control::Next || ctl == Control::Close;
    return input && control(ctl).visible && control(ctl).enabled;
}

void SelectionModel::leave(Control ctl) {
    switch (ctl) {
    case Control::TypeList:
        typeListClosed();
        break;
    case Control::Variant:
        variantGroupLeft();
        break;
    case Control::Material:
        materialGroupLeft();
        break;
    case Control::Eckband:
        eckbandLeft();
        break;
    default:
        break;
    }
}

// Runs the leave rules of the old control before the new one is entered. A true result does not
// promise that ctl has the focus, because a leave rule may redirect it; callers therefore compare
// m_focus with the control they wanted.
bool SelectionModel::focus(Control ctl) {
    if (!canUse(ctl))
        return false;
    // No leave rule runs when the control already has the focus, so repeated clicks in one group
    // do not trigger its leave check.
    if (m_focus == ctl)
        return true;
    // Drops an older request, so that only one raised by the leave() below can redirect the focus.
    m_focusRequest.reset();
    if (m_focus)
        leave(*m_focus);
    // Leaving may have sent the focus elsewhere (the aluminium check does).
    const Control target = m_focusRequest.value_or(ctl);
    m_focusRequest.reset();
    controlEntered(target);
    return true;
}

// Accepts only codes in m_visibleCodes and closes the list at once, so the closing rules run here
// as well as when the focus later leaves the list.
bool SelectionModel::chooseType(int code) {
    if (!focus(Control::TypeList) || m_focus != Control::TypeList || !m_visibleCodes.contains(code))
        return false;
    typeClicked(code);
    typeListClosed();
    return true;
}

bool SelectionModel::clickItem(Control group, int i) {
    // canUse is asked again after focus(), because the leave rules of the previous control may
    // have disabled this group in the meantime.
    if (!isGroup(group) || !focus(group) || m_focus != group || !canUse(group))
        return false;
    if (i < 0 || i >= control(group).items.size())
        return false;
    switch (group) {
    case Control::Variant:
        variantClicked(i);
        break;
    case Control::Colour:
        colourClicked(i);
        break;
    case Control::Opening:
        openingClicked(i);
        break;
    default:
        materialClicked(i);
        break;
    }
    return true;
}

bool SelectionModel::toggle(Control box) {
    if (!isBox(box) || !focus(box) || m_focus != box || !canUse(box))
        return false;
    // Read after focus(), since leaving the previous control may have changed this tick.
    const bool on = !checked(box);
    switch (box) {
    case Control::Cb:
        cbClicked(on);
        break;
    case Control::Cbr:
        cbrClicked(on);
        break;
    case Control::Rail:
        railClicked(on);
        break;
    default:
        eckbandClicked(on);
        break;
    }
    return true;
}

// Replaces the whole text in one step, without passing the characters through keyAction.
bool SelectionModel::typeText(Control edit, const QString& text) {
    if (!(isSizeEdit(edit) || edit == Control::Quantity) || !focus(edit) || m_focus != edit || !canUse(edit))
        return false;
    // sizeEditChange raises this flag when it puts "0" into an edit, so it is cleared before the
    // change is handled; clearing it afterwards would lose that selection.
    m_selectAll[std::size_t(edit)] = false;
    if (edit == Control::Quantity)
        quantityChanged(text);
    else
        editChanged(edit, text);
    return true;
}

bool SelectionModel::typeKey(Control edit, QChar ch) {
    if (!(isSizeEdit(edit) || edit == Control::Quantity || edit == Control::TypeList) || !focus(edit) ||
        m_focus != edit)
        return false;
    switch (keyAction(edit, ch)) {
    case KeyAction::Discard:
        m_prompter.beep();
        return false;
    case KeyAction::NextControl: {
        auto at = std::find(kTabOrder.begin(), kTabOrder.end(), edit);
        // Starts one place after the current control and wraps round, trying each other entry
        // once. From Quantity at position 4 it tries Variant at 5, and if that is unusable Colour
        // at 6.
        for (std::size_t n = 1; n < kTabOrder.size(); ++n) {
            const Control next = kTabOrder[(std::size_t(at - kTabOrder.begin()) + n) % kTabOrder.size()];
            if (canUse(next))
                return focus(next);
        }
        return false;
    }
    case KeyAction::Accept:
        break;
    }
    if (edit == Control::TypeList)
        return true; // incremental search is the list widget's own business
    QString text = control(edit).text;
    // While the flag is set the whole text counts as selected: with "0" selected, typing 5 gives
    // "5" and not "05", and backspace empties the edit.
    bool& selected = m_selectAll[std::size_t(edit)];
    if (ch == QLatin1Char('\b'))
        text = selected ? QString() : text.left(text.size() - 1);
    else
        text = selected ? QString(ch) : text + ch;
    // Cleared only after the new text is built from it, and before the handlers, which may set it
    // again.
    selected = false;
    if (edit == Control::Quantity)
        quantityChanged(text);
    else
        editChanged(edit, text);
    return true;
}

} // namespace hv
