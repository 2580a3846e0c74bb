/*
 * Builds the about dialog in code and shows it modally. The constructor creates the text labels
 * under fixed object names and label() finds them again by those names, so no pointers are kept.
 * AboutBox::execute() puts a dialog on the stack, fills in its texts, centres it and runs it until
 * the user closes it.
 */
#include "shell/gui/TFrmabout.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace hv {

TFrmabout::TFrmabout(QWidget* parent) : QDialog(parent) {
    setObjectName("TFrmabout");
    setWindowTitle(QStringLiteral("Névjegy"));
    setFixedSize(298, 213);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* pl = new QVBoxLayout(panel);
    pl->setSpacing(4);

    auto* icon = new QLabel(panel);
    icon->setObjectName("ProgramIcon");
    // Without an application icon the style's computer icon stands in.
    const QIcon appIcon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                              : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(32, 32));
    icon->setAlignment(Qt::AlignCenter);
    pl->addWidget(icon);

    // These names are the keys label() searches for, and their order is the order from top to
    // bottom. A renamed entry must be renamed in setTexts() too.
    for (const char* name : {"ProductName", "Version", "Copyright", "Comments"}) {
        auto* l = new QLabel(panel);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        pl->addWidget(l);
    }
    QFont bold = label("ProductName")->font();
    bold.setBold(true);
    label("ProductName")->setFont(bold);
    label("Comments")->setText(QStringLiteral("Zusammenstellung von Halvorn Beschlägen für Fenster und Türen"));

    auto* bar = new QFrame(panel);
    bar->setObjectName("RedBar");
    bar->setFixedHeight(4);
    // A plain frame does not paint its Window colour unless the background fill is on.
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, Qt::red);
    bar->setPalette(p);
    pl->addWidget(bar);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* l = new QVBoxLayout(this);
    l->addWidget(panel, 1);
    l->addWidget(ok, 0, Qt::AlignHCenter);
}

QLabel* TFrmabout::label(const QString& objectName) const {
    // Gives nullptr for an unknown name; the callers here use the result unchecked, so they may
    // pass only names set in the constructor.
    return findChild<QLabel*>(objectName);
}

void TFrmabout::setTexts(const QString& productName, const QString& version, const QString& copyRight) {
    label("ProductName")->setText(productName);
    label("Version")->setText(version);
    label("Copyright")->setText(copyRight);
}

void AboutBox::execute(QWidget* parent) {
    TFrmabout dlg(parent);
    dlg.setTexts(productName, version, copyRight);
    // Centred on the screen, not on the main window.
    if (const QScreen* s = parent ? parent->screen() : QApplication::primaryScreen())
        dlg.move(s->availableGeometry().center() - dlg.rect().center());
    dlg.exec();
}

} // namespace hv
