#pragma once

// Profile data sheet report "Profildatenblatt": one profile's articles, printed directly.

#include "masterdata/ProfileSheets.h"

class QWidget;

namespace hv {

class TQrprofil {
public:
    static bool print(QWidget* parent, const QString& profileName, const QList<SheetRow>& rows, Prompter& prompter);
};

} // namespace hv
