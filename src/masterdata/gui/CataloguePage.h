#pragma once

// Catalogue maintenance page "&Törzsadat" of the master-data dialog: the catalogue grid with search, group
// deletion, exchange with workbook and text files, the price list staging, the price and weight refreshes and
// the way to the foreign articles.

#include "masterdata/gui/Navigator.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace hv {

class CatalogueModel;
class TDM;
class TFrmimport;

class CataloguePage : public QWidget {
    Q_OBJECT
public:
    CataloguePage(TDM& dm, QWidget* parent = nullptr);

    static QString title() { return QStringLiteral("&Törzsadat"); }
    static QString pageCaption() { return QStringLiteral("Tőrzsadat karbantartás"); }

    // The catalogue is read when the page is first shown (the maintenance
    // dialog is made at start-up) or here when it is used before that.
    CatalogueModel* model() const;
    // "  Record szám: " and the number of rows, after switching the group
    // filter on when a "Szűrés" box is checked (also run by the dialog when
    // Enter is pressed in its key-filtered edits).
    void refreshRecordCount();
    // Leaving the page or closing the dialog: filter off, both boxes unchecked.
    void leavePage();
    // The window of foreign articles, made on first use.
    TFrmimport* foreignWindow();

    QTableView* grid = nullptr;
    QLineEdit *edBsnr, *edArtikel, *edMegnevezes; // "Keresés"
    QLineEdit *edPG, *edAcs;                      // "Árucsoport"
    QCheckBox *cbSzuresPG, *cbSzuresAcs, *cbTorlesKerdez, *cbArLathato, *cbCsopArral;
    QPushButton *btnTores, *btnExportExcel, *btnExportCsv, *btnImportExcel, *btnArFrissit, *btnSulyFrissit,
        *btnArvaltoztatas, *btnIdegen, *btnBezar;
    Navigator navigator; // navFirst ... navDelete (and navPost, navCancel)
    QLabel* lblRecordCount = nullptr;

Q_SIGNALS:
    // The text of the dialog's first status panel.
    void recordCountChanged(const QString& text);
    // "&Bezár".
    void closeRequested();

protected:
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void search(QLineEdit* edit);
    void goToRow(int row);
    int currentRow() const;
    void szuresAcsClick();
    void btnToresClick();
    void btnExportExcelClick();
    void btnExportCsvClick();
    void btnImportExcelClick();
    void btnArFrissitClick();
    void btnSulyFrissitClick();
    void applyPriceVisibility();
    QString textFolder() const;

    TDM& m_dm;
    CatalogueModel* m_model = nullptr;
    TFrmimport* m_foreign = nullptr;
    QChar m_decimal;
};

} // namespace hv
