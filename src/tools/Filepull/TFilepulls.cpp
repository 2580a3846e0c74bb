/*
 * Shows the source and target of the update, runs the copy on a click and then starts the main
 * program. Each show reads the setup afresh and fills in the texts, and the click works with the
 * setup read last. The copy runs in the GUI thread, so the window repaints only when the progress
 * callback lets events through.
 */
#include "TFilepulls.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace hv {

TFilepulls::TFilepulls(QString target, QWidget* parent) : QDialog(parent), m_target(std::move(target)) {
    setObjectName("TFilepulls");
    setWindowTitle(QStringLiteral("File pull"));
    resize(436, 193);
    // Labels and button get no text here: it depends on the language, which FormActivate reads.
    m_label1 = new QLabel(this);
    m_label2 = new QLabel(this);
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName("Edit1");
    m_edit1->setReadOnly(true);
    m_edit1->setToolTip(QStringLiteral("text/filepull.txt"));
    m_edit2 = new QLineEdit(this);
    m_edit2->setObjectName("Edit2");
    m_edit2->setEnabled(false);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(true);
    m_bar->hide();
    m_frissit = new QPushButton(this);
    m_frissit->setObjectName("Frissit");
    m_frissit->setDefault(true);
    auto* g = new QGridLayout(this);
    g->addWidget(m_label1, 0, 0);
    g->addWidget(m_edit1, 0, 1);
    g->addWidget(m_label2, 1, 0);
    g->addWidget(m_edit2, 1, 1);
    g->addWidget(m_bar, 2, 0, 1, 2);
    g->addWidget(m_frissit, 3, 1, Qt::AlignRight);
    m_label1->setBuddy(m_edit1);
    connect(m_frissit, &QPushButton::clicked, this, &TFilepulls::FrissitClick);
}

void TFilepulls::showEvent(QShowEvent* e) {
    // Qt also sends a show event when a minimised window is restored, so the setup is read again
    // then.
    QDialog::showEvent(e);
    FormActivate();
}

void TFilepulls::FormActivate() {
    m_setup = readFilepullSetup(m_target);
    const FilepullTexts t = filepullTexts(m_setup.nyelv);
    m_label1->setText(t.source);
    m_label2->setText(t.destination);
    m_frissit->setText(t.button);
    m_edit1->setText(m_setup.source);
    m_edit1->setToolTip(m_setup.sourceFile);
    m_edit2->setText(m_setup.target);
    if (!m_setup.error.isEmpty())
        QMessageBox::warning(this, windowTitle(), m_setup.error);
}

void TFilepulls::FrissitClick() {
    // Stays disabled to the end, so a click queued during the copy cannot start a second one.
    m_frissit->setEnabled(false);
    m_bar->show();
    const FilepullOutcome o = runFilepull(m_setup, [this](int done, int total) {
        // The maximum goes first because QProgressBar ignores a value outside its range. A total
        // of 0 would turn it into a busy indicator.
        m_bar->setMaximum(total);
        m_bar->setValue(done);
        // Lets the bar repaint while holding back keys and clicks until the copy is over.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    });
    if (o.ok)
        QMessageBox::information(this, windowTitle(), o.message);
    else
        QMessageBox::warning(this, windowTitle(), o.detail.isEmpty() ? o.message : o.message + "\n\n" + o.detail);
    // The program starts in every case: the new one, or the old one left in place.
    QString error;
    if (!startMainProgramAfterPull(m_setup, &error))
        QMessageBox::warning(this, windowTitle(), error);
    // Closing the last window ends the event loop in main, and with it the updater.
    accept();
}

} // namespace hv
