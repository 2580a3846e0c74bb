#pragma once

#include "configurator/SelectionModel.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace hv {

class TDM;
class TdmSelectionEnvironment;

// A choice of a radio group, by index (from 0) or by the caption of an item
// (in any of the description languages for colour, opening and material).
struct GroupChoice {
    std::optional<int> index;
    QString caption;
    bool given() const { return index || !caption.isEmpty(); }
    static GroupChoice byIndex(int i) { return {i, {}}; }
};

// One window as a user describes it in the set selection dialog.
struct WindowDescription {
    int type = 0;     // type code; 0 when given by name
    QString typeName; // the type's name in any description language
    int width = 0, height = 0;
    std::optional<int> third;
    std::optional<QString> quantity; // typed as it is; the expansion checks it
    GroupChoice variant, colour, opening, material;
    bool gear3 = false, gear15 = false, rail = false, corner = false;
};

// The dialog's choices before the user touches it: what the settings key
// holds ("pant", "szin", "anyag", "nyitas", "eckband", "TS", "nyelv", "ruvo").
struct DialogStart {
    int language = 1;
    bool ruvoFilter = false;
    int variant = 0, colour = 0, material = 0, opening = 0;
    bool eckband = false, rail = false;
    static DialogStart fromSettingsKey();
};

// Drives a fresh set selection dialog model through a description the way
// a user would: activation; the type chosen and the list closed; material,
// variant, opening and colour clicked (and left); the boxes ticked when
// asked, visible and enabled; the sizes and the quantity typed; "Weiter.."
// pressed when it is enabled. What the user could not do is listed; a value
// that a greyed-out group or edit already shows counts as not given (lists
// from window design programs fill every column).
class WindowDriver {
public:
    // Without pictures the type picture is never looked for (it only shows).
    // `types`, when given, are the type table's rows read once for many windows.
    WindowDriver(TDM& dm, Prompter& prompter, const DialogStart& start, bool withPictures = true,
                 const std::optional<QList<TypeRow>>& types = std::nullopt);
    ~WindowDriver();

    void describe(const WindowDescription& d);

    SelectionModel& model() { return *m_model; }
    const SelectionModel& model() const { return *m_model; }
    // Steps the user could not do (hidden or disabled controls, items or types not offered).
    const QStringList& skipped() const { return m_skipped; }
    bool typeChosen() const { return m_typeChosen; }
    int requestedType() const { return m_requestedType; } // the code the description named
    bool weiterEnabled() const { return m_enabled; }
    bool weiterPressed() const { return m_pressed; }

    // The type code of a name or number in any description language; 0 when unknown.
    static int typeCodeOf(const QList<TypeRow>& rows, const QString& text);
    // The item of a group a caption names, among the items the group shows now.
    static std::optional<int> itemOf(Control group, const QStringList& items, const QString& caption);

private:
    std::unique_ptr<TdmSelectionEnvironment> m_env;
    std::unique_ptr<SelectionModel> m_model;
    QStringList m_skipped;
    bool m_typeChosen = false;
    int m_requestedType = 0;
    bool m_enabled = false;
    bool m_pressed = false;
};

} // namespace hv
