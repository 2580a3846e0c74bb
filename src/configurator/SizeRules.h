#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace hv {

// The sizes of the described window as the size rules read them.
struct SizeInput {
    int type = 0; // working Kod
    // Integers taken from the width, height and third edits.
    int w = 0;
    int h = 0;
    int t = 0;
    // The same edits as numbers of their texts; the computed rules (4, 5, 6,
    // 10) work in floating point on these.
    double wf = 0;
    double hf = 0;
    double tf = 0;

    // Integers and numbers from the same values (texts holding plain integers).
    static SizeInput fromInts(int type, int w, int h, int t) {
        return {type, w, h, t, double(w), double(h), double(t)};
    }
};

// What one set row's size rule does to the working record's Meret.
struct SizeResult {
    qint64 meret = 0;     // Meret after the rule (the previous one when not written)
    bool written = false; // false: Meret keeps the previous row's value
    bool ratioWarning = false;
    std::optional<qint64> shownNumber; // code 12 above 900 mm: the number shown to the user
};

// Size written to Meret for a set row with the size-dependency code `code`.
// Codes outside 0..18 write nothing, like code 0.
SizeResult applySizeRule(int code, const SizeInput& in, qint64 previousMeret);

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
qint64 roundHalfEven(double x);

// Which edit texts a rule reads as numbers, in the order it reads them.
enum class SizeEdit { Width, Height, Third };
QList<SizeEdit> editsReadAsNumbers(int code, int type);

// Number of a size edit's text, as the rules read it; nothing when the text
// is not a number.
std::optional<double> sizeTextNumber(const QString& text);

// Names of the codes 0..18 as the maintenance window lists them.
const QStringList& sizeRuleNames();

inline constexpr const char* kRatioWarning = "Das Verhältnis von Höhe zu Breite ist nicht zulässig!";

} // namespace hv
