#include "shell/gui/Application.h"

#include <QApplication>
#include <clocale>

namespace hv {

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return 0;
}

} // namespace hv
