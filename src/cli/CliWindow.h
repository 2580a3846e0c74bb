#pragma once

#include "cli/Cli.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace hv {
class SelectionModel;
class TDM;
class WindowDriver;
} // namespace hv

namespace hv::cli {

// A window described in the set selection dialog the way a user would do it,
// from the flags --type, --width, --height, --third, --qty, --variant,
// --colour, --opening, --material, --gear3, --gear15, --rail and --corner.
// The dialog starts from the stored choices of the settings key.
class DescribedWindow {
public:
    ~DescribedWindow();
    // The options above.
    static Opts options();
    // Whether the command line describes a window at all (--type given).
    static bool requested(const Args& a);

    // Nothing when the flags are not whole numbers or --type, --width or
    // --height is missing (wrong usage).
    static std::unique_ptr<DescribedWindow> describe(Context& ctx, TDM& dm, const Args& a);

    SelectionModel& model();
    // Steps the user could not do (hidden or disabled controls, items not offered).
    const QStringList& skipped() const;
    // "Weiter.." was enabled once everything was typed, and it was pressed.
    bool weiterEnabled() const;
    bool weiterPressed() const;

private:
    DescribedWindow() = default;
    std::unique_ptr<WindowDriver> m_driver;
};

} // namespace hv::cli
