// Report text is drawn with the face the program carries, whatever the machine has.
#include "render/ReportTextMeasurer.h"
#include "support/GuiApplication.h"

#include <QFontInfo>
#include <gtest/gtest.h>

using namespace hv;

// QFontInfo tells which face the matching really picked, while the QFont itself would only echo
// the name Arial back. A real Arial picked from the machine therefore fails here too. All four
// pairs of bold and italic are tried.
TEST(ReportFonts, ArialIsDrawnWithTheShippedMetricCompatibleFace) {
    hvtest::ensureGuiApplication();
    for (const bool bold : {false, true})
        for (const bool italic : {false, true}) {
            ReportFont font;
            font.family = QStringLiteral("Arial");
            font.pointSize = 9;
            font.bold = bold;
            font.italic = italic;
            const QFontInfo info(toQFont(font));
            EXPECT_EQ(info.family().toStdString(), "Liberation Sans") << bold << italic;
            EXPECT_EQ(info.bold(), bold);
            EXPECT_EQ(info.italic(), italic);
        }
}
