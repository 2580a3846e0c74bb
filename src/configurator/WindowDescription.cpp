/*
 * Plays a written window description into a set selection model, step by step, and records what
 * could not be done. WindowDriver builds an environment over the data module, restores the start
 * choices into the model and activates it. describe() then resolves the type, clicks groups and
 * boxes, types the sizes and finally tries the Next button. Each step goes through the same retry
 * helper, which adds a label to m_skipped on failure, and the run ends early if no type could be
 * chosen.
 */
#include "configurator/WindowDescription.h"

#include "configurator/TdmSelectionEnvironment.h"
#include "data/TDM.h"
#include "platform/SettingsKey.h"

#include <functional>

namespace hv {

namespace {

// Makes captions comparable: the '&' that marks a shortcut key, outer blanks and letter case no
// longer count, so "&Rechts " and "rechts" are equal.
QString folded(QString s) {
    s.remove(u'&');
    return s.trimmed().toCaseFolded();
}

// Captions of the fixed groups in the other description languages (and the
// design-time captions), by item. Type-dependent captions are matched as shown.
const QList<QStringList>& synonyms(Control group) {
    // Each inner list holds the words for one and the same item. Their order does not have to
    // follow the item order of the group, because itemOf looks up the position among the items
    // shown.
    static const QList<QStringList> colour{{"Weiss", "Weiß", "Fehér", "Bela", "white"},
                                           {"Braun", "Barna", "Braon", "brown"},
                                           {"Natur/EV1", "Natur", "EV1", "Natúr", "Prirodna"},
                                           {"Schwarz", "Fekete", "Crna", "black"}};
    static const QList<QStringList> opening{{"Rechts", "Jobb", "Desno", "right"}, {"Links", "Bal", "Levo", "left"}};
    static const QList<QStringList> material{{"KF", "Kunststoff", "Műanyag", "Plastika", "PVC"},
                                             {"Holc", "Holz", "Fa", "Drvo"},
                                             {"Alu", "Aluminium", "LM", "Alumínium", "Aluminijum"}};
    static const QList<QStringList> none;
    switch (group) {
    case Control::Colour:
        return colour;
    case Control::Opening:
        return opening;
    case Control::Material:
        return material;
    default:
        return none;
    }
}

// The type table read once for a whole list of windows. The working type is
// only written through this environment while a window is described, so the
// code it last wrote is the record's without reading the record again.
class KnownTypesEnvironment : public TdmSelectionEnvironment {
public:
    KnownTypesEnvironment(TDM& dm, const QString& root, PictureProbe probe, QList<TypeRow> rows)
        : TdmSelectionEnvironment(dm, root, std::move(probe)), m_rows(std::move(rows)) {}
    QList<TypeRow> typeRows() override { return m_rows; }
    int workingTypeCode() override {
        // Just the first call reads the record; after that the cached code answers, and
        // setWorkingTypeCode keeps it current.
        if (!m_kod)
            m_kod = TdmSelectionEnvironment::workingTypeCode();
        return *m_kod;
    }
    void setWorkingTypeCode(int code) override {
        TdmSelectionEnvironment::setWorkingTypeCode(code);
        m_kod = code;
    }

private:
    QList<TypeRow> m_rows;
    std::optional<int> m_kod;
};

} // namespace

// When the key cannot be opened, the defaults of the struct stand. They agree with the fallbacks
// for single missing values below: language 1 (German), every index 0, every flag false.
DialogStart DialogStart::fromSettingsKey() {
    DialogStart s;
    const auto key = SettingsKey::open(false);
    if (!key)
        return s;
    s.language = key->readInteger(QStringLiteral("nyelv")).value_or(1);
    s.ruvoFilter = key->readBool(QStringLiteral("ruvo")).value_or(false);
    s.variant = key->readInteger(QStringLiteral("pant")).value_or(0);
    s.colour = key->readInteger(QStringLiteral("szin")).value_or(0);
    s.material = key->readInteger(QStringLiteral("anyag")).value_or(0);
    s.opening = key->readInteger(QStringLiteral("nyitas")).value_or(0);
    s.eckband = key->readBool(QStringLiteral("eckband")).value_or(false);
    s.rail = key->readBool(QStringLiteral("ts")).value_or(false);
    return s;
}

// A text that reads as an integer is returned as it is, without looking for it in the rows, so "
// 12 " gives 12 even if no such type exists. Otherwise the first row with a matching name in one
// of the three languages decides.
int WindowDriver::typeCodeOf(const QList<TypeRow>& rows, const QString& text) {
    bool isNumber = false;
    const int code = text.trimmed().toInt(&isNumber);
    if (isNumber)
        return code;
    const QString wanted = folded(text);
    if (wanted.isEmpty())
        return 0;
    for (const TypeRow& r : rows)
        for (const QString& name : {r.nemet, r.megnevezes, r.szerb})
            if (folded(name) == wanted)
                return r.tipuskod;
    return 0;
}

// Tries the shown items first and the synonyms second, so a caption that is on display wins over a
// translation. With the items "Rechts" and "Links", the caption "Bal" matches no item directly; it
// belongs to the word list of "Links", and that word matches item 1.
std::optional<int> WindowDriver::itemOf(Control group, const QStringList& items, const QString& caption) {
    const QString wanted = folded(caption);
    for (int i = 0; i < items.size(); ++i)
        if (folded(items[i]) == wanted)
            return i;
    // Another language's word for an item the group shows.
    for (const QStringList& words : synonyms(group)) {
        bool names = false;
        for (const QString& w : words)
            names = names || folded(w) == wanted;
        if (!names)
            continue;
        for (int i = 0; i < items.size(); ++i)
            for (const QString& w : words)
                if (folded(items[i]) == folded(w))
                    return i;
    }
    return std::nullopt;
}

WindowDriver::WindowDriver(TDM& dm, Prompter& prompter, const DialogStart& start, bool withPictures,
                           const std::optional<QList<TypeRow>>& types) {
    // Left empty, this probe makes the environment fall back to reading BMP headers. Pictures are
    // switched off by a probe that is set but finds nothing.
    PictureProbe none;
    if (!withPictures)
        none = [](const QString&) { return std::optional<QSize>(); };
    if (types)
        m_env = std::make_unique<KnownTypesEnvironment>(dm, dm.folders().utvonal, none, *types);
    else
        m_env = std::make_unique<TdmSelectionEnvironment>(dm, dm.folders().utvonal, none);
    m_model = std::make_unique<SelectionModel>(*m_env, prompter);
    // The list options and the restored choices go in before activate(), so the model is activated
    // with them in place.
    m_model->setTypeListOptions(start.language, start.ruvoFilter);
    m_model->restoreFromSettings(start.variant, start.colour, start.material, start.opening, start.eckband, start.rail);
    m_model->activate();
}

// Defined here because the header only forward-declares TdmSelectionEnvironment, and unique_ptr
// needs the complete type to delete it.
WindowDriver::~WindowDriver() = default;

void WindowDriver::describe(const WindowDescription& d) {
    SelectionModel& m = *m_model;
    // A handler may send the focus elsewhere on the way (the aluminium check
    // focuses the type list); the user then simply tries once more.
    auto attempt = [&](const std::function<bool()>& act, const QString& what) {
        if (!act() && !act())
            m_skipped << what;
    };
    // A type number takes precedence; the name is looked up only when the number is 0. If both are
    // given, the name still serves as the label in the skipped list.
    int type = d.type;
    if (type == 0 && !d.typeName.isEmpty())
        type = typeCodeOf(m_env->typeRows(), d.typeName);
    m_requestedType = type;
    const QString typeLabel = d.typeName.isEmpty() ? QString::number(type) : d.typeName;
    if (type <= 0) {
        m_skipped << QStringLiteral("DBLCtipus %1").arg(typeLabel);
        return;
    }
    // The result is stored inside the lambda, so after a retry m_typeChosen holds the outcome of
    // the last try.
    attempt([&] { return m_typeChosen = m.chooseType(type); }, QStringLiteral("DBLCtipus %1").arg(typeLabel));
    if (!m_typeChosen)
        return;

    const std::pair<Control, const GroupChoice*> groups[] = {{Control::Material, &d.material},
                                                             {Control::Variant, &d.variant},
                                                             {Control::Opening, &d.opening},
                                                             {Control::Colour, &d.colour}};
    for (const auto& [group, choice] : groups) {
        if (!choice->given())
            continue;
        // The label for the skipped list shows the index if there is one, since an index also
        // takes precedence over a caption in the lookup below.
        const QString label = choice->index ? QString::number(*choice->index) : choice->caption;
        const QString what = QStringLiteral("%1 %2").arg(QLatin1String(controlName(group)), label);
        attempt(
            [&, group = group, choice = choice] {
                // Captions are looked up among the items the group shows at this moment.
                const std::optional<int> i =
                    choice->index ? choice->index : itemOf(group, m.control(group).items, choice->caption);
                // Naming what a greyed-out group already shows is no choice at all.
                if (i && !m.usable(group) && m.control(group).index == *i)
                    return true;
                // A caption that names no shown item leaves i empty; the step then fails and is
                // listed as skipped.
                return i && m.clickItem(group, *i);
            },
            what);
    }
    const std::pair<Control, bool> boxes[] = {
        {Control::Cb, d.gear3}, {Control::Cbr, d.gear15}, {Control::Rail, d.rail}, {Control::Eckband, d.corner}};
    // Boxes are only ever ticked here. One that is already ticked stays so even if the description
    // does not ask for it. The state is read back after toggle() because a toggle that went
    // through does not by itself show that the box ended up ticked.
    for (const auto& [box, wanted] : boxes)
        if (wanted && !m.control(box).checked)
            attempt([&, box = box] { return m.toggle(box) && m.control(box).checked; },
                    QLatin1String(controlName(box)));
    const auto typeInto = [&](Control edit, const QString& text) {
        attempt(
            [&] {
                // The number a greyed-out edit already shows is typed by nobody.
                bool shown = false;
                // toInt gives 0 for an empty text too, so `shown` must confirm that a number was
                // really there. An empty greyed-out edit therefore does not count as already
                // showing "0", and the step goes on to typeText.
                if (!m.usable(edit) && m.control(edit).text.trimmed().toInt(&shown) == text.toInt() && shown)
                    return true;
                return m.typeText(edit, text);
            },
            QLatin1String(controlName(edit)));
    };
    typeInto(Control::Width, QString::number(d.width));
    typeInto(Control::Height, QString::number(d.height));
    if (d.third)
        typeInto(Control::Third, QString::number(*d.third));
    if (d.quantity)
        typeInto(Control::Quantity, *d.quantity);
    // The enabled state is kept apart from the press: if Next is disabled, no focus is attempted
    // and m_pressed becomes false; if it is enabled, the press counts only when the model accepts
    // the focus on Next.
    m_enabled = m.nextEnabled();
    m_pressed = m_enabled && m.focus(Control::Next);
}

} // namespace hv
