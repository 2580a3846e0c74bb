#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace hv {

class TDM;
class Prompter;

// What the "Lager" menu hands the stock booking window.
enum class StockMode { Commission = 0, Receive = 1 }; // "Kommission", "Vereinnahmen"

// The availability choice "Artikel -list".
enum class Availability { All = 0, Available = 1, Missing = 2 }; // "Alles position", "Ver fügbar", "Fehlen"
Availability availabilityOf(int index);                          // out of range counts as All

// One order line against the stock, as the booking window's grid shows it.
struct StockLine {
    qint64 rowid = 0;
    QString bsnr;
    QString artikel;    // "Artikel Nr."
    QString megnevezes; // "Bezeichnung"
    QVariant pe;        // "PE"
    int darab = 0;      // "Auftrag m"
    int keszet = 0;     // stock after the last booking
    QVariant stock;     // "Bestand": the stock row's Darab (blank without a row)
};

// The services of the stock booking window Tfrmkeszlet ("Lager bestand"):
// the order list booked against keszlet.DB. Every booking runs in one
// transaction: a failure (or a killed program) leaves stock and order list
// as they were.
class StockBooking {
public:
    StockBooking(TDM& dm, Prompter& prompter);

    // Activation: every order line gets a stock row (0 when it had none) and
    // its Keszet; "Kommission" then opens cartons for missing single pieces.
    // Enables deducting and adding. False (after the message) when refused.
    bool activate(StockMode mode);
    // "&Abrechn.": the order leaves the stock (never below 0).
    bool deduct();
    // "&Vermehr.": the order comes into the stock.
    bool add();

    bool deductEnabled() const { return m_deductEnabled; }
    bool addEnabled() const { return m_addEnabled; }
    StockMode mode() const { return m_mode; }

    // The order lines through the availability filter, in BSNR order.
    QList<StockLine> lines(Availability a);

    // Title of the stock list report for an availability choice.
    static QString reportTitle(Availability a);

private:
    bool book(bool deducting);
    // Each direction books once per commission: its button is then spent.
    bool bookOnce(bool deducting, bool& enabled);

    TDM& m_dm;
    Prompter& m_prompter;
    StockMode m_mode = StockMode::Commission;
    bool m_deductEnabled = false;
    bool m_addEnabled = false;
};

} // namespace hv
