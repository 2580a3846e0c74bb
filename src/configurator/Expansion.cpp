#include "configurator/Expansion.h"

#include "configurator/SelectionModel.h"
#include "configurator/SizeRules.h"
#include "data/Filters.h"
#include "data/TDM.h"
#include "platform/SettingsKey.h"

#include <QHash>
#include <QVector>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace hv {

namespace {

// Module codes with a fixed role in the sets.
bool isOneOf(const QString& code, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

bool isHvLineHandle(const QString& m) {
    return isOneOf(m, {"4000007", "4100007"});
}
bool isTokyoHandle(const QString& m) {
    return isOneOf(m, {"4200007", "4300007"});
}

bool isCornerHingeModule(const QString& m) {
    return isOneOf(m, {"0000008", "8000000", "8800000", "5120009", "7990012", "7990013", "7000012", "7000021", // list 1
                       "1000108", "8000005", "0200003", "8800001", "7000005"});                                // list 2
}
bool isForcedRightWithoutCorner(const QString& m) {
    return isOneOf(m, {"1000108", "8000005", "8800001"});
}

// Handle and type-70 rules that leave a set row out altogether.
bool rowExcluded(const QString& m, const ExpansionInput& in) {
    if (isHvLineHandle(m) || isTokyoHandle(m)) {
        if (!in.handle.ticked)
            return true;
        if (in.handle.line == HandleLine::HoppeTokyo && isHvLineHandle(m))
            return true;
        if (in.handle.line == HandleLine::HvLine && isTokyoHandle(m))
            return true;
    }
    if (in.kod == 70) {
        if (isOneOf(m, {"6299999", "6299998", "6299995", "6299996", "0000002"}) && !(in.height > 430 && in.width > 400))
            return true;
        if (m == QLatin1String("6299999") && in.third <= 800)
            return true;
        if (m == QLatin1String("0000002") && in.third > 800)
            return true;
    }
    return false;
}

struct SetRow {
    QString modulkod;
    int meretkod = 0;
    int darab = 0;
    int getriebe = 0;
};

struct Line {
    QByteArray bsnr; // UTF-8, trimmed and upper case
    qint64 darab = 0;
    bool plain = false; // plain ASCII as read: the store would not change it
};

// An order number as the partial summary keys it: trimmed and in upper case.
// Plain ASCII that already is so (nearly every row) is used as it stands.
QByteArrayView orderNumberKey(const char* text, int size, QByteArray& scratch, bool& plain) {
    plain = size > 0 && text[0] != ' ' && text[size - 1] != ' ';
    for (int i = 0; plain && i < size; ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        plain = ch >= 0x20 && ch < 0x7f && !(ch >= 'a' && ch <= 'z');
    }
    if (plain)
        return QByteArrayView(text, size);
    scratch = QString::fromUtf8(text, size).trimmed().toUpper().toUtf8();
    return scratch;
}

const TableDef& tableDef(const char* name) {
    return *findTable(QLatin1String(name));
}

// A field written past Store::insert: the store's own range and mask checks still apply.
struct CheckedField {
    const TableDef& table;
    const FieldDef& field;
    CheckedField(const char* t, const char* f) : table(tableDef(t)), field(*table.field(QLatin1String(f))) {}
    QVariant operator()(const QVariant& v) const { return Store::normalise(table, field, v); }
};

// Leaves a statement ready for the next run however the work on it ends.
struct ResetOnExit {
    SQLite::Statement& s;
    ~ResetOnExit() { s.tryReset(); }
};

// A statement used through the plain interface, for the loop over the article
// rows where the wrapper's per-column objects would cost more than the work.
class RawStatement {
public:
    RawStatement(SQLite::Database& db, const char* sql) : m_db(db.getHandle()) {
        const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_st, nullptr);
        if (rc != SQLITE_OK)
            throw SQLite::Exception(m_db, rc);
    }
    ~RawStatement() { sqlite3_finalize(m_st); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    sqlite3_stmt* get() const { return m_st; }
    void bind(int i, qint64 v) { check(sqlite3_bind_int64(m_st, i, v)); }
    // The text must outlive the run of the statement.
    void bindText(int i, const char* text, int size) { check(sqlite3_bind_text(m_st, i, text, size, SQLITE_STATIC)); }
    // True while there is a row.
    bool step() {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw SQLite::Exception(m_db, rc);
        return false;
    }
    void reset() { sqlite3_reset(m_st); }

private:
    void check(int rc) const {
        if (rc != SQLITE_OK)
            throw SQLite::Exception(m_db, rc);
    }
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

struct ResetRawOnExit {
    RawStatement& s;
    ~ResetRawOnExit() { s.reset(); }
};

} // namespace

// ---- input ------------------------------------------------------------------------

void ExpansionInput::setSizes(int w, int h, int t) {
    width = w;
    height = h;
    third = t;
    widthText = QString::number(w);
    heightText = QString::number(h);
    thirdText = QString::number(t);
}

ExpansionInput ExpansionInput::fromSelection(const SelectionModel& m, const HandleSettings& handle) {
    ExpansionInput in;
    in.kod = m.typeCode();
    in.width = m.storedWidth();
    in.height = m.storedHeight();
    in.widthText = m.control(Control::Width).text;
    in.heightText = m.control(Control::Height).text;
    in.thirdText = m.control(Control::Third).text;
    bool ok = false;
    const int t = in.thirdText.toInt(&ok);
    in.third = ok ? t : 0;
    in.quantityText = m.control(Control::Quantity).text;
    in.variant = m.variantIndex();
    in.material = m.materialIndex();
    in.colour = m.colourIndex();
    in.opening = m.openingIndex();
    in.cornerChecked = m.control(Control::Eckband).checked;
    in.railChecked = m.control(Control::Rail).checked;
    in.railVisible = m.control(Control::Rail).visible;
    in.handle = handle;
    in.firstOptionTicked = m.control(Control::Cb).checked;
    in.gearMask = m.gearMask();
    return in;
}

HandleSettings HandleSettings::fromSettingsKey() {
    HandleSettings h;
    const auto key = SettingsKey::open(false);
    if (!key)
        return h;
    if (const auto v = key->readBool(QStringLiteral("hebel")))
        h.ticked = *v;
    // Radio buttons: selecting one deselects the other; clearing one leaves none selected.
    if (const auto v = key->readBool(QStringLiteral("rb1")))
        h.line = *v ? HandleLine::HvLine : (h.line == HandleLine::HvLine ? HandleLine::None : h.line);
    if (const auto v = key->readBool(QStringLiteral("rb2")))
        h.line = *v ? HandleLine::HoppeTokyo : (h.line == HandleLine::HoppeTokyo ? HandleLine::None : h.line);
    return h;
}

QString integerConversionError(const QString& text) {
    return QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text);
}

// ---- expansion --------------------------------------------------------------------

struct SetExpansion::Impl {
    TDM& dm;
    SQLite::Database& db;
    SQLite::Statement working;
    RawStatement setRows;
    RawStatement articles;
    SQLite::Statement emptyPartial;
    SQLite::Statement insertLine;
    SQLite::Statement updateWorking;
    const CheckedField vezkodField{"tarolo", "Vezkod"};
    const CheckedField meretField{"tarolo", "Meret"};
    const CheckedField bsnrField{"reszosszesit", "BSNR"};
    const CheckedField darabField{"reszosszesit", "Darab"};
    QHash<QByteArray, int> lineOf; // order number -> index in lines
    QVector<Line> lines;
    QByteArray keyScratch;
    ExpansionTrace* trace = nullptr;

    explicit Impl(TDM& d)
        : dm(d), db(d.store().db()), working(db, "SELECT rowid, Meret FROM tarolo ORDER BY rowid LIMIT 1"),
          // The set rows in table order; the article rows of a module in table order, read only for
          // the set rows that are included (a module listed twice is read twice).
          setRows(db, "SELECT Modulkod, Meretkod, Darab, Getriebe FROM garnitura WHERE Garkod = ?1 "
                      "ORDER BY Garkod, rowid"),
          articles(db, "SELECT CASE WHEN ?1 THEN TSBSNR ELSE BSNR END, Min, Max, Szinkod, Nyitaskod, Mennyiseg "
                       "FROM modul WHERE Modulkod = ?2 ORDER BY Modulkod, rowid"),
          emptyPartial(db, "DELETE FROM reszosszesit"),
          insertLine(db, "INSERT INTO reszosszesit (BSNR, Darab) VALUES (?1, ?2)"),
          // A NULL leaves the field as it is (nothing assigned it during this expansion).
          updateWorking(db, "UPDATE tarolo SET Vezkod = ?1, Meret = coalesce(?2, Meret), "
                            "Szinkod = coalesce(?3, Szinkod), Nyitaskod = coalesce(?4, Nyitaskod) WHERE rowid = ?5") {}

    void clearPartial() {
        ResetOnExit r{emptyPartial};
        emptyPartial.exec();
        dm.store().touch(QStringLiteral("reszosszesit"));
    }

    // Empties the partial summary in a transaction of its own; a failure is shown.
    bool emptyOnly(Prompter& p) {
        try {
            Store::Transaction tx(dm.store());
            clearPartial();
            tx.commit();
            return true;
        } catch (const std::exception& e) {
            showStoreError(e, p);
            return false;
        }
    }

    static void showStoreError(const std::exception& e, Prompter& p) {
        const auto* se = dynamic_cast<const StoreError*>(&e);
        p.message(se ? se->message() : QString::fromUtf8(e.what()), Prompter::Kind::Error);
    }

    // Reads a size text the computed rules need; false after the conversion error.
    static bool readNumber(const QString& text, double& out, Prompter& p) {
        const auto v = sizeTextNumber(text);
        if (!v) {
            p.message(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text), Prompter::Kind::Error);
            return false;
        }
        out = *v;
        return true;
    }

    // The working values the module filter reads, as the set rows leave them.
    struct Working {
        qint64 meret = 0;
        bool meretWritten = false;
        int szinkod = 0;
        int nyitaskod = 0;
        bool codesWritten = false;
    };
    enum class Step { Include, Skip, Stop };
    Step beginSetRow(const SetRow& row, const ExpansionInput& in, SizeInput& sizes, Working& w, Prompter& p);

    bool run(const ExpansionInput& in, Prompter& p);
    bool expand(const ExpansionInput& in, qint64 q, Prompter& p);
    void writeWorking(qint64 rowid, int vezkod, const Working& w);
};

bool SetExpansion::Impl::run(const ExpansionInput& in, Prompter& p) {
    bool ok = false;
    const qint64 q = in.quantityText.toInt(&ok);
    if (!ok) {
        // Stops before anything but the emptying is done.
        if (emptyOnly(p))
            p.message(integerConversionError(in.quantityText), Prompter::Kind::Error);
        return false;
    }
    try {
        if (expand(in, q, p))
            return true;
    } catch (const std::exception& e) {
        showStoreError(e, p);
    }
    // Nothing of this expansion stayed; the partial summary must not show an older window as if it were this one.
    emptyOnly(p);
    return false;
}

SetExpansion::Impl::Step SetExpansion::Impl::beginSetRow(const SetRow& row, const ExpansionInput& in, SizeInput& sizes,
                                                         Working& w, Prompter& p) {
    if (!TblgarniturFilterRecord(row.getriebe, row.modulkod, in.gearMask, in.height, in.firstOptionTicked))
        return Step::Skip;
    if (rowExcluded(row.modulkod, in))
        return Step::Skip;

    // The computed rules read the edit texts; a text that is no number stops the expansion.
    for (SizeEdit e : editsReadAsNumbers(row.meretkod, in.kod)) {
        const bool fine = e == SizeEdit::Third    ? readNumber(in.thirdText, sizes.tf, p)
                          : e == SizeEdit::Height ? readNumber(in.heightText, sizes.hf, p)
                                                  : readNumber(in.widthText, sizes.wf, p);
        if (!fine)
            return Step::Stop;
    }
    const SizeResult size = applySizeRule(row.meretkod, sizes, w.meret);
    if (size.written) {
        w.meret = meretField(size.meret).toInt();
        w.meretWritten = true;
    }
    w.szinkod = in.colour + 1;
    w.codesWritten = true;
    if (size.shownNumber)
        p.message(QString::number(*size.shownNumber), Prompter::Kind::Information);
    if (size.ratioWarning)
        p.message(QString::fromUtf8(kRatioWarning), Prompter::Kind::Warning);

    w.nyitaskod = in.opening + 1;
    if (in.cornerChecked && isCornerHingeModule(row.modulkod))
        w.nyitaskod = 3;
    if (!in.cornerChecked && isForcedRightWithoutCorner(row.modulkod))
        w.nyitaskod = 1;
    return Step::Include;
}

bool SetExpansion::Impl::expand(const ExpansionInput& in, qint64 q, Prompter& p) {
    Store& store = dm.store();
    Store::Transaction tx(store);
    try {
        clearPartial();

        Working w;
        qint64 workingRow = 0;
        {
            ResetOnExit r{working};
            if (working.executeStep()) {
                workingRow = working.getColumn(0).getInt64();
                w.meret = working.getColumn(1).isNull() ? 0 : working.getColumn(1).getInt();
            }
        }
        const int vezkod = vezkodField(qint64(in.kod) + 100 * qint64(in.variant) + 1000 * qint64(in.material)).toInt();

        SizeInput sizes = SizeInput::fromInts(in.kod, in.width, in.height, in.third);
        if (trace) {
            *trace = ExpansionTrace{};
            trace->vezkod = vezkod;
            trace->quantity = q;
        }
        // Reused between runs: no allocations for the lines of a set seen before.
        lineOf.clear();
        lines.clear();
        {
            // Columns are read through the plain interface (a NULL reads as 0 or ""): this is the hot part.
            ResetRawOnExit r{setRows};
            setRows.bind(1, vezkod);
            articles.bind(1, in.railActive() ? 1 : 0);
            sqlite3_stmt* sr = setRows.get();
            sqlite3_stmt* ar = articles.get();
            while (setRows.step()) {
                const char* modul = reinterpret_cast<const char*>(sqlite3_column_text(sr, 0));
                const int modulSize = sqlite3_column_bytes(sr, 0);
                const SetRow row{QString::fromUtf8(modul, modulSize), sqlite3_column_int(sr, 1),
                                 sqlite3_column_int(sr, 2), sqlite3_column_int(sr, 3)};
                const bool writtenBefore = w.meretWritten;
                w.meretWritten = false;
                const Step step = beginSetRow(row, in, sizes, w, p);
                ExpansionTrace::SetRowTrace* traced = nullptr;
                if (trace) {
                    ExpansionTrace::SetRowTrace t;
                    t.modulkod = row.modulkod;
                    t.meretkod = row.meretkod;
                    t.darab = row.darab;
                    t.getriebe = row.getriebe;
                    t.taken = step == Step::Include;
                    if (step == Step::Skip)
                        t.skipReason = TblgarniturFilterRecord(row.getriebe, row.modulkod, in.gearMask, in.height,
                                                               in.firstOptionTicked)
                                           ? QStringLiteral("Griff- oder Typ-70-Regel")
                                           : QStringLiteral("Getriebe-Filter");
                    if (w.meretWritten)
                        t.written = w.meret;
                    t.meret = w.meret;
                    t.szinkod = w.szinkod;
                    t.nyitaskod = w.nyitaskod;
                    trace->rows.append(t);
                    traced = &trace->rows.last();
                }
                w.meretWritten = w.meretWritten || writtenBefore;
                if (step == Step::Stop)
                    return false;
                if (step == Step::Skip)
                    continue;
                const qint64 perModule = qint64(row.darab) * q;
                ResetRawOnExit ra{articles};
                articles.bindText(2, modul ? modul : "", modulSize);
                while (articles.step()) {
                    const ModuleRowView view{sqlite3_column_int(ar, 1), sqlite3_column_int(ar, 2),
                                             sqlite3_column_int(ar, 3), sqlite3_column_int(ar, 4)};
                    if (!TblmodulFilterRecord(view, int(w.meret), w.szinkod, w.nyitaskod))
                        continue;
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(ar, 0));
                    bool plain = false;
                    const QByteArrayView bsnr =
                        orderNumberKey(text ? text : "", sqlite3_column_bytes(ar, 0), keyScratch, plain);
                    if (bsnr.isEmpty() || bsnr == "-")
                        continue;
                    // The hash is asked with a view of the column; a key is copied only for a new line.
                    auto it = lineOf.constFind(QByteArray::fromRawData(bsnr.data(), bsnr.size()));
                    int at = 0;
                    if (it == lineOf.cend()) {
                        at = int(lines.size());
                        lines.append({bsnr.toByteArray(), 0, plain});
                        lineOf.insert(lines.back().bsnr, at);
                    } else {
                        at = *it;
                    }
                    lines[at].darab += qint64(sqlite3_column_int(ar, 5)) * perModule;
                    if (traced)
                        traced->articles.append({QString::fromUtf8(bsnr.data(), bsnr.size()), view.min, view.max,
                                                 qint64(sqlite3_column_int(ar, 5)) * perModule});
                }
            }
        }

        writeWorking(workingRow, vezkod, w);
        for (const Line& l : lines) {
            ResetOnExit r{insertLine};
            // Plain keys that fit go in as they are; others take the store's text checks.
            if (l.plain && l.bsnr.size() <= bsnrField.field.size)
                insertLine.bindNoCopy(1, l.bsnr.constData());
            else
                insertLine.bind(1, bsnrField(QString::fromUtf8(l.bsnr)).toString().toStdString());
            insertLine.bind(2, darabField(l.darab).toInt());
            insertLine.exec();
        }
        store.touch(QStringLiteral("reszosszesit"));
        tx.commit();

        if (!lines.isEmpty()) {
            // As posting new partial-summary rows does.
            dm.PartialRowInserted = false;
            dm.PartialChanged = true;
        }
        return true;
    } catch (const StoreError&) {
        throw;
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("reszosszesit"));
    }
}

// Working record: Vezkod always; the rest only what this expansion assigned.
void SetExpansion::Impl::writeWorking(qint64 rowid, int vezkod, const Working& w) {
    Store& store = dm.store();
    if (rowid == 0) {
        // A lost settings row comes back with its defaults; required fields without one (the
        // surcharge and discount percentages) start at the neutral 0.
        const TableDef& t = tableDef("tarolo");
        Row r = Store::newRow(t);
        for (const FieldDef& f : t.fields)
            if (f.required && !f.defaultValue.isValid())
                r.set(f.name, 0);
        r.set(QStringLiteral("Vezkod"), vezkod);
        if (w.meretWritten)
            r.set(QStringLiteral("Meret"), w.meret);
        if (w.codesWritten) {
            r.set(QStringLiteral("Szinkod"), w.szinkod);
            r.set(QStringLiteral("Nyitaskod"), w.nyitaskod);
        }
        store.insert(QStringLiteral("tarolo"), r);
        return;
    }
    ResetOnExit r{updateWorking};
    updateWorking.bind(1, vezkod);
    w.meretWritten ? updateWorking.bind(2, static_cast<int64_t>(w.meret)) : updateWorking.bind(2);
    w.codesWritten ? updateWorking.bind(3, w.szinkod) : updateWorking.bind(3);
    w.codesWritten ? updateWorking.bind(4, w.nyitaskod) : updateWorking.bind(4);
    updateWorking.bind(5, static_cast<int64_t>(rowid));
    updateWorking.exec();
    store.touch(QStringLiteral("tarolo"));
}

SetExpansion::SetExpansion(TDM& dm) {
    try {
        m = std::make_unique<Impl>(dm);
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("garnitura"));
    }
}

SetExpansion::~SetExpansion() = default;

bool SetExpansion::run(const ExpansionInput& in, Prompter& prompter) {
    return m->run(in, prompter);
}

void SetExpansion::setTrace(ExpansionTrace* trace) {
    m->trace = trace;
}

bool expandSet(TDM& dm, const ExpansionInput& in, Prompter& prompter) {
    try {
        SetExpansion e(dm);
        return e.run(in, prompter);
    } catch (const StoreError& e) {
        prompter.message(e.message(), Prompter::Kind::Error);
        return false;
    }
}

} // namespace hv
