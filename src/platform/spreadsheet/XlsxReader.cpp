/*
 * Turns the bytes of an .xlsx package into a Workbook by following relationships from part to
 * part. readXlsx() opens the zip, finds the workbook part through the package relationships, reads
 * the sheet list and the workbook's own relationships, and then parses the worksheets in workbook
 * order. Shared strings and styles are loaded before the sheets, because the context handed to the
 * sheet parser refers to them. A failed step leaves its reason in the ReadProblem and ends the
 * whole read, so no half-filled workbook is returned.
 */
#include "platform/spreadsheet/XlsxReader.h"

#include "platform/spreadsheet/XlsxParts.h"
#include "platform/spreadsheet/ZipReader.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

namespace hv {

namespace {

struct Relationship {
    QString type;
    // Empty when the target would lie outside the package; users of the path test for that.
    QString target; // resolved to a package path
};

// The folder of a part ("xl/workbook.xml" -> "xl").
QString partFolder(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// Targets are relative to the part's folder unless they start with "/".
QString resolveTarget(const QString& folder, const QString& target) {
    // Example: folder "xl" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and
    // "/xl/styles.xml" gives "xl/styles.xml" whatever the folder. Backslashes are turned first, so
    // that the test for a leading slash sees them too.
    QString t = target;
    t.replace(u'\\', u'/');
    QString path = t.startsWith(u'/') ? t.mid(1) : (folder.isEmpty() ? t : folder + u'/' + t);
    path = QDir::cleanPath(path);
    // After cleanPath() a climb above the root can only stand at the front, so these two tests
    // find it: "xl" with "../../a.xml" becomes "../a.xml" and gives an empty path.
    if (path.startsWith(u"../") || path == u"..")
        return {};
    return path;
}

// Compares only the last segment of the type URI, so the transitional and the strict namespaces
// both match. The slash is part of the comparison: a type ending in "/xstyles" is not taken for
// "styles".
bool typeIs(const QString& type, QStringView kind) {
    return type.endsWith(u'/' + kind.toString());
}

// Fills `rels` by relationship id, with targets resolved against the folder of `ownerPart`; an
// empty owner stands for the package root. A repeated id replaces the earlier entry.
bool parseRelationships(const QByteArray& data, const QString& ownerPart, QHash<QString, Relationship>& rels,
                        ReadProblem& problem) {
    QXmlStreamReader xml(data);
    const QString folder = partFolder(ownerPart);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
            const auto a = xml.attributes();
            // External targets are links out of the package, not parts of it. A sheet that refers
            // to one is later treated as missing.
            if (a.value(QLatin1String("TargetMode")).compare(u"External", Qt::CaseInsensitive) == 0)
                continue;
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {a.value(QLatin1String("Type")).toString(),
                         resolveTarget(folder, a.value(QLatin1String("Target")).toString())});
        }
    }
    // A syntax error also ends the loop, since atEnd() is true after one. Only this test tells a
    // broken document from a finished one.
    if (xml.hasError())
        return problem.set(ReadProblem::Kind::Damaged, QStringLiteral("Beziehungen: %1").arg(xml.errorString()));
    return true;
}

// The relationships part that belongs to a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString relsPartOf(const QString& part) {
    // A part at the root has no folder and no slash to skip: "book.xml" gives
    // "_rels/book.xml.rels".
    const QString folder = partFolder(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

struct SheetEntry {
    QString name;
    QString relId;
};

struct WorkbookPart {
    bool date1904 = false;
    QList<SheetEntry> sheets;
    QList<std::pair<QString, QString>> definedNames;
};

bool parseWorkbookPart(const QByteArray& data, WorkbookPart& wb, ReadProblem& problem) {
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"workbookPr") {
            const auto v = a.value(QLatin1String("date1904"));
            // A missing attribute reads as empty and leaves the 1900 date system in force.
            wb.date1904 = v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
        } else if (xml.name() == u"sheet") {
            SheetEntry e;
            e.name = a.value(QLatin1String("name")).toString();
            // r:id, in the transitional or the strict relationships namespace
            for (const auto& attr : a)
                if (attr.name() == u"id" && !attr.namespaceUri().isEmpty())
                    e.relId = attr.value().toString();
            // Tested before the append, so the list holds at most maxSheets entries.
            if (wb.sheets.size() >= readLimits::maxSheets)
                return problem.set(ReadProblem::Kind::TooLarge, QStringLiteral("zu viele Blätter"));
            wb.sheets.append(e);
        } else if (xml.name() == u"definedName") {
            const QString name = a.value(QLatin1String("name")).toString();
            const bool local = a.hasAttribute(QLatin1String("localSheetId"));
            // This moves the reader on to the end tag, so the name and the scope are taken from
            // the start tag beforehand.
            const QString ref = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            // Names that belong to one sheet and the built-in _xlnm. names are left out; what
            // remains are the workbook-wide names given by users.
            if (!local && !name.startsWith(u"_xlnm.", Qt::CaseInsensitive) && !name.isEmpty())
                wb.definedNames.append({name, ref});
        }
    }
    if (xml.hasError())
        return problem.set(ReadProblem::Kind::Damaged, QStringLiteral("workbook.xml: %1").arg(xml.errorString()));
    return true;
}

} // namespace

// `problem` has to come in with kind None: several steps below read that value as "the part is
// merely missing".
std::optional<Workbook> readXlsx(const QByteArray& data, ReadProblem& problem) {
    ZipReader zip;
    if (!zip.open(data, problem))
        return std::nullopt;

    // Locate the workbook part through the package relationships.
    QString workbookPartName = QStringLiteral("xl/workbook.xml");
    // read() gives nothing both for a missing part and for an unreadable one, and only
    // problem.kind tells them apart. A missing relationships part is tolerated and the usual path
    // stays in force; an unreadable one ends the read.
    if (const auto rootRels = zip.read(QStringLiteral("_rels/.rels"), problem)) {
        QHash<QString, Relationship> rels;
        if (!parseRelationships(*rootRels, QString(), rels, problem))
            return std::nullopt;
        for (const Relationship& r : std::as_const(rels))
            if (typeIs(r.type, u"officeDocument") && !r.target.isEmpty())
                workbookPartName = r.target;
    } else if (problem.kind != ReadProblem::Kind::None) {
        return std::nullopt;
    }
    if (workbookPartName.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive)) {
        problem.set(ReadProblem::Kind::Unsupported, QStringLiteral("Binärformat (.xlsb)"));
        return std::nullopt;
    }
    const auto workbookXml = zip.read(workbookPartName, problem);
    if (!workbookXml) {
        // The archive is readable but has no workbook part, so it is some other kind of zip file.
        // A problem set by read() itself is kept.
        if (problem.kind == ReadProblem::Kind::None)
            problem.set(ReadProblem::Kind::NotWorkbook);
        return std::nullopt;
    }
    WorkbookPart part;
    if (!parseWorkbookPart(*workbookXml, part, problem))
        return std::nullopt;

    // Without this part the map stays empty, and the first sheet looked up below is then reported
    // as missing.
    QHash<QString, Relationship> rels;
    if (const auto relsXml = zip.read(relsPartOf(workbookPartName), problem)) {
        if (!parseRelationships(*relsXml, workbookPartName, rels, problem))
            return std::nullopt;
    } else if (problem.kind != ReadProblem::Kind::None) {
        return std::nullopt;
    }

    // Shared strings and styles; both optional.
    QString stringsPart, stylesPart;
    // Found by type rather than by id, because the workbook XML names no id for these two parts.
    // An empty target counts as having no such part.
    for (const Relationship& r : std::as_const(rels)) {
        if (typeIs(r.type, u"sharedStrings"))
            stringsPart = r.target;
        else if (typeIs(r.type, u"styles"))
            stylesPart = r.target;
    }
    QStringList sharedStrings;
    if (!stringsPart.isEmpty()) {
        if (const auto xml = zip.read(stringsPart, problem)) {
            if (!xlsx::parseSharedStrings(*xml, sharedStrings, problem))
                return std::nullopt;
        } else if (problem.kind != ReadProblem::Kind::None) {
            return std::nullopt;
        }
    }
    xlsx::Styles styles;
    if (!stylesPart.isEmpty()) {
        if (const auto xml = zip.read(stylesPart, problem)) {
            if (!xlsx::parseStyles(*xml, styles, problem))
                return std::nullopt;
        } else if (problem.kind != ReadProblem::Kind::None) {
            return std::nullopt;
        }
    }

    Workbook wb;
    wb.date1904 = part.date1904;
    wb.definedNames = part.definedNames;
    const xlsx::SheetContext ctx{sharedStrings, styles, part.date1904};
    // One budget for the whole workbook: each sheet takes its cells from what the sheets before it
    // left over.
    qsizetype budget = readLimits::maxCells;
    for (const SheetEntry& entry : std::as_const(part.sheets)) {
        // The lookup comes before the type test, so a sheet entry without a usable relationship is
        // an error even if it would have been a chart sheet.
        const auto rel = rels.constFind(entry.relId);
        if (rel == rels.cend() || rel->target.isEmpty()) {
            problem.set(ReadProblem::Kind::Damaged, QStringLiteral("Blatt %1 fehlt").arg(entry.name));
            return std::nullopt;
        }
        if (!typeIs(rel->type, u"worksheet"))
            continue; // chart and dialog sheets hold no cells
        const auto xml = zip.read(rel->target, problem);
        if (!xml) {
            if (problem.kind == ReadProblem::Kind::None)
                problem.set(ReadProblem::Kind::Damaged, QStringLiteral("Blatt %1 fehlt").arg(entry.name));
            return std::nullopt;
        }
        Sheet sheet(entry.name);
        if (!xlsx::parseWorksheet(*xml, ctx, sheet, budget, problem))
            return std::nullopt;
        wb.sheets.append(std::move(sheet));
    }
    // Also reached when the workbook lists sheets but none of them is a worksheet, as with chart
    // sheets alone.
    if (wb.sheets.isEmpty()) {
        problem.set(ReadProblem::Kind::Damaged, QStringLiteral("kein Tabellenblatt"));
        return std::nullopt;
    }
    return wb;
}

} // namespace hv
