#include "shell/gui/WireProfilesStock.h"

#include "configurator/SelectionModel.h"
#include "data/TDM.h"
#include "masterdata/ProfileSheets.h"
#include "masterdata/gui/TFrmprofil.h"
#include "masterdata/gui/TFrmprofilneve.h"
#include "masterdata/gui/TPasswordDlg.h"
#include "masterdata/gui/Tfrmconvertal.h"
#include "orders/StockCheck.h"
#include "orders/gui/TFrmkigyujt.h"
#include "orders/gui/TFrmraktar.h"
#include "orders/gui/Tfrmkeszlet.h"
#include "platform/SettingsKey.h"
#include "session/AppContext.h"
#include "session/ProfileLoad.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"

#include <memory>

namespace hv {

namespace {

// The services behind these windows; parented to the main window after the
// windows, so Qt deletes the windows first.
struct ProfilesStock : QObject {
    std::unique_ptr<ProfileSheets> sheets;
};

// The working record's profile back from the "profil" setting, as the
// settings have it; `load` also brings its data sheet into the converter.
void restoreProfile(TDM& dm, bool load) {
    const auto key = SettingsKey::open(false);
    const auto profil = key ? key->readInteger(QStringLiteral("profil")) : std::nullopt;
    if (profil)
        dm.postTarolo({{QStringLiteral("Profil"), *profil}});
    if (load)
        loadCurrentProfile(dm, ProfileLoadMessages::dataSheet());
}

QString shortageTip(const StockShortage& s) {
    return QStringLiteral("Nicht genug auf Lager: benötigt %1, verfügbar %2, fehlt %3")
        .arg(s.needed)
        .arg(s.available)
        .arg(s.missing());
}

} // namespace

void wireProfilesStock(StartupEnvironment& env) {
    AppContext* ctx = &env.ctx;
    TDM* dm = ctx->dm;
    Prompter* prompter = &env.prompter;
    QWidget* main = &env.main;
    auto* holder = new ProfilesStock;
    holder->sheets = std::make_unique<ProfileSheets>(*dm, *prompter);
    ProfileSheets* sheets = holder->sheets.get();

    // One password dialog for the program: the maintenance entry made it already.
    auto* password = env.main.findChild<TPasswordDlg*>();
    if (!password)
        password = new TPasswordDlg(*prompter, main);
    auto* profil = new TFrmprofil(*sheets, *prompter, main);
    auto* names = new TFrmprofilneve(*sheets, main);
    profil->onProfileNames = [names] { names->exec(); };

    // "Auftrag" → "Profil datenblatt lesen": read-only, without the password.
    env.main.attach(QStringLiteral("actProfilLesen"), [profil, dm] {
        profil->setReadOnly(true);
        profil->exec();
        restoreProfile(*dm, false);
    });
    // "Einstellung" → "Profil datenblatt...": editable behind the administrator password.
    env.main.attach(QStringLiteral("actProfilDatenblatt"), [password, profil, dm] {
        if (!password->askAdministrator())
            return;
        profil->setReadOnly(false);
        profil->exec();
        restoreProfile(*dm, true);
    });

    if (auto* orderWindow = env.main.findChild<TFrmkigyujt*>()) {
        auto* booking = new Tfrmkeszlet(*dm, *prompter, main);
        auto* warehouse = new TFrmraktar(*dm, *prompter, main);
        orderWindow->onStockBooking = [booking](int mode) {
            booking->setMode(mode == 1 ? StockMode::Receive : StockMode::Commission);
            booking->exec();
        };
        orderWindow->onWarehouse = [warehouse] { warehouse->exec(); };
        if (ctx->orders) {
            auto* converter = new Tfrmconvertal(*ctx->orders, main);
            orderWindow->onProfileExchange = [converter, ctx](int target, int material) {
                DialogChoice choice = ctx->selection ? dialogChoiceFrom(*ctx->selection) : DialogChoice{};
                choice.material = material;
                return converter->run(target, choice);
            };
        }
        // Lines the stock cannot cover are marked before anything is booked.
        orderWindow->lineMarks = [dm](OrderGrid g) {
            QHash<QString, QString> tips;
            const auto shortages = stockShortages(*dm, g);
            for (auto it = shortages.begin(); it != shortages.end(); ++it)
                tips.insert(it.key(), shortageTip(*it));
            return tips;
        };
    }
    holder->setParent(main);
}

} // namespace hv
