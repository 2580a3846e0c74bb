#pragma once

#include "data/Store.h"

#include <QList>
#include <optional>

namespace hv {

class TDM;
class Prompter;

// The services behind the maintenance dialog: rows of the four master tables,
// posts that keep the rules of MasterRules (a refused row is shown with its
// message and stays unposted), deletions with the data module's confirmation
// and integrity messages, and the searches of the sets and modules pages.
// Every write goes through the store, so the configurator reads the new state
// at its next expansion.
class MasterMaintenance {
public:
    MasterMaintenance(TDM& dm, Prompter& prompter);

    TDM& dm() { return m_dm; }

    // ---- types ----
    QList<Row> types(); // stored order, as the types grid lists them
    Row newType();
    bool postType(Row& row);
    bool deleteType(qint64 rowid);

    // ---- sets ----
    int setCode() const { return m_setCode; }
    void chooseSet(int typeCode, int hingeIndex, int materialIndex);
    void setSetCode(int code) { m_setCode = code; }
    QList<Row> setRows(); // rows of the current set code
    // A new row of the current set: size rule "Független", one piece, every gear.
    Row newSetRow();
    bool postSetRow(Row& row);
    bool deleteSetRow(qint64 rowid);
    // Gear box text into the row; a text whose first two characters are not a
    // whole number is refused with the conversion error and changes nothing.
    bool setGearText(Row& row, const QString& text);

    // ---- modules ----
    QList<Row> moduleRows(const QString& modulkod);
    Row newModuleRow(const QString& modulkod);
    bool postModuleRow(Row& row);
    bool deleteModuleRow(qint64 rowid);
    // "BSNR (OK)" / "TSBSNR (OK)": the found catalogue article's number into the
    // part row; a filled field is overwritten only after "Felül írja?".
    enum class OrderNumberField { BSNR, TSBSNR };
    bool copyOrderNumber(Row& part, OrderNumberField field, const QString& catalogueBsnr);

    // ---- module names ----
    QList<Row> moduleNames(bool byName);
    Row newModuleName() { return {}; }
    bool postModuleName(Row& row);
    bool deleteModuleName(qint64 rowid);

    // ---- searches ----
    // The first module name not less than `text` in the order by name or by code.
    std::optional<Row> nearestModuleName(const QString& text, bool byName);
    // The first catalogue article not less than `text` by BSNR or by ARTIKEL.
    std::optional<Row> nearestArticle(const QString& text, bool byArtikel);

private:
    bool refuse(const QString& why);
    bool post(const QString& dataset, Row& row, const QString& why);

    TDM& m_dm;
    Prompter& m_prompter;
    int m_setCode = 0;
};

// Standard conversion error of a text that is no whole number.
QString notAnIntegerMessage(const QString& text);

} // namespace hv
