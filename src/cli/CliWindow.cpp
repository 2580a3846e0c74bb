/*
 * Turns command-line flags into a WindowDescription and has a WindowDriver enter it in the set
 * selection dialog. The static describe() is the way to get an object: it checks the numeric
 * flags, fills the description, builds the driver from the stored dialog choices and runs it. The
 * accessors then forward to that driver, so they report the state left after the description was
 * entered.
 */
#include "cli/CliWindow.h"

#include "configurator/WindowDescription.h"
#include "data/TDM.h"

namespace hv::cli {

// Defined here because the header only forward declares WindowDriver, and unique_ptr needs the
// complete type to delete it.
DescribedWindow::~DescribedWindow() = default;

SelectionModel& DescribedWindow::model() {
    return m_driver->model();
}
const QStringList& DescribedWindow::skipped() const {
    return m_driver->skipped();
}
bool DescribedWindow::weiterEnabled() const {
    return m_driver->weiterEnabled();
}
bool DescribedWindow::weiterPressed() const {
    return m_driver->weiterPressed();
}

Opts DescribedWindow::options() {
    return {{"type", "N", "the fitting type"},
            {"width", "N", "the sash width"},
            {"height", "N", "the sash height"},
            {"third", "N", "the third size"},
            {"qty", "Q", "the quantity as typed"},
            {"variant", "N", "the variant (index in its list)"},
            {"colour", "N", "the colour (index)"},
            {"opening", "N", "the opening side (index)"},
            {"material", "N", "the material (index)"},
            {"gear3", {}, "tick cb"},
            {"gear15", {}, "tick cbr"},
            {"rail", {}, "tick the rail"},
            {"corner", {}, "tick the corner hinge"}};
}

bool DescribedWindow::requested(const Args& a) {
    return a.has("type");
}

std::unique_ptr<DescribedWindow> DescribedWindow::describe(Context& ctx, TDM& dm, const Args& a) {
    // Whole, non-negative numbers only; anything else is wrong usage.
    QHash<QString, int> n;
    // The value name "N" in options() is what marks a flag as numeric. "qty" is declared with "Q"
    // and stays text, and the ticks have no value, so both are passed over here.
    for (const Opt& o : options()) {
        const QString& flag = o.name;
        if (o.value != QLatin1String("N") || !a.has(flag))
            continue;
        bool ok = false;
        // Text such as "12.5", an empty value or a number too large for int leaves ok false; 0 is
        // accepted.
        const int v = a.value(flag).toInt(&ok);
        if (!ok || v < 0)
            return nullptr;
        n.insert(flag, v);
    }
    if (!n.contains("type") || !n.contains("width") || !n.contains("height"))
        return nullptr;

    WindowDescription d;
    d.type = n.value("type");
    d.width = n.value("width");
    d.height = n.value("height");
    if (n.contains("third"))
        d.third = n.value("third");
    if (a.has("qty"))
        d.quantity = a.value("qty");
    // Each slot points at a field of d. A flag that was not given leaves its field at the default.
    for (const auto& [flag, slot] : {std::pair{"variant", &d.variant}, std::pair{"colour", &d.colour},
                                     std::pair{"opening", &d.opening}, std::pair{"material", &d.material}})
        if (n.contains(flag))
            *slot = GroupChoice::byIndex(n.value(flag));
    d.gear3 = a.has("gear3");
    d.gear15 = a.has("gear15");
    d.rail = a.has("rail");
    d.corner = a.has("corner");

    const DialogStart start = DialogStart::fromSettingsKey();
    dm.setLanguage(start.language);
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<DescribedWindow> w(new DescribedWindow);
    w->m_driver = std::make_unique<WindowDriver>(dm, ctx.prompter, start);
    w->m_driver->describe(d);
    return w;
}

} // namespace hv::cli
