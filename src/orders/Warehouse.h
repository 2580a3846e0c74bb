#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace hv {

class TDM;
class Prompter;

// The warehouse window's filter "Artikel": 0 "Alles", 1 "Mehr als", 2
// "Weniger als", with the texts of the two bound edits (not a whole number: 0).
struct WarehouseFilter {
    int choice = 0;
    QString more = QStringLiteral("0"); // Enagyobb
    QString less = QStringLiteral("0"); // Ekissebb
};

// One stock row as the warehouse grid shows it.
struct WarehouseLine {
    qint64 rowid = 0;
    QString bsnr;       // "BSNR"
    QString artikel;    // "Artikel Nr."
    QString megnevezes; // "Bezeichnung", in the description language
    QVariant cse;       // "PE"
    QVariant darab;     // "Stc."
};

// The warehouse window ("Lager bestand", "Raktár készlet megtekintése"):
// the whole stock keszlet.DB, filtered, searched, printed and emptied.
class Warehouse {
public:
    Warehouse(TDM& dm, Prompter& prompter);

    // Stock rows through the filter, in Bsnr order.
    QList<WarehouseLine> lines(const WarehouseFilter& f);
    // Row of the first line whose Bsnr is at or after the text; -1 when none.
    static int searchRow(const QList<WarehouseLine>& lines, const QString& text);

    // "Null wert": deletes the visible rows holding 0 (a blank counts as 0).
    // Rows deleted, or nothing after the message when the store refused.
    std::optional<int> clearZero(const WarehouseFilter& f);
    // "Gesamt Bestand": empties the stock when the entry is the warehouse
    // password; otherwise "A jelszó hibás" and nothing changes. Nothing
    // entered (cancelled) changes nothing either.
    bool clearAll(const std::optional<QString>& entered);
    // The emptying itself, once the password was checked.
    bool emptyStock();

    static QString passwordCaption() { return QStringLiteral("Jelszó megadása törléshez"); }
    static QString passwordPrompt() { return QStringLiteral("Kérem adja meg a jelszót"); }
    static QString wrongPassword() { return QStringLiteral("A jelszó hibás"); }

private:
    TDM& m_dm;
    Prompter& m_prompter;
};

} // namespace hv
