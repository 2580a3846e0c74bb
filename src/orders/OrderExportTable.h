#pragma once

#include "orders/OrderReport.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace hv {

class Prompter;
class TDM;

// What the export of an order list reads from the settings.
struct ExportOptions {
    QChar separator = QChar(';');                       // "Liste separator"
    bool cartonCode = true;                             // "Table export mit Krt  kode"
    int program = 0;                                    // "Export": 0 "Excel", 1 "Open Office"
    QString descriptionField = QStringLiteral("nemet"); // megnevezes, nemet or szerb, as the order report prints
    QChar decimal = QChar(',');                         // the locale's decimal separator
    QString convertedMask = QStringLiteral("### ###");  // display mask of the local-currency columns
    QString versionText = QStringLiteral("Version: %1").arg(QStringLiteral(HV_VERSION));
    int countryCode = 49; // the spreadsheet's country, written beside the titles
    QString calcProgram;  // the Calc program to start; empty: the first one found
    int codepage = 1250;  // of the text file
};

// One exported line, its fields already decided (carton number or not).
struct ExportLine {
    QString description;
    QVariant pe;           // int, null when the catalogue has none
    QString articleNumber; // BSNR, or BSNR2 on a carton line
    QVariant darab;
    bool carton = false; // the fifth field says "db"
    QVariant gew;        // double, null when not known
    double ar = 0, ear2 = 0, ar2 = 0;
    QString wg;
    QVariant total; // pe x Darab, null without pe

    // The eleven fields: text as QString, whole numbers as qint64, prices as double, empty as null.
    QVariantList cells() const;
};

struct ExportTable {
    QList<ExportLine> lines;
    bool isEmpty() const { return lines.isEmpty(); }
};

// "Bezeichnung", "PE", "BSNR", "Stc.", "", "Gewicht(kg)", "Preis(Euro)", "Preis/St(..)", "Preis(..)", "WG",
// "Gesamt Menge".
const QStringList& exportTitles();

// The lines of a list in key order, as the grid shows them. A line the
// catalogue cannot price is handled by the data module (its message, and the
// line goes) and is not exported. Progress: one step per line under
// "Export process". Throws StoreError when the list cannot be read.
ExportTable buildExportTable(TDM& dm, OrderList list, const ExportOptions& options, Prompter* progress = nullptr);

// A line from the values of one list row.
ExportLine exportLine(const QString& description, const QVariant& pe, const QVariant& kpe, const QString& bsnr,
                      const QString& bsnr2, const QVariant& darab, const std::optional<double>& gew, double ar,
                      double ear2, double ar2, const QString& wg, bool cartonCode);

// A number as plain text in the locale's format: no thousands separators,
// no exponent, up to 15 significant digits.
QString exportNumber(double value, QChar decimal);
QString exportField(const QVariant& value, QChar decimal);

// The text file: title line and one line per row, fields joined by the
// separator (a field holding the separator, a quote or a line break is
// quoted), lines ended by CR LF.
QString exportText(const ExportTable& table, const ExportOptions& options);

// The same encoded in the code page. Nothing when a character has no byte
// there; `error` then names the line and the character.
std::optional<QByteArray> exportTextBytes(const ExportTable& table, const ExportOptions& options,
                                          QString* error = nullptr);

} // namespace hv
