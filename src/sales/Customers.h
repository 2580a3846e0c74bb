#pragma once

#include "data/Store.h"
#include "platform/Aliases.h"
#include "sales/SalesFiles.h"

#include <QList>
#include <QString>
#include <optional>

namespace hv {

class Prompter;
class TDM;

// The customer table vevo.db: listing in code or name order with the nearest
// match of a typed text, entry rules, new and deleted customers, the export
// to the semicolon file and the import from the workbook "text/vevo.xls(x)".
class Customers {
public:
    Customers(TDM& dm, Prompter& prompter);

    enum class Order { Code, Name };
    // Every customer in the order (names compared as people sort them, without regard to case).
    QList<Row> list(Order order) const;
    // Index of the first row whose key equals or follows `text` in that order
    // (the last row when none does; -1 for no rows).
    static int nearest(const QList<Row>& rows, Order order, const QString& text);
    // Customers whose code or name starts with or contains the text (case-blind), in code order.
    QList<Row> search(const QString& text) const;
    std::optional<Row> byCode(const QString& code) const;
    // By code, else the one customer whose code has the same whole-number value ("123" finds "00123").
    std::optional<Row> find(const QString& code) const;
    QString nameOf(const QString& code) const;

    // Fields and their captions in the window, in entry order.
    static QStringList editFields(); // Vevokod, Vevonev, Isz, Varos, Utca, Tel, Fax
    static QString caption(const QString& field);
    // "Kunde Nr.", "Postfach", "Telefon" and "Fax" take only digits and blanks.
    static bool digitsOnly(const QString& field);
    static bool acceptsKey(const QString& field, QChar c);
    // The first field whose value breaks its entry rule, or empty.
    static QString invalidField(const QVariantHash& values);

    // A new customer through the data module (its messages on a duplicate
    // code or a missing value). False when nothing was stored.
    bool add(const QVariantHash& values);
    // Changes the given fields of a customer.
    bool change(qint64 rowid, const QVariantHash& values);
    // "&Lösch." with the confirmation; stored orders and workbooks stay.
    bool remove(qint64 rowid);

    // ---- export ----
    static QString exportHeading();
    // Where the export goes: "Vevo_db_exp.csv" in the program root's text folder.
    static QString exportPath(const ProgramFolders& folders);
    // Writes the file (heading and one line per customer in `order`), with
    // progress. False after "A file már nyitott!" when it cannot be written.
    bool exportTo(const QString& path, Order order = Order::Code);
    // The window's "Excel exp": the export, then the workbook shown over 10 columns.
    bool exportAndShow(const ProgramFolders& folders, const FilePresenter& presenter, Order order = Order::Code);

    // ---- import ----
    struct ImportResult {
        bool ok = false;
        int updated = 0, added = 0, skipped = 0;
    };
    // "text/vevo.xlsx", else "text/vevo.xls" under the program root; empty when neither exists.
    static QString importWorkbook(const ProgramFolders& folders);
    // Reads the sheet "import" and merges its rows into the customer table in
    // one transaction: a row whose code (read as a number) names a customer
    // changes that customer's name, town, postal code and street; any other
    // row adds a customer; rows without a code are skipped. Codes follow the
    // rules of a customer typed in (digits only); a code that breaks them, a
    // code twice or a sheet without a row with a code is refused with its
    // row, and then nothing changes.
    ImportResult importFrom(const QString& workbookPath);
    ImportResult importFromFolder(const ProgramFolders& folders); // "Import"

private:
    TDM& m_dm;
    Prompter& m_prompter;
};

} // namespace hv
