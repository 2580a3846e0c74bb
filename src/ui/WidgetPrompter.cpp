#include "ui/WidgetPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStyle>

namespace hv {

static QString title() {
    return QApplication::applicationDisplayName();
}

// The program's texts separate lines with CR as the old platform showed them.
static QString lines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace('\r', '\n');
    return text;
}

// A box at least as wide as its caption needs beside the title bar's buttons,
// so that a short text does not cut the program's name in the caption. The
// boxes size themselves from their layouts, so the room goes in there.
static void reserveCaptionWidth(QDialog& box) {
    (void)box.minimumSizeHint(); // an input dialog lays itself out only when asked for a size
    if (QLayout* l = box.layout())
        l->addItem(new QSpacerItem(WidgetPrompter::captionWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
}

int WidgetPrompter::showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                            QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title(), lines(text), buttons, parent);
    reserveCaptionWidth(box);
    return box.exec();
}

int WidgetPrompter::captionWidth(const QWidget& window) {
    // The window manager draws the caption, mostly bold, in a font we cannot
    // ask for: take the wider of the title-bar and the program font.
    int text = 0;
    for (QFont f : {QApplication::font("QMdiSubWindowTitleBar"), QApplication::font()}) {
        f.setBold(true);
        text = std::max(text, QFontMetrics(f).horizontalAdvance(window.windowTitle()));
    }
    return text + 4 * window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

void WidgetPrompter::message(const QString& text, Kind kind) {
    const QMessageBox::Icon icon = kind == Kind::Information ? QMessageBox::Information
                                   : kind == Kind::Warning   ? QMessageBox::Warning
                                                             : QMessageBox::Critical;
    showBox(m_parent, icon, text, QMessageBox::Ok);
}

bool WidgetPrompter::askYesNo(const QString& text) {
    return showBox(m_parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool WidgetPrompter::askOkCancel(const QString& text) {
    return showBox(m_parent, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

std::optional<QString> WidgetPrompter::askText(const QString& prompt, const QString& initial) {
    return askIn(m_parent, title(), prompt, initial, false);
}

std::optional<QString> WidgetPrompter::askPassword(const QString& prompt) {
    return askIn(m_parent, title(), prompt, {}, true);
}

std::optional<QString> WidgetPrompter::askIn(QWidget* parent, const QString& caption, const QString& prompt,
                                             const QString& initial, bool password) {
    QInputDialog d(parent);
    d.setWindowTitle(caption);
    d.setLabelText(prompt);
    d.setTextValue(initial);
    d.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    reserveCaptionWidth(d);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.textValue();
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

void WidgetPrompter::beep() {
    QApplication::beep();
}

} // namespace hv
