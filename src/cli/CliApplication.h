#pragma once

#include <QCoreApplication>
#include <memory>
#include <optional>

namespace hv::cli {

struct Command;

// The tool comes as two programs: a lean one without the GUI library, which
// starts fast, and one that also paints (PDF reports, type pictures, new data
// sets). The lean one hands commands it cannot run to the other.

// The painting program's file name; installed beside the companions.
inline constexpr const char* paintingToolName = "viradadoz-cli-gui";

// The application object the command needs.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, const Command* command);

// Lean program: replaces the process by the painting program when the command
// paints or is not known here (and for the full usage text); returns the exit
// code only when that fails. Painting program: nullopt, it runs everything.
std::optional<int> handOver(char** argv, const Command* command);

} // namespace hv::cli
