#pragma once

#include "configurator/SelectionControls.h"
#include "configurator/SelectionEnvironment.h"
#include "configurator/TypeRow.h"

#include <QList>
#include <array>
#include <optional>

namespace hv {

class Prompter;

// One override of a type's size limits by the dialog's limits table: its row
// number there, the limit it set, the value and the condition in words.
struct LimitNote {
    enum class Limit { Szmin, Szmax, Mmin, Mmax };
    int rule = 0;
    Limit limit = Limit::Szmin;
    int value = 0;
    QString reason;
};

// State and rules of the set selection dialog (Tfrmkival) without widgets.
// The window mirrors control() of every control after each event and
// forwards its events to the matching method; tests and the command-line
// tool drive it through the user-like methods (focus, chooseType, clickItem,
// toggle, typeText, typeKey), which fire the same events a user would.
// Only user changes are forwarded (an edit's textEdited, not textChanged):
// the model itself rewrites texts, e.g. a size edit snapping back to "0".
class SelectionModel {
public:
    SelectionModel(SelectionEnvironment& env, Prompter& prompter);

    // --- set-up from the settings ---
    // Language of the type names (0 Hungarian, 1 German, 2 Serbian) and the
    // "Ruvo filter" box of the settings window.
    void setTypeListOptions(int language, bool ruvoFilter);
    // Registry values "pant", "szin", "anyag", "nyitas", "eckband", "TS".
    void restoreFromSettings(int pant, int szin, int anyag, int nyitas, bool eckband, bool ts);
    SelectionSettings settingsToSave() const;
    // Rereads the type table (done at every activation as well).
    void reloadTypes();

    // --- events, as the window forwards them ---
    void activate();
    void variantClicked(int index);
    void openingClicked(int index);
    void materialClicked(int index);
    void colourClicked(int index);
    void widthChanged(const QString& text);
    void heightChanged(const QString& text);
    void thirdChanged(const QString& text);
    void quantityChanged(const QString& text);
    void typeClicked(int code);
    void typeListClosed(); // closed up or left
    void variantGroupLeft();
    void materialGroupLeft();
    void eckbandLeft();
    void cbClicked(bool checked);
    void cbrClicked(bool checked);
    void railClicked(bool checked);
    void eckbandClicked(bool checked);
    void controlEntered(Control c);
    // Where a handler moved the focus (the type list after the aluminium
    // check); the window applies it. Cleared by reading.
    std::optional<Control> takeFocusRequest();

    // Whether an edit (or the type list) takes a typed character.
    // Enter is '\r' or '\n', Backspace '\b'.
    static KeyAction keyAction(Control c, QChar ch);

    // --- driving the dialog as a user would ---
    // Each returns false when the user could not do it (hidden or disabled
    // control, item or type not offered); nothing happens then.
    bool focus(Control c);
    bool chooseType(int code);
    bool clickItem(Control group, int index);
    bool toggle(Control box);
    bool typeText(Control edit, const QString& text);
    bool typeKey(Control edit, QChar ch);
    std::optional<Control> focused() const { return m_focus; }
    // Whether the user can work a control now (visible, enabled, an input);
    // a group the user cannot work shows the choice the rules fixed.
    bool usable(Control c) const { return canUse(c); }

    // --- state ---
    const ControlState& control(Control c) const { return m_c[std::size_t(c)]; }
    QString windowCaption() const { return QStringLiteral("Daten"); }

    int typeCode() const { return m_kod; }
    QString typeName() const; // name shown in the type list
    const QList<int>& typeListCodes() const { return m_visibleCodes; }
    std::optional<TypeRow> typeRow() const; // row of the chosen type

    int variantIndex() const { return index(Control::Variant); }
    int colourIndex() const { return index(Control::Colour); }
    int openingIndex() const { return index(Control::Opening); }
    int materialIndex() const { return index(Control::Material); }
    // Text of the chosen item ("the variant caption" of the reports).
    QString selectedItem(Control group) const;

    int szmin() const { return m_szmin; }
    int szmax() const { return m_szmax; }
    int mmin() const { return m_mmin; }
    int mmax() const { return m_mmax; }
    // The overrides the last Limits step applied, in order (a later one wins).
    const QList<LimitNote>& limitNotes() const { return m_limitNotes; }
    // Which rule set the third size's range, in words.
    const QString& thirdRangeNote() const { return m_thirdNote; }
    int rabMin() const { return m_rabMin; }
    int rabMax() const { return m_rabMax; }
    int storedWidth() const { return m_storedWidth; }
    int storedHeight() const { return m_storedHeight; }
    bool rudzar3Allowed() const { return m_rudzar3Allowed; }
    bool rudzar15Allowed() const { return m_rudzar15Allowed; }
    bool eckbandMemory() const { return m_eckbandMemory; }
    int lastPant() const { return m_lastPant; }
    void setLastPant(int v) { m_lastPant = v; }

    QString picturePath() const { return control(Control::Picture).text; }
    bool pictureShown() const { return control(Control::Picture).visible; }
    int pictureLeft() const { return control(Control::Picture).left; }

    bool nextEnabled() const { return control(Control::Next).enabled; }
    // "Weiter.." disables itself while the expansion and the order window run
    // and is enabled again when that window closes.
    void setNextEnabled(bool on) { c(Control::Next).enabled = on; }
    // GearMask as "Weiter.." builds it from the two rod-lock boxes.
    int gearMask() const;

private:
    ControlState& c(Control ctl) { return m_c[std::size_t(ctl)]; }
    int index(Control g) const { return control(g).index; }
    bool checked(Control b) const { return control(b).checked; }
    const TypeRow* findRow(int code) const;
    int editValue(Control edit) const;

    // radio group helpers with the old platform's index clamping
    void setIndex(Control g, int i);
    void setItem(Control g, int i, const QString& text);
    void setItems(Control g, const QStringList& texts);
    void deleteItem(Control g, int i);
    void hideAndUncheck(Control box);

    // refresh steps
    void readTypeCode();
    void activationSequence();
    void colourRule();
    void cornerRule();
    void captions();
    void variantRule();
    void openingRule();
    void limits();
    void thirdSizeRange();
    void validation();
    void checkBoxes();
    void picture();
    void aluminiumCheck();
    void sizeEditChange(Control sender);
    void setThirdEnabled(bool on);
    void restoreEckband();
    void refreshTypeList();
    void loadTypes();
    void leave(Control ctl);
    bool canUse(Control ctl) const;
    void editChanged(Control edit, const QString& text);

    SelectionEnvironment& m_env;
    Prompter& m_prompter;
    std::array<ControlState, kControlCount> m_c;
    QList<TypeRow> m_rows;
    QList<int> m_visibleCodes;
    // What the visible type list was built from.
    struct TypeListKey {
        quint64 rows = 0; // generation of m_rows
        int kod = 0, material = 0, language = 0;
        bool ruvo = false;
        bool operator==(const TypeListKey&) const = default;
    };
    TypeListKey m_listKey;
    quint64 m_rowsGeneration = 1;
    int m_language = 1;
    bool m_ruvoFilter = false;

    int m_kod = 0;
    int m_szmin = 0, m_szmax = 0, m_mmin = 0, m_mmax = 0;
    int m_rabMin = 500, m_rabMax = 2381;
    QList<LimitNote> m_limitNotes;
    QString m_thirdNote;
    int m_storedWidth = 0, m_storedHeight = 0;
    bool m_rudzar3Allowed = false, m_rudzar15Allowed = false;
    bool m_eckbandMemory = false;
    int m_lastPant = 0;

    std::optional<Control> m_focus;
    std::optional<Control> m_focusRequest;
    std::array<bool, kControlCount> m_selectAll{};
};

} // namespace hv
