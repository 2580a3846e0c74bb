#pragma once

#include <QString>

namespace hv {

class TDM;

// "Törés": deletes the articles of one product group that no module, data
// sheet or converter position uses, in one transaction.
namespace catalogue {

struct GroupDeleteResult {
    bool ok = false;    // false: refused before anything changed
    bool asked = false; // the user confirmed
    int deleted = 0;
    int kept = 0; // articles of the group others refer to, or declined one by one
};

// `pgText` is the text of the page's "PG" edit; `confirmEach` asks
// "Möchten Sie es löschen?" for every article ("Törlésre rákérdez").
GroupDeleteResult deleteGroup(TDM& dm, const QString& pgText, bool confirmEach);

} // namespace catalogue
} // namespace hv
