/*
 * Shows the window profiles in a grid where a name is edited in place and the selected profile can
 * be deleted. The grid holds only a copy: each show and each edit reads the list again from
 * ProfileSheets. Column 0 carries the profile number, which both renaming and deleting read back
 * as their key.
 */
#include "masterdata/gui/TFrmprofilneve.h"

#include "masterdata/ProfileSheets.h"
#include "ui/GridColumns.h"
#include "ui/GridNavigator.h"
#include "ui/ListTableModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

TFrmprofilneve::TFrmprofilneve(ProfileSheets& sheets, QWidget* parent) : QDialog(parent), m_sheets(sheets) {
    setObjectName(QStringLiteral("TFrmprofilneve"));
    setWindowTitle(QStringLiteral("Profil name"));
    resize(420, 400);
    m_model = new ListTableModel({{QStringLiteral("Nr."), true}, {QStringLiteral("Bezeichnung"), false, true}}, this);
    // The number is read from the row before reread() replaces the rows. The reread also follows a
    // failed rename, so the grid shows the stored name again instead of the typed one.
    m_model->onEdit = [this](int row, int, const QString& text) {
        const bool ok = m_sheets.renameProfile(m_model->cell(row, 0).toInt(), text);
        reread();
        return ok;
    };
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    fitColumnsToContent(Grid);
    Grid->verticalHeader()->hide();
    BtnLoeschen = new QPushButton(QStringLiteral("&Löschen"), this);
    BtnLoeschen->setObjectName(QStringLiteral("BtnLoeschen"));
    BtnSchliessen = new QPushButton(QStringLiteral("&Schlißen"), this);
    BtnSchliessen->setObjectName(QStringLiteral("BtnSchliessen"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new GridNavigator(Grid, this));
    buttons->addWidget(BtnLoeschen);
    buttons->addWidget(BtnSchliessen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addLayout(buttons);
    connect(BtnLoeschen, &QPushButton::clicked, this, &TFrmprofilneve::deleteClick);
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmprofilneve::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    reread();
    GridNavigator::moveTo(Grid, 0);
}

void TFrmprofilneve::reread() {
    // Without a current cell row() is -1, which becomes 0 here. The position is kept, not the
    // profile number.
    const int row = std::max(0, Grid->currentIndex().row());
    QList<QVariantList> rows;
    for (const ProfileName& p : m_sheets.profiles())
        rows.append({p.sorsz, p.nev});
    m_model->setRows(rows);
    GridNavigator::moveTo(Grid, row);
}

void TFrmprofilneve::deleteClick() {
    const int row = Grid->currentIndex().row();
    // With no current row nothing is deleted, yet the window still closes.
    if (row >= 0)
        m_sheets.deleteProfile(m_model->cell(row, 0).toInt());
    // The window closes whatever the answer was.
    accept();
}

} // namespace hv
