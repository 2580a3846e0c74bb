/*
 * Imports a folder of legacy tables into the open data and reports the result for each table. The
 * work is done by importLegacyFolder on the store beneath the data module; the code here drops the
 * module's caches and turns the report into text or JSON. A failed import and an import with
 * refused tables both end in Refused, but only the second prints the table report.
 */
#include "cli/CliData.h"
#include "legacy/LegacyImport.h"

#include <QJsonArray>
#include <cstdio>

namespace hv::cli {

static Registrar reg({"import-legacy", "import-legacy FOLDER [--json]", {}, [](Context& ctx, const Args& a) -> int {
                          if (a.positional().size() != 1)
                              return Usage;
                          auto dm = openData(ctx);
                          if (!dm) {
                              if (ctx.json)
                                  ctx.printJson({{"ok", false}});
                              return Refused;
                          }
                          // The import gets a silent prompter for its progress, so that the
                          // messages shown through ctx.prompter are limited to errors.
                          SilentPrompter progress;
                          const LegacyImportReport r = importLegacyFolder(dm->store(), a.positional().first(), progress);
                          // The import works on the store directly, behind the module's caches.
                          // They are dropped before the result is tested, so a failed import is
                          // covered too.
                          dm->invalidateCaches();
                          if (!r.ok) {
                              ctx.prompter.message(r.error, Prompter::Kind::Error);
                              if (ctx.json)
                                  ctx.printJson({{"ok", false}});
                              return Refused;
                          }
                          if (ctx.json) {
                              QJsonArray tables;
                              for (const auto& t : r.tables)
                                  tables.append(QJsonObject{{"table", t.table},
                                                            {"file", t.file},
                                                            {"rows", t.rows},
                                                            {"refused", t.refused},
                                                            {"skipped", QJsonArray::fromStringList(t.skipped)}});
                              // "ok" is false as soon as one table was refused, although the
                              // tables are listed all the same.
                              ctx.printJson({{"ok", !r.anyRefused()},
                                             {"tables", tables},
                                             {"notFound", QJsonArray::fromStringList(r.notFound)}});
                          } else {
                              ctx.print(legacyReportText(r));
                          }
                          if (r.anyRefused()) {
                              // Refused files also go to stderr, apart from the report on stdout.
                              // Taking the first skipped entry relies on a refused table having at
                              // least one.
                              for (const auto& t : r.tables)
                                  if (t.refused)
                                      std::fprintf(stderr, "%s: %s\n", qPrintable(t.file), qPrintable(t.skipped.first()));
                              return Refused;
                          }
                          return Ok;
                      }});

} // namespace hv::cli
