#!/usr/bin/env python3
"""Builds the demo data set: one CSV file per table in data/demo/.

Everything is invented (Halvorn fittings, a distributor's catalogue, a few
customers) but consistent enough that every rule of the configurator, the
price calculation, the profile and wood exchange and the stored orders can be
tried on it. The output is deterministic: running the script twice gives
byte-identical files.

CSV format: UTF-8 without BOM, comma separator, RFC 4180 quoting, "\n" line
ends, header row = the table's field names in table order, blank = NULL,
"." as decimal point, booleans true/false, dates YYYY-MM-DD.

Standard library only. Usage: scripts/make_demo_data.py [output folder]
"""

import csv
import io
import json
import os
import random
import sys
from collections import OrderedDict, defaultdict

# ---------------------------------------------------------------------------
# Table schema: (field, type, size, upper-case mask).
# Types: S string, I integer, SI smallint, F float, B boolean, D date, A autoinc.
# Strings without a size in the catalogue are 20 wide.
# ---------------------------------------------------------------------------


def S(name, size=20, upper=False):
    return (name, "S", size, upper)


def U(name, size):
    return (name, "S", size, True)


def N(name, kind):
    return (name, kind, None, False)


def I(name):
    return N(name, "I")


def F(name):
    return N(name, "F")


SCHEMA = OrderedDict()
SCHEMA["arlista"] = [U("BSNR", 15), U("ARTIKEL", 20), S("BEZEICHN", 50), I("PE"), F("PREIS"), U("BSNR2", 15),
                     S("Nemet", 50), F("Kpreis"), I("Kpe"), S("Szerb", 50), I("Grupp"), S("ROMAN", 50),
                     F("Epreis"), F("Fpreis")]
SCHEMA["rabat"] = [I("PG"), S("Neve", 20), F("Rab"), S("alias", 3)]
SCHEMA["rabatexc"] = list(SCHEMA["rabat"])
SCHEMA["csoport"] = [I("PG"), I("WG"), S("Neve", 20), S("ALIAS", 3), F("Rab")]
SCHEMA["modul"] = [S("Modulkod", 7), S("BSNR", 15), I("Min"), I("Max"), I("Szinkod"), I("Nyitaskod"),
                   I("Mennyiseg"), S("TSBSNR", 15)]
SCHEMA["modulnev"] = [S("Modulkod", 7), S("Modulnev", 40), S("ModulnevD")]
SCHEMA["garnitura"] = [I("Garkod"), S("Modulkod", 7), I("Meretkod"), I("Darab"), I("Getriebe")]
SCHEMA["tipus"] = [I("Sorsz"), I("Tipuskod"), S("Megnevezes", 30), I("Szmin"), I("Szmax"), I("Mmin"), I("Mmax"),
                   S("Nemet", 30), S("Szerb", 30), I("Rudzar")]
SCHEMA["szinnev"] = [I("Szinkod"), S("Szinnev", 20)]
SCHEMA["nyitasirany"] = [I("Nyitaskod"), S("Megnevezes", 20)]
SCHEMA["tarolo"] = [I("Kod"), S("Nev", 7), I("Vezkod"), I("Meret"), S("Modulkod", 7), I("Szinkod"), I("Nyitaskod"),
                    F("ORV"), F("QNT"), F("LM"), I("Nyelv"), N("KR", "B"), N("Konv", "B"), F("Grupp1"), F("Grupp2"),
                    F("Grupp3"), F("Grupp4"), I("Profil"), F("Arfolyam"), S("Vevo", 8), F("HS"), F("Grupp5"),
                    F("MRL1"), F("MRL3"), F("MRL4"), F("MRL2"), F("MRL5"), F("Pant"), F("IP")]
SCHEMA["converter"] = [I("Sorsz"), S("REHAU", 15), S("ACTUAL", 15), S("Megnevezes", 50), S("Nemet", 50),
                       S("Szerb", 50)]
SCHEMA["profilnev"] = [N("Sorsz", "A"), S("Nev", 25)]
SCHEMA["profil"] = [I("Ind"), I("Sorsz"), U("Bsnr", 15)]
SCHEMA["vevo"] = [S("Vevokod", 8), S("Vevonev", 40), S("Isz", 8), S("Varos", 15), S("Utca", 30), S("Tel", 15),
                  S("Fax", 15)] + [F(n) for n in ("ORV", "QUINTA", "LM", "PSK", "HS", "Kilincs", "MRL1", "MRL2",
                                                  "MRL3", "MRL4", "Ruvo", "MRL5", "Pant", "IP")]
SCHEMA["rkapcs"] = [S("Vevokod", 8), N("Rszam", "A"), N("Datum", "D"), N("Prof", "B")]
SCHEMA["rendeles"] = [I("Rszam"), S("BSNR", 15), I("Darab")]
SCHEMA["osszesit"] = [S("BSNR", 15), I("Darab"), I("Keszet")]
SCHEMA["reszosszesit"] = [U("BSNR", 15), I("Darab")]
SCHEMA["manual"] = [U("BSNR", 15), I("Db")]
SCHEMA["control"] = [S("BSNR", 15), S("BSNR2", 15)]
SCHEMA["keszlet"] = [S("Bsnr", 15), I("Darab")]
SCHEMA["naplo"] = [S("Tpus"), I("Szel"), I("Mag"), I("ERab"), I("Darab"), S("Anyag"), S("Pant"), S("Eckband"),
                   S("Szin"), S("Nyitas"), S("Profil"), S("Ts"), S("Rzar")]
# artikel is 25 wide in the file but its entry mask takes 20 characters.
SCHEMA["import"] = [U("Bsnr", 15), U("bsnr2", 15), U("artikel", 20), S("Megnevezes", 50), N("rabatt", "SI"),
                    N("pe", "SI"), N("kpe", "SI"), F("preis"), F("kpreis"), S("Nemet", 50), S("Szerb", 50)]
SCHEMA["k005"] = [S("BSNR", 24), F("K005")]
SCHEMA["holz"] = [S("alt"), S("neu")]
SCHEMA["filenev"] = [S("filenev")]

# Required fields that must never be blank in the demo rows.
REQUIRED = {
    "modul": ["Modulkod", "BSNR"],
    "tipus": ["Rudzar"],
    "rabat": ["Rab"],
    "rabatexc": ["Rab"],
    "manual": ["BSNR", "Db"],
    "import": ["Bsnr", "bsnr2", "Szerb"],
    "tarolo": ["ORV", "QNT", "LM", "Nyelv", "Grupp1", "Grupp2", "Grupp3", "Grupp4", "Arfolyam", "HS", "Grupp5",
               "MRL1", "MRL3", "MRL4", "MRL2", "MRL5", "Pant", "IP"],
}

rng = random.Random(730)


def short_bsnr(b):
    """Order number as matched against a newer price list: without its last character when longer than 7."""
    return b[:-1] if len(b) > 7 else b


# ---------------------------------------------------------------------------
# Words in the four catalogue languages: Hungarian, German, Serbian, Romanian.
# ---------------------------------------------------------------------------

COLOURS = {
    1: ("fehér", "weiß", "bela", "alb"),
    2: ("barna", "braun", "braon", "maro"),
    3: ("natúr/EV1", "natur/EV1", "natur/EV1", "natur/EV1"),
    4: ("fekete", "schwarz", "crna", "negru"),
}
HANDS = {
    1: ("jobbos", "rechts", "desni", "dreapta"),
    2: ("balos", "links", "levi", "stânga"),
    3: ("sarokpánt", "Eckband", "ugaoni", "colţar"),
}


def four(hu, de, sr, ro, **kw):
    return tuple(s.format(**kw) for s in (hu, de, sr, ro))


def join4(a, b):
    return tuple((x + " " + y).strip() for x, y in zip(a, b))


# ---------------------------------------------------------------------------
# Catalogue (arlista) and product groups.
# ---------------------------------------------------------------------------

# PG: (name, discount %, alias, product line WG)
GROUPS = OrderedDict([
    (1, ("Orvanta Drehkipp", 35, "ORV", 1)),
    (2, ("PSK-160 Serena", 30, "PSK", 2)),
    (3, ("LM Aluminium", 25, "LM", 3)),
    (4, ("Quinta Getriebe", 32, "QNT", 1)),
    (5, ("Scheren Ecklager", 32, "SCH", 1)),
    (6, ("Hv-Line Bänder", 28, "HVL", 1)),
    (7, ("Verdeckte Bänder", 28, "VDB", 1)),
    (8, ("Mittelverschluss", 30, "MV", 1)),
    (14, ("Kippfenster", 22, "KIP", -1)),
    (15, ("Kipp vor Dreh", 20, "KVD", -1)),
    (16, ("Barrierefrei", 20, "BFR", -1)),
    (17, ("Stulp", 25, "STU", -1)),
    (18, ("Zubehör", 15, "ZUB", -1)),
    (19, ("Schließstücke PVC", 30, "SST", -1)),
    (20, ("Schließstücke Holz", 30, "SSH", -1)),
    (21, ("Holzbeschlag IV", 25, "HLZ", -1)),
    (23, ("HS Arvo Lift", 18, "HS", 55)),
    (24, ("HS Kalder", 18, "KAL", 55)),
    (38, ("Alu Ferma", 25, "FER", 3)),
    (40, ("PSK Zubehör", 20, "PSZ", 40)),
    (43, ("Schablonen", 0, "SBL", 43)),
    (44, ("Ruvo Vexa", 40, "RUV", 44)),
    (51, ("Griffe", 20, "KIL", 51)),
    (55, ("FS HS Zubehör", 15, "FS", 55)),
    (56, ("Türbänder", 26, "BND", -1)),
    (60, ("Haustür MFV", 30, "MRL", -1)),
    (61, ("Haustür Zubehör", 20, "HTZ", -1)),
    (62, ("Dorado Faltschiebe", 12, "DOR", -1)),
    (63, ("Schrägfenster", 10, "SCR", -1)),
    (80, ("Vexa verdeckt", 35, "VXA", 44)),
    (81, ("Veltra AF", 30, "VEL", -1)),
    (90, ("Schrauben", 45, "SRB", -1)),
    (91, ("Dichtungen", 40, "DIC", -1)),
    (92, ("Werkzeug", 0, "WZG", 43)),
    (93, ("Verpackung", 0, "VPK", -1)),
    (94, ("Ersatzteile", 10, "ERS", -1)),
    (99, ("Sonstiges", 0, "SON", -1)),
    (100, ("Fixpreis", 0, "FIX", -1)),
    (991, ("Aktion", 5, "AKT", -1)),
])


class Catalogue:
    def __init__(self):
        self.rows = OrderedDict()
        self.shorts = set()
        self.counters = {}

    def new_bsnr(self, fmt):
        n = self.counters.get(fmt, 1)
        while True:
            b = fmt.format(n)
            n += 1
            if b not in self.rows and short_bsnr(b) not in self.shorts:
                break
        self.counters[fmt] = n
        return b

    def add(self, fmt, artikel, texts, grupp, price, kg, pe=1, kpe=None, fpreis=0.0):
        """Adds an article (and its carton article when the carton holds more than a pack)."""
        bsnr = self.new_bsnr(fmt)
        kpe = pe if kpe is None else kpe
        hu, de, sr, ro = texts
        price = round(price, 4)
        row = {
            "BSNR": bsnr, "ARTIKEL": artikel.upper()[:20], "BEZEICHN": hu, "PE": pe, "PREIS": price,
            "BSNR2": "", "Nemet": de, "Kpreis": round(kg, 4), "Kpe": kpe, "Szerb": sr, "Grupp": grupp, "ROMAN": ro,
            "Epreis": price, "Fpreis": fpreis,
        }
        self.rows[bsnr] = row
        self.shorts.add(short_bsnr(bsnr))
        if kpe > pe:
            # The carton price is a little lower; the carton itself is ordered under its own number.
            row["Epreis"] = round(price * 0.92, 4)
            carton = self.new_bsnr("K{:06d}0")
            self.rows[carton] = {
                "BSNR": carton, "ARTIKEL": (artikel.upper()[:16] + " KRT")[:20],
                "BEZEICHN": (hu[:40] + " (karton)"), "PE": kpe, "PREIS": round(price * 0.9, 4), "BSNR2": "",
                "Nemet": (de[:41] + " (Karton)"), "Kpreis": round(kg, 4), "Kpe": kpe,
                "Szerb": (sr[:41] + " (karton)"), "Grupp": grupp, "ROMAN": (ro[:41] + " (carton)"),
                "Epreis": round(price * 0.9, 4), "Fpreis": 0.0,
            }
            self.shorts.add(short_bsnr(carton))
            row["BSNR2"] = carton
        return bsnr


CAT = Catalogue()


def price(lo, hi, decimals=None):
    d = decimals if decimals is not None else rng.choice((2, 2, 2, 3, 4))
    return round(rng.uniform(lo, hi), d)


# ---------------------------------------------------------------------------
# Modules (modulnev + modul rows).
# ---------------------------------------------------------------------------

MODULES = OrderedDict()  # code -> {"hu", "de", "mk", "rows"}


def module(code, hu, de, mk):
    assert code not in MODULES, code
    MODULES[code] = {"hu": hu, "de": de, "mk": mk, "rows": []}
    return code


def mrow(code, bsnr, mn=0, mx=0, szin=0, nyit=0, menny=1, ts=""):
    MODULES[code]["rows"].append({"Modulkod": code, "BSNR": bsnr, "Min": mn, "Max": mx, "Szinkod": szin,
                                  "Nyitaskod": nyit, "Mennyiseg": menny, "TSBSNR": ts})


# Size bands (mm).
H_BANDS = [(280, 400, "350"), (401, 470, "450"), (471, 600, "550"), (601, 700, "650"), (701, 800, "750"),
           (801, 900, "850"), (901, 1000, "950"), (1001, 1100, "1050"), (1101, 1200, "1150"), (1201, 1400, "1300"),
           (1401, 1600, "1500"), (1601, 1800, "1700"), (1801, 2000, "1900"), (2001, 2200, "2100"),
           (2201, 2400, "2300"), (2401, 3000, "2700")]
W_BANDS = [(230, 300, "00"), (301, 400, "0"), (401, 500, "1A"), (501, 600, "1B"), (601, 700, "2A"),
           (701, 800, "2B"), (801, 1000, "3"), (1001, 1200, "4"), (1201, 1400, "5"), (1401, 1650, "6"),
           (1651, 2400, "7")]
MV_BANDS = [(801, 1000, "900"), (1001, 1200, "1100"), (1201, 1400, "1300"), (1401, 1800, "1600"),
            (1801, 2400, "2000")]


def band_article_module(code, hu, de, mk, bands, fmt, art, texts, grupp, plo, phi, kglo, kghi, pe=1, kpe=None,
                        hands=False, menny=None):
    """A module with one article per size band (and per hand when `hands`)."""
    module(code, hu, de, mk)
    n = len(bands)
    for i, (lo, hi, label) in enumerate(bands):
        frac = i / max(1, n - 1)
        p = plo + (phi - plo) * frac
        kg = kglo + (kghi - kglo) * frac
        for h in ((1, 2) if hands else (0,)):
            hand = HANDS[h] if h else ("", "", "", "")
            t = join4(four(*texts, gr=label), hand)
            a = art.format(gr=label) + (" R" if h == 1 else " L" if h == 2 else "")
            b = CAT.add(fmt, a, t, grupp, p * rng.uniform(0.97, 1.03), kg, pe, kpe)
            mrow(code, b, lo, hi, 0, h, menny[i] if menny else 1)


def colour_module(code, hu, de, fmt, art, texts, grupp, plo, phi, kg, menny=1, colours=(1, 2, 3, 4), pe=1, kpe=None,
                  hands=False):
    """A size-independent module with one article per colour (and per hand when `hands`)."""
    module(code, hu, de, 0)
    for c in colours:
        for h in ((1, 2) if hands else (0,)):
            t = join4(texts, COLOURS[c])
            if h:
                t = join4(t, HANDS[h])
            a = art + " " + "WBNS"[c - 1] + {0: "", 1: " R", 2: " L"}[h]
            b = CAT.add(fmt, a, t, grupp, price(plo, phi), kg, pe, kpe)
            mrow(code, b, 0, 0, c, h, menny)


def simple_module(code, hu, de, items):
    """A size-independent module: items are (fmt, artikel, texts, grupp, price, kg, menny[, pe, kpe])."""
    module(code, hu, de, 0)
    for it in items:
        fmt, art, texts, grupp, p, kg, menny = it[:7]
        pe, kpe = (it[7], it[8]) if len(it) > 7 else (1, None)
        b = CAT.add(fmt, art, texts, grupp, p, kg, pe, kpe)
        mrow(code, b, 0, 0, 0, 0, menny)


def handed_module(code, hu, de, fmt, art, texts, grupp, p, kg, corner=True, left=True, extra=()):
    """Corner-hinge style module: a right and a left article, and one for the corner hinge (opening code 3)."""
    module(code, hu, de, 0)
    hands = [1, 2] if left else [1]
    if corner:
        hands.append(3)
    for h in hands:
        t = join4(texts, HANDS[h])
        b = CAT.add(fmt, art + {1: " R", 2: " L", 3: " ECK"}[h], t, grupp, p * (1.25 if h == 3 else 1.0) *
                    rng.uniform(0.97, 1.03), kg)
        mrow(code, b, 0, 0, 0, h, 1)
    for it in extra:
        b, szin, nyit, menny = it
        mrow(code, b, 0, 0, szin, nyit, menny)


# --- Gears (Getriebe) of tilt-and-turn windows, by sash height, per gear variant -------------------------
GEAR_TXT = ("Bukó-nyíló hajtómű {v} GR {gr}", "Dreh-Kipp-Getriebe {v} GR {gr}",
            "Okretno-nagibni mehanizam {v} GR {gr}", "Mecanism oscilobatant {v} GR {gr}")
for code, v in ((5, "23/15"), (6, "23/7"), (9, "3/15"), (10, "3/7")):
    texts = tuple(s.replace("{v}", v) for s in GEAR_TXT)
    band_article_module("11000%02d" % code, "DK hajtómű %s" % v, "DK-Getriebe %s" % v, 2, H_BANDS, "21{:05d}",
                        "GAM %s GR{gr}" % v, texts, 4, 6.8, 24.5, 0.18, 1.2)

# Turn-only gears.
band_article_module("1400001", "Nyíló hajtómű 15 mm", "Drehgetriebe 15", 2, H_BANDS, "21{:05d}", "GD 15 GR{gr}",
                    ("Nyíló hajtómű 15 mm GR {gr}", "Drehgetriebe 15 mm GR {gr}", "Okretni mehanizam 15 mm GR {gr}",
                     "Mecanism rotativ 15 mm GR {gr}"), 4, 5.9, 19.9, 0.16, 1.0)
band_article_module("1400003", "Nyíló hajtómű 7 mm", "Drehgetriebe 7", 2, H_BANDS, "21{:05d}", "GD 7 GR{gr}",
                    ("Nyíló hajtómű 7 mm GR {gr}", "Drehgetriebe 7 mm GR {gr}", "Okretni mehanizam 7 mm GR {gr}",
                     "Mecanism rotativ 7 mm GR {gr}"), 4, 6.1, 20.4, 0.16, 1.0)
# Tilt-first gears.
band_article_module("1500001", "Bukó-elsőbbségű hajtómű", "KvD-Getriebe", 2, H_BANDS[1:], "21{:05d}",
                    "KVD GR{gr}", ("Bukó-elsőbbségű hajtómű GR {gr}", "Kipp-vor-Dreh-Getriebe GR {gr}",
                                   "Prvo nagibni mehanizam GR {gr}", "Mecanism basculant întâi GR {gr}"),
                    15, 14.5, 39.0, 0.3, 1.4)
# Stulp gears and drive bolts.
band_article_module("1600001", "Középfelnyíló hajtómű", "Stulpgetriebe", 2, H_BANDS[1:], "21{:05d}",
                    "STG GR{gr}", ("Középfelnyíló hajtómű GR {gr}", "Stulpgetriebe GR {gr}",
                                   "Mehanizam za štulp GR {gr}", "Mecanism cercevea pasivă GR {gr}"),
                    17, 9.5, 27.0, 0.2, 1.1)
band_article_module("1600003", "Tolórúd középfelnyílóhoz", "Treibriegel Stulp", 12,
                    [(400, 1000, "1000"), (1001, 1600, "1600"), (1601, 2400, "2400")], "21{:05d}", "TR STULP {gr}",
                    ("Tolórúd középfelnyílóhoz {gr}", "Treibriegel Stulp {gr}", "Potezna šipka štulp {gr}",
                     "Tijă de acţionare cercevea {gr}"), 17, 4.2, 9.8, 0.2, 0.5)

# --- Alu Ferma gears ------------------------------------------------------------------------------------
for code, line in (("2000001", "Ferma 42"), ("2000002", "Ferma 22"), ("2000006", "Lumbra Alu")):
    band_article_module(code, "%s hajtómű" % line, "%s Getriebe" % line, 2, H_BANDS, "LM{:05d}",
                        line.upper() + " GR{gr}",
                        tuple(s.replace("{v}", line) for s in ("Alu hajtómű {v} GR {gr}", "Alu-Getriebe {v} GR {gr}",
                                                               "Alu mehanizam {v} GR {gr}",
                                                               "Mecanism alu {v} GR {gr}")),
                        38, 11.0, 31.0, 0.2, 1.1)

# --- Centre locks by width ------------------------------------------------------------------------------
for code, what, grp in (("1300001", "PVC", 8), ("1300002", "Alu", 38), ("1300003", "Holz", 21)):
    band_article_module(code, "Középzár %s" % what, "MV %s" % what, 1, MV_BANDS, "22{:05d}", "MV %s {gr}" % what,
                        ("Középzár %s {gr}" % what, "Mittelverschluss %s {gr}" % what,
                         "Srednja brava %s {gr}" % what, "Închidere mediană %s {gr}" % what),
                        grp, 3.9, 8.6, 0.1, 0.35)

# --- Stays (Schere) by width, handed ----------------------------------------------------------------------
for code, what, grp, fmt in (("3000001", ("normál", "Normal", "normalne", "normală"), 5, "23{:05d}"),
                             ("3100001", ("Hv-Line",) * 4, 6, "HV{:05d}A"),
                             ("3200001", ("rejtett", "verdeckt", "skrivene", "ascunsă"), 7, "23{:05d}"),
                             ("3400001", ("fa", "Holz", "drvo", "lemn"), 21, "23{:05d}")):
    band_article_module(code, "Olló %s" % what[0], "Schere %s" % what[1], 1, W_BANDS, fmt,
                        "SCH %s GR{gr}" % what[1][:3].upper(),
                        ("Olló %s GR {gr}" % what[0], "Schere %s GR {gr}" % what[1], "Makaze %s GR {gr}" % what[2],
                         "Foarfecă %s GR {gr}" % what[3]), grp, 7.5, 21.0, 0.25, 0.9, hands=True)
band_article_module("2000004", "Ferma olló", "Ferma Schere", 1, W_BANDS[1:], "LM{:05d}", "FERMA SCH GR{gr}",
                    ("Ferma alu olló GR {gr}", "Ferma Alu-Schere GR {gr}", "Ferma alu makaze GR {gr}",
                     "Foarfecă alu Ferma GR {gr}"), 38, 14.0, 32.0, 0.3, 1.0, hands=True)

# --- Cover caps by colour -------------------------------------------------------------------------------
colour_module("6100001", "Takarósapka készlet Normal", "Abdeckkappen Normal", "27{:05d}", "AK NORMAL",
              ("Takarósapka készlet", "Abdeckkappen-Set", "Set pokrivnih kapica", "Set capace ornament"),
              18, 1.1, 2.9, 0.05)
colour_module("6100002", "Takarósapka készlet Hv-Line", "Abdeckkappen Hv-Line", "HV{:05d}A", "AK HV-LINE",
              ("Takarósapka Hv-Line", "Abdeckkappen Hv-Line", "Pokrivne kapice Hv-Line", "Capace Hv-Line"),
              6, 1.9, 4.2, 0.06)
colour_module("6100003", "Takarósapka készlet fa", "Abdeckkappen Holz", "27{:05d}", "AK HOLZ",
              ("Takarósapka fa ablakhoz", "Abdeckkappen Holz", "Pokrivne kapice drvo", "Capace lemn"),
              21, 1.4, 3.3, 0.05)

# --- Handles: two handle lines, plain and lockable -------------------------------------------------------
for code, line, lock in (("4000007", "Hv-Line", False), ("4100007", "Hv-Line", True),
                         ("4200007", "Hoppe Tokyo", False), ("4300007", "Hoppe Tokyo", True)):
    suffix = (" zárható", " abschließbar", " sa ključem", " cu cheie") if lock else ("", "", "", "")
    texts = join4(("Ablakkilincs " + line, "Fenstergriff " + line, "Ručica za prozor " + line,
                   "Mâner fereastră " + line), suffix)
    colour_module(code, "Kilincs %s%s" % (line, " zárható" if lock else ""),
                  ("Griff %s%s" % ("HVL" if line == "Hv-Line" else "Tokyo", " abschl." if lock else ""))[:20],
                  "KL{:05d}", ("HEBEL " if line == "Hv-Line" else "TOKYO ") + ("ABS" if lock else "STD"),
                  texts, 51, 6.5 if not lock else 14.0, 11.0 if not lock else 24.0, 0.2)

# --- Profile-dependent positions (converter) -------------------------------------------------------------
POSITIONS = [
    # (hu, de, sr)
    ("Zárófogadó bukó-nyíló", "Schließstück Dreh-Kipp", "Prihvatnik okretno-nagibni"),
    ("Bukó zárófogadó", "Kippschließstück", "Prihvatnik za nagib"),
    ("Zárófogadó középzárhoz", "Schließstück Mittelverschluss", "Prihvatnik srednje brave"),
    ("Zárófogadó középfelnyílóhoz", "Schließstück Stulp", "Prihvatnik štulp"),
    ("Sarokcsapágy talp", "Ecklager-Lagerbock", "Postolje ugaonog ležaja"),
    ("Ollócsapágy talp", "Scherenlager-Lagerbock", "Postolje ležaja makaza"),
    ("Hibás kezelés gátló ütköző", "Auflauf Fehlbedienungssperre", "Graničnik pogrešnog rukovanja"),
    ("Zárófogadó erkélyajtóhoz", "Schließstück Balkontür", "Prihvatnik balkonskih vrata"),
    ("Zárólemez bejárati ajtóhoz", "Schließblech Haustür", "Prihvatni lim ulaznih vrata"),
    ("Zárófogadó Vexa", "Schließstück Vexa", "Prihvatnik Vexa"),
    ("Zárófogadó PSK", "Schließstück PSK", "Prihvatnik PSK"),
    ("Zárófogadó bukó AF", "Schließstück Kipp AF", "Prihvatnik nagibni AF"),
    ("Zárófogadó 15 mm rúdzárhoz", "Schließstück 15 mm", "Prihvatnik 15 mm"),
    ("Küszöb zárófogadó", "Schwellenschließstück", "Prihvatnik praga"),
    ("Zárófogadó emelő-toló ajtóhoz", "Schließstück Hebe-Schiebe", "Prihvatnik podizno-kliznih"),
]
ROMAN_POS = ["Contraplacă oscilobatantă", "Contraplacă basculantă", "Contraplacă mediană", "Contraplacă cercevea",
             "Suport lagăr colţ", "Suport lagăr foarfecă", "Opritor blocare greşită", "Contraplacă uşă balcon",
             "Contraplacă uşă intrare", "Contraplacă Vexa", "Contraplacă PSK", "Contraplacă basculantă AF",
             "Contraplacă 15 mm", "Contraplacă prag", "Contraplacă glisantă"]

# Profiles: AutoInc numbers are kept; 62 to 66 are the wood profiles.
PROFILES = OrderedDict([
    (1, "Rehau 730"), (2, "Rehau 730 MD"), (3, "Varnó Linea 70"), (4, "Varnó Linea 82"),
    (5, "Selvana 76"), (6, "Körnet 76"), (7, "Albeta Forma 4000"), (8, "Albeta Forma 7000"),
    (9, "Gerolan S 8000"), (10, "Schorvin Kora 70"), (11, "Dekarin Zenit"), (12, "Trevalo 88+"),
    (62, "Holz IV 68"), (63, "Holz IV 78"), (64, "Holz IV 92"), (65, "Holz-Alu 78"), (66, "Holz IV 68 Euronut"),
])
# Profiles sharing a keeper family use the same articles.
PROFILE_FAMILY = {1: "RE7", 2: "RE8", 3: "VEK", 4: "VEK", 5: "SAL", 6: "KOE", 7: "ALU", 8: "ALU", 9: "GEA",
                  10: "SCU", 11: "DEC", 12: "TRO", 62: "H68", 63: "H78", 64: "H92", 65: "H78", 66: "H68"}
UNFILLED = {(12, 10), (12, 11), (9, 13), (2, 12)}  # data sheet rows not yet filled ("*")

family_article = {}


def keeper(pos, fam):
    """Article of converter position pos (1-based) for keeper family fam."""
    key = (pos, fam)
    if key not in family_article:
        hu, de, sr = POSITIONS[pos - 1]
        wood = fam.startswith("H")
        tag = {"RE7": "Rehau 730", "RE8": "Rehau 730 MD", "VEK": "Varnó", "SAL": "Selvana", "KOE": "Körnet",
               "ALU": "Albeta", "GEA": "Gerolan", "SCU": "Schorvin", "DEC": "Dekarin", "TRO": "Trevalo",
               "H68": "Holz IV 68", "H78": "Holz IV 78", "H92": "Holz IV 92"}[fam]
        texts = (hu + " " + tag, de + " " + tag, sr + " " + tag, ROMAN_POS[pos - 1] + " " + tag)
        texts = tuple(t[:50] for t in texts)
        fmt = "SK{:05d}" + ("H" if wood else "P")
        kpe = 50 if pos in (1, 2, 3, 7) else None
        family_article[key] = CAT.add(fmt, "SST %02d %s" % (pos, fam), texts, 20 if wood else 19,
                                      price(1.2, 6.5), rng.uniform(0.02, 0.09), 1, kpe)
    return family_article[key]


REHAU = [keeper(p, "RE7") for p in range(1, 16)]
# Thresholds and lift-slide keepers are the same for every PVC system.
SHARED_PVC_POSITIONS = (14, 15)

PROFILE_ROWS = []
for ind, nev in PROFILES.items():
    fam = PROFILE_FAMILY[ind]
    for pos in range(1, 16):
        if (ind, pos) in UNFILLED:
            b = "*"
        elif pos in SHARED_PVC_POSITIONS and not fam.startswith("H"):
            b = REHAU[pos - 1]
        else:
            b = keeper(pos, fam)
        PROFILE_ROWS.append({"Ind": ind, "Sorsz": pos, "Bsnr": b})


def keeper_module(code, hu, de, mk, pos, bands=None, menny=1, extra_pos=()):
    module(code, hu, de, mk)
    b = REHAU[pos - 1]
    if bands:
        for lo, hi, q in bands:
            mrow(code, b, lo, hi, 0, 0, q)
    else:
        mrow(code, b, 0, 0, 0, 0, menny)
    for p, q in extra_pos:
        mrow(code, REHAU[p - 1], 0, 0, 0, 0, q)


KEEP_H = [(280, 470, 1), (471, 600, 1), (601, 1000, 2), (1001, 1400, 3), (1401, 1800, 4), (1801, 2400, 4)]
keeper_module("5000001", "Zárófogadók bukó-nyíló", "Schließstücke DK", 2, 1, KEEP_H)
mrow("5000001", REHAU[1], 0, 0, 0, 0, 1)  # tilt keeper, whatever the height
keeper_module("5000002", "Zárófogadók középzár", "Schließstücke MV", 1, 3, [(801, 1600, 1), (1601, 2400, 2)])
keeper_module("5000003", "Zárófogadók középfelnyíló", "Schließstücke Stulp", 2, 4,
              [(400, 1000, 1), (1001, 1700, 2), (1701, 2400, 3)])
keeper_module("5000004", "Csapágytalpak", "Lagerböcke", 0, 5, extra_pos=((6, 1),))
keeper_module("5000005", "Hibás kezelés gátló ütköző", "Auflauf FBS", 0, 7)
keeper_module("5000006", "Zárófogadók erkélyajtó", "Schließstücke Tür", 2, 8,
              [(1400, 1700, 3), (1701, 2000, 3), (2001, 2400, 4)])
keeper_module("5000009", "Zárólemezek bejárati ajtó", "Schließbl. Haustür", 2, 9,
              [(700, 1900, 2), (1901, 2500, 3)])
keeper_module("5000010", "Zárófogadók Vexa", "Schließstücke Vexa", 2, 10, [(260, 800, 1), (801, 1600, 2),
                                                                           (1601, 3000, 3)])
keeper_module("5000011", "Zárófogadók PSK", "Schließstücke PSK", 0, 11, menny=2)
keeper_module("5000012", "Zárófogadók bukó AF", "Schließstücke AF", 1, 12, [(230, 1000, 1), (1001, 1650, 2)])
keeper_module("5000013", "Zárófogadó 15 mm", "Schließstück 15 mm", 0, 13)
keeper_module("5000014", "Küszöb zárófogadó", "Schwellen-SST", 0, 14)
keeper_module("5000015", "Zárófogadók emelő-toló", "Schließstücke HS", 2, 15, [(1700, 2300, 2), (2301, 3000, 3)])

# --- Corner bearings and hinges: the corner-hinge lists ---------------------------------------------------
ECK_TXT = ("Sarokcsapágy", "Ecklager", "Ugaoni ležaj", "Lagăr de colţ")
handed_module("0000008", "Sarokcsapágy DK komplett", "Ecklager DK kpl.", "24{:05d}", "ECKL DK",
              join4(ECK_TXT, ("DK", "DK", "DK", "DK")), 5, 4.6, 0.12)
handed_module("8000000", "Sarokcsapágy Hv-Line", "Ecklager Hv-Line", "HV{:05d}A", "ECKL HVL",
              join4(ECK_TXT, ("Hv-Line",) * 4), 6, 6.2, 0.13)
handed_module("8800000", "Ollócsapágy", "Scherenlager", "24{:05d}", "SCHL",
              ("Ollócsapágy", "Scherenlager", "Ležaj makaza", "Lagăr foarfecă"), 5, 3.8, 0.08)
eck_umlenk = CAT.add("24{:05d}", "ECKU 90", ("Sarokátvezető 90°", "Eckumlenkung 90°", "Ugaoni prenosnik 90°",
                                              "Transmisie colţ 90°"), 5, 3.1, 0.09, 1, 10)
handed_module("5120009", "Sarokátvezető", "Eckumlenkung", "24{:05d}", "ECKU ECK",
              ("Sarokátvezető", "Eckumlenkung", "Ugaoni prenosnik", "Transmisie colţ"), 5, 3.4, 0.09,
              corner=True, left=False, extra=((eck_umlenk, 0, 0, 2),))
# Turning corner: two plain corners for any opening, plus a right-hand and a corner-hinge version of the third.
handed_module("7990012", "Rejtett pánt felső", "Band verdeckt oben", "25{:05d}", "VDB OBEN",
              ("Rejtett pánt felső", "Verdecktes Band oben", "Skrivena šarka gornja", "Balama ascunsă sus"),
              7, 12.5, 0.3)
handed_module("7990013", "Rejtett pánt alsó", "Band verdeckt unten", "25{:05d}", "VDB UNTEN",
              ("Rejtett pánt alsó", "Verdecktes Band unten", "Skrivena šarka donja", "Balama ascunsă jos"),
              7, 14.2, 0.35)
handed_module("7000012", "Vexa sarokcsapágy", "Vexa Ecklager", "VX{:05d}", "VEXA ECKL",
              join4(ECK_TXT, ("Vexa",) * 4), 80, 9.3, 0.15)
vexa_eck_caps = [CAT.add("VX{:05d}", "VEXA EB AK " + "WBNS"[c - 1],
                         join4(("Vexa sarokpánt takaró", "Vexa Eckband Kappe", "Vexa kapica šarke",
                                "Capac balama Vexa"), COLOURS[c]), 80, price(0.9, 1.8), 0.02) for c in (1, 2, 3, 4)]
handed_module("7000021", "Vexa sarokpánt", "Vexa Eckband", "VX{:05d}", "VEXA EB",
              ("Vexa sarokpánt", "Vexa Eckband", "Vexa ugaona šarka", "Balama colţ Vexa"), 80, 11.8, 0.2,
              extra=[(b, c, 0, 1) for c, b in zip((1, 2, 3, 4), vexa_eck_caps)])
# List 2: Stulp and heavy-sash bearings; three of them exist only right-handed (opening 1) or as corner hinge.
handed_module("1000108", "Sarokcsapágy középfelnyíló", "Ecklager Stulp", "24{:05d}", "ECKL STULP",
              join4(ECK_TXT, ("Stulp",) * 4), 17, 5.4, 0.13, left=False)
handed_module("8000005", "Sarokcsapágy 130 kg", "Ecklager 130 kg", "24{:05d}", "ECKL 130",
              join4(ECK_TXT, ("130 kg",) * 4), 5, 9.9, 0.22, left=False)
handed_module("0200003", "Ollócsapágy középfelnyíló", "Scherenlager Stulp", "24{:05d}", "SCHL STULP",
              ("Ollócsapágy középfelnyíló", "Scherenlager Stulp", "Ležaj makaza štulp", "Lagăr foarfecă cercevea"),
              17, 4.4, 0.09)
handed_module("8800001", "Ollócsapágy biztosító", "Scherenlager-Sich.", "24{:05d}", "SCHL SICH",
              ("Ollócsapágy biztosító", "Scherenlagersicherung", "Osigurač ležaja makaza",
               "Siguranţă lagăr foarfecă"), 5, 1.6, 0.03, left=False)
handed_module("7000005", "Vexa középfelnyíló csapágy", "Vexa Stulplager", "VX{:05d}", "VEXA STULP",
              ("Vexa középfelnyíló csapágy", "Vexa Stulplager", "Vexa ležaj štulp", "Lagăr cercevea Vexa"),
              80, 10.4, 0.18)
# Cover caps of the corner bearings, one per colour.
ECK_CAPS = [CAT.add("24{:05d}", "AK ECKL " + "WBNS"[c - 1],
                    join4(("Sarokcsapágy takarósapka", "Abdeckkappe Ecklager", "Kapica ugaonog ležaja",
                           "Capac lagăr colţ"), COLOURS[c]), 5, price(0.7, 1.4), 0.01) for c in (1, 2, 3, 4)]
HVL_CAPS = [CAT.add("HV{:05d}A", "AK ECKL HVL " + "WBNS"[c - 1],
                    join4(("Sarokcsapágy takaró Hv-Line", "Abdeckkappe Ecklager Hv-Line", "Kapica ležaja Hv-Line",
                           "Capac lagăr Hv-Line"), COLOURS[c]), 6, price(1.1, 1.9), 0.01) for c in (1, 2, 3, 4)]
for code, capset in (("0000008", ECK_CAPS), ("5120009", ECK_CAPS), ("1000108", ECK_CAPS), ("8000005", ECK_CAPS),
                     ("8000000", HVL_CAPS)):
    for c, b in zip((1, 2, 3, 4), capset):
        mrow(code, b, 0, 0, c, 0, 1)
band_article_module("3000002", "Kiegészítő olló", "Zusatzschere", 1, W_BANDS[6:], "23{:05d}", "ZSCH GR{gr}",
                    ("Kiegészítő olló GR {gr}", "Zusatzschere GR {gr}", "Dodatne makaze GR {gr}",
                     "Foarfecă suplimentară GR {gr}"), 5, 9.0, 16.0, 0.25, 0.5, hands=True)
# Wood corner bearing (the corner hinge is offered for plastic windows only).
handed_module("1700001", "Sarokcsapágy fa", "Ecklager Holz", "24{:05d}", "ECKL HOLZ",
              join4(ECK_TXT, ("fa", "Holz", "drvo", "lemn")), 21, 5.2, 0.13, corner=False)

# --- Extra locking that depends on the sash height (filtered at 470 / 560 mm) -----------------------------
zv = CAT.add("26{:05d}", "ZV 2", ("Kiegészítő reteszelés", "Zusatzverriegelung", "Dodatno zaključavanje",
                                  "Închidere suplimentară"), 4, 4.9, 0.12, 1, 20)
module("8800020", "Kiegészítő reteszelés magasság", "Zusatzverriegel. H", 2)
mrow("8800020", zv, 470, 1200, 0, 0, 1)
mrow("8800020", zv, 1201, 2400, 0, 0, 2)
simple_module("8800018", "Kiegészítő hibás kezelés gátló", "Zusatz-FBS", [
    ("26{:05d}", "FBS ZUS", ("Hibás kezelés gátló kiegészítő", "Fehlbedienungssperre Zusatz",
                             "Dodatna blokada rukovanja", "Blocare suplimentară"), 4, 3.7, 0.06, 1),
    ("26{:05d}", "FBS AUFL", ("Hibás kezelés gátló ütköző lap", "Auflaufstück FBS", "Nalegač blokade",
                              "Piesă opritor blocare"), 4, 0.85, 0.02, 1, 1, 20),
])
# Gear-dependent extras.
simple_module("5300006", "Hibás kezelés gátló 15", "FBS 15", [
    ("26{:05d}", "FBS 15", ("Hibás kezelés gátló 15 mm", "Fehlbedienungssperre 15 mm", "Blokada rukovanja 15 mm",
                            "Blocare greşită 15 mm"), 4, 3.2, 0.05, 1)])
simple_module("5300007", "Hibás kezelés gátló 7", "FBS 7", [
    ("26{:05d}", "FBS 7", ("Hibás kezelés gátló 7 mm", "Fehlbedienungssperre 7 mm", "Blokada rukovanja 7 mm",
                           "Blocare greşită 7 mm"), 4, 3.3, 0.05, 1)])
simple_module("5300008", "Rúdzár 3 kiegészítő retesz", "Riegel Getriebe 3", [
    ("26{:05d}", "RIEGEL 3", ("Rúdzár 3 retesz", "Riegel Getriebe 3", "Reza mehanizma 3", "Zăvor mecanism 3"),
     4, 2.6, 0.04, 2)])
simple_module("5300009", "Rúdzár 23 retesz", "Riegel Getriebe 23", [
    ("26{:05d}", "RIEGEL 23", ("Rúdzár 23 retesz", "Riegel Getriebe 23", "Reza mehanizma 23", "Zăvor mecanism 23"),
     4, 2.4, 0.04, 2)])
simple_module("5300001", "Résszellőző", "Spaltlüftung", [
    ("26{:05d}", "SPALTL", ("Résszellőző", "Spaltlüftung", "Mikroventilacija", "Microventilaţie"), 18, 2.1, 0.03, 1)])
simple_module("5300010", "Tolózár", "Schubriegel", [
    ("26{:05d}", "SCHUBR 200", ("Tolózár 200 mm", "Schubriegel 200 mm", "Reza 200 mm", "Zăvor glisant 200 mm"),
     18, 5.5, 0.15, 1)])
band_article_module("5300003", "Szárnyemelő", "Flügelheber", 1, [(801, 1200, "1"), (1201, 1650, "2")],
                    "26{:05d}", "FH {gr}", ("Szárnyemelő {gr}", "Flügelheber {gr}", "Podizač krila {gr}",
                                            "Ridicător cercevea {gr}"), 18, 2.9, 3.6, 0.05, 0.07)
# Screw sets: packs of 50 in cartons of 100; black sashes come with their own screws.
screws = [CAT.add("SR{:05d}", "SCHR 4X%d" % l, four("Csavar 4x{l} Torx", "Schraube 4x{l} Torx",
                                                    "Vijak 4x{l} Torx", "Şurub 4x{l} Torx", l=l), 90,
                  price(0.02, 0.06, 4) + 0.06, 0.003 + l / 20000, 50, 100) for l in (25, 30, 35, 40, 45)]
module("5300004", "Csavarkészlet", "Schraubenset", 0)
mrow("5300004", screws[0], 0, 0, 0, 0, 1)
mrow("5300004", screws[2], 0, 0, 1, 0, 1)
mrow("5300004", screws[2], 0, 0, 2, 0, 1)
mrow("5300004", screws[2], 0, 0, 3, 0, 1)
mrow("5300004", "-", 0, 0, 4, 0, 1)

# --- Doors ------------------------------------------------------------------------------------------------
DOOR_H = [(700, 1600, "1600"), (1601, 1800, "1800"), (1801, 1950, "1950"), (1951, 2100, "2100"),
          (2101, 2300, "2300"), (2301, 2500, "2500")]
band_article_module("5500001", "Többpontos zár ajtómagasság", "MFV Haustür", 2, DOOR_H, "DT{:05d}", "MFV GR{gr}",
                    ("Többpontos ajtózár GR {gr}", "Mehrfachverriegelung GR {gr}",
                     "Višestruka brava vrata GR {gr}", "Încuietoare multipunct GR {gr}"), 60, 62.0, 118.0, 1.8, 3.1)
band_article_module("5500002", "Többpontos zár zármagasság", "MFV nach Schlosshöhe", 3,
                    [(927, 1000, "950"), (1001, 1050, "1000"), (1051, 1100, "1050"), (1101, 1200, "1100"),
                     (1201, 2361, "1300")], "DT{:05d}", "MFV SH{gr}",
                    ("Többpontos zár zármagasság {gr}", "MFV Schlosshöhe {gr}", "Višestruka brava visina {gr}",
                     "Încuietoare multipunct h {gr}"), 60, 71.0, 96.0, 2.0, 2.6)
colour_module("5500003", "Ajtópánt 3D", "Türband 3D", "DT{:05d}", "TB 3D",
              ("Ajtópánt 3D", "Türband 3D", "Šarka za vrata 3D", "Balama uşă 3D"), 56, 14.0, 19.0, 0.45, menny=3,
              hands=True)
colour_module("5500004", "Görgős ajtópánt", "Rollentürband", "DT{:05d}", "TB ROLLE",
              ("Görgős ajtópánt", "Rollentürband", "Valjkasta šarka", "Balama cu rolă"), 56, 17.0, 23.0, 0.5, menny=3,
              hands=True)
simple_module("5500008", "Rejtett ajtópánt", "Türband verdeckt", [
    ("DT{:05d}", "TB VERD 120", ("Rejtett ajtópánt 120 kg", "Türband verdeckt 120 kg", "Skrivena šarka 120 kg",
                                 "Balama ascunsă 120 kg"), 56, 48.5, 1.1, 3)])
simple_module("5500009", "Fa ajtópánt", "Türband Holz", [
    ("DT{:05d}", "TB HOLZ", ("Ajtópánt fa ajtóhoz", "Türband Holz", "Šarka drvena vrata", "Balama uşă lemn"),
     56, 12.9, 0.4, 3)])
band_article_module("5500005", "Tolórúd ajtó középfelnyíló", "Treibriegel Tür", 12,
                    [(700, 2000, "2000"), (2001, 2300, "2300"), (2301, 2600, "2600")], "DT{:05d}", "TR TUER {gr}",
                    ("Tolórúd ajtóhoz {gr}", "Treibriegel Tür {gr}", "Potezna šipka vrata {gr}",
                     "Tijă acţionare uşă {gr}"), 61, 18.0, 26.0, 0.5, 0.8)
band_article_module("5500006", "Küszöb ajtóhoz", "Türschwelle", 1,
                    [(600, 1000, "1000"), (1001, 1500, "1500"), (1501, 2400, "2400")], "DT{:05d}", "SCHW {gr}",
                    ("Alumínium küszöb {gr}", "Alu-Türschwelle {gr}", "Aluminijumski prag {gr}",
                     "Prag aluminiu {gr}"), 61, 21.0, 44.0, 0.9, 2.0)
colour_module("5500007", "Ajtókilincs garnitúra", "Drückergarnitur", "KL{:05d}", "DRUECKER",
              ("Ajtókilincs garnitúra", "Drückergarnitur", "Kvaka za vrata", "Mâner uşă"), 51, 19.0, 34.0, 0.6)
simple_module("1600002", "Élretesz", "Kantenriegel", [
    ("21{:05d}", "KANTENR", ("Élretesz", "Kantenriegel", "Ivična reza", "Zăvor de cant"), 17, 4.4, 0.08, 2)])

# --- Lift-and-slide (HS) ----------------------------------------------------------------------------------
RAB_BANDS = [(1330, 2500, "2500"), (2501, 3500, "3500"), (3501, 4500, "4500"), (4501, 5500, "5500"),
             (5501, 6701, "6700"), (6702, 10012, "10000"), (10013, 13401, "13400"), (13402, 19873, "19900")]
module("9000001", "Emelő-toló futósín", "HS Laufschiene", 3)
for i, (lo, hi, label) in enumerate(RAB_BANDS):
    b = CAT.add("E9{:05d}0", "HS LS %s" % label, four("Emelő-toló futósín {l}", "HS-Laufschiene {l}",
                                                         "Klizna šina HS {l}", "Şină glisare HS {l}", l=label),
                23, 28.0 + 9.5 * i, 1.4 + 0.45 * i)
    ts = "-" if label == "19900" else CAT.add("E9{:05d}0", "HS LS15 %s" % label,
                                              four("Emelő-toló futósín 15 mm {l}", "HS-Laufschiene 15 mm {l}",
                                                   "Klizna šina HS 15 mm {l}", "Şină glisare HS 15 mm {l}",
                                                   l=label), 23, 33.0 + 10.5 * i, 1.5 + 0.45 * i)
    mrow("9000001", b, lo, hi, 0, 0, 1, ts)
module("9000018", "Kalder futósín", "Kalder Laufschiene", 3)
for i, (lo, hi, label) in enumerate(RAB_BANDS[:6]):
    b = CAT.add("E9{:05d}0", "KALDER LS %s" % label, four("Kalder futósín {l}", "Kalder Laufschiene {l}",
                                                             "Kalder šina {l}", "Şină Kalder {l}", l=label),
                24, 31.0 + 10.0 * i, 1.5 + 0.6 * i)
    ts = CAT.add("E9{:05d}0", "KALDER LS15 %s" % label, four("Kalder futósín 15 mm {l}",
                                                                "Kalder Laufschiene 15 {l}", "Kalder šina 15 mm {l}",
                                                                "Şină Kalder 15 mm {l}", l=label),
                 24, 36.0 + 10.0 * i, 1.7 + 0.6 * i) if i % 2 == 0 else ""
    mrow("9000018", b, lo, hi, 0, 0, 1, ts)
HS_H = [(1700, 1900, "1900"), (1901, 2100, "2100"), (2101, 2300, "2300"), (2301, 2500, "2500"),
        (2501, 2700, "2700"), (2701, 3000, "3000")]
for code, line, grp in (("9000002", "ARVO LIFT 68", 23), ("9000003", "ARVO LIFT 78", 23),
                        ("9000004", "ARVO LIFT 92", 23), ("9000005", "Kalder 300", 24)):
    band_article_module(code, "Emelő-toló hajtómű %s" % line, ("HS-Getr. " + line)[:20], 2, HS_H, "E9{:05d}0",
                        line.replace("ARVO LIFT", "AL") + " GR{gr}",
                        tuple(s.replace("{v}", line) for s in ("HS hajtómű {v} GR {gr}", "HS-Getriebe {v} GR {gr}",
                                                               "HS mehanizam {v} GR {gr}",
                                                               "Mecanism HS {v} GR {gr}")),
                        grp, 88.0, 164.0, 2.2, 3.4)
simple_module("9000006", "Emelő-toló futókocsi", "HS Laufwagen", [
    ("E9{:05d}0", "HS LW 200", ("Emelő-toló futókocsi 200 kg", "HS-Laufwagen 200 kg", "HS kolica 200 kg",
                                "Cărucior HS 200 kg"), 23, 39.5, 0.9, 2),
    ("E9{:05d}0", "HS LW VERB", ("Futókocsi összekötő rúd", "Laufwagen-Verbindungsstange", "Spojna šipka kolica",
                                 "Bară legătură cărucior"), 23, 6.3, 0.4, 1)])
band_article_module("9000007", "Emelő-toló kapcsolórúd", "HS Kupplungsstange", 5,
                    [(1, 1000, "1000"), (1001, 2000, "2000"), (2001, 3000, "3000"), (3001, 4500, "4500"),
                     (4501, 19000, "MAX")], "E9{:05d}0", "HS KS {gr}",
                    ("Emelő-toló kapcsolórúd {gr}", "HS-Kupplungsstange {gr}", "HS spojna šipka {gr}",
                     "Bară cuplare HS {gr}"), 23, 9.0, 22.0, 0.4, 1.3)
band_article_module("9000008", "Emelő-toló takaróprofil", "HS Abdeckprofil", 6,
                    [(1, 600, "600"), (601, 2000, "2000"), (2001, 19000, "MAX")], "E9{:05d}0", "HS AP {gr}",
                    ("Emelő-toló takaróprofil {gr}", "HS-Abdeckprofil {gr}", "HS pokrivni profil {gr}",
                     "Profil acoperire HS {gr}"), 23, 7.5, 18.0, 0.3, 0.9)
band_article_module("9000010", "ARVO középtömítés", "ARVO Mitteldichtung", 10,
                    [(1, 300, "300"), (301, 1000, "1000"), (1001, 9000, "MAX")], "E9{:05d}0", "ARVO MD {gr}",
                    ("ARVO középtömítés {gr}", "ARVO Mitteldichtung {gr}", "ARVO srednja zaptivka {gr}",
                     "Garnitură mediană ARVO {gr}"), 91, 5.2, 12.4, 0.2, 0.6)
band_article_module("9000011", "Emelő-toló felső vezetősín", "HS Führungsschiene", 4,
                    [(1000, 2500, "2500"), (2501, 4000, "4000"), (4001, 6700, "6700"), (6701, 13400, "13400")],
                    "E9{:05d}0", "HS FS {gr}",
                    ("Emelő-toló felső vezetősín {gr}", "HS-Führungsschiene oben {gr}",
                     "HS gornja vođica {gr}", "Şină ghidare sus HS {gr}"), 23, 16.0, 58.0, 0.7, 2.6)
colour_module("9000012", "Emelő-toló fogantyú", "HS Griff", "E9{:05d}0", "HS GRIFF",
              ("Emelő-toló fogantyú", "HS-Griff", "HS ručica", "Mâner HS"), 51, 38.0, 52.0, 0.5, colours=(1, 2, 3))
simple_module("9000013", "Emelő-toló fogantyúkagyló", "HS Griffmuschel", [
    ("E9{:05d}0", "HS GM", ("Fogantyúkagyló kívül", "Griffmuschel außen", "Spoljna školjka ručice",
                            "Mâner scoică exterior"), 55, 7.9, 0.1, 1)])
module("9000014", "Emelő-toló végzáró készlet", "HS Endkappen", 0)
for art, texts, p in (("HS EK", ("Végzáró sapka", "Endkappe", "Završna kapica", "Capac de capăt"), 1.8),
                      ("HS PUFFER", ("Ütközőbak", "Anschlagpuffer", "Odbojnik", "Tampon opritor"), 3.2)):
    mrow("9000014", CAT.add("E9{:05d}0", art, texts, 55, p, 0.03, 1, 10), 0, 0, 0, 0, 2)
mrow("9000014", "-", 0, 0, 0, 2, 1)  # left-hand doors need no extra buffer
simple_module("9000015", "E séma kiegészítő", "E-Schema Zusatz", [
    ("E9{:05d}0", "HS E SCHEMA", ("E séma kiegészítő készlet", "E-Schema Zusatzset", "Dodatni set E šema",
                                  "Set suplimentar schemă E"), 23, 74.0, 2.1, 1)])
simple_module("9000016", "L séma kiegészítő", "L-Schema Zusatz", [
    ("E9{:05d}0", "HS L SCHEMA", ("L séma kiegészítő készlet", "L-Schema Zusatzset", "Dodatni set L šema",
                                  "Set suplimentar schemă L"), 23, 96.0, 2.8, 1)])
band_article_module("9000017", "Akadálymentes küszöb", "Schwelle barrierefr.", 3, RAB_BANDS[:5], "E9{:05d}0",
                    "HS BF SCHW {gr}", ("Akadálymentes küszöb {gr}", "Barrierefreie Schwelle {gr}",
                                        "Prag bez barijera {gr}", "Prag fără barieră {gr}"), 16, 64.0, 180.0, 1.8, 4.8)
simple_module("9000020", "Q17 R-25 mm kiegészítő", "Q17 R-25 Zusatz", [
    ("E9{:05d}0", "Q17 R25", ("Q17 R-25 mm kiegészítő", "Q17 R-25 mm Zusatz", "Q17 R-25 mm dodatak",
                              "Supliment Q17 R-25 mm"), 23, 21.0, 0.6, 1)])
simple_module("9000021", "RX0417-02 retesz", "RX0417-02 Riegel", [
    ("E9{:05d}0", "RX0417-02", ("RX0417-02 kiegészítő retesz", "RX0417-02 Zusatzriegel", "RX0417-02 dodatna reza",
                                "Zăvor suplimentar RX0417-02"), 23, 17.5, 0.3, 1)])
simple_module("9000022", "Emelő-toló alapretesz", "HS Standardriegel", [
    ("E9{:05d}0", "HS RIEGEL", ("Emelő-toló alapretesz", "HS-Standardriegel", "HS osnovna reza",
                                "Zăvor standard HS"), 23, 11.0, 0.2, 1)])
simple_module("9000023", "D séma középütköző", "D-Schema Mittelstoß", [
    ("E9{:05d}0", "HS D MITTE", ("D séma középütköző", "D-Schema Mittelstoß", "D šema srednji spoj",
                                 "Îmbinare mediană schemă D"), 23, 44.0, 1.2, 1)])
# Sliding doors (61-69).
band_article_module("9100001", "Tolóajtó futósín", "Schiebetür Schiene", 1,
                    [(700, 1200, "1200"), (1201, 1600, "1600"), (1601, 2000, "2000")], "E9{:05d}0", "ST LS {gr}",
                    ("Tolóajtó futósín {gr}", "Schiebetür-Laufschiene {gr}", "Šina kliznih vrata {gr}",
                     "Şină uşă glisantă {gr}"), 55, 24.0, 38.0, 1.1, 1.9)
simple_module("9100002", "Tolóajtó vasalat", "Schiebetür Beschlag", [
    ("E9{:05d}0", "ST BESCHL", ("Tolóajtó vasalat készlet", "Schiebetür-Beschlagset", "Set okova kliznih vrata",
                                "Set feronerie uşă glisantă"), 55, 58.0, 1.9, 1),
    ("E9{:05d}0", "ST STOPP", ("Tolóajtó ütköző", "Schiebetür-Stopper", "Graničnik kliznih vrata",
                               "Opritor uşă glisantă"), 55, 4.6, 0.1, 2)])
colour_module("9100003", "Tolóajtó fogantyú", "Schiebetür Griff", "E9{:05d}0", "ST GRIFF",
              ("Tolóajtó fogantyú", "Schiebetür-Griff", "Ručica kliznih vrata", "Mâner uşă glisantă"),
              51, 16.0, 22.0, 0.25, hands=True)

# --- Parallel slide (PSK) ---------------------------------------------------------------------------------
PSK_W = [(700, 850, "850"), (851, 1000, "1000"), (1001, 1150, "1150"), (1151, 1300, "1300"), (1301, 1600, "1600"),
         (1601, 2000, "2000")]
PSK_H = [(1000, 1200, "1200"), (1201, 1400, "1400"), (1401, 1600, "1600"), (1601, 1800, "1800"),
         (1801, 2100, "2100"), (2101, 2400, "2400")]
band_article_module("7100001", "PSK futósín", "PSK Laufschiene", 1, PSK_W, "PS{:05d}", "PSK LS {gr}",
                    ("PSK futósín {gr}", "PSK-Laufschiene {gr}", "PSK klizna šina {gr}", "Şină PSK {gr}"),
                    2, 26.0, 44.0, 1.0, 1.8)
band_article_module("7100002", "PSK hajtómű", "PSK Getriebe", 2, PSK_H, "PS{:05d}", "PSK GR{gr}",
                    ("PSK hajtómű GR {gr}", "PSK-Getriebe GR {gr}", "PSK mehanizam GR {gr}",
                     "Mecanism PSK GR {gr}"), 2, 34.0, 51.0, 0.9, 1.4)
band_article_module("7100003", "PSK olló", "PSK Schere", 1, PSK_W, "PS{:05d}", "PSK SCH {gr}",
                    ("PSK olló {gr}", "PSK-Schere {gr}", "PSK makaze {gr}", "Foarfecă PSK {gr}"),
                    2, 22.0, 33.0, 0.6, 1.0, hands=True)
band_article_module("7100007", "PSK olló Neu 2.0", "PSK Schere Neu 2.0", 1, PSK_W, "PS{:05d}", "PSK SCH2 {gr}",
                    ("PSK olló Neu 2.0 {gr}", "PSK-Schere Neu 2.0 {gr}", "PSK makaze Neu 2.0 {gr}",
                     "Foarfecă PSK Neu 2.0 {gr}"), 2, 27.0, 39.0, 0.6, 1.0, hands=True)
simple_module("7100004", "PSK futókocsi", "PSK Laufwagen", [
    ("PS{:05d}", "PSK LW 130", ("PSK futókocsi 130 kg", "PSK-Laufwagen 130 kg", "PSK kolica 130 kg",
                                "Cărucior PSK 130 kg"), 2, 24.5, 0.7, 2)])
simple_module("7100009", "PSK futókocsi 200 kg", "PSK Laufwagen 200", [
    ("PS{:05d}", "PSK LW 200", ("PSK futókocsi 200 kg", "PSK-Laufwagen 200 kg", "PSK kolica 200 kg",
                                "Cărucior PSK 200 kg"), 2, 36.0, 0.9, 2)])
band_article_module("7100005", "PSK kényszervezérlés", "PSK Zwangssteuerung", 1, PSK_W, "PS{:05d}", "PSK ZS {gr}",
                    ("PSK kényszervezérlés {gr}", "PSK-Zwangssteuerung {gr}", "PSK prinudno vođenje {gr}",
                     "Ghidaj forţat PSK {gr}"), 40, 19.0, 31.0, 0.5, 0.9)
# Cover caps: standard caps or, with the cover-cap option, Style/Soft caps; black exists only as Style/Soft.
module("7100006", "PSK takarósapkák", "PSK Abdeckkappen", 0)
for c in (1, 2, 3, 4):
    std = "-" if c == 4 else CAT.add("PS{:05d}", "PSK AK " + "WBNS"[c - 1],
                                     join4(("PSK takarósapka", "PSK-Abdeckkappe", "PSK kapica", "Capac PSK"),
                                           COLOURS[c]), 40, price(4.0, 6.0), 0.08)
    soft = CAT.add("PS{:05d}", "PSK AK SOFT " + "WBNS"[c - 1],
                   join4(("PSK takarósapka Style/Soft", "PSK-Abdeckkappe Style/Soft", "PSK kapica Style/Soft",
                          "Capac PSK Style/Soft"), COLOURS[c]), 40, price(6.5, 9.0), 0.09)
    mrow("7100006", std, 0, 0, c, 0, 2, soft)
colour_module("7100008", "PSK fogantyú", "PSK Griff", "KL{:05d}", "PSK GRIFF",
              ("PSK fogantyú", "PSK-Griff", "PSK ručica", "Mâner PSK"), 51, 12.0, 17.0, 0.2, hands=True)
simple_module("7100010", "PSK 100 kiegészítő", "PSK 100 Zusatz", [
    ("PS{:05d}", "PSK100 ZUS", ("PSK 100 Serena kiegészítő", "PSK 100 Serena Zusatz", "PSK 100 Serena dodatak",
                                "Supliment PSK 100 Serena"), 2, 18.5, 0.4, 1)])
simple_module("7100011", "PSK 160 Serena + kiegészítő", "PSK 160+ Zusatz", [
    ("PS{:05d}", "PSK160P ZUS", ("PSK 160 Serena + kiegészítő", "PSK 160 Serena + Zusatz",
                                 "PSK 160 Serena + dodatak", "Supliment PSK 160 Serena +"), 2, 22.0, 0.5, 1)])
band_article_module("7200001", "PSK Dorado alu futósín", "PSK Dorado Schiene", 1, PSK_W, "PS{:05d}",
                    "DORADO LS {gr}", ("PSK Dorado alu futósín {gr}", "PSK Dorado Alu-Schiene {gr}",
                                       "PSK Dorado alu šina {gr}", "Şină alu PSK Dorado {gr}"),
                    3, 31.0, 52.0, 0.9, 1.6)
band_article_module("7200002", "PSK alu hajtómű", "PSK Alu-Getriebe", 2, PSK_H, "PS{:05d}", "PSK ALU GR{gr}",
                    ("PSK alu hajtómű GR {gr}", "PSK Alu-Getriebe GR {gr}", "PSK alu mehanizam GR {gr}",
                     "Mecanism alu PSK GR {gr}"), 3, 39.0, 57.0, 0.9, 1.4)
band_article_module("7200003", "PSK alu olló", "PSK Alu-Schere", 1, PSK_W, "PS{:05d}", "PSK ALU SCH {gr}",
                    ("PSK alu olló {gr}", "PSK Alu-Schere {gr}", "PSK alu makaze {gr}", "Foarfecă alu PSK {gr}"),
                    3, 25.0, 37.0, 0.6, 1.0, hands=True)

# --- Folding-sliding doors (Dorado) -----------------------------------------------------------------------
module("6400001", "Dorado futósín", "Dorado Laufschiene", 1)
for lo, hi, label in ((500, 800, "800"), (801, 1000, "1000"), (1001, 1200, "1200")):
    b = CAT.add("FS{:05d}", "DOR LS %s" % label, four("Dorado futósín {l}", "Dorado Laufschiene {l}",
                                                        "Dorado šina {l}", "Şină Dorado {l}", l=label), 62,
                price(18, 30), 0.9)
    ts = CAT.add("FS{:05d}", "DOR LS STYLE %s" % label,
                 four("Dorado futósín Style {l}", "Dorado Laufschiene Style {l}", "Dorado šina Style {l}",
                      "Şină Dorado Style {l}", l=label), 62, price(24, 36), 1.0)
    mrow("6400001", b, lo, hi, 0, 0, 1, ts)
band_article_module("6400002", "Dorado harmonika vasalat", "Dorado Faltbeschlag", 2,
                    [(1800, 2200, "2200"), (2201, 2600, "2600")], "FS{:05d}", "DOR FB {gr}",
                    ("Dorado harmonika vasalat {gr}", "Dorado Faltbeschlag {gr}", "Dorado harmonika okov {gr}",
                     "Feronerie pliantă Dorado {gr}"), 62, 58.0, 71.0, 1.5, 1.9)
simple_module("6400003", "Dorado S-ES kiegészítő", "Dorado S-ES Zusatz", [
    ("FS{:05d}", "DOR S-ES", ("Dorado S-ES kiegészítő", "Dorado S-ES Zusatz", "Dorado S-ES dodatak",
                              "Supliment Dorado S-ES"), 62, 26.0, 0.6, 1)])
simple_module("6400004", "Dorado S-RS kiegészítő", "Dorado S-RS Zusatz", [
    ("FS{:05d}", "DOR S-RS", ("Dorado S-RS kiegészítő", "Dorado S-RS Zusatz", "Dorado S-RS dodatak",
                              "Supliment Dorado S-RS"), 62, 29.0, 0.6, 1)])
colour_module("6400005", "Dorado fogantyú", "Dorado Griff", "KL{:05d}", "DOR GRIFF",
              ("Dorado fogantyú", "Dorado-Griff", "Dorado ručica", "Mâner Dorado"), 51, 9.0, 13.0, 0.15, hands=True)

# --- Tilt-only windows (Veltra AF) ------------------------------------------------------------------------
band_article_module("3500001", "AF bukó hajtómű", "AF Kippgetriebe", 1, W_BANDS, "VL{:05d}", "AF KG GR{gr}",
                    ("Bukó hajtómű AF GR {gr}", "Kippgetriebe AF GR {gr}", "Nagibni mehanizam AF GR {gr}",
                     "Mecanism basculant AF GR {gr}"), 81, 8.0, 17.0, 0.2, 0.6)
# The discrete size rules give a handful of values; each band catches one of them.
band_article_module("3500007", "AF olló VSO", "AF Schere VSO", 7, [(1, 300, "230"), (301, 700, "600")], "VL{:05d}",
                    "AF VSO {gr}", ("AF olló VSO {gr}", "AF-Schere VSO {gr}", "AF makaze VSO {gr}",
                                    "Foarfecă AF VSO {gr}"), 81, 11.0, 14.0, 0.3, 0.4, hands=True)
band_article_module("3500008", "AF olló VSU V-V", "AF Schere VSU V-V", 8,
                    [(1, 150, "100"), (151, 400, "200"), (401, 700, "600"), (701, 900, "800")], "VL{:05d}",
                    "AF VSU VV {gr}", ("AF olló VSU V-V {gr}", "AF-Schere VSU V-V {gr}", "AF makaze VSU V-V {gr}",
                                       "Foarfecă AF VSU V-V {gr}"), 81, 10.0, 16.0, 0.3, 0.5, hands=True)
band_article_module("3500009", "AF olló VSU középfelnyíló", "AF Schere VSU Stulp", 9,
                    [(151, 250, "200"), (251, 450, "300"), (451, 700, "600"), (701, 900, "800")], "VL{:05d}",
                    "AF VSU ST {gr}", ("AF olló VSU Stulp {gr}", "AF-Schere VSU Stulp {gr}",
                                       "AF makaze VSU štulp {gr}", "Foarfecă AF VSU cercevea {gr}"),
                    81, 12.0, 18.0, 0.3, 0.5, hands=True)
band_article_module("3500013", "AF olló VSU", "AF Schere VSU", 13, [(1, 500, "230"), (501, 1000, "800")],
                    "VL{:05d}", "AF VSU {gr}", ("AF olló VSU {gr}", "AF-Schere VSU {gr}", "AF makaze VSU {gr}",
                                                "Foarfecă AF VSU {gr}"), 81, 10.5, 15.5, 0.3, 0.45, hands=True)
band_article_module("3500011", "VSO ORV olló", "VSO ORV Schere", 11,
                    [(1, 500, "230"), (501, 1000, "800"), (1001, 2500, "2000")], "VL{:05d}", "VSO ORV {gr}",
                    ("VSO ORV olló {gr}", "VSO ORV Schere {gr}", "VSO ORV makaze {gr}", "Foarfecă VSO ORV {gr}"),
                    1, 9.5, 19.0, 0.25, 0.6, hands=True)
colour_module("3500002", "AF bukópánt", "AF Kippband", "VL{:05d}", "AF KB",
              ("AF bukópánt", "AF-Kippband", "AF nagibna šarka", "Balama basculantă AF"), 81, 4.2, 6.1, 0.1, menny=2)
simple_module("3500003", "Bukáshatároló vízszintes", "Kippbegr. waagerecht", [
    ("VL{:05d}", "AF KB WAAG", ("Bukáshatároló vízszintes", "Kippbegrenzer waagerecht", "Graničnik nagiba vodoravni",
                                "Limitator basculare orizontal"), 81, 7.4, 0.12, 1)])
simple_module("3500004", "Bukáshatároló alap", "Kippbegrenzer Std.", [
    ("VL{:05d}", "AF KB STD", ("Bukáshatároló alap", "Kippbegrenzer Standard", "Graničnik nagiba standard",
                               "Limitator basculare standard"), 81, 5.9, 0.1, 1)])

# --- Concealed Vexa windows -------------------------------------------------------------------------------
for code, mk, name_hu, name_de, bands in (
        ("8000014", 14, "Vexa VSO", "Vexa VSO", [(1, 500, "300"), (501, 1000, "800")]),
        ("8000015", 15, "Vexa VSU", "Vexa VSU", [(1, 500, "300"), (501, 1000, "800")]),
        ("8000016", 16, "Vexa VSO DS KF", "Vexa VSO DS KF", [(1, 500, "300"), (501, 750, "700"), (751, 1000, "800")]),
        ("8000017", 17, "Vexa VSO DS fa", "Vexa VSO DS Holz", [(1, 500, "300"), (501, 750, "700"),
                                                               (751, 1000, "800")]),
        ("8000018", 18, "Vexa VSO Kopibo", "Vexa VSO Kopibo", [(1, 500, "300"), (501, 1000, "800")])):
    band_article_module(code, name_hu + " olló", name_de, mk, bands, "VX{:05d}",
                        name_de.upper().replace("VEXA ", "VX ")[:14] + " {gr}",
                        (name_hu + " olló {gr}", name_de + "-Schere {gr}", name_hu + " makaze {gr}",
                         "Foarfecă " + name_hu + " {gr}"), 80, 17.0, 26.0, 0.35, 0.6, hands=True)
band_article_module("8100001", "Vexa hajtómű", "Vexa Getriebe", 2, H_BANDS, "VX{:05d}", "VX GR{gr}",
                    ("Vexa hajtómű GR {gr}", "Vexa-Getriebe GR {gr}", "Vexa mehanizam GR {gr}",
                     "Mecanism Vexa GR {gr}"), 80, 9.0, 27.0, 0.2, 1.1)
band_article_module("8100004", "Vexa olló", "Vexa Schere", 1, W_BANDS, "VX{:05d}", "VX SCH GR{gr}",
                    ("Vexa olló GR {gr}", "Vexa-Schere GR {gr}", "Vexa makaze GR {gr}", "Foarfecă Vexa GR {gr}"),
                    80, 15.0, 29.0, 0.3, 0.9, hands=True)
colour_module("8100002", "Vexa pánt felső", "Vexa Band oben", "VX{:05d}", "VX BAND O",
              ("Vexa pánt felső", "Vexa-Band oben", "Vexa šarka gornja", "Balama Vexa sus"), 80, 13.0, 16.0, 0.25,
              hands=True)
colour_module("8100003", "Vexa pánt alsó", "Vexa Band unten", "VX{:05d}", "VX BAND U",
              ("Vexa pánt alsó", "Vexa-Band unten", "Vexa šarka donja", "Balama Vexa jos"), 80, 14.0, 17.5, 0.3,
              hands=True)
# Ruvo line (product line 44, long order numbers).
simple_module("8600001", "Ruvo Vexa-HV pántkészlet", "Ruvo Vexa-HV Bandset", [
    ("RUV{:06d}1", "RUVO HV BAND", ("Ruvo Vexa-HV pántkészlet", "Ruvo Vexa-HV Bandset", "Ruvo Vexa-HV set šarki",
                                    "Set balamale Ruvo Vexa-HV"), 44, 39.0, 0.6, 1),
    ("RUV{:06d}1", "RUVO ABDECK", ("Ruvo takaróprofil", "Ruvo Abdeckprofil", "Ruvo pokrivni profil",
                                   "Profil acoperire Ruvo"), 44, 6.2, 0.1, 2)])
band_article_module("8600002", "Ruvo hajtómű", "Ruvo Getriebe", 2, H_BANDS, "RUV{:06d}1", "RUVO GR{gr}",
                    ("Ruvo hajtómű GR {gr}", "Ruvo-Getriebe GR {gr}", "Ruvo mehanizam GR {gr}",
                     "Mecanism Ruvo GR {gr}"), 44, 11.0, 29.0, 0.2, 1.1)
simple_module("8600003", "Ruvo alu adapter", "Ruvo Alu-Adapter", [
    ("RUV{:06d}1", "RUVO ALU AD", ("Ruvo alu adapter", "Ruvo Alu-Adapter", "Ruvo alu adapter",
                                   "Adaptor alu Ruvo"), 44, 8.8, 0.1, 2)])

# --- Slanted sash (type 70) -------------------------------------------------------------------------------
band_article_module("6299999", "Ferde olló pántoldal >800", "Schrägschere BS lang", 3,
                    [(801, 1500, "1500"), (1501, 2400, "2400")], "SF{:05d}", "SCHR SCH L {gr}",
                    ("Ferde ablak olló hosszú {gr}", "Schrägschere lang {gr}", "Kose makaze duge {gr}",
                     "Foarfecă oblică lungă {gr}"), 63, 44.0, 58.0, 0.8, 1.1)
handed_module("6299998", "Ferde sarokcsapágy", "Schräg-Ecklager", "SF{:05d}", "SCHR ECKL",
              ("Ferde sarokcsapágy", "Schräg-Ecklager", "Kosi ugaoni ležaj", "Lagăr colţ oblic"), 63, 21.0, 0.3,
              corner=False)
band_article_module("6299995", "Ferde átvezető", "Schräg-Umlenkung", 4,
                    [(400, 800, "800"), (801, 1200, "1200"), (1201, 1800, "1800"), (1801, 2600, "2600")],
                    "SF{:05d}", "SCHR UML {gr}", ("Ferde ablak átvezető {gr}", "Schräg-Umlenkung {gr}",
                                                  "Kosi prenosnik {gr}", "Transmisie oblică {gr}"),
                    63, 24.0, 41.0, 0.4, 0.9)
band_article_module("6299996", "Ferde hajtómű", "Schräg-Getriebe", 2, H_BANDS, "SF{:05d}", "SCHR GR{gr}",
                    ("Ferde ablak hajtómű GR {gr}", "Schrägfenster-Getriebe GR {gr}", "Kosi mehanizam GR {gr}",
                     "Mecanism oblic GR {gr}"), 63, 19.0, 36.0, 0.3, 1.0)
simple_module("0000002", "Ferde olló rövid", "Schrägschere kurz", [
    ("SF{:05d}", "SCHR SCH K", ("Ferde ablak olló rövid", "Schrägschere kurz", "Kose makaze kratke",
                                "Foarfecă oblică scurtă"), 63, 37.0, 0.7, 1)])
simple_module("6300001", "Ferde ablak zárófogadók", "Schräg-Schließteile", [
    ("SF{:05d}", "SCHR SST", ("Ferde ablak zárófogadó", "Schräg-Schließstück", "Kosi prihvatnik",
                              "Contraplacă oblică"), 63, 4.9, 0.06, 3)])

# --- Tilt-first and barrier-free hinge options --------------------------------------------------------------
simple_module("1500005", "Bukó-elsőbbségű pánt alap", "KvD Band Standard", [
    ("25{:05d}", "KVD BAND STD", ("Bukó-elsőbbségű pánt alap", "KvD-Band Standard", "Šarka prvo nagibna",
                                  "Balama basculantă standard"), 15, 12.0, 0.2, 1)])
simple_module("1500009", "Pánt 27/48", "Band 27/48", [
    ("25{:05d}", "BAND 27/48", ("Pánt 27/48", "Band 27/48", "Šarka 27/48", "Balama 27/48"), 15, 15.5, 0.25, 1)])
simple_module("1500006", "Pánt 17/48", "Band 17/48", [
    ("25{:05d}", "BAND 17/48", ("Pánt 17/48", "Band 17/48", "Šarka 17/48", "Balama 17/48"), 15, 14.8, 0.25, 1)])
simple_module("1500010", "Akadálymentes kiegészítő", "Barrierefrei Zusatz", [
    ("25{:05d}", "BF ZUSATZ", ("Akadálymentes kiegészítő készlet", "Barrierefrei Zusatzset",
                               "Dodatni set bez barijera", "Set suplimentar fără barieră"), 16, 27.0, 0.4, 1)])
colour_module("1400002", "Nyíló pánt", "Drehband", "25{:05d}", "DREHBAND",
              ("Nyíló ablak pánt", "Drehband", "Šarka okretna", "Balama rotativă"), 6, 5.6, 8.2, 0.12, menny=2,
              hands=True)

# --- Aluminium (Ferma) -------------------------------------------------------------------------------------
simple_module("2000003", "Ferma sarokátvezető", "Ferma Eckumlenkung", [
    ("LM{:05d}", "FERMA ECKU", ("Ferma alu sarokátvezető", "Ferma Alu-Eckumlenkung", "Ferma alu ugaoni prenosnik",
                                "Transmisie colţ alu Ferma"), 38, 6.4, 0.1, 2)])
colour_module("2000005", "Ferma pánt", "Ferma Band", "LM{:05d}", "FERMA BAND",
              ("Ferma alu pánt", "Ferma Alu-Band", "Ferma alu šarka", "Balama alu Ferma"), 38, 16.0, 21.0, 0.3, hands=True)

# --- Wood exchange list (profile "Holz IV 92"): plastic-window articles and their IV 92 versions ----------
HOLZ_SOURCES = ["8800000", "3500002", "8100002", "8100003", "5300010", "1700001"]
HOLZ_PAIRS = []
for code in HOLZ_SOURCES:
    for r in MODULES[code]["rows"]:
        alt = r["BSNR"]
        if alt == "-" or any(alt == a for a, _ in HOLZ_PAIRS):
            continue
        a = CAT.rows[alt]
        neu = CAT.add("HZ{:05d}", (a["ARTIKEL"][:15] + " IV92"), (
            (a["BEZEICHN"][:43] + " IV 92"), (a["Nemet"][:43] + " IV 92"), (a["Szerb"][:43] + " IV 92"),
            (a["ROMAN"][:43] + " IV 92")), 21, a["PREIS"] * 1.15, a["Kpreis"] * 1.1)
        HOLZ_PAIRS.append((alt, neu))

# ---------------------------------------------------------------------------
# Catalogue-only articles: accessories, spare parts, fixed-price and special-group articles.
# ---------------------------------------------------------------------------
for l in (16, 20, 50, 60, 70, 80):
    CAT.add("SR{:05d}", "SCHR 4X%d SK" % l, four("Csavar 4x{l} süllyesztett", "Senkkopfschraube 4x{l}",
                                                "Vijak 4x{l} upušteni", "Şurub cap înecat 4x{l}", l=l),
            90, 0.06 + l / 4000, 0.003 + l / 20000, 50, 100)
for d in (3.9, 4.2, 4.8):
    for l in (13, 19, 25, 32):
        CAT.add("SR{:05d}", "BSCHR %sX%d" % (d, l), four("Lemezcsavar {d}x{l}", "Blechschraube {d}x{l}",
                                                        "Lim vijak {d}x{l}", "Şurub tablă {d}x{l}", d=d, l=l),
                90, 0.06 + l / 5000, 0.002 + l / 25000, 100, 100)
for code, name_hu, name_de, name_sr, name_ro, p in (
        ("VKL", "Üvegező ék", "Verglasungsklotz", "Podmetač za staklo", "Pană de geam", 0.06),
        ("DST", "Távtartó alátét", "Distanzscheibe", "Distancer podloška", "Şaibă distanţier", 0.05),
        ("WSK", "Vízvezető sapka", "Wasserschlitzkappe", "Kapica za vodu", "Capac drenaj", 0.07)):
    for size in (1, 2, 3, 4, 5):
        CAT.add("ZB{:05d}", ("%s %d MM" % (code, size)), four("{a} {s} mm", "{b} {s} mm", "{c} {s} mm",
                                                                     "{d} {s} mm", a=name_hu, b=name_de,
                                                                     c=name_sr, d=name_ro, s=size),
                18, p + size * 0.01, 0.001 * size, 20, 100)
for prof in ("A", "B", "C", "D", "E"):
    for c in (1, 2, 4):
        CAT.add("DI{:05d}", "DICHT %s %s" % (prof, "WBNS"[c - 1]),
                join4(four("Tömítés {p} profil", "Dichtung Profil {p}", "Zaptivka profil {p}",
                           "Garnitură profil {p}", p=prof), COLOURS[c]), 91, price(0.8, 1.9), 0.04, 1, 20)
for what_hu, what_de, what_sr, what_ro, p in (
        ("Fúrósablon", "Bohrlehre", "Šablon za bušenje", "Şablon găurire", 148.0),
        ("Vasalatbeállító kulcs", "Einstellschlüssel", "Ključ za podešavanje", "Cheie reglaj", 6.8),
        ("Mérőlap", "Messlehre", "Merna ploča", "Placă de măsurare", 24.0),
        ("Ollóbeállító sablon", "Scheren-Einstelllehre", "Šablon za makaze", "Şablon foarfecă", 39.0),
        ("Zárófogadó sablon", "Schließstücklehre", "Šablon prihvatnika", "Şablon contraplacă", 52.0),
        ("Tolórúd vágó", "Treibstangenschere", "Sekač šipki", "Foarfecă tije", 212.0),
        ("Torx bit T15", "Torx-Bit T15", "Torx bit T15", "Bit Torx T15", 1.9),
        ("Torx bit T20", "Torx-Bit T20", "Torx bit T20", "Bit Torx T20", 1.9)):
    CAT.add("WZ{:04d}", what_de[:20], (what_hu, what_de, what_sr, what_ro), 43 if "ablon" in what_hu else 92, p,
            0.2 if p < 50 else 1.8)
# Spare parts for the gears and stays, in several pack sizes.
for base in ("Getriebe", "Schere", "Ecklager", "Griff"):
    for n in range(1, 11):
        t = {"Getriebe": ("Hajtómű alkatrész", "Getriebe-Ersatzteil", "Rezervni deo mehanizma",
                          "Piesă schimb mecanism"),
             "Schere": ("Olló alkatrész", "Scheren-Ersatzteil", "Rezervni deo makaza", "Piesă schimb foarfecă"),
             "Ecklager": ("Sarokcsapágy alkatrész", "Ecklager-Ersatzteil", "Rezervni deo ležaja",
                          "Piesă schimb lagăr"),
             "Griff": ("Kilincs alkatrész", "Griff-Ersatzteil", "Rezervni deo ručice", "Piesă schimb mâner")}[base]
        CAT.add("ET{:05d}", "ET %s %02d" % (base.upper()[:8], n), join4(t, ("%02d" % n,) * 4), 94,
                price(0.4, 9.0), rng.uniform(0.01, 0.2), 1 if n % 3 else 10, 1 if n % 3 else 10)
# Packaging material.
for n, (hu, de, sr, ro) in enumerate((("Kartondoboz kicsi", "Karton klein", "Kutija mala", "Cutie mică"),
                                      ("Kartondoboz nagy", "Karton groß", "Kutija velika", "Cutie mare"),
                                      ("Pántszalag", "Umreifungsband", "Traka za vezivanje", "Bandă ambalare"),
                                      ("Stretch fólia", "Stretchfolie", "Stretch folija", "Folie stretch"))):
    CAT.add("VP{:05d}", de.upper(), (hu, de, sr, ro), 93, (0.6, 1.2, 9.5, 14.0)[n], (0.1, 0.3, 1.5, 2.0)[n])
# Fixed-price articles (group 100): the fixed price wins over the list price and the group discount.
FIXED = []
for n, (hu, de, sr, ro) in enumerate((
        ("Bemutató ablak kicsi", "Musterfenster klein", "Demonstracioni prozor mali", "Fereastră mostră mică"),
        ("Bemutató ablak nagy", "Musterfenster groß", "Demonstracioni prozor veliki", "Fereastră mostră mare"),
        ("Katalógus nyomtatott", "Katalog gedruckt", "Štampani katalog", "Catalog tipărit"),
        ("Vasalat bemutató tábla", "Beschlag-Schautafel", "Pokazna tabla okova", "Panou prezentare"),
        ("Szerelő tanfolyam", "Montageschulung", "Obuka za montažu", "Curs de montaj"),
        ("Szállítási díj", "Frachtpauschale", "Troškovi prevoza", "Taxă de transport"),
        ("Kiszállás díja", "Anfahrtspauschale", "Troškovi dolaska", "Taxă deplasare"),
        ("Szervizcsomag", "Servicepaket", "Servisni paket", "Pachet service"),
        ("Kenőanyag spray", "Pflegespray", "Sprej za održavanje", "Spray întreţinere"),
        ("Vasalat ápoló készlet", "Beschlag-Pflegeset", "Set za negu okova", "Set întreţinere"),
        ("Mintadarab bőrönd", "Musterkoffer", "Kofer sa uzorcima", "Valiză mostre"))):
    p = price(8.0, 240.0, 2)
    fix = round(p * rng.uniform(0.6, 0.9), 2)
    FIXED.append(CAT.add("FX{:04d}", de.upper()[:20], (hu, de, sr, ro), 100, p, rng.uniform(0.1, 4.5), fpreis=fix))
# Ruvo accessories (group 44, 10-character order numbers).
for n in range(1, 13):
    CAT.add("RUV{:06d}1", "RUVO ZUB %02d" % n, join4(("Ruvo tartozék", "Ruvo Zubehör", "Ruvo pribor",
                                                      "Accesoriu Ruvo"), ("%02d" % n,) * 4), 44,
            price(1.5, 35.0), rng.uniform(0.01, 0.5))
# Discontinued articles kept in the mirror group -1 (shown in red in the catalogue).
for n, (hu, de, sr, ro) in enumerate((
        ("Régi kilincs fehér", "Alter Griff weiß", "Stara ručica bela", "Mâner vechi alb"),
        ("Régi olló GR 2", "Alte Schere GR 2", "Stare makaze GR 2", "Foarfecă veche GR 2"),
        ("Régi sarokcsapágy", "Altes Ecklager", "Stari ugaoni ležaj", "Lagăr colţ vechi"),
        ("Régi hajtómű GR 1000", "Altes Getriebe GR 1000", "Stari mehanizam GR 1000", "Mecanism vechi GR 1000"),
        ("Régi takarósapka", "Alte Abdeckkappe", "Stara pokrivna kapica", "Capac vechi"))):
    CAT.add("AL{:05d}X", "ALT %02d" % (n + 1), (hu, de, sr, ro), -1, price(2.0, 20.0), rng.uniform(0.02, 0.8))
# Promotion group 991.
for n in range(1, 4):
    CAT.add("AK{:05d}", "AKTION %d" % n, join4(("Akciós csomag", "Aktionspaket", "Akcijski paket",
                                                "Pachet promoţional"), (str(n),) * 4), 991, price(20, 90),
            rng.uniform(0.5, 3.0))

# Deliberately broken articles, used by no module, to show the failure path of the price calculation:
#   BR00001 has no PREIS (nor Epreis), BR00002 has no Kpreis, BR00003 is in group 250, which has no discount row.
BROKEN = []
b = CAT.add("BR{:05d}", "DEFEKT PREIS", ("Hibás tétel ár nélkül", "Defekt ohne Preis", "Neispravno bez cene",
                                         "Defect fără preţ"), 99, 1.0, 0.1)
CAT.rows[b]["PREIS"] = None
CAT.rows[b]["Epreis"] = None
BROKEN.append(b)
b = CAT.add("BR{:05d}", "DEFEKT GEWICHT", ("Hibás tétel súly nélkül", "Defekt ohne Gewicht",
                                           "Neispravno bez težine", "Defect fără greutate"), 99, 2.5, 0.1)
CAT.rows[b]["Kpreis"] = None
BROKEN.append(b)
b = CAT.add("BR{:05d}", "DEFEKT GRUPPE", ("Hibás tétel csoport nélkül", "Defekt ohne Rabattgruppe",
                                          "Neispravno bez grupe", "Defect fără grupă"), 250, 3.75, 0.1)
BROKEN.append(b)

# ---------------------------------------------------------------------------
# Fitting types.
# ---------------------------------------------------------------------------
# code: (hu, de, sr, Szmin, Szmax, Mmin, Mmax, Rudzar)
TYPES = OrderedDict([
    (1, ("Bukó-nyíló ablak", "Dreh-Kipp-Fenster", "Okretno-nagibni prozor", 280, 1600, 280, 2400, 3)),
    (2, ("Bukó-nyíló ablak, kétszárnyú", "Dreh-Kipp-Stulpfenster", "Okretno-nagibni dvokrilni", 560, 2400, 400,
         2400, 3)),
    (4, ("Nyíló ablak", "Drehfenster", "Okretni prozor", 280, 1400, 280, 2400, 1)),
    (5, ("Nyíló ablak, kétszárnyú", "Dreh-Stulpfenster", "Okretni dvokrilni prozor", 560, 2400, 400, 2400, 0)),
    (6, ("Bukó-nyíló erkélyajtó", "Dreh-Kipp-Balkontür", "Okretno-nagibna balkonska vr.", 400, 1200, 1400, 2400,
         3)),
    (8, ("Bukó-nyíló ablak, nehéz", "Dreh-Kipp-Fenster schwer", "Okretno-nagibni, teški", 400, 1600, 400, 2400, 2)),
    (9, ("Bukó-nyíló ablak, kicsi", "Dreh-Kipp-Kleinfenster", "Okretno-nagibni, mali", 230, 800, 230, 1000, 1)),
    (15, ("Bukó-elsőbbségű ablak", "Kipp-vor-Dreh-Fenster", "Prvo nagibni prozor", 400, 1300, 500, 2400, 3)),
    (16, ("Akadálymentes erkélyajtó", "Barrierefreie Balkontür", "Balkonska vrata bez praga", 600, 1300, 1800,
          2400, 3)),
    (28, ("Bukó-nyíló ablak, tolózáras", "Dreh-Kipp mit Schubriegel", "Okretno-nagibni sa rezom", 400, 1400, 400,
          2400, 2)),
    (40, ("Bukó ablak", "Kippfenster", "Nagibni prozor", 300, 1650, 260, 1200, 1)),
    (41, ("Bukó felülvilágító", "Oberlicht-Kippfenster", "Nagibni nadsvetlo", 305, 1650, 260, 1200, 1)),
    (42, ("Harmonika-toló ajtó", "Falt-Schiebe-Tür", "Harmonika klizna vrata", 500, 1200, 1800, 2600, 0)),
    (50, ("Bejárati ajtó", "Haustür", "Ulazna vrata", 600, 1300, 700, 2500, 2)),
    (51, ("Bejárati ajtó, kétszárnyú", "Haustür zweiflügelig", "Ulazna vrata dvokrilna", 1000, 2400, 700, 2500, 2)),
    (52, ("Bejárati ajtó, zármagassággal", "Haustür mit Schlosshöhe", "Ulazna vrata sa visinom brave", 700, 1300,
          1700, 2500, 0)),
    (3, ("Emelő-toló ajtó ARVO LIFT", "Hebe-Schiebe-Tür ARVO LIFT", "Podizno-klizna vrata ARVO", 670, 3350, 1700,
         2800, 0)),
    (23, ("Emelő-toló ajtó", "Hebe-Schiebe-Tür", "Podizno-klizna vrata", 670, 3350, 1700, 2800, 0)),
    (24, ("Emelő-toló ajtó, kétoldali", "Hebe-Schiebe-Tür beidseitig", "Podizno-klizna obostrana", 670, 3350, 1700,
          2800, 0)),
    (48, ("Emelő-toló ajtó, akadálymentes", "Hebe-Schiebe barrierefrei", "Podizno-klizna bez praga", 670, 3350,
          1700, 2800, 0)),
    (60, ("Emelő-toló ajtó, nagy", "Hebe-Schiebe-Tür groß", "Podizno-klizna vrata velika", 900, 4000, 1700, 3000,
          0)),
    (61, ("Tolóajtó, egyszárnyú", "Schiebetür einflügelig", "Klizna vrata jednokrilna", 700, 2000, 1800, 2600, 0)),
    (65, ("Tolóajtó, kétszárnyú", "Schiebetür zweiflügelig", "Klizna vrata dvokrilna", 700, 2000, 1800, 2600, 0)),
    (70, ("Ferde szárnyú ablak", "Schrägfenster", "Kosi prozor", 400, 1400, 400, 2400, 2)),
    (71, ("Párhuzamos toló-bukó ajtó", "Parallel-Schiebe-Kipp-Tür", "Paralelno klizno-nagibna vrata", 700, 1600,
          1000, 2400, 2)),
    (72, ("PSK ajtó, kényszervezérelt", "PSK-Tür Zwangssteuerung", "PSK vrata, prinudno vođena", 700, 1600, 1000,
          2400, 2)),
    (73, ("PSK ajtó, nehéz", "PSK-Tür schwer", "PSK vrata, teška", 700, 1600, 1000, 2400, 0)),
    (80, ("Vexa bukó-nyíló ablak", "Vexa Dreh-Kipp-Fenster", "Vexa okretno-nagibni prozor", 230, 1650, 260, 3000,
          1)),
    (81, ("Vexa bukó ablak", "Vexa Kippfenster", "Vexa nagibni prozor", 230, 1650, 260, 3000, 1)),
    (82, ("Vexa kétszárnyú ablak", "Vexa Stulpfenster", "Vexa dvokrilni prozor", 600, 2400, 411, 2400, 0)),
    (83, ("Vexa nyíló ablak", "Vexa Drehfenster", "Vexa okretni prozor", 300, 1300, 411, 3000, 0)),
    (86, ("Ruvo bukó-nyíló ablak", "Ruvo Dreh-Kipp-Fenster", "Ruvo okretno-nagibni prozor", 230, 1650, 260, 3000,
          2)),
    (87, ("Ruvo bukó-nyíló erkélyajtó", "Ruvo Dreh-Kipp-Balkontür", "Ruvo balkonska vrata", 400, 1300, 1400, 3000,
          2)),
    (88, ("Ruvo nyíló ablak", "Ruvo Drehfenster", "Ruvo okretni prozor", 300, 1300, 411, 3000, 0)),
    (89, ("Ruvo fix szárny", "Ruvo Festflügel", "Ruvo fiksno krilo", 300, 1650, 300, 3000, 0)),
    (90, ("Ruvo bukó ablak", "Ruvo Kippfenster", "Ruvo nagibni prozor", 230, 1650, 260, 3000, 1)),
    (91, ("Ruvo felülvilágító", "Ruvo Oberlicht", "Ruvo nadsvetlo", 305, 1650, 260, 1600, 1)),
    (92, ("Ruvo kétszárnyú ablak", "Ruvo Stulpfenster", "Ruvo dvokrilni prozor", 600, 2400, 411, 2400, 2)),
    (99, ("Vexa különleges ablak", "Vexa Sonderfenster", "Vexa specijalni prozor", 300, 1650, 411, 3000, 0)),
])

# ---------------------------------------------------------------------------
# Sets: set key = type + 100 * variant + 1000 * material (scheme for the lift-and-slide types).
# Rows are (module, size code, Darab, gear code); size-dependent rows come first.
# ---------------------------------------------------------------------------
G_ALL = 1
DK_GEARS = [("1100005", 5), ("1100006", 6), ("1100009", 9), ("1100010", 10)]


def R(code, darab=1, gear=G_ALL, mk=None):
    return (code, MODULES[code]["mk"] if mk is None else mk, darab, gear)


def handles(lockable=False):
    return [R("4100007"), R("4300007")] if lockable else [R("4000007"), R("4200007")]


def alu_rows(v, stulp=False):
    gear = {0: "2000001", 1: "2000002", 2: "2000006"}[v]
    rows = [R(gear), R("2000004"), R("1300002")]
    if stulp:
        rows += [R("1600001"), R("1600003")]
    return rows + [R("2000003"), R("2000005"), R("5300004")] + handles()


def corner_rows(v, m, stulp=False):
    if m == 1:
        return [R("1700001"), R("8800000")]
    if v == 2:
        return [R("7990012"), R("7990013")]
    if stulp:
        return [R("1000108" if v == 0 else "8000005"), R("0200003"), R("8800001")]
    return [R("0000008" if v == 0 else "8000000"), R("8800000"), R("5120009")]


def caps(v, m):
    if m == 1:
        return [R("6100003")]
    return [] if v == 2 else [R("6100001" if v == 0 else "6100002")]


def stay(v, m):
    return R("3400001" if m == 1 else {0: "3000001", 1: "3100001", 2: "3200001"}[v])


def gear_extras():
    # 7 and 11 tell the 23 and 3 rod locks apart, 13 and 14 the 15 mm and 7 mm axis.
    return [R("5300009", gear=7), R("5300008", gear=11), R("5300006", gear=13), R("5300007", gear=14)]


def set_dk(t, v, m):
    if m == 2:
        return alu_rows(v)
    rows = [R(c, gear=g) for c, g in DK_GEARS]
    rows += [stay(v, m), R("1300003" if m == 1 else "1300001"), R("5000001"), R("5000002")]
    if t in (1, 6, 8):
        rows.append(R("8800020"))
    if t in (1, 8):
        rows.append(R("3000002"))
    if t == 8:
        rows.append(R("5300003"))
    if t == 9:
        rows.append(R("3500011"))
    rows += corner_rows(v, m) + [R("5000004"), R("5000005")] + caps(v, m)
    if t in (1, 6):
        rows.append(R("8800018"))
    rows += gear_extras() + [R("5000013", gear=13)]
    if t == 28:
        rows.append(R("5300010"))
    if t in (1, 8):
        rows.append(R("5300001"))
    if t == 6:
        rows.append(R("5000006"))
    return rows + [R("5300004")] + handles(lockable=(t == 6))


def set_stulp(t, v, m):
    if m == 2:
        return alu_rows(v, stulp=True)
    if t == 2:
        rows = [R(c, gear=g) for c, g in DK_GEARS] + [stay(v, m)]
    else:
        rows = [R("1400001", gear=13), R("1400003", gear=14)]
    rows += [R("1600001"), R("1600003"), R("1300003" if m == 1 else "1300001"), R("5000001"), R("5000003"),
             R("5000005")]
    if t == 2:
        rows += corner_rows(v, m, stulp=True) + caps(v, m)
    else:
        rows.append(R("1400002"))
    # Both sashes carry bearing blocks and edge bolts: the modules are listed once per sash.
    rows += [R("5000004"), R("5000004"), R("1600002"), R("1600002"), R("5300004")]
    return rows + handles()


def set_dreh(t, v, m):
    if m == 2:
        return [R("2000001" if v == 0 else "2000002"), R("2000003"), R("2000005"), R("5300004")] + handles()
    rows = [R("1400001", gear=13), R("1400003", gear=14), R("5000001"), R("1400002"), R("5000004")]
    return rows + caps(v, m) + [R("5300004")] + handles()


def set_kvd(t, v, m):
    if m == 2:
        return [R("1500001"), R("2000004"), R("2000005"), R("2000003")] + handles(lockable=(t == 16))
    rows = [R("1500001"), stay(v, m), R("5000001")]
    if t == 16:
        rows += [R("8800020"), R("5000006")]
    # Hinge options: standard, "Band 27/48" (first box) or "Band 17/48" (second box).
    rows += [R("1500005", gear=5), R("1500009", gear=9), R("1500006", gear=6)]
    if v == 1:
        rows.append(R("1500010"))
    if t == 16:
        rows.append(R("5000014"))
    return rows + [R("5000004")] + caps(v, m) + [R("5300004")] + handles(lockable=(t == 16))


def set_hs(t, v, m):
    if t == 3:
        gear = {0: "9000003", 1: "9000004", 2: "9000005"}[v]
    elif t in (48, 60) and v != 2:
        gear = "9000002" if v == 0 else "9000003"
    else:
        gear = {0: "9000002", 1: "9000003", 2: "9000005"}[v]
    rail = "9000018" if gear == "9000005" else "9000001"
    rows = [R(rail), R(gear), R("9000007"), R("9000008")]
    if gear != "9000005":
        rows.append(R("9000010"))
    if t == 23:
        rows.append(R("9000011"))
    if t in (48, 60) and v == 1:
        rows.append(R("9000017"))
    rows.append(R("5000015"))
    if m == 1:
        rows.append(R(rail))  # scheme C: a second running rail for the second sliding sash
    rows.append(R("9000006", darab=2 if t in (24, 60) else 1))
    rows += [R("9000012"), R("9000013"), R("9000014")]
    if m == 2:
        rows.append(R("9000023"))
    if m == 3:
        rows.append(R("9000015"))
    if m == 4:
        rows.append(R("9000016"))
    if t in (48, 60) and v == 2:
        rows.append(R("9000020"))
    if t in (3, 23):
        rows += [R("9000022", gear=7), R("9000021", gear=11)]
    return rows


def set_schiebe(t, v, m):
    return [R("9100001", darab=2 if t == 65 else 1), R("9100002", darab=2 if t == 65 else 1), R("9100003")]


def set_psk(t, v, m):
    if m == 2:
        rows = [R("7200001"), R("7200002"), R("7200003"), R("7100004")]
    else:
        rows = [R("7100001"), R("7100002")]
        if t == 73:
            rows += [R("7100003"), R("7100009")]
        else:
            # "Neu Schere 2.0" (first box) replaces the stay.
            rows += [R("7100003", gear=7), R("7100007", gear=11), R("7100004")]
        if t == 72:
            rows.append(R("7100005"))
        rows.append(R("5000011"))
    if v == 1:
        rows.append(R("7100010"))
    if v == 2:
        rows.append(R("7100011"))
    return rows + [R("7100006"), R("7100008")]


def set_falt(t, v, m):
    rows = [R("6400001"), R("6400002")]
    if v == 1:
        rows.append(R("6400003"))
    if v == 2:
        rows.append(R("6400004"))
    return rows + [R("6400005"), R("5300004")]


def set_door(t, v, m):
    rows = [R("5500002") if t == 52 else R("5500001"), R("5000009"), R("5500006")]
    if t == 51:
        rows += [R("5500005"), R("1600002")]
    if m == 1:
        rows.append(R("5500009"))
    else:
        rows.append(R({0: "5500003", 1: "5500004", 2: "5500008"}[v]))
    return rows + [R("5500007"), R("5300004")]


def set_70(t, v, m):
    rows = [R("6299996"), R("6299995"), R("6299999"), stay(v, m), R("5000001"), R("0000002"), R("6299998")]
    rows += corner_rows(v, m)[:2] + [R("6300001")] + caps(v, m) + [R("5300004")]
    return rows + handles()


def set_af(t, v, m):
    scissors = {40: {0: (7, 8), 1: (7, 13), 2: (9, 13)}, 41: {0: (11, 8), 1: (7, 9), 2: (13,)}}[t][v]
    code_of = {7: "3500007", 8: "3500008", 9: "3500009", 11: "3500011", 13: "3500013"}
    rows = [R("3500001")] + [R(code_of[c]) for c in scissors] + [R("5000012")]
    # "waagerecht kipp" (second box) takes the horizontal tilt limiter.
    rows += [R("3500002"), R("3500004", gear=13), R("3500003", gear=14), R("5300004")]
    return rows + handles()


VEXA_CODES = {80: (14, 15), 81: (15,), 82: (14, 15), 83: (16,), 86: (14, 18), 87: (15,), 88: (16,), 89: (18,),
              90: (15,), 91: (14,), 92: (18,), 99: (18, 16)}


def set_vexa(t, v, m):
    ruvo = 86 <= t <= 92
    if m == 2:
        return [R("8600002"), R("8000014"), R("2000005"), R("8600003"), R("8600001"), R("5300004")] + handles()
    rows = [R("8600002" if ruvo else "8100001"), R("8100004")]
    for c in VEXA_CODES[t]:
        if c == 16 and m == 1:
            c = 17  # the wood version of the double-sided stay
        rows.append(R("80000%02d" % c))
    rows.append(R("5000010"))
    if t in (82, 92):
        rows += [R("1600001"), R("1600002")]
    if t != 89 and m == 0:
        rows += [R("7000012"), R("7000021")]
    if t in (82, 92) and m == 0:
        rows.append(R("7000005"))
    rows += [R("8100002"), R("8100003")]
    if ruvo:
        rows.append(R("8600001"))
    return rows + [R("5300004")] + handles()


BUILDERS = {1: set_dk, 6: set_dk, 8: set_dk, 9: set_dk, 28: set_dk, 2: set_stulp, 5: set_stulp, 4: set_dreh,
            15: set_kvd, 16: set_kvd, 3: set_hs, 23: set_hs, 24: set_hs, 48: set_hs, 60: set_hs, 61: set_schiebe,
            65: set_schiebe, 71: set_psk, 72: set_psk, 73: set_psk, 42: set_falt, 50: set_door, 51: set_door,
            52: set_door, 70: set_70, 40: set_af, 41: set_af}
for _t in VEXA_CODES:
    BUILDERS[_t] = set_vexa

# (variant, material) pairs that have a set, per type.
SET_KEYS = {
    1: [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (2, 1), (0, 2), (1, 2), (2, 2)],
    2: [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (0, 2), (1, 2), (2, 2)],
    3: [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (0, 2), (1, 2)],
    4: [(0, 0), (1, 0), (0, 1), (0, 2), (1, 2)],
    5: [(0, 0), (1, 0), (0, 1)],
    6: [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1)],
    8: [(0, 0), (1, 0), (2, 0), (0, 2), (1, 2), (2, 2)],
    9: [(0, 0), (1, 0), (2, 0), (0, 1), (0, 2)],
    15: [(0, 0), (1, 0), (0, 1), (0, 2), (1, 2)],
    16: [(0, 0), (1, 0), (0, 2), (1, 2)],
    23: [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (2, 1), (0, 2), (1, 2), (2, 2), (2, 3), (2, 4)],
    24: [(0, 0), (1, 0), (1, 1), (1, 2)],
    28: [(0, 0), (1, 0), (1, 1)],
    40: [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1)],
    41: [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1)],
    42: [(0, 0), (1, 0), (2, 0), (0, 1)],
    48: [(0, 0), (1, 0), (2, 0), (0, 1), (0, 2)],
    50: [(0, 0), (1, 0), (2, 0), (0, 1)],
    51: [(0, 0), (1, 0), (0, 1)],
    52: [(0, 0), (1, 0), (0, 1)],
    60: [(0, 0), (1, 0), (2, 0), (0, 2)],
    61: [(0, 0), (1, 0)],
    65: [(0, 0), (1, 0)],
    70: [(0, 0), (1, 0), (0, 1), (1, 1)],
    71: [(0, 0), (1, 0), (2, 0), (0, 1), (0, 2), (1, 2), (2, 2)],
    72: [(0, 0), (1, 0), (2, 0), (0, 2), (1, 2)],
    73: [(0, 0), (1, 0), (2, 0), (0, 1)],
    80: [(0, 0), (1, 0), (0, 1), (1, 1)],
    81: [(0, 0), (1, 0), (0, 1), (1, 1)],
    82: [(0, 0), (1, 0), (0, 1), (1, 1)],
    83: [(0, 0), (1, 0), (0, 1), (1, 1)],
    86: [(0, 0), (1, 0), (0, 1), (1, 1), (0, 2), (1, 2)],
    87: [(0, 0), (1, 0)],
    88: [(0, 0), (1, 0)],
    89: [(0, 0), (1, 0)],
    90: [(0, 0), (1, 0)],
    91: [(0, 0), (1, 0)],
    92: [(0, 0), (1, 0)],
    99: [(0, 0), (1, 0)],
}

GARNITURA = []
for t in TYPES:
    for v, m in SET_KEYS[t]:
        key = t + 100 * v + 1000 * m
        for code, mk, darab, gear in BUILDERS[t](t, v, m):
            GARNITURA.append({"Garkod": key, "Modulkod": code, "Meretkod": mk, "Darab": darab, "Getriebe": gear})

# Types whose dialog shows the rail or cover-cap box: when it is ticked the expansion reads TSBSNR on every
# row, so the modules of their sets carry the plain order number there unless a real alternative exists.
RAIL_TYPES = {3, 23, 42, 44, 45, 47, 71, 72, 73}
for r in GARNITURA:
    if r["Garkod"] % 100 in RAIL_TYPES:
        for mr in MODULES[r["Modulkod"]]["rows"]:
            if not mr["TSBSNR"]:
                mr["TSBSNR"] = mr["BSNR"]

# ---------------------------------------------------------------------------
# A compact expansion of a described window, used only to fill the stored orders and the order list
# with articles that belong together.
# ---------------------------------------------------------------------------
CORNER_MODULES = {"0000008", "8000000", "8800000", "5120009", "7990012", "7990013", "7000012", "7000021", "1000108",
                  "8000005", "0200003", "8800001", "7000005"}


def size_for(code, t, w, h, third, prev):
    """Size that decides a module's articles; prev stays where a rule has no band for the window."""
    simple = {0: prev, 1: w, 2: h - 40 if t == 51 else h, 3: third, 5: third - w, 6: third - 2 * w,
              10: round((third - 2 * w) / 2), 12: h if w <= 900 else h - 70}
    if code in simple:
        return simple[code]
    if code == 4:
        return 2 * w if t == 23 else round(((third - h) ** 2 + w ** 2) ** 0.5)
    if code == 7:
        return 230 if (230 <= w <= 330 and h >= 410) or (331 <= w <= 850 and 310 <= h <= 410) else 600
    if code == 8:
        if w >= 381:
            return 800 if h > 600 else 600
        return 200 if 360 <= w <= 380 and h > 600 else 100
    if code == 9:
        return (800 if h > 800 else 600) if w > 850 else (300 if h > 800 else 200)
    if code == 11:
        if (290 <= w <= 410 and 431 <= h <= 3000) or (411 <= w <= 800 and 320 <= h <= 430):
            return 230
        return 800 if 411 <= w <= 1650 and 431 <= h <= 3000 else 2000
    if code == 13:
        return 230 if 331 <= w <= 850 and 260 <= h <= 460 else 800
    tall = 461 if code in (14, 15) else 411
    small = 300 if (331 <= w <= 850 and 260 <= h <= (460 if code in (14, 15) else 410)) else None
    if code in (16, 17):
        small = 300 if 371 <= w <= 850 and 310 <= h <= 410 else None
        if small is None and (230 if code == 16 else 305) <= w <= 370 and 411 <= h <= 3000:
            return 700
    if code == 15:
        small = 300 if 331 <= w <= 850 and 260 <= h <= 460 else None
    if code in (14, 18) and 230 <= w <= 330 and tall <= h <= 3000:
        small = 300
    if small:
        return small
    low = 230 if code == 15 else 371 if code in (16, 17) else 331
    return 800 if low <= w <= 1650 and tall <= h <= 3000 else prev


def expand(key, w, h, third=0, colour=1, opening=1, q=1, gear_mask=5):
    """Articles of one described window: handle line Hv-Line, no corner hinge, no rail option."""
    t = key % 100
    out = OrderedDict()
    meret = 1
    for r in GARNITURA:
        if r["Garkod"] != key:
            continue
        g, code = r["Getriebe"], r["Modulkod"]
        if not (g == 1 or g & gear_mask in (5, 6, 9, 10)):
            continue
        if code in ("8800020", "8800018") and h < 560:
            continue
        if code in ("4200007", "4300007"):
            continue
        meret = size_for(r["Meretkod"], t, w, h, third, meret)
        nyit = 1 if code in ("1000108", "8000005", "8800001") else opening
        for a in MODULES[code]["rows"]:
            if ((a["Min"] <= meret <= a["Max"]) or a["Min"] == 0) and a["Szinkod"] in (0, colour) and \
                    a["Nyitaskod"] in (0, nyit) and a["BSNR"] != "-":
                out[a["BSNR"]] = out.get(a["BSNR"], 0) + a["Mennyiseg"] * r["Darab"] * q
    return out


def merge(*parts):
    total = OrderedDict()
    for part in parts:
        for b, n in part.items():
            total[b] = total.get(b, 0) + n
    return total


# ---------------------------------------------------------------------------
# Remaining tables.
# ---------------------------------------------------------------------------


def fmt_num(x):
    if isinstance(x, bool):
        return "true" if x else "false"
    if isinstance(x, int):
        return str(x)
    s = ("%.4f" % x).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def build_tables():
    T = OrderedDict()
    T["arlista"] = list(CAT.rows.values())
    rabat = []
    for pg, (neve, rab, alias, wg) in GROUPS.items():
        rabat.append({"PG": pg, "Neve": neve, "Rab": float(rab), "alias": alias})
    # Mirror groups -n carry the same name, alias and discount; the mirror of group 1 is never copied.
    for pg, (neve, rab, alias, wg) in GROUPS.items():
        rabat.append({"PG": -pg, "Neve": neve, "Rab": 0.0 if pg == 1 else float(rab), "alias": alias})
    rabat.sort(key=lambda r: r["PG"])
    T["rabat"] = rabat
    T["rabatexc"] = [dict(r) for r in rabat]
    T["csoport"] = [{"PG": pg, "WG": wg, "Neve": neve, "ALIAS": alias, "Rab": float(rab)}
                    for pg, (neve, rab, alias, wg) in GROUPS.items()]
    T["modul"] = [r for m in MODULES.values() for r in m["rows"]]
    T["modulnev"] = [{"Modulkod": c, "Modulnev": m["hu"], "ModulnevD": m["de"]} for c, m in MODULES.items()]
    T["garnitura"] = GARNITURA
    T["tipus"] = [{"Sorsz": i + 1, "Tipuskod": t, "Megnevezes": d[0], "Szmin": d[3], "Szmax": d[4], "Mmin": d[5],
                   "Mmax": d[6], "Nemet": d[1], "Szerb": d[2], "Rudzar": d[7]} for i, (t, d) in enumerate(TYPES.items())]
    T["szinnev"] = [{"Szinkod": 1, "Szinnev": "Weiss"}, {"Szinkod": 2, "Szinnev": "Braun"},
                    {"Szinkod": 3, "Szinnev": "Natur/EV1"}, {"Szinkod": 4, "Szinnev": "Schwarz"}]
    T["nyitasirany"] = [{"Nyitaskod": 1, "Megnevezes": "Rechts"}, {"Nyitaskod": 2, "Megnevezes": "Links"},
                        {"Nyitaskod": 3, "Megnevezes": "Eckband"}]
    tarolo = {"Kod": 1, "Nev": "", "Vezkod": 1, "Meret": 1, "Modulkod": "1100005", "Szinkod": 1, "Nyitaskod": 1,
              "Nyelv": 1, "KR": True, "Konv": True, "Profil": 1, "Arfolyam": 395.0, "Vevo": ""}
    for f in ("ORV", "QNT", "LM", "Grupp1", "Grupp2", "Grupp3", "Grupp4", "HS", "Grupp5", "MRL1", "MRL3", "MRL4",
              "MRL2", "MRL5", "Pant", "IP"):
        tarolo[f] = 0.0
    T["tarolo"] = [tarolo]
    T["converter"] = [{"Sorsz": i + 1, "REHAU": REHAU[i], "ACTUAL": REHAU[i], "Megnevezes": POSITIONS[i][0],
                       "Nemet": POSITIONS[i][1], "Szerb": POSITIONS[i][2]} for i in range(len(POSITIONS))]
    T["profilnev"] = [{"Sorsz": k, "Nev": v} for k, v in PROFILES.items()]
    T["profil"] = PROFILE_ROWS
    vevo = [
        ("1001", "Nyírségi Ablak Kft.", "4400", "Nyíregyháza", "Debreceni út 112.", "42 512 340", "42 512 341",
         (12, 8, 5, 10, 6, 15)),
        ("1002", "Duna Nyílászáró Bt.", "2400", "Dunaújváros", "Vasmű út 41.", "25 411 200", "",
         (10, 5, 0, 0, 5, 10)),
        ("1003", "Balaton Fa-Ablak Kft.", "8600", "Siófok", "Fő utca 7.", "84 310 455", "84 310 456",
         (15, 10, 8, 12, 10, 12)),
        ("1004", "Mátra Műanyag Ablak Zrt.", "3200", "Gyöngyös", "Kossuth Lajos utca 23.", "37 505 600",
         "37 505 601", (18, 12, 10, 15, 12, 20)),
        ("1005", "Tisza Ajtó-Ablak Kft.", "6720", "Szeged", "Kálvária sugárút 88.", "62 420 119", "",
         (8, 0, 0, 5, 0, 5)),
        ("1006", "Bakony Szerkezet Bt.", "8200", "Veszprém", "Házgyári út 3.", "88 421 000", "88 421 009",
         (0, 0, 0, 0, 0, 0)),
        ("00123", "Győri Ablakcentrum Kft.", "9027", "Győr", "Kandó Kálmán utca 5.", "96 512 777", "",
         (20, 15, 12, 18, 15, 25)),
    ]
    rows = []
    for kod, nev, isz, varos, utca, tel, fax, (orv, quinta, lm, psk, hs, kil) in vevo:
        r = {"Vevokod": kod, "Vevonev": nev, "Isz": isz, "Varos": varos, "Utca": utca, "Tel": tel, "Fax": fax,
             "ORV": float(orv), "QUINTA": float(quinta), "LM": float(lm), "PSK": float(psk), "HS": float(hs),
             "Kilincs": float(kil)}
        for f in ("MRL1", "MRL2", "MRL3", "MRL4", "Ruvo", "MRL5", "Pant", "IP"):
            r[f] = 0.0
        r["Ruvo"] = float(orv // 2)
        rows.append(r)
    T["vevo"] = rows
    orders = [("1001", "2024-02-12", True), ("1003", "2024-03-05", True), ("1001", "2024-04-18", False),
              ("1004", "2024-05-22", True), ("00123", "2024-06-03", True)]
    T["rkapcs"] = [{"Vevokod": v, "Rszam": i + 1, "Datum": d, "Prof": p} for i, (v, d, p) in enumerate(orders)]
    # Stored order lines: the articles of a few configured windows plus some accessories.
    stored = [
        merge(expand(101, 800, 1200, q=3), expand(106, 900, 2100, opening=2)),
        merge(expand(1101, 700, 1400, colour=2, q=4), {FIXED[0]: 1}),
        expand(2101, 900, 1300, colour=4, q=2),
        merge(expand(123, 2000, 2300, 4300), {screws[1]: 2}),
        merge(expand(180, 700, 1300, q=5), expand(102, 1400, 1400, q=2, gear_mask=9)),
    ]
    T["rendeles"] = [{"Rszam": i + 1, "BSNR": b, "Darab": n} for i, lines in enumerate(stored)
                     for b, n in lines.items()]
    T["osszesit"] = [{"BSNR": b, "Darab": n, "Keszet": 0} for b, n in
                     merge(expand(101, 1000, 1400, q=2), expand(140, 900, 600)).items()]
    module_articles = sorted({r["BSNR"] for r in T["modul"] if r["BSNR"] != "-"})
    T["reszosszesit"] = []
    T["manual"] = [{"BSNR": b, "Db": d} for b, d in ((screws[0], 300), (REHAU[0], 25), (FIXED[2], 1),
                                                     (MODULES["4200007"]["rows"][1]["BSNR"], 6))]
    T["control"] = [{"BSNR": b, "BSNR2": short_bsnr(b)} for b in (MODULES["1100005"]["rows"][0]["BSNR"], REHAU[0],
                                                                   REHAU[1], screws[0], FIXED[3],
                                                                   MODULES["8600001"]["rows"][0]["BSNR"])]
    stock_pick = random.Random(11)
    stock = sorted(stock_pick.sample(module_articles, 100))
    T["keszlet"] = [{"Bsnr": b, "Darab": stock_pick.randint(0, 250)} for b in stock]
    T["naplo"] = []
    T["import"] = [
        {"Bsnr": "ZX10021", "bsnr2": "ZX10021", "artikel": "NORDLOCK 200", "Megnevezes": "Nordlock biztonsági zár",
         "rabatt": 99, "pe": 1, "kpe": 1, "preis": 18.4, "kpreis": 0.35, "Nemet": "Nordlock Sicherheitsschloss",
         "Szerb": "Nordlock sigurnosna brava"},
        {"Bsnr": "ZX10022", "bsnr2": "ZX10022K", "artikel": "NORDLOCK 200 K", "Megnevezes": "Nordlock zár karton",
         "rabatt": 99, "pe": 1, "kpe": 10, "preis": 16.9, "kpreis": 0.35, "Nemet": "Nordlock Schloss Karton",
         "Szerb": "Nordlock brava karton"},
        {"Bsnr": "VD4410", "bsnr2": "VD4410", "artikel": "VIDAR SP 44", "Megnevezes": "Vidar ablakpárkány konzol",
         "rabatt": 18, "pe": 10, "kpe": 100, "preis": 0.85, "kpreis": 0.04, "Nemet": "Vidar Fensterbankkonsole",
         "Szerb": "Vidar konzola klupice"},
        {"Bsnr": "VD4411", "bsnr2": "VD4411", "artikel": "VIDAR SP 45", "Megnevezes": "Vidar párkány véglezáró",
         "rabatt": 18, "pe": 10, "kpe": 100, "preis": 0.62, "kpreis": 0.03, "Nemet": "Vidar Fensterbank-Endstück",
         "Szerb": "Vidar završetak klupice"},
        {"Bsnr": "OSM77120", "bsnr2": "OSM77120", "artikel": "OSTMARK 771-20",
         "Megnevezes": "Ostmark rovarháló keret", "rabatt": 99, "pe": 1, "kpe": 1, "preis": 23.5, "kpreis": 1.2,
         "Nemet": "Ostmark Insektenschutzrahmen", "Szerb": "Ostmark okvir komarnika"},
        {"Bsnr": "OSM77121", "bsnr2": "OSM77121", "artikel": "OSTMARK 771-21",
         "Megnevezes": "Ostmark rovarháló ajtó", "rabatt": 99, "pe": 1, "kpe": 1, "preis": 61.0, "kpreis": 3.4,
         "Nemet": "Ostmark Insektenschutztür", "Szerb": "Ostmark vrata komarnika"},
    ]
    # Customer prices of the last loaded customer: two by order number, one by carton number.
    carton_of = next(r for r in CAT.rows.values() if r["BSNR2"])
    T["k005"] = [{"BSNR": FIXED[0], "K005": CAT.rows[FIXED[0]]["Fpreis"]},
                 {"BSNR": FIXED[1], "K005": CAT.rows[FIXED[1]]["Fpreis"]},
                 {"BSNR": carton_of["BSNR2"], "K005": round(carton_of["PREIS"] * 0.8, 2)}]
    T["holz"] = [{"alt": a, "neu": n} for a, n in HOLZ_PAIRS]
    T["filenev"] = [{"filenev": f} for f in ("vevo.db", "Rkapcs.db", "rendeles.db", "keszlet.DB")]
    return T


# ---------------------------------------------------------------------------
# Files of the program root beside the tables (data/demo/files, laid out as the root):
# NAME.db.csv becomes a Paradox table, NAME.xlsx.json a workbook, anything else is copied.
# ---------------------------------------------------------------------------

# Customers with saved conditions: code -> (extra discount on some groups, fixed-price factor).
CONDITION_CUSTOMERS = OrderedDict([("1001", ((1, 4, 5, 90), 3, 0.85)), ("1003", ((2, 6, 21, 51), 5, 0.8))])
NEW_GROUP = (45, "Sicherheitsbeschlag", 22.0)


def table_csv(name, rows, fields=None):
    fields = fields or SCHEMA[name]
    buf = io.StringIO()
    w = csv.writer(buf, lineterminator="\n")
    w.writerow([fd[0] for fd in fields])
    for r in rows:
        w.writerow([cell(r.get(fd[0]), fd[1]) for fd in fields])
    return buf.getvalue()


def workbook_json(sheets):
    def dump(x):
        return json.dumps(x, ensure_ascii=False)
    parts = []
    for name, columns, rows in sheets:
        parts.append(' {"name": %s, "columns": %s,\n  "rows": [\n%s]}' % (
            dump(name), dump(columns), ",\n".join("   " + dump(r) for r in rows)))
    return '{"sheets": [\n' + ",\n".join(parts) + "]}\n"


def build_files(T):
    """The customers' condition workbooks, a price list waiting in preis/ and a manual list."""
    files = OrderedDict()
    art = OrderedDict((r["BSNR"], r) for r in T["arlista"])
    groups = {r["PG"]: r for r in T["rabat"]}
    used = {r["BSNR"] for r in T["modul"]} | {r["BSNR"] for r in T["osszesit"]} | {r["Bsnr"] for r in T["keszlet"]}
    for code, (pgs, extra, factor) in CONDITION_CUSTOMERS.items():
        rows = [[pg, groups[pg]["Neve"], float(groups[pg]["Rab"] + extra), groups[pg]["alias"]] for pg in pgs]
        files["rabat/%s.xlsx.json" % code] = workbook_json([("rabat", [fd[0] for fd in SCHEMA["rabatexc"]], rows)])
        # A few catalogue articles of the customer's favourite groups at a price of their own.
        pick = [b for b, r in art.items() if r["Grupp"] in pgs and r["Fpreis"] == 0 and b in used][:4]
        fixed = [[b, round(art[b]["PREIS"] * factor, 2)] for b in pick if art[b]["PREIS"] is not None]
        files["rabat/%sf.xlsx.json" % code] = workbook_json([("Fixpreise", ["Bestellnummer", "Preis"], fixed)])
    # The next price list: prices up 3 % (group 100 keeps its own), two articles the maker no
    # longer delivers, two new ones in a new group.
    dropped = [b for b in art if b not in used and not art[b]["BSNR2"]
               and not any(r["BSNR2"] == b for r in art.values())][:2]
    staged = []
    for b, r in art.items():
        if b in dropped:
            continue
        n = dict(r)
        if r["Grupp"] != 100:
            for f in ("PREIS", "Epreis"):
                n[f] = None if r[f] is None else round(r[f] * 1.03, 4)
        n["Fpreis"] = None
        staged.append(n)
    for i, (hu, de, sr, ro, p) in enumerate((
            ("Gombás zár biztonsági", "Pilzkopfverriegelung Sicherheit", "Sigurnosna pečurka brava",
             "Închidere ciupercă securitate", 6.4),
            ("Fúrásvédő lemez", "Anbohrschutzplatte", "Zaštitna ploča od bušenja", "Placă protecție găurire", 3.15))):
        staged.append({"BSNR": "SI%05d" % (i + 1), "ARTIKEL": "SI SICHER %d" % (i + 1), "BEZEICHN": hu, "PE": 1,
                       "PREIS": p, "BSNR2": "", "Nemet": de, "Kpreis": 0.12, "Kpe": 1, "Szerb": sr,
                       "Grupp": NEW_GROUP[0], "ROMAN": ro, "Epreis": p, "Fpreis": None})
    # A Paradox list holds code page 1250: Romanian s and t with a comma below come with a cedilla.
    cp1250 = str.maketrans("șțȘȚ", "şţŞŢ")
    for r in staged:
        for f, v in r.items():
            if isinstance(v, str):
                r[f] = v.translate(cp1250)
                r[f].encode("cp1250")
    files["preis/Arlista.db.csv"] = table_csv("arlista", staged)
    staged_groups = [{"PG": r["PG"], "Neve": r["Neve"], "Rab": r["Rab"], "alias": None} for r in T["rabat"]]
    staged_groups.append({"PG": NEW_GROUP[0], "Neve": NEW_GROUP[1], "Rab": NEW_GROUP[2], "alias": None})
    files["preis/rabat.db.csv"] = table_csv("rabat", staged_groups, SCHEMA["rabat"][:3])
    # No marker friss.txt: with it the first start would run the refresh unasked. The list waits
    # for "Preisliste gelesen", where its preview shows what it would change.
    # A manual list as a workshop types it: pieces, a carton, a shortened and an unknown number.
    manual = [r["BSNR"] for r in T["manual"]]
    longer = next(b for b in art if len(b) > 7 and b in used and not art[b]["BSNR2"])
    carton = next(b for b, r in art.items() if r["BSNR2"] and b in used)
    files["text/manual.xlsx.json"] = workbook_json([("manual", ["Bestellnummer", "Menge", "Einheit"], [
        [manual[0], 12, "DB"], [carton, 2, "KAR"], [longer[:-1], 4, None], [manual[3], 6, "DB"],
        ["XQ99999", 1, None]])])
    return files


def write_files(files, out):
    base = os.path.join(out, "files")
    for rel, text in files.items():
        path = os.path.join(base, *rel.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)


def cell(value, kind):
    if value is None or value == "":
        return ""
    if kind in ("I", "SI", "A"):
        assert isinstance(value, int) and not isinstance(value, bool), value
        return str(value)
    if kind == "F":
        return fmt_num(float(value))
    if kind == "B":
        return "true" if value else "false"
    return str(value)


def write_tables(T, out):
    os.makedirs(out, exist_ok=True)
    for name, rows in T.items():
        with open(os.path.join(out, name + ".csv"), "w", encoding="utf-8", newline="") as f:
            f.write(table_csv(name, rows))


# ---------------------------------------------------------------------------
# Validation: reads the written files back and checks them against the schema and the rules.
# ---------------------------------------------------------------------------

LISTED_TYPES = [1, 2, 3, 4, 5, 8, 9, 15, 16, 23, 24, 28, 40, 41, 42, 50, 51, 52, 61, 65, 70, 71, 72, 73, 80, 81,
                82, 83, 86, 88, 90, 99]
FIXED_MODULES = ["4000007", "4100007", "4200007", "4300007", "8800020", "8800018", "6299999", "6299998", "6299995",
                 "6299996", "0000002", "0000008", "8000000", "8800000", "5120009", "7990012", "7990013", "7000012",
                 "7000021", "1000108", "8000005", "0200003", "8800001", "7000005"]
GEAR_CODES = [1, 5, 6, 7, 9, 10, 11, 13, 14]


def validate(out):
    errors = []

    def err(msg):
        errors.append(msg)

    data = {}
    for name, fields in SCHEMA.items():
        path = os.path.join(out, name + ".csv")
        with open(path, encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
        header = rows[0]
        if header != [fd[0] for fd in fields]:
            err("%s: header %s" % (name, header))
        recs = []
        for n, raw in enumerate(rows[1:], 2):
            if len(raw) != len(fields):
                err("%s line %d: %d fields" % (name, n, len(raw)))
                continue
            rec = {}
            for (fname, kind, size, upper), v in zip(fields, raw):
                rec[fname] = v
                if v == "":
                    if fname in REQUIRED.get(name, ()):
                        err("%s line %d: %s is required" % (name, n, fname))
                    continue
                if kind == "S":
                    if len(v) > size:
                        err("%s line %d: %s longer than %d: %r" % (name, n, fname, size, v))
                    if upper and v != v.upper():
                        err("%s line %d: %s not upper case: %r" % (name, n, fname, v))
                    if v != v.strip():
                        err("%s line %d: %s has blanks around: %r" % (name, n, fname, v))
                    try:
                        v.encode("cp1250")
                    except UnicodeEncodeError:
                        err("%s line %d: %s not in code page 1250: %r" % (name, n, fname, v))
                elif kind in ("I", "A", "SI"):
                    try:
                        iv = int(v)
                        lim = 32767 if kind == "SI" else 2 ** 31 - 1
                        if abs(iv) > lim:
                            err("%s line %d: %s out of range" % (name, n, fname))
                    except ValueError:
                        err("%s line %d: %s not a whole number: %r" % (name, n, fname, v))
                elif kind == "F":
                    try:
                        float(v)
                    except ValueError:
                        err("%s line %d: %s not a number: %r" % (name, n, fname, v))
                elif kind == "B" and v not in ("true", "false"):
                    err("%s line %d: %s not a boolean: %r" % (name, n, fname, v))
                elif kind == "D":
                    parts = v.split("-")
                    if len(parts) != 3 or len(parts[0]) != 4:
                        err("%s line %d: %s not an ISO date: %r" % (name, n, fname, v))
            recs.append(rec)
        data[name] = recs

    art = {r["BSNR"]: r for r in data["arlista"]}
    if len(art) != len(data["arlista"]):
        err("arlista: duplicate BSNR")
    shorts = defaultdict(list)
    for b in art:
        shorts[short_bsnr(b)].append(b)
        if not 6 <= len(b) <= 10 or not b.isalnum():
            err("arlista: BSNR %r not 6-10 letters/digits" % b)
    for s, bs in shorts.items():
        if len(bs) > 1:
            err("arlista: %s share the shortened number %s" % (bs, s))
    pgs = {int(r["PG"]) for r in data["rabat"]}
    broken = set(BROKEN)
    used_in_modules = {r["BSNR"] for r in data["modul"]} | {r["TSBSNR"] for r in data["modul"]}
    for b, r in art.items():
        if b in broken:
            if b in used_in_modules:
                err("broken article %s is used by a module" % b)
            continue
        for fld in ("PE", "Kpe", "PREIS", "Epreis", "Kpreis", "Fpreis", "Grupp"):
            if r[fld] == "":
                err("arlista %s: %s empty" % (b, fld))
        if int(r["Grupp"]) not in pgs:
            err("arlista %s: group %s has no discount row" % (b, r["Grupp"]))
        p = float(r["PREIS"])
        if not 0.05 <= p <= 250:
            err("arlista %s: PREIS %s out of 0.05-250" % (b, p))
        if not 0.001 <= float(r["Kpreis"]) <= 5:
            err("arlista %s: Kpreis %s out of 0.001-5" % (b, r["Kpreis"]))
        pe, kpe = int(r["PE"]), int(r["Kpe"])
        if pe not in (1, 5, 10, 20, 50, 100, 500, 1000) or kpe < pe:
            err("arlista %s: PE %d / Kpe %d" % (b, pe, kpe))
        if (kpe > pe) != (r["BSNR2"] != ""):
            err("arlista %s: carton number must be present exactly when Kpe > PE" % b)
        if r["BSNR2"] and r["BSNR2"] not in art:
            err("arlista %s: carton %s not in the catalogue" % (b, r["BSNR2"]))
        if kpe > pe and not float(r["Epreis"]) < p:
            err("arlista %s: Epreis should be below PREIS" % b)
    if len(art) < 500:
        err("arlista: only %d articles" % len(art))
    if sum(1 for r in art.values() if r["Fpreis"] not in ("", "0")) < 10:
        err("arlista: fewer than 10 fixed prices")
    for g in (44, 100, -1):
        if not any(r["Grupp"] == str(g) for r in art.values()):
            err("arlista: no article in group %d" % g)

    for r in data["rabat"]:
        if not 0 <= float(r["Rab"]) <= 60:
            err("rabat %s: Rab %s" % (r["PG"], r["Rab"]))
    if data["rabat"] != data["rabatexc"]:
        err("rabatexc differs from rabat")

    mod_names = {r["Modulkod"] for r in data["modulnev"]}
    for c in mod_names & set(art):
        err("module code %s is also an order number" % c)
    mod_rows = defaultdict(list)
    seen = set()
    for r in data["modul"]:
        mod_rows[r["Modulkod"]].append(r)
        ident = tuple(r[k] for k in ("Modulkod", "BSNR", "Min", "Max", "Szinkod", "Nyitaskod"))
        if ident in seen:
            err("modul: duplicate row %s" % (ident,))
        seen.add(ident)
        if len(r["Modulkod"]) != 7 or not r["Modulkod"].isdigit():
            err("modul: code %r" % r["Modulkod"])
        if r["Modulkod"] not in mod_names:
            err("modul %s: no name" % r["Modulkod"])
        for fld in ("BSNR", "TSBSNR"):
            if r[fld] not in ("", "-") and r[fld] not in art:
                err("modul %s: %s %s not in the catalogue" % (r["Modulkod"], fld, r[fld]))
        if not 1 <= int(r["Mennyiseg"]) <= 4:
            err("modul %s: Mennyiseg %s" % (r["Modulkod"], r["Mennyiseg"]))
        if int(r["Szinkod"]) not in range(0, 5) or int(r["Nyitaskod"]) not in range(0, 4):
            err("modul %s: colour/opening code" % r["Modulkod"])
        if int(r["Min"]) != 0 and int(r["Min"]) > int(r["Max"]):
            err("modul %s: Min > Max" % r["Modulkod"])
        if int(r["Min"]) < 0 or int(r["Max"]) < 0:
            err("modul %s: negative size (the master import refuses it)" % r["Modulkod"])
    if len(mod_names) != len(data["modulnev"]):
        err("modulnev: duplicate codes")
    for c in mod_names:
        if not mod_rows[c]:
            err("modulnev %s: no rows" % c)
    if not any(r["BSNR"] == "-" for r in data["modul"]) or not any(r["TSBSNR"] == "-" for r in data["modul"]):
        err("modul: no '-' rows")
    if len({r["Nyitaskod"] for r in data["modul"]}) < 4 or len({r["Szinkod"] for r in data["modul"]}) < 5:
        err("modul: colour or opening codes missing")

    types = {int(r["Tipuskod"]): r for r in data["tipus"]}
    meret = set()
    gears = set()
    keys = defaultdict(list)
    for r in data["garnitura"]:
        keys[int(r["Garkod"])].append(r)
        c = r["Modulkod"]
        if c not in mod_names or not mod_rows[c]:
            err("garnitura %s: module %s missing" % (r["Garkod"], c))
        mk = int(r["Meretkod"])
        meret.add(mk)
        gears.add(int(r["Getriebe"]))
        if mk == 0 and any(x["Min"] != "0" for x in mod_rows[c]):
            err("garnitura %s: size-independent use of banded module %s" % (r["Garkod"], c))
        if not 1 <= int(r["Darab"]) <= 2:
            err("garnitura %s: Darab %s" % (r["Garkod"], r["Darab"]))
        if int(r["Getriebe"]) not in GEAR_CODES:
            err("garnitura %s: gear %s" % (r["Garkod"], r["Getriebe"]))
        if int(r["Garkod"]) % 100 not in types:
            err("garnitura %s: no such type" % r["Garkod"])
    if meret != set(range(19)):
        err("garnitura: size codes missing: %s" % sorted(set(range(19)) - meret))
    if gears != set(GEAR_CODES):
        err("garnitura: gear codes missing: %s" % sorted(set(GEAR_CODES) - gears))
    used_modules = {r["Modulkod"] for r in data["garnitura"]}
    for c in mod_names - used_modules:
        err("module %s is used by no set" % c)
    set_articles = {x["BSNR"] for c in used_modules for x in mod_rows[c]}
    for r in data["converter"]:
        if r["REHAU"] not in set_articles:
            err("converter position %s: %s is used by no set" % (r["Sorsz"], r["REHAU"]))
    for c in FIXED_MODULES:
        if c not in used_modules:
            err("garnitura: fixed module %s unused" % c)
    for c in ("0000008", "8000000", "8800000", "5120009", "7990012", "7990013", "7000012", "7000021", "1000108",
              "8000005", "0200003", "8800001", "7000005"):
        if not any(x["Nyitaskod"] == "3" for x in mod_rows[c]):
            err("corner module %s has no opening-3 row" % c)
    for key, rs in keys.items():
        if key % 100 in RAIL_TYPES:
            for r in rs:
                if any(x["TSBSNR"] == "" for x in mod_rows[r["Modulkod"]]):
                    err("set %d: module %s has rows without TSBSNR" % (key, r["Modulkod"]))
    if not any(len(rs) != len({x["Modulkod"] for x in rs}) for rs in keys.values()):
        err("garnitura: no set lists a module twice")
    for t in LISTED_TYPES:
        if t not in types:
            err("tipus: type %d missing" % t)
        if not keys.get(t):
            err("garnitura: set %d has no rows" % t)
    for t in types:
        if not keys.get(t) and not keys.get(t + 100):
            err("garnitura: type %d has no set" % t)
    if len(types) < 30:
        err("tipus: only %d types" % len(types))
    for r in data["tipus"]:
        if not 0 <= int(r["Rudzar"]) <= 3 or int(r["Szmin"]) >= int(r["Szmax"]) or int(r["Mmin"]) >= int(r["Mmax"]):
            err("tipus %s: limits" % r["Tipuskod"])

    prof = {int(r["Sorsz"]) for r in data["profilnev"]}
    conv = {int(r["Sorsz"]): r for r in data["converter"]}
    for r in data["converter"]:
        if r["REHAU"] not in art or r["ACTUAL"] != r["REHAU"]:
            err("converter %s: REHAU/ACTUAL" % r["Sorsz"])
    per_profile = defaultdict(list)
    for r in data["profil"]:
        per_profile[int(r["Ind"])].append(int(r["Sorsz"]))
        if int(r["Ind"]) not in prof:
            err("profil: profile %s missing" % r["Ind"])
        if int(r["Sorsz"]) not in conv:
            err("profil: position %s missing" % r["Sorsz"])
        if r["Bsnr"] != "*" and r["Bsnr"] not in art:
            err("profil: %s not in the catalogue" % r["Bsnr"])
    for p in prof:
        if per_profile[p] != sorted(conv):
            err("profil: profile %d has not one row per position" % p)
    if not {62, 63, 64, 65, 66} <= prof:
        err("profilnev: wood profiles missing")
    if int(data["tarolo"][0]["Profil"]) not in prof or len(data["tarolo"]) != 1:
        err("tarolo: profile or row count")
    for fd in SCHEMA["tarolo"]:
        if fd[1] == "F" and fd[0] not in ("Arfolyam", "Grupp5") and float(data["tarolo"][0][fd[0]]) > 100:
            err("tarolo: %s above 100" % fd[0])

    wood_articles = set()
    for key, rs in keys.items():
        if key % 100 in (28, 40, 41, 80, 81, 82) and key // 1000 == 1:
            for r in rs:
                wood_articles |= {x["BSNR"] for x in mod_rows[r["Modulkod"]]}
    for r in data["holz"]:
        if r["alt"] not in art or r["neu"] not in art:
            err("holz: %s -> %s not in the catalogue" % (r["alt"], r["neu"]))
        if r["alt"] not in wood_articles:
            err("holz: %s is not used by a wood set of types 28, 40, 41, 80-82" % r["alt"])

    vevo = {r["Vevokod"] for r in data["vevo"]}
    for r in data["rkapcs"]:
        if r["Vevokod"] not in vevo:
            err("rkapcs: customer %s" % r["Vevokod"])
    rszam = {r["Rszam"] for r in data["rkapcs"]}
    for r in data["rendeles"]:
        if r["Rszam"] not in rszam or r["BSNR"] not in art:
            err("rendeles: %s %s" % (r["Rszam"], r["BSNR"]))
    for tbl, fld in (("osszesit", "BSNR"), ("manual", "BSNR"), ("control", "BSNR"), ("keszlet", "Bsnr")):
        for r in data[tbl]:
            if r[fld] not in art:
                err("%s: %s not in the catalogue" % (tbl, r[fld]))
    for r in data["k005"]:
        if r["BSNR"] not in art and not any(a["BSNR2"] == r["BSNR"] for a in art.values()):
            err("k005: %s unknown" % r["BSNR"])

    counts = OrderedDict((name, len(rows)) for name, rows in data.items())
    return errors, counts, keys, mod_names, meret, gears


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "demo")
    T = build_tables()
    write_tables(T, out)
    write_files(build_files(T), out)
    errors, counts, keys, mod_names, meret, gears = validate(out)
    print("Demo data written to %s" % out)
    for name, n in counts.items():
        print("  %-14s %5d rows" % (name + ".csv", n))
    print("  types %d, set keys %d, modules %d, size codes %s, gear codes %s" % (
        len({k % 100 for k in keys}), len(keys), len(mod_names), sorted(meret), sorted(gears)))
    if errors:
        print("%d problem(s):" % len(errors))
        for e in errors:
            print("  " + e)
        return 1
    print("Validation passed.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
