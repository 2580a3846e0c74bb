// "profile": the profile data sheets, the profile load into the converter and
// the profile exchange of the order lists; "print profile N".
#include "cli/CliData.h"
#include "cli/CliOrder.h"
#include "cli/CliPassword.h"
#include "cli/CliReport.h"
#include "masterdata/ProfileReport.h"
#include "masterdata/ProfileSheets.h"
#include "platform/SettingsKey.h"
#include "session/ProfileLoad.h"

#include <QJsonArray>

namespace hv::cli {

namespace {

// Without a message nothing goes to the prompter here; the caller then reports the failure just by
// the Refused code and, with JSON output, by {"ok": false}.
int profileFail(Context& ctx, const QString& msg = {}) {
    if (!msg.isEmpty())
        ctx.prompter.message(msg, Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return Refused;
}

// doc is taken by value so that "ok" can be added to it. Exactly one of the two forms is printed:
// the text is dropped in JSON mode, the document otherwise, so callers have to put a result into
// both.
int profileDone(Context& ctx, const QString& text, QJsonObject doc) {
    if (ctx.json) {
        doc.insert("ok", true);
        ctx.printJson(doc);
    } else {
        ctx.print(text);
    }
    return Ok;
}

// The optional keeps a typed 0 apart from a failed conversion: "0" gives 0, "12x" gives nullopt.
// Negative numbers pass; whether such a profile or position exists is checked by the callers.
std::optional<int> number(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

int list(Context& ctx, ProfileSheets& ps, const Args& a) {
    std::optional<int> material;
    // A missing --material leaves the filter at nullopt, while a malformed one is a usage error
    // instead of silently listing without the filter.
    if (a.has("material")) {
        material = number(a.value("material"));
        if (!material)
            return Usage;
    }
    const int current = ps.currentProfile();
    QJsonArray arr;
    QStringList text;
    for (const ProfileName& p : ps.profiles(material)) {
        arr.append(QJsonObject{{"Sorsz", p.sorsz}, {"Nev", p.nev}});
        // The star marks the current profile, other rows get a blank to keep the columns aligned.
        // The name is filled in last, since a "%1" inside it would otherwise be taken for a
        // placeholder by a later arg().
        text << QStringLiteral("%1%2\t%3").arg(p.sorsz == current ? "*" : " ").arg(p.sorsz).arg(p.nev);
    }
    return profileDone(ctx, text.join('\n'), {{"profiles", arr}, {"current", current}});
}

int show(Context& ctx, ProfileSheets& ps, int profile) {
    // Looked up first so that an unknown profile is refused, while an existing one with an empty
    // data sheet still succeeds and prints its two heading lines.
    const auto p = ps.profile(profile);
    if (!p)
        return profileFail(ctx, QStringLiteral("Das Profil %1 gibt es nicht.").arg(profile));
    QJsonArray arr;
    QStringList text{QStringLiteral("%1 %2").arg(p->sorsz).arg(p->nev),
                     QStringLiteral("Nr.\tBsnr\tBezeichnung (Aktual)\tBezeichnung (Referenc)\tArtikel\tArtikel2")};
    for (const SheetRow& r : ps.sheet(profile)) {
        arr.append(QJsonObject{{"Sorsz", r.sorsz},
                               {"Bsnr", r.bsnr},
                               {"megn", r.megn},
                               {"neve", r.neve},
                               {"artikel", r.artikel},
                               {"Artikel2", r.artikel2}});
        // The five texts go into one arg() call, which replaces them together; chained calls would
        // substitute again inside an article name that contains a "%" and a digit.
        text
            << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6").arg(r.sorsz).arg(r.bsnr, r.megn, r.neve, r.artikel, r.artikel2);
    }
    return profileDone(ctx, text.join('\n'), {{"Sorsz", p->sorsz}, {"Nev", p->nev}, {"rows", arr}});
}

// The profile becomes the current one (settings row and the "profil" setting)
// and its data sheet goes into the converter's ACTUAL column.
int load(Context& ctx, TDM& dm, ProfileSheets& ps, std::optional<int> profile) {
    // Without a number the current profile is loaded again. It goes through the same existence
    // check as a typed one.
    const int n = profile.value_or(ps.currentProfile());
    if (!ps.profile(n))
        return profileFail(ctx, QStringLiteral("Das Profil %1 gibt es nicht.").arg(n));
    // selectProfile is called only for a real change; its failure ends the command before the
    // setting and the converter are touched.
    if (n != ps.currentProfile() && !ps.selectProfile(n))
        return profileFail(ctx);
    // Written even if n was already current, which brings the setting into line with the settings
    // row. If the key can't be opened, the step is skipped and the load goes on.
    if (auto key = SettingsKey::open(true))
        key->writeInteger(QStringLiteral("profil"), n);
    // Runs after the selection and the setting are written; a failed load doesn't take those two
    // back here.
    const ProfileLoadResult r = loadProfileIntoConverter(dm, n, ProfileLoadMessages::dataSheet());
    if (!r.ok)
        return profileFail(ctx);
    QJsonArray arr;
    QStringList text{
        QStringLiteral("Profil %1 geladen: %2 Positionen, %3 Abweichungen").arg(n).arg(r.positions).arg(r.mismatches)};
    // Read after the load, so the listing shows the converter as the load left it.
    for (const ConverterPosition& p : ps.positions()) {
        arr.append(QJsonObject{{"Sorsz", p.sorsz}, {"REHAU", p.rehau}, {"ACTUAL", p.actual}});
        text << QStringLiteral("%1\t%2\t%3").arg(p.sorsz).arg(p.rehau, p.actual);
    }
    return profileDone(ctx, text.join('\n'),
                       {{"Profil", n}, {"positions", r.positions}, {"mismatches", r.mismatches}, {"converter", arr}});
}

int search(Context& ctx, ProfileSheets& ps, const QString& bsnr) {
    // No value means the search failed. An empty list is a valid answer and is reported as success
    // with no lines.
    const auto lines = ps.searchArticle(bsnr);
    if (!lines)
        return profileFail(ctx);
    return profileDone(ctx, lines->join('\n'), {{"lines", QJsonArray::fromStringList(*lines)}});
}

// Changes of the data sheets: the editable data sheet window is behind the administrator password.
int edit(Context& ctx, ProfileSheets& ps, const Args& a) {
    const QStringList& p = a.positional();
    const QString sub = p.first();
    // Counts include the sub-command itself: "delete 5" is 2 words, "copy 5 6" is 3 and "set 5 12
    // ABC" is 4. run passes just these four names, so the last case is set. The check also guards
    // the p[1] to p[3] accesses below.
    const int words = sub == "create" || sub == "delete" ? 2 : sub == "copy" ? 3 : 4;
    if (p.size() != words)
        return Usage;
    // Numbers are converted up front, with 0 standing in where a sub-command has none: create
    // takes a name in p[1], and create and delete have no second number. For "set 5 12 ABC" first
    // is 5 and second 12. Malformed input therefore ends in Usage before the password is asked
    // for.
    std::optional<int> first = sub == "create" ? std::optional<int>(0) : number(p[1]);
    std::optional<int> second = words > 2 ? number(p[2]) : std::optional<int>(0);
    if (!first || !second)
        return Usage;
    // Has to stay ahead of the branches below, as each of them changes the data sheets.
    if (!checkPassword(ctx, a, StoredPassword::Kind::Administrator))
        return profileFail(ctx);
    if (sub == "create") {
        // The new number comes from createProfile; the row count is read back from the sheet
        // afterwards and appears in the JSON output only.
        const auto n = ps.createProfile(p[1]);
        if (!n)
            return profileFail(ctx);
        return profileDone(ctx, QStringLiteral("Profil %1 \"%2\" angelegt").arg(*n).arg(p[1].trimmed()),
                           {{"Sorsz", *n}, {"rows", int(ps.sheet(*n).size())}});
    }
    if (sub == "delete") {
        if (!ps.deleteProfile(*first))
            return profileFail(ctx);
        return profileDone(ctx, QStringLiteral("Profil %1 gelöscht").arg(*first), {{"Sorsz", *first}});
    }
    if (sub == "copy") {
        if (!ps.copyProfile(*first, *second))
            return profileFail(ctx);
        return profileDone(ctx, QStringLiteral("Profil %1 nach %2 kopiert").arg(*first).arg(*second),
                           {{"source", *first}, {"target", *second}});
    }
    // set N POSITION BSNR
    for (const SheetRow& r : ps.sheet(*first))
        if (r.sorsz == *second) {
            // The user names a position, but setArticle works on the row id, hence the search
            // through the sheet. The loop ends at the first row with that position. The reply
            // shows the article trimmed and in capitals: " ab1 " is reported as "AB1".
            if (!ps.setArticle(r.rowid, p[3]))
                return profileFail(ctx);
            return profileDone(
                ctx,
                QStringLiteral("Profil %1, Position %2: %3").arg(*first).arg(*second).arg(p[3].trimmed().toUpper()),
                {{"Sorsz", *second}, {"Bsnr", p[3].trimmed().toUpper()}});
        }
    return profileFail(ctx, QStringLiteral("Das Profil %1 hat keine Position %2.").arg(*first).arg(*second));
}

// Opens the data set once and hands it to the sub-command. ps works on *dm and is declared after
// it, so it is destroyed first; keep that order.
int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.isEmpty())
        return Usage;
    const QString sub = p.first();
    auto dm = openData(ctx);
    if (!dm)
        return profileFail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    ProfileSheets ps(*dm, ctx.prompter);
    if (sub == "list" && p.size() == 1)
        return list(ctx, ps, a);
    if (sub == "show" && p.size() == 2) {
        const auto n = number(p[1]);
        return n ? show(ctx, ps, *n) : Usage;
    }
    if (sub == "load" && p.size() <= 2) {
        // Keeps "load" and "load x" apart: the first leaves n empty and means the current profile,
        // the second is a usage error.
        const auto n = p.size() == 2 ? number(p[1]) : std::optional<int>();
        if (p.size() == 2 && !n)
            return Usage;
        return load(ctx, *dm, ps, n);
    }
    if (sub == "exchange" && p.size() == 1) {
        // The order window's "Profiländerung": the same code as "order exchange".
        OrderCollection oc(*dm, ctx.prompter, dm->folders().utvonal);
        return exchange(ctx, oc, a);
    }
    if (sub == "search" && p.size() == 2)
        return search(ctx, ps, p[1]);
    // No word count is tested here, because edit needs a different one for each of the four.
    if (sub == "create" || sub == "delete" || sub == "copy" || sub == "set")
        return edit(ctx, ps, a);
    return Usage;
}

Registrar profileCmd({"profile",
                      "profile list [--material I] | show N | load [N] | "
                      "exchange [--partial] [--profile N] [--type N] [--material I] [--opening I] | search BSNR | "
                      "create NAME | delete N | copy FROM TO | set N POSITION BSNR   "
                      "(create, delete, copy and set take the administrator password: --password P or the terminal)",
                      {{"material", "N", "list, exchange: the material"},
                       {"partial", {}, "exchange: in the partial summary"},
                       {"profile", "N", "exchange: the profile data sheet"},
                       {"type", "N", "exchange: the type"},
                       {"opening", "N", "exchange: the opening direction"},
                       passwordOption(), passwordStdinOption()},
                      run});

// The positional words are the report kind and the number, as in "profile 3". The profile is
// looked up before its sheet, both to refuse an unknown number and because its name goes into the
// report.
int printProfile(Context& ctx, const Args& a, const QString& pdf) {
    if (a.positional().size() != 2) // "profile N"
        return Usage;
    const auto n = number(a.positional().at(1));
    if (!n)
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return refuse(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    ProfileSheets ps(*dm, ctx.prompter);
    const auto p = ps.profile(*n);
    if (!p)
        return refuse(ctx, QStringLiteral("Das Profil %1 gibt es nicht.").arg(*n));
    const TableDataSource data = profileReportData(ps.sheet(*n));
    return writeReportPdf(ctx, "profile", buildProfileReport(p->nev), data, {}, pdf);
}

PrintKindRegistrar profilePrint({"profile", "profile N", {}, printProfile});

} // namespace

} // namespace hv::cli
