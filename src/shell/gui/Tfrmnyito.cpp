/*
 * Lays out a fixed-size splash with a picture, a version label and a progress bar, which advance()
 * moves on by one step per call.
 */
#include "shell/gui/Tfrmnyito.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>

namespace hv {

Tfrmnyito::Tfrmnyito(const QString& picture, int steps, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("Tfrmnyito");
    setFixedSize(461, 273);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::red);
    setPalette(pal);

    m_image = new QLabel(this);
    m_image->setObjectName("Image1");
    m_image->setGeometry(0, 0, 460, 273);
    m_image->setScaledContents(true);
    // A null pixmap leaves the label empty, so the red window colour shows through.
    const QPixmap pix(picture);
    if (!picture.isEmpty() && !pix.isNull())
        m_image->setPixmap(pix);

    m_label = new QLabel(QStringLiteral("Version %1").arg(QStringLiteral(HV_VERSION)), this);
    m_label->setObjectName("Label1");
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    QFont f = m_label->font();
    f.setBold(true);
    m_label->setFont(f);
    QPalette lp = m_label->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(lp);
    m_label->adjustSize();
    // Needs the size from adjustSize() above. The label ends 12 pixels from the right edge and its
    // bottom lies at 273 - 46 = 227, above the bar that starts at 243.
    m_label->move(width() - m_label->width() - 12, height() - 46 - m_label->height());

    m_pb = new QProgressBar(this);
    m_pb->setObjectName("pb");
    m_pb->setTextVisible(false);
    m_pb->setRange(0, steps);
    m_pb->setValue(0);
    m_pb->setGeometry(12, height() - 30, width() - 24, 14);

    if (const QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Tfrmnyito::advance() {
    // Extra calls leave the bar at its maximum.
    m_pb->setValue(qMin(m_pb->value() + 1, m_pb->maximum()));
    // repaint() draws immediately, without waiting for the event loop.
    m_pb->repaint();
}

} // namespace hv
