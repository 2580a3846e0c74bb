#pragma once

#include "platform/Aliases.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace hv {

class Prompter;
class TDM;

// One fixed price of the loaded customer (K005.db).
struct FixedPrice {
    QString bsnr;
    double price = 0;
};

// The conditions of one customer: the group discounts, the fixed article
// prices (K005.db, transferred to the catalogue's Fpreis) and the name of the
// customer whose conditions were last loaded ("rabnev"). Saved per customer
// into "rabat/<code>.xlsx" and loaded back from it and from the fixed-price
// workbook "rabat/<code>f.xlsx" (else the .xls of the same name).
class CustomerConditions {
public:
    CustomerConditions(TDM& dm, Prompter& prompter);

    // Name of the customer whose conditions were last loaded (the registry
    // value "rabnev"), and the name the discount window holds since the last
    // load was started.
    QString loadedName() const;
    QString heldName() const { return m_heldName; }
    // The order window's label follows the loaded name.
    std::function<void(const QString&)> onLoadedNameChanged;

    static QString folder(const ProgramFolders& folders); // "<utvonal>rabat"
    static QString workbookStem(qint64 code, bool fixedPrices);

    // "Standardwert": every discount, fixed price and K005 row to 0 / away,
    // and the loaded name blanked. All of it or nothing.
    bool reset();

    struct LoadResult {
        bool discountWorkbook = false; // read and applied
        bool fixedWorkbook = false;
        int groups = 0;      // groups (with mirrors) that got a discount
        int fixedPrices = 0; // K005 rows
        int articles = 0;    // catalogue articles whose fixed price was set or cleared
    };
    // "Einlesen" for a customer code and name. Refused (nothing changed) when
    // the code is not a whole number. A workbook that is missing or cannot be
    // read leaves its part at 0; nothing is ever half loaded.
    std::optional<LoadResult> load(const QString& code, const QString& name);

    // "Beim Kunden speichern": the groups of the view (filter on: 1-199 and
    // above 900) below 200 whose discount rounded half to even is not 0.
    enum class SaveResult { Saved, Declined, Failed, Refused };
    SaveResult save(const QString& code, const QString& name, bool filter);

    QList<FixedPrice> fixedPrices() const;

private:
    void setLoadedName(const QString& name);

    TDM& m_dm;
    Prompter& m_prompter;
    QString m_heldName;
};

} // namespace hv
