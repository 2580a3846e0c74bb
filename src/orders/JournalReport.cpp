/*
 * Builds the print layout of the journal list as a title, a column header, a repeated detail row
 * and a page footer. Two tables of positions drive it: one places the headings and the other the
 * data fields, and both measure x from the left edge of the body. They have to be changed
 * together, because a heading may span several fields.
 */
#include "orders/JournalReport.h"

namespace hv {

namespace {

constexpr double kMargin = 12.7;
constexpr double kRow = 4.5;

struct Column {
    const char* field;
    double x;
    double width;
    bool number;
};

// Several journal fields share a heading: Bandseite holds the variant and the
// corner hinge, Farbe the colour and the opening side, Profil the material and
// the profile, Getriebe the gear and the rail.
constexpr Column kColumns[] = {
    {"Tpus", 0, 33, false},     {"Szel", 33, 11, true},    {"Mag", 44, 11, true},      {"ERab", 55, 11, true},
    {"Darab", 66, 9, true},     {"Pant", 77, 21, false},   {"Eckband", 98, 14, false}, {"Szin", 113, 17, false},
    {"Nyitas", 130, 12, false}, {"Anyag", 143, 14, false}, {"Profil", 157, 13, false}, {"Rzar", 171, 8, false},
    {"Ts", 179, 5.6, false},
};

// A heading's width is the span of the fields below it. "Bandseite" starts at 77 with width 35 and
// so ends at 112, where Eckband ends too (98 + 14). `right` should match `number` of the field
// below, so that heading and figures line up at the same edge.
struct Heading {
    const char* text;
    double x;
    double width;
    bool right;
};

constexpr Heading kHeadings[] = {
    {"Typ", 0, 33, false},     {"FFB", 33, 11, true},      {"FFH", 44, 11, true},
    {"RAB", 55, 11, true},     {"Stc.", 66, 9, true},      {"Bandseite", 77, 35, false},
    {"Farbe", 113, 29, false}, {"Profil", 143, 27, false}, {"Getriebe", 171, 13.6, false},
};

} // namespace

ReportDefinition buildJournalReport() {
    ReportDefinition def(QStringLiteral("TqrNaplo"));
    def.setTitle(QStringLiteral("Zustande Journal"))
        .setOrientation(PageOrientation::Portrait)
        .setMargins(kMargin)
        .setDefaultFont({QStringLiteral("Arial"), 8});
    // Read only after orientation and margins are set, since the body width depends on both. On
    // paper 210 mm wide it is 210 - 2 * 12.7 = 184.6, exactly where the last column ends (179 +
    // 5.6), so a wider column needs room taken from another.
    const double body = def.bodyWidthMm();

    ReportBand& title = def.addTitle(12);
    title.text(0, 1, 110, 7, QStringLiteral("Garnitur  zustande Journal"))
        .named(QStringLiteral("QRLabelTitle"))
        .pointSize(12)
        .bold()
        .underline();
    title.date(body - 40, 2, 40, 5).named(QStringLiteral("QRSysData1")).alignRight();

    ReportBand& header = def.addColumnHeader(7);
    for (const Heading& h : kHeadings) {
        ReportItem& item = header.text(h.x, 1, h.width, 5, QString::fromUtf8(h.text)).bold();
        // The prefix keeps heading names apart from the detail items, which carry the bare field
        // name: "QRLabelProfil" here, "Profil" in the detail row.
        item.named(QStringLiteral("QRLabel") + QString::fromUtf8(h.text));
        if (h.right)
            item.alignRight();
    }
    header.hLine(0, 6.5, body);

    ReportBand& detail = def.addDetail(kRow);
    for (const Column& c : kColumns) {
        // Clipping keeps a long value inside its own column, as neighbouring columns touch or lie
        // only 1 mm apart.
        ReportItem& item = detail.field(c.x, 0, c.width, kRow, QString::fromLatin1(c.field)).clipped();
        item.named(QString::fromLatin1(c.field));
        if (c.number)
            item.alignRight();
    }

    ReportBand& footer = def.addPageFooter(7);
    footer.pageNumber(0, 2, 40, 5).named(QStringLiteral("QRSysData2")).withPrefix(QStringLiteral("Page "));
    return def;
}

ReportLayoutOptions journalReportOptions() {
    return {};
}

} // namespace hv
