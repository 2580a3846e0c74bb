#pragma once

#include <QString>

namespace hv {

// The reports ask for Arial. So that a printed page looks the same on every
// machine, the program carries a metric-compatible free face (Liberation Sans)
// and draws Arial with it, whatever fonts the machine has. Registered once;
// needs a QGuiApplication. Called at start by the program, and by everything
// that measures or paints report text.
void registerReportFonts();

// The family the reports' fonts are drawn with for a family they name.
QString reportFontFamily(const QString& requested);

} // namespace hv
