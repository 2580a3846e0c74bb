#pragma once

#include <QApplication>

namespace hvtest {

// Widget tests share one QApplication, made by whichever test needs it first.
inline void ensureGuiApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

} // namespace hvtest
