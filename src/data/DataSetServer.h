#pragma once

#include "data/Store.h"

#include <QString>

namespace hv {

// Points the "diploma" alias at a server data set (SERVER=), or back at the data
// folder for an empty address. The server must be reachable and hold a data set
// of this program; an address with a password in it is refused (the password
// belongs in ~/.pgpass or PGPASSWORD, never in the settings file).
bool useServerDataSet(const QString& uri, const Store::PasswordAsk& askPassword, QString* why);

} // namespace hv
