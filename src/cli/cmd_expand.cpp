// expand: describe one window in the set selection dialog and expand its set
// into the partial summary, as "Weiter.." does.
#include "cli/CliData.h"
#include "cli/CliWindow.h"
#include "configurator/Expansion.h"
#include "configurator/SelectionExplain.h"
#include "configurator/SelectionModel.h"
#include "configurator/SizeRules.h"
#include "configurator/TdmSelectionEnvironment.h"
#include "data/Filters.h"
#include "data/TableIO.h"
#include "platform/SettingsKey.h"

#include <QJsonArray>
#include <cstdio>
#include <functional>

namespace hv::cli {

namespace {

// Type, width and height are plain numbers because parse refuses a command line without them. The
// optional fields keep "not given" apart from 0, and qty stays text because the expansion takes
// the quantity as typed.
struct Options {
    int type = 0, width = 0, height = 0;
    std::optional<int> third, variant, colour, opening, material;
    std::optional<QString> qty;
    bool gear3 = false, gear15 = false, rail = false, corner = false, raw = false, explain = false;
};

// Whole numbers of the command line; false (wrong usage) on anything else.
bool readNumber(const Args& a, const char* flag, std::optional<int>& out) {
    // A missing flag is no error: out stays empty and the caller decides whether the value was
    // required.
    if (!a.has(flag))
        return true;
    bool ok = false;
    const int v = a.value(flag).toInt(&ok);
    // Negative numbers are refused like text, so "--width -5" is wrong usage. out is written only
    // after this test.
    if (!ok || v < 0)
        return false;
    out = v;
    return true;
}

// Returns nullopt for wrong usage, which run turns into Usage before any data is opened. Ranges
// that depend on the set type are not tested here.
std::optional<Options> parse(const Args& a) {
    if (!a.positional().isEmpty())
        return std::nullopt;
    Options o;
    std::optional<int> type, width, height;
    // Each pair ties a flag to the address of its slot, in the locals or in o, so one loop can
    // read them all. A new numeric option needs a slot and a pair here, and must also be known to
    // the option list of the Registrar.
    for (const auto& [flag, slot] :
         {std::pair{"type", &type}, std::pair{"width", &width}, std::pair{"height", &height},
          std::pair{"third", &o.third}, std::pair{"variant", &o.variant}, std::pair{"colour", &o.colour},
          std::pair{"opening", &o.opening}, std::pair{"material", &o.material}})
        if (!readNumber(a, flag, *slot))
            return std::nullopt;
    // Presence is tested, not the value, so "--type 0" gets past this point.
    if (!type || !width || !height)
        return std::nullopt;
    o.type = *type;
    o.width = *width;
    o.height = *height;
    if (a.has("qty"))
        o.qty = a.value("qty");
    o.gear3 = a.has("gear3");
    o.gear15 = a.has("gear15");
    o.rail = a.has("rail");
    o.corner = a.has("corner");
    o.raw = a.has("raw");
    o.explain = a.has("explain");
    return o;
}

// Lines other than the two named give an empty string, which leaves the field blank in both
// outputs. The text is converted with fromLatin1 in inputText, so names must stay within Latin-1.
const char* handleLineName(HandleLine l) {
    switch (l) {
    case HandleLine::HvLine:
        return "Hebel Hv-Line";
    case HandleLine::HoppeTokyo:
        return "Hebel Hoppe Tokyo";
    default:
        return "";
    }
}

// Shows the values exactly as the expansion receives them. Sizes appear both as numbers and as
// text because the input carries both, and Vezkod is not a stored member but is worked out by
// setKey.
QJsonObject inputJson(const ExpansionInput& in) {
    return {{"Kod", in.kod},
            {"width", in.width},
            {"height", in.height},
            {"third", in.third},
            {"widthText", in.widthText},
            {"heightText", in.heightText},
            {"thirdText", in.thirdText},
            {"quantityText", in.quantityText},
            {"variant", in.variant},
            {"material", in.material},
            {"colour", in.colour},
            {"opening", in.opening},
            {"corner", in.cornerChecked},
            {"railChecked", in.railChecked},
            {"railVisible", in.railVisible},
            {"handle", in.handle.ticked},
            {"handleLine", handleLineName(in.handle.line)},
            {"GearMask", in.gearMask},
            {"Vezkod", in.setKey()}};
}

// Each arg call fills the lowest placeholders still open, so the calls must follow the numbering:
// kod and the set key take %1 and %2, the four texts %3 to %6, the single numbers %7 to %10, the
// five strings %11 to %15, and gearMask %16. A new value in the middle means renumbering the rest.
QString inputText(const ExpansionInput& in) {
    return QStringLiteral("Kod %1, Vezkod %2, Breite %3, Höhe %4, dritte Größe %5, Menge \"%6\"\n"
                          "Tip %7, Material %8, Farbe %9, Öffnung %10, Eckband %11, Schiene %12%13, "
                          "Hebel %14 %15, GearMask %16\n")
        .arg(in.kod)
        .arg(in.setKey())
        .arg(in.widthText, in.heightText, in.thirdText, in.quantityText)
        .arg(in.variant)
        .arg(in.material)
        .arg(in.colour)
        .arg(in.opening)
        .arg(in.cornerChecked ? "ja" : "nein", in.railChecked ? "ja" : "nein", in.railVisible ? "" : " (verborgen)",
             in.handle.ticked ? "ja" : "nein", QString::fromLatin1(handleLineName(in.handle.line)))
        .arg(in.gearMask);
}

QJsonObject controlJson(const ControlState& c) {
    QJsonObject o{{"caption", c.caption}, {"text", c.text},       {"enabled", c.enabled},
                  {"visible", c.visible}, {"checked", c.checked}, {"index", c.index}};
    // The key is left out for a control without entries, which is why the help text marks items as
    // optional.
    if (!c.items.isEmpty())
        o.insert("items", QJsonArray::fromStringList(c.items));
    return o;
}

QJsonObject modelJson(const SelectionModel& m) {
    QJsonObject controls;
    // Relies on the Control values running without gaps from 0 to kControlCount - 1. controlName
    // supplies the key, so two controls with the same name would overwrite each other.
    for (int i = 0; i < kControlCount; ++i)
        controls.insert(QLatin1String(controlName(Control(i))), controlJson(m.control(Control(i))));
    return {{"type", m.typeCode()}, {"typeName", m.typeName()}, {"Szmin", m.szmin()},
            {"Szmax", m.szmax()},   {"Mmin", m.mmin()},         {"Mmax", m.mmax()},
            {"RabMin", m.rabMin()}, {"RabMax", m.rabMax()},     {"controls", controls}};
}

// Enabled and visible are reported separately because a control can be one without the other;
// "inaktiv, sichtbar" is a greyed control.
QString flags(const ControlState& c) {
    QStringList f;
    f << (c.enabled ? "aktiv" : "inaktiv") << (c.visible ? "sichtbar" : "verborgen");
    return f.join(", ");
}

// A shorter view than modelJson: it prints the limits and selected controls, grouped by the kind
// of state that matters for them.
QString modelText(const SelectionModel& m) {
    QString out = QStringLiteral("Typ %1 %2\nBreite %3..%4, Höhe %5..%6, dritte Größe %7..%8 (%9)\n")
                      .arg(m.typeCode())
                      .arg(m.typeName())
                      .arg(m.szmin())
                      .arg(m.szmax())
                      .arg(m.mmin())
                      .arg(m.mmax())
                      .arg(m.rabMin())
                      .arg(m.rabMax())
                      .arg(m.control(Control::ThirdRangeLabel).caption);
    // Choice groups print their entries and the chosen index, so entries A and B with index 1 read
    // as A | B -> 1.
    for (Control g : {Control::Variant, Control::Material, Control::Opening, Control::Colour}) {
        const ControlState& c = m.control(g);
        out += QStringLiteral("%1 \"%2\": %3 -> %4 [%5]\n")
                   .arg(QLatin1String(controlName(g)), c.caption, c.items.join(" | "))
                   .arg(c.index)
                   .arg(flags(c));
    }
    // For input fields the typed text counts, so the caption and the checked state are left out.
    for (Control e : {Control::Width, Control::Height, Control::Third, Control::Quantity}) {
        const ControlState& c = m.control(e);
        out += QStringLiteral("%1 \"%2\" [%3]\n").arg(QLatin1String(controlName(e)), c.text, flags(c));
    }
    // Check boxes show x or - for the tick, followed by the flags, since a hidden or disabled box
    // can still carry a tick.
    for (Control b : {Control::Cb, Control::Cbr, Control::Rail, Control::Eckband}) {
        const ControlState& c = m.control(b);
        out += QStringLiteral("%1 \"%2\": %3 [%4]\n")
                   .arg(QLatin1String(controlName(b)), c.caption, c.checked ? "x" : "-", flags(c));
    }
    for (Control l : {Control::WidthLabel, Control::HeightLabel, Control::ThirdLabel})
        out += QStringLiteral("%1 \"%2\"\n").arg(QLatin1String(controlName(l)), m.control(l).caption);
    return out;
}

// The partial summary as the order window shows it: stored, lookup and calculated fields.
void partialSummary(TDM& dm, QJsonArray& json, QString& text) {
    // The definition must exist, because the result is dereferenced at once. It also fixes the
    // column order: the two stored fields, then the lookups, then the calculated fields.
    const DatasetDef& ds = *findDataset(QStringLiteral("Tblreszossz"));
    QStringList cols{"BSNR", "Darab"};
    for (const LookupDef& l : ds.lookups)
        cols << l.name;
    cols << ds.calcFields;
    text += cols.join('\t') + '\n';
    // The header line is already in text, so an empty summary gives a header alone and an empty
    // JSON array.
    for (const Row& r : dm.rows(ds.name)) {
        QJsonObject o;
        QStringList vals;
        for (const QString& c : cols) {
            // The value is asked from dm together with the definition, not read from r, since cols
            // also names lookup and calculated fields.
            const QVariant v = dm.value(ds, r, c);
            o.insert(c, jsonValue(v));
            vals << valueText(v);
        }
        json.append(o);
        text += vals.join('\t') + '\n';
    }
}

// Collects both output forms side by side; run prints one of them at the end. expanded becomes the
// JSON "ok" and decides the exit code.
struct Outcome {
    QJsonObject json;
    QString text;
    bool expanded = false;
};

// A code outside the list gives an empty name instead of reading past its end: with 5 names, 0 to
// 4 have a name, while -1 and 5 do not.
QString sizeRuleName(int code) {
    const QStringList& names = sizeRuleNames();
    return code >= 0 && code < names.size() ? names[code] : QString();
}

// Set row -> module -> article, with the size rule and the size each row left in Meret.
void traceOutput(const ExpansionTrace& t, Outcome& out) {
    // Called only after a successful expansion. It adds to out.json and out.text, so the text
    // lands between the input and the summary table.
    QJsonArray rows;
    QString text = QStringLiteral("Garnitur %1, Menge %2:\n").arg(t.vezkod).arg(t.quantity);
    for (const ExpansionTrace::SetRowTrace& r : t.rows) {
        QJsonArray articles;
        for (const ExpansionTrace::Article& a : r.articles)
            articles.append(QJsonObject{{"BSNR", a.bsnr}, {"Min", a.min}, {"Max", a.max}, {"Darab", a.pieces}});
        QJsonObject o{{"Modulkod", r.modulkod}, {"Meretkod", r.meretkod}, {"MeretkodName", sizeRuleName(r.meretkod)},
                      {"Darab", r.darab},       {"Getriebe", r.getriebe}, {"taken", r.taken},
                      {"Meret", r.meret},       {"Szinkod", r.szinkod},   {"Nyitaskod", r.nyitaskod},
                      {"articles", articles}};
        // The key appears only when a value was written, so its absence differs from a written 0.
        if (r.written)
            o.insert("written", *r.written);
        if (!r.taken)
            o.insert("skipped", r.skipReason);
        rows.append(o);
        // The JSON object has been appended already, so the skip shortens only the text to the
        // module and the reason.
        if (!r.taken) {
            text += QStringLiteral("  Modul %1 (Getriebe %2): ausgelassen, %3\n")
                        .arg(r.modulkod)
                        .arg(r.getriebe)
                        .arg(r.skipReason);
            continue;
        }
        // The mark after the size depends on whether written holds a value, not on what that value
        // is: without one, the size shown counts as taken over.
        text += QStringLiteral("  Modul %1 x%2, Meretkod %3 \"%4\": Meret %5%6, Szinkod %7, Nyitaskod %8\n")
                    .arg(r.modulkod)
                    .arg(r.darab)
                    .arg(r.meretkod)
                    .arg(sizeRuleName(r.meretkod))
                    .arg(r.meret)
                    .arg(r.written ? QStringLiteral(" (geschrieben)") : QStringLiteral(" (übernommen)"))
                    .arg(r.szinkod)
                    .arg(r.nyitaskod);
        for (const ExpansionTrace::Article& a : r.articles)
            text += QStringLiteral("    -> %1 +%2 (Bereich %3..%4)\n").arg(a.bsnr).arg(a.pieces).arg(a.min).arg(a.max);
    }
    out.json.insert("trace", QJsonObject{{"Vezkod", t.vezkod}, {"quantity", t.quantity}, {"setRows", rows}});
    out.text += text;
}

// Runs the expansion after "Weiter.." set GearMask and marked the working record.
void runExpansion(Context& ctx, TDM& dm, const ExpansionInput& in, Outcome& out, bool explain) {
    // GearMask must be set on dm before the expansion runs, and the working record is posted next
    // with the type code and KR. If that post fails the function returns early, with just the
    // input reported.
    dm.GearMask = in.gearMask;
    out.json.insert("input", inputJson(in));
    out.text += inputText(in);
    if (!dm.postTarolo({{QStringLiteral("Kod"), in.kod}, {QStringLiteral("KR"), true}}))
        return;
    // The trace lives outside the try block because the expansion fills it through a pointer and
    // traceOutput reads it after the expansion object is gone.
    ExpansionTrace trace;
    try {
        SetExpansion expansion(dm);
        if (explain)
            expansion.setTrace(&trace);
        out.expanded = expansion.run(in, ctx.prompter);
    } catch (const StoreError& e) {
        // A store error is shown and then treated like an expansion that returned false, so
        // callers have a single failure case.
        ctx.prompter.message(e.message(), Prompter::Kind::Error);
        out.expanded = false;
    }
    out.json.insert("expanded", out.expanded);
    // A failed run leaves its trace unreported, since it may cover only part of the set.
    if (explain && out.expanded)
        traceOutput(trace, out);
    if (!out.expanded)
        return;
    // The working record is read again here to show what the expansion left in it, as opposed to
    // the values handed in.
    const Row w = dm.tarolo();
    out.json.insert("working", QJsonObject{{"Vezkod", jsonValue(w.value("Vezkod"))},
                                           {"Meret", jsonValue(w.value("Meret"))},
                                           {"Szinkod", jsonValue(w.value("Szinkod"))},
                                           {"Nyitaskod", jsonValue(w.value("Nyitaskod"))},
                                           {"KR", jsonValue(w.value("KR"))}});
    QJsonArray lines;
    QString table;
    partialSummary(dm, lines, table);
    out.json.insert("partial", lines);
    out.text += QStringLiteral("Meret %1, Szinkod %2, Nyitaskod %3\n")
                    .arg(valueText(w.value("Meret")), valueText(w.value("Szinkod")), valueText(w.value("Nyitaskod")));
    out.text += table;
}

// Fills the input straight from the options, without a SelectionModel, so none of the dialog's
// limits or refreshes are applied to the values.
void raw(Context& ctx, TDM& dm, const Options& o, Outcome& out) {
    ExpansionInput in;
    in.kod = o.type;
    // An omitted third size counts as 0, as do the omitted indexes below, whereas the quantity
    // falls back to the text "1".
    in.setSizes(o.width, o.height, o.third.value_or(0));
    in.quantityText = o.qty.value_or(QStringLiteral("1"));
    in.variant = o.variant.value_or(0);
    in.colour = o.colour.value_or(0);
    in.opening = o.opening.value_or(0);
    in.material = o.material.value_or(0);
    in.cornerChecked = o.corner;
    in.railChecked = o.rail;
    // There is no dialog to hide the rail box, so it is taken as visible and --rail alone decides.
    in.railVisible = true;
    // The handle has no option of its own; it comes from the stored settings, the same source the
    // dialog path uses.
    in.handle = HandleSettings::fromSettingsKey();
    in.firstOptionTicked = o.gear3;
    // Both gear flags go into the mask, while --gear3 is also passed on its own as
    // firstOptionTicked.
    in.gearMask = buildGearMask(o.gear3, o.gear15);
    runExpansion(ctx, dm, in, out, o.explain);
}

// The dialog driven as a user would; every step the user could not do is listed.
void throughDialog(Context& ctx, TDM& dm, const Args& a, bool explain, Outcome& out) {
    // The raw arguments are passed on because DescribedWindow carries out the steps itself. w owns
    // the window, so the reference m is used only while w is alive.
    const std::unique_ptr<DescribedWindow> w = DescribedWindow::describe(ctx, dm, a);
    SelectionModel& m = w->model();
    const QJsonArray skipped = QJsonArray::fromStringList(w->skipped());
    out.json.insert("skipped", skipped);
    out.json.insert("weiterEnabled", w->weiterEnabled());
    out.json.insert("weiterPressed", w->weiterPressed());
    // Pressed and enabled are kept apart: the button may be enabled and still not have been
    // pressed, and only a press leads to the expansion.
    const bool pressed = w->weiterPressed();
    const bool enabled = w->weiterEnabled();
    if (pressed)
        runExpansion(ctx, dm, ExpansionInput::fromSelection(m, HandleSettings::fromSettingsKey()), out, explain);
    // The state after the refreshes, before the order window would open.
    out.json.insert("dialog", modelJson(m));
    QString head = modelText(m);
    for (const auto& s : skipped)
        head += QStringLiteral("nicht möglich: %1\n").arg(s.toString());
    // Pressed is tested first, so an enabled button that was pressed is reported as "gedrückt"
    // rather than as merely active.
    head += QStringLiteral("\"Weiter..\" %1\n")
                .arg(pressed   ? "gedrückt"
                     : enabled ? "aktiv, nicht gedrückt"
                               : "nicht aktiv");
    if (explain) {
        // The explanation describes the dialog's limits and blockers, so it is given even when the
        // expansion did not run; the trace needs a successful one.
        const SelectionExplanation e = explainSelection(m);
        out.json.insert("explain", e.toJson());
        head += e.lines().join(u'\n') + u'\n';
    }
    // runExpansion has already put its text into out, so the dialog part is placed in front to
    // keep the order of the steps.
    out.text = head + out.text;
}

int run(Context& ctx, const Args& a) {
    const std::optional<Options> o = parse(a);
    if (!o)
        return Usage;
    auto dm = openData(ctx);
    if (!dm) {
        if (ctx.json)
            ctx.printJson({{"ok", false}});
        // The exit code is Refused, not Usage, because the command line was valid.
        return Refused;
    }
    Outcome out;
    out.json.insert("mode", o->raw ? "raw" : "dialog");
    // Set in advance, since the dialog path may never reach runExpansion and a failed post returns
    // before it writes this key.
    out.json.insert("expanded", false);
    if (o->raw)
        raw(ctx, *dm, *o, out);
    else
        throughDialog(ctx, *dm, a, o->explain, out);
    // "ok" follows the expansion alone. A dialog that was described in full but whose button was
    // not pressed still prints its state and ends with Refused.
    out.json.insert("ok", out.expanded);
    if (ctx.json)
        ctx.printJson(out.json);
    else
        ctx.print(out.text);
    return out.expanded ? Ok : Refused;
}

} // namespace

// Registration happens in the constructor of this static object, before main runs. The dialog's
// options come from DescribedWindow, so both parts read the same flags; only raw and explain are
// added here.
static Registrar reg(
    {"expand",
     "expand --type N --width W --height H [--third T] [--qty Q] [--variant I] [--colour I] [--opening I] "
     "[--material I] [--gear3] [--gear15] [--rail] [--corner] [--raw] [--explain] [--json]\n"
     "      Drives the set selection dialog: activation; type chosen and the list closed; material clicked and left;\n"
     "      variant clicked and left; opening clicked; colour clicked; cb (--gear3), cbr (--gear15), rail, corner\n"
     "      ticked when asked, visible and enabled; width, height, third size, quantity typed; \"Weiter..\" when it "
     "is\n"
     "      enabled. Indexes not given keep the dialog's. --raw expands the given values without the dialog.\n"
     "      JSON: {ok, mode: dialog|raw, expanded, skipped: [what the user could not do], weiterEnabled,\n"
     "      weiterPressed, dialog: {type, typeName, Szmin, Szmax, Mmin, Mmax, RabMin, RabMax, controls: {NAME:\n"
     "      {caption, text, items?, index, enabled, visible, checked}}}, input: {the values \"Weiter..\" handed\n"
     "      over}, working: {Vezkod, Meret, Szinkod, Nyitaskod, KR}, partial: [{BSNR, Darab, lookup and\n"
     "      calculated fields}], messages: [every text shown]}; skipped, weiter* and dialog only without --raw,\n"
     "      input once \"Weiter..\" ran, working and partial once the expansion succeeded.\n"
     "      --explain adds explain: {typeRow, overrides: [{rule, limit, value, reason}], limits, third, "
     "weiterEnabled,\n"
     "      blockers, nearest: {width, height, third}} (not with --raw) and trace: {Vezkod, quantity, setRows:\n"
     "      [{Modulkod, Meretkod, MeretkodName, Darab, Getriebe, taken, skipped, written, Meret, Szinkod,\n"
     "      Nyitaskod, articles: [{BSNR, Min, Max, Darab}]}]} once the expansion succeeded",
     DescribedWindow::options() + Opts{{"raw", {}, "expand the values without the dialog"},
                                       {"explain", {}, "why the limits and the set are as they are"}},
     run});

} // namespace hv::cli
