#include "ui/GridColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <numeric>

namespace hv {

namespace {

constexpr int kPadding = 12;
constexpr int kNarrowest = 48;

int headerWidth(const QTableView* view, int column) {
    const QHeaderView* h = view->horizontalHeader();
    return h->sectionSizeHint(column);
}

// Width of the widest value in the rows the view would paint and a sample
// beyond them (QHeaderView::resizeContentsPrecision).
int valueWidth(const QTableView* view, int column) {
    // Public through the base class; QTableView's override is protected.
    return static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column) + kPadding;
}

// Follows one grid's model and refits after changes; stops once the user has
// resized a column by hand.
class Fitter : public QObject {
public:
    explicit Fitter(QTableView* view) : QObject(view), m_view(view) {
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
            if (!m_fitting && m_view->horizontalHeader()->underMouse())
                m_userSized = true;
        });
        watch();
    }

    void watch() {
        QAbstractItemModel* m = m_view->model();
        if (m == m_model)
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = m;
        if (!m)
            return;
        auto refit = [this] { fit(); };
        connect(m, &QAbstractItemModel::modelReset, this, refit);
        connect(m, &QAbstractItemModel::layoutChanged, this, refit);
        connect(m, &QAbstractItemModel::rowsInserted, this, refit);
        connect(m, &QAbstractItemModel::rowsRemoved, this, refit);
        connect(m, &QAbstractItemModel::columnsInserted, this, refit);
        connect(m, &QAbstractItemModel::headerDataChanged, this, refit);
        connect(m, &QAbstractItemModel::dataChanged, this, [this] { scheduleFit(); });
    }

    void fit() {
        if (m_userSized || !m_view)
            return;
        if (m_fitting) { // the fit itself moved a scroll bar: once more afterwards
            scheduleFit();
            return;
        }
        m_fitting = true;
        fitColumnsNow(m_view);
        m_fitting = false;
    }

    // Cell edits come one by one; one fit after the burst is enough.
    void scheduleFit() {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            fit();
        });
    }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            watch();
            fit();
        } else if (e->type() == QEvent::Resize) {
            scheduleFit(); // a window dragged wider sends many: one fit after them
        }
        return false;
    }

private:
    QPointer<QTableView> m_view;
    QPointer<QAbstractItemModel> m_model;
    bool m_userSized = false;
    bool m_fitting = false;
    bool m_pending = false;
};

} // namespace

void fitColumnsNow(QTableView* view) {
    QAbstractItemModel* m = view->model();
    QHeaderView* h = view->horizontalHeader();
    if (!m || m->columnCount() == 0)
        return;
    const int n = m->columnCount();
    QList<int> visible;
    for (int c = 0; c < n; ++c)
        if (!view->isColumnHidden(c))
            visible << c;
    if (visible.isEmpty())
        return;
    QHash<int, int> want;
    for (int c : visible)
        want[c] = std::max({headerWidth(view, c), valueWidth(view, c), kNarrowest});

    const int room = view->viewport()->width();

    int total = 0;
    for (int c : visible)
        total += want[c];
    if (total > room && room > 0) {
        // The widest column gives way, down to its header's width.
        const int widest =
            *std::max_element(visible.begin(), visible.end(), [&](int a, int b) { return want[a] < want[b]; });
        const int others = total - want[widest];
        want[widest] = std::max({room - others, headerWidth(view, widest), kNarrowest});
    }

    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    h->setStretchLastSection(true);
    for (int c : visible)
        h->resizeSection(c, want[c]);
}

void fitColumnsToContent(QTableView* view) {
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->horizontalHeader()->setStretchLastSection(true);
    auto* f = new Fitter(view);
    view->installEventFilter(f);
    // A vertical scroll bar coming or going narrows the rows' room alone.
    view->viewport()->installEventFilter(f);
    f->fit();
}

} // namespace hv
