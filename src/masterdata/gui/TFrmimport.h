#pragma once

// Foreign-article window "Fremd Artikel Stamdaten": articles of other makers, entered by hand or read from a
// workbook, and merged into the catalogue.

#include "masterdata/gui/Navigator.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace hv {

class TDM;
class ValueTableModel;

class TFrmimport : public QDialog {
    Q_OBJECT
public:
    TFrmimport(TDM& dm, QWidget* parent = nullptr);

    // Reads the table again and puts the focus on "BSNR" (the window's activation).
    void FormActivate();
    int rowCount() const;
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // The edits' values into the table (insert or update); false after the message when refused.
    bool post();
    void cancelEdit();
    void insertRow();
    bool deleteRow();

    QLineEdit* edit(const QString& field) const { return m_edits.value(field); }

    QTableView* grid = nullptr;
    QPushButton *btnEinfugen, *btnAbrechen, *btnImport, *btnExport, *btnLoschen;
    Navigator navigator; // navFirst ... navDelete (and navPost, navCancel)
    QLabel* status = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void reload(qint64 keep = 0);
    void showRow();
    void btnEinfugenClick();
    void btnImportClick();
    void btnExportClick();
    void btnLoschenClick();
    QString workbookPath(bool forWriting) const;

    TDM& m_dm;
    ValueTableModel* m_model = nullptr;
    QHash<QString, QLineEdit*> m_edits; // by field of Import.DB
    QList<QLineEdit*> m_order;          // Enter moves along it
    int m_current = -1;
    bool m_inserting = false;
};

} // namespace hv
