// Editing single lines of the two lists, and clearing them.
#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "orders/QuantityTable.h"
#include "platform/Prompter.h"

namespace hv {

// Returns the number in the form used for lookup and storage, so " ab12 " becomes "AB12". Callers
// must go on with this value, not with the typed text. A failure has already been reported to the
// user.
std::optional<QString> OrderCollection::checkArticle(const QString& bsnr) {
    const QString k = bsnr.trimmed().toUpper();
    if (k.isEmpty()) {
        m_prompter->message(QStringLiteral("Bitte geben Sie eine Bestellnummer ein."), Prompter::Kind::Warning);
        return std::nullopt;
    }
    if (!m_dm.article(k)) {
        m_prompter->message(
            QStringLiteral("Die Bestellnummer \"%1\" ist nicht im Katalog.\nEs wurde nichts gespeichert.").arg(k),
            Prompter::Kind::Warning);
        return std::nullopt;
    }
    return k;
}

// Accepts whole numbers in the int range, zero and negatives included. Empty text, "2.5" and
// "2147483648" are refused with a message.
std::optional<int> OrderCollection::checkQuantity(const QString& text) {
    bool ok = false;
    const int q = text.trimmed().toInt(&ok);
    if (!ok) {
        m_prompter->message(QStringLiteral("Die Menge muss eine ganze Zahl sein: \"%1\"").arg(text),
                            Prompter::Kind::Warning);
        return std::nullopt;
    }
    return q;
}

// Sets number and quantity of one line through the dataset, where addQuantity goes through
// QuantityTable. The article is checked first, so input that is wrong in both fields brings one
// message, not two.
OrderCollection::LineResult OrderCollection::postLine(OrderGrid g, qint64 rowid, const QString& bsnr,
                                                      const QString& quantityText) {
    const auto k = checkArticle(bsnr);
    if (!k)
        return LineResult::UnknownArticle;
    const auto q = checkQuantity(quantityText);
    if (!q)
        return LineResult::BadQuantity;
    Row r;
    r.rowid = rowid;
    r.set(QStringLiteral("BSNR"), *k);
    r.set(QStringLiteral("Darab"), *q);
    // A refused post leaves the flags below untouched.
    if (!m_dm.post(datasetOf(g), r))
        return LineResult::Refused;
    if (g == OrderGrid::Partial)
        m_dm.TotalsOnPost = false; // the refresh after every post recomputes the totals
    else
        m_dm.OrderListChanged = true;
    return LineResult::Stored;
}

// Uses the same checks as postLine, but hands the quantity to QuantityTable::add inside a
// transaction instead of posting a row with a rowid.
OrderCollection::LineResult OrderCollection::addQuantity(OrderGrid g, const QString& bsnr,
                                                         const QString& quantityText) {
    const auto k = checkArticle(bsnr);
    if (!k)
        return LineResult::UnknownArticle;
    const auto q = checkQuantity(quantityText);
    if (!q)
        return LineResult::BadQuantity;
    const bool ok = runInTransaction([&] {
        QuantityTable lines(m_dm.store(), tableOf(g));
        lines.add(*k, *q);
    });
    if (!ok)
        return LineResult::Refused;
    (g == OrderGrid::Partial ? m_dm.PartialChanged : m_dm.OrderListChanged) = true;
    return LineResult::Stored;
}

bool OrderCollection::deleteLine(OrderGrid g, qint64 rowid) {
    // Rowid 0 stands for no stored line, so there is nothing to delete.
    if (rowid == 0)
        return false;
    if (!m_dm.deleteRow(datasetOf(g), rowid))
        return false;
    (g == OrderGrid::Partial ? m_dm.PartialChanged : m_dm.OrderListChanged) = true;
    return true;
}

// Removes the lines that readLines could not price. The result has three cases: nothing when
// reading or deleting failed, an empty list when every line had a price, otherwise the removed
// lines so the caller can name them.
std::optional<QList<UnpricedLine>> OrderCollection::pruneUnpriced(OrderGrid g) {
    QList<OrderLine> priced;
    QList<UnpricedLine> unpriced;
    if (!readLines(g, 0, priced, unpriced))
        return std::nullopt;
    // Returns before the transaction, so a list without such lines is not marked as changed.
    if (unpriced.isEmpty())
        return unpriced;
    // One transaction for all removals, so the returned list matches what was really deleted.
    const bool ok = runInTransaction([&] {
        for (const UnpricedLine& u : unpriced)
            m_dm.store().remove(tableOf(g), u.line.rowid);
    });
    if (!ok)
        return std::nullopt;
    (g == OrderGrid::Partial ? m_dm.PartialChanged : m_dm.OrderListChanged) = true;
    return unpriced;
}

bool OrderCollection::confirmClear() {
    return m_prompter->askYesNo(QStringLiteral("Möchten Sie es löschen?"));
}

// False means either that the user declined or that the store failed; the caller cannot tell the
// two apart.
bool OrderCollection::clearPartial() {
    if (!confirmClear())
        return false;
    const bool ok = runInTransaction([&] { m_dm.store().emptyTable(QStringLiteral("reszosszesit")); });
    if (ok)
        m_dm.PartialChanged = true;
    return ok;
}

bool OrderCollection::clearOrderList() {
    bool ok = false;
    if (confirmClear()) {
        // The journal describes what was merged into the order list, so both are emptied in the
        // same transaction.
        ok = runInTransaction([&] {
            m_dm.store().emptyTable(QStringLiteral("osszesit"));
            m_dm.store().emptyTable(QStringLiteral("naplo"));
        });
        // Depends on the clearing alone; the flag written below runs outside that transaction and
        // does not affect the result.
        if (ok)
            m_dm.OrderListChanged = true;
    }
    // The manual exchange of the order list is allowed again, whatever was answered.
    setTaroloFlags({{QStringLiteral("Konv"), true}});
    return ok;
}

} // namespace hv
