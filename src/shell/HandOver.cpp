/*
 * Finds the web pages the program opens and fetches the update list. Each address has a registry
 * value name and a built-in fallback, and a filled registry value wins. The language only selects
 * between two sets of profile pages. The download blocks its caller in a local event loop, reports
 * progress through the prompter, and replaces the target file and hands it to the open callback
 * only after the transfer succeeded.
 */
#include "shell/HandOver.h"

#include "platform/Prompter.h"
#include "platform/SettingsKey.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace hv {

namespace {

struct Address {
    const char* name;
    const char* fallback;
};

// Only profile pages have a second set. For the update addresses pageSet changes nothing, and any
// number but 2 means the first set.
Address addressOf(WebAddress a, int pageSet) {
    const bool second = pageSet == 2;
    switch (a) {
    case WebAddress::UpdateProgram: return {"updateurl", "https://update.halvorn.example/viradadoz/setup.html"};
    case WebAddress::UpdateList: return {"updatelisteurl", "https://update.halvorn.example/viradadoz/updata.txt"};
    case WebAddress::ProfilePvc:
        return second ? Address{"profilurl2_pvc", "https://www.halvorn.example/en/profiles/pvc.html"}
                      : Address{"profilurl_pvc", "https://www.halvorn.example/de/profile/pvc.html"};
    case WebAddress::ProfileHolz:
        return second ? Address{"profilurl2_holz", "https://www.halvorn.example/en/profiles/wood.html"}
                      : Address{"profilurl_holz", "https://www.halvorn.example/de/profile/holz.html"};
    case WebAddress::ProfileTueren:
        return second ? Address{"profilurl2_tuer", "https://www.halvorn.example/en/profiles/entrance-doors.html"}
                      : Address{"profilurl_tuer", "https://www.halvorn.example/de/profile/eingangstueren.html"};
    }
    return {"", ""};
}

} // namespace

QString webAddressValueName(WebAddress a, int pageSet) { return QString::fromLatin1(addressOf(a, pageSet).name); }

QUrl webAddress(WebAddress a, int pageSet) {
    const Address ad = addressOf(a, pageSet);
    // A blank value counts as not set. fromUserInput lets an entry omit the scheme.
    if (const auto key = SettingsKey::open(false))
        if (const auto v = key->readString(QString::fromLatin1(ad.name)); v && !v->trimmed().isEmpty())
            return QUrl::fromUserInput(v->trimmed());
    return QUrl(QString::fromLatin1(ad.fallback));
}

// Indexes 0 to 3 share the first set and 4 takes the second; any other, such as -1 for no choice,
// has no page.
std::optional<QUrl> profilePage(WebAddress material, int languageIndex) {
    if (languageIndex >= 0 && languageIndex <= 3)
        return webAddress(material, 1);
    if (languageIndex == 4)
        return webAddress(material, 2);
    return std::nullopt;
}

bool downloadUpdateList(const QUrl& address, const QString& target, Prompter& prompter,
                        const std::function<void(const QString&)>& open) {
    const QString failed = QStringLiteral("Error while downloading ") + address.toString();
    QNetworkAccessManager nam;
    QNetworkRequest request(address);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Sixty seconds without any data abort the transfer, which ends the loop below with an error.
    request.setTransferTimeout(60000);
    prompter.progressBegin(QStringLiteral("Download"), 100);
    QNetworkReply* reply = nam.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&prompter](qint64 got, qint64 total) {
        // The total is -1 when the size is unknown, and then the bar stays put. 512 of 2048 bytes
        // give 25.
        if (total > 0)
            prompter.progressStep(int(got * 100 / total));
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that had already finished would not emit the signal again, and the loop would never
    // quit.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray body = reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError;
    const QString detail = reply->errorString();
    reply->deleteLater();
    prompter.progressEnd();
    if (!ok) {
        prompter.message(failed + QStringLiteral("\n") + detail, Prompter::Kind::Error);
        return false;
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QSaveFile writes to a temporary file and renames it in commit, so a failed write keeps the
    // old list.
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size() || !f.commit()) {
        prompter.message(failed + QStringLiteral("\n") + f.errorString(), Prompter::Kind::Error);
        return false;
    }
    prompter.message(QStringLiteral("Download succesful!"));
    if (open)
        open(target);
    return true;
}

} // namespace hv
