#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace hv {

class TDM;
class Prompter;

// A window profile of profilnev.DB.
struct ProfileName {
    int sorsz = 0;
    QString nev;
};

// A converter position (converter.DB).
struct ConverterPosition {
    qint64 rowid = 0;
    int sorsz = 0;
    QString rehau;  // "BSNR" of the reference profile
    QString actual; // the current profile's article, written by the profile load
    QString megnevezes, nemet, szerb;
    QString artikel; // old order number of the reference article ("Cikk-szám")
};

// A data sheet row (Profil.db) with what the window shows beside it.
struct SheetRow {
    qint64 rowid = 0;
    int ind = 0;
    int sorsz = 0;
    QString bsnr;     // "*": the profile has no article at this position
    QString megn;     // "Bezeichnung (Aktual)": the article's description
    QString neve;     // "Bezeichnung (Referenc)": the position's description
    QString artikel;  // reference article's old order number
    QString artikel2; // profile article's old order number
};

// A catalogue article found by its old order number ("Suchen:").
struct FoundArticle {
    QString bsnr;
    QString description;
};

// The profile data sheets and the converter behind the data sheet window
// TFrmprofil, the profile name window and the converter page. Every change of
// several rows runs in one transaction; a refused change leaves the tables as
// they were. Texts shown go through the prompter.
class ProfileSheets {
public:
    ProfileSheets(TDM& dm, Prompter& prompter);

    // ---- reading ----
    // Profiles in name order; with a material only those offered for it (wood profiles for material 1).
    QList<ProfileName> profiles(std::optional<int> material = std::nullopt);
    std::optional<ProfileName> profile(int sorsz);
    QList<ConverterPosition> positions();
    QList<SheetRow> sheet(int profile);
    // The working record's profile (tarolo.Profil).
    int currentProfile();
    bool selectProfile(int profile); // posts tarolo.Profil

    // Opening the data sheet window: profile 1 is shown; "hiba" when its
    // data sheet does not have one row per converter position.
    bool openWindow();

    // ---- data sheet rows ----
    // Writes an article into a data sheet row ("Einfügen", or typed into the
    // grid): a catalogue order number, or "*" for none. A number missing from
    // the catalogue is refused with "Diese artikel keine im Stamdaten!  ->".
    bool setArticle(qint64 rowid, const QString& bsnr);
    // "Suchen:": the article with this old order number, else the first one starting with it.
    std::optional<FoundArticle> findByOldNumber(const QString& artikel);

    // ---- profiles ----
    // "&Zustande": a new profile with one "*" row per position; it becomes the
    // current profile. Its number, or nothing after the message.
    std::optional<int> createProfile(const QString& name);
    // "&Löschen" of the profile name window, after "Möchten Sie es löschen".
    bool deleteProfile(int profile);
    bool renameProfile(int profile, const QString& name);
    // "Másol": the source's articles into the target's rows, place by place.
    bool copyProfile(int source, int target);

    // "Profilbezogen artikel": the lines of the result list, or nothing when
    // the article is not in the catalogue. `eachProfile` runs per profile scanned.
    std::optional<QStringList> searchArticle(const QString& bsnr, const std::function<void()>& eachProfile = {});
    // "Speichern" of the result list.
    bool saveLines(const QStringList& lines, const QString& path);

    // ---- converter positions (the maintenance page) ----
    // "&Új alkatrész": a position after the last one, with a "*" row in every data sheet.
    std::optional<int> addPosition(const QString& rehau = {}, const QString& megnevezes = {});
    // "&Alkatrész törése": the position and its rows in every data sheet.
    bool deletePosition(qint64 rowid);
    // Edits of the grid and of "Német", "Szerb".
    bool updatePosition(const ConverterPosition& p);

private:
    TDM& m_dm;
    Prompter& m_prompter;
};

} // namespace hv
