/*
 * Shows the stock held by a Warehouse in a read-only grid, with a filter, a search field and a
 * menu for printing and deleting. Showing the window, changing the filter and deleting all lead to
 * reread, which fetches the lines into m_lines and fills the grid from them. Searching and
 * printing work on m_lines and not on a new read, so they cover the lines last fetched. Row n of
 * the grid is element n of m_lines, and the search depends on that.
 */
#include "orders/gui/TFrmraktar.h"

#include "orders/gui/TFrmqrkezlet.h"
#include "platform/Prompter.h"
#include "ui/GridColumns.h"
#include "ui/GridNavigator.h"
#include "ui/ListTableModel.h"
#include "ui/WidgetPrompter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

TFrmraktar::TFrmraktar(TDM& dm, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_warehouse(dm, prompter) {
    setObjectName(QStringLiteral("TFrmraktar"));
    setWindowTitle(QStringLiteral("Lager bestand"));
    // Wide enough for a whole description and the stock column "Stc.".
    resize(980, 560);

    // The order of these columns must match the values reread puts into each row.
    m_model = new ListTableModel({{QStringLiteral("BSNR")},
                                  {QStringLiteral("Artikel Nr.")},
                                  {QStringLiteral("Bezeichnung")},
                                  {QStringLiteral("PE"), true},
                                  {QStringLiteral("Stc."), true, false, true}},
                                 this);
    m_model->setReadOnly(true);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setModel(m_model);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    fitColumnsToContent(Grid);
    Grid->verticalHeader()->hide();

    Suchen = new QLineEdit(this);
    Suchen->setObjectName(QStringLiteral("Suchen"));
    Suchen->setMaxLength(15);
    auto* searchLabel = new QLabel(QStringLiteral("Suchen"), this);
    searchLabel->setBuddy(Suchen);

    auto* group = new QGroupBox(QStringLiteral("Artikel"), this);
    auto* grid = new QVBoxLayout(group);
    Rgartikel = new QButtonGroup(this);
    Enagyobb = new QLineEdit(QStringLiteral("0"), group);
    Enagyobb->setObjectName(QStringLiteral("Enagyobb"));
    Ekissebb = new QLineEdit(QStringLiteral("0"), group);
    Ekissebb->setObjectName(QStringLiteral("Ekissebb"));
    const QStringList choices{QStringLiteral("Alles"), QStringLiteral("Mehr als"), QStringLiteral("Weniger als")};
    // The button ids are the positions 0, 1 and 2 in choices, and filter() passes the checked id
    // on as the kind of filter. Ids 1 and 2 have their bound field beside them.
    for (int i = 0; i < choices.size(); ++i) {
        auto* row = new QHBoxLayout;
        auto* r = new QRadioButton(choices[i], group);
        Rgartikel->addButton(r, i);
        row->addWidget(r);
        if (i == 1)
            row->addWidget(Enagyobb);
        if (i == 2)
            row->addWidget(Ekissebb);
        grid->addLayout(row);
    }
    // idClicked is emitted for clicks only, so this preset starts no read.
    Rgartikel->button(0)->setChecked(true);
    // Each keystroke in a bound reads the list again, even while the other choice is checked.
    for (QLineEdit* e : {Enagyobb, Ekissebb}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this] { reread(); });
    }
    connect(Rgartikel, &QButtonGroup::idClicked, this, [this] { reread(); });

    BtnSchlissen = new QPushButton(QStringLiteral("Schlissen"), this);
    BtnSchlissen->setObjectName(QStringLiteral("BtnSchlissen"));
    connect(BtnSchlissen, &QPushButton::clicked, this, &QDialog::accept);

    MenuBar = new QMenuBar(this);
    QMenu* menu = MenuBar->addMenu(QStringLiteral("Bestand"));
    menu->addAction(QStringLiteral("Drucken"), this, [this] { TFrmqrkezlet::show(this, m_lines, false, m_prompter); });
    menu->addAction(QStringLiteral("Druckseite"), this,
                    [this] { TFrmqrkezlet::show(this, m_lines, true, m_prompter); });
    QMenu* del = menu->addMenu(QStringLiteral("Löschen"));
    del->addAction(QStringLiteral("Null wert"), this, [this] { nullWertClick(); });
    del->addAction(QStringLiteral("Gesamt Bestand"), this, [this] { gesamtBestandClick(); });
    menu->addAction(QStringLiteral("Schließen"), this, &QDialog::accept);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));

    auto* side = new QVBoxLayout;
    side->addWidget(searchLabel);
    side->addWidget(Suchen);
    side->addWidget(group);
    side->addStretch();
    side->addWidget(BtnSchlissen);
    auto* left = new QVBoxLayout;
    left->addWidget(Grid);
    left->addWidget(new GridNavigator(Grid, this));
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MenuBar);
    layout->addLayout(body);
    layout->addWidget(Status);

    connect(Suchen, &QLineEdit::textChanged, this, &TFrmraktar::searchChanged);

    // This is only the default way of asking; the member can be replaced by another function.
    askPassword = [this] {
        return WidgetPrompter::askIn(this, Warehouse::passwordCaption(), Warehouse::passwordPrompt(), {}, true);
    };
}

// checkedId() is -1 when no button is checked, which counts as 0, "Alles". Both bounds are handed
// over as typed text, whichever choice is active.
WarehouseFilter TFrmraktar::filter() const {
    return {Rgartikel->checkedId() < 0 ? 0 : Rgartikel->checkedId(), Enagyobb->text(), Ekissebb->text()};
}

void TFrmraktar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

void TFrmraktar::FormActivate() {
    Suchen->setFocus();
    Status->setText(QStringLiteral("Raktár készlet megtekintése"));
    reread();
}

// Keeps the position, not the line: if row 5 was current, row 5 is selected again even if another
// article now stands there. Without a current row the index is -1, which becomes 0.
void TFrmraktar::reread() {
    const int row = std::max(0, Grid->currentIndex().row());
    m_lines = m_warehouse.lines(filter());
    QList<QVariantList> rows;
    for (const WarehouseLine& l : m_lines)
        rows.append({l.bsnr, l.artikel, l.megnevezes, l.cse, l.darab});
    m_model->setRows(rows);
    GridNavigator::moveTo(Grid, row);
}

// A negative result means no match and leaves the current row alone.
void TFrmraktar::searchChanged(const QString& text) {
    const int row = Warehouse::searchRow(m_lines, text);
    if (row >= 0)
        GridNavigator::moveTo(Grid, row);
}

// The filter in force goes along with the request, and the list is then read again.
void TFrmraktar::nullWertClick() {
    m_warehouse.clearZero(filter());
    reread();
}

// With no askPassword function set, clearAll receives an empty optional. The list is read again
// whatever the outcome.
void TFrmraktar::gesamtBestandClick() {
    m_warehouse.clearAll(askPassword ? askPassword() : std::nullopt);
    reread();
}

bool TFrmraktar::eventFilter(QObject* watched, QEvent* e) {
    // The bound edits take digits and Backspace; Enter moves on.
    if ((watched == Enagyobb || watched == Ekissebb) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter is consumed here. Passed on, it would reach the dialog and could press its default
        // button, closing the window.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        const QString t = k->text();
        const bool navigation = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Left ||
                                k->key() == Qt::Key_Right || k->key() == Qt::Key_Home || k->key() == Qt::Key_End ||
                                k->key() == Qt::Key_Delete || k->key() == Qt::Key_Escape;
        // "7" passes, while "a" or "-" beeps and is swallowed. Keys that produce no text, such as
        // Shift, pass as well.
        if (k->key() != Qt::Key_Backspace && !navigation && !(t.size() == 1 && t[0].isDigit()) && !t.isEmpty()) {
            m_prompter.beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace hv
