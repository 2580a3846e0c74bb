/*
 * Lays out the profile data sheet as a portrait report and packs the sheet rows into the table it
 * prints. Layout and data meet through column names: the detail band asks for "Bsnr", "megn" and
 * "Artikel2", and the table source declares the same three, so a rename has to be made in both
 * functions.
 */
#include "masterdata/ProfileReport.h"

namespace hv {

ReportDefinition buildProfileReport(const QString& profileName) {
    ReportDefinition def(QStringLiteral("TQrprofil"));
    def.setTitle(QStringLiteral("Profildatenblatt"))
        .setOrientation(PageOrientation::Portrait)
        .setMargins(10)
        .setDefaultFont({QStringLiteral("Arial"), 9});
    const double body = def.bodyWidthMm();

    ReportBand& header = def.addPageHeader(10);
    header.text(0, 1, 100, 7, QStringLiteral("Profildatenblatt"))
        .named(QStringLiteral("QRLabel1"))
        .pointSize(12)
        .bold();

    ReportBand& title = def.addTitle(10);
    title.text(0, 1, 120, 7, profileName).named(QStringLiteral("Nev")).pointSize(12).bold();

    ReportBand& columns = def.addColumnHeader(7);
    // The left edges 12, 45 and 158 are repeated by the detail fields, so moving a column means
    // changing both bands.
    columns.text(12, 1, 30, 5, QStringLiteral("BSNR")).bold();
    columns.text(45, 1, 110, 5, QStringLiteral("Bezeichnung")).bold();
    columns.text(158, 1, 32, 5, QStringLiteral("Artikel Nr.")).bold();
    columns.hLine(0, 6.5, body);

    ReportBand& detail = def.addDetail(5);
    detail.lineNumber(0, 0, 10, 5).alignRight();
    detail.field(12, 0, 31, 5, QStringLiteral("Bsnr")).named(QStringLiteral("Bsnr")).clipped();
    detail.field(45, 0, 111, 5, QStringLiteral("megn")).named(QStringLiteral("megn")).clipped();
    detail.field(158, 0, 32, 5, QStringLiteral("Artikel2")).named(QStringLiteral("Artikel2")).clipped();

    ReportBand& footer = def.addPageFooter(8);
    footer.hLine(0, 1, body);
    footer.pageNumber(0, 2, 10, 5).alignRight();
    footer.text(11, 2, 15, 5, QStringLiteral("seite"));
    footer.date(body - 40, 2, 40, 5).alignRight();
    return def;
}

TableDataSource profileReportData(const QList<SheetRow>& rows) {
    // Rows are filled by position, so the values added below must keep the order of these names.
    TableDataSource d({"Bsnr", "megn", "Artikel2"});
    for (const SheetRow& r : rows)
        d.addRow({r.bsnr, r.megn, r.artikel2});
    return d;
}

} // namespace hv
