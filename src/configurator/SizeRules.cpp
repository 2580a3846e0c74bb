/*
 * Computes one size from the measured width, height and third size by a numbered rule.
 * applySizeRule picks the rule and returns the number together with whether it was written,
 * whether to warn, and sometimes a number to show. Some rules need sizes with decimals;
 * editsReadAsNumbers tells which edits these are, and sizeTextNumber turns such text into a
 * number. Where no band of a rule fits, the previous size may be carried through unchanged. The
 * functions keep no state between calls, so the result depends only on the arguments.
 */
#include "configurator/SizeRules.h"

#include <QLocale>
#include <cmath>

namespace hv {

namespace {

// Both ends belong to the range, which is why neighbouring bands start one apart, such as 370 and
// 371.
bool in(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

SizeResult written(qint64 meret) {
    return {meret, true, false, std::nullopt};
}
SizeResult kept(qint64 previous, bool warn) {
    return {previous, false, warn, std::nullopt};
}

// Codes 16 and 17 differ only in where the 700 band starts.
SizeResult veVsoDs(int w, int h, qint64 previous, int band700From) {
    // Width 250 and height 500 give 700 when the band starts at 230 (code 16). With a start of 305
    // (code 17) no band fits, so the previous size stays and a warning is raised.
    if (in(w, 371, 850) && in(h, 310, 410))
        return written(300);
    if (in(w, band700From, 370) && in(h, 411, 3000))
        return written(700);
    if (in(w, 371, 1650) && in(h, 411, 3000))
        return written(800);
    return kept(previous, true);
}

} // namespace

// Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
qint64 roundHalfEven(double x) {
    // Infinity and not-a-number have no integer value, and converting them would be undefined
    // behaviour.
    if (!std::isfinite(x))
        return 0;
    const double lower = std::floor(x);
    const double diff = x - lower;
    double r = lower;
    if (diff > 0.5)
        r = lower + 1;
    else if (diff == 0.5)
        r = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    return qint64(r);
}

std::optional<double> sizeTextNumber(const QString& text) {
    const QString s = text.trimmed();
    // Group separators are refused so that a comma is never skipped as a thousands mark: "1,200"
    // fails here and is then read as 1.2. "1.234,5" ends up with two points and gives no number.
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    bool ok = false;
    double d = c.toDouble(s, &ok);
    if (!ok) // the German decimal comma
        d = c.toDouble(QString(s).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    // The parser also accepts words such as "inf", which are no sizes.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Must match the decimal fields that applySizeRule uses for the same code. Code 4 needs only the
// width for type 23, but all three sizes otherwise.
QList<SizeEdit> editsReadAsNumbers(int code, int type) {
    switch (code) {
    case 4:
        if (type == 23)
            return {SizeEdit::Width};
        return {SizeEdit::Third, SizeEdit::Height, SizeEdit::Width};
    case 5:
    case 6:
    case 10:
        return {SizeEdit::Third, SizeEdit::Width};
    default:
        return {};
    }
}

SizeResult applySizeRule(int code, const SizeInput& s, qint64 previous) {
    const int w = s.w;
    const int h = s.h;
    switch (code) {
    case 1:
        return written(w);
    case 2:
        // Type 51 loses 40 from the height: 1000 gives 960.
        return written(s.type == 51 ? qint64(h) - 40 : h);
    case 3:
        return written(s.t);
    case 4:
        if (s.type == 23)
            return written(roundHalfEven(2 * s.wf));
        // The length of the sloping edge by Pythagoras: a width of 1200 and a rise of 500 give
        // 1300.
        return written(roundHalfEven(std::sqrt((s.tf - s.hf) * (s.tf - s.hf) + s.wf * s.wf)));
    case 5:
        return written(roundHalfEven(s.tf - s.wf));
    case 6:
        return written(roundHalfEven(s.tf - 2 * s.wf));
    case 7:
        // Width 300 gives 230 from height 410 upwards and 600 below that.
        return written((in(w, 230, 330) && h >= 410) || (in(w, 331, 850) && in(h, 310, 410)) ? 230 : 600);
    case 8:
        if (w >= 381)
            return written(h > 600 ? 800 : 600);
        return written(in(w, 360, 380) && h > 600 ? 200 : 100);
    case 9:
        if (w > 850)
            return written(h > 800 ? 800 : 600);
        return written(h > 800 ? 300 : 200);
    case 10:
        // Halving can leave an exact half: (1999 - 2 * 500) / 2 is 499.5 and becomes 500.
        return written(roundHalfEven((s.tf - 2 * s.wf) / 2));
    case 11:
        if ((in(w, 290, 410) && in(h, 431, 3000)) || (in(w, 411, 800) && in(h, 320, 430)))
            return written(230);
        if (in(w, 411, 1650) && in(h, 431, 3000))
            return written(800);
        // Every size outside the bands above gets 2000, so this rule never keeps the previous
        // size.
        return written(2000);
    case 12: {
        if (w <= 900)
            return written(h);
        // Only widths above 900 lose 70 and also report the result as the number to show: height
        // 1500 gives 1430.
        SizeResult r = written(qint64(h) - 70);
        r.shownNumber = r.meret;
        return r;
    }
    case 13:
        return written(in(w, 331, 850) && in(h, 260, 460) ? 230 : 800);
    case 14:
        if ((in(w, 230, 330) && in(h, 461, 3000)) || (in(w, 331, 850) && in(h, 260, 460)))
            return written(300);
        if (in(w, 331, 1650) && in(h, 461, 3000))
            return written(800);
        return kept(previous, true);
    case 15:
        if (in(w, 331, 850) && in(h, 260, 460))
            return written(300);
        if (in(w, 230, 1650) && in(h, 461, 3000))
            return written(800);
        // Unlike code 14, a size outside the bands keeps the previous value without a warning.
        return kept(previous, false);
    case 16:
        return veVsoDs(w, h, previous, 230);
    case 17:
        return veVsoDs(w, h, previous, 305);
    case 18:
        if ((in(w, 230, 330) && in(h, 411, 3000)) || (in(w, 331, 850) && in(h, 260, 410)))
            return written(300);
        if (in(w, 331, 1650) && in(h, 411, 3000))
            return written(800);
        return kept(previous, true);
    default: // 0 and unknown codes do not depend on the size
        return kept(previous, false);
    }
}

const QStringList& sizeRuleNames() {
    // The position in the list is the rule code, 0 to 18, so a new name has to go where
    // applySizeRule has its case.
    static const QStringList names{
        QStringLiteral("Független"),      QStringLiteral("Szélesség"),
        QStringLiteral("Magasság"),       QStringLiteral("RAB"),
        QStringLiteral("Számított"),      QStringLiteral("RAB/2"),
        QStringLiteral("RRB/4"),          QStringLiteral("AF VSO"),
        QStringLiteral("AF VSU V -V"),    QStringLiteral("AF VSU Stulp"),
        QStringLiteral("RAB/4 ARVO"),     QStringLiteral("VSO ORV"),
        QStringLiteral("RB/Pótolló/-70"), QStringLiteral("AF VSU"),
        QStringLiteral("Ve/VSO"),         QStringLiteral("Ve/VSU"),
        QStringLiteral("VE/VSO DS KF"),   QStringLiteral("VE/VSO  DS H"),
        QStringLiteral("VE/VSO Kopibo"),
    };
    return names;
}

} // namespace hv
