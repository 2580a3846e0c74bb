/*
 * Books the order list against the stock and lists the result. activate must succeed first: it
 * sets the stock levels for the chosen mode, writes them to the order lines and enables one
 * deduction and one addition. Each booking then runs through book in its own transaction, so a
 * refusal or store error leaves the tables as they were. lines only reads, joining order lines,
 * stock and catalogue.
 */
#include "orders/StockBooking.h"

#include "data/Filters.h"
#include "data/TDM.h"
#include "orders/StockCommission.h"
#include "orders/StockTable.h"
#include "platform/Prompter.h"

#include <QStringList>
#include <stdexcept>

namespace hv {

namespace {

using OrderRow = StockOrderLine;

QList<OrderRow> orderRows(Store& store) {
    return StockTable::orderLines(store);
}

// A booking the program refuses; its text is shown and the transaction rolls back.
struct Refusal : std::runtime_error {
    // The text is kept as a QString for the prompter, beside the std::string copy that the base
    // class needs.
    explicit Refusal(const QString& text) : std::runtime_error(text.toStdString()), message(text) {}
    QString message;
};

} // namespace

// Any index other than 1 or 2 means no restriction.
Availability availabilityOf(int index) {
    return index == 1 ? Availability::Available : index == 2 ? Availability::Missing : Availability::All;
}

StockBooking::StockBooking(TDM& dm, Prompter& prompter) : m_dm(dm), m_prompter(prompter) {}

QString StockBooking::reportTitle(Availability a) {
    switch (a) {
    case Availability::Available:
        return QStringLiteral("Ver fügbar");
    case Availability::Missing:
        return QStringLiteral("Fehlen");
    case Availability::All:
        break;
    }
    return QStringLiteral("Lager-Bestand");
}

bool StockBooking::activate(StockMode mode) {
    m_mode = mode;
    // Both bookings are switched off before the work starts, so a failed activation leaves neither
    // available, even if an earlier one had succeeded.
    m_deductEnabled = m_addEnabled = false;
    Store& store = m_dm.store();
    try {
        Store::Transaction tx(store);
        QList<OrderRow> lines = orderRows(store);
        // Only catalogue articles are booked: a stray number would leave a stock row nobody can price.
        QStringList unknown;
        // Runs through all lines before refusing, so that one message names every unknown number,
        // and before the first write.
        for (const OrderRow& l : lines)
            if (!m_dm.article(l.bsnr))
                unknown << l.bsnr;
        if (!unknown.isEmpty())
            throw Refusal(QStringLiteral("Diese Bestellnummern stehen nicht in der Preisliste:\n%1\n"
                                         "Es wurde nichts gebucht.")
                              .arg(unknown.join(QStringLiteral(", "))));
        StockTable stock = StockTable::forOrderList(store);
        QList<CommissionLine> wanted;
        wanted.reserve(lines.size());
        for (const OrderRow& l : lines)
            wanted.append({l.bsnr, l.darab});
        const StockLevels after = commissionLevels(m_dm, wanted, stock.levels(), mode);
        // Gives each ordered article a stock row before the levels are written.
        for (const OrderRow& l : lines)
            stock.ensure(l.bsnr, 0);
        for (auto it = after.begin(); it != after.end(); ++it)
            stock.setDarab(it.key(), it.value());
        // The order lines get the same computed level as the stock rows, inside the same
        // transaction, so the two cannot drift apart.
        for (OrderRow& l : lines)
            stock.writeKeszet(l, after.value(l.bsnr));
        tx.commit();
    } catch (const Refusal& r) {
        m_prompter.message(r.message, Prompter::Kind::Warning);
        return false;
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return false;
    }
    // Reached only after the commit.
    m_deductEnabled = m_addEnabled = true;
    return true;
}

bool StockBooking::bookOnce(bool deducting, bool& enabled) {
    // The flag is tested first, so a spent booking does not touch the store. When book fails the
    // flag stays set and the booking can be tried again; deducting and adding each have their own
    // flag.
    if (!enabled || !book(deducting))
        return false;
    enabled = false;
    return true;
}

bool StockBooking::deduct() {
    return bookOnce(true, m_deductEnabled);
}

bool StockBooking::add() {
    return bookOnce(false, m_addEnabled);
}

bool StockBooking::book(bool deducting) {
    Store& store = m_dm.store();
    try {
        Store::Transaction tx(store);
        QList<OrderRow> lines = orderRows(store);
        StockTable stock = StockTable::forOrderList(store);
        for (OrderRow& l : lines) {
            stock.ensure(l.bsnr, 0); // a line added after the activation
            // The dereference relies on the row that ensure() provides. The level is read anew for
            // each line, so a second line of the same article continues from the first one's
            // result.
            const qint64 s = *stock.darab(l.bsnr);
            qint64 result = 0;
            if (deducting) {
                // Stops at zero instead of refusing: a stock of 10 and a line of 4 leave 6, a line
                // of 12 leaves 0.
                result = l.darab < s ? s - l.darab : 0;
            } else {
                // With a stock of 10, a line of 4 gives 14, while a line of -12 gives -2 and is
                // refused. The refusal also undoes the lines booked before it in this run.
                result = s + l.darab;
                // A negative order line may not take more than the stock holds.
                if (result < 0)
                    throw Refusal(
                        QStringLiteral("Der Bestand von %1 würde negativ (%2 + %3).\nEs wurde nichts gebucht.")
                            .arg(l.bsnr)
                            .arg(s)
                            .arg(l.darab));
            }
            stock.setDarab(l.bsnr, result);
            stock.writeKeszet(l, result);
        }
        tx.commit();
    } catch (const Refusal& r) {
        m_prompter.message(r.message, Prompter::Kind::Warning);
        return false;
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

QList<StockLine> StockBooking::lines(Availability a) {
    QList<StockLine> out;
    Store& store = m_dm.store();
    const StockTable stock = StockTable::forOrderList(store);
    for (const OrderRow& r : orderRows(store)) {
        const int keszet = r.keszet.toInt();
        // The enum's number is handed over as the filter index, so the values of Availability must
        // stay in step with the filter.
        if (!Tblkeszlet2FilterRecord(keszet, int(r.darab), int(a)))
            continue;
        StockLine l;
        l.rowid = r.rowid;
        l.bsnr = r.bsnr;
        l.darab = int(r.darab);
        l.keszet = keszet;
        // A number the catalogue lacks is still listed, with its description fields left at their
        // defaults.
        if (const Article* art = m_dm.article(r.bsnr)) {
            l.artikel = art->ARTIKEL;
            l.megnevezes = art->BEZEICHN;
            if (art->PE)
                l.pe = *art->PE;
        }
        // Without a stock row the field keeps its initial value; unlike book, this listing does
        // not create the row.
        if (const auto s = stock.darab(r.bsnr))
            l.stock = *s;
        out.append(l);
    }
    return out;
}

} // namespace hv
