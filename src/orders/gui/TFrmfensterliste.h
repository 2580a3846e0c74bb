#pragma once

// Job list reader: reads a list of windows from a CSV file or workbook, runs
// each through the set selection and expansion, and merges them into the order list.
#include "orders/JobListRun.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace hv {

struct AppContext;
class JobResultModel;

class TFrmfensterliste : public QDialog {
    Q_OBJECT
public:
    explicit TFrmfensterliste(AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmfensterliste() override;

    // Opens the order window after the lists changed ("Bestellliste...").
    std::function<void()> onShowOrders;

    QLineEdit* EDatei = nullptr;
    QPushButton* BtnDatei = nullptr;
    QCheckBox* CbAllesOderNichts = nullptr;
    QPushButton* BtnPruefen = nullptr;
    QPushButton* BtnEinlesen = nullptr;
    QPushButton* BtnAbbrechen = nullptr;
    QPushButton* BtnBestellliste = nullptr;
    QPushButton* BtnSchliessen = nullptr;
    QProgressBar* Progress = nullptr;
    QTableView* Ergebnis = nullptr;
    QLabel* LErgebnis = nullptr;

    JobResultModel* results() const { return m_results; }
    const JobRunResult& lastRun() const { return m_last; }
    bool running() const { return m_running; }

    // "&Prüfen" (merge false) and "&Einlesen" (merge true). False when the
    // file could not be read or the run stopped.
    bool runJobList(bool merge);
    // "Abbrechen" while a list runs: nothing of it is kept.
    void cancelRun();
    // Asks for the file ("Datei...").
    void chooseFile();

    // Called after each row (for tests that cancel midway).
    std::function<void(int done)> afterRow;

protected:
    void reject() override;

private:
    void setRunning(bool on);
    QString summaryText(const JobRunResult& r, bool merge) const;

    AppContext& m_ctx;
    JobResultModel* m_results = nullptr;
    JobRunResult m_last;
    bool m_running = false;
    bool m_cancel = false;
};

} // namespace hv
