#pragma once

// Shared by the files of the "order" command.
#include "cli/Cli.h"
#include "orders/OrderCollection.h"

#include <QJsonObject>
#include <optional>

namespace hv::cli {

// Refusal (exit 1) with an optional message; success with text or JSON ("ok" added).
int orderFail(Context& ctx, const QString& msg = {});
int orderDone(Context& ctx, bool ok, const QString& text, QJsonObject extra = {});

// BSNR -> Darab of a list, and the same as text lines.
QJsonObject quantitiesJson(Store& store, const QString& table);
QString quantitiesText(Store& store, const QString& table);

// The dialog choice from --type (else the working record's Kod), --material and --opening.
// Nothing when a flag is not a whole number (wrong usage).
std::optional<DialogChoice> storedChoice(OrderCollection& oc, const Args& a);
QJsonObject activationJson(OrderCollection& oc, const OrderActivation& r);
QString activationText(OrderCollection& oc, const OrderActivation& r);

// "order activate" and "order exchange".
int activate(Context& ctx, OrderCollection& oc, const Args& a);
int exchange(Context& ctx, OrderCollection& oc, const Args& a);

} // namespace hv::cli
