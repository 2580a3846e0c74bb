/*
 * Reads a window list from a file, checks or merges it, and shows the verdicts as they arrive.
 * Both run buttons lead to runJobList, which locks the controls and gives the runner a callback
 * that appends the row, moves the bar and says whether to go on. The run holds the GUI thread, so
 * a click on the cancel button gets through when the callback processes events. Cancelling just
 * sets m_cancel, while m_running keeps a second run from starting and the dialog from being
 * rejected.
 */
#include "orders/gui/TFrmfensterliste.h"

#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "orders/gui/JobResultModel.h"
#include "platform/Prompter.h"
#include "session/AppContext.h"
#include "ui/GridColumns.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace hv {

TFrmfensterliste::TFrmfensterliste(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("TFrmfensterliste"));
    setWindowTitle(QStringLiteral("Fensterliste einlesen"));
    resize(900, 520);

    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel(QStringLiteral("&Datei:"), this);
    EDatei = new QLineEdit(this);
    EDatei->setObjectName(QStringLiteral("EDatei"));
    EDatei->setPlaceholderText(QStringLiteral("Fensterliste (.csv, .xlsx, .xls)"));
    fileLabel->setBuddy(EDatei);
    BtnDatei = new QPushButton(QStringLiteral("D&urchsuchen..."), this);
    BtnDatei->setObjectName(QStringLiteral("BtnDatei"));
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(EDatei, 1);
    fileRow->addWidget(BtnDatei);

    auto* optionRow = new QHBoxLayout;
    CbAllesOderNichts =
        new QCheckBox(QStringLiteral("&Alles oder nichts (ein abgelehntes Fenster: keines übernehmen)"), this);
    CbAllesOderNichts->setObjectName(QStringLiteral("CbAllesOderNichts"));
    optionRow->addWidget(CbAllesOderNichts);
    optionRow->addStretch(1);

    m_results = new JobResultModel(this);
    Ergebnis = new QTableView(this);
    Ergebnis->setObjectName(QStringLiteral("Ergebnis"));
    Ergebnis->setModel(m_results);
    Ergebnis->setSelectionBehavior(QAbstractItemView::SelectRows);
    Ergebnis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Ergebnis->verticalHeader()->hide();
    fitColumnsToContent(Ergebnis);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setValue(0);
    LErgebnis = new QLabel(this);
    LErgebnis->setObjectName(QStringLiteral("LErgebnis"));
    LErgebnis->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    BtnPruefen = new QPushButton(QStringLiteral("&Prüfen"), this);
    BtnPruefen->setObjectName(QStringLiteral("BtnPruefen"));
    BtnPruefen->setToolTip(QStringLiteral("Jedes Fenster prüfen, nichts übernehmen"));
    BtnEinlesen = new QPushButton(QStringLiteral("&Einlesen"), this);
    BtnEinlesen->setObjectName(QStringLiteral("BtnEinlesen"));
    BtnEinlesen->setToolTip(QStringLiteral("Die zulässigen Fenster in die Bestellliste übernehmen"));
    BtnAbbrechen = new QPushButton(QStringLiteral("A&bbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    BtnAbbrechen->setEnabled(false);
    BtnBestellliste = new QPushButton(QStringLiteral("Bestell&liste..."), this);
    BtnBestellliste->setObjectName(QStringLiteral("BtnBestellliste"));
    BtnBestellliste->setEnabled(false);
    BtnSchliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    BtnSchliessen->setObjectName(QStringLiteral("BtnSchliessen"));
    // Auto-default buttons of a dialog react to Enter; without this, Enter in the file field could
    // press a button besides starting the check.
    for (QPushButton* b : {BtnDatei, BtnPruefen, BtnEinlesen, BtnAbbrechen, BtnBestellliste, BtnSchliessen})
        b->setAutoDefault(false);
    buttons->addWidget(BtnPruefen);
    buttons->addWidget(BtnEinlesen);
    buttons->addWidget(BtnAbbrechen);
    buttons->addStretch(1);
    buttons->addWidget(BtnBestellliste);
    buttons->addWidget(BtnSchliessen);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(optionRow);
    layout->addWidget(Ergebnis, 1);
    layout->addWidget(Progress);
    layout->addWidget(LErgebnis);
    layout->addLayout(buttons);

    connect(BtnDatei, &QPushButton::clicked, this, &TFrmfensterliste::chooseFile);
    connect(BtnPruefen, &QPushButton::clicked, this, [this] { runJobList(false); });
    connect(BtnEinlesen, &QPushButton::clicked, this, [this] { runJobList(true); });
    connect(BtnAbbrechen, &QPushButton::clicked, this, &TFrmfensterliste::cancelRun);
    // onShowOrders is read at the click, so it may be set after the dialog is built.
    connect(BtnBestellliste, &QPushButton::clicked, this, [this] {
        if (onShowOrders)
            onShowOrders();
    });
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    // Enter starts a check and never a merge.
    connect(EDatei, &QLineEdit::returnPressed, this, [this] { runJobList(false); });
}

TFrmfensterliste::~TFrmfensterliste() = default;

void TFrmfensterliste::chooseFile() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Fensterliste öffnen"), EDatei->text(),
                                     QStringLiteral("Fensterliste (*.csv *.xlsx *.xls);;Alle Dateien (*)"));
    // The name is empty when the file dialog was cancelled; the path typed before then stays.
    if (!file.isEmpty())
        EDatei->setText(file);
}

void TFrmfensterliste::setRunning(bool on) {
    m_running = on;
    for (QWidget* w :
         std::initializer_list<QWidget*>{EDatei, BtnDatei, CbAllesOderNichts, BtnPruefen, BtnEinlesen, BtnSchliessen})
        w->setEnabled(!on);
    BtnAbbrechen->setEnabled(on);
    // Depends on m_last, so the result of a run has to be stored before setRunning(false) is
    // called.
    BtnBestellliste->setEnabled(!on && onShowOrders && m_last.merged);
    // The control that had the focus may just have been disabled; from here the keyboard can stop
    // the run.
    if (on)
        BtnAbbrechen->setFocus();
}

// Sets a flag that the row callback reads; the run ends later, and without a run nothing happens.
void TFrmfensterliste::cancelRun() {
    if (m_running)
        m_cancel = true;
}

void TFrmfensterliste::reject() {
    // Escape or the close box while a list runs cancels it first.
    if (m_running) {
        cancelRun();
        // The dialog stays open, so closing takes another request once the run has ended.
        return;
    }
    QDialog::reject();
}

// The order of the cases matters: an error outranks a cancel, and both outrank the counts. A merge
// with 5 accepted and 2 refused windows under all or nothing is not merged and reports the 2
// refused. The check box can be read here because it was locked during the run and still shows the
// choice the run used.
QString TFrmfensterliste::summaryText(const JobRunResult& r, bool merge) const {
    if (!r.error.isEmpty())
        return QStringLiteral("Nichts übernommen: %1").arg(r.error);
    if (r.cancelled)
        return QStringLiteral("Abgebrochen nach %1 Fenstern: nichts übernommen.").arg(r.rows.size());
    if (!merge)
        return QStringLiteral("Geprüft: %1 Fenster zulässig, %2 abgelehnt. Nichts wurde übernommen.")
            .arg(r.accepted)
            .arg(r.refused);
    if (r.merged)
        return QStringLiteral("%1 Fenster in die Bestellliste übernommen, %2 abgelehnt.")
            .arg(r.accepted)
            .arg(r.refused);
    if (r.refused > 0 && CbAllesOderNichts->isChecked())
        return QStringLiteral("Nichts übernommen: %1 Fenster abgelehnt (alles oder nichts).").arg(r.refused);
    return QStringLiteral("Nichts übernommen: kein zulässiges Fenster.");
}

bool TFrmfensterliste::runJobList(bool merge) {
    // The run processes events, so this can be entered again before the first run is over;
    // m_running turns that call away.
    if (m_running || !m_ctx.dm || !m_ctx.orders)
        return false;
    Prompter& prompter = m_ctx.prompter ? *m_ctx.prompter : m_ctx.orders->prompter();
    const QString path = EDatei->text().trimmed();
    if (path.isEmpty()) {
        prompter.message(QStringLiteral("Bitte wählen Sie die Fensterliste (.csv, .xlsx oder .xls)."),
                         Prompter::Kind::Warning);
        EDatei->setFocus();
        return false;
    }
    QString error;
    // The file is read before anything is cleared, so the table and summary of the last run
    // survive an unreadable file.
    const std::optional<JobList> list = readJobList(path, &error);
    if (!list) {
        prompter.message(error, Prompter::Kind::Error);
        EDatei->setFocus();
        return false;
    }
    m_results->clear();
    // Forgets the last merge, and resetting m_cancel keeps an earlier cancel from stopping this
    // run at its first row.
    m_last = {};
    m_cancel = false;
    // At least 1, because a range of 0 to 0 would show a busy bar for an empty list.
    Progress->setRange(0, std::max<int>(1, int(list->rows.size())));
    Progress->setValue(0);
    LErgebnis->setText(QStringLiteral("Fensterliste wird gelesen..."));
    setRunning(true);

    JobRunOptions options;
    options.merge = merge;
    options.allOrNothing = CbAllesOderNichts->isChecked();
    options.start = DialogStart::fromSettingsKey();
    options.handle = HandleSettings::fromSettingsKey();
    JobListRunner runner(*m_ctx.dm, *m_ctx.orders);
    // The row is in the table before events are processed, so it is painted at once. A cancel
    // clicked while row 3 is being worked on is delivered by processEvents after that row, and the
    // same call then returns false to the runner.
    m_last = runner.run(*list, options, [this](int done, int, const JobResult& row) {
        m_results->append(row);
        Progress->setValue(done);
        if (afterRow)
            afterRow(done);
        QApplication::processEvents();
        return !m_cancel;
    });
    // Without rows the callback has nothing to report, so the bar is filled here to its maximum of
    // 1.
    if (list->rows.isEmpty())
        Progress->setValue(1);
    // Done after a check and a cancelled run too, not just after a merge.
    m_ctx.dm->invalidateCaches();
    setRunning(false);
    LErgebnis->setText(summaryText(m_last, merge));
    if (!m_last.error.isEmpty())
        prompter.message(m_last.error, Prompter::Kind::Error);
    // Refused windows do not make the run fail: 3 accepted and 4 refused still return true, while
    // an error or a cancel returns false.
    return m_last.error.isEmpty() && !m_last.cancelled;
}

} // namespace hv
