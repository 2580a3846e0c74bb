/*
 * Chooses the updater's texts and program names by language number, edition name or edition
 * number. The functions keep no state and give a result for unknown values too, in some cases an
 * empty notification. closedBalloon compares the edition exactly, so it expects one of the
 * spellings that editionOfProgram returns.
 */
#include "platform/CompanionTexts.h"

namespace hv {

FilepullTexts filepullTexts(std::optional<int> nyelv) {
    switch (nyelv.value_or(0)) {
    case 1:
        // The texts fill the struct by position: source, destination, button, success,
        // interrupted, failure prefix, suffix. As all are strings, a swapped pair would compile
        // unnoticed.
        return {"Datenquelle:", "Zeil:", "Update", "Aktualisierung erfolgreich!",
                "Die Aktualisierung wurde unterbrochen oder es ist ein anderer Fehler aufgetreten.",
                "Die Aktualisierung ist fehlgeschlagen.. ", "  nicht verfügbar."};
    case 2:
        return {"Sursa:", "Destina:", "Actualizare", "Actualizarea a reu?it!",
                "Actualizarea s-a întrerupt sau a apărut o alta eroare.", "Actualizarea a esuat.. ",
                "  nu este disponibil."};
    case 3:
    case 4:
        return {"Source:", "Destination:", "Update", "Update successful!",
                "The update has been interrupted or an error has occurred.", "Update failed..", "  not available."};
    default:
        return {"Forrás:", "Cél:", "Frissit", "Frissítés sikereres!", "Frissítés megszakad vagy egyéb hiba lépett fel.",
                "Frissítés sikertelen..", "  nem elérhető."};
    }
}

QString filepullMainProgram(std::optional<int> nyelv) {
    // An empty optional is unequal to 1 and so falls to the second name.
    return nyelv == 1 ? QStringLiteral("viradadoz") : QStringLiteral("duzudid");
}

QString editionOfProgram(const QString& programName) {
    // Expects a bare program name: " DUZUDID.EXE " is trimmed, loses its last four characters and
    // gives "Duzudid", but a name with a folder in front matches nothing and ends at the last
    // return.
    QString n = programName.trimmed();
    if (n.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        n.chop(4);
    if (n.compare(QLatin1String("duzudid"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Duzudid");
    if (n.compare(QLatin1String("dadav"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Dadav");
    return QStringLiteral("Viradadoz");
}

Balloon closedBalloon(const QString& edition, int nyelv) {
    const QString update = QStringLiteral("Update....");
    // The language matters for this edition only; the other two have one fixed text each.
    if (edition == QLatin1String("Duzudid")) {
        switch (nyelv) {
        case 0: return {QStringLiteral(" Duzudid program frissítése. Az alkalmazás bezáródik!"), QStringLiteral("Frissítés....")};
        case 2: return {QStringLiteral(" Actualizarea programului Duzudid. Aplicatia se încheie!"), update};
        case 4: return {QStringLiteral(" Update Duzudid program. The application will close!"), update};
        default: return {QString(), update};
        }
    }
    if (edition == QLatin1String("Dadav"))
        return {QStringLiteral(" Ažuriranje hardverskog programa. Aplikacija se zatvara!"), update};
    // Also reached by any edition name not matched above.
    return {QStringLiteral("Aktualisieren Sie das Programm Viradadoz. Die Anwendung schließt!"), update};
}

Balloon waitingBalloon(int verzio, int nyelv) {
    const QString pleaseWait = QStringLiteral("Please do not open the program until the update is installed!");
    switch (verzio) {
    case 0:
        // Only edition 0 looks at the language; 1 and 2 ignore it.
        if (nyelv == 0)
            return {QStringLiteral("Duzudid program frissítése folyamatban......"),
                    QStringLiteral("Kérem a frissítés befelyezéséig ne nyissa meg a programot!")};
        if (nyelv == 2 || nyelv == 4)
            return {QStringLiteral("Duzudid programme update in progress...."), pleaseWait};
        // Title and text are both empty here, as for an unknown edition number below.
        return {};
    case 1: return {QStringLiteral("Aktualisierung des Viradadoz-Programms laufend...."), QStringLiteral("Aktualisierung....")};
    case 2: return {QStringLiteral("Dadav programme update in progress...."), pleaseWait};
    default: return {};
    }
}

} // namespace hv
