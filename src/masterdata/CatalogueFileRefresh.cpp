/*
 * Takes prices, groups and weights from workbooks into the catalogue. Both refreshes read the
 * table "import", load all articles into memory, match them by order number and write single
 * fields through CatalogueRepository. Bad input is thrown as Failure, store errors arrive as
 * StoreError, and both end in the refresh's own catch blocks, which show a message and return an
 * empty result. The transaction is committed last, so an error on the way leaves before the
 * changes are kept.
 */
#include "masterdata/CatalogueFileRefresh.h"

#include "data/Store.h"
#include "masterdata/CatalogueArticle.h"
#include "masterdata/CatalogueRepository.h"
#include "masterdata/StagedPriceList.h"
#include "platform/Codepage.h"
#include "platform/Prompter.h"
#include "platform/spreadsheet/TableSheet.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <cmath>

namespace hv::catalogue {

// The result counts ten-thousandths, so prices can be compared as whole numbers. 12.34567 gives
// 123456.7 and is cut to 123456, the same as 12.3456.
qint64 truncatedPrice(double price) {
    // 12.3456 * 10000 is 123455.99999999999 in binary: cut after settling that.
    const double scaled = std::round(price * 10000.0 * 1e6) / 1e6;
    return qint64(std::trunc(scaled));
}

namespace {

// Carries the finished message text from the helpers to the catch block of the running refresh.
struct Failure {
    QString text;
};

// Column `name` of a table read from a workbook; -1 when absent.
int column(const TableData& t, const char* name) {
    for (int i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Brings a cell into the form of the catalogue's keys, so that number cells and lower-case entries
// match too.
QString orderNumber(const QVariant& v) {
    return cellText(v).toString().toUpper();
}

// Has three outcomes: no value for a blank cell or a row too short to have it, a finite number, or
// a Failure naming the cell. Text must use a decimal point; "12,5" is refused.
std::optional<double> numberIn(const TableData& t, const QString& path, int row, int col) {
    const QVariant v = t.rows[row].value(col);
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return std::nullopt;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw Failure{QStringLiteral("%1, Zeile %2, Feld %3: \"%4\" ist keine Zahl")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(row + 2)
                          .arg(t.columns[col], v.toString())};
    return d;
}

// Because all needed columns are checked here, the refreshes can use the results of column() as
// indexes without testing for -1.
TableData readImportTable(const QString& path, const QList<const char*>& needed) {
    QString error;
    const auto t = staged::readWorkbookTable(path, QStringLiteral("import"), &error);
    if (!t)
        throw Failure{error};
    for (const char* n : needed)
        if (column(*t, n) < 0)
            throw Failure{QStringLiteral("%1: die Spalte %2 fehlt.").arg(QDir::toNativeSeparators(path), n)};
    return *t;
}

// Turns ten-thousandths back into a price: 123456 becomes 12,3456 with a decimal comma, and 120000
// becomes 12 without trailing zeros.
QString decimalText(qint64 truncated, QChar decimal) {
    return QString::number(double(truncated) / 10000.0, 'g', 15).replace('.', decimal);
}

} // namespace

PriceRefreshResult refreshPrices(Store& store, const QString& workbookPath, const QString& changeListPath,
                                 bool withGroups, QChar decimal, Prompter& p) {
    PriceRefreshResult r;
    if (workbookPath.isEmpty() || !QFileInfo::exists(workbookPath)) {
        p.message(QStringLiteral("Ar.xls file nem létezik!"), Prompter::Kind::Error);
        return r;
    }
    QDir().mkpath(QFileInfo(changeListPath).absolutePath());
    QSaveFile dif(changeListPath);
    try {
        // Opened before anything is read, so a change list that can't be written stops the refresh
        // before the store is touched.
        if (!dif.open(QIODevice::WriteOnly))
            throw Failure{QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(changeListPath), dif.errorString())};
        const TableData t = readImportTable(workbookPath, {"BSNR", "ar", "grupp"});
        p.message(QStringLiteral("Az importálás  sikeresen befejeződött!"));
        const int cB = column(t, "BSNR"), cAr = column(t, "ar"), cG = column(t, "grupp");
        QString lines;
        auto line = [&](const QString& a, const QString& b, const QString& c) {
            lines += a + ';' + b + ';' + c + "\r\n";
        };

        Store::Transaction tx(store);
        CatalogueRepository repo(store);
        // The copies are changed along with the store. If an order number occurs in two rows, the
        // second is compared with what the first one wrote, not with the old value.
        QHash<QString, CatalogueArticle> byBsnr;
        for (CatalogueArticle& a : repo.loadAll())
            byBsnr.insert(a.bsnr(), std::move(a));
        // Emptied inside the transaction, so the summary holds only this run's articles and its
        // clearing is kept only together with the new prices.
        store.emptyTable(QStringLiteral("reszosszesit"));
        QSet<QString> listed;
        for (int row = 0; row < t.rows.size(); ++row) {
            const QString bsnr = orderNumber(t.rows[row].value(cB));
            // Numbers are checked before the article is looked up, so a bad value refuses the
            // whole file even in a row whose order number the catalogue doesn't have.
            const auto ar = numberIn(t, workbookPath, row, cAr);
            const auto grupp = numberIn(t, workbookPath, row, cG);
            if (ar && *ar < 0)
                throw Failure{QStringLiteral("%1, Zeile %2, Feld ar: negativer Preis %3")
                                  .arg(QDir::toNativeSeparators(workbookPath))
                                  .arg(row + 2)
                                  .arg(*ar)};
            if (grupp && *grupp != std::floor(*grupp))
                throw Failure{QStringLiteral("%1, Zeile %2, Feld grupp: \"%3\" ist keine ganze Zahl")
                                  .arg(QDir::toNativeSeparators(workbookPath))
                                  .arg(row + 2)
                                  .arg(*grupp)};
            auto it = byBsnr.find(bsnr);
            if (bsnr.isEmpty() || it == byBsnr.end())
                continue;
            CatalogueArticle& a = *it;
            const bool fixed = a.group() == 100;
            // First pass: the list price.
            const qint64 oldP = truncatedPrice(a.number(Art::PREIS).value_or(0));
            // A blank cell compares as 0. It leaves a blank or zero price alone but clears any
            // other price to blank.
            const qint64 newP = truncatedPrice(ar.value_or(0));
            // One ten-thousandth is enough: 12.3456 to 12.3457 is 123456 against 123457 and is
            // written, while 12.34561 to 12.34569 gives 123456 twice and is not. The field then
            // takes the uncut value; only the change list shows cut ones.
            if (std::llabs(oldP - newP) >= 1 && !fixed) {
                a[Art::PREIS] = ar ? QVariant(*ar) : QVariant();
                repo.update(a, {Art::PREIS});
                line(bsnr, decimalText(oldP, decimal), decimalText(newP, decimal));
                // An order number that changes in several rows enters the summary once, though
                // each change gets its own line and is counted.
                if (!listed.contains(bsnr)) {
                    Row s;
                    s.set("BSNR", bsnr);
                    s.set("Darab", 1);
                    store.insert(QStringLiteral("reszosszesit"), s);
                    listed.insert(bsnr);
                }
                ++r.prices;
            }
            // Counts rows with a known article, whether or not anything changed.
            ++r.hits;
            if (withGroups && !fixed && grupp && a.group() != int(*grupp)) {
                // Written before the field is overwritten, since it needs the old group. Group
                // changes share the list with price changes, in the same three-column layout.
                line(bsnr, a[Art::Grupp].toString(), QString::number(int(*grupp)));
                a[Art::Grupp] = int(*grupp);
                repo.update(a, {Art::Grupp});
                ++r.groups;
            }
        }
        // Second pass: the second price, same comparison.
        for (int row = 0; row < t.rows.size(); ++row) {
            const QString bsnr = orderNumber(t.rows[row].value(cB));
            auto it = byBsnr.find(bsnr);
            if (bsnr.isEmpty() || it == byBsnr.end())
                continue;
            CatalogueArticle& a = *it;
            const auto ar = numberIn(t, workbookPath, row, cAr);
            const qint64 oldE = truncatedPrice(a.number(Art::Epreis).value_or(0));
            // The group is read again here, so an article that the first pass moved into group 100
            // keeps its second price. This pass adds nothing to the change list or the counts.
            if (std::llabs(oldE - truncatedPrice(ar.value_or(0))) >= 1 && a.group() != 100) {
                a[Art::Epreis] = ar ? QVariant(*ar) : QVariant();
                repo.update(a, {Art::Epreis});
            }
        }
        qsizetype bad = -1;
        const auto bytes = encodeCodepage(lines, kDefaultCodepage, &bad);
        // If one character doesn't fit the code page, the whole list is written as UTF-8 instead.
        dif.write(bytes ? *bytes : lines.toUtf8());
        // The file comes before the database commit: if it can't be put in place, the exception
        // leaves tx uncommitted and the new prices are not kept.
        if (!dif.commit())
            throw Failure{QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(changeListPath), dif.errorString())};
        tx.commit();
        repo.touch();
        r.ok = true;
    } catch (const Failure& f) {
        dif.cancelWriting();
        p.message(QStringLiteral("Hiba a frissítésben\n%1").arg(f.text), Prompter::Kind::Error);
        return PriceRefreshResult{};
    } catch (const StoreError& e) {
        dif.cancelWriting();
        p.message(QStringLiteral("Hiba a frissítésben\n%1").arg(e.message()), Prompter::Kind::Error);
        return PriceRefreshResult{};
    }
    r.message = QStringLiteral("%1 pozíció találat!\n%2 ár frissítve.\n%3 árucsoport frissítve.")
                    .arg(r.hits)
                    .arg(r.prices)
                    .arg(r.groups);
    p.message(r.message);
    return r;
}

WeightRefreshResult refreshWeights(Store& store, const QString& workbookPath, Prompter& p) {
    WeightRefreshResult r;
    if (workbookPath.isEmpty() || !QFileInfo::exists(workbookPath)) {
        p.message(QStringLiteral("Suly.xls file nem létezik!"), Prompter::Kind::Error);
        return r;
    }
    try {
        const TableData t = readImportTable(workbookPath, {"BSNR", "suly"});
        p.message(QStringLiteral("Az importálás  sikeresen befejeződött!"));
        const int cB = column(t, "BSNR"), cS = column(t, "suly");
        // A blank weight is kept as an entry without a value, which differs from an order number
        // that isn't in the file at all; the lookup below depends on this.
        QHash<QString, std::optional<double>> weight;
        QHash<QString, int> rowOf;
        for (int row = 0; row < t.rows.size(); ++row) {
            const QString bsnr = orderNumber(t.rows[row].value(cB));
            const auto s = numberIn(t, workbookPath, row, cS);
            if (bsnr.isEmpty())
                continue;
            // Two weights for one number would make the result depend on row order, so the file is
            // refused. The whole sheet is checked before the transaction starts.
            if (rowOf.contains(bsnr))
                throw Failure{QStringLiteral("%1, Zeile %2, Feld BSNR: die Bestellnummer %3 steht schon in Zeile %4.")
                                  .arg(QDir::toNativeSeparators(workbookPath))
                                  .arg(row + 2)
                                  .arg(bsnr)
                                  .arg(rowOf.value(bsnr) + 2)};
            rowOf.insert(bsnr, row);
            weight.insert(bsnr, s);
        }
        Store::Transaction tx(store);
        CatalogueRepository repo(store);
        for (CatalogueArticle& a : repo.loadAll()) {
            auto it = weight.constFind(a.bsnr());
            if (it == weight.constEnd())
                it = weight.constFind(a[Art::BSNR2].toString());
            // The carton number is tried only when the order number has no row. A row found with a
            // blank or zero weight ends the search, and the article keeps its weight.
            if (it == weight.constEnd() || !*it || **it == 0)
                continue;
            a[Art::Kpreis] = **it;
            repo.update(a, {Art::Kpreis});
            // Weights are written without comparing them first, so the count includes articles
            // whose weight was already the same.
            ++r.count;
        }
        tx.commit();
        repo.touch();
        r.ok = true;
    } catch (const Failure& f) {
        p.message(QStringLiteral("Hiba a frissítésben\n%1").arg(f.text), Prompter::Kind::Error);
        return {};
    } catch (const StoreError& e) {
        p.message(QStringLiteral("Hiba a frissítésben\n%1").arg(e.message()), Prompter::Kind::Error);
        return {};
    }
    p.message(QStringLiteral("Frissitve %1 record!").arg(r.count));
    return r;
}

} // namespace hv::catalogue
