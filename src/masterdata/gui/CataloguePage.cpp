/*
 * Builds the catalogue maintenance page and connects its controls to one CatalogueModel. The group
 * filter takes effect in refreshRecordCount(), which reads the two filter boxes and edPG, sets the
 * model's group and shows the row count. A search field first switches the sort order, then jumps
 * to the nearest row. The file commands work on the store or the staged table directly, and the
 * price and weight refreshes are followed by a reload. Hiding or closing the page clears the
 * filter, and showing it reads the rows again.
 */
#include "masterdata/gui/CataloguePage.h"

#include "data/TDM.h"
#include "masterdata/CatalogueExchange.h"
#include "masterdata/CatalogueFileRefresh.h"
#include "masterdata/CatalogueGroupDelete.h"
#include "masterdata/StagedPriceList.h"
#include "masterdata/gui/CatalogueModel.h"
#include "masterdata/gui/Navigator.h"
#include "masterdata/gui/TFrmimport.h"
#include "platform/ConfigPaths.h"
#include "platform/NumberFormat.h"
#include "platform/SettingsKey.h"
#include "platform/spreadsheet/Workbook.h"
#include "ui/GridColumns.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

namespace {

QPushButton* button(const QString& caption, const char* name, QWidget* parent, const QString& hint = {}) {
    return plainButton(caption, name, parent, hint);
}

QCheckBox* box(const QString& caption, const char* name, bool checked, QWidget* parent) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    // Set before the caller connects the box, so the starting state triggers no handler.
    b->setChecked(checked);
    return b;
}

QLineEdit* lineEdit(const char* name, int maxLength, bool upper, QWidget* parent, const QString& hint = {}) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (!hint.isEmpty())
        e->setToolTip(hint);
    if (upper)
        upperCaseOnEntry(e);
    return e;
}

} // namespace

// Only builds and connects; the catalogue is read when the page is shown or through model(), so
// creating the page stays cheap.
CataloguePage::CataloguePage(TDM& dm, QWidget* parent)
    : QWidget(parent), navigator(this, false), m_dm(dm), m_decimal(localeDecimalSeparator()) {
    setObjectName("CataloguePage");
    setWindowTitle(pageCaption());
    m_model = new CatalogueModel(dm, this);
    m_model->setDecimal(m_decimal);

    grid = new QTableView(this);
    grid->setObjectName("grid");
    grid->setToolTip(QStringLiteral("Adatbázis módosítása"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a cell opens its editor; a single click only selects.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->verticalHeader()->setDefaultSectionSize(20);
    fitColumnsToContent(grid);

    QHBoxLayout* nav = navigator.layout;
    navigator.connectMoves(
        this, [this] { return currentRow(); }, [this](int row) { goToRow(row); },
        [this] { return m_model->rowCount(); });
    connect(navigator.insert, &QPushButton::clicked, this, [this] {
        const auto bsnr = m_dm.prompter().askText(QStringLiteral("BSNR"), QString());
        if (!bsnr)
            return;
        const int row = m_model->insertArticle(*bsnr);
        if (row >= 0) {
            goToRow(row);
            // BSNR is filled already, so editing goes on in the second column.
            grid->edit(m_model->index(row, CatalogueModel::columnOf("BSNR2")));
        }
        refreshRecordCount();
    });
    connect(navigator.remove, &QPushButton::clicked, this, [this] {
        const int row = currentRow();
        // After the delete the same number means the next article. Of 10 rows, deleting row 9
        // leaves 9, and goToRow() settles on row 8.
        if (m_model->deleteRow(row))
            goToRow(row);
        refreshRecordCount();
    });

    // "Keresés"
    auto* keres = new QGroupBox(QStringLiteral("Keresés"), this);
    edBsnr = lineEdit("edBsnr", 15, true, keres, QStringLiteral("Rövid rendelésiszám szerinti keresés"));
    edArtikel = lineEdit("edArtikel", 20, true, keres, QStringLiteral("Cikkszám szerinti keresés"));
    edMegnevezes = lineEdit("edMegnevezes", 50, false, keres);
    auto* kl = new QGridLayout(keres);
    auto* l1 = new QLabel(QStringLiteral("BSNR"), keres);
    l1->setBuddy(edBsnr);
    auto* l2 = new QLabel(QStringLiteral("Régi r. szám"), keres);
    l2->setBuddy(edArtikel);
    auto* l3 = new QLabel(QStringLiteral("Megnevezés:"), keres);
    l3->setBuddy(edMegnevezes);
    kl->addWidget(l1, 0, 0);
    kl->addWidget(edBsnr, 0, 1);
    kl->addWidget(new QLabel(QStringLiteral("vagy"), keres), 0, 2);
    kl->addWidget(l2, 0, 3);
    kl->addWidget(edArtikel, 0, 4);
    kl->addWidget(l3, 1, 0);
    kl->addWidget(edMegnevezes, 1, 1, 1, 4);
    for (QLineEdit* e : {edBsnr, edArtikel, edMegnevezes})
        connect(e, &QLineEdit::textChanged, this, [this, e] { search(e); });

    // "Árucsoport"
    auto* csoport = new QGroupBox(QStringLiteral("Árucsoport"), this);
    btnTores = button(QStringLiteral("Törés"), "btnTores", csoport);
    edPG = lineEdit("edPG", 6, false, csoport);
    edPG->setText(QStringLiteral("0"));
    cbSzuresPG = box(QStringLiteral("Szűrés"), "cbSzuresPG", false, csoport);
    edAcs = lineEdit("edAcs", 3, false, csoport);
    edAcs->setText(QStringLiteral("0"));
    cbSzuresAcs = box(QStringLiteral("Szűrés"), "cbSzuresAcs", false, csoport);
    cbTorlesKerdez = box(QStringLiteral("Törlésre rákérdez"), "cbTorlesKerdez", true, csoport);
    auto* cl = new QGridLayout(csoport);
    auto* lpg = new QLabel(QStringLiteral("PG"), csoport);
    lpg->setBuddy(edPG);
    auto* lacs = new QLabel(QStringLiteral("Ács"), csoport);
    lacs->setBuddy(edAcs);
    cl->addWidget(btnTores, 0, 0, 2, 1);
    cl->addWidget(lpg, 0, 1);
    cl->addWidget(edPG, 0, 2);
    cl->addWidget(cbSzuresPG, 0, 3);
    cl->addWidget(lacs, 1, 1);
    cl->addWidget(edAcs, 1, 2);
    cl->addWidget(cbSzuresAcs, 1, 3);
    cl->addWidget(cbTorlesKerdez, 2, 0, 1, 4);
    // textEdited fires for typing but not for setText(). szuresAcsClick() writes its group into
    // edPG, and with textChanged that would untick the very filter being set.
    connect(edPG, &QLineEdit::textEdited, this, [this] {
        cbSzuresPG->setChecked(false);
        cbSzuresAcs->setChecked(false);
        refreshRecordCount();
    });
    connect(edAcs, &QLineEdit::textEdited, this, [this] { cbSzuresPG->setChecked(false); });
    // The two boxes exclude each other. clicked, unlike toggled, stays silent when code unticks a
    // box, so unticking the other one here does not run its handler.
    connect(cbSzuresPG, &QCheckBox::clicked, this, [this] {
        cbSzuresAcs->setChecked(false);
        refreshRecordCount();
    });
    connect(cbSzuresAcs, &QCheckBox::clicked, this, &CataloguePage::szuresAcsClick);
    connect(btnTores, &QPushButton::clicked, this, &CataloguePage::btnToresClick);

    const auto key = SettingsKey::open(true);
    cbArLathato = box(QStringLiteral("Ár látható"), "cbArLathato", key->readBool("arlat").value_or(true), this);
    cbCsopArral = box(QStringLiteral("Á.csop frisités árral"), "cbCsopArral", false, this);
    connect(cbArLathato, &QCheckBox::toggled, this, [this](bool on) {
        SettingsKey::open(true)->writeBool(QStringLiteral("arlat"), on);
        applyPriceVisibility();
    });

    btnExportExcel = button(QStringLiteral("&Export Excel"), "btnExportExcel", this);
    btnExportCsv = button(QStringLiteral("Export csv"), "btnExportCsv", this);
    btnImportExcel = button(QStringLiteral("&Import Excel"), "btnImportExcel", this);
    btnArFrissit = button(QStringLiteral("Ár frissít"), "btnArFrissit", this, QStringLiteral("Ar.xls,BSNR,ar"));
    btnSulyFrissit =
        button(QStringLiteral("Súly frissít"), "btnSulyFrissit", this, QStringLiteral("Suly.xls,BSNR,suly"));
    btnArvaltoztatas = button(QStringLiteral("Árvaltoztatás"), "btnArvaltoztatas", this);
    btnArvaltoztatas->setEnabled(false); // the button has no command
    btnIdegen = button(QStringLiteral("&Idegen alk."), "btnIdegen", this);
    btnBezar = button(QStringLiteral("&Bezár"), "btnBezar", this);
    connect(btnExportExcel, &QPushButton::clicked, this, &CataloguePage::btnExportExcelClick);
    connect(btnExportCsv, &QPushButton::clicked, this, &CataloguePage::btnExportCsvClick);
    connect(btnImportExcel, &QPushButton::clicked, this, &CataloguePage::btnImportExcelClick);
    connect(btnArFrissit, &QPushButton::clicked, this, &CataloguePage::btnArFrissitClick);
    connect(btnSulyFrissit, &QPushButton::clicked, this, &CataloguePage::btnSulyFrissitClick);
    // exec() returns when the window is closed; the catalogue may have changed by then, so the
    // rows are read again before they are counted.
    connect(btnIdegen, &QPushButton::clicked, this, [this] {
        foreignWindow()->exec();
        m_model->reload();
        refreshRecordCount();
    });
    // The filter goes before the signal, so whoever handles it finds the model unfiltered.
    connect(btnBezar, &QPushButton::clicked, this, [this] {
        leavePage();
        Q_EMIT closeRequested();
    });

    lblRecordCount = new QLabel(this);
    lblRecordCount->setObjectName("lblRecordCount");

    auto* side = new QVBoxLayout;
    side->addWidget(csoport);
    side->addWidget(cbArLathato);
    side->addWidget(cbCsopArral);
    for (QPushButton* b :
         {btnExportExcel, btnExportCsv, btnImportExcel, btnArFrissit, btnSulyFrissit, btnArvaltoztatas, btnIdegen})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(btnBezar);
    auto* left = new QVBoxLayout;
    left->addWidget(keres);
    left->addLayout(nav);
    left->addWidget(grid, 1);
    left->addWidget(lblRecordCount);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);

    // The stored state was set before toggled was connected, so the columns have to be hidden here
    // once. They exist already, as the column count doesn't depend on loaded rows.
    applyPriceVisibility();
}

// Exports are written here, and the workbooks for import and refresh are looked up here.
QString CataloguePage::textFolder() const {
    return joinPath(m_dm.folders().utvonal, QStringLiteral("text"));
}

// With no current cell, as after a reset of the model, row 0 stands in.
int CataloguePage::currentRow() const {
    return grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
}

void CataloguePage::goToRow(int row) {
    if (m_model->rowCount() == 0)
        return;
    // With 12 rows, 15 becomes 11 and -1 becomes 0.
    row = qBound(0, row, m_model->rowCount() - 1);
    const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
    const QModelIndex i = m_model->index(row, column);
    grid->setCurrentIndex(i);
    grid->scrollTo(i, QAbstractItemView::PositionAtTop);
}

void CataloguePage::search(QLineEdit* edit) {
    const Art field = edit == edBsnr ? Art::BSNR : edit == edArtikel ? Art::ARTIKEL : Art::BEZEICHN;
    // The order comes first because nearest() searches the order that is loaded. Further
    // keystrokes in the same field cost no reload, as setOrder() returns early on a filled list.
    m_model->setOrder(field);
    goToRow(m_model->nearest(edit->text()));
}

// Applies the boxes and edPG to the model before counting, so the number shown fits the filter.
// The model reloads only when the group differs, since a reset loses the current cell.
void CataloguePage::refreshRecordCount() {
    std::optional<int> group;
    bool whole = false;
    // toInt() also gives 0 for text that is no number, so the flag tells the group "0" from "" or
    // "12a", which leave the list unfiltered even with a box ticked.
    const int pg = edPG->text().trimmed().toInt(&whole);
    if ((cbSzuresPG->isChecked() || cbSzuresAcs->isChecked()) && whole)
        group = pg;
    if (group != m_model->groupFilter())
        m_model->setGroupFilter(group);
    const QString text = QStringLiteral("  Record szám: %1").arg(m_model->rowCount());
    lblRecordCount->setText(text);
    Q_EMIT recordCountChanged(text);
}

// Unticking by code fires no clicked signal, so the model's filter has to be removed here as well.
// Without a filter there is no reload, so a second call, as when closing also hides the page,
// changes nothing.
void CataloguePage::leavePage() {
    cbSzuresPG->setChecked(false);
    cbSzuresAcs->setChecked(false);
    if (m_model->groupFilter())
        m_model->setGroupFilter(std::nullopt);
}

void CataloguePage::hideEvent(QHideEvent* e) {
    leavePage();
    QWidget::hideEvent(e);
}

// For callers that use the catalogue before the page was ever shown: without the load they would
// find no rows.
CatalogueModel* CataloguePage::model() const {
    if (!m_model->loaded())
        m_model->reload();
    return m_model;
}

void CataloguePage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Read anew on each show, as the catalogue can change while the page is hidden.
    m_model->reload();
    refreshRecordCount();
}

// The alias filter works through the group number: with "abc" typed and a group 12 whose alias is
// "ABC", edPG becomes "12" and refreshRecordCount() filters by that. The first match wins.
// Unticking writes the number too, but then no filter applies.
void CataloguePage::szuresAcsClick() {
    cbSzuresPG->setChecked(false);
    // The group whose alias is the text of "Ács", else 0.
    const QString alias = edAcs->text().trimmed();
    QString pg = QStringLiteral("0");
    for (const Row& g : m_dm.store().select(QStringLiteral("rabat")))
        if (g.value("alias").toString().trimmed().compare(alias, Qt::CaseInsensitive) == 0 && !g.isNull("PG")) {
            pg = g.value("PG").toString();
            break;
        }
    edPG->setText(pg);
    refreshRecordCount();
}

void CataloguePage::btnToresClick() {
    const auto r = catalogue::deleteGroup(m_dm, edPG->text(), cbTorlesKerdez->isChecked());
    if (!r.asked)
        return;
    // Deleting without a question holds for one use only: the box is ticked again for the next.
    cbTorlesKerdez->setChecked(true);
    // leavePage() reloads only when a filter was set, so the reload after it is what drops the
    // deleted rows in the other case.
    leavePage();
    m_model->reload();
    refreshRecordCount();
}

void CataloguePage::btnExportExcelClick() {
    btnExportExcel->setEnabled(false);
    // Override cursors stack, so each one set needs its own restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    catalogue::exportWorkbook(m_dm.store(), workbookWritePath(textFolder(), QStringLiteral("arlista.xls")),
                              m_dm.prompter());
    QApplication::restoreOverrideCursor();
    btnExportExcel->setEnabled(true);
}

void CataloguePage::btnExportCsvClick() {
    btnExportCsv->setEnabled(false);
    catalogue::exportCsv(m_dm.store(), QDir(textFolder()).filePath(QStringLiteral("arlista.csv")), m_decimal,
                         m_dm.prompter());
    btnExportCsv->setEnabled(true);
}

// Only the staged table in "preis" changes, not the catalogue, so the model needs no reload.
void CataloguePage::btnImportExcelClick() {
    btnImportExcel->setEnabled(false);
    const QString book = resolveWorkbookPath(textFolder(), QStringLiteral("arlista.xls"));
    const QString preis = joinPath(m_dm.folders().utvonal, QStringLiteral("preis"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With no workbook found, the default result has ok false and no text, so the message ends
    // after its general hint.
    const auto r = book.isEmpty() ? staged::StageResult{} : staged::stageWorkbook(book, preis);
    QApplication::restoreOverrideCursor();
    if (r.ok)
        m_dm.prompter().message(QStringLiteral("Az importálás  sikeresen befejeződött!"));
    else
        m_dm.prompter().message(QStringLiteral("Kérem ellenőrizze a file elérési útvonalát!!\n%1").arg(r.error),
                                Prompter::Kind::Error);
    btnImportExcel->setEnabled(true);
}

void CataloguePage::btnArFrissitClick() {
    refreshRecordCount();
    // Once per run of the program: a second press would apply the list again.
    btnArFrissit->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    catalogue::refreshPrices(m_dm.store(), resolveWorkbookPath(textFolder(), QStringLiteral("ar.xls")),
                             QDir(textFolder()).filePath(QStringLiteral("dif.csv")), cbCsopArral->isChecked(),
                             m_decimal, m_dm.prompter());
    QApplication::restoreOverrideCursor();
    // The refresh works on the store itself, not through m_dm, whose caches therefore have to go
    // before the rows are read again.
    m_dm.invalidateCaches();
    m_model->reload();
    goToRow(0);
}

void CataloguePage::btnSulyFrissitClick() {
    refreshRecordCount();
    // Stays off after the run, as the price button does.
    btnSulyFrissit->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    catalogue::refreshWeights(m_dm.store(), resolveWorkbookPath(textFolder(), QStringLiteral("suly.xls")),
                              m_dm.prompter());
    QApplication::restoreOverrideCursor();
    m_dm.invalidateCaches();
    m_model->reload();
}

// Hides the three price columns in the view only; the model still holds them, and the exports read
// the store.
void CataloguePage::applyPriceVisibility() {
    for (const char* f : {"PREIS", "Epreis", "Fpreis"})
        grid->setColumnHidden(CatalogueModel::columnOf(f), !cbArLathato->isChecked());
}

// Created on first use, then kept and reused; the page is its parent and deletes it.
TFrmimport* CataloguePage::foreignWindow() {
    if (!m_foreign)
        m_foreign = new TFrmimport(m_dm, this);
    return m_foreign;
}

} // namespace hv
