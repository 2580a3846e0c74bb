#pragma once

// Customer pick dialog ("Kunden"): choose the customer whose conditions are loaded or saved.
#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace hv {

class SalesRowModel;
class TDM;

class Tfrmrvevok : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmrvevok(TDM& dm, QWidget* parent = nullptr);

    struct Pick {
        QString code;
        QString name;
    };
    // The customer that was current when the dialog closed, by whatever means.
    std::optional<Pick> chosen() const { return m_chosen; }
    // Shows the dialog modally and hands back the current customer.
    static std::optional<Pick> pick(TDM& dm, QWidget* parent);

    QTableView* DBGrid = nullptr;
    QLineEdit* Search = nullptr; // "Suchen nach Kunde Name"
    QPushButton* BtnOK = nullptr;
    SalesRowModel* model() const { return m_model; }

    void reload(bool byName);
    void searchChanged(const QString& text);

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TDM& m_dm;
    SalesRowModel* m_model = nullptr;
    bool m_byName = false;
    std::optional<Pick> m_chosen;
};

} // namespace hv
