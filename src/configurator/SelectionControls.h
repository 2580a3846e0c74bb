#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace hv {

// The controls of the set selection dialog, named in comments after the
// dialog's component names.
enum class Control {
    TypeList,        // DBLCtipus
    Width,           // Eszelesseg
    Height,          // Emagassag
    Third,           // Erab
    Angle,           // Efok
    Quantity,        // Emennyiseg
    Variant,         // rgptip
    Colour,          // rgpszin
    Opening,         // rgpnyitas
    Material,        // rgpanyag
    Cb,              // cb: "3" gear box
    Cbr,             // cbr: 15 mm box
    Rail,            // Cbts
    Eckband,         // Checkeckband
    SzminLabel,      // LbSzmin
    SzmaxLabel,      // lbSzmax
    MminLabel,       // LbMmin
    MmaxLabel,       // LbMmax
    WidthLabel,      // Lbszelesseg
    HeightLabel,     // Lbmagassag
    ThirdLabel,      // LRb
    ThirdRangeLabel, // Rabmhat
    AngleLabel,      // lfok
    AngleLimitLabel, // Lfok2
    QuantityLabel,   // Ldarab
    Picture,         // Image1
    StatusBar,       // StbBevitel
    Next,            // Btnkivalaszt
    Close,           // Btnbezaras
};
inline constexpr int kControlCount = int(Control::Close) + 1;

// Component name of a control ("DBLCtipus", "Eszelesseg", ...).
const char* controlName(Control c);
// Looks a control up by its component name (case-insensitive).
std::optional<Control> controlByName(const QString& name);

// Background colours as the old platform's colour values (0x00BBGGRR).
inline constexpr int kDefaultColour = -1;         // the control's normal colour
inline constexpr int kThirdEditColour = 14273723; // light blue of an enabled third edit
inline constexpr int kGreyColour = 0x808080;      // disabled third edit

// Everything the window shows of one control. Fields a control does not have
// keep their defaults.
struct ControlState {
    QString caption;   // label text, group or box caption, button caption
    QString text;      // edit text, status bar text; picture: file path; type list: shown name
    QStringList items; // radio group items; type list: visible names
    int index = -1;    // radio group item; type list: row of the chosen type among the visible ones
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    int colour = kDefaultColour;
    int left = 0; // picture: x of its left edge
    QString hint; // status bar hint shown while the control has the focus
};

// What an edit does with a typed key.
enum class KeyAction { Accept, Discard, NextControl };

// The registry values the dialog restores at start-up and writes on close.
struct SelectionSettings {
    int pant = 0;   // variant index
    int szin = 0;   // colour index
    int anyag = 0;  // material index
    int nyitas = 0; // opening index
    bool eckband = false;
    bool ts = false; // rail box
    bool operator==(const SelectionSettings&) const = default;
};

} // namespace hv
