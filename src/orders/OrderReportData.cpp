/*
 * Reads the rows behind the order report and the journal into tables that the report engine can
 * print. Order lines are priced one by one while they are copied, whereas journal rows are copied
 * as stored. In both, values must be appended in the order of the columns named at the start.
 */
#include "orders/OrderReportData.h"

#include "data/TDM.h"

namespace hv {

TableDataSource loadOrderLines(TDM& dm, OrderList list) {
    const QString dataset = orderListDataset(list);
    const DatasetDef* ds = findDataset(dataset);
    static const QStringList lookups{QStringLiteral("BSNR2"), QStringLiteral("pe"), QStringLiteral("megnevezes"),
                                     QStringLiteral("nemet"), QStringLiteral("szerb")};
    // Column order is BSNR, Darab, the five lookups, then four prices; the appends below follow it
    // exactly.
    TableDataSource out(
        QStringList{QStringLiteral("BSNR"), QStringLiteral("Darab")} + lookups +
        QStringList{QStringLiteral("ar"), QStringLiteral("ar2"), QStringLiteral("ear"), QStringLiteral("gew")});
    for (const Row& row : dm.rows(dataset)) {
        // One calculation a line: a failing line gets its message once and goes.
        const std::optional<LinePrice> price = dm.calcLine(dataset, row);
        if (!price)
            continue;
        QVariantList values{row.value(QStringLiteral("BSNR")), row.value(QStringLiteral("Darab"))};
        for (const QString& field : lookups)
            values.append(dm.value(*ds, row, field));
        // A line without a weight gets a null value, which maskFormatter prints as blank instead
        // of 0.
        values << price->ar << price->ar2 << price->ear << (price->gew ? QVariant(*price->gew) : QVariant());
        out.addRow(values);
    }
    return out;
}

TableDataSource loadJournal(TDM& dm) {
    // One list names the columns and drives the reading, so the two cannot drift apart.
    static const QStringList fields{"Tpus",    "Szel", "Mag",    "ERab",   "Darab", "Anyag", "Pant",
                                    "Eckband", "Szin", "Nyitas", "Profil", "Ts",    "Rzar"};
    TableDataSource out(fields);
    for (const Row& row : dm.rows(QStringLiteral("tblnaplo"))) {
        QVariantList values;
        for (const QString& field : fields)
            values.append(row.value(field));
        out.addRow(values);
    }
    return out;
}

} // namespace hv
