#pragma once

// Price list update dialog "Stammdate update": what a new price list may overwrite, a preview of what it
// changes (articles, prices, weights, groups, stored orders), and the refresh itself with progress and cancel.

#include "masterdata/PriceListPreview.h"
#include "masterdata/PriceListRefresh.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace hv {

class TDM;
class ValueTableModel;

class Tfrmfrisscont : public QDialog {
    Q_OBJECT
public:
    Tfrmfrisscont(TDM& dm, QWidget* parent = nullptr);

    // Reads the staged list (`source`, else "preis/arlista.db"), shows the
    // dialog for the trigger and, once confirmed, runs the refresh. True when
    // the refresh ran to its end; false when the list was refused, the dialog
    // cancelled or the run cancelled or failed (the catalogue is then as before).
    bool runFor(RefreshTrigger trigger, const QString& preisFolder, const QString& source = {});
    // The first half of runFor: reads and checks the list and sets the dialog
    // up for the trigger (false, after the message, when the list is refused).
    bool prepare(RefreshTrigger trigger, const QString& preisFolder, const QString& source = {});
    bool completed() const { return m_completed; }
    // What the dialog says when the list is in.
    static QString finishedText(const RefreshRun& run);

    RefreshOptions options() const;
    void setOptions(const RefreshOptions& o);
    const PriceListPreview& preview() const { return m_preview; }
    const RefreshRun& lastRun() const { return m_run; }

    // Controls, named as the window has them.
    QCheckBox *cbBezeichnH, *cbBezeichnD, *cbBezeichnS, *cbPreis, *cbFixPreis, *cbWarengruppe, *cbPE, *cbGewicht,
        *cbNeuWare, *cbWareStatus;
    QPushButton* OKBtn = nullptr;        // "OK": on to the preview
    QPushButton* Abrechen = nullptr;     // "Abrechen"
    QPushButton* btnApply = nullptr;     // "Übernehmen": runs the refresh
    QPushButton* btnBack = nullptr;      // "Zurück": back to the options
    QPushButton* btnCancelRun = nullptr; // "Abbrechen": stops a running refresh
    QStackedWidget* pages = nullptr;     // options, preview, progress
    QLabel* lblSummary = nullptr;
    QTabWidget* tabs = nullptr;
    QProgressBar* pbar = nullptr;
    QLabel* lblProgress = nullptr;

protected:
    void reject() override;

private:
    void OKBtnClick();
    void btnApplyClick();
    void showPreview();
    ValueTableModel* addList(const QString& title, const QStringList& columns);

    TDM& m_dm;
    RefreshTrigger m_trigger = RefreshTrigger::Menu;
    QString m_preis, m_source;
    QList<CatalogueArticle> m_staged;
    PriceListPreview m_preview;
    RefreshRun m_run;
    bool m_running = false;
    bool m_cancelRequested = false;
    bool m_completed = false;
    QList<ValueTableModel*> m_lists;
};

} // namespace hv
