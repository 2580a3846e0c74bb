#pragma once

// The file-copy updater's window: shows where a newer program comes from and copies it in.

#include "FilepullJob.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace hv {

class TFilepulls : public QDialog {
    Q_OBJECT
public:
    explicit TFilepulls(QString target, QWidget* parent = nullptr);

public Q_SLOTS:
    void FrissitClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormActivate();
    QString m_target;
    FilepullSetup m_setup;
    QLabel* m_label1;
    QLabel* m_label2;
    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QProgressBar* m_bar;
    QPushButton* m_frissit;
};

} // namespace hv
