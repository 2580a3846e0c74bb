#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace hv {

// The pictures a program root ships with: the main window's background
// ("icon/hatter.jpg" and its clean copy "ment/hatter.db"), the background shown
// while a window is open ("icon/hatterDS.jpg") and the splash picture
// ("icon/nyitokepd.jpg"). Drawn from shapes only, so no fonts are needed.
QImage drawBackgroundPicture(bool working);
QImage drawSplashPicture();

// Writes every missing picture under the program root; returns how many were
// written. Failures are added to `errors`.
int ensureDeliveredPictures(const QString& programRoot, QStringList* errors = nullptr);

} // namespace hv
