#pragma once

#include <QList>
#include <QStringList>

class QBoxLayout;
class QFrame;
class QLabel;
class QProgressBar;
class QWidget;

namespace hv {

// A window's own progress panel: a caption and a bar, hidden until work runs.
struct ProgressPanel {
    QFrame* frame = nullptr;
    QLabel* caption = nullptr;
    QProgressBar* bar = nullptr;
};
ProgressPanel makeProgressPanel(QWidget* parent, bool vertical);

// A status bar of labels with these texts at the bottom of `layout`.
QList<QLabel*> addStatusPanels(QBoxLayout* layout, QWidget* parent, const QStringList& texts);

} // namespace hv
