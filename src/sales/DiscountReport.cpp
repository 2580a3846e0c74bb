/*
 * Builds the discount report in three parts that share column names: the layout binds its detail
 * fields to alias, Neve and Rab, the data source supplies those columns from the table rabat, and
 * the formatter turns values into text by the fields' masks. A column renamed in the layout must
 * be renamed in the data source too. Nothing is printed here; the caller has to bring the three
 * together.
 */
#include "sales/DiscountReport.h"

#include "data/Store.h"
#include "platform/NumberFormat.h"

namespace hv {

ReportDefinition buildDiscountReport() {
    ReportDefinition def(QStringLiteral("TFrmQrabat"));
    def.setTitle(QStringLiteral("Engedmény"))
        .setOrientation(PageOrientation::Portrait)
        .setMargins(12.7)
        .setDefaultFont({QStringLiteral("Arial"), 10});
    const double body = def.bodyWidthMm();

    ReportBand& title = def.addTitle(12);
    title.text(0, 2, 80, 7, QStringLiteral("Engedmények")).named(QStringLiteral("QRLabel1")).pointSize(12).bold();

    ReportBand& header = def.addColumnHeader(8);
    header.text(0, 1, 35, 5, QStringLiteral("Termék csoport")).bold();
    header.text(38, 1, 90, 5, QStringLiteral("Megnevezés")).bold();
    header.text(130, 1, 35, 5, QStringLiteral("Engedmény")).bold().alignRight();
    header.hLine(0, 7, body);

    ReportBand& detail = def.addDetail(5.5);
    detail.field(0, 0, 35, 5, QStringLiteral("alias"))
        .named(QStringLiteral("QRDBText1"))
        .masked(QStringLiteral("##00"));
    detail.field(38, 0, 90, 5, QStringLiteral("Neve")).named(QStringLiteral("QRDBText2")).clipped();
    detail.field(130, 0, 35, 5, QStringLiteral("Rab"))
        .named(QStringLiteral("QRDBText3"))
        .masked(QStringLiteral("### ##0.00"))
        .alignRight();
    detail.text(166, 0.8, 5, 4, QStringLiteral("%")).named(QStringLiteral("QRLabel5")).pointSize(6);

    ReportBand& footer = def.addPageFooter(7);
    footer.pageNumber(0, 2, 40, 5).withPrefix(QStringLiteral("Page "));
    return def;
}

TableDataSource discountReportData(Store& store) {
    TableDataSource data(
        {QStringLiteral("PG"), QStringLiteral("alias"), QStringLiteral("Neve"), QStringLiteral("Rab")});
    // Codes of 0 and below stay out, and with them the mirror groups stored under -n. A null
    // discount is left out too, since a comparison with null is not true in SQL.
    for (const Row& r : store.select(QStringLiteral("rabat"), QStringLiteral("\"PG\" > 0 AND \"Rab\" <> 0"), {},
                                     {QStringLiteral("PG")}))
        data.addRow({r.value("PG"), r.value("alias"), r.value("Neve"), r.value("Rab")});
    return data;
}

ReportLayoutOptions discountReportOptions(QChar decimal) {
    ReportLayoutOptions o;
    o.formatter = [decimal](const QVariant& v, const QString& mask) -> QString {
        if (v.isNull())
            return {};
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            return v.toString(); // an alias that is no number prints as it is
        return formatNumber(d, mask, decimal);
    };
    return o;
}

} // namespace hv
