#pragma once

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace hv {

class SettingsModel;

// The settings window "Einstellung". It mirrors SettingsModel and forwards
// every event to it; nothing is decided here.
class TFrmbeallit : public QDialog {
    Q_OBJECT
public:
    explicit TFrmbeallit(SettingsModel& model, QWidget* parent = nullptr);
    ~TFrmbeallit() override;

    // Controls by their component names, for the windows and tests that reach in.
    QComboBox* DBLookupComboBox2 = nullptr;
    QCheckBox* cbauot = nullptr;
    QGroupBox* rgpnyelv = nullptr;
    QGroupBox* Rgpforma = nullptr;
    QGroupBox* Rgpsuly = nullptr;
    QCheckBox* Cbvevo = nullptr;
    QCheckBox* cbnaplo = nullptr;
    QCheckBox* Cbexport = nullptr;
    QCheckBox* Cbupdate = nullptr;
    QPlainTextEdit* Memolabj = nullptr;
    QLineEdit* EDM = nullptr;
    QLineEdit* Dbarf = nullptr;
    QCheckBox* cbar = nullptr;
    QCheckBox* Cbhebel = nullptr;
    QRadioButton* Rb1 = nullptr;
    QRadioButton* Rb2 = nullptr;
    QCheckBox* cbvexa = nullptr;
    QGroupBox* Rgpexp = nullptr;
    QGroupBox* Rgpsep = nullptr;
    QPushButton* btnconverta = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // Chosen item of a radio group built by this window (-1: none).
    static int itemIndex(QGroupBox* group);

    // Re-reads every control from the model.
    void syncFromModel();

public:
    void reject() override; // "Abrechen" and Escape

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QGroupBox* radioGroup(const QString& caption, const QStringList& items, const char* name,
                          const std::function<void(int)>& chosen);
    static void setItemIndex(QGroupBox* group, int index);
    void btnconvertaClick();
    void fillProfiles();

    SettingsModel& m_model;
    int m_subscription = 0;
    bool m_syncing = false;
};

} // namespace hv
