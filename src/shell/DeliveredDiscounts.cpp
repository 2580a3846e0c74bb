/*
 * Fills the two discount tables when either is empty. The delivered file feeds rabat, and rabatexc
 * is then copied from rabat, so the first step has to come before the second. Both run in one
 * transaction, and an error at any point undoes them together and reaches the caller as text with
 * both counters at zero.
 */
#include "shell/DeliveredDiscounts.h"

#include "data/Store.h"
#include "platform/Codepage.h"
#include "platform/paradox/ParadoxReader.h"

#include <QDir>

namespace hv {

// The name is compared without regard to case because a file system may tell RABAT.DB from
// rabat.db. No match, or no such folder, gives an empty path.
static QString deliveredFile(const QString& folder) {
    const QDir dir(folder);
    for (const QString& e : dir.entryList(QDir::Files))
        if (e.compare(QLatin1String("rabat.db"), Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

// Every row of the delivered list, or an error naming the file and the row.
static QString readDelivered(Store& store, const QString& path, int* rows) {
    paradox::ReaderOptions options;
    options.fallbackCodepage = kDefaultCodepage;
    paradox::ParadoxReader reader;
    if (!reader.open(path, options))
        return reader.errorString();
    const TableDef& rabat = *findTable(QStringLiteral("rabat"));
    QStringList fields;
    QList<int> columns;
    // fields and columns grow in step, so values line up with the field names. Unknown columns are
    // skipped and the first of two with the same name counts: PG, an unknown one and Rab give
    // columns 0 and 2.
    for (int i = 0; i < reader.fields().size(); ++i) {
        const QString f = rabat.canonicalField(reader.fields()[i].name);
        if (!f.isEmpty() && !fields.contains(f)) {
            fields << f;
            columns << i;
        }
    }
    if (!fields.contains(QLatin1String("PG")))
        return QStringLiteral("%1: das Feld PG fehlt").arg(QDir::toNativeSeparators(path));
    Store::BulkInserter inserter(store, QStringLiteral("rabat"), fields);
    QString error;
    reader.forEachRow([&](const paradox::Record& r) {
        QVariantList values;
        for (int c : columns)
            values << r.value(c);
        // Caught here and not by the caller, because only here is the row number known.
        try {
            inserter.insert(values);
            ++*rows;
            return true;
        } catch (const StoreError& e) {
            error = QStringLiteral("%1, Zeile %2: %3")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(r.index() + 1)
                        .arg(e.code() == KeyViolation ? QStringLiteral("die Gruppe ist doppelt") : e.message());
            return false;
        }
    });
    return error;
}

DeliveredDiscountsResult takeOverDeliveredDiscounts(Store& store, const QString& preisFolder) {
    DeliveredDiscountsResult res;
    try {
        // The usual case, at every activation: both tables hold groups, nothing to write.
        if (store.count(QStringLiteral("rabat")) > 0 && store.count(QStringLiteral("rabatexc")) > 0)
            return res;
        Store::Transaction tx(store);
        if (store.count(QStringLiteral("rabat")) == 0) {
            const QString path = deliveredFile(preisFolder);
            if (!path.isEmpty()) {
                res.error = readDelivered(store, path, &res.takenOver);
                if (!res.error.isEmpty()) {
                    res.takenOver = 0;
                    return res; // rolled back
                }
            }
        }
        // Also runs when rabat already held groups and only the copy is empty. If rabat is empty
        // and no file was delivered, this is skipped and the result is no error and two zeros.
        if (store.count(QStringLiteral("rabatexc")) == 0 && store.count(QStringLiteral("rabat")) > 0) {
            Store::BulkInserter copy(store, QStringLiteral("rabatexc"), {"PG", "Neve", "Rab", "alias"});
            for (const Row& r : store.select(QStringLiteral("rabat"))) {
                copy.insert({r.value("PG"), r.value("Neve"), r.value("Rab"), r.value("alias")});
                ++res.copied;
            }
        }
        tx.commit();
    } catch (const StoreError& e) {
        res = {};
        res.error = e.message();
    }
    return res;
}

} // namespace hv
