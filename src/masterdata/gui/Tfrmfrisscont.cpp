/*
 * Takes a staged price list through three pages, options, preview and progress, and reports
 * whether the refresh ran to its end. prepare() loads the list into m_staged and resets the state,
 * OKBtnClick() turns the ticked options into m_preview, and btnApplyClick() runs the refresh and
 * closes the dialog. Pages are addressed by number (0 options, 1 preview, 2 progress), so the
 * order in which the constructor adds them is binding for the handlers and for reject(). The
 * refresh runs inside the click handler and pumps events from its progress callback; m_running and
 * m_cancelRequested carry a cancel from the user to that callback.
 */
#include "masterdata/gui/Tfrmfrisscont.h"

#include "data/TDM.h"
#include "masterdata/CatalogueRepository.h"
#include "masterdata/StagedPriceList.h"
#include "masterdata/gui/ValueTableModel.h"
#include "platform/NumberFormat.h"
#include "ui/GridColumns.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

namespace {

QCheckBox* box(const QString& caption, const char* name, bool checked, QWidget* parent) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    b->setChecked(checked);
    return b;
}

// Doubles get four decimals in the default locale, so 12.5 reads "12,5000" under a German one. A
// null or invalid value gives an empty cell, and other types pass as their plain text, which lets
// showPreview() hand over strings it has already formatted.
QString number(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QLocale().toString(v.toDouble(), 'f', 4);
    return v.toString();
}

} // namespace

Tfrmfrisscont::Tfrmfrisscont(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName("Tfrmfrisscont");
    setWindowTitle(QStringLiteral("Stammdate update"));
    // No close box: the dialog ends through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pages = new QStackedWidget(this);

    // ---- options ----
    auto* options = new QWidget(pages);
    auto* intro = new QLabel(QStringLiteral("Die folgenden Daten werden übergeschrieben,"), options);
    auto* choose = new QLabel(QStringLiteral("Bitte wählen Sie!"), options);
    cbBezeichnH = box(QStringLiteral("Bezeichn (H)"), "cbBezeichnH", false, options);
    cbBezeichnD = box(QStringLiteral("Bezeichn (D)"), "cbBezeichnD", false, options);
    cbBezeichnS = box(QStringLiteral("Bezeichn (S)"), "cbBezeichnS", false, options);
    cbPreis = box(QStringLiteral("Preis"), "cbPreis", true, options);
    cbFixPreis = box(QStringLiteral("Fix Preis"), "cbFixPreis", false, options);
    cbWarengruppe = box(QStringLiteral("Warengruppe"), "cbWarengruppe", true, options);
    cbPE = box(QStringLiteral("PE"), "cbPE", true, options);
    cbGewicht = box(QStringLiteral("Gewicht"), "cbGewicht", true, options);
    cbNeuWare = box(QStringLiteral("Neu Ware"), "cbNeuWare", true, options);
    cbWareStatus = box(QStringLiteral("Ware status"), "cbWareStatus", true, options);
    // "Fix Preis" only while "Preis" is checked.
    connect(cbPreis, &QCheckBox::toggled, this, [this](bool on) {
        // Hiding alone would keep the tick, and "Fix Preis" would come back checked with the next
        // tick of "Preis". The handler runs on a change only; the initial state needs no call
        // because "Preis" starts checked and "Fix Preis" visible.
        if (!on)
            cbFixPreis->setChecked(false);
        cbFixPreis->setVisible(on);
    });
    auto* grid = new QGridLayout;
    const QList<QCheckBox*> all{cbBezeichnH,   cbBezeichnD, cbBezeichnS, cbPreis,   cbFixPreis,
                                cbWarengruppe, cbPE,        cbGewicht,   cbNeuWare, cbWareStatus};
    // Fills downwards, five boxes to a column: index 7, cbGewicht, lands in row 7 % 5 = 2 and
    // column 7 / 5 = 1.
    for (int i = 0; i < all.size(); ++i)
        grid->addWidget(all[i], i % 5, i / 5);
    OKBtn = new QPushButton(QStringLiteral("OK"), options);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    Abrechen = new QPushButton(QStringLiteral("Abrechen"), options);
    Abrechen->setObjectName("Abrechen");
    auto* ob = new QHBoxLayout;
    ob->addStretch();
    ob->addWidget(OKBtn);
    ob->addWidget(Abrechen);
    auto* ol = new QVBoxLayout(options);
    ol->addWidget(intro);
    ol->addWidget(choose);
    ol->addLayout(grid);
    ol->addStretch();
    ol->addLayout(ob);
    pages->addWidget(options);

    // ---- preview ----
    auto* previewPage = new QWidget(pages);
    lblSummary = new QLabel(previewPage);
    lblSummary->setObjectName("lblSummary");
    tabs = new QTabWidget(previewPage);
    tabs->setObjectName("tabs");
    btnApply = new QPushButton(QStringLiteral("&Übernehmen"), previewPage);
    btnApply->setObjectName("btnApply");
    btnApply->setDefault(true);
    btnBack = new QPushButton(QStringLiteral("&Zurück"), previewPage);
    btnBack->setObjectName("btnBack");
    auto* pb = new QHBoxLayout;
    pb->addStretch();
    pb->addWidget(btnApply);
    pb->addWidget(btnBack);
    auto* pl = new QVBoxLayout(previewPage);
    pl->addWidget(lblSummary);
    pl->addWidget(tabs, 1);
    pl->addLayout(pb);
    pages->addWidget(previewPage);
    // The titles must stand in the order of the eight values that showPreview() puts into a price
    // row, since the model matches titles and values by position alone.
    const QStringList priceCols{"BSNR",       "Bezeichnung", "Preis alt", "Preis neu",
                                "Preis2 alt", "Preis2 neu",  "Änderung",  "%"};
    // The order of these calls gives each list its index in m_lists, from 0 for raised prices to 7
    // for stored orders. showPreview() writes to those fixed indices, so a list inserted in
    // between shifts the ones after it.
    addList(QStringLiteral("Preis höher"), priceCols);
    addList(QStringLiteral("Preis niedriger"), priceCols);
    addList(QStringLiteral("Neue Artikel"), {"BSNR", "Bezeichnung"});
    addList(QStringLiteral("Nicht mehr in der Liste"), {"BSNR", "Bezeichnung", "Gruppe alt", "Gruppe neu"});
    addList(QStringLiteral("Gewicht"), {"BSNR", "Bezeichnung", "alt", "neu"});
    addList(QStringLiteral("Warengruppe"), {"BSNR", "Bezeichnung", "alt", "neu"});
    addList(QStringLiteral("Neue Rabattgruppen"), {"PG", "Name", "Rabatt"});
    addList(QStringLiteral("Gespeicherte Aufträge"),
            {"Auftrag", "Kunde", "Name", "Datum", "Summe vorher", "Summe nachher", "Geänderte Artikel", "Entfallen"});

    // ---- progress ----
    auto* progress = new QWidget(pages);
    lblProgress = new QLabel(progress);
    lblProgress->setObjectName("lblProgress");
    pbar = new QProgressBar(progress);
    pbar->setObjectName("pbar1");
    // The progress callback hands its percentage to the bar unchanged.
    pbar->setRange(0, 100);
    btnCancelRun = new QPushButton(QStringLiteral("Abbrechen"), progress);
    btnCancelRun->setObjectName("btnCancelRun");
    auto* gl = new QVBoxLayout(progress);
    gl->addStretch();
    gl->addWidget(lblProgress);
    gl->addWidget(pbar);
    gl->addWidget(btnCancelRun, 0, Qt::AlignRight);
    gl->addStretch();
    pages->addWidget(progress);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    // Room for the eight columns of the price lists with a whole description.
    resize(1000, 600);

    connect(OKBtn, &QPushButton::clicked, this, &Tfrmfrisscont::OKBtnClick);
    connect(Abrechen, &QPushButton::clicked, this, &Tfrmfrisscont::reject);
    connect(btnBack, &QPushButton::clicked, this, [this] {
        pages->setCurrentIndex(0);
        OKBtn->setFocus();
    });
    connect(btnApply, &QPushButton::clicked, this, &Tfrmfrisscont::btnApplyClick);
    // Raises a flag and nothing more. The click arrives through processEvents() in the progress
    // callback, which then returns false to runRefresh().
    connect(btnCancelRun, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
}

// Adds a tab with a read-only table and appends its model to m_lists. The object name is taken
// before the append, so it carries the list's own index: the first view is "list0". The model is a
// child of its view and is deleted with it.
ValueTableModel* Tfrmfrisscont::addList(const QString& title, const QStringList& columns) {
    auto* view = new QTableView(tabs);
    view->setObjectName(QStringLiteral("list%1").arg(m_lists.size()));
    auto* model = new ValueTableModel(view);
    model->setTitles(columns);
    // One format serves all columns, so a value that needs other decimals has to arrive as text.
    model->format = [](int, const QVariant& v) { return number(v); };
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fitColumnsToContent(view);
    view->verticalHeader()->hide();
    tabs->addTab(view, title);
    m_lists << model;
    return model;
}

// Asked once for the preview and again for the run. Both get the same answer because the user
// cannot reach the boxes from the preview page: changing a tick means going back, and the way
// forward leads through OKBtnClick() and a new preview.
RefreshOptions Tfrmfrisscont::options() const {
    RefreshOptions o;
    o.bezeichnH = cbBezeichnH->isChecked();
    o.bezeichnD = cbBezeichnD->isChecked();
    o.bezeichnS = cbBezeichnS->isChecked();
    o.preis = cbPreis->isChecked();
    // setOptions() can leave "Fix Preis" ticked but hidden, as with preis false and fixPreis true;
    // the check on "Preis" makes the result false in that case.
    o.fixPreis = cbPreis->isChecked() && cbFixPreis->isChecked();
    o.warengruppe = cbWarengruppe->isChecked();
    o.pe = cbPE->isChecked();
    o.gewicht = cbGewicht->isChecked();
    o.neuWare = cbNeuWare->isChecked();
    o.wareStatus = cbWareStatus->isChecked();
    return o;
}

void Tfrmfrisscont::setOptions(const RefreshOptions& o) {
    cbBezeichnH->setChecked(o.bezeichnH);
    cbBezeichnD->setChecked(o.bezeichnD);
    cbBezeichnS->setChecked(o.bezeichnS);
    // A change here runs the toggled handler at once, which shows or hides "Fix Preis" and may
    // clear it, before the next line sets its tick.
    cbPreis->setChecked(o.preis);
    cbFixPreis->setChecked(o.fixPreis);
    cbWarengruppe->setChecked(o.warengruppe);
    cbPE->setChecked(o.pe);
    cbGewicht->setChecked(o.gewicht);
    cbNeuWare->setChecked(o.neuWare);
    cbWareStatus->setChecked(o.wareStatus);
}

bool Tfrmfrisscont::runFor(RefreshTrigger trigger, const QString& preisFolder, const QString& source) {
    if (!prepare(trigger, preisFolder, source))
        return false;
    // The result code of exec() is ignored: the dialog is also accepted after a cancelled or
    // failed run, so m_completed is what counts.
    exec();
    // The staged articles are needed for the dialog's lifetime on screen only; another run has to
    // go through prepare() again.
    m_staged.clear();
    return m_completed;
}

bool Tfrmfrisscont::prepare(RefreshTrigger trigger, const QString& preisFolder, const QString& source) {
    m_trigger = trigger;
    m_preis = preisFolder;
    m_source = source.isEmpty() ? staged::priceListFile(preisFolder) : source;
    // Reset before the list is read, so that completed() and lastRun() do not answer for an
    // earlier run when this list is refused.
    m_completed = false;
    m_run = {};
    QString error;
    // An empty path skips the read and leaves `error` empty, which selects the "no list is
    // waiting" text below. A read that fails with a reason shows that reason instead.
    const auto list = m_source.isEmpty() ? std::nullopt : staged::readPriceList(m_source, &error);
    if (!list) {
        m_dm.prompter().message(error.isEmpty() ? QStringLiteral("Es wartet keine Preisliste.") : error,
                                Prompter::Kind::Error);
        return false;
    }
    m_staged = *list;
    // The automatic refresh cannot be declined.
    Abrechen->setEnabled(trigger == RefreshTrigger::Menu);
    pages->setCurrentIndex(0);
    OKBtn->setFocus();
    return true;
}

// Plans the refresh against the whole catalogue and shows the outcome. It runs on every OK, so
// ticks changed after "Zurück" lead to a fresh preview. On a StoreError the options page stays in
// front and the user can try again.
void Tfrmfrisscont::OKBtnClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const RefreshOptions o = options();
        QString error;
        // Failing to get the new groups does not stop the preview: the user is warned and the
        // preview goes on with an empty group list.
        const auto groups = newGroups(m_dm.store(), m_preis, &error);
        if (!groups)
            m_dm.prompter().message(error, Prompter::Kind::Warning);
        m_preview = buildPreview(m_dm, planRefresh(CatalogueRepository(m_dm.store()).loadAll(), m_staged, o), o,
                                 groups.value_or(QList<NewGroup>{}));
        // Has to follow the assignment above, which replaces the whole preview including its
        // source.
        m_preview.source = QDir::toNativeSeparators(m_source);
    } catch (const StoreError& e) {
        // Taken back before the message, so that the user does not face it with a wait cursor.
        QApplication::restoreOverrideCursor();
        m_dm.prompter().message(e.message(), Prompter::Kind::Error);
        return;
    }
    QApplication::restoreOverrideCursor();
    showPreview();
    pages->setCurrentIndex(1);
    // With the focus here, Enter applies the list straight from the preview.
    btnApply->setFocus();
}

// Turns m_preview into rows for the eight lists. Each list is set even when it has no entries, so
// nothing from an earlier preview remains after the options were changed.
void Tfrmfrisscont::showPreview() {
    const PriceListPreview& p = m_preview;
    lblSummary->setText(QStringLiteral("%1\n%2").arg(p.source, previewSummary(p)));
    // The percentage becomes text with one decimal here, 7.46 giving "7,5" under a German locale,
    // because the model's format would show a double with four. As text it also loses the right
    // alignment the model gives to numbers.
    auto prices = [](const QList<PriceListPreview::PriceChange>& list) {
        QList<QVariantList> rows;
        for (const auto& c : list)
            rows << QVariantList{c.bsnr,         c.text,        c.preisBefore, c.preisAfter,
                                 c.epreisBefore, c.epreisAfter, c.delta,       QLocale().toString(c.percent, 'f', 1)};
        return rows;
    };
    // Shared by the removed articles, the weights and the groups, whose tabs all have the four
    // columns number, description, old and new.
    auto changes = [](const QList<PriceListPreview::Change>& list) {
        QList<QVariantList> rows;
        for (const auto& c : list)
            rows << QVariantList{c.bsnr, c.text, c.before, c.after};
        return rows;
    };
    m_lists[0]->setRows(prices(p.priceUp));
    m_lists[1]->setRows(prices(p.priceDown));
    QList<QVariantList> added;
    for (const auto& a : p.added)
        added << QVariantList{a.bsnr, a.text};
    m_lists[2]->setRows(added);
    m_lists[3]->setRows(changes(p.removed));
    m_lists[4]->setRows(changes(p.weights));
    m_lists[5]->setRows(changes(p.groups));
    QList<QVariantList> groups;
    for (const NewGroup& g : p.groupsAdded)
        groups << QVariantList{g.pg, g.neve, g.rab};
    m_lists[6]->setRows(groups);
    QList<QVariantList> orders;
    for (const auto& o : p.orders) {
        // Sorts the article numbers of an order into two columns: lines A, B and C with B vanished
        // give "A, C" as changed and "B" as dropped.
        QStringList changed, gone;
        for (const auto& l : o.lines)
            (l.vanished ? gone : changed) << l.bsnr;
        // The date and both totals are formatted here; totals get two decimals instead of the four
        // used for article prices.
        orders << QVariantList{o.rszam,
                               o.vevokod,
                               o.vevonev,
                               QLocale().toString(o.datum, QLocale::ShortFormat),
                               QLocale().toString(o.totalBefore, 'f', 2),
                               QLocale().toString(o.totalAfter, 'f', 2),
                               changed.join(", "),
                               gone.join(", ")};
    }
    m_lists[7]->setRows(orders);
}

void Tfrmfrisscont::btnApplyClick() {
    pages->setCurrentIndex(2);
    pbar->setValue(0);
    lblProgress->clear();
    btnCancelRun->setFocus();
    // While this is set, reject() asks for a cancel instead of closing. Escape can arrive during
    // the run through processEvents(), and closing then would end the dialog while the refresh is
    // still working.
    m_running = true;
    // Cleared before the start, or a cancel left from an earlier run would stop this one at its
    // first progress report.
    m_cancelRequested = false;
    m_run = runRefresh(m_dm, m_preis, m_staged, options(), m_trigger, [this](int percent, const QString& text) {
        pbar->setValue(percent);
        lblProgress->setText(text);
        // The refresh occupies the GUI thread, so without this call the bar would not repaint and
        // a click on "Abbrechen" would not be delivered before the end.
        QApplication::processEvents();
        return !m_cancelRequested;
    });
    m_running = false;
    m_completed = m_run.prices.ok;
    if (m_completed)
        m_dm.prompter().message(finishedText(m_run), Prompter::Kind::Information);
    else if (m_run.prices.cancelled)
        m_dm.prompter().message(QStringLiteral("Die Preisliste wurde nicht übernommen; der Katalog ist unverändert."),
                                Prompter::Kind::Information);
    // Closes the dialog after every outcome; success is told by m_completed, which was set above.
    QDialog::accept();
}

// Needs no dialog, just the run's counts: 3 updated, 2 inserted and 1 marked read "3 Artikel
// geändert, 2 neu, 1 nicht mehr in der Liste." The line on groups is added when at least one was
// created.
QString Tfrmfrisscont::finishedText(const RefreshRun& run) {
    const RefreshResult& r = run.prices;
    QString text =
        QStringLiteral("Die Preisliste ist übernommen.\n%1 Artikel geändert, %2 neu, %3 nicht mehr in der Liste.")
            .arg(r.updated)
            .arg(r.inserted)
            .arg(r.marked);
    if (run.groupsAdded > 0)
        text += QStringLiteral("\n%1 neue Rabattgruppen.").arg(run.groupsAdded);
    return text;
}

// Both "Abrechen" and Escape end up here, and the state decides what they mean. The running check
// comes first because on the progress page the later tests could fall through to
// QDialog::reject().
void Tfrmfrisscont::reject() {
    if (m_running) {
        m_cancelRequested = true;
        return;
    }
    // Escape goes back from the preview; on the options it cancels only where "Abrechen" may.
    if (pages->currentIndex() == 1) {
        pages->setCurrentIndex(0);
        return;
    }
    // The disabled button doubles as the mark of an automatic refresh, set in prepare(), so Escape
    // cannot get round it.
    if (!Abrechen->isEnabled())
        return;
    QDialog::reject();
}

} // namespace hv
