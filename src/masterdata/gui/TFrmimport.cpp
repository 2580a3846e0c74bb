/*
 * Edits the import table one record at a time through line edits above a grid, and moves its rows
 * in bulk from and to a workbook and into the catalogue. m_current is the shown row, and
 * m_inserting marks a form whose record is not stored yet; setCurrentRow() and showRow() keep the
 * grid, the edits and these two in step. Typed text reaches the store only through post(), while
 * moving to another row fills the edits from the store again. After the table has changed,
 * reload() rebuilds the grid with the rowids that later reads, updates and deletes use.
 */
#include "masterdata/gui/TFrmimport.h"

#include "data/TDM.h"
#include "masterdata/ForeignArticles.h"
#include "masterdata/gui/Navigator.h"
#include "masterdata/gui/ValueTableModel.h"
#include "platform/ConfigPaths.h"
#include "platform/spreadsheet/Workbook.h"
#include "ui/GridColumns.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

namespace {

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    return plainButton(caption, name, parent);
}

// The lookup is dereferenced unchecked, so a table named "import" has to be defined.
const TableDef& importTable() {
    return *findTable(QStringLiteral("import"));
}

} // namespace

TFrmimport::TFrmimport(TDM& dm, QWidget* parent) : QDialog(parent), navigator(this, true), m_dm(dm) {
    setObjectName("TFrmimport");
    setWindowTitle(QStringLiteral("Fremd Artikel Stamdaten  "));

    // Edits bound to the current row; Enter moves on.
    const QList<std::pair<const char*, const char*>> edits{
        {"Bsnr", "BSNR"},   {"artikel", "Artikel"}, {"pe", "PE:"},          {"preis", "Preis"},
        {"bsnr2", "BSNR2"}, {"kpe", "KPE"},         {"kpreis", "K.preis:"}, {"rabatt", "Waren G..:"}};
    auto* fields = new QGridLayout;
    int i = 0;
    for (const auto& [field, caption] : edits) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("ed%1").arg(field));
        const FieldDef* f = importTable().field(field);
        // The field pointer is used unchecked, so each name in the list must exist in the table.
        // Only text fields get a length limit from the definition.
        if (f->isText())
            e->setMaxLength(f->size);
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setBuddy(e);
        // The edits fill blocks of four rows: index 5 ("kpe") goes to row 1, with its label in
        // column 2 and the edit in column 3.
        fields->addWidget(l, i % 4, (i / 4) * 2);
        fields->addWidget(e, i % 4, (i / 4) * 2 + 1);
        // The hash finds an edit by its field name but has no order of its own, so the Enter
        // sequence is kept in a separate list.
        m_edits.insert(field, e);
        m_order << e;
        ++i;
    }
    auto* names = new QGroupBox(QStringLiteral("Bezeichen"), this);
    auto* nl = new QGridLayout(names);
    int n = 0;
    for (const auto& [field, caption] : QList<std::pair<const char*, const char*>>{
             {"Megnevezes", "Ungarisch"}, {"Nemet", "Deutsh"}, {"Szerb", "Serbish"}}) {
        auto* e = new QLineEdit(names);
        e->setObjectName(QStringLiteral("ed%1").arg(field));
        e->setMaxLength(50);
        auto* l = new QLabel(QString::fromUtf8(caption), names);
        l->setBuddy(e);
        nl->addWidget(l, n, 0);
        nl->addWidget(e, n, 1);
        m_edits.insert(field, e);
        m_order << e;
        ++n;
    }
    for (QLineEdit* e : m_order)
        e->installEventFilter(this);
    // These names must be spelled exactly like the keys inserted above; an unknown key would yield
    // a null edit.
    for (const char* upper : {"Bsnr", "bsnr2", "artikel"})
        upperCaseOnEntry(m_edits.value(upper));

    grid = new QTableView(this);
    grid->setObjectName("grid");
    m_model = new ValueTableModel(grid);
    m_model->setTitles({"BSNR", "Artikel", "Bezeichen"});
    // setModel() creates the selection model, so it has to come before the connection to it below.
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fitColumnsToContent(grid);
    // Clicks and arrow keys in the grid arrive here, and so does the move made by setCurrentRow()
    // itself, which then returns early.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { setCurrentRow(now.row()); });

    QHBoxLayout* nav = navigator.layout;
    // setCurrentRow() clamps both ends, so the navigator's rows are passed on unchanged.
    navigator.connectMoves(
        this, [this] { return m_current; }, [this](int row) { setCurrentRow(row); }, [this] { return rowCount(); });
    connect(navigator.insert, &QPushButton::clicked, this, &TFrmimport::insertRow);
    connect(navigator.remove, &QPushButton::clicked, this, &TFrmimport::deleteRow);
    connect(navigator.post, &QPushButton::clicked, this, &TFrmimport::post);
    connect(navigator.cancel, &QPushButton::clicked, this, &TFrmimport::cancelEdit);

    btnEinfugen = button(QStringLiteral("&Einfügen"), "btnEinfugen", this);
    btnAbrechen = button(QStringLiteral("&Abrechen"), "btnAbrechen", this);
    btnImport = button(QStringLiteral("&Import excel"), "btnImport", this);
    btnExport = button(QStringLiteral("&Export excel"), "btnExport", this);
    btnLoschen = button(QStringLiteral("&Löschen"), "btnLoschen", this);
    btnLoschen->setToolTip(QStringLiteral("Összesítő teljes törlése"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnImport, btnExport, btnLoschen}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    buttons->addWidget(btnEinfugen);
    buttons->addWidget(btnAbrechen);
    connect(btnEinfugen, &QPushButton::clicked, this, &TFrmimport::btnEinfugenClick);
    connect(btnAbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnImport, &QPushButton::clicked, this, &TFrmimport::btnImportClick);
    connect(btnExport, &QPushButton::clicked, this, &TFrmimport::btnExportClick);
    connect(btnLoschen, &QPushButton::clicked, this, &TFrmimport::btnLoschenClick);

    status = new QLabel(QStringLiteral("Alkatrész törzsadat inportálása"), this);
    status->setObjectName("status");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(names);
    layout->addLayout(nav);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
    resize(640, 560);
}

void TFrmimport::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

void TFrmimport::FormActivate() {
    btnImport->setEnabled(true);
    reload();
    m_edits.value("Bsnr")->setFocus();
}

// Enter walks along m_order and wraps round: from the last of the 11 edits, index 10, it goes to
// (10 + 1) % 11 = 0. Returning true consumes the key, so the dialog does not act on it as well.
bool TFrmimport::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const int i = int(m_order.indexOf(static_cast<QLineEdit*>(watched)));
        if (i >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            m_order[(i + 1) % m_order.size()]->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

int TFrmimport::rowCount() const {
    return m_model->rowCount();
}

// Reads the whole table and shows the record with rowid `keep`, or the first one when it is 0.
// Insert mode ends here, so a text that was not posted is lost.
void TFrmimport::reload(qint64 keep) {
    QList<QVariantList> rows;
    QList<qint64> ids;
    for (const Row& r : m_dm.store().select(QStringLiteral("import"))) {
        rows << QVariantList{r.value("Bsnr"), r.value("artikel"), r.value("Megnevezes")};
        ids << r.rowid;
    }
    m_model->setRows(rows, ids);
    m_inserting = false;
    const int row = keep ? m_model->rowOfId(keep) : 0;
    // Forgetting the current row makes setCurrentRow() refill the edits even when the row number
    // is the same as before.
    m_current = -1;
    setCurrentRow(qMax(0, row));
}

void TFrmimport::setCurrentRow(int row) {
    // With no rows there is nothing to select, but showRow() still has to empty the edits.
    if (rowCount() == 0) {
        m_current = -1;
        showRow();
        return;
    }
    row = qBound(0, row, rowCount() - 1);
    // Returning here keeps typed text when the same row is chosen again. In insert mode the method
    // goes on instead, so that choosing the same row leaves that mode and shows the record.
    if (row == m_current && !m_inserting)
        return;
    m_inserting = false;
    // Must be set before the grid moves: the grid's signal calls this method again, and it stops
    // only because the row already matches.
    m_current = row;
    grid->setCurrentIndex(m_model->index(row, 0));
    showRow();
}

// Reads the full record from the store, since the model holds just three of its fields. In insert
// mode, or without a current row, every edit is blanked.
void TFrmimport::showRow() {
    std::optional<Row> r;
    if (m_current >= 0 && !m_inserting)
        r = m_dm.store().byRowid(QStringLiteral("import"), m_model->idAt(m_current));
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it) {
        const QVariant v = r ? r->value(importTable().canonicalField(it.key())) : QVariant();
        it.value()->setText(v.isNull() ? QString() : v.toString());
    }
}

bool TFrmimport::post() {
    Row row;
    // A rowid of 0 means a new record. It is also used when the table is empty, so a form filled
    // in there is added without pressing insert.
    row.rowid = m_inserting || m_current < 0 ? 0 : m_model->idAt(m_current);
    // All fields are converted before the row is posted. If one is refused, the exception leaves
    // the loop, nothing is written and the edits keep their texts for correction.
    try {
        for (auto it = m_edits.begin(); it != m_edits.end(); ++it) {
            const FieldDef& f = *importTable().field(it.key());
            QString text = it.value()->text().trimmed();
            // Number fields accept a decimal comma: "12,5" is passed on as "12.5".
            if (f.isNumeric())
                text.replace(',', '.');
            row.set(f.name, Store::normalise(importTable(), f, text));
        }
    } catch (const StoreError& e) {
        m_dm.prompter().message(e.message(), Prompter::Kind::Warning);
        return false;
    }
    if (!m_dm.post(QStringLiteral("Tblimport"), row))
        return false;
    // The rowid that the row carries after post() brings the saved record back as the current one.
    reload(row.rowid);
    return true;
}

void TFrmimport::cancelEdit() {
    m_inserting = false;
    const int row = m_current;
    // Without this, setCurrentRow() would take the row as already shown and leave the changed
    // texts in place.
    m_current = -1;
    setCurrentRow(row);
}

// m_current is left alone, so cancelEdit() can return to the record shown before.
void TFrmimport::insertRow() {
    m_inserting = true;
    showRow();
    m_edits.value("Bsnr")->setFocus();
}

bool TFrmimport::deleteRow() {
    // A form in insert mode has no record of its own, and m_current still points to the one shown
    // before, which must not be deleted in its place.
    if (m_current < 0 || m_inserting)
        return false;
    if (!m_dm.prompter().askYesNo(QStringLiteral("Möchten Sie es löschen?")))
        return false;
    if (!m_dm.deleteRow(QStringLiteral("Tblimport"), m_model->idAt(m_current)))
        return false;
    // reload() goes to the first row, so the position is saved and then restored within the new
    // bounds: after deleting row 4 of rows 0 to 4, row 3 is shown.
    const int row = m_current;
    reload();
    setCurrentRow(row);
    return true;
}

// Reading and writing use the same folder and base name but resolve them by different calls. For
// reading, the path can be empty, which btnImportClick() reports as an error.
QString TFrmimport::workbookPath(bool forWriting) const {
    const QString text = joinPath(m_dm.folders().utvonal, QStringLiteral("text"));
    return forWriting ? workbookWritePath(text, QStringLiteral("import.xls"))
                      : resolveWorkbookPath(text, QStringLiteral("import.xls"));
}

void TFrmimport::btnEinfugenClick() {
    // A pending edit is saved first.
    if (m_inserting && !post())
        return;
    // The window closes only when the merge reports success; otherwise it stays open with the
    // table as it is shown.
    if (foreign::applyToCatalogue(m_dm).ok)
        accept();
}

void TFrmimport::btnImportClick() {
    // Disabled while the import runs, so it cannot be started twice; FormActivate() enables it
    // again as well.
    btnImport->setEnabled(false);
    const QString path = workbookPath(false);
    if (path.isEmpty())
        m_dm.prompter().message(QStringLiteral("Hiba az importálásban!\nKérem ellenőrizze a file elérési útvonalát!!"),
                                Prompter::Kind::Error);
    else
        foreign::importWorkbook(m_dm, path);
    btnImport->setEnabled(true);
    // Also runs when no workbook was found; the grid then goes back to its first row.
    reload();
}

void TFrmimport::btnExportClick() {
    btnExport->setEnabled(false);
    foreign::exportWorkbook(m_dm, workbookPath(true));
    btnExport->setEnabled(true);
}

void TFrmimport::btnLoschenClick() {
    if (foreign::emptyTable(m_dm))
        reload();
}

} // namespace hv
