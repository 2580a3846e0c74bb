#pragma once

#include "sales/ManualRules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace hv {

class Prompter;
class TDM;

// One line of the manual list with its catalogue lookups.
struct ManualLine {
    qint64 rowid = 0;
    QString bsnr;
    QVariant db;                        // quantity
    QString description;                // "Megnevezés"
    std::optional<int> pe, kpe, pg, wg; // wg: the product line of the article's group
    QString bsnr2;
    bool known = false; // the article is in the catalogue
};

// "Szűrés" and the other choices of a copy into the partial summary.
struct ManualCopyOptions {
    ManualUnit unit = ManualUnit::AsCoded;
    bool subtract = false;                                    // "Minus"
    enum class Filter { Group, Line } filter = Filter::Group; // "PG" or "WG"
    std::optional<int> code;                                  // empty: "-", every line
    bool ruvo = false;                                        // "Ruvo TS átalak."
};

struct ManualCopyResult {
    bool ok = false;
    int copied = 0;  // lines added to the partial summary
    int skipped = 0; // lines of the filter that could not be copied
};

// The manual article list manual.db of the window "Aru  bevétel": typing,
// checking and importing the workbook text\manual, and copying the list into
// the partial summary. Every change of several rows is one transaction.
class ManualList {
public:
    ManualList(TDM& dm, Prompter& prompter);

    void setPrompter(Prompter& p) { m_prompter = &p; }
    TDM& dm() { return m_dm; }

    // ---- the list ----
    QList<ManualLine> lines();
    int count();
    // Stores a line (rowid 0 appends). The number must be a catalogue article
    // ("Hibás kód!") and the quantity a whole number.
    bool postLine(qint64 rowid, const QString& bsnr, const QString& quantityText);
    bool deleteLine(qint64 rowid);
    // "&Töröl": after "Biztos törölni akarja?" the whole list goes.
    bool clearAll();
    static QString statusText(int count) { return QStringLiteral("Recordok száma: %1").arg(count); }

    // ---- the workbook ----
    // text\manual.xlsx, else text\manual.xls (names without regard to case); empty when neither exists.
    QString defaultWorkbook() const;
    // "Ellenörzés": rewrites shortened numbers of column A to the current
    // catalogue numbers and marks the unknown ones bold blue, then saves the
    // workbook (as .xlsx beside it). An empty path means the default workbook.
    bool check(const QString& path = {});
    // "Importálás": the check, then every row into the list.
    bool importWorkbook(const QString& path = {});
    const QStringList& errorList() const { return m_errors; }
    void clearErrorList() { m_errors.clear(); }
    // "Hibajegyzék mentés": one entry per line.
    bool saveErrorList(const QString& path);

    // ---- "Másolás" ----
    ManualCopyResult copyToPartial(const ManualCopyOptions& options);

private:
    struct CheckedSheet;
    // The workbook to read, or empty after the message that it is missing.
    QString existingWorkbook(const QString& path, const QString& missingMessage);
    std::optional<CheckedSheet> runCheck(const QString& path, bool listUnknown);
    bool failFormat(const QString& detail);

    TDM& m_dm;
    Prompter* m_prompter;
    QStringList m_errors;
};

} // namespace hv
