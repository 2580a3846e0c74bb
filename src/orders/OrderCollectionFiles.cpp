// File work of the order collection: floppy copy and the grid layout files.
#include "data/TDM.h"
#include "orders/FloppyTransfer.h"
#include "orders/OrderCollection.h"
#include "platform/SettingsKey.h"

#include <QDir>

namespace hv {

bool OrderCollection::copyToFloppy() {
    FromConfigurator = false;
    return floppy::copyTo(m_dm.store(), floppy::transferFolder(), *m_prompter);
}

// A successful copy marks both lists as changed, since the transfer works on the store as a whole.
bool OrderCollection::copyFromFloppy() {
    FromConfigurator = false;
    const bool ok = floppy::copyFrom(m_dm.store(), floppy::transferFolder(), *m_prompter);
    if (ok)
        m_dm.PartialChanged = m_dm.OrderListChanged = true;
    return ok;
}

QString OrderCollection::layoutPath(const QString& fileName) const {
    return QDir(m_workingFolder).filePath(fileName);
}

// A layout file that cannot be loaded is replaced by the built-in layout, so callers get a usable
// layout in any case.
GridLayout OrderCollection::loadLayout(OrderGrid g) const {
    return loadLayoutFile(layoutPath(currentLayoutFile(g))).value_or(builtInLayout(g));
}

bool OrderCollection::saveLayout(OrderGrid g, const GridLayout& layout) const {
    return saveLayoutFile(layoutPath(currentLayoutFile(g)), layout);
}

// Puts the stored settings, the running settings and both grid layouts back to standard, and
// returns the layouts for the caller to apply.
OrderCollection::StandardLayouts OrderCollection::tableStandard() {
    // Errors are ignored: whatever can be reset is reset.
    if (auto key = SettingsKey::open(true)) {
        key->writeInteger(QStringLiteral("penz"), 0);
        key->writeInteger(QStringLiteral("nyelv"), 1);
        key->sync();
    }
    // Set even when the settings key could not be opened, so the running program switches to
    // language 1 regardless.
    m_dm.setLanguage(1);
    m_settings.printFormat = 0;
    m_settings.language = 1;
    StandardLayouts r;
    for (OrderGrid g : {OrderGrid::Partial, OrderGrid::Order}) {
        // Reads the default layout file but saves under the current one, so that loadLayout finds
        // the reset layout next time. If saving fails, the returned layout is still the reset one.
        GridLayout l = loadLayoutFile(layoutPath(defaultLayoutFile(g))).value_or(builtInLayout(g));
        applyDescriptionField(l, QStringLiteral("nemet"));
        applyArticleNumber(l, false);
        saveLayout(g, l);
        (g == OrderGrid::Partial ? r.partial : r.order) = l;
    }
    return r;
}

} // namespace hv
