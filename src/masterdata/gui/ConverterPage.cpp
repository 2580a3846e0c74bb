/*
 * Shows the converter positions of ProfileSheets in a grid and writes changes straight back to it.
 * The list in m_positions mirrors the grid row for row, so a grid row number is also the index
 * into that list. Cell edits, the two language edits, insertion and deletion go to the sheets
 * first and then through reread(), which renews list, grid and language edits together. Nothing
 * edited is kept only on the page.
 */
#include "masterdata/gui/ConverterPage.h"

#include "ui/GridColumns.h"
#include "ui/GridNavigator.h"
#include "ui/ListTableModel.h"
#include "ui/NamedButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

ConverterPage::ConverterPage(ProfileSheets& sheets, QWidget* parent) : QWidget(parent), m_sheets(sheets) {
    setObjectName(QStringLiteral("ConverterPage"));
    auto* title = new QLabel(QStringLiteral("Rehau 730 viszonyítási tábla"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);

    // The column order must match the values reread() appends for each position: sorsz, rehau,
    // megnevezes, artikel. onEdit relies on the same numbers.
    m_model = new ListTableModel({{QString(), true},
                                  {QStringLiteral("BSNR"), false, true},
                                  {QStringLiteral("Megnevezés"), false, true},
                                  {QStringLiteral("Cikk-szám")}},
                                 this);
    m_model->onEdit = [this](int row, int column, const QString& text) {
        if (row >= m_positions.size())
            return false;
        // The change is made on a copy, so m_positions keeps the stored values until the sheets
        // have been asked.
        ConverterPosition p = m_positions[row];
        (column == 1 ? p.rehau : p.megnevezes) = text;
        const bool ok = m_sheets.updatePosition(p);
        // Reading again even after a refused update puts the stored text back into the cell.
        reread();
        return ok;
    };
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    fitColumnsToContent(Grid);
    Grid->verticalHeader()->hide();
    // Must come after setModel(), which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLanguages(); });

    Nemet = new QLineEdit(this);
    Nemet->setMaxLength(50);
    Szerb = new QLineEdit(this);
    Szerb->setMaxLength(50);
    // editingFinished also comes when the focus leaves without a change, which is why
    // storeLanguages() compares before it writes.
    connect(Nemet, &QLineEdit::editingFinished, this, &ConverterPage::storeLanguages);
    connect(Szerb, &QLineEdit::editingFinished, this, &ConverterPage::storeLanguages);

    auto button = [this](const QString& text, const char* name) { return namedButton(text, name, this); };
    BtnUj = button(QStringLiteral("&Új alkatrész"), "BtnUj");
    BtnTorles = button(QStringLiteral("&Alkatrész törése"), "BtnTorles");
    BtnAdatlap = button(QStringLiteral("&Profil adatlap"), "BtnAdatlap");
    BtnBezar = button(QStringLiteral("&Bezár"), "BtnBezar");
    connect(BtnUj, &QPushButton::clicked, this, &ConverterPage::newPositionClick);
    connect(BtnTorles, &QPushButton::clicked, this, &ConverterPage::deletePositionClick);
    connect(BtnAdatlap, &QPushButton::clicked, this, [this] {
        Q_EMIT dataSheetRequested();
        reread();
    });
    connect(BtnBezar, &QPushButton::clicked, this, &ConverterPage::closeRequested);

    auto* edits = new QFormLayout;
    edits->addRow(QStringLiteral("Német"), Nemet);
    edits->addRow(QStringLiteral("Szerb"), Szerb);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new GridNavigator(Grid, this));
    for (QPushButton* b : {BtnUj, BtnTorles, BtnAdatlap, BtnBezar})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(Grid);
    layout->addLayout(edits);
    layout->addLayout(buttons);
    reread();
}

// The row number is taken before the model is refilled and restored afterwards; without a current
// row, -1 becomes 0. The closing showLanguages() is needed when no row change is signalled, as
// with an empty list, where it blanks both edits.
void ConverterPage::reread() {
    const int row = std::max(0, Grid->currentIndex().row());
    m_positions = m_sheets.positions();
    QList<QVariantList> rows;
    for (const ConverterPosition& p : m_positions)
        rows.append({p.sorsz, p.rehau, p.megnevezes, p.artikel});
    m_model->setRows(rows);
    GridNavigator::moveTo(Grid, row);
    showLanguages();
}

void ConverterPage::showLanguages() {
    const int row = Grid->currentIndex().row();
    const bool valid = row >= 0 && row < m_positions.size();
    Nemet->setText(valid ? m_positions[row].nemet : QString());
    Szerb->setText(valid ? m_positions[row].szerb : QString());
}

void ConverterPage::storeLanguages() {
    const int row = Grid->currentIndex().row();
    if (row < 0 || row >= m_positions.size())
        return;
    // Works on the current grid row, so the edits must still show that row's texts when this runs.
    ConverterPosition p = m_positions[row];
    if (p.nemet == Nemet->text() && p.szerb == Szerb->text())
        return;
    p.nemet = Nemet->text();
    p.szerb = Szerb->text();
    m_sheets.updatePosition(p);
    reread();
}

void ConverterPage::newPositionClick() {
    if (m_sheets.addPosition()) {
        reread();
        // Takes the new position to be the last one of the reread list and opens its "BSNR" cell
        // for typing.
        GridNavigator::moveTo(Grid, int(m_positions.size()) - 1);
        Grid->edit(m_model->index(int(m_positions.size()) - 1, 1));
    }
}

void ConverterPage::deletePositionClick() {
    const int row = Grid->currentIndex().row();
    if (row < 0 || row >= m_positions.size())
        return;
    // Deletes by rowid, not by sorsz or grid row. The reread keeps the row number, so after
    // deleting row 2 of 5 the former row 3 is current.
    m_sheets.deletePosition(m_positions[row].rowid);
    reread();
}

} // namespace hv
