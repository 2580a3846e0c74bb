#include "masterdata/gui/MasterNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace hv {

MasterNavigator::MasterNavigator(QList<Action> actions, QWidget* parent) : QWidget(parent) {
    static const char* const names[] = {"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel"};
    static const char* const glyphs[] = {"|<", "<", ">", ">|", "+", "-", "^", "\u2713", "x"};
    static const char* const hints[] = {"Erster Datensatz",     "Voriger Datensatz",  "Nächster Datensatz",
                                        "Letzter Datensatz",    "Datensatz einfügen", "Datensatz löschen",
                                        "Datensatz bearbeiten", "Speichern",          "Abbrechen"};
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (Action a : actions) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("nav") + QLatin1String(names[a]));
        b->setText(QString::fromUtf8(glyphs[a]));
        b->setToolTip(QString::fromUtf8(hints[a]));
        connect(b, &QToolButton::clicked, this, [this, a] {
            if (triggered)
                triggered(a);
        });
        layout->addWidget(b);
        m_buttons.insert(a, b);
    }
    layout->addStretch();
}

QToolButton* MasterNavigator::button(Action a) const {
    return m_buttons.value(a);
}

} // namespace hv
