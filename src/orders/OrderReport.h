#pragma once

#include "platform/report/ReportLayout.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace hv {

// The two lists the order report prints.
enum class OrderList {
    Partial, // reszosszesit.db through Tblreszossz
    Order,   // osszesit.db through tblkigyujt
};

// Dataset of the data module the list is read through.
QString orderListDataset(OrderList list);

// Price fields are printed in this colour (the tool-tip background) when
// prices are hidden, so they vanish on white paper.
inline constexpr Rgb kHiddenPriceColour = 0xFFFFE1;

// Settings the report reads at each print.
struct OrderReportSettings {
    QString descriptionField = QStringLiteral("nemet");  // megnevezes, nemet or szerb
    QString articleNumberField = QStringLiteral("BSNR"); // BSNR or BSNR2 (print format "penz")
    int weightColumn = 0;                                // 0 "E.preis", 1 "Gewicht"
    QString convertedMask = QStringLiteral("### ###");   // mask of ar2, from the exchange rate
    bool pricesVisible = true;
    QString footerText; // labj.txt
    QString versionText = QStringLiteral("Version: %1").arg(QStringLiteral(HV_VERSION));
    QString installDate;     // shown after "Install date:"
    double exchangeRate = 0; // tarolo.Arfolyam, after "Kurz:"
    QChar decimalSeparator = QChar('.');
};

// The window description on the right of the page header.
struct OrderWindowBlock {
    QString Qtipus, Qszel, Qanyag, Qnyitas, Qszin, qdarab;
    QString picturePath; // QRImage2; empty: no picture
    bool shown = false;  // picture and the two blue bars
};

// What the notes dialog hands to the report.
struct CustomerBlock {
    QString lvevo;     // addressee
    QString lajanlat;  // "Angebot" or "Bestellung"
    QStringList qmemo; // remark lines
    QString Qrszam;    // order number
    bool operator==(const CustomerBlock&) const = default;
};

struct OrderReportInput {
    OrderList list = OrderList::Order;
    OrderReportSettings settings;
    OrderWindowBlock window;
    CustomerBlock customer;
};

// Title and field of the weight-or-unit-price column.
struct WeightColumn {
    QString title;
    QString field;
    QString mask;
};
WeightColumn weightColumnFor(int choice);

// QRposszesit, bound to the list and set up from the settings: description
// and article-number fields, weight-or-unit-price column, ar2 mask, price
// colours and the footer text.
ReportDefinition buildOrderReport(const OrderReportInput& input);

// Values of the header labels (window block, customer block, version, rate)
// and the number formatter with the user's decimal separator.
ReportLayoutOptions orderReportOptions(const OrderReportInput& input);

// Masked numbers with a decimal separator; empty values stay empty.
ReportValueFormatter maskFormatter(QChar decimalSeparator);

} // namespace hv
