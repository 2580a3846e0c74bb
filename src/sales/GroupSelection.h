#pragma once

#include "orders/OrderPrintService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

namespace hv {

class Prompter;
class TDM;

// The fields a condition of the group selection can test; nothing else ever
// reaches the query text.
enum class SelectionField { None, Artikel, BezeichnHu, Nemet, Szerb, Bsnr, Group, Line };
enum class SelectionOp { Like, Equal, NotEqual, NotLike, Less, Greater, GreaterEqual, LessEqual };
enum class SelectionLogic { None, Or, And };

// Captions of the field choices ("Keine filter", "Artikel Nr.(Lang)", ...), in SelectionField order.
const QStringList& selectionFieldCaptions();
// Comparison captions of row 1 and of rows 2 and 3.
const QStringList& selectionOpCaptions(int row);
// By caption or short name (bsnr, artikel, bezeichn, nemet, szerb, grupp, wg),
// without regard to case; "Keine Filter" and an empty text are None.
std::optional<SelectionField> selectionFieldFrom(const QString& text);
// "Like", "=", "<>", "Not Like", "<", ">", ">=", "<=" without regard to case.
std::optional<SelectionOp> selectionOpFrom(const QString& text);
SelectionLogic selectionLogicFrom(const QString& text); // "OR", "AND", anything else None
QString selectionFieldName(SelectionField f);           // the query column: Artikel, Bezeichn, ...

struct SelectionCondition {
    SelectionField field = SelectionField::None;
    std::optional<SelectionOp> op;
    QString value = QStringLiteral("%");
    bool complete() const { return field != SelectionField::None && op && !value.isEmpty(); }
};
using SelectionConditions = std::array<SelectionCondition, 3>;
using SelectionLogics = std::array<SelectionLogic, 2>; // before rows 2 and 3

// The condition as query text with one placeholder per value, and the values.
struct SelectionWhere {
    QString sql; // empty: no condition
    QVariantList binds;
    int rowsUsed = 0;
};
SelectionWhere buildSelectionWhere(const SelectionConditions& rows, const SelectionLogics& logic);

// One row of the result, in the query's column order.
struct SelectedArticle {
    QString bsnr, artikel, nemet, bezeichn, szerb;
    QVariant grupp, wg;
};

// The article group selection of "Artikel-Grupp auswahlen": catalogue articles
// joined with their product group, selected by up to three conditions, and
// printed as a priced list with the order report's layout through the
// partial summary.
class GroupSelection {
public:
    GroupSelection(TDM& dm, Prompter& prompter);
    void setPrompter(Prompter& p) { m_prompter = &p; }

    // Empty (after the message) when the query fails.
    std::optional<QList<SelectedArticle>> select(const SelectionConditions& rows, const SelectionLogics& logic);
    static QString countText(int n) { return QStringLiteral("Auswählen record menge: %1").arg(n); }

    // Printing, first part: after "A részösszesitő tába törölhető?" the partial
    // summary holds one piece of each selected article. False on No or failure.
    bool fillPartialSummary(const QList<SelectedArticle>& articles);

    // The order report bound to the partial summary, without the window
    // description and without the two price totals.
    static std::optional<PreparedReport> prepareReport(OrderPrintService& service, const OrderPrintInputs& inputs);

private:
    TDM& m_dm;
    Prompter* m_prompter;
};

} // namespace hv
