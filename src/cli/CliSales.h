#pragma once

// Shared by the customer, discount, conditions and stored-order commands.
#include "cli/Cli.h"
#include "data/Store.h"

#include <QJsonObject>

namespace hv::cli {

// A refusal (exit 1): the message on stderr and {"ok": false} with --json.
int salesFail(Context& ctx, const QString& msg = {});
// Success: the text, or the JSON document with "ok" added.
int salesDone(Context& ctx, const QString& text, QJsonObject extra = {});
// The stored fields of a row as JSON.
QJsonObject rowJson(const Row& r, const QStringList& fields);

} // namespace hv::cli
