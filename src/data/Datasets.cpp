/*
 * Holds the fixed catalogue of datasets: which table each name stands for, and which extra fields
 * it gets by lookup or calculation. The catalogue is built once, on first use, and handed out by
 * reference. findDataset finds an entry by name, and the DatasetDef methods then find lookups,
 * calculated fields and the table definition in it. Name searches try the exact spelling first and
 * then ignore case.
 */
#include "data/Datasets.h"

#include "data/Schema.h"

#include <QHash>

namespace hv {

namespace {

// Reads as: take key from the own row, find it as targetKey in the dataset target, and deliver
// result under name. In Tblmodul, Szin takes the row's Szinkod, finds it in Tblszin and gives
// Szinnev. The names pass as const char* into QString, which reads them as UTF-8, so accented ones
// depend on this file's encoding.
LookupDef L(const char* name, const char* key, const char* target, const char* targetKey, const char* result,
            int size = 0) {
    return {name, key, target, targetKey, result, size};
}

// A description lookup whose result follows the language setting.
LookupDef LL(const char* name, const char* key, const char* target, const char* targetKey, QStringList fields,
             int size = 0) {
    // The second field of the list doubles as the plain result, Nemet for both lists below.
    // value(1) yields an empty string for a shorter list instead of failing.
    LookupDef l{name, key, target, targetKey, fields.value(1), size, true, fields};
    return l;
}

// The order matters in both lists, since LL picks by position.
const QStringList kArticleDesc{"BEZEICHN", "Nemet", "Szerb"};
const QStringList kNameDesc{"Megnevezes", "Nemet", "Szerb"};

// Shared by tblkigyujt (true) and Tblreszossz (false). The two differ in the letter case of three
// names and in the size of Megnevezes, 45 against 50.
QList<LookupDef> orderLookups(bool orderList) {
    return {L("BSNR2", "BSNR", "Tblarlista", "BSNR", "BSNR2"),
            L(orderList ? "Rendelesszam" : "rendelesszam", "BSNR", "Tblarlista", "BSNR", "ARTIKEL"),
            L("Megnevezes", "BSNR", "Tblarlista", "BSNR", "BEZEICHN", orderList ? 45 : 50),
            L("pe", "BSNR", "Tblarlista", "BSNR", "PE"),
            L(orderList ? "kpe" : "Kpe", "BSNR", "Tblarlista", "BSNR", "Kpe"),
            L("nemet", "BSNR", "Tblarlista", "BSNR", "Nemet", 35),
            L("szerb", "BSNR", "Tblarlista", "BSNR", "Szerb", 35),
            L(orderList ? "WG" : "wg", "BSNR", "Tblarlista", "BSNR", "kod", 2)};
}

// Entries are filled by position, and empty braces hold the place of members without a value.
// Several datasets may share a table, as Tblarlista, Tblfix and Tblarlistabeolv do with arlista,
// but their names must differ in more than case: the lower-case index in findDataset would keep
// just the later one.
QList<DatasetDef> build() {
    const QStringList price{"ar", "ar2", "ear", "ear2", "gew"};
    QList<DatasetDef> d;
    d << DatasetDef{"Tblmodul", "modul", {},
                    {L("Nyitas", "Nyitaskod", "Tblnyitas", "Nyitaskod", "Megnevezes"),
                     L("Szin", "Szinkod", "Tblszin", "Szinkod", "Szinnev"),
                     L("modulnev", "Modulkod", "Tblmodulnev", "Modulkod", "Modulnev", 40),
                     L("Megnevezes", "BSNR", "Tblarlista", "BSNR", "BEZEICHN")}};
    d << DatasetDef{"Tblarlista", "arlista", {},
                    {L("wg", "Grupp", "Tblrabat", "PG", "Rab"), L("kod", "Grupp", "Tblrabat", "PG", "alias"),
                     L("nev", "Grupp", "Tblrabat", "PG", "Neve", 25)},
                    {"ar"}};
    d << DatasetDef{"tblkigyujt", "osszesit", {}, orderLookups(true), price, {}, true};
    d << DatasetDef{"Tblreszossz", "reszosszesit", {}, orderLookups(false), price, {}, true};
    d << DatasetDef{"Tblgarnitur", "garnitura", {},
                    {L("nev", "Modulkod", "Tblmodulnev", "Modulkod", "Modulnev", 35),
                     L("Gnev", "Garkod", "tbltipus", "Tipuskod", "Megnevezes", 30)},
                    {}, {}, true};
    d << DatasetDef{"tbltipus", "tipus", {}, {}, {}, {}, true};
    d << DatasetDef{"Tblszin", "szinnev"};
    d << DatasetDef{"Tblnyitas", "nyitasirany"};
    d << DatasetDef{"Tbltarol", "tarolo"};
    d << DatasetDef{"Tblmodulnev", "modulnev"};
    d << DatasetDef{"Tblmodulkarb", "modul", {},
                    {L("Megnevezes", "BSNR", "Tblarlista", "BSNR", "BEZEICHN", 50),
                     L("nemet", "BSNR", "Tblarlista", "BSNR", "Nemet", 50),
                     L("szerb", "BSNR", "Tblarlista", "BSNR", "Szerb", 50),
                     L("szin", "Szinkod", "Tblszin", "Szinkod", "Szinnev"),
                     L("nyitas", "Nyitaskod", "Tblnyitas", "Nyitaskod", "Megnevezes"),
                     L("Mnev", "Modulkod", "Tblmodulnev", "Modulkod", "Modulnev"),
                     L("Artikel", "BSNR", "Tblarlista", "BSNR", "ARTIKEL")},
                    {}, {"Modulkod"}};
    d << DatasetDef{"Tblvevo", "vevo"};
    d << DatasetDef{"Tblrendel", "rendeles", {},
                    {LL("nev", "BSNR", "Tblarlista", "BSNR", kArticleDesc, 50),
                     L("artikel", "BSNR", "Tblarlista", "BSNR", "ARTIKEL"), L("PE", "BSNR", "Tblarlista", "BSNR", "PE"),
                     L("ar", "BSNR", "Tblarlista", "BSNR", "PREIS"), L("grupp", "BSNR", "Tblarlista", "BSNR", "Grupp"),
                     L("kar", "BSNR", "Tblarlista", "BSNR", "Kpreis")},
                    {}, {}, true};
    d << DatasetDef{"tblrkapcs", "rkapcs", {}, {L("Név", "Vevokod", "Tblvevo", "Vevokod", "Vevonev")}};
    // Same table and lookup as tblrkapcs under another field name. Ignoring case does not make é
    // equal to e, so nev does not find Név there.
    d << DatasetDef{"Tblmkapcs", "rkapcs", {}, {L("nev", "Vevokod", "Tblvevo", "Vevokod", "Vevonev")}};
    d << DatasetDef{"Tblprofil", "converter", {}, {L("artikel", "REHAU", "Tblarlista", "BSNR", "ARTIKEL")}};
    d << DatasetDef{"Tblkeszlet", "keszlet", {},
                    {L("artikel", "Bsnr", "Tblarlista", "BSNR", "ARTIKEL", 50),
                     LL("megnevezes", "Bsnr", "Tblarlista", "BSNR", kArticleDesc, 50),
                     L("cse", "Bsnr", "Tblarlista", "BSNR", "PE"), L("pe", "Bsnr", "Tblarlista", "BSNR", "PE"),
                     L("Kpe", "Bsnr", "Tblarlista", "BSNR", "Kpe")},
                    {"Ar", "ar2", "ear", "ear2"}, {}, true};
    d << DatasetDef{"Tblkeszlet2", "osszesit", {"BSNR", "Darab", "Keszet"},
                    {L("Artikel", "BSNR", "Tblarlista", "BSNR", "ARTIKEL"),
                     L("Megnevezes", "BSNR", "Tblarlista", "BSNR", "BEZEICHN", 50),
                     L("keszlet", "BSNR", "Tblkeszlet", "Bsnr", "Darab"), L("pe", "BSNR", "Tblarlista", "BSNR", "PE")}};
    d << DatasetDef{"tblconv", "converter"};
    d << DatasetDef{"tblprofildat", "profil", {},
                    {LL("neve", "Sorsz", "Tblprofil", "Sorsz", kNameDesc, 50),
                     LL("megn", "Bsnr", "Tblarlista", "BSNR", kArticleDesc, 50),
                     L("artikel", "Sorsz", "Tblprofil", "Sorsz", "artikel", 50),
                     L("Artikel2", "Bsnr", "Tblarlista", "BSNR", "ARTIKEL", 25)},
                    {}, {"Ind"}};
    d << DatasetDef{"Tblprofineve", "profilnev", {}, {}, {}, {"Nev"}};
    d << DatasetDef{"Tblmanual", "manual", {},
                    {L("Megnevezés", "BSNR", "Tblarlista", "BSNR", "BEZEICHN", 40),
                     L("pe", "BSNR", "Tblarlista", "BSNR", "PE"), L("Kpe", "BSNR", "Tblarlista", "BSNR", "Kpe"),
                     L("BSNR2", "BSNR", "Tblarlista", "BSNR", "BSNR2"), L("PG", "BSNR", "Tblarlista", "BSNR", "Grupp"),
                     L("wg", "BSNR", "Tblarlista", "BSNR", "wg")},
                    {}, {}, true};
    d << DatasetDef{"tblnaplo", "naplo", {}, {}, {}, {}, true};
    d << DatasetDef{"Tblimport", "import", {}, {}, {}, {}, true};
    d << DatasetDef{"tblfilenev", "filenev"};
    d << DatasetDef{"modul", "modul"};
    d << DatasetDef{"profil", "profil"};
    d << DatasetDef{"Tblfix", "arlista"};
    d << DatasetDef{"Tblarlistabeolv", "arlista"};
    d << DatasetDef{"Tblrabat", "rabat", {}, {}, {}, {}, true};
    d << DatasetDef{"tblqrabat", "rabat"};
    d << DatasetDef{"TBLK005", "k005", {}, {L("Megnevezes", "BSNR", "Tblarlista", "BSNR", "Nemet")}, {}, {}, true};
    d << DatasetDef{"tblholz", "holz"};
    return d;
}

} // namespace

// The list never changes after it is built, so pointers to its entries stay valid until the
// program ends. The first call must not come from another file's static initialisation, because
// build() uses the two description lists, which are file-scope objects themselves.
const QList<DatasetDef>& datasetCatalog() {
    static const QList<DatasetDef> d = build();
    return d;
}

// Gives null for an unknown name. Both indexes store positions in the catalogue: Tblvevo is found
// in the exact one, while TBLVEVO misses there and is found as tblvevo in the other.
const DatasetDef* findDataset(const QString& name) {
    static const QHash<QString, int> idx = [] {
        QHash<QString, int> h;
        for (int i = 0; i < datasetCatalog().size(); ++i)
            h.insert(datasetCatalog()[i].name.toLower(), i);
        return h;
    }();
    static const QHash<QString, int> exact = [] {
        QHash<QString, int> h;
        for (int i = 0; i < datasetCatalog().size(); ++i)
            h.insert(datasetCatalog()[i].name, i);
        return h;
    }();
    // Lookups name their target as declared: no lower-case copy for those.
    if (const auto e = exact.find(name); e != exact.end())
        return &datasetCatalog()[*e];
    const auto it = idx.find(name.toLower());
    return it == idx.end() ? nullptr : &datasetCatalog()[*it];
}

// The second pass starts after the first has failed for the whole list, so an exact spelling wins
// over an earlier entry that differs in case. The pointer leads into this object's own list and is
// valid as long as that list is.
const LookupDef* DatasetDef::lookup(const QString& n) const {
    for (const auto& l : lookups)
        if (l.name == n)
            return &l;
    for (const auto& l : lookups)
        if (l.name.compare(n, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

const TableDef* DatasetDef::tableDef() const {
    // The result is remembered on first use, even though the method is const. While findTable
    // gives null nothing is remembered, and the next call searches again.
    if (!m_tableDef)
        m_tableDef = findTable(table);
    return m_tableDef;
}

bool DatasetDef::hasCalc(const QString& n) const {
    // Ar in Tblkeszlet is found directly when asked for as Ar, and by the loop below when asked
    // for as ar.
    if (calcFields.contains(n))
        return true;
    for (const auto& c : calcFields)
        if (c.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace hv
