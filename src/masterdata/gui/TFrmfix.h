#pragma once

// Fixed-price window "Fix árak": the catalogue articles with a fixed customer price, which can be changed,
// added (a new article) or deleted (the article goes from the catalogue).

#include "masterdata/gui/Navigator.h"

#include <QDialog>

class QPushButton;
class QTableView;

namespace hv {

class TDM;
class ValueTableModel;

class TFrmfix : public QDialog {
    Q_OBJECT
public:
    TFrmfix(TDM& dm, QWidget* parent = nullptr);

    // Filters the articles again (the window's activation).
    void FormActivate();
    ValueTableModel* model() const { return m_model; }
    // A new catalogue article with order number, carton number and fixed price; its row or -1.
    int insertArticle(const QString& bsnr, const QString& bsnr2, double price);
    // Deletes the article of a row after the confirmation.
    bool deleteRow(int row);

    QTableView* grid = nullptr;
    Navigator navigator;             // navFirst ... navDelete (and navPost, navCancel)
    QPushButton* btnBezar = nullptr; // "Bezár"

protected:
    void showEvent(QShowEvent* e) override;

private:
    void reload(qint64 keep = 0);
    void goTo(int row);

    TDM& m_dm;
    ValueTableModel* m_model = nullptr;
};

} // namespace hv
