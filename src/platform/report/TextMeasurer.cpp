/*
 * Measures text by estimate and breaks it into lines that fit a width. wrapText unifies line
 * breaks and hands each paragraph to wrapParagraph, which fills lines word by word and passes a
 * word that is too wide to cutWord. All three append to one shared list, so finished lines must be
 * added in reading order.
 */
#include "platform/report/TextMeasurer.h"

namespace hv {

// Ten characters at 10 pt give 10 * 0.5 * 3.53, about 17.6 mm.
double EstimatingTextMeasurer::textWidthMm(const QString& text, const ReportFont& font) const {
    return text.size() * 0.5 * pointsToMm(font.pointSize);
}

double EstimatingTextMeasurer::lineHeightMm(const ReportFont& font) const {
    return 1.2 * pointsToMm(font.pointSize);
}

namespace {

// Tiny tolerance so that text measured exactly as wide as the box still fits.
constexpr double kFitSlackMm = 1e-6;

// Appends the pieces of a word too wide for one line; returns the last piece,
// which may still take more words.
QString cutWord(const QString& word, double widthMm, const ReportFont& font, const TextMeasurer& measurer,
                QStringList& lines) {
    QString piece;
    for (const QChar c : word) {
        const QString longer = piece + c;
        // The empty check lets a piece take its first character even if that alone is too wide;
        // otherwise empty lines would be added.
        if (!piece.isEmpty() && measurer.textWidthMm(longer, font) > widthMm + kFitSlackMm) {
            lines.append(piece);
            piece = QString(c);
        } else {
            piece = longer;
        }
    }
    return piece;
}

void wrapParagraph(const QString& paragraph, double widthMm, const ReportFont& font, const TextMeasurer& measurer,
                   QStringList& lines) {
    if (measurer.textWidthMm(paragraph, font) <= widthMm + kFitSlackMm) {
        lines.append(paragraph);
        return;
    }
    const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A too-wide paragraph of nothing but spaces still takes up one empty line.
    if (words.isEmpty()) {
        lines.append(QString());
        return;
    }
    QString line;
    for (const QString& word : words) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (measurer.textWidthMm(candidate, font) <= widthMm + kFitSlackMm) {
            line = candidate;
            continue;
        }
        // The filled line must go out before cutWord appends pieces of the next word.
        if (!line.isEmpty())
            lines.append(line);
        line = measurer.textWidthMm(word, font) <= widthMm + kFitSlackMm
                   ? word
                   : cutWord(word, widthMm, font, measurer, lines);
    }
    lines.append(line);
}

} // namespace

QStringList wrapText(const QString& text, double widthMm, const ReportFont& font, const TextMeasurer& measurer) {
    QString normalized = text;
    // Pairs are replaced first, or "\r\n" would turn into two breaks.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString& paragraph : normalized.split(QLatin1Char('\n')))
        wrapParagraph(paragraph, widthMm, font, measurer, lines);
    return lines;
}

} // namespace hv
