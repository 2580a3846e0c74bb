/*
 * Keeps the dialog's state as one ControlState per control and turns forwarded events into runs of
 * rule steps. A handler first stores what the user changed, then calls the steps that depend on
 * it, and refreshes the type list where that may be affected. The steps pass results on through
 * shared members instead of arguments, chiefly the chosen code m_kod, the rows in m_rows and the
 * control states, so their order matters. Rows come from the environment, and loadTypes has to run
 * before a type can be looked up or listed.
 */
#include "configurator/SelectionModel.h"
#include "configurator/SelectionTypeSet.h"

#include "data/Filters.h"
#include "platform/Prompter.h"

#include <algorithm>

namespace hv {

SelectionModel::SelectionModel(SelectionEnvironment& env, Prompter& prompter) : m_env(env), m_prompter(prompter) {
    // The state the dialog has before its first refresh.
    c(Control::TypeList).hint = QStringLiteral("Garnitura kiválasztása");
    c(Control::Width).text = QStringLiteral("0");
    c(Control::Width).hint = QStringLiteral("Szélesség megadása");
    c(Control::Height).text = QStringLiteral("0");
    c(Control::Height).hint = QStringLiteral("Magasság megadása");
    c(Control::Third).text = QStringLiteral("0");
    c(Control::Third).enabled = false;
    c(Control::Third).colour = kGreyColour;
    c(Control::Angle).visible = false;
    c(Control::Quantity).text = QStringLiteral("1");
    c(Control::Quantity).hint = QStringLiteral("Darabszám");

    // These items are only the starting set; captions() overwrites them in place for the chosen
    // type, while the index stays unless a step moves it.
    auto& variant = c(Control::Variant);
    variant.caption = QStringLiteral("Tip");
    variant.items = {QStringLiteral("Normal"), QStringLiteral("Hv-Line"), QStringLiteral("Rejtett")};
    variant.index = 1;
    variant.hint = QStringLiteral("Pántoldal tipusának megadása");
    auto& colour = c(Control::Colour);
    colour.caption = QStringLiteral("Farbe");
    colour.items = {QStringLiteral("Weiss"), QStringLiteral("Braun"), QStringLiteral("Natur/EV1"),
                    QStringLiteral("Schwarz")};
    colour.index = 0;
    colour.hint = QStringLiteral("Színválasztás");
    auto& opening = c(Control::Opening);
    opening.caption = QStringLiteral("Öffnungsseit");
    opening.items = {QStringLiteral("Rechts"), QStringLiteral("Links")};
    opening.index = 0;
    opening.hint = QStringLiteral("Nyitásirány kiválasztása");
    auto& material = c(Control::Material);
    material.caption = QStringLiteral("Material");
    material.items = {QStringLiteral("Műanyag"), QStringLiteral("Fa"), QStringLiteral("LM")};
    material.index = 0;
    material.hint = QStringLiteral("Az ablak anyagának kiválasztása");

    c(Control::Cb).caption = QStringLiteral("Rúdzár 3");
    c(Control::Cbr).caption = QStringLiteral("Rúdzár 15mm");
    c(Control::Rail).caption = QStringLiteral("Laufschiene 15 mm");
    c(Control::Eckband).caption = QStringLiteral("&Eckband");
    for (Control l : {Control::SzminLabel, Control::SzmaxLabel, Control::MminLabel, Control::MmaxLabel})
        c(l).caption = QStringLiteral("0");
    c(Control::WidthLabel).caption = QStringLiteral("Breite:");
    c(Control::HeightLabel).caption = QStringLiteral("Höhe:");
    c(Control::ThirdLabel).caption = QStringLiteral("VS höhe:");
    c(Control::ThirdRangeLabel).caption = QStringLiteral("=< 2381");
    c(Control::AngleLabel).caption = QStringLiteral("Grad:");
    c(Control::AngleLabel).visible = false;
    c(Control::AngleLimitLabel).caption = QStringLiteral("<=45");
    c(Control::AngleLimitLabel).visible = false;
    c(Control::QuantityLabel).caption = QStringLiteral("Kolicina:");
    c(Control::Picture).visible = false;
    c(Control::Next).caption = QStringLiteral("Weiter..");
    c(Control::Next).enabled = false; // nothing described yet
    c(Control::Close).caption = QStringLiteral("&Abbrechen");
}

// --- set-up ---

void SelectionModel::setTypeListOptions(int language, bool ruvoFilter) {
    // Both values are part of the TypeListKey, so the refresh rebuilds the list only if one of
    // them really changed.
    m_language = language;
    m_ruvoFilter = ruvoFilter;
    refreshTypeList();
}

// setIndex caps the upper end, the lambda the lower one: with four colours a stored 7 becomes 3
// and a stored -1 becomes 0. The cap uses the items present at the time of the call.
void SelectionModel::restoreFromSettings(int pant, int szin, int anyag, int nyitas, bool eckband, bool ts) {
    // A stored index beyond the items (or -1) must not leave a group without a choice.
    const auto restore = [this](Control g, int i) { setIndex(g, std::max(0, i)); };
    restore(Control::Variant, pant);
    restore(Control::Colour, szin);
    restore(Control::Material, anyag);
    restore(Control::Opening, nyitas);
    c(Control::Eckband).checked = eckband;
    c(Control::Rail).checked = ts;
    m_eckbandMemory = eckband;
    refreshTypeList();
}

// The order is that of restoreFromSettings' parameters. The Eckband value is the box as it stands,
// not m_eckbandMemory.
SelectionSettings SelectionModel::settingsToSave() const {
    return {variantIndex(),        colourIndex(), materialIndex(), openingIndex(), checked(Control::Eckband),
            checked(Control::Rail)};
}

// Renews rows and list without running any rule step, so limits and captions stay as they were
// until the next event that recomputes them.
void SelectionModel::reloadTypes() {
    loadTypes();
    refreshTypeList();
}

// Takes over the environment's rows and raises m_rowsGeneration only if they may differ from the
// last ones, which is what lets refreshTypeList skip its rebuild.
void SelectionModel::loadTypes() {
    QList<TypeRow> rows = m_env.typeRows();
    // Both lists are alive here, so equal data pointers mean the same shared rows.
    const bool same = rows.constData() == m_rows.constData() && rows.size() == m_rows.size();
    m_rows = std::move(rows);
    // Shown in display order; the store usually delivers them so already.
    const auto byDisplayOrder = [](const TypeRow& a, const TypeRow& b) {
        // Rows with the same sorsz are ordered by tipuskod, so the order is the same on each load.
        return a.sorsz != b.sorsz ? a.sorsz < b.sorsz : a.tipuskod < b.tipuskod;
    };
    // The const iterators matter: a non-const begin() would detach a shared list, and the pointer
    // comparison above would then fail at the next load.
    const bool sorted = std::is_sorted(m_rows.cbegin(), m_rows.cend(), byDisplayOrder);
    if (!sorted)
        std::stable_sort(m_rows.begin(), m_rows.end(), byDisplayOrder);
    // Sorting changes the rows' order even if the data came in unchanged, so that counts as a new
    // generation too.
    if (!same || !sorted)
        ++m_rowsGeneration;
}

// --- events ---

void SelectionModel::activate() {
    // Rows first, so that the steps after it look up the chosen type in current data.
    loadTypes();
    activationSequence();
    refreshTypeList();
}

void SelectionModel::variantClicked(int i) {
    setIndex(Control::Variant, i);
    activationSequence();
    refreshTypeList();
}

void SelectionModel::openingClicked(int i) {
    setIndex(Control::Opening, i);
    activationSequence();
    refreshTypeList();
}

void SelectionModel::materialClicked(int i) {
    setIndex(Control::Material, i);
    activationSequence();
    refreshTypeList();
}

// Needs no list refresh, since the colour is not part of the TypeListKey.
void SelectionModel::colourClicked(int i) {
    setIndex(Control::Colour, i);
    colourRule();
}

void SelectionModel::widthChanged(const QString& text) {
    editChanged(Control::Width, text);
}
void SelectionModel::heightChanged(const QString& text) {
    editChanged(Control::Height, text);
}
void SelectionModel::thirdChanged(const QString& text) {
    editChanged(Control::Third, text);
}
void SelectionModel::quantityChanged(const QString& text) {
    c(Control::Quantity).text = text;
}

// The text must be stored first, because sizeEditChange is told only which control changed, not
// its new text.
void SelectionModel::editChanged(Control edit, const QString& text) {
    c(edit).text = text;
    sizeEditChange(edit);
}

// Sets the code in the environment and in m_kod before anything is recomputed; the list refresh
// compares m_kod with its key. Captions and limits follow in typeListClosed, once the choice is
// final.
void SelectionModel::typeClicked(int code) {
    m_env.setWorkingTypeCode(code);
    m_kod = code;
    sizeEditChange(Control::TypeList);
    refreshTypeList();
}

// Posts the working record, then reruns the rules for the chosen type. Validation comes after
// limits and thirdSizeRange so that it sees the new ranges, and the list is refreshed last because
// captions() can change the material index, which is part of the list's key.
void SelectionModel::typeListClosed() {
    m_env.postWorkingRecord();
    limits();
    captions();
    openingRule();
    cornerRule();
    thirdSizeRange();
    checkBoxes();
    restoreEckband();
    validation();
    refreshTypeList();
}

void SelectionModel::variantGroupLeft() {
    cornerRule();
}

void SelectionModel::materialGroupLeft() {
    aluminiumCheck();
    limits();
    thirdSizeRange();
    validation();
    refreshTypeList();
}

// The remembered value changes here, on leaving the box; eckbandClicked alone does not touch it.
void SelectionModel::eckbandLeft() {
    m_eckbandMemory = checked(Control::Eckband);
}

// Only switching on clears the partner box. Outside types 15 to 22 both may be checked, and
// gearMask() then combines them.
void SelectionModel::cbClicked(bool on) {
    c(Control::Cb).checked = on;
    // "Band 27/48" and "Band 17/48" exclude each other.
    if (on && between(m_kod, 15, 22))
        c(Control::Cbr).checked = false;
    limits();
    validation();
    checkBoxes();
}

void SelectionModel::cbrClicked(bool on) {
    c(Control::Cbr).checked = on;
    if (on && between(m_kod, 15, 22))
        c(Control::Cb).checked = false;
    limits();
    validation();
    checkBoxes();
}

void SelectionModel::railClicked(bool on) {
    c(Control::Rail).checked = on;
    variantRule();
}

void SelectionModel::eckbandClicked(bool on) {
    c(Control::Eckband).checked = on;
}

// The four edits also get a select-all mark and then share the path of the other inputs: open the
// working record for editing and show the hint. Labels and buttons only become the focused
// control.
void SelectionModel::controlEntered(Control ctl) {
    m_focus = ctl;
    switch (ctl) {
    case Control::Width:
    case Control::Height:
    case Control::Third:
    case Control::Quantity:
        m_selectAll[std::size_t(ctl)] = true; // edits select their text on entry
        [[fallthrough]];
    case Control::TypeList:
    case Control::Variant:
    case Control::Colour:
    case Control::Opening:
    case Control::Material:
    case Control::Cb:
    case Control::Cbr:
    case Control::Rail:
    case Control::Eckband:
        m_env.editWorkingRecord();
        c(Control::StatusBar).text = control(ctl).hint;
        break;
    default:
        break;
    }
}

// Copied before the reset, so a request is delivered once and a second call returns nothing until
// a handler sets a new one.
std::optional<Control> SelectionModel::takeFocusRequest() {
    auto r = m_focusRequest;
    m_focusRequest.reset();
    return r;
}

// --- state ---

QString SelectionModel::typeName() const {
    const TypeRow* row = findRow(m_kod);
    return row ? row->name(m_language) : QString();
}

// Returns a copy, which stays valid when a later load replaces m_rows.
std::optional<TypeRow> SelectionModel::typeRow() const {
    const TypeRow* row = findRow(m_kod);
    return row ? std::optional<TypeRow>(*row) : std::nullopt;
}

QString SelectionModel::selectedItem(Control group) const {
    const ControlState& g = control(group);
    return g.index >= 0 && g.index < g.items.size() ? g.items[g.index] : QString();
}

int SelectionModel::gearMask() const {
    return buildGearMask(checked(Control::Cb), checked(Control::Cbr));
}

// The first match wins if a code occurs twice. The pointer is good only until m_rows is reloaded
// or sorted, so it must not be kept.
const TypeRow* SelectionModel::findRow(int code) const {
    for (const TypeRow& r : m_rows)
        if (r.tipuskod == code)
            return &r;
    return nullptr;
}

// Text that is no whole number in int range, such as an empty edit or "12a", counts as 0; a
// negative number is returned as it is.
int SelectionModel::editValue(Control edit) const {
    bool ok = false;
    const int v = control(edit).text.toInt(&ok);
    return ok ? v : 0;
}

void SelectionModel::refreshTypeList() {
    // The list only changes with its inputs; skip the rebuild otherwise.
    const TypeListKey key{m_rowsGeneration, m_kod, materialIndex(), m_language, m_ruvoFilter};
    // The first call always rebuilds: the default key has generation 0, while m_rowsGeneration
    // starts at 1.
    if (key == m_listKey)
        return;
    m_listKey = key;

    auto& list = c(Control::TypeList);
    m_visibleCodes.clear();
    list.items.clear();
    list.index = -1;
    for (const TypeRow& r : std::as_const(m_rows)) {
        if (!tbltipusFilterRecord(r.tipuskod, m_kod, key.material, m_ruvoFilter))
            continue;
        // Taken before the append, so the size is the position this row is about to get.
        // m_visibleCodes and the items grow together and must stay parallel.
        if (r.tipuskod == m_kod)
            list.index = int(m_visibleCodes.size());
        m_visibleCodes.append(r.tipuskod);
        list.items.append(r.name(m_language));
    }
    // Looked up in all rows, so the chosen type's name still shows when the filter leaves it out
    // and the index stays -1.
    list.text = typeName();
}

// --- radio group helpers ---

void SelectionModel::setIndex(Control g, int i) {
    // An empty group gives the range -1 to -1 and so ends without a choice.
    auto& grp = c(g);
    grp.index = std::clamp(i, -1, int(grp.items.size()) - 1);
}

// An index past the end appends directly after the last item, without filling a gap.
void SelectionModel::setItem(Control g, int i, const QString& text) {
    auto& grp = c(g);
    if (i < grp.items.size())
        grp.items[i] = text;
    else
        grp.items.append(text);
}

// Never shortens the group: two texts written to three items leave the third as it was. Callers
// that want fewer items use deleteItem.
void SelectionModel::setItems(Control g, const QStringList& texts) {
    for (int i = 0; i < texts.size(); ++i)
        setItem(g, i, texts[i]);
}

// A missing item is ignored, so callers need not check the count. Items should go from the end, as
// the index is not shifted when an earlier one is removed.
void SelectionModel::deleteItem(Control g, int i) {
    auto& grp = c(g);
    if (i >= grp.items.size())
        return;
    grp.items.removeAt(i);
    // A group keeps a choice: the index falls back to the last item left.
    if (grp.index >= grp.items.size())
        grp.index = int(grp.items.size()) - 1;
}

// Unchecking matters as much as hiding: gearMask() and settingsToSave() read the check state
// without asking whether the box is visible.
void SelectionModel::hideAndUncheck(Control box) {
    c(box).visible = false;
    c(box).checked = false;
}

} // namespace hv
