/*
 * Checks a server address and then writes it to the diploma alias. The address is first searched
 * for a password and then opened once as a trial, so a refusal leaves the alias untouched. An
 * empty address skips both checks.
 */
#include "data/DataSetServer.h"

#include "data/ServerConnection.h"
#include "platform/Aliases.h"

namespace hv {

bool useServerDataSet(const QString& uri, const Store::PasswordAsk& askPassword, QString* why) {
    auto fail = [&](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (!uri.isEmpty()) {
        if (ServerConnection::carriesPassword(uri))
            return fail(QStringLiteral("Die Adresse enthält ein Passwort; es wird nicht in die Einstellungen "
                                       "geschrieben. Legen Sie es in ~/.pgpass ab (oder PGPASSWORD)."));
        try {
            // The opened store is not kept; what counts is whether opening throws.
            Store::openServer(uri, askPassword);
        } catch (const StoreError& e) {
            return fail(e.message());
        }
    }
    if (!Aliases::setServer(QStringLiteral("diploma"), uri))
        return fail(
            QStringLiteral("Die Alias-Konfiguration %1 kann nicht geschrieben werden.").arg(Aliases::filePath()));
    return true;
}

} // namespace hv
