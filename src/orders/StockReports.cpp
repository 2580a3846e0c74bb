/*
 * Describes the two printed stock lists and fills the tables they print. Each builder hands its
 * own columns to one shared layout function, and a data function supplies the rows. Layout and
 * data meet only through field names written as text, so a renamed or added column has to change
 * in both.
 */
#include "orders/StockReports.h"

namespace hv {

namespace {

constexpr double kMargin = 10;
constexpr double kRow = 5;

// One printed column, used for its title and for its detail item. The 210 mm of A4 portrait less
// two margins of 10 leave 190, which the last columns of both reports reach exactly: 170 + 20 and
// 168 + 22.
struct Column {
    const char* title;
    const char* field; // nullptr: the running line number
    double x;
    double width;
    const char* mask; // nullptr: text
};

// Both stock reports: A4 portrait, the title and date on the first page,
// "Seite:" with the page number, the column header on every page.
ReportDefinition stockReport(const QString& name, const QString& caption, const QString& title,
                             std::initializer_list<Column> columns) {
    ReportDefinition def(name);
    def.setTitle(caption)
        .setOrientation(PageOrientation::Portrait)
        .setMargins(kMargin)
        .setPrintFirstPageHeader(true)
        .setPrintLastPageFooter(true)
        .setDefaultFont({QStringLiteral("Arial"), 9});
    const double body = def.bodyWidthMm();

    // Date and page number are placed from the right edge. With a body of 190 the date spans 120
    // to 155, clear of the title ending at 110; "Seite:" follows from 160 to 174 and the number
    // from 174 to 190.
    ReportBand& header = def.addPageHeader(16);
    header.text(0, 1, 110, 8, title).named(QStringLiteral("QRLabelTitle")).pointSize(14).bold();
    header.date(body - 70, 3, 35, 5).named(QStringLiteral("QRSysData1"));
    header.text(body - 30, 3, 14, 5, QStringLiteral("Seite:"));
    header.pageNumber(body - 16, 3, 16, 5).named(QStringLiteral("QRSysData2")).alignRight();

    ReportBand& colHeader = def.addColumnHeader(7);
    ReportBand& detail = def.addDetail(kRow);
    for (const Column& c : columns) {
        ReportItem& h = colHeader.text(c.x, 1, c.width, 5, QString::fromUtf8(c.title)).bold();
        if (!c.field) {
            detail.lineNumber(c.x, 0, c.width, kRow).alignRight();
            h.alignRight();
            continue;
        }
        // A mask also marks the column as a number: value and title are then both right-aligned.
        ReportItem& item =
            c.mask ? detail.field(c.x, 0, c.width, kRow, QString::fromLatin1(c.field), QString::fromLatin1(c.mask))
                   : detail.field(c.x, 0, c.width, kRow, QString::fromLatin1(c.field));
        item.named(QString::fromLatin1(c.field)).clipped();
        if (c.mask) {
            item.alignRight();
            h.alignRight();
        }
    }
    // The titles end at 1 + 5 = 6, so the rule at 6.5 lies below them and still inside the band of
    // height 7.
    colHeader.hLine(0, 6.5, body);
    def.addPageFooter(6).hLine(0, 1, body);
    return def;
}

} // namespace

// Darab is the ordered amount here and "Bestand" prints Keszet; in the warehouse report Darab is
// the stock itself.
ReportDefinition buildStockListReport(const QString& title) {
    return stockReport(QStringLiteral("TFrmQrKimutat"), QStringLiteral("Qrkeszlet"), title,
                       {{"", nullptr, 0, 9, nullptr},
                        {"Bezeichnung", "Megnevezes", 11, 70, nullptr},
                        {"Artikel Nr.", "Artikel", 83, 27, nullptr},
                        {"PE", "pe", 111, 9, "###0"},
                        {"BSNR", "BSNR", 122, 26, nullptr},
                        {"Best. Menge.", "Darab", 149, 20, "### ###"},
                        {"Bestand", "Keszet", 170, 20, "### ###0"}});
}

TableDataSource stockListData(const QList<StockLine>& lines) {
    // The values in addRow follow the order of these names, so both lists change together.
    TableDataSource d({"BSNR", "Artikel", "Megnevezes", "pe", "Darab", "Keszet"});
    for (const StockLine& l : lines)
        d.addRow({l.bsnr, l.artikel, l.megnevezes, l.pe, l.darab, l.keszet});
    return d;
}

ReportDefinition buildWarehouseReport() {
    return stockReport(QStringLiteral("TFrmqrkezlet"), QStringLiteral("Lager Bestand"), QStringLiteral("Lager-Bestand"),
                       {{"", nullptr, 0, 11, nullptr},
                        {"Bezeichnung", "megnevezes", 13, 80, nullptr},
                        {"Ártikel Nr.", "artikel", 95, 28, nullptr},
                        {"PE", "cse", 124, 10, "###0"},
                        {"BSNR", "Bsnr", 136, 30, nullptr},
                        {"Bestand", "Darab", 168, 22, "### ###0"}});
}

TableDataSource warehouseData(const QList<WarehouseLine>& lines) {
    TableDataSource d({"Bsnr", "artikel", "megnevezes", "cse", "Darab"});
    for (const WarehouseLine& l : lines)
        d.addRow({l.bsnr, l.artikel, l.megnevezes, l.cse, l.darab});
    return d;
}

} // namespace hv
