/*
 * Turns a report definition and its rows into finished pages of positioned items. The paginator
 * reads all group keys first, then walks the rows once: it closes groups that ended, opens new
 * ones, renders headers and detail into a chunk and places it at a running vertical position,
 * starting pages as they fill. Page footers and page-count texts wait until the end, when the
 * number of pages is known. A page start reads the open group ranges, the current row and the
 * count of placed headers, so the order in which the row loop updates them matters.
 */
#include "platform/report/ReportLayout.h"

#include "platform/NumberFormat.h"
#include "platform/report/BandRenderer.h"

#include <algorithm>
#include <cmath>

namespace hv {

// Invalid and null values give an empty text, a string list one line per entry, and a date the
// form yyyy-MM-dd whatever the locale.
QString plainReportText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(value.toDouble());
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1Char('\n'));
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

namespace {

// Absorbs rounding in summed heights, so that a band which exactly fills the page still counts as
// fitting.
constexpr double kSlackMm = 1e-6;

// Null counts as hidden, so callers may pass a band the definition lacks and follow a child chain
// to its end.
bool shown(const ReportBand* band) {
    return band && band->isVisible();
}

// Cuts a band that does not fit on an empty page at `room` millimetres:
// stretching texts give as many lines as fit, the rest carries over.
// Returns false when nothing could be cut off.
bool splitBand(const RenderedBand& band, double room, RenderedBand& first, RenderedBand& rest) {
    first = {};
    rest = {};
    for (const RenderedItem& r : band.items) {
        const RectMm& rect = r.item.rect;
        if (r.splittable && rect.y < room && r.item.lineHeightMm > 0) {
            // Whole lines between the item's top and the cut: with room 50, y 10 and lines of 4
            // mm, 40 / 4 gives 10. Of 25 lines the head then keeps 10 (40 mm) and the tail 15 (60
            // mm).
            const int fit = int(std::floor((room - rect.y + kSlackMm) / r.item.lineHeightMm));
            if (fit >= r.lines.size()) {
                first.items.push_back(r);
            } else if (fit > 0) {
                RenderedItem head = r;
                head.lines = r.lines.mid(0, fit);
                head.item.text = head.lines.join(QLatin1Char('\n'));
                head.item.rect.height = fit * r.item.lineHeightMm;
                first.items.push_back(head);
                RenderedItem tail = r;
                tail.lines = r.lines.mid(fit);
                tail.item.text = tail.lines.join(QLatin1Char('\n'));
                tail.item.rect.y = 0;
                tail.item.rect.height = tail.lines.size() * r.item.lineHeightMm;
                rest.items.push_back(tail);
            } else {
                // Not even one line fits, so the whole text moves to the top of the rest.
                RenderedItem moved = r;
                moved.item.rect.y = 0;
                rest.items.push_back(moved);
            }
        } else if (rect.y < room) {
            // An item that cannot be split stays whole on the side where its top lies, even if it
            // runs on past the cut.
            first.items.push_back(r);
        } else {
            RenderedItem moved = r;
            // Keeps its distance from the cut: y 60 with room 50 becomes 10.
            moved.item.rect.y -= room;
            rest.items.push_back(moved);
        }
    }
    // With an empty first part the rest would equal the band, and the caller would carry it over
    // without end.
    if (first.items.empty() || rest.items.empty())
        return false;
    first.height = room;
    for (const RenderedItem& r : rest.items)
        rest.height = std::max(rest.height, r.item.rect.bottom());
    return true;
}

class Paginator {
public:
    Paginator(const ReportDefinition& definition, const ReportDataSource& data, const ReportLayoutOptions& options)
        : m_def(definition), m_renderer(data, options, options.measurer ? *options.measurer : m_estimate) {
        m_rows = m_renderer.rowCount();
        const auto& groups = m_def.groups();
        // Keys are read up front because groupEnd() looks ahead to find a group's last row before
        // its header is rendered.
        m_keys.resize(groups.size());
        for (size_t level = 0; level < groups.size(); ++level) {
            m_keys[level].reserve(m_rows);
            for (int row = 0; row < m_rows; ++row)
                m_keys[level].push_back(data.value(row, groups[level].keyField()));
        }
        m_open.resize(groups.size());
    }

    ReportPages run();

private:
    struct OpenGroup {
        int first = 0;
        int last = -1;
    };
    // A text waiting for the page count. It is found again by page and index, since both lists go
    // on growing and a pointer into them could dangle.
    struct Deferred {
        size_t page;
        size_t index;
        const ReportItem* item;
    };

    // The closing 0 is the page count, which is not known until finish().
    BandContext reportContext(int row) const { return {row, 0, m_rows - 1, pageNumber(), 0}; }
    BandContext groupContext(size_t level, int row) const {
        return {row, m_open[level].first, m_open[level].last, pageNumber(), 0};
    }
    int pageNumber() const { return int(m_out.pages.size()); }

    std::vector<RenderedBand> renderChain(const ReportBand* band, const BandContext& context);
    void newPage();
    void emitFixed(const ReportBand* band, const BandContext& context);
    void emitBand(const RenderedBand& band, double top) { emitBand(band, top, m_out.pages.size() - 1); }
    void emitBand(const RenderedBand& band, double top, size_t pageIndex);
    void placeChunk(const std::vector<RenderedBand>& chunk);
    void placeBand(RenderedBand band);
    int groupEnd(size_t level, int first) const;
    int changedLevel(int row) const;
    void closeGroups(size_t fromLevel, int lastRow);
    void finish();

    const ReportDefinition& m_def;
    // Declared before m_renderer, so it is already built when the renderer's constructor receives
    // it.
    EstimatingTextMeasurer m_estimate;
    BandRenderer m_renderer;
    int m_rows = 0;
    std::vector<std::vector<QVariant>> m_keys; // group key per level and row
    std::vector<OpenGroup> m_open;
    size_t m_headersPlaced = 0; // open groups whose header is on paper
    ReportPages m_out;
    std::vector<int> m_lastRowOnPage;
    std::vector<Deferred> m_deferred;
    double m_y = 0;
    double m_bodyBottom = 0;
    double m_freshTop = 0; // where the body of the latest page starts
    bool m_pageHasBody = false;
    int m_currentRow = -1;
    int m_lastPrinted = -1;
};

std::vector<RenderedBand> Paginator::renderChain(const ReportBand* band, const BandContext& context) {
    std::vector<RenderedBand> chain;
    for (; shown(band); band = band->childBand())
        chain.push_back(m_renderer.render(*band, context));
    return chain;
}

void Paginator::emitBand(const RenderedBand& band, double top, size_t pageIndex) {
    ReportPage& page = m_out.pages[pageIndex];
    for (const RenderedItem& r : band.items) {
        if (r.item.kind == PageItem::Kind::Text && r.item.text.isEmpty() && !r.item.background)
            continue;
        PageItem item = r.item;
        item.rect.x += m_def.margins().left;
        item.rect.y += top;
        // Must come before the push below: the present size is the index the item is about to get.
        if (r.pageCountItem)
            m_deferred.push_back({pageIndex, page.items.size(), r.pageCountItem});
        page.items.push_back(std::move(item));
    }
}

void Paginator::emitFixed(const ReportBand* band, const BandContext& context) {
    for (const RenderedBand& rendered : renderChain(band, context)) {
        emitBand(rendered, m_y);
        m_y += rendered.height;
    }
}

void Paginator::newPage() {
    // Records the last row of the page being left, for the footer that finish() adds to it.
    if (!m_out.pages.empty())
        m_lastRowOnPage.push_back(m_lastPrinted);
    ReportPage page;
    page.number = int(m_out.pages.size()) + 1;
    m_out.pages.push_back(std::move(page));
    m_y = m_def.margins().top;

    const int headerRow = m_currentRow;
    if (m_out.pages.size() > 1 || m_def.printFirstPageHeader())
        emitFixed(m_def.band(BandKind::PageHeader), reportContext(headerRow));
    if (m_out.pages.size() == 1)
        emitFixed(m_def.band(BandKind::Title), reportContext(headerRow));
    emitFixed(m_def.band(BandKind::ColumnHeader), reportContext(headerRow));
    const auto& groups = m_def.groups();
    // Counts only headers already on paper. Those still waiting in a chunk are about to be printed
    // and would otherwise appear twice.
    for (size_t level = 0; level < m_headersPlaced && level < groups.size(); ++level) {
        if (groups[level].repeatHeaderOnNewPage())
            emitFixed(&groups[level].header(), groupContext(level, headerRow));
    }
    m_pageHasBody = false;
    m_freshTop = m_y;
}

void Paginator::placeBand(RenderedBand band) {
    for (;;) {
        if (m_y + band.height <= m_bodyBottom + kSlackMm) {
            emitBand(band, m_y);
            m_y += band.height;
            m_pageHasBody = true;
            return;
        }
        // A band that fits on an empty page moves there whole; a taller one
        // (a long memo) starts right here and carries its remaining lines over.
        const bool tallerThanPage = band.height > m_bodyBottom - m_freshTop + kSlackMm;
        // Moving on helps only if this page has body content; from a fresh page the band would
        // move on forever.
        if (m_pageHasBody && !tallerThanPage) {
            newPage();
            continue;
        }
        RenderedBand first;
        RenderedBand rest;
        if (!splitBand(band, m_bodyBottom - m_y, first, rest)) {
            // Nothing could be cut in the space left here, but a fresh page may offer more room,
            // so try once more there.
            if (m_pageHasBody) {
                newPage();
                continue;
            }
            // Nothing to carry over: print it as it is.
            emitBand(band, m_y);
            m_y += band.height;
            m_pageHasBody = true;
            return;
        }
        emitBand(first, m_y);
        m_pageHasBody = true;
        newPage();
        band = std::move(rest);
    }
}

void Paginator::placeChunk(const std::vector<RenderedBand>& chunk) {
    // Group headers stay with the first row that follows them.
    double total = 0;
    for (const RenderedBand& band : chunk)
        total += band.height;
    // Measured as a whole: with 10 mm left, a header of 8 and a detail of 5 need 13 and move
    // together. A chunk taller than a page is then spread band by band.
    if (m_pageHasBody && m_y + total > m_bodyBottom + kSlackMm)
        newPage();
    for (const RenderedBand& band : chunk)
        placeBand(band);
}

// Outer keys are compared too, because an outer change ends the inner group even when its own key
// stays the same. For outer keys A, A, B and first 0, row 2 differs and the result is 1.
int Paginator::groupEnd(size_t level, int first) const {
    int row = first + 1;
    for (; row < m_rows; ++row) {
        for (size_t l = 0; l <= level; ++l) {
            if (m_keys[l][row] != m_keys[l][first])
                return row - 1;
        }
    }
    return m_rows - 1;
}

// Returns the outermost level whose key differs from the row before; the number of levels means no
// change. Going from (A, 1) to (B, 1) gives 0, so the inner group restarts as well.
int Paginator::changedLevel(int row) const {
    if (row == 0)
        return 0;
    for (size_t level = 0; level < m_keys.size(); ++level) {
        if (m_keys[level][row] != m_keys[level][row - 1])
            return int(level);
    }
    return int(m_keys.size());
}

void Paginator::closeGroups(size_t fromLevel, int lastRow) {
    auto& groups = m_def.groups();
    // Footers print from the innermost group out. The level is compared before it is lowered, so
    // for two groups the body sees 1, then 0, and the unsigned value does not wrap inside it.
    for (size_t level = groups.size(); level-- > fromLevel;) {
        for (RenderedBand& band : renderChain(groups[level].footerBand(), groupContext(level, lastRow)))
            placeBand(std::move(band));
        // From here on this header is not repeated, should an outer footer start a new page.
        m_headersPlaced = std::min(m_headersPlaced, level);
    }
}

void Paginator::finish() {
    // newPage() records a page only when the next one starts, so the last page is added here; the
    // footers below index this list by page.
    m_lastRowOnPage.push_back(m_lastPrinted);
    const int count = m_out.pageCount();
    const double footerTop = m_bodyBottom;
    for (int i = 0; i < count; ++i) {
        if (i == count - 1 && !m_def.printLastPageFooter())
            continue;
        BandContext context{m_lastRowOnPage[i], 0, m_rows - 1, i + 1, count};
        double top = footerTop;
        for (const RenderedBand& band : renderChain(m_def.band(BandKind::PageFooter), context)) {
            emitBand(band, top, size_t(i));
            top += band.height;
        }
    }
    for (const Deferred& d : m_deferred) {
        PageItem& item = m_out.pages[d.page].items[d.index];
        // The total may be longer than the text it replaces, so the lines are fitted again; the
        // item's rectangle stays as it was.
        item.text = m_renderer.fitLines(*d.item, m_renderer.pageNumberText(*d.item, int(d.page) + 1, count))
                        .join(QLatin1Char('\n'));
    }
}

ReportPages Paginator::run() {
    m_out.title = m_def.title();
    m_out.orientation = m_def.orientation();
    m_out.pageWidthMm = m_def.pageWidthMm();
    m_out.pageHeightMm = m_def.pageHeightMm();

    double footerHeight = 0;
    // Rendered once just to learn its height, since the body has to end where the footer begins:
    // 297 mm with a bottom margin of 10 and a footer of 15 leaves 272.
    for (const RenderedBand& band :
         renderChain(m_def.band(BandKind::PageFooter), {m_rows > 0 ? 0 : -1, 0, m_rows - 1, 1, 1}))
        footerHeight += band.height;
    m_bodyBottom = m_def.pageHeightMm() - m_def.margins().bottom - footerHeight;

    m_currentRow = m_rows > 0 ? 0 : -1;
    newPage();

    const auto& groups = m_def.groups();
    const size_t levels = groups.size();
    const ReportBand* detail = m_def.band(BandKind::Detail);
    for (int row = 0; row < m_rows; ++row) {
        const size_t changed = size_t(changedLevel(row));
        // Has to run before m_open and m_currentRow change: the footers need the old row ranges,
        // and a page they start repeats headers of the old group.
        if (row > 0 && changed < levels)
            closeGroups(changed, row - 1);
        m_currentRow = row;
        bool breakPage = false;
        for (size_t level = changed; level < levels; ++level) {
            m_open[level] = {row, groupEnd(level, row)};
            breakPage = breakPage || (row > 0 && groups[level].startsNewPage());
        }
        // A page without body content is already a fresh start; breaking again would leave it
        // blank.
        if (breakPage && m_pageHasBody)
            newPage();

        std::vector<RenderedBand> chunk;
        for (size_t level = changed; level < levels; ++level) {
            for (RenderedBand& band : renderChain(&groups[level].header(), groupContext(level, row)))
                chunk.push_back(std::move(band));
        }
        const BandContext detailContext = levels > 0 ? groupContext(levels - 1, row) : reportContext(row);
        for (RenderedBand& band : renderChain(detail, detailContext))
            chunk.push_back(std::move(band));
        m_headersPlaced = std::min(m_headersPlaced, changed);
        placeChunk(chunk);
        // Set only after the chunk is placed, when all headers are on paper and a later page may
        // repeat them.
        m_headersPlaced = levels;
        m_lastPrinted = row;
    }
    if (m_rows > 0)
        closeGroups(0, m_rows - 1);

    m_currentRow = m_rows - 1;
    // All groups are closed by now, so a page started for the summary repeats no group header.
    // Without rows the context row is -1.
    for (RenderedBand& band : renderChain(m_def.band(BandKind::Summary), reportContext(m_rows - 1)))
        placeBand(std::move(band));

    finish();
    return std::move(m_out);
}

} // namespace

// Even without rows the result has at least one page, because run() starts it before the row loop.
ReportPages layoutReport(const ReportDefinition& definition, const ReportDataSource& data,
                         const ReportLayoutOptions& options) {
    return Paginator(definition, data, options).run();
}

} // namespace hv
