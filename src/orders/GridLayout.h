#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace hv {

// One column of an order grid as its layout file keeps it.
struct GridColumnLayout {
    QString field; // dataset field the column shows
    QString title;
    int width = 64;
    bool visible = true;
    int position = 0; // visual position, 0 = leftmost
    bool operator==(const GridColumnLayout&) const = default;
};

using GridLayout = QList<GridColumnLayout>;

// The grids of the order collection window: the partial summary above, the
// order list below.
enum class OrderGrid { Partial, Order };

// Current and default layout files of a grid (in the working folder).
QString currentLayoutFile(OrderGrid g); // "Nracsr.txt", "Nracso.txt"
QString defaultLayoutFile(OrderGrid g); // "Ndracsr.txt", "Ndracso.txt"

// The columns a grid has when no layout file says otherwise.
GridLayout builtInLayout(OrderGrid g);

// Layout files are UTF-8 text, one line per column in position order:
// field, title, width, visible (1/0), position, separated by tabs.
QString layoutText(const GridLayout& layout);
std::optional<GridLayout> parseLayout(const QString& text);

// Among the first six columns: every description column (megnevezes, nemet,
// szerb) shows `field`.
void applyDescriptionField(GridLayout& layout, const QString& field);
// Among the first six columns: BSNR2 columns shown and BSNR columns hidden
// with `showBsnr2`, the other way round without.
void applyArticleNumber(GridLayout& layout, bool showBsnr2);

// Written whole or not at all; false when the file cannot be written.
bool saveLayoutFile(const QString& path, const GridLayout& layout);
// Empty when the file is missing, unreadable or not a layout.
std::optional<GridLayout> loadLayoutFile(const QString& path);

} // namespace hv
