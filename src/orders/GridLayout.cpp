/*
 * Keeps the column arrangement of the order grids as tab-separated text and adjusts it in memory.
 * Saving writes what layoutText produces and loading hands the file's text to parseLayout, so both
 * have to agree on the same five fields in the same order. One bad line refuses the whole text,
 * and the caller then gets no layout at all. The two apply functions edit a layout in place and
 * pick their columns by visual position, not by list order.
 */
#include "orders/GridLayout.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>

namespace hv {

QString currentLayoutFile(OrderGrid g) {
    return g == OrderGrid::Partial ? QStringLiteral("Nracsr.txt") : QStringLiteral("Nracso.txt");
}

QString defaultLayoutFile(OrderGrid g) {
    return g == OrderGrid::Partial ? QStringLiteral("Ndracsr.txt") : QStringLiteral("Ndracso.txt");
}

// Each entry gives field, title, width, visible and position; positions 0 to 5 keep all six
// columns within reach of the apply functions below.
GridLayout builtInLayout(OrderGrid) {
    // Both grids start alike; which article number shows is the print format's choice.
    return {{QStringLiteral("nemet"), QStringLiteral("Bezeichnung"), 205, true, 0},
            {QStringLiteral("BSNR2"), QStringLiteral("BSNR2"), 100, true, 1},
            {QStringLiteral("BSNR"), QStringLiteral("BSNR"), 100, true, 2},
            {QStringLiteral("pe"), QStringLiteral("PE"), 40, true, 3},
            {QStringLiteral("Darab"), QStringLiteral("Stc."), 60, true, 4},
            {QStringLiteral("ar"), QStringLiteral("Preis €"), 80, true, 5}};
}

QString layoutText(const GridLayout& layout) {
    GridLayout sorted = layout;
    // Sorting a copy leaves the caller's order alone; columns that share a position stay in list
    // order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const GridColumnLayout& a, const GridColumnLayout& b) { return a.position < b.position; });
    QString out;
    for (const GridColumnLayout& c : sorted) {
        // Tabs and line breaks would break the line format; titles never need them.
        QString title = c.title;
        title.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
        out += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                   .arg(c.field, title)
                   .arg(c.width)
                   .arg(c.visible ? 1 : 0)
                   .arg(c.position);
    }
    return out;
}

std::optional<GridLayout> parseLayout(const QString& text) {
    GridLayout out;
    const QStringList lines = text.split('\n');
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // layoutText ends its last line with a line feed, so split() yields an empty last piece
        // that must not count as a bad line.
        if (line.trimmed().isEmpty())
            continue;
        const QStringList parts = line.split('\t');
        if (parts.size() != 5)
            return std::nullopt;
        bool okW = false, okV = false, okP = false;
        GridColumnLayout c;
        c.field = parts[0].trimmed();
        c.title = parts[1];
        c.width = parts[2].toInt(&okW);
        const int visible = parts[3].toInt(&okV);
        c.position = parts[4].toInt(&okP);
        // Widths 0 and 10000 are both accepted, -1 and 10001 are not. Two lines with the same
        // position pass, since the stable sorts cope with them.
        if (c.field.isEmpty() || !okW || !okV || !okP || (visible != 0 && visible != 1) || c.width < 0 ||
            c.width > 10000 || c.position < 0)
            return std::nullopt;
        c.visible = visible == 1;
        out.append(c);
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

namespace {

// Columns in visual order, at most the first six.
QList<GridColumnLayout*> firstSix(GridLayout& layout) {
    // These point into the caller's layout so that edits reach it; they hold only while no column
    // is added or removed.
    QList<GridColumnLayout*> cols;
    for (GridColumnLayout& c : layout)
        cols << &c;
    std::stable_sort(cols.begin(), cols.end(),
                     [](const GridColumnLayout* a, const GridColumnLayout* b) { return a->position < b->position; });
    return cols.mid(0, 6);
}

} // namespace

void applyDescriptionField(GridLayout& layout, const QString& field) {
    for (GridColumnLayout* c : firstSix(layout)) {
        const QString f = c->field.toLower();
        if (f == QLatin1String("megnevezes") || f == QLatin1String("nemet") || f == QLatin1String("szerb"))
            c->field = field;
    }
}

void applyArticleNumber(GridLayout& layout, bool showBsnr2) {
    for (GridColumnLayout* c : firstSix(layout)) {
        if (c->field.compare(QLatin1String("BSNR2"), Qt::CaseInsensitive) == 0)
            c->visible = showBsnr2;
        else if (c->field.compare(QLatin1String("BSNR"), Qt::CaseInsensitive) == 0)
            c->visible = !showBsnr2;
    }
}

bool saveLayoutFile(const QString& path, const GridLayout& layout) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The result of write() is not needed here: QSaveFile remembers a write error, and commit()
    // then fails and leaves the old file in place.
    f.write(layoutText(layout).toUtf8());
    return f.commit();
}

std::optional<GridLayout> loadLayoutFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.read(1 << 20); // a layout is a few lines; refuse anything huge
    // Bytes left after 1 MiB mean the text was cut off, and a cut text could still parse as a
    // shorter layout.
    if (!f.atEnd())
        return std::nullopt;
    return parseLayout(QString::fromUtf8(bytes));
}

} // namespace hv
