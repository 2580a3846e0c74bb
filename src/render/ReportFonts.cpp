#include "render/ReportFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <mutex>

// Outside any namespace, as the resource system wants it.
static void initReportFontResources() { Q_INIT_RESOURCE(reportfonts); }

namespace hv {

namespace {

const QString& shippedFamily() {
    static const QString family = QStringLiteral("Liberation Sans");
    return family;
}

} // namespace

void registerReportFonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        initReportFontResources();
        for (const char* face : {"Regular", "Bold", "Italic", "BoldItalic"})
            QFontDatabase::addApplicationFont(QStringLiteral(":/viradadoz/fonts/LiberationSans-%1.ttf").arg(QLatin1String(face)));
        // Text drawn by other parts with a plain QFont("Arial") too.
        QFont::insertSubstitution(QStringLiteral("Arial"), shippedFamily());
    });
}

QString reportFontFamily(const QString& requested) {
    if (requested.isEmpty() || requested.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return shippedFamily();
    return requested;
}

} // namespace hv
