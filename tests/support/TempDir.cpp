/*
 * Points VIRADADOZ_CONFIG at the temporary folder while the object lives, then restores the
 * earlier value or unsets it.
 */
#include "support/TempDir.h"

#include <cstdlib>

namespace hvtest {

TempConfig::TempConfig() {
    m_oldConfig = qgetenv("VIRADADOZ_CONFIG");
    qputenv("VIRADADOZ_CONFIG", m_dir.path().toUtf8());
}

TempConfig::~TempConfig() {
    if (m_oldConfig.isNull())
        qunsetenv("VIRADADOZ_CONFIG");
    else
        qputenv("VIRADADOZ_CONFIG", m_oldConfig);
}

} // namespace hvtest
