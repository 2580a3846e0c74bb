/*
 * Shows the order list against the stock in a grid and lets the user deduct from the stock, add to
 * it or print the list. The mode has to be set before the window is shown, because showing it
 * activates the booking with that mode. After a booking or a click in the radio group, reread
 * fetches the lines again for the chosen availability and replaces the grid's rows. The booking
 * object owns the decision which of the two booking buttons may be used.
 */
#include "orders/gui/Tfrmkeszlet.h"

#include "orders/gui/TFrmQrKimutat.h"
#include "ui/GridColumns.h"
#include "ui/GridNavigator.h"
#include "ui/ListTableModel.h"
#include "ui/NamedButton.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

Tfrmkeszlet::Tfrmkeszlet(TDM& dm, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter), m_booking(dm, prompter) {
    setObjectName(QStringLiteral("Tfrmkeszlet"));
    setWindowTitle(QStringLiteral("Lager bestand"));
    // Wide enough for a whole description beside the numbers.
    resize(960, 560);

    // The columns are matched by position with the six values appended in reread, so a column
    // added, removed or moved here needs the same change there.
    m_model = new ListTableModel({{QStringLiteral("BSNR")},
                                  {QStringLiteral("Artikel Nr.")},
                                  {QStringLiteral("Bezeichnung")},
                                  {QStringLiteral("PE"), true},
                                  {QStringLiteral("Auftrag m"), true, false, true},
                                  {QStringLiteral("Bestand"), true}},
                                 this);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    fitColumnsToContent(Grid);
    Grid->verticalHeader()->hide();

    auto button = [this](const QString& text, const char* name) { return namedButton(text, name, this); };
    BtnAbrechn = button(QStringLiteral("&Abrechn."), "BtnAbrechn");
    BtnVermehr = button(QStringLiteral("&Vermehr."), "BtnVermehr");
    BtnDrucken = button(QStringLiteral("Druc&ken"), "BtnDrucken");
    BtnDruckseite = button(QStringLiteral("&Druckseite"), "BtnDruckseite");
    BtnSchliessen = button(QStringLiteral("Schließen"), "BtnSchliessen");

    auto* group = new QGroupBox(QStringLiteral("Artikel -list"), this);
    auto* gl = new QVBoxLayout(group);
    Rgartikel = new QButtonGroup(this);
    const QStringList choices{QStringLiteral("Alles position"), QStringLiteral("Ver fügbar"), QStringLiteral("Fehlen")};
    // The index doubles as the button id, 0 to 2, and availability() passes that id on; reordering
    // the choices changes what each one filters.
    for (int i = 0; i < choices.size(); ++i) {
        auto* r = new QRadioButton(choices[i], group);
        Rgartikel->addButton(r, i);
        gl->addWidget(r);
    }
    // One button must be checked from the start, as checkedId() would otherwise give -1.
    Rgartikel->button(0)->setChecked(true);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));

    auto* side = new QVBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(BtnAbrechn), static_cast<QWidget*>(BtnVermehr), static_cast<QWidget*>(group),
          static_cast<QWidget*>(BtnDrucken), static_cast<QWidget*>(BtnDruckseite)})
        side->addWidget(w);
    side->addStretch();
    side->addWidget(BtnSchliessen);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(Grid);
    left->addWidget(new GridNavigator(Grid, this));
    // Stretch 1 gives all extra width to the grid side; the button column keeps its natural width.
    top->addLayout(left, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Status);

    connect(BtnAbrechn, &QPushButton::clicked, this, [this] {
        // Disabled for the whole call, so that a second click cannot start the deduction again
        // should the call run an event loop, as a message box does. Afterwards the booking decides
        // whether the button comes back.
        BtnAbrechn->setEnabled(false);
        m_booking.deduct();
        BtnAbrechn->setEnabled(m_booking.deductEnabled());
        reread();
    });
    connect(BtnVermehr, &QPushButton::clicked, this, [this] {
        BtnVermehr->setEnabled(false);
        m_booking.add();
        BtnVermehr->setEnabled(m_booking.addEnabled());
        reread();
    });
    connect(BtnDrucken, &QPushButton::clicked, this, [this] { printClick(false); });
    connect(BtnDruckseite, &QPushButton::clicked, this, [this] { printClick(true); });
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    // idClicked is sent for clicks, not for setChecked(), so code that changes the choice has to
    // call reread() itself.
    connect(Rgartikel, &QButtonGroup::idClicked, this, [this] { reread(); });
}

Availability Tfrmkeszlet::availability() const {
    return availabilityOf(Rgartikel->checkedId());
}

void Tfrmkeszlet::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

void Tfrmkeszlet::FormActivate() {
    Status->setText(QStringLiteral("Alkatrész levonás, hozzáadás"));
    // Activation comes first, since the button states and the lines below are asked of the booking
    // in its new mode.
    m_booking.activate(m_mode);
    BtnAbrechn->setEnabled(m_booking.deductEnabled());
    BtnVermehr->setEnabled(m_booking.addEnabled());
    reread();
    Grid->setFocus();
}

void Tfrmkeszlet::reread() {
    // Taken before setRows replaces the rows. Without a current row the index gives -1, which
    // becomes 0. It is the row number that is kept, not the article: row 3 stays row 3 even if
    // another filter puts a different article there.
    const int row = std::max(0, Grid->currentIndex().row());
    QList<QVariantList> rows;
    for (const StockLine& l : m_booking.lines(availability()))
        rows.append({l.bsnr, l.artikel, l.megnevezes, l.pe, l.darab, l.stock});
    m_model->setRows(rows);
    GridNavigator::moveTo(Grid, row);
}

void Tfrmkeszlet::printClick(bool preview) {
    // Fetches the lines again with the current filter instead of taking the grid's rows, so the
    // printout follows the booking's present state.
    TFrmQrKimutat::show(this, m_booking.lines(availability()), availability(), preview, m_prompter);
}

} // namespace hv
