/*
 * Shows and fills database tables from the command line: tables lists them with their row counts,
 * dump prints one with its lookups and calculated fields, and load reads a CSV file into one. Each
 * command is a registrar with its handler as a lambda, which opens the data for itself. dump goes
 * through datasetForTable() to find the dataset whose extra columns belong to the table, and takes
 * each cell's value from the data module. Failures end in fail(), which gives a message and a
 * refusal.
 */
#include "cli/CliData.h"
#include "configurator/TdmSelectionEnvironment.h"
#include "data/ProgramRoot.h"
#include "data/TableIO.h"
#include "platform/SettingsKey.h"

#include <QJsonArray>

namespace hv::cli {

// The message goes through the prompter in both modes; JSON mode also prints an object with "ok"
// false, so a caller still gets its own output.
static int fail(Context& ctx, const QString& msg) {
    ctx.prompter.message(msg, Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return Refused;
}

static Registrar tablesCmd({"tables", "tables [--json]", {}, [](Context& ctx, const Args&) -> int {
                                auto dm = openData(ctx);
                                if (!dm)
                                    return fail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
                                QJsonArray arr;
                                QString text;
                                for (const TableDef& t : tableCatalog()) {
                                    // Counts by the SQL name; the file name is only shown beside
                                    // it.
                                    const int n = dm->store().count(t.sqlName);
                                    arr.append(QJsonObject{{"table", t.sqlName}, {"file", t.file}, {"rows", n}});
                                    text += QStringLiteral("%1\t%2\t%3\n").arg(t.sqlName, t.file).arg(n);
                                }
                                if (ctx.json)
                                    ctx.printJson({{"tables", arr}});
                                else
                                    ctx.print(text);
                                return Ok;
                            }});

// The dataset whose lookups and calculated fields a dump of a table shows.
static const DatasetDef* datasetForTable(const QString& table) {
    // Names the dataset to use for these tables, ahead of the catalogue search below, which would
    // take the first dataset on the table. For "arlista" that is "Tblarlista". The keys are
    // matched exactly, so callers must pass the sqlName from the table definition and not the text
    // typed by the user.
    static const QHash<QString, QString> main{
        {"arlista", "Tblarlista"},  {"osszesit", "tblkigyujt"}, {"reszosszesit", "Tblreszossz"},
        {"keszlet", "Tblkeszlet"},  {"modul", "Tblmodul"},      {"garnitura", "Tblgarnitur"},
        {"rendeles", "Tblrendel"},  {"rkapcs", "tblrkapcs"},    {"converter", "Tblprofil"},
        {"profil", "tblprofildat"}, {"manual", "Tblmanual"},    {"k005", "TBLK005"}};
    const auto it = main.find(table);
    if (it != main.end())
        return findDataset(*it);
    // For tables not named above the first dataset in catalogue order decides, so that order
    // matters when several share a table.
    for (const DatasetDef& d : datasetCatalog())
        if (d.table == table)
            return &d;
    // A table without a dataset is no error: dump then shows its stored fields only.
    return nullptr;
}

static Registrar dumpCmd({"dump", "dump TABLE [--json]", {}, [](Context& ctx, const Args& a) -> int {
                              if (a.positional().size() != 1)
                                  return Usage;
                              // The name is checked before the data is opened, so an unknown table
                              // is refused without touching the database.
                              const TableDef* t = findTable(a.positional().first());
                              if (!t)
                                  return fail(ctx,
                                              QStringLiteral("Unbekannte Tabelle: %1").arg(a.positional().first()));
                              auto dm = openData(ctx);
                              if (!dm)
                                  return fail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
                              const DatasetDef* ds = datasetForTable(t->sqlName);
                              QStringList cols;
                              // The column order is fixed here: stored fields, then lookups, then
                              // calculated fields. The header, the cells of each row and the
                              // "columns" array all follow this one list.
                              for (const FieldDef& f : t->fields)
                                  cols << f.name;
                              if (ds) {
                                  for (const LookupDef& l : ds->lookups)
                                      cols << l.name;
                                  cols << ds->calcFields;
                              }
                              QJsonArray rows;
                              QString text = cols.join('\t') + '\n';
                              // Stands in when no dataset was found, because value() needs a
                              // definition in either case. It carries only the name and the table,
                              // so no lookups or calculated fields come with it.
                              DatasetDef plain{t->sqlName, t->sqlName};
                              for (const Row& r : dm->store().select(*t)) {
                                  QJsonObject o;
                                  QStringList vals;
                                  for (const QString& c : cols) {
                                      // Each cell goes through the data module and is not read
                                      // from the row directly, since lookup and calculated columns
                                      // are not stored fields of the table.
                                      const QVariant v = dm->value(ds ? *ds : plain, r, c);
                                      o.insert(c, jsonValue(v));
                                      // The JSON keeps the value by jsonValue(), while the text
                                      // form is made by cellText(), which also gets the table and
                                      // column.
                                      vals << cellText(t, c, v);
                                  }
                                  rows.append(o);
                                  text += vals.join('\t') + '\n';
                              }
                              // "dataset" is an empty string when the table has none, so the key
                              // is present in each dump.
                              if (ctx.json)
                                  ctx.printJson({{"table", t->sqlName},
                                                 {"dataset", ds ? ds->name : QString()},
                                                 {"columns", QJsonArray::fromStringList(cols)},
                                                 {"rows", rows}});
                              else
                                  ctx.print(text);
                              return Ok;
                          }});

static Registrar loadCmd({"load",
                          "load TABLE FILE.csv [--append] [--json]",
                          {{"append", {}, "add the rows to those there"}},
                          [](Context& ctx, const Args& a) -> int {
                              if (a.positional().size() != 2)
                                  return Usage;
                              auto dm = openData(ctx);
                              if (!dm)
                                  return fail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
                              // The table name is not checked here but passed on as typed; if
                              // loading fails, the error text of the result becomes the message.
                              // Without --append the flag passed is false.
                              const LoadResult r = loadCsv(dm->store(), a.positional()[0], a.positional()[1],
                                                           a.has("append"), &ctx.prompter);
                              if (!r.ok)
                                  return fail(ctx, r.error);
                              // The number of rows comes from the load result, not from a count of
                              // the table, so with --append it need not equal the table's size.
                              if (ctx.json)
                                  ctx.printJson({{"ok", true}, {"rows", r.rows}});
                              else
                                  ctx.print(QStringLiteral("%1 Zeilen geladen").arg(r.rows));
                              return Ok;
                          }});

} // namespace hv::cli
