/*
 * Turns the items of a report band into page items with their final text, lines and height for one
 * row and page. render walks the visible items; for text it calls itemText, which takes the value
 * from the data, a parameter, an aggregate or the print time, and then breaks it with textLines or
 * fitLines. Aggregates are cached and the row count and print time fixed for the life of the
 * renderer, so the data must not change meanwhile. Data, options and measurer are held by
 * reference and must outlive it.
 */
#include "platform/report/BandRenderer.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Absorbs rounding when lines are counted: in doubles 0.3 / 0.1 is just below 3 and would be
// floored to 2 lines instead of 3.
constexpr double kSlackMm = 1e-6;

std::optional<double> numberOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

} // namespace

// The print time is taken once, so all pages show the same moment even if rendering runs past
// midnight. Parameter names are lowered here and in parameter() to make lookups ignore case; of
// two names differing only in case, the one inserted last wins.
BandRenderer::BandRenderer(const ReportDataSource& data, const ReportLayoutOptions& options,
                           const TextMeasurer& measurer)
    : m_data(data), m_options(options), m_measurer(measurer), m_rows(std::max(0, data.rowCount())),
      m_printTime(options.printTime.isValid() ? options.printTime : QDateTime::currentDateTime()) {
    for (auto it = options.parameters.cbegin(); it != options.parameters.cend(); ++it)
        m_parameters.insert(it.key().toLower(), it.value());
}

// An unknown name gives an invalid QVariant, not an error.
QVariant BandRenderer::parameter(const QString& name) const {
    return m_parameters.value(name.toLower());
}

// A mask has an effect only when the options supply a formatter; otherwise the plain text is used.
QString BandRenderer::valueText(const QVariant& value, const QString& mask) const {
    if (!mask.isEmpty() && m_options.formatter)
        return m_options.formatter(value, mask);
    return plainReportText(value);
}

QVariant BandRenderer::aggregate(AggregateFunction function, const QString& field, int first, int last) {
    // The key covers everything the result depends on apart from the data, so a total repeated on
    // many pages reads its rows once.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(int(function)).arg(field).arg(first).arg(last);
    auto cached = m_aggregates.constFind(key);
    if (cached != m_aggregates.cend())
        return *cached;

    double sum = 0;
    int count = 0;
    std::optional<double> low;
    std::optional<double> high;
    // Both ends are inclusive and clipped to the existing rows. An empty range, such as the
    // default 0 to -1, gives 0 for Sum and Count and an invalid value for the others.
    for (int row = std::max(0, first); row <= last && row < m_rows; ++row) {
        // Count without a field counts rows; with a field it counts the values that are not null,
        // numeric or not.
        if (function == AggregateFunction::Count && field.isEmpty()) {
            ++count;
            continue;
        }
        const QVariant v = m_data.value(row, field);
        if (function == AggregateFunction::Count) {
            if (v.isValid() && !v.isNull())
                ++count;
            continue;
        }
        const std::optional<double> d = numberOf(v);
        if (!d)
            continue;
        sum += *d;
        // Only numeric values get here, so Average divides by their number and not by the rows:
        // 10, null and 20 average to 15.
        ++count;
        // Empty until the first number; starting from 0 would give a wrong minimum for positive
        // values and a wrong maximum for negative ones.
        low = low ? std::min(*low, *d) : *d;
        high = high ? std::max(*high, *d) : *d;
    }

    QVariant result;
    switch (function) {
    case AggregateFunction::Sum:
        result = sum;
        break;
    case AggregateFunction::Count:
        result = count;
        break;
    case AggregateFunction::Min:
        result = low ? QVariant(*low) : QVariant();
        break;
    case AggregateFunction::Max:
        result = high ? QVariant(*high) : QVariant();
        break;
    case AggregateFunction::Average:
        result = count > 0 ? QVariant(sum / count) : QVariant();
        break;
    }
    m_aggregates.insert(key, result);
    return result;
}

QString BandRenderer::pageNumberText(const ReportItem& item, int page, int pageCount) const {
    const QString format = item.format.isEmpty() ? QStringLiteral("%1") : item.format;
    QString number = format;
    number.replace(QLatin1String("%1"), QString::number(page));
    // While the page count is unknown the current page stands in: "%1 / %2" on page 3 gives "3 /
    // 3", later perhaps "3 / 12". Prefix and suffix are added afterwards, so a "%1" in them stays
    // as it is.
    number.replace(QLatin1String("%2"), QString::number(pageCount > 0 ? pageCount : page));
    return item.prefix + number + item.suffix;
}

// Prefix and suffix are added even when the value is empty, for instance for a field in a band
// without a row.
QString BandRenderer::itemText(const ReportItem& item, const BandContext& context) {
    const QLocale locale;
    QString value;
    switch (item.kind) {
    case ItemKind::Text:
        value = item.text;
        break;
    case ItemKind::Field:
        if (context.row >= 0)
            value = valueText(m_data.value(context.row, item.source), item.mask);
        break;
    case ItemKind::Parameter:
        value = valueText(parameter(item.source), item.mask);
        break;
    case ItemKind::Aggregate: {
        const bool group = item.scope == AggregateScope::Group;
        const int first = group ? context.scopeFirst : 0;
        const int last = group ? context.scopeLast : m_rows - 1;
        value = valueText(aggregate(item.function, item.source, first, last), item.mask);
        break;
    }
    case ItemKind::LineNumber:
        if (context.row >= 0) {
            // Numbers start at 1: row 7 in a group starting at row 5 is number 3, or 8 outside
            // group scope.
            const int number =
                item.scope == AggregateScope::Group ? context.row - context.scopeFirst + 1 : context.row + 1;
            value = valueText(number, item.mask);
        }
        break;
    case ItemKind::PageNumber:
        // Returns at once because pageNumberText has already added prefix and suffix.
        return pageNumberText(item, context.page, context.pageCount);
    case ItemKind::Date:
        value = item.format.isEmpty() ? locale.toString(m_printTime.date(), QLocale::ShortFormat)
                                      : m_printTime.toString(item.format);
        break;
    case ItemKind::Time:
        value = item.format.isEmpty() ? locale.toString(m_printTime.time(), QLocale::ShortFormat)
                                      : m_printTime.toString(item.format);
        break;
    case ItemKind::DateTime:
        value = item.format.isEmpty() ? locale.toString(m_printTime, QLocale::ShortFormat)
                                      : m_printTime.toString(item.format);
        break;
    default:
        break;
    }
    return item.prefix + value + item.suffix;
}

QStringList BandRenderer::textLines(const ReportItem& item, const QString& text) const {
    if (item.wordWrap)
        return wrapText(text, item.rect.width, item.font, m_measurer);
    QString normalized = text;
    // Pairs go first; otherwise the "\r" of "\r\n" would become a second line break. An empty text
    // still gives one empty line.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalized.split(QLatin1Char('\n'));
}

QStringList BandRenderer::fitLines(const ReportItem& item, const QString& text) const {
    QStringList lines = textLines(item, text);
    const double lineHeight = m_measurer.lineHeightMm(item.font);
    // Only whole lines count, but at least one is shown however low the box: 10 mm at 4 mm per
    // line gives 2. Lines beyond that are dropped.
    const int room = lineHeight > 0 ? std::max(1, int(std::floor((item.rect.height + kSlackMm) / lineHeight))) : 1;
    if (lines.size() > room)
        lines = lines.mid(0, room);
    return lines;
}

RenderedBand BandRenderer::render(const ReportBand& band, const BandContext& context) {
    RenderedBand out;
    // The largest growth of a single item, not the sum: items growing by 7 and 3 make a 20 mm band
    // 27 mm high. Items further down are not moved.
    double growth = 0;
    for (const ReportItem& item : band.items()) {
        if (!item.visible)
            continue;
        RenderedItem r;
        PageItem& p = r.item;
        p.name = item.name;
        p.rect = item.rect;
        p.font = item.font;
        p.color = item.color;
        p.background = item.background;
        p.hAlign = item.hAlign;
        p.vAlign = item.vAlign;
        p.clip = item.clip;
        p.penWidthMm = item.penWidthMm;
        switch (item.kind) {
        case ItemKind::Line:
            p.kind = PageItem::Kind::Line;
            break;
        case ItemKind::Shape:
            p.kind = PageItem::Kind::Rect;
            break;
        case ItemKind::Image: {
            p.kind = PageItem::Kind::Image;
            p.keepAspect = item.keepAspect;
            p.imagePath = item.imagePath;
            p.imageData = item.imageData;
            // A named parameter replaces the item's own picture even when it has no value. A byte
            // array is taken as image data, anything else as a path.
            if (!item.source.isEmpty()) {
                const QVariant v = parameter(item.source);
                p.imagePath.clear();
                p.imageData.clear();
                if (v.typeId() == QMetaType::QByteArray)
                    p.imageData = v.toByteArray();
                else
                    p.imagePath = v.toString();
            }
            // This continue belongs to the item loop, so an image without content is left out of
            // the band altogether.
            if (p.imagePath.isEmpty() && p.imageData.isEmpty())
                continue;
            break;
        }
        default: {
            p.kind = PageItem::Kind::Text;
            const QString text = itemText(item, context);
            p.lineHeightMm = m_measurer.lineHeightMm(item.font);
            if (item.stretch) {
                r.lines = textLines(item, text);
                r.splittable = true;
                const double needed = r.lines.size() * p.lineHeightMm;
                // Stretching only enlarges; a short text keeps the designed height.
                if (needed > p.rect.height) {
                    growth = std::max(growth, needed - p.rect.height);
                    p.rect.height = needed;
                }
            } else {
                r.lines = fitLines(item, text);
            }
            p.text = r.lines.join(QLatin1Char('\n'));
            if (item.kind == ItemKind::PageNumber && context.pageCount <= 0 &&
                item.format.contains(QLatin1String("%2")))
                r.pageCountItem = &item;
            break;
        }
        }
        out.items.push_back(std::move(r));
    }
    out.height = band.height() + growth;
    return out;
}

} // namespace hv
