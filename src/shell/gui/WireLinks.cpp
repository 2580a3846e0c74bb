#include "shell/gui/WireLinks.h"

#include "masterdata/ProfileSheets.h"
#include "masterdata/gui/CataloguePage.h"
#include "masterdata/gui/ConverterPage.h"
#include "masterdata/gui/TFrmfix.h"
#include "masterdata/gui/TFrmprofil.h"
#include "masterdata/gui/TPDlkarbantart.h"
#include "sales/gui/TFrmrabat.h"
#include "session/AppContext.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"

#include <QLabel>
#include <QTabWidget>
#include <memory>

namespace hv {

namespace {

// The converter page works on profile data sheets of its own; it lives as long as the dialog.
struct SheetsHolder : QObject {
    std::unique_ptr<ProfileSheets> sheets;
};

} // namespace

void wireLinks(StartupEnvironment& env) {
    TDM* dm = env.ctx.dm;
    if (auto* rabat = env.main.findChild<TFrmrabat*>()) {
        auto* fix = new TFrmfix(*dm, &env.main);
        rabat->onFixedPrices = [fix] { fix->exec(); };
    }

    auto* dlg = env.main.findChild<TPDlkarbantart*>();
    if (!dlg)
        return;
    // The pages in the dialog's order: "Típus", "&Garnitur", "&Modul", "&Törzsadat", "Modul&név", "Profil".
    auto* catalogue = new CataloguePage(*dm, dlg);
    dlg->insertPage(3, catalogue, CataloguePage::title());
    QObject::connect(catalogue, &CataloguePage::closeRequested, dlg, &QDialog::reject);
    QObject::connect(catalogue, &CataloguePage::recordCountChanged, dlg, [dlg](const QString& text) {
        if (dlg->StatusPanels.size() > 1) // panel 1: "  Record szám: "
            dlg->StatusPanels[1]->setText(text);
    });

    auto* holder = new SheetsHolder;
    holder->sheets = std::make_unique<ProfileSheets>(*dm, env.prompter);
    holder->setParent(dlg);
    auto* converter = new ConverterPage(*holder->sheets, dlg);
    dlg->insertPage(dlg->Pages->count(), converter, QStringLiteral("Profil"));
    QObject::connect(converter, &ConverterPage::closeRequested, dlg, &QDialog::reject);
    // "&Profil adatlap": the data sheet window, editable (the password was given for the dialog).
    if (auto* profil = env.main.findChild<TFrmprofil*>()) {
        QObject::connect(converter, &ConverterPage::dataSheetRequested, dlg, [profil, converter] {
            profil->setReadOnly(false);
            profil->exec();
            converter->reread();
        });
    }
}

} // namespace hv
