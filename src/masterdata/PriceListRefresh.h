#pragma once

#include "masterdata/CatalogueArticle.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace hv {

class Store;
class TDM;
class Prompter;

// The check boxes of the update dialog: what a new price list overwrites.
struct RefreshOptions {
    bool bezeichnH = false;  // "Bezeichn (H)"
    bool bezeichnD = false;  // "Bezeichn (D)"
    bool bezeichnS = false;  // "Bezeichn (S)"
    bool preis = true;       // "Preis"
    bool fixPreis = false;   // "Fix Preis" (only together with "Preis")
    bool warengruppe = true; // "Warengruppe"
    bool pe = true;          // "PE"
    bool gewicht = true;     // "Gewicht"
    bool neuWare = true;     // "Neu Ware"
    bool wareStatus = true;  // "Ware status"

    // Option names for the command line: bezeichn-h, bezeichn-d, bezeichn-s,
    // preis, fix-preis, warengruppe, pe, gewicht, neu-ware, ware-status.
    static const QStringList& names();
    bool* byName(const QString& name);
    // Only the named options set (the command line's "--overwrite NAME ...").
    static std::optional<RefreshOptions> only(const QStringList& names, QString* error);
};

// What merging the staged list into the catalogue writes, worked out before
// anything is written: the refresh applies it, the preview shows it.
struct RefreshPlan {
    QList<CatalogueArticle> catalogue; // before, by BSNR
    QList<CatalogueArticle> staged;    // by BSNR
    struct Update {
        int catalogueIndex;
        int stagedIndex;
        CatalogueArticle after;
    };
    std::vector<Update> updates;             // found articles whose values change, in the list's order
    std::vector<int> inserts;                // staged rows that become new articles, in order
    std::vector<std::pair<int, int>> marked; // catalogue index, new group ("Ware status")
    std::vector<int> missing;                // catalogue articles absent from the list
    int unchanged = 0;                       // found, nothing to write
    int skipped = 0;                         // new, but "Neu Ware" is off
};

// Works out the merge of a staged list into a catalogue under the options.
RefreshPlan planRefresh(QList<CatalogueArticle> catalogue, QList<CatalogueArticle> staged, const RefreshOptions& o);

// Equal as the store keeps them: numbers at the 15 significant digits a
// number field holds, everything else exactly.
bool sameStoredValue(const QVariant& a, const QVariant& b);

// The article as it stands after "found" step of the merge. A value the same
// as the stored one at the field's precision stays as stored.
CatalogueArticle mergeFound(const CatalogueArticle& current, const CatalogueArticle& staged, const RefreshOptions& o);

// Group of an article missing from a new list: 0-43, 45-99 and 101-200 get 100 more.
std::optional<int> missingArticleGroup(std::optional<int> group);

struct RefreshResult {
    bool ok = false;
    bool cancelled = false;
    QString error;
    int updated = 0, inserted = 0, marked = 0, unchanged = 0, skipped = 0;
};

// Progress of a long run: percent done and the text above the bar; returning
// false cancels (everything written so far is rolled back).
using RefreshProgress = std::function<bool(int percent, const QString& text)>;

// Merges the staged list into the catalogue in one transaction.
RefreshResult applyRefresh(Store& store, const QList<CatalogueArticle>& staged, const RefreshOptions& o,
                           const RefreshProgress& progress);

// A discount group of the delivered list that the data set does not have yet.
struct NewGroup {
    int pg = 0;
    QString neve;
    QVariant rab;
};
// Groups of "preis/rabat.db" missing from the data set's groups; empty
// optional and `error` when the list cannot be read. No list: empty.
std::optional<QList<NewGroup>> newGroups(Store& store, const QString& preisFolder, QString* error);
// Adds them (one transaction); false and `error` when that fails.
bool addGroups(Store& store, const QList<NewGroup>& groups, QString* error);

// Where a refresh was started from: the order of the two steps, the marker
// file and the setting "frissit" depend on it.
enum class RefreshTrigger { Startup, Configurator, Menu };

struct RefreshRun {
    RefreshResult prices;
    int groupsAdded = 0;
    bool groupError = false;
};

// The two refresh steps for a trigger, as confirmed in the update dialog:
// "frissit" := false (configurator, menu); group refresh and price-list
// refresh in the trigger's order; the marker file goes after a completed
// automatic refresh. Messages go through the prompter.
RefreshRun runRefresh(TDM& dm, const QString& preisFolder, const QList<CatalogueArticle>& staged,
                      const RefreshOptions& o, RefreshTrigger trigger, const RefreshProgress& progress);

} // namespace hv
