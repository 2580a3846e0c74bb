#pragma once

#include <QString>

#include <optional>

namespace hv {

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class BorderStyle { None, Thin, Medium, Thick, Double };

// Formatting of written cells. Every attribute is optional: formats are laid
// over each other (column, then row, then the cell's own), and an attribute
// that is not set lets the one below show through.
//
//     CellFormat().setBold().setNumberFormat("@").setVAlign(VAlign::Center)
struct CellFormat {
    std::optional<bool> bold;
    std::optional<QString> numberFormat; // spreadsheet format code: "@", "#,##0.00", "yyyy-mm-dd"
    std::optional<HAlign> horizontal;
    std::optional<VAlign> vertical;
    std::optional<BorderStyle> bottomBorder;
    std::optional<quint32> fontColor; // 0xRRGGBB

    CellFormat& setBold(bool on = true) {
        bold = on;
        return *this;
    }
    CellFormat& setNumberFormat(const QString& code) {
        numberFormat = code;
        return *this;
    }
    CellFormat& setHAlign(HAlign a) {
        horizontal = a;
        return *this;
    }
    CellFormat& setVAlign(VAlign a) {
        vertical = a;
        return *this;
    }
    CellFormat& setBottomBorder(BorderStyle b) {
        bottomBorder = b;
        return *this;
    }
    CellFormat& setFontColor(quint32 rgb) {
        fontColor = rgb;
        return *this;
    }

    // This format with every attribute `top` sets replaced.
    CellFormat overlaidWith(const CellFormat& top) const {
        CellFormat f = *this;
        if (top.bold)
            f.bold = top.bold;
        if (top.numberFormat)
            f.numberFormat = top.numberFormat;
        if (top.horizontal)
            f.horizontal = top.horizontal;
        if (top.vertical)
            f.vertical = top.vertical;
        if (top.bottomBorder)
            f.bottomBorder = top.bottomBorder;
        if (top.fontColor)
            f.fontColor = top.fontColor;
        return f;
    }

    bool isEmpty() const { return !bold && !numberFormat && !horizontal && !vertical && !bottomBorder && !fontColor; }
    bool operator==(const CellFormat&) const = default;
};

} // namespace hv
