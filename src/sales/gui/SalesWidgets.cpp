/*
 * Builds two small pieces of window furniture, a progress panel and a status bar, and hands back
 * pointers to the widgets the caller updates. The widgets belong to their Qt parents, so the
 * caller must not delete them through these pointers.
 */
#include "sales/gui/SalesWidgets.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

namespace hv {

ProgressPanel makeProgressPanel(QWidget* parent, bool vertical) {
    ProgressPanel p;
    p.frame = new QFrame(parent);
    auto* l = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, p.frame);
    l->setContentsMargins(0, 0, 0, 0);
    p.caption = new QLabel(p.frame);
    p.bar = new QProgressBar(p.frame);
    p.bar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    l->addWidget(p.caption);
    // The stretch gives the bar all the room the caption leaves.
    l->addWidget(p.bar, 1);
    p.frame->hide();
    return p;
}

QList<QLabel*> addStatusPanels(QBoxLayout* layout, QWidget* parent, const QStringList& texts) {
    auto* status = new QStatusBar(parent);
    status->setSizeGripEnabled(false);
    QList<QLabel*> out;
    for (const QString& t : texts) {
        auto* l = new QLabel(t, status);
        // The labels come back in the order of the texts, so callers can address a panel by its
        // position.
        out << l;
        status->addWidget(l, 1);
    }
    layout->addWidget(status);
    return out;
}

} // namespace hv
