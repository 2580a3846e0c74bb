/*
 * Builds the page layouts and the rows for the printed module and set lists. A build function
 * returns a layout whose fields refer to columns by name, and a data function fills a table with
 * the columns of kModuleFields or kSetFields; a name used in the layout therefore has to stand in
 * the matching list. The layouts group on Modulkod and Garkod. Stored values come from the store
 * rows, while looked-up names are fetched through the TDM, and masterReportOptions supplies the
 * number formatter for the layout step.
 */
#include "masterdata/MasterReports.h"

#include "data/TDM.h"
#include "masterdata/MasterCodes.h"
#include "orders/OrderReport.h"
#include "platform/NumberFormat.h"

namespace hv {

namespace {

// Both layouts place their columns at fixed positions that count on this margin. On A4 portrait,
// 210 mm wide, it leaves 190 mm, and the last module column ends at exactly 178 + 12 = 190, so a
// larger margin would push it out of the body.
constexpr double kMargin = 10;

// addModuleRows loops over this list to collect its values, so names and values stay in step when
// a column is added or moved here.
const QStringList kModuleFields{"Modulkod", "Mnev", "BSNR", "TSBSNR", "Megnevezes",
                                "Min",      "Max",  "szin", "nyitas", "Mennyiseg"};
// Unlike the module list, the values for these columns are written out one by one in addSetRows. A
// change of order or number here needs the same change there, or values land under the wrong
// names.
const QStringList kSetFields{"Garkod", "Tipusnev", "Anyag", "Bandseite", "Modulkod", "nev", "Meretkod", "Darab"};

void addModuleRows(TDM& dm, TableDataSource& out, const QList<Row>& rows) {
    // The result is dereferenced at once, so the name has to be that of a defined dataset.
    const DatasetDef& ds = *findDataset(QStringLiteral("Tblmodulkarb"));
    for (const Row& r : rows) {
        QVariantList values;
        for (const QString& f : kModuleFields)
            values << dm.value(ds, r, f);
        out.addRow(values);
    }
}

// The set code contains the type code; it is taken out first and then used as the key into the
// types. A lookup that yields a null value prints as empty text.
QString typeName(TDM& dm, int setCode) {
    return dm
        .lookupByKey(QStringLiteral("tbltipus"), QStringLiteral("Tipuskod"), typeOfSetCode(setCode),
                     QStringLiteral("Megnevezes"))
        .toString();
}

// A null material or hinge pointer means the text is derived from each row's own set code; a
// non-null one puts the same text on all rows. The pointers are used during the call and not kept.
void addSetRows(TDM& dm, TableDataSource& out, const QList<Row>& rows, const QString* material, const QString* hinge) {
    const DatasetDef& ds = *findDataset(QStringLiteral("Tblgarnitur"));
    for (const Row& r : rows) {
        const int code = r.value("Garkod").toInt();
        const int m = materialOfSetCode(code), h = hingeOfSetCode(code);
        // The values follow the order of kSetFields. A material without a print name falls back to
        // the general material name, while a hinge without one prints empty.
        out.addRow({code, typeName(dm, code),
                    material ? *material : printMaterialNames().value(m, materialNames().value(m)),
                    hinge ? *hinge : printHingeNames().value(h), r.value("Modulkod"), dm.value(ds, r, "nev"),
                    r.value("Meretkod"), r.value("Darab")});
    }
}

} // namespace

ReportDefinition buildModuleReport() {
    ReportDefinition def(QStringLiteral("TQrpmodul"));
    def.setTitle(QStringLiteral("Modul riport"))
        .setOrientation(PageOrientation::Portrait)
        .setMargins(kMargin)
        .setDefaultFont({QStringLiteral("Arial"), 8});
    // Read after orientation and margins are set, since the usable width depends on both.
    const double body = def.bodyWidthMm();

    ReportBand& header = def.addPageHeader(12);
    header.text(0, 1, 80, 7, QStringLiteral("Modul- teil")).pointSize(14).bold();
    header.date(body - 40, 2, 40, 5).alignRight();

    // The 13 mm header holds the module line at 1 to 6, the column headings at 7 to 12 and the
    // rule at 12.5; anything added below needs a taller band.
    ReportGroup& group = def.addGroup(QStringLiteral("Modulkod"), 13);
    ReportBand& gh = group.header();
    gh.text(0, 1, 20, 5, QStringLiteral("Modulkod:")).bold();
    gh.field(21, 1, 25, 5, QStringLiteral("Modulkod")).bold();
    gh.field(48, 1, 100, 5, QStringLiteral("Mnev")).bold().clipped();
    struct Label {
        const char* text;
        double x, w;
        bool right;
    };
    // Positions and widths go with the detail fields further down: "Min." at 113, 14 wide and
    // right-aligned, stands over the Min field with the same numbers. Move a heading and its field
    // together.
    const Label labels[] = {{"BSNR", 10, 30, false}, {"Bezeichnung", 42, 70, false}, {"Min.", 113, 14, true},
                            {"Max.", 128, 14, true}, {"Szin", 145, 17, false},       {"LI / RE", 163, 15, false},
                            {"Stc.", 178, 12, true}};
    for (const Label& l : labels) {
        ReportItem& it = gh.text(l.x, 7, l.w, 5, QString::fromUtf8(l.text)).bold();
        if (l.right)
            it.alignRight();
    }
    gh.hLine(0, 12.5, body);

    // Each part takes two lines of 3.5 mm, BSNR above TSBSNR, which fills 7 of the 7.5 mm. The
    // other columns use the upper line only.
    ReportBand& detail = def.addDetail(7.5);
    // Report scope lets the numbering run on across modules instead of starting again with each
    // group.
    detail.lineNumber(0, 0, 8, 3.5).inScope(AggregateScope::Report).alignRight();
    detail.field(10, 0, 31, 3.5, QStringLiteral("BSNR")).clipped();
    detail.field(10, 3.5, 31, 3.5, QStringLiteral("TSBSNR")).clipped();
    detail.field(42, 0, 70, 3.5, QStringLiteral("Megnevezes")).clipped();
    detail.field(113, 0, 14, 3.5, QStringLiteral("Min"), QStringLiteral("## ### ")).alignRight();
    detail.field(128, 0, 14, 3.5, QStringLiteral("Max"), QStringLiteral("## ###")).alignRight();
    detail.field(145, 0, 17, 3.5, QStringLiteral("szin")).clipped();
    detail.field(163, 0, 15, 3.5, QStringLiteral("nyitas")).clipped();
    detail.field(178, 0, 12, 3.5, QStringLiteral("Mennyiseg")).alignRight();

    def.addPageFooter(7).pageNumber(body - 30, 2, 30, 4).alignRight();
    return def;
}

// Without a code all modules are read, sorted by Modulkod so that the rows of one group lie
// together. A given code selects a single group and needs no sorting. An empty string still counts
// as given and filters by the empty code.
TableDataSource moduleReportData(TDM& dm, const std::optional<QString>& modulkod) {
    TableDataSource out(kModuleFields);
    if (modulkod)
        addModuleRows(dm, out, dm.store().select("modul", "\"Modulkod\" = ?", {modulkod->trimmed()}));
    else
        addModuleRows(dm, out, dm.store().select("modul", {}, {}, {"Modulkod"}));
    return out;
}

// The last two digits of a set code are the type code, so type 7 covers sets 107 and 207. The IN
// condition yields a module's rows once even when both sets use it, where a join would repeat them
// for each use.
TableDataSource moduleReportDataForType(TDM& dm, int typeCode) {
    TableDataSource out(kModuleFields);
    addModuleRows(dm, out,
                  dm.store().select("modul",
                                    "\"Modulkod\" IN (SELECT \"Modulkod\" FROM garnitura WHERE \"Garkod\" % 100 = ?)",
                                    {typeCode}, {"Modulkod"}));
    return out;
}

ReportDefinition buildSetReport() {
    ReportDefinition def(QStringLiteral("TQrgarnitura"));
    def.setTitle(QStringLiteral("Garnitur drucken"))
        .setOrientation(PageOrientation::Portrait)
        .setMargins(kMargin)
        .setDefaultFont({QStringLiteral("Arial"), 8});
    const double body = def.bodyWidthMm();

    def.addPageHeader(10).text(0, 1, 90, 7, QStringLiteral("Garnitur modul")).pointSize(14).bold();

    // The legend of the size-dependency codes and the headings of the set header.
    ReportBand& title = def.addTitle(26);
    // The detail rows print Meretkod as a bare number, and this legend is where the reader finds
    // its meaning. The five lines are 4 mm apart from 1 on, so they end at 21, just where the
    // headings below begin.
    const char* legend[] = {"Maßod", "Unabhängig   0", "Breite:            1", "Höhe:             2",
                            "RAB/RB :        3"};
    for (int i = 0; i < 5; ++i)
        title.text(120, 1 + i * 4, 60, 4, QString::fromUtf8(legend[i])).bold(i == 0);
    // These headings share the x positions 0, 70 and 100 with the Garkod, Anyag and Bandseite
    // fields of the group header; the type name at 20 has none.
    title.text(0, 21, 25, 4.5, QStringLiteral("Garn. kod")).bold();
    title.text(70, 21, 30, 4.5, QStringLiteral("Material")).bold();
    title.text(100, 21, 30, 4.5, QStringLiteral("Bandseite")).bold();

    ReportGroup& group = def.addGroup(QStringLiteral("Garkod"), 13);
    ReportBand& gh = group.header();
    gh.field(0, 1, 20, 5, QStringLiteral("Garkod")).bold();
    gh.field(20, 1, 48, 5, QStringLiteral("Tipusnev")).bold().clipped();
    gh.field(70, 1, 30, 5, QStringLiteral("Anyag")).bold();
    gh.field(100, 1, 30, 5, QStringLiteral("Bandseite")).bold();
    gh.text(10, 7, 25, 5, QStringLiteral("Modul kod")).bold();
    gh.text(36, 7, 80, 5, QStringLiteral("Modul name")).bold();
    gh.text(150, 7, 15, 5, QStringLiteral("Stc.")).bold().alignRight();
    gh.hLine(0, 12.5, body);

    ReportBand& detail = def.addDetail(4);
    // No scope is set here, so the numbering follows the report library's default, unlike the
    // module list.
    detail.lineNumber(0, 0, 8, 4).alignRight();
    detail.field(10, 0, 25, 4, QStringLiteral("Modulkod"));
    detail.field(36, 0, 90, 4, QStringLiteral("nev")).clipped();
    detail.field(130, 0, 10, 4, QStringLiteral("Meretkod")).alignRight();
    detail.field(150, 0, 15, 4, QStringLiteral("Darab")).alignRight();

    ReportBand& footer = def.addPageFooter(7);
    footer.date(0, 2, 40, 4);
    // The page number takes the place of %1 in the text.
    footer.pageNumber(body - 30, 2, 30, 4, QStringLiteral("%1 lap")).alignRight();
    return def;
}

// For one chosen set the caller's material and hinge texts are printed as given, not derived from
// the set code.
TableDataSource setReportData(TDM& dm, int setCode, const QString& materialText, const QString& hingeText) {
    TableDataSource out(kSetFields);
    addSetRows(dm, out, dm.store().select("garnitura", "\"Garkod\" = ?", {setCode}), &materialText, &hingeText);
    return out;
}

// A set code takes precedence: when both are given, the type code is ignored. With a type code
// alone, 7 selects sets such as 107 and 307, and with neither all set rows are read. The null
// pointers make addSetRows work out material and hinge row by row, since the sets differ.
TableDataSource setReportDataAll(TDM& dm, std::optional<int> typeCode, std::optional<int> setCode) {
    TableDataSource out(kSetFields);
    const QList<Row> rows = setCode    ? dm.store().select("garnitura", "\"Garkod\" = ?", {*setCode})
                            : typeCode ? dm.store().select("garnitura", "\"Garkod\" % 100 = ?", {*typeCode})
                                       : dm.store().select("garnitura");
    addSetRows(dm, out, rows, nullptr, nullptr);
    return out;
}

// The decimal separator is read from the locale at each call, so the options follow the setting in
// force when they are built.
ReportLayoutOptions masterReportOptions() {
    ReportLayoutOptions o;
    o.formatter = maskFormatter(localeDecimalSeparator());
    return o;
}

} // namespace hv
