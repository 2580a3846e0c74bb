#include "ui/GridNavigator.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QTableView>
#include <QToolButton>

namespace hv {

GridNavigator::GridNavigator(QTableView* view, QWidget* parent) : QWidget(parent), m_view(view) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto make = [&](const QString& text, const QString& tip, const char* name, auto rowOf) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setObjectName(QString::fromLatin1(name));
        l->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, rowOf] {
            const int rows = m_view->model() ? m_view->model()->rowCount() : 0;
            moveTo(m_view, rowOf(m_view->currentIndex().row(), rows));
        });
        return b;
    };
    first = make(QStringLiteral("|<"), tr("First"), "NavFirst", [](int, int) { return 0; });
    prior = make(QStringLiteral("<"), tr("Prior"), "NavPrior", [](int r, int) { return r - 1; });
    next = make(QStringLiteral(">"), tr("Next"), "NavNext", [](int r, int) { return r + 1; });
    last = make(QStringLiteral(">|"), tr("Last"), "NavLast", [](int, int n) { return n - 1; });
    l->addStretch();
}

void GridNavigator::moveTo(QTableView* view, int row) {
    QAbstractItemModel* m = view->model();
    if (!m || m->rowCount() == 0)
        return;
    row = std::clamp(row, 0, m->rowCount() - 1);
    const int col = std::max(0, view->currentIndex().column());
    view->setCurrentIndex(m->index(row, col));
    view->scrollTo(m->index(row, col));
}

} // namespace hv
