/*
 * Describes the program's tables once, as data, and answers lookups on that description. Small
 * builder functions make fields and indexes, T joins them into a table, and buildCatalogue lists
 * the tables; tableCatalog builds that list on first use and keeps it. findTable hands out
 * pointers into this one list, so it must stay unchanged once built. Names are matched without
 * regard to case, while the declared spelling is what is stored and returned.
 */
#include "data/Schema.h"

#include <QHash>

namespace hv {

namespace {

// Short builders keep the catalogue readable as a table.
FieldDef S(const char* name, int size = 20) { return {name, FieldType::String, size}; }
FieldDef U(const char* name, int size) {
    FieldDef f = S(name, size);
    f.upperCase = true;
    return f;
}
FieldDef I(const char* name) { return {name, FieldType::Integer}; }
FieldDef SI(const char* name) { return {name, FieldType::Smallint}; }
FieldDef F(const char* name) { return {name, FieldType::Float}; }
FieldDef B(const char* name) { return {name, FieldType::Boolean}; }
FieldDef D(const char* name) { return {name, FieldType::Date}; }
FieldDef A(const char* name) { return {name, FieldType::AutoInc}; }

// req, def, max and disp each take a field by value, change one setting and return it, so they
// nest in any order: max(def(req(I("Rudzar")), 2), 3) is a required integer with default 2 and
// maximum 3.
FieldDef req(FieldDef f) {
    f.required = true;
    return f;
}
FieldDef def(FieldDef f, QVariant v) {
    f.defaultValue = std::move(v);
    return f;
}
FieldDef max(FieldDef f, double m) {
    f.maximum = m;
    return f;
}
FieldDef disp(FieldDef f, const char* mask) {
    f.display = mask;
    return f;
}
// A discount percentage of the settings row: required, default 0, at most 100.
FieldDef pct(const char* name) { return max(def(req(F(name)), 0.0), 100); }

// The two flags are filled by position, unique first and then caseInsensitive. A key allows each
// value once; an idx may repeat values.
IndexDef key(const char* name, QStringList fields) { return {name, std::move(fields), true, false}; }
IndexDef idx(const char* name, QStringList fields, bool ci = false) { return {name, std::move(fields), false, ci}; }

// Indexes, order and the exclusive flag can be left out from the right only, so some entries pass
// empty braces to reach the last flag. The alias is the same for every table built here.
TableDef T(const char* file, const char* sql, QList<FieldDef> fields, QList<IndexDef> indexes = {},
           QStringList orderBy = {}, bool exclusive = false) {
    TableDef t;
    t.file = file;
    t.sqlName = sql;
    t.alias = "diploma";
    t.exclusive = exclusive;
    t.fields = std::move(fields);
    t.indexes = std::move(indexes);
    t.orderBy = std::move(orderBy);
    return t;
}

QList<FieldDef> arlistaFields() {
    return {U("BSNR", 15), U("ARTIKEL", 20), S("BEZEICHN", 50), I("PE"),      F("PREIS"),
            U("BSNR2", 15), S("Nemet", 50),  F("Kpreis"),       I("Kpe"),     S("Szerb", 50),
            I("Grupp"),     S("ROMAN", 50),  F("Epreis"),       F("Fpreis")};
}

// Shared by rabat and rabatexc, which therefore keep the same columns. Rab is required, starts at
// 0.0 and has the maximum 100.
QList<FieldDef> rabatFields() {
    return {I("PG"), S("Neve", 20), disp(max(def(req(F("Rab")), 0.0), 100), "## ##0.00"), S("alias", 3)};
}

QList<FieldDef> modulFields() {
    return {req(S("Modulkod", 7)), req(S("BSNR", 15)), I("Min"),       I("Max"),
            I("Szinkod"),          I("Nyitaskod"),     I("Mennyiseg"), S("TSBSNR", 15)};
}

QList<FieldDef> modulnevFields() { return {S("Modulkod", 7), S("Modulnev", 40), S("ModulnevD", 40)}; }

QList<FieldDef> garnituraFields() { return {I("Garkod"), S("Modulkod", 7), I("Meretkod"), I("Darab"), I("Getriebe")}; }

QList<FieldDef> tipusFields() {
    return {I("Sorsz"), I("Tipuskod"), S("Megnevezes", 30), I("Szmin"),    I("Szmax"), I("Mmin"), I("Mmax"),
            S("Nemet", 30), S("Szerb", 30), max(def(req(I("Rudzar")), 2), 3)};
}

QList<TableDef> buildCatalogue() {
    QList<TableDef> c;
    c << T("arlista.db", "arlista", arlistaFields(), {key("BSNR", {"BSNR"})}, {"BSNR"});
    c << T("rabat.db", "rabat", rabatFields(), {key("PGindex", {"PG"})}, {"PG"}, true);
    c << T("rabatexc.db", "rabatexc", rabatFields(), {key("PGindex", {"PG"})}, {"PG"}, true);
    c << T("csoport.db", "csoport", {I("PG"), def(I("WG"), -1), S("Neve", 20), S("ALIAS", 3), F("Rab")},
           {key("PG", {"PG"})}, {"PG"});
    c << T("csoport1.db", "csoport1", {I("PG"), S("Neve", 20), S("ALIAS", 3), I("WG")});
    // A plain index, so many rows may carry the same Modulkod; in modulnev the same field is a
    // unique key.
    c << T("modul.DB", "modul", modulFields(), {idx("Modulkod", {"Modulkod"})}, {"Modulkod"});
    c << T("modulnev.db", "modulnev", modulnevFields(),
           {key("Modulkod", {"Modulkod"}), idx("Modulnev", {"Modulnev"})}, {"Modulnev"});
    c << T("garnitura.DB", "garnitura", garnituraFields(), {idx("Garkod", {"Garkod"})}, {"Garkod"}, true);
    c << T("tipus.DB", "tipus", tipusFields(), {idx("nev", {"Megnevezes"}, true)}, {}, true);
    c << T("szinnev.DB", "szinnev", {I("Szinkod"), S("Szinnev", 20)}, {key("Szinkod", {"Szinkod"})}, {"Szinkod"});
    c << T("nyitasirany.DB", "nyitasirany", {I("Nyitaskod"), S("Megnevezes", 20)},
           {key("Nyitaskod", {"Nyitaskod"})}, {"Nyitaskod"});
    // No index and no order are declared. The fields from Grupp5 to the end are required but have
    // no default, so a new row has to be given their values before it is posted.
    c << T("tarolo.DB", "tarolo",
           {I("Kod"),
            S("Nev", 7),
            def(I("Vezkod"), 1),
            def(I("Meret"), 1),
            S("Modulkod", 7),
            def(I("Szinkod"), 1),
            def(I("Nyitaskod"), 1),
            pct("ORV"),
            pct("QNT"),
            pct("LM"),
            def(req(I("Nyelv")), 1),
            def(B("KR"), true),
            def(B("Konv"), true),
            pct("Grupp1"),
            pct("Grupp2"),
            pct("Grupp3"),
            pct("Grupp4"),
            I("Profil"),
            def(req(F("Arfolyam")), 260.0),
            S("Vevo", 8),
            pct("HS"),
            req(F("Grupp5")), // the surcharge has no upper limit
            max(req(F("MRL1")), 100),
            max(req(F("MRL3")), 100),
            max(req(F("MRL4")), 100),
            max(req(F("MRL2")), 100),
            max(req(F("MRL5")), 100),
            max(req(F("Pant")), 100),
            max(req(F("IP")), 100)});
    c << T("converter.DB", "converter",
           {I("Sorsz"), S("REHAU", 15), S("ACTUAL", 15), S("Megnevezes", 50), S("Nemet", 50), S("Szerb", 50)},
           {key("Sorsz", {"Sorsz"})}, {"Sorsz"});
    c << T("profilnev.DB", "profilnev", {A("Sorsz"), S("Nev", 25)}, {idx("Nev", {"Nev"})}, {"Nev"});
    c << T("Profil.db", "profil", {I("Ind"), I("Sorsz"), U("Bsnr", 15)}, {idx("Ind", {"Ind"})}, {"Ind"});
    {
        QList<FieldDef> v{S("Vevokod", 8), S("Vevonev", 40), S("Isz", 8), S("Varos", 15),
                          S("Utca", 30),   S("Tel", 15),     S("Fax", 15)};
        // Adds 14 float fields after the 7 text fields. Unlike the pct fields they are neither
        // required nor limited; only the default 0.0 is set.
        for (const char* n : {"ORV", "QUINTA", "LM", "PSK", "HS", "Kilincs", "MRL1", "MRL2", "MRL3", "MRL4", "Ruvo",
                              "MRL5", "Pant", "IP"})
            v << def(F(n), 0.0);
        c << T("vevo.db", "vevo", v, {key("Vevokod", {"Vevokod"})}, {"Vevokod"});
    }
    // Rszam is AutoInc here, while rendeles holds it as a plain integer under a non-unique index,
    // so one number can have many rows there.
    c << T("Rkapcs.db", "rkapcs", {S("Vevokod", 8), A("Rszam"), D("Datum"), B("Prof")}, {idx("Vevokod", {"Vevokod"})},
           {"Vevokod"});
    c << T("rendeles.db", "rendeles", {I("Rszam"), S("BSNR", 15), I("Darab")}, {idx("Rszam", {"Rszam"})}, {"Rszam"},
           true);
    // The unique index allows one row per BSNR, with Darab starting at 0; manual, further down,
    // has no index and can hold a number more than once.
    c << T("osszesit.db", "osszesit", {S("BSNR", 15), def(I("Darab"), 0), I("Keszet")}, {key("bsnrindex", {"BSNR"})},
           {"BSNR"}, true);
    c << T("reszosszesit.db", "reszosszesit", {U("BSNR", 15), def(I("Darab"), 0)}, {key("bsnrindex", {"BSNR"})},
           {"BSNR"}, true);
    c << T("manual.db", "manual", {req(U("BSNR", 15)), def(req(I("Db")), 1)}, {}, {}, true);
    c << T("control.db", "control", {S("BSNR", 15), S("BSNR2", 15)}, {}, {}, true);
    c << T("keszlet.DB", "keszlet", {S("Bsnr", 15), I("Darab")}, {idx("Bsnr", {"Bsnr"})}, {"Bsnr"}, true);
    c << T("naplo.db", "naplo",
           {S("Tpus", 50), I("Szel"), I("Mag"), I("ERab"), I("Darab"), S("Anyag", 30), S("Pant", 30),
            S("Eckband", 10), S("Szin", 20), S("Nyitas", 20), S("Profil", 30), S("Ts", 5), S("Rzar", 30)},
           {}, {}, true);
    c << T("Import.DB", "import",
           {req(U("Bsnr", 15)), req(U("bsnr2", 15)), U("artikel", 25), S("Megnevezes", 50), SI("rabatt"), SI("pe"),
            SI("kpe"), disp(F("preis"), "#.00"), disp(F("kpreis"), "#.00"), S("Nemet", 50), req(S("Szerb", 50))},
           {idx("artik", {"artikel"}, true)}, {}, true);
    c << T("K005.db", "k005", {S("BSNR", 24), F("K005")}, {}, {}, true);
    c << T("holz.DB", "holz", {S("alt", 15), S("neu", 15)});
    c << T("filenev.db", "filenev", {S("filenev", 60)});
    // These four reuse the field lists of tipus, garnitura, modulnev and modul but declare no
    // index, order or exclusive flag.
    c << T("tipus1.DB", "tipus1", tipusFields());
    c << T("garnitur1.DB", "garnitur1", garnituraFields());
    c << T("modulnev1.DB", "modulnev1", modulnevFields());
    c << T("modul1.DB", "modul1", modulFields());
    return c;
}

} // namespace

// The static local is built on the first call, and C++ guards that against concurrent first calls.
// Callers get a reference to the one list.
const QList<TableDef>& tableCatalog() {
    static const QList<TableDef> c = buildCatalogue();
    return c;
}

// Arlista.DB becomes arlista. A name without a dot, or with one only at the start, is lowered
// whole.
static QString stem(const QString& name) {
    const int dot = name.lastIndexOf('.');
    return (dot > 0 ? name.left(dot) : name).toLower();
}

// The hash maps each sqlName to its position in the catalogue. A sqlName has to be declared in
// lower case, since stem lowers the name that is looked up and a capital would never be found.
const TableDef* findTable(const QString& name) {
    static const QHash<QString, int> byStem = [] {
        QHash<QString, int> h;
        const auto& c = tableCatalog();
        for (int i = 0; i < c.size(); ++i)
            h.insert(c[i].sqlName, i);
        return h;
    }();
    const auto it = byStem.find(stem(name));
    return it == byStem.end() ? nullptr : &tableCatalog()[*it];
}

// The pointer leads into fields and is valid only as long as that list is neither changed nor
// destroyed.
const FieldDef* TableDef::field(const QString& name) const {
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields[i];
}

int TableDef::fieldIndex(const QString& name) const {
    // Callers nearly always use the declared spelling: try that before the case-blind compare.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return i;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TableDef::canonicalField(const QString& name) const {
    const FieldDef* f = field(name);
    return f ? f->name : QString();
}

// The first unique index in declared order wins: rabat gives PGindex, while modul has only a plain
// index and gives null.
const IndexDef* TableDef::uniqueKey() const {
    for (const auto& i : indexes)
        if (i.unique)
            return &i;
    return nullptr;
}

QString fieldTypeName(FieldType t) {
    switch (t) {
    case FieldType::String: return "String";
    case FieldType::Integer: return "Integer";
    case FieldType::Smallint: return "Smallint";
    case FieldType::Float: return "Float";
    case FieldType::Boolean: return "Boolean";
    case FieldType::Date: return "Date";
    case FieldType::AutoInc: return "AutoInc";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

// Tables go by sqlName and fields by declared spelling. Each master field here is its table's
// unique key. One master can have several links, as arlista has five, two of them into modul, so a
// check has to go through every match and not stop at the first link.
const QList<ReferenceLink>& referenceLinks() {
    static const QList<ReferenceLink> links{
        {"szinnev", "Szinkod", "modul", "Szinkod"},    {"nyitasirany", "Nyitaskod", "modul", "Nyitaskod"},
        {"modulnev", "Modulkod", "modul", "Modulkod"}, {"modulnev", "Modulkod", "garnitura", "Modulkod"},
        {"arlista", "BSNR", "modul", "BSNR"},          {"arlista", "BSNR", "modul", "TSBSNR"},
        {"arlista", "BSNR", "profil", "Bsnr"},         {"arlista", "BSNR", "converter", "REHAU"},
        {"arlista", "BSNR", "converter", "ACTUAL"},
    };
    return links;
}

} // namespace hv
