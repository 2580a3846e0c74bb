/*
 * Describes the order report in two halves that meet by name. buildOrderReport lays out the bands
 * with fields, sums and named parameters, while orderReportOptions supplies the values of those
 * parameters and the number formatter. Field names refer to columns of the data source delivered
 * with the report, so a renamed field or parameter must change on both sides. The settings decide
 * the description and article number fields, the weight or unit price column, the masks and the
 * price colour.
 */
#include "orders/OrderReport.h"

#include "platform/NumberFormat.h"

namespace hv {

namespace {

// Column positions (mm from the left margin; the body is 190 mm wide).
constexpr double kBody = 190;
// Each pair is a left edge and a width, shared by the column header and the detail band so that
// titles stand over their values. Changing one means checking the next column's start.
constexpr double kNrX = 0, kNrW = 8;
constexpr double kDescX = 10, kDescW = 68;
constexpr double kPeX = 79, kPeW = 12;
// Wide enough for an order number of the full 15 characters.
constexpr double kBsnrX = 95, kBsnrW = 28;
// The BSNR column ends at 95 + 28 = 123, exactly where this one begins. Right alignment of the
// quantity is what keeps the two texts apart.
constexpr double kQtyX = 123, kQtyW = 14;
constexpr double kPriceX = 138, kPriceW = 19;
constexpr double kWeightX = 158, kWeightW = 16;
// Ends at 175 + 15 = 190, the full body width, so there is no room to widen it to the right.
constexpr double kLocalX = 175, kLocalW = 15;
constexpr double kRow = 4.5;

// The window block on the right of the page header.
constexpr double kBlockX = 112;
constexpr double kBarMm = 1.2;
constexpr double kHeaderHeight = 40;

// The left side holds fixed captions and customer values, the right side the window block. The
// parameter names here must match those set in orderReportOptions.
void buildPageHeader(ReportBand& band, const OrderWindowBlock& window) {
    band.text(0, 0, 70, 7, QStringLiteral("Artikel list"))
        .named(QStringLiteral("QRLabelTitle"))
        .family(QStringLiteral("Arial"))
        .pointSize(14)
        .bold()
        .underline();
    band.text(0, 10, 16, 5, QStringLiteral("Kunde:")).named(QStringLiteral("QRLabelKunde")).bold();
    band.parameter(17, 10, 93, 5, QStringLiteral("lvevo")).named(QStringLiteral("lvevo")).clipped();
    band.text(0, 16, 23, 5, QStringLiteral("Auftrag Nr.: ")).named(QStringLiteral("QRLabelAuftrag")).bold();
    band.parameter(24, 16, 86, 5, QStringLiteral("Qrszam")).named(QStringLiteral("Qrszam")).clipped();
    band.parameter(0, 22, 60, 5, QStringLiteral("lajanlat")).named(QStringLiteral("lajanlat")).bold();
    band.parameter(0, 30, 60, 4, QStringLiteral("qver")).named(QStringLiteral("qver")).pointSize(7);
    band.text(0, 34, 20, 4, QStringLiteral("Install date:")).named(QStringLiteral("QRLabelInst")).pointSize(7);
    band.parameter(20, 34, 40, 4, QStringLiteral("Qinst")).named(QStringLiteral("Qinst")).pointSize(7);

    // The two bars form the top and left edges of the block: one runs 190 - 112 = 78 mm across,
    // the other 40 - 2 = 38 mm down. They appear together with the picture or not at all.
    band.filledRect(kBlockX, 0, kBody - kBlockX, kBarMm, kBlue).named(QStringLiteral("QRShape1")).shown(window.shown);
    band.filledRect(kBlockX, 0, kBarMm, kHeaderHeight - 2, kBlue).named(QStringLiteral("QRShape2")).shown(window.shown);
    // The picture starts at 3.2 mm and is 40 - 1.2 - 5 = 33.8 mm high, so it ends at 37 mm, just
    // above the end of the left bar.
    band.imageParameter(kBlockX + 3, kBarMm + 2, 30, kHeaderHeight - kBarMm - 5, QStringLiteral("QRImage2"))
        .named(QStringLiteral("QRImage2"))
        .shown(window.shown);
    // The picture ends at 112 + 3 + 30 = 145 mm; the text begins at 147 and has 43 mm up to the
    // right edge.
    const double textX = kBlockX + 35;
    const double textW = kBody - textX;
    double y = kBarMm + 2;
    // Six lines at steps of 5.5 mm: the last starts at 3.2 + 27.5 = 30.7 and ends at 35.7, within
    // the 40 mm header. A seventh would end at 41.2 and no longer fit. The lines are not tied to
    // window.shown, so what they print depends on the block's strings.
    for (const char* name : {"Qtipus", "Qszel", "Qanyag", "Qnyitas", "Qszin", "qdarab"}) {
        band.parameter(textX, y, textW, 5, QString::fromLatin1(name)).named(QString::fromLatin1(name)).clipped();
        y += 5.5;
    }
}

void buildTitle(ReportBand& band, Rgb priceColour) {
    band.text(0, 1, 12, 5, QStringLiteral("Kurz:")).named(QStringLiteral("QRLabelKurz")).colored(priceColour);
    band.parameter(12, 1, 30, 5, QStringLiteral("Arfolyam"), QStringLiteral("0.######"))
        .named(QStringLiteral("QRDBTextKurz"));
    band.date(kBody - 40, 1, 40, 5).named(QStringLiteral("QRSysData1")).alignRight();
}

// Takes the same WeightColumn as buildDetail, so the title here and the field and mask there
// belong together.
void buildColumnHeader(ReportBand& band, const WeightColumn& weight) {
    band.hLine(0, 0, kBody).named(QStringLiteral("QRShapeTop"));
    band.text(kDescX, 1.2, kDescW, 5, QStringLiteral("Bezeichnung")).named(QStringLiteral("QRLabelBez"));
    band.text(kPeX, 1.2, kPeW, 5, QStringLiteral("PE")).named(QStringLiteral("QRLabelPE")).alignRight();
    band.text(kBsnrX, 1.2, kBsnrW, 5, QStringLiteral("BSNR")).named(QStringLiteral("QRLabelBSNR"));
    band.text(kQtyX, 1.2, kQtyW, 5, QStringLiteral("Menge")).named(QStringLiteral("QRLabelMenge")).alignRight();
    band.text(kPriceX, 1.2, kPriceW, 5, QStringLiteral("Preis (€)"))
        .named(QStringLiteral("QRLabelPreis"))
        .alignCenter();
    band.text(kWeightX, 1.2, kWeightW, 5, weight.title).named(QStringLiteral("QRLabel2")).alignRight();
    band.text(kLocalX, 1.2, kLocalW, 5, QStringLiteral("Preis (..)"))
        .named(QStringLiteral("QRLabelPreis2"))
        .alignRight();
    band.hLine(0, 6.8, kBody).named(QStringLiteral("QRShapeBottom"));
}

// The fields named here, including those chosen by the settings, must exist as columns in what
// loadOrderLines returns. All boxes are kRow high, the height of the band itself.
void buildDetail(ReportBand& band, const OrderReportSettings& s, const WeightColumn& weight, Rgb priceColour) {
    band.lineNumber(kNrX, 0, kNrW, kRow).named(QStringLiteral("QRSysLine")).alignRight();
    band.field(kDescX, 0, kDescW, kRow, s.descriptionField).named(QStringLiteral("QRDBText1")).clipped();
    band.field(kPeX, 0, kPeW, kRow, QStringLiteral("pe"), QStringLiteral("######"))
        .named(QStringLiteral("QRDBText9"))
        .alignRight();
    band.field(kBsnrX, 0, kBsnrW, kRow, s.articleNumberField).named(QStringLiteral("QRDBText3")).clipped();
    band.field(kQtyX, 0, kQtyW, kRow, QStringLiteral("Darab"), QStringLiteral("### ###"))
        .named(QStringLiteral("QRDBText4"))
        .alignRight();
    band.field(kPriceX, 0, kPriceW, kRow, QStringLiteral("ar"), QStringLiteral("### ##0.00"))
        .named(QStringLiteral("QRDBText5"))
        .alignRight()
        .colored(priceColour);
    band.field(kWeightX, 0, kWeightW, kRow, weight.field, weight.mask)
        .named(QStringLiteral("QRDBRendeles"))
        .alignRight();
    band.field(kLocalX, 0, kLocalW, kRow, QStringLiteral("ar2"), s.convertedMask)
        .named(QStringLiteral("QRDBText6"))
        .alignRight()
        .colored(priceColour);
}

void buildSummary(ReportBand& band, Rgb priceColour) {
    band.hLine(0, 0, kBody).named(QStringLiteral("QRShapeSum"));
    // The totals need more room than single prices, so the box starts 6 mm further left and is 6
    // mm wider. Its right edge stays at 132 + 25 = 157, in line with the price column above.
    band.sum(kPriceX - 6, 1.5, kPriceW + 6, 5, QStringLiteral("ar"), QStringLiteral("## ### ###.##"))
        .named(QStringLiteral("QRExpr1"))
        .alignRight()
        .bold()
        .colored(priceColour);
    band.sum(kLocalX - 6, 1.5, kLocalW + 6, 5, QStringLiteral("ar2"), QStringLiteral("## ### ###"))
        .named(QStringLiteral("QRExpr2"))
        .alignRight()
        .bold()
        .colored(priceColour);
    // The total weight is summed from gew whichever field the weight column shows. It sits on a
    // second line under the price total, with its unit just to the right.
    band.sum(kPriceX - 6, 7, kPriceW + 6, 5, QStringLiteral("gew"), QStringLiteral(" ### ###.##"))
        .named(QStringLiteral("QRExpr3"))
        .alignRight();
    band.text(kWeightX + 1, 7, 10, 5, QStringLiteral("Kg")).named(QStringLiteral("QRLabelKg"));
    // The remarks get a child band of their own below the totals, and their lines arrive as the
    // qmemo parameter.
    band.child(7).memoParameter(0, 1, kBody, 5, QStringLiteral("qmemo")).named(QStringLiteral("qmemo"));
}

void buildPageFooter(ReportBand& band, const QString& footerText) {
    band.hLine(0, 0, kBody).named(QStringLiteral("QRShapeFoot"));
    // Leaves 32 mm on the right, where the page caption starts at 160 and the number runs from 170
    // to 190.
    band.memo(0, 1, kBody - 32, 4, footerText).named(QStringLiteral("QRMemo1")).pointSize(8);
    band.text(kBody - 30, 1, 10, 4, QStringLiteral("Seit:")).named(QStringLiteral("QRLabelSeit")).pointSize(8);
    band.pageNumber(kBody - 20, 1, 20, 4).named(QStringLiteral("QRSysData2")).pointSize(8).alignRight();
}

} // namespace

QString orderListDataset(OrderList list) {
    return list == OrderList::Partial ? QStringLiteral("Tblreszossz") : QStringLiteral("tblkigyujt");
}

// Title, field and mask are chosen together, so a weight gets three decimals and a unit price two.
// Any choice other than 1 means the unit price.
WeightColumn weightColumnFor(int choice) {
    if (choice == 1)
        return {QStringLiteral("Gew.(Kg)"), QStringLiteral("gew"), QStringLiteral("### ##0.000")};
    return {QStringLiteral("Preis/St(€)"), QStringLiteral("ear"), QStringLiteral("### ##0.00")};
}

ReportDefinition buildOrderReport(const OrderReportInput& input) {
    const OrderReportSettings& s = input.settings;
    const WeightColumn weight = weightColumnFor(s.weightColumn);
    // Hiding prices swaps a colour and leaves the layout alone, so columns and totals keep their
    // places.
    const Rgb priceColour = s.pricesVisible ? kBlack : kHiddenPriceColour;

    ReportDefinition def(QStringLiteral("QRposszesit"));
    def.setTitle(QStringLiteral("Duzudid összesítő"))
        .setOrientation(PageOrientation::Portrait)
        .setMargins(10)
        .setPrintFirstPageHeader(true)
        .setPrintLastPageFooter(true)
        .setDefaultFont({QStringLiteral("Arial"), 9});
    buildPageHeader(def.addPageHeader(kHeaderHeight), input.window);
    buildTitle(def.addTitle(8), priceColour);
    buildColumnHeader(def.addColumnHeader(8), weight);
    buildDetail(def.addDetail(kRow), s, weight, priceColour);
    // The 13 mm cover both total lines, the second of which ends at 7 + 5 = 12.
    buildSummary(def.addSummary(13), priceColour);
    buildPageFooter(def.addPageFooter(6), s.footerText);
    return def;
}

// The separator is captured by value, so the formatter stays usable after the settings are gone.
// Anything that converts to a number goes through the mask, even text such as "12"; other text,
// such as a description, comes back unchanged.
ReportValueFormatter maskFormatter(QChar decimalSeparator) {
    return [decimalSeparator](const QVariant& value, const QString& mask) -> QString {
        if (!value.isValid() || value.isNull())
            return {};
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? formatNumber(d, mask, decimalSeparator) : value.toString();
    };
}

// Each name set here must equal the one given to a parameter in the page header, title or summary
// band. The picture path is passed on only while the window block is shown, in step with the bars.
ReportLayoutOptions orderReportOptions(const OrderReportInput& input) {
    const OrderReportSettings& s = input.settings;
    const OrderWindowBlock& w = input.window;
    const CustomerBlock& c = input.customer;
    ReportLayoutOptions options;
    options.formatter = maskFormatter(s.decimalSeparator);
    options.set(QStringLiteral("lvevo"), c.lvevo)
        .set(QStringLiteral("Qrszam"), c.Qrszam)
        .set(QStringLiteral("lajanlat"), c.lajanlat)
        .set(QStringLiteral("qmemo"), c.qmemo)
        .set(QStringLiteral("qver"), s.versionText)
        .set(QStringLiteral("Qinst"), s.installDate)
        .set(QStringLiteral("Arfolyam"), s.exchangeRate)
        .set(QStringLiteral("Qtipus"), w.Qtipus)
        .set(QStringLiteral("Qszel"), w.Qszel)
        .set(QStringLiteral("Qanyag"), w.Qanyag)
        .set(QStringLiteral("Qnyitas"), w.Qnyitas)
        .set(QStringLiteral("Qszin"), w.Qszin)
        .set(QStringLiteral("qdarab"), w.qdarab)
        .set(QStringLiteral("QRImage2"), w.shown ? w.picturePath : QString());
    return options;
}

} // namespace hv
