#pragma once

#include "orders/OrderReport.h"

#include <QString>
#include <QStringList>

namespace hv {

class Prompter;
class TDM;

// State of the notes dialog TFrmmegj ("Zusätzlich information") without
// widgets: addressee, customer list, order number, document kind and remark
// lines, and the values it hands to the order report. Created once and kept
// for the run, so the texts stay from one print to the next.
class NotesModel {
public:
    NotesModel(Prompter& prompter, const QString& workingFolder);

    static QString windowCaption() { return QStringLiteral("Zusätzlich information"); }
    // Items of the radio group "Zustande".
    static QStringList kinds() { return {QStringLiteral("Angebot"), QStringLiteral("Bestellung")}; }
    // "Megjegyzes.txt" in the working folder.
    QString notesFilePath() const;

    // ---- controls ----
    QString addressee() const { return m_addressee; } // "Besteller"
    void setAddressee(const QString& text) { m_addressee = text; }
    QStringList customerNames() const { return m_customers; } // "Kunden list"
    // Fills the customer list from the customer table (Vevonev); on a store
    // failure the list stays empty and the reason is shown.
    void loadCustomers(TDM& dm);
    // A name chosen in "Kunden list" goes into the addressee field.
    void chooseCustomer(int index);
    QString orderNumber() const { return m_orderNumber; } // "Bestellung nummer:"
    void setOrderNumber(const QString& text) { m_orderNumber = text; }
    int kindIndex() const { return m_kind; } // "Zustande": 0 "Angebot", 1 "Bestellung"
    void setKindIndex(int index);
    QString kindText() const;
    QString remarks() const { return m_remarks; } // "Bemerkung", lines separated by '\n'
    void setRemarks(const QString& text) { m_remarks = text; }
    QStringList remarkLines() const;

    // ---- events ----
    // The dialog is shown: the remarks come from "Megjegyzes.txt"; a missing
    // or unreadable file leaves them as they are, without a message.
    void shown();
    // "Speichern": the remark lines into "Megjegyzes.txt". False, after a
    // message, when the file cannot be written.
    bool save();
    // "Ja": the current texts become the report's values; not cancelled.
    void confirm();
    // "Abrechen" (and closing the dialog otherwise): the report's values are
    // cleared and the dialog is marked cancelled.
    void cancel();

    // The save and open dialogs hand over the customer name and order number
    // of the order just stored or opened.
    void handOver(const QString& customerName, const QString& orderNumber);

    // ---- what the printing reads ----
    bool cancelled() const { return m_cancelled; }
    void resetCancelled() { m_cancelled = false; }
    // lvevo, lajanlat, qmemo and Qrszam of the order report.
    const CustomerBlock& reportValues() const { return m_values; }
    // The current texts as they stand, without showing the dialog (previews).
    CustomerBlock currentValues() const;
    void takeCurrentValues() { m_values = currentValues(); }
    void clearReportValues() { m_values = {}; }

private:
    Prompter& m_prompter;
    QString m_folder;
    QString m_addressee;
    QStringList m_customers;
    QString m_orderNumber;
    int m_kind = 1;
    QString m_remarks;
    bool m_cancelled = false;
    CustomerBlock m_values;
};

} // namespace hv
