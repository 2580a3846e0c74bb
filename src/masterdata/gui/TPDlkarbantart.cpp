/*
 * Hosts the master-data pages as tabs over one shared MasterMaintenance service, with a status
 * line for the focused field's hint and the record count. Each showing resets the set choice,
 * reloads the four pages built here and opens on the sets page. Pages reach back to the dialog
 * through the callbacks in their environment.
 */
#include "masterdata/gui/TPDlkarbantart.h"

#include "data/TDM.h"
#include "masterdata/MasterMaintenance.h"
#include "masterdata/gui/MasterModulesPage.h"
#include "masterdata/gui/MasterNamesPage.h"
#include "masterdata/gui/MasterSetsPage.h"
#include "masterdata/gui/MasterTypesPage.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace hv {

TPDlkarbantart::TPDlkarbantart(TDM& dm, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter), m_service(std::make_unique<MasterMaintenance>(dm, prompter)) {
    setObjectName("TPDlkarbantart");
    setWindowTitle(QStringLiteral("Karbantartás"));
    // The first callback renews the record count. The second closes the dialog through reject(),
    // which ends in done() and so runs onClosed as well.
    MasterPageEnv env{dm, prompter, *m_service, [this] { refreshStatus(); }, [this] { reject(); }};

    Pages = new QTabWidget(this);
    Pages->setObjectName("Pages");
    TypesPage = new MasterTypesPage(env, Pages);
    SetsPage = new MasterSetsPage(env, Pages);
    ModulesPage = new MasterModulesPage(env, Pages);
    NamesPage = new MasterNamesPage(env, Pages);
    Pages->addTab(TypesPage, QStringLiteral("Típus"));
    Pages->addTab(SetsPage, QStringLiteral("&Garnitur"));
    Pages->addTab(ModulesPage, QStringLiteral("&Modul"));
    Pages->addTab(NamesPage, QStringLiteral("Modul&név"));

    auto* status = new QHBoxLayout;
    status->setSpacing(2);
    for (int w : {300, 200, 50}) {
        auto* l = new QLabel(this);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setFixedWidth(w);
        StatusPanels << l;
        status->addWidget(l);
    }
    status->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(status);
    setFixedSize(960, 680);

    connect(Pages, &QTabWidget::currentChanged, this, &TPDlkarbantart::pageShown);
    // The signal covers the whole application, so focusMoved() has to sort out widgets of other
    // windows itself.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
}

// Defined here because the unique_ptr needs the complete MasterMaintenance type to delete it; the
// header only declares that class.
TPDlkarbantart::~TPDlkarbantart() = default;

void TPDlkarbantart::insertPage(int index, QWidget* page, const QString& caption) {
    Pages->insertTab(index, page, caption);
}

int TPDlkarbantart::SetCode() const {
    return m_service->setCode();
}

int TPDlkarbantart::RowDeleted() const {
    return m_dm.DeletionFlag;
}

void TPDlkarbantart::setDescriptionField(const QString& field) {
    ModulesPage->setDescriptionField(field);
}

void TPDlkarbantart::refreshStatus() {
    StatusPanels[1]->setText(QStringLiteral("  Record szám: %1").arg(m_dm.store().count("arlista")));
}

void TPDlkarbantart::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Every type is listed here; the hinge and material boxes start on their first entries.
    SetsPage->HingeBox->blockSignals(true);
    // Signals are held back so that resetting the two boxes does not reach their handlers one by
    // one; chooseSet() below sets the whole choice in one call.
    SetsPage->MaterialBox->blockSignals(true);
    SetsPage->HingeBox->setCurrentIndex(0);
    SetsPage->MaterialBox->setCurrentIndex(0);
    SetsPage->HingeBox->blockSignals(false);
    SetsPage->MaterialBox->blockSignals(false);
    m_service->chooseSet(m_dm.tarolo().value("Kod").toInt(), 0, 0);
    TypesPage->reload();
    SetsPage->reload();
    ModulesPage->reload();
    NamesPage->reload();
    refreshStatus();
    Pages->setCurrentWidget(SetsPage);
    // Called directly because currentChanged is not emitted when the sets page is already in
    // front.
    SetsPage->enterPage();
    // The dialog's own start focus (its first button) comes after this event;
    // the type box takes the keyboard once the dialog is up.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again, since another page may have come to the front before the queued call
            // runs.
            if (Pages->currentWidget() == SetsPage)
                SetsPage->enterPage();
        },
        Qt::QueuedConnection);
}

void TPDlkarbantart::pageShown(int) {
    // Compared by widget and not by index, because insertPage() can shift the tab numbers.
    if (Pages->currentWidget() == SetsPage)
        SetsPage->enterPage();
}

void TPDlkarbantart::focusMoved(QWidget* now) {
    if (!now || !isAncestorOf(now))
        return;
    QString hint = now->statusTip();
    // The widget's own hint comes first. Going up the parents, only a combo box may supply one, so
    // focus on a child inside a combo box shows the box's hint. If none is found, the panel is
    // emptied.
    for (QWidget* w = now; hint.isEmpty() && w && w != this; w = w->parentWidget())
        if (qobject_cast<QComboBox*>(w) || w == now)
            hint = w->statusTip();
    StatusPanels[0]->setText(hint);
}

// Accepting, rejecting and closing the visible window all end here, so onClosed runs for each of
// them, after the base class has hidden the dialog.
void TPDlkarbantart::done(int r) {
    QDialog::done(r);
    if (onClosed)
        onClosed();
}

} // namespace hv
