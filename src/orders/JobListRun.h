#pragma once

#include "configurator/Expansion.h"
#include "configurator/WindowDescription.h"
#include "orders/JobList.h"

#include <QList>
#include <QString>
#include <functional>

namespace hv {

class OrderCollection;

// The outcome of one row of a job list.
struct JobResult {
    int line = 0;
    QString label;
    QString window; // the window in short: type, sizes, quantity
    bool accepted = false;
    QString message;                            // why it was refused (accepted rows: empty)
    QStringList notes;                          // what the dialog and the expansion said on the way (accepted rows)
    QList<std::pair<QString, qint64>> articles; // order number and pieces, as merged
};

struct JobRunOptions {
    bool merge = false;        // false: every row is checked, nothing is kept
    bool allOrNothing = false; // one refused row keeps all the others out too
    DialogStart start;         // the dialog's choices before each row
    HandleSettings handle;     // the settings window's handle choice
};

struct JobRunResult {
    QList<JobResult> rows;
    int accepted = 0, refused = 0;
    bool merged = false;    // the accepted rows are in the order list
    bool cancelled = false; // stopped by the user: nothing was kept
    QString error;          // the store refused the whole run: nothing was kept
};

// Runs every row of a job list through the set selection dialog's model and
// the set expansion, exactly as a user describing the window and pressing
// "Weiter..", then "&Zusammen", would: the articles are merged into the order
// list and a journal row is written (when the journal is on). Every row starts
// from the same dialog state. A refused row leaves no trace; all accepted rows
// are kept in one transaction, or none (all-or-nothing, cancel, or a check
// without merging). The partial summary and the working record's type are as
// before afterwards.
class JobListRunner {
public:
    JobListRunner(TDM& dm, OrderCollection& orders);

    // `progress(done, total, row)` after each row; false cancels.
    using Progress = std::function<bool(int done, int total, const JobResult& row)>;
    JobRunResult run(const JobList& list, const JobRunOptions& options, const Progress& progress = {});

    // The window of a row in short ("Typ 1, 800 × 1200, 2 Stück").
    static QString windowText(const JobRow& row);

private:
    JobResult runRow(const JobRow& row, const JobRunOptions& options, SetExpansion& expansion,
                     const QList<TypeRow>& types);

    TDM& m_dm;
    OrderCollection& m_orders;
};

} // namespace hv
