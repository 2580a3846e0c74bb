#pragma once

#include "orders/OrderExportSheet.h"
#include "orders/OrderExportTable.h"

#include <QString>

namespace hv {

struct AppContext;
class Prompter;
class SettingsModel;
class TDM;

// What an export did, for the caller and for tests.
struct ExportResult {
    bool textWritten = false;
    bool workbookWritten = false;
    bool started = false; // workbook opened or Calc started
    bool mailed = false;
    int lines = 0;
    bool ok() const { return textWritten; }
};

// Export and mail of the order window's lists, by menu tag:
//   1 "Export excel" -> "Ober table": the partial summary;
//   0 "Export excel" -> "Unter table": the order list;
//   2, 3 "Schicken (E-Mail)": the order list, mailed.
// The text file "text/Auftrag_exp.csv" is always written. With "Excel" the
// finished workbook "text/Auftrag_exp.xlsx" is written and opened with the
// desktop's program; with "Open Office" the text file is opened in Calc.
// The mail commands send the workbook with the subject "Bestellung".
class OrderExport {
public:
    // `utvonal` is the program root (ends with a separator or not).
    OrderExport(TDM& dm, Prompter& prompter, QString utvonal);

    // The "Ár látható" box gets ticked by every export (prices are shown everywhere afterwards).
    void setSettings(SettingsModel* settings) { m_settings = settings; }

    ExportResult run(int tag, const ExportOptions& options);

    QString textPath() const;     // utvonal + "text/Auftrag_exp.csv"
    QString workbookPath() const; // utvonal + "text/Auftrag_exp.xlsx"

    static bool isValidTag(int tag) { return tag >= 0 && tag <= 3; }
    static OrderList listForTag(int tag) { return tag == 1 ? OrderList::Partial : OrderList::Order; }
    static bool mailsForTag(int tag) { return tag == 2 || tag == 3; }

    static QString mailSubject() { return QStringLiteral("Bestellung"); }
    static QString exportNotice(const QString& file); // "Export:\r" + file
    static QString lockedMessage();                   // the text file cannot be written
    static QString failedMessage();                   // the workbook cannot be written
    static QString emptyListMessage();
    // No program to show the export: says where the written files are.
    static QString noSpreadsheetProgramMessage(const QString& folder);

private:
    QString textFolder() const;
    bool startWorkbook(int tag, const ExportTable& table, const ExportOptions& options, ExportResult& result);

    TDM& m_dm;
    Prompter& m_prompter;
    QString m_root;
    SettingsModel* m_settings = nullptr;
};

// Writes bytes whole or not at all: an existing file stays as it was when
// the new one cannot be written (open in another program, read-only, no folder).
bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The export settings as the last Apply handed them out, and the context's
// decimal separator.
ExportOptions exportOptionsFrom(const AppContext& ctx);

// The same from the settings' controls as restored from the registry, for
// callers that never ran Apply (the command-line tool).
ExportOptions storedExportOptions(const SettingsModel& settings, TDM& dm, QChar decimalSeparator);

} // namespace hv
