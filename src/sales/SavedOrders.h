#pragma once

#include "data/OrderNumber.h"
#include "data/Store.h"
#include "platform/Aliases.h"
#include "sales/SalesFiles.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace hv {

class CustomerConditions;
class OrderCollection;
class Prompter;
class TDM;

// The header of a stored order (Rkapcs.db) with its customer's name.
struct StoredOrder {
    int rszam = 0;
    QString customerCode;
    QString customerName;
    QDate date;
    bool prof = false;
};

// Stored orders: saving the order list under a customer (new or over the
// reopened order), opening one into the partial summary with the customer's
// conditions, deleting, and the export of all listed orders. A save, an
// overwrite, a delete and the loading of an order each happen whole or not
// at all. Holds the reopened-order state for the run.
class SavedOrders {
public:
    SavedOrders(TDM& dm, Prompter& prompter);

    // ---- reopened-order state ----
    bool reopened() const { return m_reopened; }
    int openedNumber() const { return m_opened.rszam; }
    const StoredOrder& openedOrder() const { return m_opened; }
    void setReopened(const StoredOrder& order);
    void clearReopened() { m_reopened = false; } // "Speichern As.."
    // The customer the order was last saved for or opened from: the open
    // window starts on it. Empty until then.
    QString currentCustomer() const { return m_currentCustomer; }

    // The notes dialog receives the customer name and order number of the
    // order just stored or opened.
    std::function<void(const QString& customerName, const QString& orderNumber)> handOver;

    // ---- reading ----
    // Headers in order-number order; with a customer code only that customer's (codes trimmed).
    QList<StoredOrder> headers(const std::optional<QString>& customer = std::nullopt) const;
    std::optional<StoredOrder> header(int rszam) const;
    // The stored lines of an order in the order they were stored.
    QList<Row> lines(int rszam) const;

    // ---- "&Speichern" ----
    enum class Saved { New, Overwritten, Empty, NoCustomer, Declined, Failed };
    struct SaveResult {
        Saved what = Saved::Failed;
        int rszam = 0;
        int lines = 0;
    };
    // New mode: a header for the customer and the order list's lines under it
    // ("A rendelés száma: "), nothing with an empty order list. Reopened:
    // after the question the opened order's lines are replaced.
    SaveResult save(const std::optional<QString>& customerCode);

    // ---- "Öffnen" ----
    struct OpenResult {
        bool ok = false;
        int lines = 0;   // partial-summary lines loaded
        int renamed = 0; // lines that took a new order number
        int removed = 0; // lines deleted after "Cikkszám hibás: "
    };
    // Matches the order's lines against the catalogue, loads the customer's
    // conditions and puts the lines into the partial summary. The order
    // window's flags are cleared when it is given.
    OpenResult open(int rszam, CustomerConditions& conditions, OrderCollection* orders = nullptr);
    // The matching alone (the lines of that order); exposed for tests.
    OpenResult matchLines(int rszam);

    // ---- "&Löschen" ----
    bool remove(int rszam);

    // ---- "Excel exp" ----
    static QString exportHeading();
    static QString exportPath(const ProgramFolders& folders); // text/Rendeles_db_exp.csv
    bool exportTo(const QString& path, const QList<StoredOrder>& orders);
    bool exportAndShow(const ProgramFolders& folders, const QList<StoredOrder>& orders, const FilePresenter& presenter);

private:
    int copyOrderList(int rszam);
    StoredOrder fromRow(const Row& r) const;

    TDM& m_dm;
    Prompter& m_prompter;
    bool m_reopened = false;
    StoredOrder m_opened;
    QString m_currentCustomer;
};

} // namespace hv
