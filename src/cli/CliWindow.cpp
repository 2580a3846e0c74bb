#include "cli/CliWindow.h"

#include "configurator/SelectionModel.h"
#include "configurator/TdmSelectionEnvironment.h"
#include "data/TDM.h"
#include "platform/SettingsKey.h"

#include <functional>

namespace hv::cli {

DescribedWindow::~DescribedWindow() = default;

QStringList DescribedWindow::valueFlags() {
    return {"type", "width", "height", "third", "qty", "variant", "colour", "opening", "material"};
}

bool DescribedWindow::requested(const Args& a) {
    return a.has("type");
}

std::unique_ptr<DescribedWindow> DescribedWindow::describe(Context& ctx, TDM& dm, const Args& a) {
    // Whole, non-negative numbers only; anything else is wrong usage.
    QHash<QString, int> n;
    for (const QString& flag : valueFlags()) {
        if (!a.has(flag) || flag == QLatin1String("qty"))
            continue;
        bool ok = false;
        const int v = a.value(flag).toInt(&ok);
        if (!ok || v < 0)
            return nullptr;
        n.insert(flag, v);
    }
    if (!n.contains("type") || !n.contains("width") || !n.contains("height"))
        return nullptr;

    const auto key = SettingsKey::open(false);
    auto readInt = [&](const char* name, int fallback) {
        return key ? key->readInteger(name).value_or(fallback) : fallback;
    };
    auto readBool = [&](const char* name) { return key ? key->readBool(name).value_or(false) : false; };
    dm.setLanguage(readInt("nyelv", 1));

    std::unique_ptr<DescribedWindow> w(new DescribedWindow);
    w->m_env = std::make_unique<TdmSelectionEnvironment>(dm, dm.folders().utvonal);
    w->m_model = std::make_unique<SelectionModel>(*w->m_env, ctx.prompter);
    SelectionModel& m = *w->m_model;
    m.setTypeListOptions(readInt("nyelv", 1), readBool("ruvo"));
    m.restoreFromSettings(readInt("pant", 0), readInt("szin", 0), readInt("anyag", 0), readInt("nyitas", 0),
                          readBool("eckband"), readBool("ts"));
    m.activate();

    // A handler may send the focus elsewhere on the way (the aluminium check
    // focuses the type list); the user then simply tries once more.
    auto attempt = [&](const std::function<bool()>& act, const QString& what) {
        if (!act() && !act())
            w->m_skipped << what;
    };
    const int type = n.value("type");
    bool typeChosen = false;
    attempt([&] { return typeChosen = m.chooseType(type); }, QStringLiteral("DBLCtipus %1").arg(type));
    if (typeChosen) {
        const std::pair<Control, const char*> groups[] = {{Control::Material, "material"},
                                                          {Control::Variant, "variant"},
                                                          {Control::Opening, "opening"},
                                                          {Control::Colour, "colour"}};
        for (const auto& [group, flag] : groups)
            if (n.contains(flag))
                attempt([&, group = group, i = n.value(flag)] { return m.clickItem(group, i); },
                        QStringLiteral("%1 %2").arg(QLatin1String(controlName(group))).arg(n.value(flag)));
        const std::pair<Control, const char*> boxes[] = {
            {Control::Cb, "gear3"}, {Control::Cbr, "gear15"}, {Control::Rail, "rail"}, {Control::Eckband, "corner"}};
        for (const auto& [box, flag] : boxes)
            if (a.has(flag) && !m.control(box).checked)
                attempt([&, box = box] { return m.toggle(box) && m.control(box).checked; },
                        QLatin1String(controlName(box)));
        const auto typeInto = [&](Control edit, const QString& text) {
            attempt([&] { return m.typeText(edit, text); }, QLatin1String(controlName(edit)));
        };
        typeInto(Control::Width, QString::number(n.value("width")));
        typeInto(Control::Height, QString::number(n.value("height")));
        if (n.contains("third"))
            typeInto(Control::Third, QString::number(n.value("third")));
        if (a.has("qty"))
            typeInto(Control::Quantity, a.value("qty"));
    }
    w->m_enabled = m.nextEnabled();
    w->m_weiter = typeChosen && w->m_enabled && m.focus(Control::Next);
    return w;
}

} // namespace hv::cli
