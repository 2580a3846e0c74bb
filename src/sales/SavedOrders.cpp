/*
 * Keeps orders as one header row in "rkapcs" and their article lines in "rendeles", joined by
 * Rszam. Saving copies the order list "osszesit" into these tables; opening goes the other way,
 * first matching the stored numbers to the catalogue, then loading the customer's conditions and
 * filling the partial summary "reszosszesit". The reopened state links the two: it is set by
 * opening and makes the next save replace that order's lines instead of creating a new header.
 * Export reads the stored lines and writes them as a semicolon-separated file.
 */
#include "sales/SavedOrders.h"

#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "platform/Prompter.h"
#include "sales/CustomerConditions.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFileInfo>

namespace hv {

namespace {

const QString kHeaders = QStringLiteral("rkapcs");
const QString kLines = QStringLiteral("rendeles");

} // namespace

SavedOrders::SavedOrders(TDM& dm, Prompter& prompter) : m_dm(dm), m_prompter(prompter) {}

// Keeps a copy of the header, so a later save knows which number to overwrite and which customer
// name to hand over without reading the store again.
void SavedOrders::setReopened(const StoredOrder& order) {
    m_opened = order;
    m_reopened = true;
    m_currentCustomer = order.customerCode.trimmed();
}

StoredOrder SavedOrders::fromRow(const Row& r) const {
    StoredOrder o;
    o.rszam = r.value("Rszam").toInt();
    o.customerCode = r.value("Vevokod").toString();
    o.date = r.value("Datum").toDate();
    o.prof = r.value("Prof").toBool();
    // The header row holds just the customer code, so the name is looked up for each order. If the
    // customer no longer exists, the name stays empty and the order is still returned.
    if (const auto c = m_dm.store().findFirst(QStringLiteral("vevo"), QStringLiteral("Vevokod"), o.customerCode))
        o.customerName = c->value("Vevonev").toString();
    return o;
}

QList<StoredOrder> SavedOrders::headers(const std::optional<QString>& customer) const {
    QList<StoredOrder> out;
    // The customer filter runs here and not in the query because both codes are compared trimmed.
    // The name lookup in fromRow is made only for the orders that pass.
    for (const Row& r : m_dm.store().select(kHeaders, {}, {}, {QStringLiteral("Rszam")}))
        if (!customer || r.value("Vevokod").toString().trimmed() == customer->trimmed())
            out << fromRow(r);
    return out;
}

std::optional<StoredOrder> SavedOrders::header(int rszam) const {
    const auto r = m_dm.store().findFirst(kHeaders, QStringLiteral("Rszam"), rszam);
    return r ? std::optional<StoredOrder>(fromRow(*r)) : std::nullopt;
}

QList<Row> SavedOrders::lines(int rszam) const {
    return m_dm.store().select(kLines, QStringLiteral("\"Rszam\" = ?"), {rszam}, {QStringLiteral("rowid")});
}

// ---- save -----------------------------------------------------------------------------

// Inside the caller's transaction: the order list's lines under the number.
int SavedOrders::copyOrderList(int rszam) {
    // Called by both branches of save after their transaction has begun; it does not commit. It
    // returns the number of lines copied.
    const QList<Row> list = m_dm.store().select(QStringLiteral("osszesit"));
    Store::BulkInserter ins(m_dm.store(), kLines, {"Rszam", "BSNR", "Darab"});
    m_prompter.progressBegin(QStringLiteral("Speichern"), 100);
    for (int i = 0; i < list.size(); ++i) {
        ins.insert({rszam, list[i].value("BSNR"), list[i].value("Darab")});
        // Progress is a percentage: three lines give 33, 66 and 100. The long long factor keeps
        // the product from overflowing int, and an empty list never reaches the division.
        m_prompter.progressStep(int((i + 1) * 100LL / list.size()));
    }
    m_prompter.progressEnd();
    m_dm.store().touch(kLines);
    return int(list.size());
}

SavedOrders::SaveResult SavedOrders::save(const std::optional<QString>& customerCode) {
    SaveResult result;
    Store& s = m_dm.store();
    try {
        // Without a reopened order the customer code decides where the order goes. With one,
        // customerCode is ignored and the lines go back under the opened number.
        if (!m_reopened) {
            // A missing code and a code that is not in "vevo" end the same way, with NoCustomer
            // and nothing stored.
            const auto customer =
                customerCode ? s.findFirst(QStringLiteral("vevo"), QStringLiteral("Vevokod"), customerCode->trimmed())
                             : std::nullopt;
            if (!customer) {
                m_prompter.message(QStringLiteral("Nincs vevő kiválasztva!"), Prompter::Kind::Warning);
                result.what = Saved::NoCustomer;
                return result;
            }
            m_currentCustomer = customer->value("Vevokod").toString().trimmed();
            if (s.count(QStringLiteral("osszesit")) == 0) {
                result.what = Saved::Empty;
                return result;
            }
            // The header has to be stored before the lines because they carry its number. Both lie
            // in one transaction, so a failure while copying leaves no header without its lines.
            Store::Transaction tx(s);
            Row h = Store::newRow(*findTable(kHeaders));
            h.set("Vevokod", customer->value("Vevokod"));
            h.set("Datum", QDate::currentDate());
            h.set("Prof", m_dm.tarolo().value("Konv").toBool());
            const qint64 rowid = s.insert(kHeaders, h);
            // insert returns the rowid, while the lines and the user need Rszam, so the stored row
            // is read back for it.
            result.rszam = s.byRowid(kHeaders, rowid)->value("Rszam").toInt();
            result.lines = copyOrderList(result.rszam);
            tx.commit();
            result.what = Saved::New;
            m_prompter.message(QStringLiteral("A rendelés száma: %1").arg(result.rszam), Prompter::Kind::Information);
            // The hand-over comes after the commit, so the receiver gets a number that is already
            // stored. The reopened state is not set here: another save creates another order.
            if (handOver)
                handOver(customer->value("Vevonev").toString(), QString::number(result.rszam));
            return result;
        }
        result.rszam = m_opened.rszam;
        if (!m_prompter.askYesNo(QStringLiteral("Az eredeti megrendelés\nfelülírható?"))) {
            result.what = Saved::Declined;
        } else {
            // Only the lines are replaced; the header keeps its customer, date and number. Delete
            // and copy share the transaction, so a failed copy brings the old lines back. The
            // touch for "rendeles" is made in copyOrderList.
            Store::Transaction tx(s);
            SQLite::Statement del(s.db(), "DELETE FROM \"rendeles\" WHERE \"Rszam\" = ?");
            del.bind(1, m_opened.rszam);
            del.exec();
            result.lines = copyOrderList(m_opened.rszam);
            tx.commit();
            // Overwriting ends the reopened state, so the next save creates a new order. m_opened
            // keeps its values, which the hand-over below still needs.
            m_reopened = false;
            result.what = Saved::Overwritten;
        }
        // This also runs when the user declined to overwrite, so the receiver gets the opened
        // order in both cases.
        if (handOver)
            handOver(m_opened.customerName, QString::number(m_opened.rszam));
        return result;
    } catch (const std::exception& e) {
        m_prompter.message(QString::fromUtf8(e.what()), Prompter::Kind::Error);
        // On failure rszam may already be filled in, so a caller has to go by the what field and
        // not by the number.
        result.what = Saved::Failed;
        return result;
    }
}

// ---- open -----------------------------------------------------------------------------

SavedOrders::OpenResult SavedOrders::matchLines(int rszam) {
    // Gives each stored line the current catalogue number and asks about lines that have none. It
    // works on "rendeles" itself, so new numbers and deletions stay in the stored order. The lines
    // field of the result remains 0 here; open fills it.
    OpenResult result;
    Store& s = m_dm.store();
    // Catalogue numbers from the shortened number on, in catalogue order: the
    // first whose own shortened number equals it is the match.
    SQLite::Statement candidates(s.db(), "SELECT \"BSNR\" FROM \"arlista\" WHERE \"BSNR\" >= ? AND \"BSNR\" < ? "
                                         "ORDER BY \"BSNR\"");
    SQLite::Statement exact(s.db(), "SELECT 1 FROM \"arlista\" WHERE \"BSNR\" = ?");
    auto match = [&](const QString& bsnr) -> QString {
        if (bsnr.size() <= 7) { // a short number is matched only to exactly itself
            // SQLite refuses new bindings on a statement that is still being stepped. Both lookups
            // can return before their last row, so each resets its statement before binding.
            exact.reset();
            exact.bind(1, bsnr.toStdString());
            return exact.executeStep() ? bsnr : QString();
        }
        const QString sh = shortenedOrderNumber(bsnr);
        const std::string from = sh.toStdString();
        candidates.reset();
        candidates.bind(1, from);
        // The byte 0xFF does not occur in UTF-8 text, so in byte order this upper bound lies
        // behind each number that starts with the shortened one. The range therefore covers that
        // prefix, and the loop checks which candidate really shortens to the same text.
        candidates.bind(2, from + '\xff');
        while (candidates.executeStep()) {
            const QString b = QString::fromUtf8(candidates.getColumn(0).getText());
            if (shortenedOrderNumber(b) == sh)
                return b;
        }
        return {};
    };
    Store::Transaction tx(s);
    SQLite::Statement upd(s.db(), "UPDATE \"rendeles\" SET \"BSNR\" = ? WHERE rowid = ?");
    // lines returns a finished list, so rows can be updated and removed below without disturbing
    // the loop.
    for (const Row& line : lines(rszam)) {
        const QString bsnr = line.value("BSNR").toString();
        const QString found = match(bsnr);
        if (!found.isEmpty()) {
            // Lines that already carry the current number are not written and do not count as
            // renamed.
            if (found != bsnr) {
                upd.bind(1, found.toStdString());
                upd.bind(2, static_cast<int64_t>(line.rowid));
                upd.exec();
                upd.reset();
                ++result.renamed;
            }
            continue;
        }
        m_prompter.message(QStringLiteral("Cikkszám hibás: ") + shortenedOrderNumber(bsnr), Prompter::Kind::Warning);
        // If the user answers no, the line stays with its old number, and open later loads it into
        // the partial summary like the others.
        if (m_prompter.askYesNo(QStringLiteral("Biztosan törölni akarja?"))) {
            s.remove(kLines, line.rowid);
            ++result.removed;
        }
    }
    s.touch(kLines);
    tx.commit();
    result.ok = true;
    return result;
}

SavedOrders::OpenResult SavedOrders::open(int rszam, CustomerConditions& conditions, OrderCollection* orders) {
    OpenResult result;
    const auto order = header(rszam);
    if (!order) {
        m_prompter.message(QStringLiteral("Es gibt keinen gespeicherten Auftrag mit der Nummer %1.").arg(rszam),
                           Prompter::Kind::Warning);
        return result;
    }
    try {
        // The matching commits its own transaction before anything else changes. If it fails, the
        // reopened order, the conditions and the partial summary are left as they were.
        result = matchLines(rszam);
    } catch (const std::exception& e) {
        m_prompter.message(QString::fromUtf8(e.what()), Prompter::Kind::Error);
        return {};
    }
    setReopened(*order);
    if (orders) {
        orders->FromConfigurator = false;
        orders->JournalPending = false;
    }
    // The flag is up while the conditions are loaded and the partial summary is filled. It is
    // lowered after the commit and also in the catch block below, so a store error while filling
    // does not leave it set.
    m_dm.OpeningSavedOrder = true;
    conditions.load(order->customerCode, order->customerName);

    Store& s = m_dm.store();
    try {
        Store::Transaction tx(s);
        // Emptying and refilling share one transaction, so an error while inserting keeps the
        // previous partial summary.
        s.emptyTable(QStringLiteral("reszosszesit"));
        // One partial-summary line per article: lines that met on one number add up.
        QList<QString> keys;
        // The hash has no order of its own, so keys records the order of first appearance. Lines A
        // 2, B 1, A 3 become A 5, B 1.
        QHash<QString, qint64> quantity;
        for (const Row& line : lines(rszam)) {
            const QString bsnr = line.value("BSNR").toString().trimmed().toUpper();
            if (bsnr.isEmpty())
                continue;
            // This test must come before the addition, because operator[] creates a missing entry
            // and the article would never get into keys.
            if (!quantity.contains(bsnr))
                keys << bsnr;
            quantity[bsnr] += line.value("Darab").toLongLong();
        }
        Store::BulkInserter ins(s, QStringLiteral("reszosszesit"), {"BSNR", "Darab"});
        m_prompter.progressBegin(QStringLiteral("Öffnen"), 100);
        for (int i = 0; i < keys.size(); ++i) {
            ins.insert({keys[i], quantity.value(keys[i])});
            m_prompter.progressStep(int((i + 1) * 100LL / keys.size()));
        }
        m_prompter.progressEnd();
        s.touch(QStringLiteral("reszosszesit"));
        tx.commit();
        // Counts the articles after merging, so it can be smaller than the number of stored lines.
        result.lines = int(keys.size());
    } catch (const std::exception& e) {
        m_prompter.progressEnd();
        m_dm.OpeningSavedOrder = false;
        m_prompter.message(QString::fromUtf8(e.what()), Prompter::Kind::Error);
        return {};
    }
    // Set only after the commit, so a failed load does not report a changed partial summary.
    m_dm.PartialChanged = true;
    m_dm.OpeningSavedOrder = false;
    if (handOver)
        handOver(order->customerName, QString::number(order->rszam));
    result.ok = true;
    return result;
}

// ---- delete ---------------------------------------------------------------------------

bool SavedOrders::remove(int rszam) {
    // The header is read first, so an unknown number gives a warning and the user is not asked to
    // confirm a deletion that cannot happen.
    const auto order = header(rszam);
    if (!order) {
        m_prompter.message(QStringLiteral("Es gibt keinen gespeicherten Auftrag mit der Nummer %1.").arg(rszam),
                           Prompter::Kind::Warning);
        return false;
    }
    if (!m_prompter.askYesNo(QStringLiteral("Biztos törölni akarja?")))
        return false;
    m_reopened = false;
    Store& s = m_dm.store();
    try {
        // Lines and header go in one transaction, so an error cannot leave lines without a header
        // or a header without lines. Both tables are changed by direct SQL, and touch is called
        // for each.
        Store::Transaction tx(s);
        SQLite::Statement del(s.db(), "DELETE FROM \"rendeles\" WHERE \"Rszam\" = ?");
        del.bind(1, rszam);
        del.exec();
        s.touch(kLines);
        SQLite::Statement delH(s.db(), "DELETE FROM \"rkapcs\" WHERE \"Rszam\" = ?");
        delH.bind(1, rszam);
        delH.exec();
        s.touch(kHeaders);
        tx.commit();
    } catch (const std::exception& e) {
        m_prompter.message(QString::fromUtf8(e.what()), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// ---- export ---------------------------------------------------------------------------

QString SavedOrders::exportHeading() {
    // These 12 columns must stay in step with the cells in exportTo and with the column count
    // exportAndShow passes to the presenter.
    return QStringLiteral(
        "Vevő sz.;Vevő neve;R.szám;Megnevezés;Rendelési szám;Cs.E.;BSNR;db;B.ár(Euro);Súly(Kg);Dátum;Á.csop");
}

QString SavedOrders::exportPath(const ProgramFolders& folders) {
    return folders.utvonal + QStringLiteral("text/Rendeles_db_exp.csv");
}

bool SavedOrders::exportTo(const QString& path, const QList<StoredOrder>& orders) {
    const DatasetDef& ds = *findDataset(QStringLiteral("Tblrendel"));
    const QChar decimal = QLocale().decimalPoint().at(0);
    // The whole text is built in memory before the file is opened, so a store error leaves an
    // earlier export untouched.
    QString text = exportHeading() + QStringLiteral("\r\n");
    try {
        for (const StoredOrder& o : orders) {
            // An order without lines adds nothing to the file, since the header data is written as
            // part of each line.
            const QList<Row> ls = lines(o.rszam);
            m_prompter.progressBegin(QStringLiteral("Excel exp"), 100);
            for (int i = 0; i < ls.size(); ++i) {
                const Row& l = ls[i];
                // Name, price, weight and similar cells are not in the stored line; they are asked
                // for through the "Tblrendel" dataset at export time. Numbers take the locale's
                // decimal separator, so 2.5 is written as "2,5" where a comma is usual.
                auto look = [&](const char* f) { return defaultText(m_dm.value(ds, l, QLatin1String(f)), decimal); };
                const QStringList cells{o.customerCode,
                                        o.customerName,
                                        QString::number(o.rszam),
                                        look("nev"),
                                        look("artikel"),
                                        look("PE"),
                                        l.value("BSNR").toString(),
                                        defaultText(l.value("Darab")),
                                        look("ar"),
                                        look("kar"),
                                        QLocale().toString(o.date, QLocale::ShortFormat),
                                        look("grupp")};
                text += cells.join(u';') + QStringLiteral("\r\n");
                m_prompter.progressStep(int((i + 1) * 100LL / ls.size()));
            }
            m_prompter.progressEnd();
        }
    } catch (const StoreError& e) {
        m_prompter.progressEnd();
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return false;
    }
    // QSaveFile does not create folders, so the target folder has to exist before writing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!writeCodepageFile(path, text)) {
        m_prompter.message(fileOpenMessage(), Prompter::Kind::Warning);
        return false;
    }
    return true;
}

bool SavedOrders::exportAndShow(const ProgramFolders& folders, const QList<StoredOrder>& orders,
                                const FilePresenter& presenter) {
    const QString path = exportPath(folders);
    if (!exportTo(path, orders))
        return false;
    // The presenter's result is not used: true means that the file was written, even if no program
    // could show it.
    presenter.show(path, 12);
    return true;
}

} // namespace hv
