#pragma once
// Price list with search while typing; picks the article of an order line.

#include "sales/ArticleSearchModel.h"

#include <QDialog>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

namespace hv {

class OrderCollection;
class PriceListModel;

// "Suchen\Preis": the catalogue as a price list, searched by order number,
// article code or description while typing. Opened by the order window to
// choose the article of a line and by "Einzel Preis" for prices only. The
// state lives in ArticleSearchModel; the window mirrors it.
class TFrmkeres : public QDialog {
    Q_OBJECT
public:
    TFrmkeres(ArticleSearchModel& model, QWidget* parent = nullptr);

    // The order collection "Ja" writes into (not needed for prices only).
    std::function<OrderCollection*()> orders;

    ArticleSearchModel& model() { return m_model; }
    // Shows the window modally after the caller prepared the model.
    int openModal();

    // ---- controls ----
    QLineEdit *EBsnr = nullptr, *EArtikel = nullptr, *EBezeichnung = nullptr;
    QCheckBox* CbContains = nullptr; // "Enthält"
    QTableView* Grid = nullptr;
    QRadioButton *RbBsnr = nullptr, *RbBsnr2 = nullptr; // group "Einfügen" (rgbeszur)
    QPushButton *BtnJa = nullptr, *BtnAbrechen = nullptr;
    QAction *ActBsnr = nullptr, *ActArtikel = nullptr, *ActBezeichnung = nullptr;
    QLabel* panel(int i) const { return m_panels.value(i); }
    QLineEdit* detail(const QString& field) const;

    // ---- events, public for tests ----
    void takeClick(); // "Ja"
    void modeClick(ArticleSearchModel::Mode m);
    void syncFromModel(); // grid position, details and status after a model change

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void applyTabOrder();
    QLineEdit* fieldEdit(ArticleSearchModel::Field f) const;

    ArticleSearchModel& m_model;
    PriceListModel* m_grid = nullptr;
    QList<QLabel*> m_panels;
    QHash<QString, QLineEdit*> m_details;
    bool m_syncing = false;
    quint64 m_shownLayout = ~0ull;
};

} // namespace hv
