/*
 * Reads the partial summary and the order list with their prices, and derives from them the
 * totals, button states and status texts of the order window. One SQL statement joins a list with
 * catalogue and discount groups, and each row is priced from fixed column positions, so the column
 * list and the code reading it must stay in step. Activation decides beforehand whether the
 * automatic profile exchange runs, and that decision later affects the buttons. Errors while
 * reading or writing the lists are shown through the prompter and returned as an empty or false
 * result.
 */
#include "orders/OrderCollection.h"

#include "configurator/SelectionModel.h"
#include "data/TDM.h"
#include "platform/Prompter.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <memory>
#include <tuple>

namespace hv {

namespace {

// Why the pricing columns read at `first` (OrderCollection::pricedColumns) give no price.
QString unpricedReason(sqlite3_stmt* q, int first) {
    // The tests go from the outermost cause inwards: no catalogue row, then no discount row for
    // its group, then a missing value in rows that do exist. The first and the ninth priced column
    // are the rowids of the two joined rows, so NULL there means that the join found nothing.
    if (sqlite3_column_type(q, first) == SQLITE_NULL)
        return QStringLiteral("nicht in der Preisliste");
    if (sqlite3_column_type(q, first + 8) == SQLITE_NULL)
        return QStringLiteral("Warengruppe %1 ohne Rabattzeile")
            .arg(sqlite3_column_type(q, first + 3) == SQLITE_NULL ? QStringLiteral("(leer)")
                                                                  : QString::number(sqlite3_column_int(q, first + 3)));
    return QStringLiteral("ein benötigter Wert der Preisliste ist leer");
}

bool between(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

} // namespace

DialogChoice dialogChoiceFrom(const SelectionModel& m) {
    return {m.typeCode(), m.materialIndex(), m.openingIndex()};
}

OrderCollection::OrderCollection(TDM& dm, Prompter& prompter, QString workingFolder)
    : m_dm(dm), m_prompter(&prompter), m_workingFolder(std::move(workingFolder)),
      m_settings(orderSettingsFromStore(dm)) {}

void OrderCollection::startFromConfigurator() {
    FromConfigurator = true;
    ConvertPending = true;
    JournalPending = true;
    ProfileConverted = false;
}

// ConvertPending is cleared so that the next activation does not exchange profiles, and
// JournalPending so that no journal row is due.
void OrderCollection::startFromArticleCommand() {
    ConvertPending = false;
    JournalPending = false;
    ProfileConverted = false;
}

// A source, once set, takes precedence over the stored copy and is asked again at each call, so
// two calls may give different settings.
OrderSettings OrderCollection::settings() {
    return settingsSource ? settingsSource() : m_settings;
}

QString OrderCollection::datasetOf(OrderGrid g) {
    return g == OrderGrid::Partial ? QStringLiteral("Tblreszossz") : QStringLiteral("tblkigyujt");
}

QString OrderCollection::tableOf(OrderGrid g) {
    return g == OrderGrid::Partial ? QStringLiteral("reszosszesit") : QStringLiteral("osszesit");
}

// The commit is reached only when `work` returns normally. Work that has to be abandoned must
// therefore throw; an early return would still commit what was done so far.
bool OrderCollection::runInTransaction(const std::function<void()>& work) {
    try {
        Store::Transaction tx(m_dm.store());
        work();
        tx.commit();
        return true;
    } catch (const StoreError& e) {
        m_prompter->message(e.message(), Prompter::Kind::Error);
    } catch (const std::exception& e) {
        m_prompter->message(QString::fromUtf8(e.what()), Prompter::Kind::Error);
    }
    return false;
}

void OrderCollection::setTaroloFlags(const QVariantHash& values) {
    m_dm.postTarolo(values);
}

void OrderCollection::writeTaroloFlags(const Row& tarolo, const QVariantHash& values) {
    // Rowid 0 means there is no stored row to update, so the call does nothing.
    if (tarolo.rowid == 0)
        return;
    // The change row holds the rowid and just the given values; the other columns of `tarolo` are
    // not passed to the update.
    Row ch;
    ch.rowid = tarolo.rowid;
    for (auto it = values.begin(); it != values.end(); ++it)
        ch.set(it.key(), it.value());
    m_dm.store().update(QStringLiteral("tarolo"), ch);
}

std::optional<QList<Row>> OrderCollection::readOrderList() {
    try {
        // An empty list is a valid result here; only nullopt stands for a failed read.
        return m_dm.store().select(QStringLiteral("osszesit"));
    } catch (const StoreError& e) {
        m_prompter->message(e.message(), Prompter::Kind::Error);
        return std::nullopt;
    }
}

// ---- activation -------------------------------------------------------------------

OrderActivation OrderCollection::activate(const DialogChoice& choice) {
    OrderActivation r;
    m_dm.OpeningSavedOrder = false;
    const OrderSettings s = settings();
    const int profil = m_dm.tarolo().value(QStringLiteral("Profil")).toInt();
    // Wood profiles (62-65) only fit wooden windows and the others only the rest.
    const bool woodProfile = between(profil, 62, 65);
    r.autoExchange = s.autoExchange;
    // With profile 63 and material index 0, or profile 10 and material index 1, the exchange is
    // switched off; profile 10 with material index 0 keeps it on. Profile 0 counts as not wooden
    // here.
    if (r.autoExchange && ((woodProfile && choice.material == 0) || (!woodProfile && choice.material == 1))) {
        r.autoExchange = false;
        r.autoExchangeSwitchedOff = true;
    }
    // Kept beyond this call because buttonStates() needs it to decide whether the manual exchange
    // is offered.
    m_autoExchangeSwitchedOff = r.autoExchangeSwitchedOff;
    if (r.autoExchange) {
        // The exchange runs at most once per start: ConvertPending is cleared below even when
        // there was no profile or the conversion failed. While the automatic exchange is off, the
        // flag stays set for a later activation.
        if (ConvertPending && profil != 0)
            r.exchanged = convertPartial(choice);
        r.profileFieldText = s.profileName;
        const int t = choice.typeCode;
        // The field is hidden for type codes 23 to 27 and 60 to 65, both ends included, and for
        // material indexes from 2 up.
        r.profileFieldVisible = !between(t, 23, 27) && !between(t, 60, 65) && choice.material < 2;
        ConvertPending = false;
    }
    return r;
}

// ---- lists and totals ----------------------------------------------------------------

Row OrderLine::row() const {
    Row r;
    r.rowid = rowid;
    // A null number is passed on as an empty variant, so it stays distinct from an empty text.
    r.set(QStringLiteral("BSNR"), bsnr.isNull() ? QVariant() : QVariant(bsnr));
    r.set(QStringLiteral("Darab"), darab);
    // An invalid `keszet` means the list has no such column. A typed null counts as valid and is
    // set, so a NULL in the order list is kept.
    if (keszet.isValid())
        r.set(QStringLiteral("Keszet"), keszet);
    return r;
}

ListTotals totalsOf(const QList<OrderLine>& lines) {
    ListTotals t;
    for (const OrderLine& l : lines) {
        t.ar += l.price.ar;
        t.ar2 += l.price.ar2;
    }
    t.rows = int(lines.size());
    return t;
}

// Reads and prices one list in a single statement; rowid 0 selects the whole list. Unpriced rows
// go to `failed`, the others to `onLine` and then either to `out` or into `totals`. After an error
// `out` may already hold some lines, so callers must discard it when the result is false.
bool OrderCollection::readLines(OrderGrid g, qint64 onlyRowid, QList<OrderLine>& out, QList<UnpricedLine>& failed,
                                const LineColumns* more, ListTotals* totals) {
    const bool orderList = g == OrderGrid::Order;
    // One pass over the list joined with the catalogue and the discount
    // groups: the same inputs the line calculation looks up row by row.
    QString sql = QStringLiteral("SELECT l.rowid, l.\"BSNR\", l.\"Darab\", %1, %2")
                      .arg(orderList ? QStringLiteral("l.\"Keszet\"") : QStringLiteral("NULL"), pricedColumns());
    // Columns 0 to 3 belong to the line and 4 to 13 are the ten priced columns, so extra columns
    // start at 14. This must change whenever pricedColumns() grows or shrinks.
    constexpr int firstMore = 14;
    if (more)
        for (const QString& c : more->columns)
            sql += ',' + c;
    // Left joins keep lines without a catalogue or discount row in the result, where they can be
    // reported as unpriced. The rowid as second key gives lines with the same number a fixed
    // order.
    sql += QStringLiteral(" FROM %1 l LEFT JOIN \"arlista\" a ON a.\"BSNR\" = l.\"BSNR\" "
                          "LEFT JOIN \"rabat\" r ON r.\"PG\" = a.\"Grupp\" %2 %3ORDER BY l.\"BSNR\", l.rowid")
               .arg(quoteIdent(tableOf(g)), more ? more->joins : QString(),
                    onlyRowid ? QStringLiteral("WHERE l.rowid = ? ") : QString());
    try {
        const PriceSettings ps = m_dm.priceSettings();
        const bool keep = !more || more->keepLines;
        if (!onlyRowid && keep)
            out.reserve(out.size() + m_dm.store().count(tableOf(g)));
        // Column by column through the engine itself: tens of thousands of values per refresh.
        const EngineStatement owner = prepareEngineStatement(m_dm.store().db().getHandle(), sql.toUtf8());
        sqlite3_stmt* st = owner.get();
        if (onlyRowid)
            sqlite3_bind_int64(st, 1, onlyRowid);
        auto isNull = [st](int c) { return sqlite3_column_type(st, c) == SQLITE_NULL; };
        while (stepRow(st)) {
            OrderLine line;
            line.rowid = sqlite3_column_int64(st, 0);
            if (!isNull(1))
                line.bsnr = columnText(st, 1);
            if (!isNull(2))
                line.darab = sqlite3_column_int(st, 2);
            // A NULL becomes a typed null rather than an invalid variant, which OrderLine::row()
            // would leave out.
            if (orderList)
                line.keszet = isNull(3) ? QVariant(QMetaType(QMetaType::Int)) : QVariant(sqlite3_column_int(st, 3));
            const std::optional<LinePrice> p = priceFromColumns(st, 4, line.darab.toDouble(), ps);
            if (!p) {
                // The reason has to be read now, while the statement still stands on this row.
                // Such lines skip `onLine` and the totals.
                failed.append({std::move(line), unpricedReason(st, 4)});
                continue;
            }
            line.price = *p;
            // Called before the line is moved into the list below, while both the line and the
            // statement's columns can still be read.
            if (more && more->onLine)
                more->onLine(line, st, firstMore);
            if (keep) {
                out.append(std::move(line));
            } else if (totals) {
                // Added in list order, as totalsOf() adds kept lines.
                totals->ar += line.price.ar;
                totals->ar2 += line.price.ar2;
                ++totals->rows;
            }
        }
    } catch (const std::exception& e) {
        m_prompter->message(QString::fromUtf8(e.what()), Prompter::Kind::Error);
        return false;
    }
    return true;
}

PricedLines OrderCollection::lines(OrderGrid g) {
    return lines(g, LineColumns{});
}

// The aliases "a" and "r" must match those in the statement of readLines(), or extra columns would
// refer to joins that are not there.
QHash<QString, QString> OrderCollection::pricedJoins() {
    return {{QStringLiteral("l.BSNR>arlista.BSNR"), QStringLiteral("a")},
            {QStringLiteral("a.Grupp>rabat.PG"), QStringLiteral("r")}};
}

// The order is a contract with priceFromColumns() and unpricedReason(), which read by offset: 0 is
// the catalogue rowid, 3 the group, 8 the discount rowid and 9 the discount.
QString OrderCollection::pricedColumns() {
    return QStringLiteral("a.rowid, a.\"PE\", a.\"Kpe\", a.\"Grupp\", a.\"PREIS\", a.\"Epreis\", a.\"Fpreis\", "
                          "a.\"Kpreis\", r.rowid, r.\"Rab\"");
}

std::optional<LinePrice> OrderCollection::priceFromColumns(sqlite3_stmt* q, int first, double quantity,
                                                           const PriceSettings& ps) {
    if (sqlite3_column_type(q, first) == SQLITE_NULL)
        return std::nullopt; // not in the catalogue
    Article a;
    a.PE = columnInt(q, first + 1);
    a.Kpe = columnInt(q, first + 2);
    a.Grupp = columnInt(q, first + 3);
    a.PREIS = columnDouble(q, first + 4);
    a.Epreis = columnDouble(q, first + 5);
    a.Fpreis = columnDouble(q, first + 6);
    a.Kpreis = columnDouble(q, first + 7);
    // The rowid of the discount row, not its value, tells whether the group has a discount row at
    // all.
    const std::optional<double> rab =
        sqlite3_column_type(q, first + 8) == SQLITE_NULL ? std::nullopt : columnDouble(q, first + 9);
    return TblreszosszCalcFields(&a, rab, quantity, ps, false);
}

PricedLines OrderCollection::lines(OrderGrid g, const LineColumns& more) {
    PricedLines out;
    ListTotals unkept;
    // A failed read returns before the changed flag is cleared, so the list still counts as
    // changed.
    if (!readLines(g, 0, out.lines, out.unpriced, &more, &unkept))
        return {};
    // A line the catalogue cannot price is removed by the calculation, with its message.
    if (more.removeUnpriced)
        for (const UnpricedLine& f : out.unpriced)
            m_dm.calcLine(datasetOf(g), f.line.row());
    // Without kept lines `out.lines` is empty and summing it would give zero, so the sums gathered
    // during the read are used.
    out.totals = more.keepLines ? totalsOf(out.lines) : unkept;
    (g == OrderGrid::Partial ? m_dm.PartialChanged : m_dm.OrderListChanged) = false;
    return out;
}

std::optional<OrderLine> OrderCollection::line(OrderGrid g, qint64 rowid) {
    QList<OrderLine> found;
    QList<UnpricedLine> failed;
    // Rowid 0 must be stopped here, because readLines() would take it as a request for the whole
    // list.
    if (rowid == 0 || !readLines(g, rowid, found, failed) || found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::pair<QString, QString> OrderCollection::totalsTexts(const ListTotals& t) {
    const OrderSettings s = settings();
    if (!s.showPriceTotals || !s.pricesVisible)
        return {};
    return {euroTotalsText(t.ar, s.decimal), localTotalsText(t.ar2, s.decimal)};
}

// Both lists must be read before the buttons are worked out, since the button states depend on
// which lists are empty and on their totals.
OrderView OrderCollection::refresh(bool withFocus) {
    OrderView v;
    v.partial = lines(OrderGrid::Partial);
    v.order = lines(OrderGrid::Order);
    v.buttons = buttonStates(v.partial, v.order, withFocus);
    return v;
}

ButtonStates OrderCollection::buttonStates(const PricedLines& partial, const PricedLines& order, bool withFocus) {
    ButtonStates b;
    const Row t = m_dm.tarolo();
    b.panels[0] = QStringLiteral("Garnitur preis:");
    // The stored flags KR and Konv are only the starting point; an empty list or an active
    // automatic exchange switches the buttons off further down.
    b.partialExchange = t.value(QStringLiteral("KR")).toBool();
    b.orderExchange = t.value(QStringLiteral("Konv")).toBool();

    if (partial.isEmpty()) {
        b.partialPrint = b.partialPreview = b.partialDelete = b.partialChange = b.partialClear = false;
        b.partialExchange = b.merge = false;
        if (withFocus)
            b.focus = ButtonStates::Focus::Back;
    } else {
        b.partialPrint = b.partialPreview = b.partialDelete = b.partialChange = b.partialClear = true;
        b.merge = true;
        // Panels 1 and 2 stay empty for an empty partial summary, whereas the order totals below
        // are filled in for an empty list as well.
        std::tie(b.panels[1], b.panels[2]) = totalsTexts(partial.totals);
        if (withFocus)
            b.focus = ButtonStates::Focus::Merge;
    }
    if (order.isEmpty()) {
        b.orderDelete = b.orderChange = b.orderClear = false;
        b.orderExchange = false;
    } else {
        b.orderDelete = b.orderChange = b.orderClear = true;
    }
    // Manual exchange is withheld while the automatic one is in force. If activate() switched the
    // automatic one off because profile and material do not match, the buttons keep the state
    // worked out above.
    if (settings().autoExchange && !m_autoExchangeSwitchedOff)
        b.partialExchange = b.orderExchange = false;
    std::tie(b.panels[4], b.panels[5]) = totalsTexts(order.totals);
    return b;
}

} // namespace hv
