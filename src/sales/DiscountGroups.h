#pragma once

#include "data/Store.h"
#include "platform/Aliases.h"
#include "sales/SalesFiles.h"

#include <QList>
#include <QString>

namespace hv {

class Prompter;
class TDM;

// The discount group table rabat.db as the discount window keeps it: the
// display filter, the two orders, groups created and deleted together with
// their mirror group (code -n), the copy of discounts into the mirror groups
// on close, and the export and import of discounts through workbooks.
class DiscountGroups {
public:
    DiscountGroups(TDM& dm, Prompter& prompter);

    enum class Order { Code, Alias };
    // The display filter: 1 <= PG <= 199 or PG > 900.
    static bool visible(int pg);
    QList<Row> view(bool filter, Order order) const;
    std::optional<Row> group(int pg) const;

    // A discount edited in the grid (0 to 100; the data module's messages otherwise).
    bool setDiscount(int pg, double rab);

    // ---- "Neue Gruppe" ----
    // The code field takes digits and the minus sign only.
    static bool acceptsCodeKey(QChar c);
    enum class NewGroup { Created, BadCode, Exists, NoName, Failed };
    // "OK": an empty code counts as 0; valid codes are 1-199 and 991-999.
    // Inserts +n and -n (name cut to 20, alias to 2 characters, discount 0).
    NewGroup create(const QString& codeText, const QString& name, const QString& alias);
    // "Löschen": deletes +n, then -n; "Record nem található" /
    // "-Record nem található" for a missing one. True when +n was deleted.
    bool removeGroup(const QString& codeText);

    // Closing the window: the discount of every group above 1 goes to its
    // mirror group, which is created when missing. The number of groups copied.
    int copyToMirrors();

    // ---- "Excel exportieren" ----
    static QString exportPath(const ProgramFolders& folders); // text/rabat.xlsx
    // Every group (mirrors included) as the sheet "rabat"; the messages of success or failure.
    bool exportWorkbook(const QString& path);
    bool exportAndShow(const ProgramFolders& folders, const FilePresenter& presenter);

    // ---- "Import aus Excel" ----
    // "text/krabat": column A a group alias, column C a discount, from row 2.
    // Aliases are replaced by group codes into "text/erabat.xlsx", then the
    // discounts of the visible groups are set from it; the visible groups
    // not named there get 0. All of it or nothing.
    bool importDiscounts(const ProgramFolders& folders);

private:
    TDM& m_dm;
    Prompter& m_prompter;
};

// Parses a group code typed into the box: empty counts as 0; nothing when it is no number.
std::optional<int> groupCode(const QString& text);

} // namespace hv
