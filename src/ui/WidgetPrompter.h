#pragma once

#include "platform/Prompter.h"

#include <QMessageBox>
#include <QPointer>

class QWidget;
class QProgressDialog;

namespace hv {

// Message boxes, input dialogs and a progress dialog.
class WidgetPrompter : public Prompter {
public:
    explicit WidgetPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, Kind kind) override;
    bool askYesNo(const QString& text) override;
    bool askOkCancel(const QString& text) override;
    std::optional<QString> askText(const QString& prompt, const QString& initial) override;
    std::optional<QString> askPassword(const QString& prompt) override;
    std::optional<QString> askFileName(const QString& caption, const QString& filter, bool forSaving) override;
    std::optional<QString> askFolder(const QString& caption) override;
    void progressBegin(const QString& label, int maximum) override;
    void progressStep(int value) override;
    void progressEnd() override;
    void beep() override;

    // A modal message box whose caption is never cut; the button pressed.
    static int showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                       QMessageBox::StandardButtons buttons);
    // A text (or, hidden, a password) asked in a box with its own caption, shown whole.
    static std::optional<QString> askIn(QWidget* parent, const QString& caption, const QString& prompt,
                                        const QString& initial, bool password);
    // Width a window needs to show its whole caption and the title bar's buttons.
    static int captionWidth(const QWidget& window);

private:
    QPointer<QWidget> m_parent;
    QPointer<QProgressDialog> m_progress;
};

} // namespace hv
