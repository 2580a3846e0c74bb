// Writes the program icon in the sizes desktops look for:
// <out>/<n>x<n>/apps/<name>.png (the hicolor theme layout).
#include "render/AppIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons OUTDIR NAME\n");
        return 2;
    }
    // The variable must be set before the application object exists, because Qt picks its platform
    // plugin while building it. Offscreen lets the tool paint on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // One arg() call replaces both %2 marks: n = 16 gives OUTDIR/16x16/apps.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(n);
        QDir().mkpath(dir);
        if (!hv::drawAppIcon(n).save(QStringLiteral("%1/%2.png").arg(dir, name))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
