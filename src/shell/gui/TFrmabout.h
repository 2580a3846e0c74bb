#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace hv {

// The "Névjegy" dialog: program icon, product name, version, copyright and a
// comment, a red bar and "OK".
class TFrmabout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmabout(QWidget* parent = nullptr);

    void setTexts(const QString& productName, const QString& version, const QString& copyRight);
    QLabel* label(const QString& objectName) const; // "ProductName", "Version", "Copyright", "Comments"
};

// The about box component of the main window: holds the three texts and shows
// a fresh dialog with them.
class AboutBox {
public:
    QString productName = QStringLiteral("Hv-Viradadoz");
    QString version = QStringLiteral("Version %1").arg(QStringLiteral(HV_VERSION));
    QString copyRight = QStringLiteral("Copyright \u00a9 Dovudivov");

    // Creates the dialog, shows it modally and destroys it.
    void execute(QWidget* parent);
};

} // namespace hv
