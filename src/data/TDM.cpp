/*
 * Resolves the fields of the catalogue's datasets, prices lines, and posts and deletes rows with
 * the checks and follow-up writes that belong to them. A value is asked for by dataset, row and
 * field name: fieldRef works out once what the name means, and value then reads the row, follows a
 * lookup through a row cache, or calculates a price. For whole lists, lookupSql expresses the same
 * lookups as joins or subqueries. Cached data carries the store's generation number of its table
 * and is dropped when that number changes, so writes have to go through the store to be noticed.
 */
#include "data/TDM.h"

#include <algorithm>

#include <QDir>

namespace hv {

// The alias's SERVER= puts the tables on a database server; the password, when
// neither ~/.pgpass nor PGPASSWORD has it, is asked for and kept nowhere.
static std::unique_ptr<Store> openStore(const ProgramFolders& folders, Prompter& prompter) {
    if (folders.server.isEmpty())
        return Store::open(folders.dataFolder());
    return Store::openServer(folders.server, [&](const QString& prompt) { return prompter.askPassword(prompt); });
}

// The store is opened from the constructor's parameters, not from the members, so the order in
// which the members are declared does not matter here.
TDM::TDM(const ProgramFolders& folders, Prompter& prompter)
    : m_folders(folders), m_prompter(&prompter), m_store(openStore(folders, prompter)) {}

TDM::~TDM() = default;

// Forces everything held in memory to be read again. Pointers handed out by article() and
// references from cachedRow() are dead after this call.
void TDM::invalidateCaches() {
    // Entries stay (field references point at them); their rows go.
    for (auto& [key, c] : m_caches) {
        c.rows.clear();
        // The highest 64-bit number stands for "nothing read yet": no counter that grows by ones
        // gets there, so the next comparison fails and the data is reloaded.
        c.gen = c.writes = ~0ull;
    }
    m_lastPrice.valid = false;
    m_priceSettingsGen = ~0ull;
    m_articleIndex.clear();
    m_articles.clear();
    m_rabat.clear();
    m_articleGen = m_rabatGen = m_taroloGen = ~0ull;
}

// ---- settings row ---------------------------------------------------------------

Row TDM::tarolo() {
    const quint64 gen = m_store->generation(QStringLiteral("tarolo"));
    if (gen != m_taroloGen) {
        const auto rows = m_store->select("tarolo");
        m_tarolo = rows.isEmpty() ? Store::newRow(*findTable("tarolo")) : rows.first();
        m_taroloGen = gen;
    }
    return m_tarolo;
}

// Keeps two rows: r is the full settings row with the changes laid over it, and onlyChanges holds
// just the rowid and the changed fields. An insert needs the full row; an update sends the small
// one, so the other columns are not written back from memory.
bool TDM::postTarolo(const QVariantHash& changes) {
    Row r = tarolo();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        r.set(findTable("tarolo")->canonicalField(it.key()), it.value());
    Row onlyChanges;
    onlyChanges.rowid = r.rowid;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        onlyChanges.set(findTable("tarolo")->canonicalField(it.key()), it.value());
    if (r.rowid == 0) {
        // A data set without its settings row gets one: the percentages that
        // have no default start at 0, like an untouched discount.
        for (const FieldDef& f : findTable("tarolo")->fields)
            if (f.required && !f.defaultValue.isValid() && f.isNumeric() && r.isNull(f.name))
                r.set(f.name, 0.0);
        return post("Tbltarol", r);
    }
    return post("Tbltarol", onlyChanges);
}

PriceSettings TDM::priceSettings() {
    // Read for every priced field of every line: kept until the settings row changes.
    const quint64 gen = m_store->generation(QStringLiteral("tarolo"));
    // Has a generation mark of its own beside the one in tarolo(), which saves copying the row and
    // converting three fields for each price. Empty settings convert to 0.
    if (gen != m_priceSettingsGen) {
        const Row t = tarolo();
        m_priceSettings = {t.value("Grupp5").toDouble(), t.value("Grupp1").toDouble(), t.value("Arfolyam").toDouble()};
        m_priceSettingsGen = gen;
    }
    return m_priceSettings;
}

// ---- caches ---------------------------------------------------------------------

static std::optional<int> optInt(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}
static std::optional<double> optDouble(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// Finds an article by its exact code, reading the database at most once per code and generation.
// The pointer leads into m_articles, which is emptied when arlista changes, so it must not be kept
// across a write. A null result means the code is unknown.
const Article* TDM::article(const QString& bsnr) {
    const quint64 gen = m_store->generation(QStringLiteral("arlista"));
    if (gen != m_articleGen) {
        m_articleIndex.clear();
        m_articles.clear();
        m_articleGen = gen;
    }
    auto it = m_articleIndex.constFind(bsnr);
    if (it == m_articleIndex.constEnd()) {
        const auto row = m_store->findFirst("arlista", "BSNR", bsnr);
        std::optional<Article> a;
        if (row) {
            const Row& v = *row;
            a = Article{v.value("BSNR").toString(),  v.value("ARTIKEL").toString(), v.value("BEZEICHN").toString(),
                        v.value("Nemet").toString(), v.value("Szerb").toString(),   v.value("BSNR2").toString(),
                        optInt(v.value("PE")),       optInt(v.value("Kpe")),        optInt(v.value("Grupp")),
                        optDouble(v.value("PREIS")), optDouble(v.value("Epreis")),  optDouble(v.value("Fpreis")),
                        optDouble(v.value("Kpreis"))};
        }
        // Misses are stored too, as an empty optional, so a wrong code repeated on many lines
        // costs one query. The index holds positions: the first article read gets 0, the next one
        // 1.
        m_articles.push_back(std::move(a));
        it = m_articleIndex.insert(bsnr, int(m_articles.size() - 1));
    }
    const std::optional<Article>& found = m_articles[size_t(*it)];
    return found ? &*found : nullptr;
}

// Gives no discount value in three cases: the article has no group, the group has no row, or its
// Rab is null. The last two are remembered like real values until rabat changes.
std::optional<double> TDM::groupDiscount(const std::optional<int>& pg) {
    if (!pg)
        return std::nullopt;
    const quint64 gen = m_store->generation(QStringLiteral("rabat"));
    if (gen != m_rabatGen) {
        m_rabat.clear();
        m_rabatGen = gen;
    }
    auto it = m_rabat.find(*pg);
    if (it == m_rabat.end()) {
        const auto row = m_store->findFirst("rabat", "PG", *pg);
        it = m_rabat.insert(*pg, row ? optDouble(row->value("Rab")) : std::nullopt);
    }
    return *it;
}

// Finds or makes the cache for one table and key field. Field references keep the address of the
// returned entry, so m_caches must be a container whose entries stay put when others are added.
TDM::CacheEntry& TDM::cacheOf(const QString& table, const QString& keyField) {
    CacheEntry& c = m_caches[{table, keyField}];
    c.table = table;
    c.keyField = keyField;
    return c;
}

// The reference stays valid until the next row is read into the same cache.
const std::optional<Row>& TDM::cachedRow(CacheEntry& c, const QVariant& key) {
    // Checks in two steps, because this runs for each lookup of each line. An unchanged write
    // count settles it with one comparison. After a write to rabat, a cache over arlista sees a
    // new count but its old generation, so it keeps its rows and just notes the count.
    if (c.writes != m_store->writes()) {
        const quint64 gen = m_store->generation(c.table);
        if (c.gen != gen) {
            c.rows.clear();
            c.gen = gen;
        }
        c.writes = m_store->writes();
    }
    const QString k = key.toString();
    auto it = c.rows.find(k);
    if (it == c.rows.end())
        it = c.rows.insert(k, m_store->findFirst(c.table, c.keyField, key));
    return *it;
}

// Fills the lookup caches for a whole list in advance, with one statement per lookup instead of
// one per line. It is purely a speed-up: a key it leaves out is read by cachedRow when first
// needed, so lookups that cannot be resolved are simply passed over.
void TDM::preloadLookups(const QString& dataset) {
    const DatasetDef* ds = findDataset(dataset);
    const TableDef* source = ds ? ds->tableDef() : nullptr;
    if (!source)
        return;
    for (const LookupDef& l : ds->lookups) {
        const DatasetDef* target = findDataset(l.targetDataset);
        const TableDef* tt = target ? target->tableDef() : nullptr;
        const QString keyField = source->canonicalField(l.keyField);
        const QString targetKey = tt ? tt->canonicalField(l.targetKey) : QString();
        if (!tt || keyField.isEmpty() || targetKey.isEmpty())
            continue;
        CacheEntry& c = cacheOf(tt->sqlName, targetKey);
        const quint64 gen = m_store->generation(tt->sqlName);
        // One row in memory is enough to skip the preload. Two lookups with the same target table
        // and key share a cache, so the second usually stops here and its remaining keys are read
        // singly.
        if (c.gen == gen && !c.rows.isEmpty())
            continue; // already served from memory
        c.rows.clear();
        c.gen = gen;
        c.writes = m_store->writes();
        // The rows every line of the list points at, in one statement.
        const QString where = QStringLiteral("%1 IN (SELECT %2 FROM %3)")
                                  .arg(quoteIdent(targetKey), quoteIdent(keyField), quoteIdent(source->sqlName));
        for (Row& r : m_store->select(*tt, where)) {
            const QString k = r.value(targetKey).toString();
            // The first row of a key wins and later duplicates are ignored, matching findFirst in
            // cachedRow.
            if (!c.rows.contains(k))
                c.rows.insert(k, std::move(r));
        }
    }
}

// A key with a unique index finds at most one row: such a lookup can be a plain join.
// Both sides of a join compare without conversion: the same storage class.
static bool sameAffinity(const FieldDef* a, const FieldDef* b) {
    // Three classes: text and dates, floats, and everything else as whole numbers. A String key
    // against a Date key may be joined, a String key against an integer key may not. An unknown
    // field on either side also rules the join out.
    auto cls = [](FieldType t) {
        return t == FieldType::String || t == FieldType::Date ? 0 : t == FieldType::Float ? 1 : 2;
    };
    return a && b && cls(a->type) == cls(b->type);
}

// The SQL of one lookup read from the row alias `from`: the first target row
// in the table's natural order, as `cachedRow` finds it. Where the target key
// is unique (and `joins` is given) that row comes from one LEFT JOIN per
// path, shared by every lookup along it; otherwise from a correlated subquery.
bool TDM::lookupSql(const DatasetDef& ds, const LookupDef& l, const QString& from, int depth, QString& expr,
                    const FieldDef*& result, LookupJoins* joins) const {
    const TableDef* st = ds.tableDef();
    const DatasetDef* target = findDataset(l.targetDataset);
    const TableDef* tt = target ? target->tableDef() : nullptr;
    // Lookups can lead to further lookups, even back to where they began. The limit allows depths
    // 0 to 4, so a circle ends in a refusal instead of endless recursion.
    if (!st || !tt || depth > 4)
        return false;
    const QString key = st->canonicalField(l.keyField);
    const QString targetKey = tt->canonicalField(l.targetKey);
    if (key.isEmpty() || targetKey.isEmpty())
        return false;
    QString alias;
    if (joins && sameAffinity(st->field(key), tt->field(targetKey))) {
        // Uniqueness is asked once per table and key and remembered in joins, since several names
        // usually go through the same target.
        auto unique = joins->unique.find(tt->sqlName + '.' + targetKey);
        if (unique == joins->unique.end())
            unique = joins->unique.insert(tt->sqlName + '.' + targetKey, m_store->uniqueColumn(tt->sqlName, targetKey));
        if (*unique) {
            // The path names both ends of the step. Two fields looked up over l.BSNR>arlista.BSNR
            // share the alias j0; the same table reached from another alias or key gets its own
            // join, because it may find a different row.
            const QString path = QStringLiteral("%1.%2>%3.%4").arg(from, key, tt->sqlName, targetKey);
            alias = joins->aliases.value(path);
            if (alias.isEmpty()) {
                alias = QStringLiteral("j%1").arg(joins->clauses.size());
                joins->aliases.insert(path, alias);
                // LEFT JOIN keeps lines whose key finds nothing, and the unique key prevents a
                // line from appearing twice, so the number of rows stays that of the list. Clauses
                // are added from the outside in, so an alias is defined before a later clause uses
                // it.
                joins->clauses << QStringLiteral("LEFT JOIN %1 %2 ON %2.%3 = %4.%5")
                                      .arg(quoteIdent(tt->sqlName), alias, quoteIdent(targetKey), from,
                                           quoteIdent(key));
            }
        }
    }
    const bool joined = !alias.isEmpty();
    // The depth in the name keeps nested subqueries apart: k1 inside k0 can still refer to the
    // outer row.
    if (!joined)
        alias = QStringLiteral("k%1").arg(depth);
    const QString rf = resultFieldFor(l);
    const QString f = tt->canonicalField(rf);
    QString inner;
    // Follows the same order as resolveField: a stored field that the dataset shows, then a
    // lookup. An empty field list shows all fields. Calculated fields have no SQL here and make
    // the whole lookup fail.
    if (!f.isEmpty() && (target->fields.isEmpty() || target->fields.contains(f, Qt::CaseInsensitive))) {
        inner = alias + '.' + quoteIdent(f);
        result = tt->field(f);
    } else if (const LookupDef* next = target->lookup(rf)) {
        // Inside a subquery the next step is a subquery as well.
        if (!lookupSql(*target, *next, alias, depth + 1, inner, result, joined ? joins : nullptr))
            return false;
    } else {
        return false;
    }
    if (joined) {
        expr = inner;
        return true;
    }
    QStringList order;
    for (const QString& o : tt->orderBy)
        order << alias + '.' + quoteIdent(o);
    // The rowid settles ties, so duplicate keys give the same row on each run.
    order << alias + QStringLiteral(".rowid");
    // All seven parts go in with one arg() call, which replaces them in a single pass; a percent
    // sign in a name or in the nested SQL is not taken for a placeholder.
    expr =
        QStringLiteral("(SELECT %1 FROM %2 %3 WHERE %3.%4 = %5.%6 ORDER BY %7 LIMIT 1)")
            .arg(inner, quoteIdent(tt->sqlName), alias, quoteIdent(targetKey), from, quoteIdent(key), order.join(','));
    return true;
}

// Builds the columns and joins for several lookups of one dataset, all or nothing: one name that
// cannot be expressed gives nullopt. The caller's FROM must give the base table the alias l. Paths
// passed in joined are reused under their given alias and add no clause, so the caller has to
// write those joins itself.
std::optional<TDM::LookupSelect> TDM::lookupSelect(const DatasetDef& ds, const QStringList& names,
                                                   const QHash<QString, QString>& joined) const {
    const TableDef* t = ds.tableDef();
    if (!t)
        return std::nullopt;
    LookupSelect out;
    LookupJoins joins;
    joins.aliases = joined;
    for (const QString& n : names) {
        const LookupDef* l = ds.lookup(n);
        QString e;
        const FieldDef* f = nullptr;
        if (!l || !lookupSql(ds, *l, QStringLiteral("l"), 0, e, f, &joins) || !f)
            return std::nullopt;
        out.columns << e;
        out.types << f;
    }
    out.joins = joins.clauses.join(' ');
    return out;
}

// Reads the named lookups for all rows of the table in one query. The values lie row after row in
// one flat list, and rowOf gives the row's index: with width 3 and index 2, the values are at 6, 7
// and 8.
std::optional<TDM::LookupColumns> TDM::lookupColumns(const DatasetDef& ds, const QStringList& names) {
    const auto sel = lookupSelect(ds, names);
    if (!sel)
        return std::nullopt;
    LookupColumns out;
    out.width = int(names.size());
    try {
        QStringList exprs{QStringLiteral("l.rowid")};
        exprs += sel->columns;
        Store::Query q(*m_store, QStringLiteral("SELECT %1 FROM %2 l %3")
                                     .arg(exprs.join(','), quoteIdent(ds.tableDef()->sqlName), sel->joins));
        while (q.next()) {
            // The size is taken before the insert, so the first row gets index 0 and the numbers
            // stay in step with the values appended below.
            out.rowOf.insert(q.int64(0), int(out.rowOf.size()));
            for (int i = 0; i < out.width; ++i)
                out.values.append(q.value(i + 1, sel->types[i]->type));
        }
    } catch (const std::exception& e) {
        // The user is told and the caller gets nullopt, not the rows read so far.
        m_prompter->message(QString::fromUtf8(e.what()), Prompter::Kind::Error);
        return std::nullopt;
    }
    return out;
}

// ---- field values ---------------------------------------------------------------

QString TDM::resultFieldFor(const LookupDef& l) const {
    if (!l.language)
        return l.resultField;
    // Languages other than 0 and 1 share the third field name.
    return l.languageFields.value(m_language == 0 ? 0 : m_language == 1 ? 1 : 2);
}

// Reads one field of the row that key points at. A null key or a missing row gives an invalid
// value. A stored field comes straight from the cached row; anything else goes back through
// value(), which may follow another lookup.
QVariant TDM::lookupIn(const DatasetDef* target, CacheEntry& cache, const QVariant& key, const QString& resultField) {
    if (key.isNull() || !target)
        return {};
    const std::optional<Row>& row = cachedRow(cache, key);
    if (!row)
        return {};
    FieldRef scratch;
    const FieldRef& r = fieldRef(*target, resultField, scratch);
    if (r.kind == FieldRef::Kind::Stored)
        return row->value(r.name);
    // A lookup of a lookup reads other caches: work on a copy of the row.
    const Row copy = *row;
    return value(*target, copy, resultField);
}

QVariant TDM::lookupByKey(const QString& targetDataset, const QString& targetKey, const QVariant& key,
                          const QString& resultField) {
    if (key.isNull())
        return {};
    const DatasetDef* target = findDataset(targetDataset);
    if (!target)
        return {};
    return lookupIn(target, cacheOf(target->table, targetKey), key, resultField);
}

QVariant TDM::lookupValue(const DatasetDef& ds, const LookupDef& l, const Row& row) {
    const TableDef* t = ds.tableDef();
    const QString keyField = t ? t->canonicalField(l.keyField) : l.keyField;
    return lookupByKey(l.targetDataset, l.targetKey, row.value(keyField), resultFieldFor(l));
}

// What `field` means in `ds`: a stored field (when the dataset shows it), else
// a lookup, else a calculated field.
TDM::FieldRef TDM::resolveField(const DatasetDef& ds, const QString& field) {
    FieldRef r;
    const TableDef* t = ds.tableDef();
    if (t) {
        const QString f = t->canonicalField(field);
        if (!f.isEmpty() && (ds.fields.isEmpty() || ds.fields.contains(f, Qt::CaseInsensitive))) {
            r.kind = FieldRef::Kind::Stored;
            r.name = f;
            return r;
        }
    }
    if (const LookupDef* l = ds.lookup(field)) {
        r.kind = FieldRef::Kind::Lookup;
        r.lookup = l;
        r.name = t ? t->canonicalField(l->keyField) : l->keyField;
        r.target = findDataset(l->targetDataset);
        // The address of the cache entry is kept in the reference, which is why invalidateCaches
        // empties entries but does not remove them.
        if (r.target)
            r.cache = &cacheOf(r.target->table, l->targetKey);
        return r;
    }
    if (ds.hasCalc(field)) {
        if (ds.name == "Tblarlista") {
            r.kind = FieldRef::Kind::ArticlePrice;
            return r;
        }
        r.kind = FieldRef::Kind::LinePrice;
        // The position in this list is the number linePrice switches on, so both have to change
        // together: "ear" is 2 and selects p->ear.
        static const char* const kPrices[] = {"ar", "ar2", "ear", "ear2", "gew"};
        const QString f = field.toLower();
        for (int i = 0; i < 5; ++i)
            if (f == QLatin1String(kPrices[i]))
                r.price = i;
    }
    return r;
}

// Resolved once per dataset of the catalogue and name; datasets made up by a
// caller are resolved on every call into `scratch`.
const TDM::FieldRef& TDM::fieldRef(const DatasetDef& ds, const QString& field, FieldRef& scratch) {
    const QList<DatasetDef>& catalog = datasetCatalog();
    // The addresses are compared as integers because ordering pointers into unrelated objects has
    // no defined result in C++. A dataset inside the catalogue's array is identified by its
    // position: three element sizes past the start is index 3.
    const auto at = reinterpret_cast<quintptr>(&ds);
    const auto first = reinterpret_cast<quintptr>(catalog.constData());
    if (at < first || at >= first + quintptr(catalog.size()) * sizeof(DatasetDef)) {
        scratch = resolveField(ds, field);
        return scratch;
    }
    const qsizetype index = qsizetype((at - first) / sizeof(DatasetDef));
    if (m_fieldRefs.size() != size_t(catalog.size()))
        m_fieldRefs.resize(catalog.size());
    // Names are kept as spelled, so another capitalisation resolves again into its own entry. The
    // returned reference points into this hash and may be invalid after another field of the same
    // dataset is added.
    QHash<QString, FieldRef>& refs = m_fieldRefs[index];
    auto it = refs.constFind(field);
    if (it == refs.constEnd())
        it = refs.insert(field, resolveField(ds, field));
    return *it;
}

QVariant TDM::linePrice(const DatasetDef& ds, const Row& row, int price) {
    // The five priced fields of a line come one after another: price it once.
    const QString bsnr =
        row.value(ds.table == QLatin1String("keszlet") ? QStringLiteral("Bsnr") : QStringLiteral("BSNR")).toString();
    const double n = row.value(QStringLiteral("Darab")).toDouble();
    const bool stock = ds.name == QLatin1String("Tblkeszlet");
    // The last price is reused when code, quantity and kind of list are the same. If anything was
    // written since, the generations of the three tables a price depends on decide. A write
    // elsewhere keeps the price and only updates the write count, so the next field passes at
    // once.
    bool same = m_lastPrice.valid && m_lastPrice.bsnr == bsnr && m_lastPrice.n == n && m_lastPrice.stock == stock;
    if (same && m_lastPrice.writes != m_store->writes()) {
        const quint64 gens[3] = {m_store->generation(QStringLiteral("arlista")),
                                 m_store->generation(QStringLiteral("rabat")),
                                 m_store->generation(QStringLiteral("tarolo"))};
        same = std::equal(gens, gens + 3, m_lastPrice.gens);
        m_lastPrice.writes = m_store->writes();
    }
    if (!same) {
        // The parts of a braced list are evaluated from left to right, so the generations are
        // noted before priceOf reads the tables. Their order must match the gens array above. A
        // line without a price is remembered as well.
        m_lastPrice = {true,
                       bsnr,
                       n,
                       stock,
                       {m_store->generation(QStringLiteral("arlista")), m_store->generation(QStringLiteral("rabat")),
                        m_store->generation(QStringLiteral("tarolo"))},
                       m_store->writes(),
                       priceOf(bsnr, n, stock)};
    }
    const auto& p = m_lastPrice.price;
    if (!p)
        return {};
    switch (price) {
    case 0:
        return p->ar;
    case 1:
        return p->ar2;
    case 2:
        return p->ear;
    case 3:
        return p->ear2;
    case 4:
        return p->gew ? QVariant(*p->gew) : QVariant();
    default:
        return {};
    }
}

// Central access to a field of a row, whatever its kind. Names that mean nothing in the dataset
// give an invalid value, not an error.
QVariant TDM::value(const DatasetDef& ds, const Row& row, const QString& field) {
    FieldRef scratch;
    const FieldRef& r = fieldRef(ds, field, scratch);
    switch (r.kind) {
    case FieldRef::Kind::Stored:
        return row.value(r.name);
    case FieldRef::Kind::Lookup:
        // The result field is worked out on each call and is not part of the kept reference, so a
        // change of language takes effect without clearing anything. Everything needed from r is
        // passed on before lookupIn can add entries to the same hash.
        return r.cache ? lookupIn(r.target, *r.cache, row.value(r.name), resultFieldFor(*r.lookup)) : QVariant();
    case FieldRef::Kind::ArticlePrice: {
        const auto v = TblarlistaCalcFields(optDouble(row.value("PREIS")), priceSettings());
        return v ? QVariant(*v) : QVariant();
    }
    case FieldRef::Kind::LinePrice:
        return linePrice(ds, row, r.price);
    case FieldRef::Kind::None:
        break;
    }
    return {};
}

// The where text goes into the SQL as it stands; values belong in binds. The order is the
// dataset's own, not the table's.
QList<Row> TDM::rows(const QString& dataset, const QString& where, const QVariantList& binds) {
    const DatasetDef* ds = findDataset(dataset);
    if (!ds)
        throw StoreError(OtherError, QStringLiteral("Unbekannter Datensatz: %1").arg(dataset));
    return m_store->select(*findTable(ds->table), where, binds, ds->orderBy);
}

// ---- prices ---------------------------------------------------------------------

std::optional<LinePrice> TDM::priceOf(const QString& bsnr, double n, bool stock) {
    const Article* a = article(bsnr);
    return TblreszosszCalcFields(a, a ? groupDiscount(a->Grupp) : std::nullopt, n, priceSettings(), stock);
}

// Prices one line and, outside the stock list, cleans up after a wrong code: the user is warned
// and a saved row is deleted from the store. Calling it is therefore not a pure read. Stock lines
// without a price return empty with no message.
std::optional<LinePrice> TDM::calcLine(const QString& dataset, const Row& row) {
    const bool stock = dataset.compare(QLatin1String("Tblkeszlet"), Qt::CaseInsensitive) == 0;
    const QString bsnr = row.value(stock ? QStringLiteral("Bsnr") : QStringLiteral("BSNR")).toString();
    auto p = priceOf(bsnr, row.value(QStringLiteral("Darab")).toDouble(), stock);
    if (p || stock)
        return p;
    const DatasetDef* ds = findDataset(dataset);
    const QString qty = OpeningSavedOrder ? SavedOrderQuantityText : row.value("Darab").toString();
    m_prompter->message(QStringLiteral("%1:  Hibás BSNR kód!\n%2\n%3  ->  %4\nAz alkatrész automatikusan törlődik!")
                            .arg(ds ? ds->name : dataset, bsnr, ManualCurrentBsnr, qty),
                        Prompter::Kind::Warning);
    // A rowid of 0 means the line was not saved yet, so there is nothing to delete. A refused
    // delete is ignored; the caller gets no price either way.
    if (ds && row.rowid != 0) {
        try {
            m_store->remove(ds->table, row.rowid);
        } catch (const StoreError&) {
        }
    }
    return std::nullopt;
}

// ---- error handlers ---------------------------------------------------------------

TDM::ErrorAction TDM::TblarlistaPostError(const QString& dataset, const StoreError& e) {
    if (e.code() == KeyViolation) {
        m_prompter->message(dataset + " Diese artikel ist schon!", Prompter::Kind::Warning);
        return ErrorAction::Abort;
    }
    if (e.code() == RequiredMissing) {
        m_prompter->message(" Bitte füllen Sie diese field aus!", Prompter::Kind::Warning);
        return ErrorAction::Abort;
    }
    m_prompter->message(e.message(), Prompter::Kind::Error);
    return ErrorAction::Fail;
}

TDM::ErrorAction TDM::TblmodulkarbDeleteError(const QString&, const StoreError& e) {
    if (e.code() == DetailRowsExist) {
        m_prompter->message("Nem törölhető, hivatozási kapcsolat miatt!", Prompter::Kind::Warning);
        return ErrorAction::Abort;
    }
    m_prompter->message(e.message(), Prompter::Kind::Error);
    return ErrorAction::Fail;
}

// Asks before a delete and records the answer in DeletionFlag as well as returning it.
bool TDM::TblmodulBeforeDelete(const QString&) {
    if (m_prompter->askYesNo("Möchten Sie es löschen?")) {
        DeletionFlag = 1;
        return true;
    }
    DeletionFlag = 0;
    return false;
}

static bool isOneOf(const QString& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Saves a row: a rowid of 0 inserts, any other updates. An unknown dataset throws, while a refused
// code or a store error is shown to the user and returns false. After a successful insert the
// caller's row carries its new rowid.
bool TDM::post(const QString& dataset, Row& row) {
    const DatasetDef* ds = findDataset(dataset);
    if (!ds)
        throw StoreError(OtherError, QStringLiteral("Unbekannter Datensatz: %1").arg(dataset));
    const bool inserting = row.rowid == 0;
    // TblmanualBeforePost: only catalogue articles may go into the manual list.
    if (isOneOf(ds->name, {"Tblmanual"})) {
        const QString bsnr = row.value("BSNR").toString().trimmed().toUpper();
        // The trimmed, upper-case code is used only for this check; the row is saved with the code
        // as entered. An empty code is let through.
        if (!bsnr.isEmpty() && !article(bsnr)) {
            m_prompter->message("Hibás kód!", Prompter::Kind::Warning);
            return false;
        }
    }
    if (isOneOf(ds->name, {"Tblreszossz"}) && !inserting)
        PartialChanged = true; // TblreszosszBeforeEdit
    if (isOneOf(ds->name, {"tblkigyujt"}) && !inserting)
        OrderListChanged = true; // tblkigyujtAfterPost, bound to before-edit
    try {
        Store::Transaction tx(*m_store);
        if (inserting) {
            // Starts from the table's defaults and lays the caller's values over them, under the
            // names the table uses. An update below sends the row as given.
            Row full = Store::newRow(*findTable(ds->table));
            const TableDef& t = *findTable(ds->table);
            row.forEach([&](const QString& name, const QVariant& v) { full.set(t.canonicalField(name), v); });
            row.rowid = m_store->insert(ds->table, full);
        } else {
            m_store->update(ds->table, row);
        }
        // TblprofilAfterInsert: a new converter position gets a row in every profile's data sheet.
        if (isOneOf(ds->name, {"Tblprofil"}) && ProfileRowsPending) {
            const auto conv = m_store->select("converter");
            // The position is taken from the last converter row in the table's own order, and is
            // null when there is none. These inserts belong to the same transaction as the row
            // itself.
            const QVariant pos = conv.isEmpty() ? QVariant() : conv.last().value("Sorsz");
            for (const Row& p : m_store->select("profilnev", {}, {}, {"Sorsz"})) {
                Row r;
                r.set("Ind", p.value("Sorsz"));
                r.set("Sorsz", pos);
                r.set("Bsnr", "*");
                m_store->insert("profil", r);
            }
            ProfileRowsPending = false;
        }
        tx.commit();
    } catch (const StoreError& e) {
        // The insert may have succeeded before a later step failed, for example a profile row.
        // Without the reset, the next attempt would try to update a row that does not exist.
        if (inserting)
            row.rowid = 0;
        if (isOneOf(ds->name, {"Tblmkapcs"}))
            TblmodulkarbDeleteError(ds->name, e);
        else
            TblarlistaPostError(ds->name, e);
        return false;
    }
    if (isOneOf(ds->name, {"Tblreszossz"})) {
        if (inserting)
            PartialRowInserted = true; // TblreszosszAfterInsert
        PartialRowInserted = false;    // TblreszosszAfterPost
        PartialChanged = true;
    }
    return true;
}

// Deletes a row together with what depends on it, in one transaction. Returns false when the user
// declines or the store refuses; an unknown dataset throws.
bool TDM::deleteRow(const QString& dataset, qint64 rowid) {
    const DatasetDef* ds = findDataset(dataset);
    if (!ds)
        throw StoreError(OtherError, QStringLiteral("Unbekannter Datensatz: %1").arg(dataset));
    if (isOneOf(ds->name,
                {"Tblmodul", "Tblarlista", "Tblgarnitur", "Tbltarol", "Tblmodulnev", "Tblmodulkarb", "Tblvevo"}) &&
        !TblmodulBeforeDelete(ds->name))
        return false;
    try {
        Store::Transaction tx(*m_store);
        // Read before anything is removed, because the dependent rows are found through its Sorsz.
        // If the row is already gone, the dependent deletes are skipped.
        const auto row = m_store->byRowid(ds->table, rowid);
        // TblprofilBeforeDelete: the position goes from every profile's data sheet.
        if (row && isOneOf(ds->name, {"Tblprofil"}))
            for (const Row& p : m_store->select("profil", "\"Sorsz\" = ?", {row->value("Sorsz")}))
                m_store->remove("profil", p.rowid);
        // TblprofineveBeforeDelete: the profile's data sheet goes with it.
        if (row && isOneOf(ds->name, {"Tblprofineve"}))
            for (const Row& p : m_store->select("profil", "\"Ind\" = ?", {row->value("Sorsz")}))
                m_store->remove("profil", p.rowid);
        m_store->remove(ds->table, rowid);
        // tbltipusAfterDelete: the working record points at the first type.
        if (isOneOf(ds->name, {"tbltipus"})) {
            const auto types = m_store->select("tipus");
            // With no type left, the settings keep their Kod.
            if (!types.isEmpty()) {
                Row t = tarolo();
                // A rowid of 0 means the settings row is not stored, so there is nothing to
                // update. Otherwise only Kod is sent.
                if (t.rowid != 0) {
                    Row ch;
                    ch.rowid = t.rowid;
                    ch.set("Kod", types.first().value("Tipuskod"));
                    m_store->update("tarolo", ch);
                }
            }
        }
        tx.commit();
    } catch (const StoreError& e) {
        // For these datasets a refusal may come from rows that still refer to the deleted one,
        // which the handler explains in its own words. The others show the store's message.
        if (isOneOf(ds->name, {"Tblarlista", "Tblszin", "Tblnyitas", "Tblmodulnev", "Tblmodulkarb", "Tblvevo",
                               "Tblrendel", "tblrkapcs", "Tblmkapcs"}))
            TblmodulkarbDeleteError(ds->name, e);
        else
            m_prompter->message(e.message(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

} // namespace hv
