/*
 * Turns up to three typed conditions into an SQLite query over the articles and their groups, and
 * prepares the result for printing. Texts become enum values, buildSelectionWhere makes SQL and a
 * list of values from them, and select runs both. Column names and operators come from the fixed
 * tables here, while typed values travel only as bound parameters. For printing,
 * fillPartialSummary must come first, because prepareReport sets the order report to the partial
 * summary which that call fills.
 */
#include "sales/GroupSelection.h"

#include "data/TDM.h"
#include "platform/Prompter.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace hv {

namespace {

struct FieldInfo {
    const char* caption;
    const char* shortName;
    const char* column; // query column, from this list only
    bool numeric;
};

// The order is that of SelectionField, whose values index this table; a new field needs its entry
// at the same place here, in the enum and in selectionFieldName.
const FieldInfo kFields[] = {
    {"Keine filter", "", "", false},
    {"Artikel Nr.(Lang)", "artikel", "a.\"ARTIKEL\"", false},
    {"Bezeichnung  (Ungarisch)", "bezeichn", "a.\"BEZEICHN\"", false},
    {"Bezeichnung  (Deutsch)", "nemet", "a.\"Nemet\"", false},
    {"Bezeichnung (Serbisch)", "szerb", "a.\"Szerb\"", false},
    {"BSNR cod (Kurz)", "bsnr", "a.\"BSNR\"", false},
    {"Pruduct Gruppe", "grupp", "a.\"Grupp\"", true},
    {"Waren Gruppe", "wg", "c.\"WG\"", true},
};

// Indexed by SelectionOp, so the order must match the enum. Like and Not Like run as GLOB, which
// respects case, unlike SQLite's default LIKE.
const char* kOps[] = {"GLOB", "=", "<>", "NOT GLOB", "<", ">", ">=", "<="};

// "%" any run of characters and "_" any single one, everything else literally
// and with its case: the pattern in the form of the query's GLOB operator.
QString globPattern(const QString& like) {
    QString out;
    out.reserve(like.size() + 8);
    for (const QChar ch : like) {
        switch (ch.unicode()) {
        case '%':
            out += QLatin1Char('*');
            break;
        case '_':
            out += QLatin1Char('?');
            break;
        // Characters special to GLOB but not to the typed pattern go into a bracket class of their
        // own, so that they match themselves: "A_1%*" becomes "A?1*[*]". A lone "]" needs no such
        // care.
        case '*':
            out += QStringLiteral("[*]");
            break;
        case '?':
            out += QStringLiteral("[?]");
            break;
        case '[':
            out += QStringLiteral("[[]");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// Whole numbers are tried first so that they are bound as integers: " 12 " gives 12 and "3,5"
// gives 3.5, while "1.234,5" has two points after the replacement and gives nothing.
std::optional<QVariant> numberOf(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok)
        return QVariant(i);
    const double d = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok)
        return QVariant(d);
    return std::nullopt;
}

// The condition must be complete, because the operator is read without a test. Each call adds
// exactly one value to binds for its one placeholder, so the calls have to follow the order of the
// placeholders in the final text.
QString conditionSql(const SelectionCondition& c, QVariantList& binds) {
    const FieldInfo& f = kFields[int(c.field)];
    const SelectionOp op = *c.op;
    const QString column = QString::fromLatin1(f.column);
    if (op == SelectionOp::Like || op == SelectionOp::NotLike) {
        binds << globPattern(c.value);
        return QStringLiteral("%1 %2 ?").arg(column, QString::fromLatin1(kOps[int(op)]));
    }
    if (f.numeric) {
        if (const auto n = numberOf(c.value)) {
            binds << *n;
            return QStringLiteral("%1 %2 ?").arg(column, QString::fromLatin1(kOps[int(op)]));
        }
        // Not a number: the group's decimal text is compared with the value as text.
        binds << c.value;
        // SQLite sorts numbers below texts, so without the cast a test such as "<" would hold for
        // every numeric group. As text the comparison goes character by character: "10" comes
        // before "9".
        return QStringLiteral("CAST(%1 AS TEXT) %2 ?").arg(column, QString::fromLatin1(kOps[int(op)]));
    }
    binds << c.value;
    return QStringLiteral("%1 %2 ?").arg(column, QString::fromLatin1(kOps[int(op)]));
}

} // namespace

const QStringList& selectionFieldCaptions() {
    static const QStringList c = [] {
        QStringList l;
        for (const FieldInfo& f : kFields)
            l << QString::fromUtf8(f.caption);
        return l;
    }();
    return c;
}

const QStringList& selectionOpCaptions(int row) {
    static const QStringList first{"Like", "=", "<>", "Not Like", "<", ">", ">=", "<="};
    // The last two entries are swapped against row 1, so in rows 2 and 3 a list position must not
    // be cast to SelectionOp; selectionOpFrom goes by the text instead.
    static const QStringList later{"Like", "=", "<>", "not like", "<", ">", "<=", ">="};
    return row <= 1 ? first : later;
}

std::optional<SelectionField> selectionFieldFrom(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return SelectionField::None;
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        if (t.compare(QString::fromUtf8(kFields[i].caption), Qt::CaseInsensitive) == 0 ||
            (*kFields[i].shortName && t.compare(QLatin1String(kFields[i].shortName), Qt::CaseInsensitive) == 0))
            return SelectionField(i);
    }
    // The captions with their blanks collapsed ("Bezeichnung (Deutsch)").
    for (int i = 0; i < int(std::size(kFields)); ++i)
        if (t.simplified().compare(QString::fromUtf8(kFields[i].caption).simplified(), Qt::CaseInsensitive) == 0)
            return SelectionField(i);
    return std::nullopt;
}

std::optional<SelectionOp> selectionOpFrom(const QString& text) {
    const QString t = text.simplified();
    const QStringList& ops = selectionOpCaptions(1);
    for (int i = 0; i < ops.size(); ++i)
        if (t.compare(ops[i], Qt::CaseInsensitive) == 0)
            return SelectionOp(i);
    if (t.compare(QLatin1String("notlike"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("not-like"), Qt::CaseInsensitive) == 0)
        return SelectionOp::NotLike;
    return std::nullopt;
}

SelectionLogic selectionLogicFrom(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0)
        return SelectionLogic::Or;
    if (t.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0)
        return SelectionLogic::And;
    return SelectionLogic::None;
}

QString selectionFieldName(SelectionField f) {
    static const char* names[] = {"", "Artikel", "Bezeichn", "Nemet", "Szerb", "BSNR", "grupp", "wg"};
    return QString::fromLatin1(names[int(f)]);
}

SelectionWhere buildSelectionWhere(const SelectionConditions& rows, const SelectionLogics& logic) {
    SelectionWhere w;
    // Without a complete first row there is no condition at all, even if later rows are filled,
    // and select then returns every joined article.
    if (!rows[0].complete())
        return w;
    const auto word = [](SelectionLogic l) {
        return l == SelectionLogic::Or ? QStringLiteral("OR") : QStringLiteral("AND");
    };
    const QString c1 = '(' + conditionSql(rows[0], w.binds) + ')';
    w.sql = c1;
    w.rowsUsed = 1;
    // An unfinished row or a missing link ends the chain: with row 2 incomplete, row 3 is ignored
    // as well.
    if (!rows[1].complete() || logic[0] == SelectionLogic::None)
        return w;
    const QString c2 = '(' + conditionSql(rows[1], w.binds) + ')';
    w.sql = QStringLiteral("%1 %2 %3").arg(c1, word(logic[0]), c2);
    w.rowsUsed = 2;
    if (!rows[2].complete() || logic[1] == SelectionLogic::None)
        return w;
    const QString c3 = '(' + conditionSql(rows[2], w.binds) + ')';
    // AND binds tighter than OR in SQL, so mixed links get brackets to keep the reading from top
    // to bottom: OR followed by AND gives (c1 OR c2) AND c3. Equal links need none.
    if (logic[0] != logic[1])
        w.sql = QStringLiteral("(%1) %2 %3").arg(w.sql, word(logic[1]), c3);
    else
        w.sql = QStringLiteral("%1 %2 %3").arg(w.sql, word(logic[1]), c3);
    w.rowsUsed = 3;
    return w;
}

GroupSelection::GroupSelection(TDM& dm, Prompter& prompter) : m_dm(dm), m_prompter(&prompter) {}

static QVariant columnValue(const SQLite::Column& c) {
    if (c.isNull())
        return {};
    if (c.isInteger())
        return QVariant(qlonglong(c.getInt64()));
    if (c.isFloat())
        return c.getDouble();
    return QString::fromUtf8(c.getText());
}

std::optional<QList<SelectedArticle>> GroupSelection::select(const SelectionConditions& rows,
                                                             const SelectionLogics& logic) {
    const SelectionWhere where = buildSelectionWhere(rows, logic);
    // The inner join drops articles whose group has no row in csoport. The column order must match
    // the members of SelectedArticle, which are filled by position below.
    QString sql =
        QStringLiteral("SELECT a.\"BSNR\", a.\"ARTIKEL\", a.\"Nemet\", a.\"BEZEICHN\", a.\"Szerb\", a.\"Grupp\", "
                       "c.\"WG\" FROM arlista a JOIN csoport c ON a.\"Grupp\" = c.\"PG\"");
    if (!where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    sql += QStringLiteral(" ORDER BY a.\"BSNR\", a.rowid");
    QList<SelectedArticle> out;
    try {
        SQLite::Statement st(m_dm.store().db(), sql.toStdString());
        // SQLite counts placeholders from 1, the list from 0. The type of each value is kept so
        // that numbers are compared as numbers.
        for (int i = 0; i < where.binds.size(); ++i) {
            const QVariant& v = where.binds[i];
            if (v.typeId() == QMetaType::LongLong)
                st.bind(i + 1, static_cast<int64_t>(v.toLongLong()));
            else if (v.typeId() == QMetaType::Double)
                st.bind(i + 1, v.toDouble());
            else
                st.bind(i + 1, v.toString().toStdString());
        }
        while (st.executeStep()) {
            const auto text = [&](int i) {
                const SQLite::Column c = st.getColumn(i);
                return c.isNull() ? QString() : QString::fromUtf8(c.getText());
            };
            out.append({text(0), text(1), text(2), text(3), text(4), columnValue(st.getColumn(5)),
                        columnValue(st.getColumn(6))});
        }
    } catch (const std::exception& e) {
        m_prompter->message(QString::fromUtf8(e.what()), Prompter::Kind::Error);
        // A failed query returns no list, whereas a query without matches returns an empty one.
        return std::nullopt;
    }
    return out;
}

bool GroupSelection::fillPartialSummary(const QList<SelectedArticle>& articles) {
    if (!m_prompter->askYesNo(QStringLiteral("A részösszesitő tába törölhető?")))
        return false;
    m_prompter->progressBegin(QStringLiteral("Artikel-Grupp auswahlen"), 100);
    try {
        // Emptying and refilling share one transaction, so that a failure before the commit keeps
        // the previous summary, as the error message says. With no articles the table ends up
        // empty.
        Store::Transaction tx(m_dm.store());
        m_dm.store().emptyTable(QStringLiteral("reszosszesit"));
        Store::BulkInserter insert(m_dm.store(), QStringLiteral("reszosszesit"),
                                   {QStringLiteral("BSNR"), QStringLiteral("Darab")});
        for (int i = 0; i < articles.size(); ++i) {
            insert.insert({articles[i].bsnr, 1});
            // Widened before the multiplication, which would overflow int beyond some 21 million
            // rows. The percentage is cut, not rounded: 3 of 8 gives 37.
            m_prompter->progressStep(int(qint64(i + 1) * 100 / articles.size()));
        }
        tx.commit();
    } catch (const StoreError& e) {
        m_prompter->progressEnd();
        m_prompter->message(QStringLiteral("%1\nDie Teilsumme bleibt unverändert.").arg(e.message()),
                            Prompter::Kind::Error);
        return false;
    }
    m_prompter->progressEnd();
    m_dm.PartialChanged = true;
    return true;
}

std::optional<PreparedReport> GroupSelection::prepareReport(OrderPrintService& service,
                                                            const OrderPrintInputs& inputs) {
    OrderPrintPlan plan = planMainWindowPrint(2);
    // Both overrides have to be made before prepare is called, since it works from the plan it is
    // given.
    plan.list = OrderList::Partial;
    plan.windowBlock = false;
    auto report = service.prepare(plan, inputs, service.notes().reportValues());
    if (!report)
        return report;
    for (const char* name : {"QRExpr1", "QRExpr2"})
        if (ReportItem* item = report->definition.findItem(QString::fromLatin1(name)))
            item->visible = false;
    return report;
}

} // namespace hv
