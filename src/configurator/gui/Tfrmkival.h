#pragma once

#include "configurator/SelectionControls.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace hv {

struct AppContext;
struct HandleSettings;
class Prompter;
class SelectionModel;
class TdmSelectionEnvironment;

// The set selection dialog "Daten". It mirrors SelectionModel and forwards
// every user event to it; the rules live in the model. "Weiter.." hands the
// described window to the set expansion.
class Tfrmkival : public QDialog {
    Q_OBJECT
public:
    // The data module may not exist yet: it is looked up in ctx when needed.
    // Messages go to ctx.prompter, or to message boxes over this dialog.
    explicit Tfrmkival(AppContext& ctx, QWidget* parent = nullptr);
    ~Tfrmkival() override;

    SelectionModel& model() { return *m_model; }
    TdmSelectionEnvironment& environment() { return *m_env; }

    // Registry values "pant", "szin", "anyag", "nyitas", "eckband", "TS" into
    // the choices (start-up). A missing value keeps its choice; false then.
    bool restoreFromRegistry();
    // Description language of the type list: 0 Hungarian, 1 German, 2 Serbian.
    void setLanguage(int language);

    // Run by "Weiter.." just before the expansion (the order window's flags).
    std::function<void()> onBeforeExpand;
    // Shows the order collection window modally after a successful expansion.
    std::function<void()> showOrderWindow;

    // Controls by their component names, for the windows and tests that reach in.
    QComboBox* DBLCtipus = nullptr;
    QFrame* Panel1 = nullptr;
    QLineEdit* Eszelesseg = nullptr;
    QLineEdit* Emagassag = nullptr;
    QLineEdit* Erab = nullptr;
    QLineEdit* Efok = nullptr;
    QLineEdit* Emennyiseg = nullptr;
    QLabel* Lbszelesseg = nullptr;
    QLabel* Lbmagassag = nullptr;
    QLabel* LRb = nullptr;
    QLabel* Rabmhat = nullptr;
    QLabel* lfok = nullptr;
    QLabel* Lfok2 = nullptr;
    QLabel* Ldarab = nullptr;
    QLabel* LbSzmin = nullptr;
    QLabel* lbSzmax = nullptr;
    QLabel* LbMmin = nullptr;
    QLabel* LbMmax = nullptr;
    QGroupBox* Bandseite = nullptr;
    QGroupBox* rgptip = nullptr;
    QGroupBox* rgpszin = nullptr;
    QGroupBox* rgpnyitas = nullptr;
    QGroupBox* rgpanyag = nullptr;
    QCheckBox* cb = nullptr;
    QCheckBox* cbr = nullptr;
    QCheckBox* Cbts = nullptr;
    QCheckBox* Checkeckband = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Hinweis = nullptr; // hint panel: the limits' rules and why "Weiter.." is disabled
    QStatusBar* StbBevitel = nullptr;
    QLabel* StatusText = nullptr; // the status bar's text
    QPushButton* Btnkivalaszt = nullptr;
    QPushButton* Btnbezaras = nullptr;

    // The widget of a model control (a radio group's box for the groups).
    QWidget* widget(Control c) const;
    // Chosen item of a radio group (-1: none) and its buttons.
    static int itemIndex(QGroupBox* group);
    static QRadioButton* radio(QGroupBox* group, int index);

    // Re-reads every control from the model.
    void syncFromModel();
    // "Weiter..": expand the described window and show the order window.
    void BtnkivalasztClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    QGroupBox* radioGroup(QWidget* parent, Control c, const char* name, const QRect& geometry);
    void connectEvents();
    void setTabOrderChain();

    // Event plumbing: each runs the model event, then mirrors the model.
    void run(const std::function<void()>& event);
    void entered(Control c);
    void groupClicked(Control c, int index);
    void boxClicked(Control c, bool on);
    void editEdited(Control c, const QString& text);
    void typeActivated(int row);
    void applyFocus();
    bool filterKey(Control c, QKeyEvent* k);

    void syncGroup(Control c);
    void syncPicture();
    void writeRegistry();
    HandleSettings handleSettings() const;
    bool ruvoFilter() const;

    AppContext& m_ctx;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter& m_prompter;
    std::unique_ptr<TdmSelectionEnvironment> m_env;
    std::unique_ptr<SelectionModel> m_model;
    QHash<QObject*, Control> m_controlOf; // focusable widgets
    QHash<int, QButtonGroup*> m_buttons;  // by Control
    QStringList m_typeItems;              // what the type list shows
    QString m_picturePath;                // loaded into Image1
    int m_language = 1;
    bool m_busy = false;
};

} // namespace hv
