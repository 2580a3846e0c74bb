#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace hv {

class TDM;
class Prompter;
class SelectionModel;

// Which handle line the settings window's radio buttons select.
enum class HandleLine {
    None,       // neither radio button selected
    HvLine,     // Rb1 "Hebel Hv-Line"
    HoppeTokyo, // Rb2 "Hebel Hoppe Tokyo" (selected when the window is created)
};

// The handle choice of the settings window ("Hebel" box and its two radio buttons).
struct HandleSettings {
    bool ticked = false;
    HandleLine line = HandleLine::HoppeTokyo;

    // From the settings key values "hebel", "rb1", "rb2"; a missing value
    // leaves the control as the window starts (box unticked, Rb2 selected).
    static HandleSettings fromSettingsKey();
};

// Everything the expansion reads from the set selection dialog and the settings window.
struct ExpansionInput {
    int kod = 0; // type code of the working record
    // Integers of the size edits, and their texts (the computed size rules read the texts).
    int width = 0;
    int height = 0;
    int third = 0;
    QString widthText = QStringLiteral("0");
    QString heightText = QStringLiteral("0");
    QString thirdText = QStringLiteral("0");
    QString quantityText = QStringLiteral("1");
    int variant = 0;            // rgptip index
    int material = 0;           // rgpanyag index
    int colour = 0;             // rgpszin index
    int opening = 0;            // rgpnyitas index
    bool cornerChecked = false; // Checkeckband
    bool railChecked = false;   // Cbts
    bool railVisible = false;
    HandleSettings handle;
    bool firstOptionTicked = false; // cb, for the height floor of the gear-extension modules
    int gearMask = 0;

    // Sets the three sizes and their texts together.
    void setSizes(int w, int h, int t);
    bool railActive() const { return railChecked && railVisible; }
    int setKey() const { return kod + 100 * variant + 1000 * material; }

    // The state of the set selection dialog as "Weiter.." hands it over.
    static ExpansionInput fromSelection(const SelectionModel& m, const HandleSettings& handle);
};

// Which set rows and module rows an expansion went through: for each set row
// in order, whether it was taken, the size rule and the size it left in
// Meret, the codes the module filter compared, and the articles it added.
struct ExpansionTrace {
    struct Article {
        QString bsnr;
        int min = 0, max = 0; // the article row's size range
        qint64 pieces = 0;    // added: Mennyiseg x set-row Darab x quantity
    };
    struct SetRowTrace {
        QString modulkod;
        int meretkod = 0;
        int darab = 0;
        int getriebe = 0;
        bool taken = false;
        QString skipReason;            // why a row was left out
        std::optional<qint64> written; // the size this row wrote to Meret
        qint64 meret = 0;              // the size its articles were picked by
        int szinkod = 0, nyitaskod = 0;
        QList<Article> articles;
    };
    int vezkod = 0;
    qint64 quantity = 0;
    QList<SetRowTrace> rows;
};

// Expands the described window into the partial summary (reszosszesit) and
// leaves Vezkod, Meret, Szinkod and Nyitaskod in the working record.
//
// The partial summary is emptied first. A quantity that is not an integer
// stops the expansion with the conversion error and leaves the partial
// summary empty and the working record untouched. Everything else happens in
// one transaction: when the store refuses a write midway (a sum beyond the
// field's range, a locked data set) nothing of this expansion stays, the
// partial summary is left empty and the working record as it was, and the
// error is shown.
//
// Prepared statements are kept between runs; the object must not outlive the
// data module it was made for.
class SetExpansion {
public:
    explicit SetExpansion(TDM& dm);
    ~SetExpansion();
    SetExpansion(const SetExpansion&) = delete;
    SetExpansion& operator=(const SetExpansion&) = delete;

    // True when the partial summary holds the result.
    bool run(const ExpansionInput& in, Prompter& prompter);
    // Records the next runs into `trace` (nothing while null).
    void setTrace(ExpansionTrace* trace);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// One expansion with statements prepared for it alone.
bool expandSet(TDM& dm, const ExpansionInput& in, Prompter& prompter);

// The standard conversion error of a text that is not a whole number.
QString integerConversionError(const QString& text);

} // namespace hv
