#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace hv {

class Prompter;

// Web addresses the "System", "Profildatenblätter" and "Hilfe" menus hand
// over to: values of "\delphi" with built-in defaults, so an installation can
// point them elsewhere.
enum class WebAddress { UpdateProgram, UpdateList, ProfilePvc, ProfileHolz, ProfileTueren };

QString webAddressValueName(WebAddress a, int pageSet = 1); // "updateurl", "profilurl_pvc", "profilurl2_pvc", ...
QUrl webAddress(WebAddress a, int pageSet = 1);

// The profile data sheet page of a material for a description language:
// indexes 0 to 3 the first page set, 4 the second, other indexes none.
std::optional<QUrl> profilePage(WebAddress material, int languageIndex);

// Downloads the update list to `target` (written whole or not at all) with
// progress; "Download succesful!" and then `open` on success, "Error while
// downloading <address>" on failure.
bool downloadUpdateList(const QUrl& address, const QString& target, Prompter& prompter,
                        const std::function<void(const QString&)>& open);

} // namespace hv
