#include "ui/WidgetPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>

namespace hv {

static QString title() { return QApplication::applicationDisplayName(); }

// The program's texts separate lines with CR as the old platform showed them.
static QString lines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace('\r', '\n');
    return text;
}

void WidgetPrompter::message(const QString& text, Kind kind) {
    switch (kind) {
    case Kind::Information:
        QMessageBox::information(m_parent, title(), lines(text));
        break;
    case Kind::Warning:
        QMessageBox::warning(m_parent, title(), lines(text));
        break;
    case Kind::Error:
        QMessageBox::critical(m_parent, title(), lines(text));
        break;
    }
}

bool WidgetPrompter::askYesNo(const QString& text) {
    return QMessageBox::question(m_parent, title(), lines(text), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool WidgetPrompter::askOkCancel(const QString& text) {
    return QMessageBox::question(m_parent, title(), lines(text), QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

std::optional<QString> WidgetPrompter::askText(const QString& prompt, const QString& initial) {
    bool ok = false;
    const QString s = QInputDialog::getText(m_parent, title(), prompt, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(s) : std::nullopt;
}

std::optional<QString> WidgetPrompter::askPassword(const QString& prompt) {
    bool ok = false;
    const QString s = QInputDialog::getText(m_parent, title(), prompt, QLineEdit::Password, {}, &ok);
    return ok ? std::optional<QString>(s) : std::nullopt;
}

std::optional<QString> WidgetPrompter::askFileName(const QString& caption, const QString& filter, bool forSaving) {
    const QString f = forSaving ? QFileDialog::getSaveFileName(m_parent, caption, {}, filter)
                                : QFileDialog::getOpenFileName(m_parent, caption, {}, filter);
    return f.isEmpty() ? std::nullopt : std::optional<QString>(f);
}

std::optional<QString> WidgetPrompter::askFolder(const QString& caption) {
    const QString f = QFileDialog::getExistingDirectory(m_parent, caption);
    return f.isEmpty() ? std::nullopt : std::optional<QString>(f);
}

void WidgetPrompter::progressBegin(const QString& label, int maximum) {
    delete m_progress;
    m_progress = new QProgressDialog(label, QString(), 0, maximum, m_parent);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(300);
    m_progress->setValue(0);
}

void WidgetPrompter::progressStep(int value) {
    if (m_progress) {
        m_progress->setValue(value);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void WidgetPrompter::progressEnd() {
    if (m_progress) {
        m_progress->reset();
        m_progress->deleteLater();
    }
}

void WidgetPrompter::beep() { QApplication::beep(); }

} // namespace hv
