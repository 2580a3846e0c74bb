/*
 * Runs the article search window as a view of ArticleSearchModel. Typing, grid clicks, navigator
 * buttons and focus moves are passed to the model, and most of them are followed by
 * syncFromModel(), which writes the model's state back into the widgets. While that runs,
 * m_syncing keeps the widgets' own signals from being taken for user input. openModal() prepares
 * the model and the grid before the dialog shows; takeClick() ends it by handing the article to an
 * order collection.
 */
#include "sales/gui/TFrmkeres.h"

#include "data/TDM.h"
#include "platform/NumberFormat.h"
#include "sales/gui/PriceListModel.h"
#include "sales/gui/SalesWidgets.h"
#include "ui/GridColumns.h"
#include "ui/NavigatorButtons.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace hv {

namespace {

// Order numbers and article codes are entered in upper case.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    // Changes the case in place and refuses nothing. The validator runs before textEdited is
    // emitted, so the search gets the upper-case text.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

TFrmkeres::TFrmkeres(ArticleSearchModel& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setObjectName(QStringLiteral("TFrmkeres"));
    setWindowTitle(QStringLiteral("Suchen\\Preis"));
    build();
}

// Null for a field that build() did not add.
QLineEdit* TFrmkeres::detail(const QString& field) const {
    return m_details.value(field);
}

void TFrmkeres::build() {
    auto* root = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    root->setMenuBar(menuBar);
    QMenu* settings = menuBar->addMenu(QStringLiteral("Einstellung"));
    auto* modes = new QActionGroup(this);
    const auto addMode = [&](ArticleSearchModel::Mode m) {
        QAction* a = settings->addAction(ArticleSearchModel::modeCaption(m));
        a->setCheckable(true);
        modes->addAction(a);
        // triggered comes only from the user's choice, so the setChecked calls in applyTabOrder()
        // do not lead back here.
        connect(a, &QAction::triggered, this, [this, m] { modeClick(m); });
        return a;
    };
    ActBsnr = addMode(ArticleSearchModel::Mode::Bsnr);
    ActArtikel = addMode(ArticleSearchModel::Mode::Artikel);
    ActBezeichnung = addMode(ArticleSearchModel::Mode::Description);
    QAction* close = menuBar->addAction(QStringLiteral("Schlißen"));
    connect(close, &QAction::triggered, this, &QDialog::reject);

    auto* search = new QGroupBox(QStringLiteral("Suchen"), this);
    auto* form = new QFormLayout(search);
    EBsnr = new QLineEdit(search);
    EBsnr->setMaxLength(15);
    EBsnr->setValidator(new UpperCase(EBsnr));
    EArtikel = new QLineEdit(search);
    EArtikel->setMaxLength(20);
    EArtikel->setValidator(new UpperCase(EArtikel));
    EBezeichnung = new QLineEdit(search);
    form->addRow(QStringLiteral("BSNR:"), EBsnr);
    form->addRow(QStringLiteral("Artikel Nr.:"), EArtikel);
    form->addRow(QStringLiteral("Bezeichnung:"), EBezeichnung);
    CbContains = new QCheckBox(QStringLiteral("Enthält"), search);
    CbContains->setToolTip(QStringLiteral("Nur Artikel, deren Suchfeld den Text enthält"));
    form->addRow(QString(), CbContains);

    auto* top = new QHBoxLayout;
    top->addWidget(search, 2);
    auto* details = new QGroupBox(this);
    auto* dform = new QFormLayout(details);
    // The field name is both the key in m_details and the name syncFromModel() asks the data for,
    // so adding a line here is enough to have it filled.
    const auto addDetail = [&](const QString& caption, const QString& field) {
        auto* e = new QLineEdit(details);
        e->setReadOnly(true);
        // The details can be clicked to copy their text but are left out of the Tab walk.
        e->setFocusPolicy(Qt::ClickFocus);
        m_details.insert(field, e);
        dform->addRow(caption, e);
    };
    addDetail(QStringLiteral("BSNR:"), QStringLiteral("BSNR"));
    addDetail(QStringLiteral("BSNR2:"), QStringLiteral("BSNR2"));
    addDetail(QStringLiteral("PE"), QStringLiteral("PE"));
    addDetail(QString(), QStringLiteral("Kpe"));
    addDetail(QStringLiteral("Preis"), QStringLiteral("PREIS"));
    addDetail(QString(), QStringLiteral("Epreis"));
    addDetail(QStringLiteral("Gewicht (Kg)"), QStringLiteral("Kpreis"));
    addDetail(QString(), QStringLiteral("nev"));
    top->addWidget(details, 1);
    root->addLayout(top);

    auto* title = new QLabel(QStringLiteral("Preiseliste"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    root->addWidget(title);

    Grid = new QTableView(this);
    m_grid = new PriceListModel(m_model, this);
    Grid->setModel(m_grid);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With fixed heights the view need not ask the rows for their sizes, which would read them
    // through PriceListModel.
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 4);
    Grid->verticalHeader()->hide();
    fitColumnsToContent(Grid);
    root->addWidget(Grid, 1);
    // A row chosen by mouse or keys moves the model. syncFromModel() sets the current row itself,
    // and without the m_syncing test that would come back here as a new move.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (m_syncing || !i.isValid())
            return;
        m_model.moveTo(i.row());
        syncFromModel();
    });
    connect(Grid, &QTableView::doubleClicked, this, [this] { takeClick(); });

    auto* bottom = new QHBoxLayout;
    // The target row is given as a function because it depends on the current row at the time of
    // the click, not when the button is built.
    const auto nav = [&](NavAction a, std::function<int()> row) {
        auto* b = new QToolButton(this);
        dressNavigatorButton(b, a);
        connect(b, &QToolButton::clicked, this, [this, row] {
            // The row is passed on as computed: Prior on row 0 hands -1 to moveTo.
            m_model.moveTo(row());
            syncFromModel();
            Grid->setFocus(); // entering the navigator moves the focus into the grid
        });
        bottom->addWidget(b);
    };
    nav(NavAction::First, [] { return 0; });
    nav(NavAction::Prior, [this] { return m_model.currentRow() - 1; });
    nav(NavAction::Next, [this] { return m_model.currentRow() + 1; });
    nav(NavAction::Last, [this] { return m_model.rowCount() - 1; });
    auto* insert = new QGroupBox(QStringLiteral("Einfügen"), this);
    insert->setObjectName(QStringLiteral("rgbeszur"));
    auto* il = new QHBoxLayout(insert);
    RbBsnr = new QRadioButton(QStringLiteral("BSNR"), insert);
    RbBsnr2 = new QRadioButton(QStringLiteral("BSNR2"), insert);
    RbBsnr->setChecked(true);
    il->addWidget(RbBsnr);
    il->addWidget(RbBsnr2);
    bottom->addWidget(insert);
    bottom->addStretch();
    BtnJa = new QPushButton(QStringLiteral("Ja"), this);
    // Enter in one of the search fields presses this button.
    BtnJa->setDefault(true);
    BtnAbrechen = new QPushButton(QStringLiteral("Abrechen"), this);
    bottom->addWidget(BtnJa);
    bottom->addWidget(BtnAbrechen);
    root->addLayout(bottom);
    connect(BtnJa, &QPushButton::clicked, this, [this] { takeClick(); });
    connect(BtnAbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // One connection is enough: the two buttons exclude each other, so choosing RbBsnr switches
    // RbBsnr2 off and sends false.
    connect(RbBsnr2, &QRadioButton::toggled, this, [this](bool on) { m_model.insertBsnr2 = on; });

    // The first panel keeps its text; syncFromModel() fills panels 1 and 2 by position.
    m_panels = addStatusPanels(root, this, {QStringLiteral(" Árlista"), QString(), QString()});

    // Search while typing.
    connect(EBsnr, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited reports typing only, so the setText calls in syncFromModel() do not start
        // another search.
        m_model.bsnrChanged(t);
        syncFromModel();
    });
    connect(EArtikel, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_model.artikelChanged(t);
        syncFromModel();
    });
    connect(EBezeichnung, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_model.descriptionChanged(t);
        syncFromModel();
    });
    connect(CbContains, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setContainsOnly(on);
        syncFromModel();
    });
    // These are the widgets whose focus moves eventFilter() tells the model about.
    for (QWidget* w : {static_cast<QWidget*>(EBsnr), static_cast<QWidget*>(EArtikel),
                       static_cast<QWidget*>(EBezeichnung), static_cast<QWidget*>(Grid)})
        w->installEventFilter(this);
    resize(860, 620);
}

QLineEdit* TFrmkeres::fieldEdit(ArticleSearchModel::Field f) const {
    switch (f) {
    case ArticleSearchModel::Field::Bsnr:
        return EBsnr;
    case ArticleSearchModel::Field::Artikel:
        return EArtikel;
    case ArticleSearchModel::Field::Description:
        break;
    }
    return EBezeichnung;
}

void TFrmkeres::applyTabOrder() {
    // Tab walks the fields top to bottom as they stand; the search mode's
    // field is where the walk starts (it gets the focus when the window opens).
    QList<QWidget*> order{EBsnr, EArtikel, EBezeichnung, CbContains, Grid};
    // The navigator buttons are direct children and come in the order they were made, First to
    // Last. Tool buttons inside other widgets, such as the menu bar, are left out.
    for (QToolButton* b : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        order << b;
    order << RbBsnr << RbBsnr2 << BtnJa << BtnAbrechen;
    // Links neighbours in pairs: 13 widgets give 12 links, the last from BtnJa to BtnAbrechen.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    // Brings the menu marks in line with the model, which may have changed its mode without a menu
    // click.
    ActBsnr->setChecked(m_model.mode() == ArticleSearchModel::Mode::Bsnr);
    ActArtikel->setChecked(m_model.mode() == ArticleSearchModel::Mode::Artikel);
    ActBezeichnung->setChecked(m_model.mode() == ArticleSearchModel::Mode::Description);
}

// Returns the dialog code, Accepted or Rejected. The model has to be opened before the grid is
// reloaded and synced, as both read their rows from it.
int TFrmkeres::openModal() {
    const bool choose = m_model.insertChoiceEnabled();
    // The parent is the whole "Einfügen" box, so both buttons and the frame are greyed together.
    RbBsnr->parentWidget()->setEnabled(choose);
    // Each opening starts with BSNR. If BSNR2 was left chosen, this also resets insertBsnr2
    // through the toggled signal.
    RbBsnr->setChecked(true);
    m_model.open();
    // If the box was still ticked, this sends toggled and so lifts the filter in the model as
    // well.
    CbContains->setChecked(false);
    // On the first opening this is what lets the grid report rows at all.
    m_grid->reload();
    syncFromModel();
    applyTabOrder();
    return exec();
}

void TFrmkeres::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    QLineEdit* edit = fieldEdit(m_model.focusField());
    m_syncing = true; // the focus comes from the opening, not from the user
    edit->setFocus();
    // With the old text selected, the first key typed replaces it.
    edit->selectAll();
    m_syncing = false;
}

// Turns focus changes of the watched widgets into the model's enter and leave calls. It only
// watches: the event still goes on to the widget.
bool TFrmkeres::eventFilter(QObject* watched, QEvent* e) {
    // Only moves between the controls count, as entering and leaving a field did;
    // switching to another window and back does not.
    const auto* fe = dynamic_cast<QFocusEvent*>(e);
    const bool fromControl = fe && fe->reason() != Qt::ActiveWindowFocusReason && fe->reason() != Qt::PopupFocusReason;
    if (!m_syncing && fromControl) {
        const bool in = e->type() == QEvent::FocusIn;
        // The article field has no leave step, and the description and the grid have no enter
        // step; those two share one leave call.
        if (watched == EBsnr)
            in ? m_model.enterBsnrField() : m_model.leaveBsnrField();
        else if (watched == EArtikel)
            in ? m_model.enterArtikelField() : void();
        else if ((watched == EBezeichnung || watched == Grid) && !in)
            m_model.leaveGridOrDescription();
        // Qt reports the leaving before the entering. Going from EBsnr to EArtikel,
        // leaveBsnrField() runs first, so this one refresh shows the outcome of both calls.
        if (in && (watched == EBsnr || watched == EArtikel))
            syncFromModel();
    }
    return QDialog::eventFilter(watched, e);
}

// Copies the model's state into the fields, the grid, the details and the panels. It has to follow
// calls that change the model, which does not notify the window here. EBezeichnung is not written,
// so its text stays as typed.
void TFrmkeres::syncFromModel() {
    m_syncing = true;
    // Setting a text puts the cursor at the end, so an equal text is left alone; otherwise typing
    // in the middle of a field would lose its place.
    if (EBsnr->text() != m_model.bsnrText)
        EBsnr->setText(m_model.bsnrText);
    if (EArtikel->text() != m_model.artikelText)
        EArtikel->setText(m_model.artikelText);
    // The counts differ only before the grid's first reload, when it reports 0. Later both come
    // from the same model, so a new order or filter is noticed by its layout version.
    if (m_model.layoutVersion() != m_shownLayout || m_grid->rowCount() != m_model.rowCount()) {
        m_grid->reload();
        m_shownLayout = m_model.layoutVersion();
    }
    // An empty list has no row to select; the details below are still refreshed.
    if (m_model.rowCount() > 0) {
        const QModelIndex idx = m_grid->index(m_model.currentRow(), 0);
        Grid->setCurrentIndex(idx);
        Grid->scrollTo(idx, QAbstractItemView::PositionAtCenter);
    }
    const auto row = m_model.current();
    const DatasetDef* ds = findDataset(QStringLiteral("Tblarlista"));
    const QChar dec = localeDecimalSeparator();
    for (auto it = m_details.begin(); it != m_details.end(); ++it) {
        // Without a current row the value stays null, and its text clears the field, so no details
        // of an earlier article remain.
        QVariant v = row ? m_model.dm().value(*ds, *row, it.key()) : QVariant();
        QString text;
        if (!v.isNull() && (it.key() == QLatin1String("PREIS") || it.key() == QLatin1String("Epreis") ||
                            it.key() == QLatin1String("Kpreis")))
            text = formatNumber(v.toDouble(), QStringLiteral("0.00##"), dec);
        else
            text = v.toString();
        it.value()->setText(text);
    }
    m_panels[1]->setText(m_model.countText());
    m_panels[2]->setText(m_model.currentText());
    m_syncing = false;
}

// Serves both the Ja button and a double click in the grid. For a price query the window just
// closes as accepted, and nothing is inserted.
void TFrmkeres::takeClick() {
    if (m_model.target() == ArticleSearchModel::Target::PriceOnly) {
        accept();
        return;
    }
    // The collection is fetched at the moment of taking. If no callback is set or it returns null,
    // there is nowhere to insert, and the window closes as rejected.
    OrderCollection* oc = orders ? orders() : nullptr;
    if (!oc) {
        reject();
        return;
    }
    // If the model does not take the article, the window stays open for another choice.
    if (m_model.take(*oc))
        accept();
}

// The mode is set first, because the menu marks and the field to focus are both read from the
// model. The focus move then passes through eventFilter() like one made by the user.
void TFrmkeres::modeClick(ArticleSearchModel::Mode m) {
    m_model.chooseMode(m);
    applyTabOrder();
    fieldEdit(m_model.focusField())->setFocus();
}

} // namespace hv
