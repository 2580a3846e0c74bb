// "order activate" and "order exchange": the order window's activation with
// its automatic exchange, and the manual exchange of the profile converter.
#include "cli/CliData.h"
#include "cli/CliOrder.h"
#include "data/TDM.h"
#include "orders/OrderSettings.h"
#include "orders/ProfileExchangeChoice.h"

namespace hv::cli {

namespace {

// A flag that is absent yields the fallback unchecked, so a caller may pass a negative one as a
// marker. A flag that is given must parse as an integer of 0 or more, and std::nullopt means it
// did not: "--profile -3" gives nullopt, while leaving out --profile gives the -1 passed by
// exchange.
std::optional<int> wholeNumber(const Args& a, const char* flag, int fallback) {
    if (!a.has(flag))
        return fallback;
    bool ok = false;
    const int v = a.value(flag).toInt(&ok);
    if (!ok || v < 0)
        return std::nullopt;
    return v;
}

QString yesNo(bool b) {
    return b ? QStringLiteral("ja") : QStringLiteral("nein");
}

// Wood profiles (62-66) are offered for wooden windows only, the others for the rest.
bool profileOffered(int sorsz, int material) {
    const bool wood = sorsz >= 62 && sorsz <= 66;
    // Material 1 is the wooden case: profile 64 is offered with material 1 and not with 0, profile
    // 10 the other way round.
    return material == 1 ? wood : !wood;
}

} // namespace

// Builds the dialog's choice from the flags, where the set selection dialog would have supplied
// it. Without --type the Kod of the tarolo row is taken; material and opening fall back to 0. One
// malformed flag rejects the whole choice, which both commands turn into Usage.
std::optional<DialogChoice> storedChoice(OrderCollection& oc, const Args& a) {
    const auto type = wholeNumber(a, "type", oc.dm().tarolo().value(QStringLiteral("Kod")).toInt());
    const auto material = wholeNumber(a, "material", 0);
    const auto opening = wholeNumber(a, "opening", 0);
    if (!type || !material || !opening)
        return std::nullopt;
    return DialogChoice{*type, *material, *opening};
}

// Mixes the result of one activation with the flags held by the collection, so it must be called
// after activate or it reports the earlier state. The Eprofil field counts as visible only while
// the automatic exchange is on, and its text is blank when that is off.
QJsonObject activationJson(OrderCollection& oc, const OrderActivation& r) {
    return {{"autoExchange", r.autoExchange},
            {"autoExchangeSwitchedOff", r.autoExchangeSwitchedOff},
            {"exchanged", r.exchanged},
            {"Eprofil", QJsonObject{{"visible", r.autoExchange && r.profileFieldVisible},
                                    {"text", r.autoExchange ? r.profileFieldText : QString()}}},
            {"ConvertPending", oc.ConvertPending},
            {"ProfileConverted", oc.ProfileConverted},
            {"convertedProfile", oc.ProfileConverted ? oc.convertedProfileName() : QString()}};
}

QString activationText(OrderCollection& oc, const OrderActivation& r) {
    QStringList out;
    if (r.autoExchangeSwitchedOff)
        out << QStringLiteral("\"Automatisch taushen\" ausgeschaltet (Profil und Material passen nicht zusammen)");
    out << QStringLiteral("Automatisch taushen: %1; getauscht: %2").arg(yesNo(r.autoExchange), yesNo(r.exchanged));
    // A hidden field prints as "verborgen" even if it has a text, whereas the JSON still carries
    // that text next to visible = false as long as the automatic exchange is on.
    out << QStringLiteral("Eprofil: %1")
               .arg(r.autoExchange && r.profileFieldVisible ? QStringLiteral("\"%1\"").arg(r.profileFieldText)
                                                            : QStringLiteral("verborgen"));
    out << QStringLiteral("ConvertPending: %1; ProfileConverted: %2")
               .arg(yesNo(oc.ConvertPending), yesNo(oc.ProfileConverted));
    return out.join('\n');
}

// The window opened after "Weiter.." (or with --article by the main window's
// "Artikel"), activated with the choice of the set selection dialog.
int activate(Context& ctx, OrderCollection& oc, const Args& a) {
    // Parsed before the order is started, so that a usage error returns without having changed it.
    const std::optional<DialogChoice> choice = storedChoice(oc, a);
    if (!choice)
        return Usage;
    if (a.has("article"))
        oc.startFromArticleCommand();
    else
        oc.startFromConfigurator();
    // The start call above has to come first, since activate works on the collection it has set
    // up. The flags and the partial summary are read only afterwards, to show the state the
    // activation leaves.
    const OrderActivation r = oc.activate(*choice);
    Store& store = oc.dm().store();
    QJsonObject o = activationJson(oc, r);
    o.insert("partial", quantitiesJson(store, "reszosszesit"));
    return orderDone(
        ctx, true, activationText(oc, r) + QStringLiteral("\nTeilsumme:\n") + quantitiesText(store, "reszosszesit"), o);
}

// "&Profiländerung" / "Profiländerun&g" with "&Tauschen" in the converter:
// --profile chooses the profile as the converter's list does.
int exchange(Context& ctx, OrderCollection& oc, const Args& a) {
    const std::optional<DialogChoice> choice = storedChoice(oc, a);
    // The fallback -1 stands for "no profile asked for". It cannot be typed, because wholeNumber
    // rejects negative input.
    const std::optional<int> profile = wholeNumber(a, "profile", -1);
    if (!choice || !profile)
        return Usage;
    TDM& dm = oc.dm();
    // The target decides both what the converter works on and which table is listed at the end: 1
    // is the partial summary (reszosszesit), 2 the order list (osszesit).
    const int target = a.has("partial") ? 1 : 2;
    ProfileExchangeChoice converter(oc);
    converter.prepare(target, *choice, true);
    // The checks run only for a profile that differs from the one prepare has already chosen, so
    // prepare must come before this comparison. With 12 chosen, "--profile 12" or no flag goes
    // straight to the exchange, while "--profile 0" is refused as not existing.
    if (*profile >= 0 && *profile != converter.chosen()) {
        if (*profile == 0 || !dm.store().findFirst(QStringLiteral("profilnev"), QStringLiteral("Sorsz"), *profile))
            return orderFail(ctx, QStringLiteral("Das Profil %1 gibt es nicht.").arg(*profile));
        // Tested after the lookup, so an unknown number is reported as missing and not as
        // unsuitable for the material.
        if (!profileOffered(*profile, choice->material))
            return orderFail(ctx, QStringLiteral("Das Profil %1 wird für das Material %2 nicht angeboten.")
                                      .arg(*profile)
                                      .arg(choice->material));
        converter.choose(*profile);
    }
    const std::optional<ProfileExchangeOutcome> done = converter.exchange();
    if (!done)
        return orderFail(ctx);
    const QString table = target == 2 ? QStringLiteral("osszesit") : QStringLiteral("reszosszesit");
    Store& store = dm.store();
    // An outcome with profile 0 is still a success: the text says that nothing was exchanged, and
    // the list follows as usual.
    QString text = done->profil == 0 ? QStringLiteral("Kein Profil gewählt: nichts getauscht")
                                     : QStringLiteral("Profil %1 \"%2\": %3 Positionen mit eigenem Artikel getauscht")
                                           .arg(done->profil)
                                           .arg(done->name)
                                           .arg(done->positions);
    text += QStringLiteral("\n%1:\n").arg(target == 2 ? QStringLiteral("Auftragsliste") : QStringLiteral("Teilsumme")) +
            quantitiesText(store, table);
    return orderDone(ctx, true, text,
                     {{"target", target},
                      {"Profil", done->profil},
                      {"profileName", done->name},
                      {"positions", done->positions},
                      {"lines", quantitiesJson(store, table)}});
}

} // namespace hv::cli
