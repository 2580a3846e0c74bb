#pragma once

namespace hv {
// Runs the main program: single instance, splash, main window, message loop.
int runApplication(int argc, char** argv);
} // namespace hv
