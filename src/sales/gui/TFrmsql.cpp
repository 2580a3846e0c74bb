/*
 * Builds the group selection window and carries the entered conditions through to a printed list.
 * selectClick() reads the three condition rows, lets GroupSelection run them and puts the articles
 * into m_model, which feeds the grid. printClick() takes the articles from that same model, fills
 * the partial summary, prepares a report through the order print service and hands it to preview
 * or printer. The print buttons start disabled, so a selection has to come first.
 * showCurrentFields() keeps a read-only sample under each field choice and follows both the choice
 * and the grid row.
 */
#include "sales/gui/TFrmsql.h"

#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "orders/OrderPrintInputs.h"
#include "orders/gui/PanelPrompter.h"
#include "orders/gui/TFrmqrosszesit.h"
#include "platform/NumberFormat.h"
#include "sales/gui/SalesWidgets.h"
#include "sales/gui/SelectionResultModel.h"
#include "session/AppContext.h"
#include "ui/GridColumns.h"
#include "ui/ReportPreview.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

TFrmsql::TFrmsql(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("TFrmsql"));
    setWindowTitle(QStringLiteral("Artikel-Grupp auswahlen"));
    // build() has to come first: the prompter takes the progress widgets created there, and the
    // selection in turn takes the prompter.
    build();
    m_prompter = std::make_unique<PanelPrompter>(*ctx.prompter, m_progressPanel, m_progressCaption, m_progress);
    m_selection = std::make_unique<GroupSelection>(*ctx.dm, *m_prompter);
}

// Defined here because the header only declares PanelPrompter, and deleting it through the
// unique_ptr needs the complete type.
TFrmsql::~TFrmsql() = default;

void TFrmsql::build() {
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Filter bedingung"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    root->addWidget(title);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Field"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Bedingung"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Wert"), this), 0, 3);
    for (int i = 0; i < 3; ++i) {
        ConditionRow& r = rows[size_t(i)];
        const int line = 1 + i * 2;
        if (i > 0) {
            auto* l = new QComboBox(this);
            l->addItems({QStringLiteral("-"), QStringLiteral("OR"), QStringLiteral("AND")});
            l->setCurrentIndex(-1);
            logic[size_t(i - 1)] = l;
            g->addWidget(new QLabel(QStringLiteral("Logic"), this), line - 1, 0, Qt::AlignBottom);
            g->addWidget(l, line, 0);
        }
        r.field = new QComboBox(this);
        // The blank entry shifts the captions by one, so index 1 in the later rows is the same
        // caption as index 0 in the first row.
        if (i > 0)
            r.field->addItem(QString());
        r.field->addItems(selectionFieldCaptions());
        r.field->setCurrentIndex(i > 0 ? 1 : 0); // "Keine filter"
        r.op = new QComboBox(this);
        r.op->addItems(selectionOpCaptions(i + 1));
        // No comparison is preselected; until one is chosen, conditions() leaves op at its
        // default.
        r.op->setCurrentIndex(-1);
        r.value = new QLineEdit(QStringLiteral("%"), this);
        r.current = new QLineEdit(this);
        r.current->setReadOnly(true);
        r.current->setFocusPolicy(Qt::NoFocus);
        g->addWidget(r.field, line, 1);
        g->addWidget(r.op, line, 2);
        g->addWidget(r.value, line, 3);
        g->addWidget(r.current, line + 1, 1);
        // Connected after the box has been filled and preset, because those steps change the index
        // too, and showCurrentFields() needs the grid, its model and all three rows, which are not
        // there yet.
        connect(r.field, &QComboBox::currentIndexChanged, this, [this] { showCurrentFields(); });
    }
    root->addLayout(g);

    auto* buttons = new QHBoxLayout;
    BtnSelect = new QPushButton(QStringLiteral("Select"), this);
    BtnSelect->setDefault(true);
    BtnDrucken = new QPushButton(QStringLiteral("Drucken"), this);
    BtnDruckseite = new QPushButton(QStringLiteral("Druckseite"), this);
    BtnAbrechen = new QPushButton(QStringLiteral("Abrechen"), this);
    for (QPushButton* b : {BtnSelect, BtnDrucken, BtnDruckseite, BtnAbrechen})
        buttons->addWidget(b);
    buttons->addStretch();
    root->addLayout(buttons);
    connect(BtnSelect, &QPushButton::clicked, this, [this] { selectClick(); });
    connect(BtnDrucken, &QPushButton::clicked, this, [this] { printClick(false); });
    connect(BtnDruckseite, &QPushButton::clicked, this, [this] { printClick(true); });
    connect(BtnAbrechen, &QPushButton::clicked, this, &QDialog::reject);
    BtnDrucken->setEnabled(false);
    BtnDruckseite->setEnabled(false);

    Grid = new QTableView(this);
    m_model = new SelectionResultModel(this);
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 4);
    fitColumnsToContent(Grid);
    root->addWidget(Grid, 1);
    // setModel() gives the view a new selection model, so this connection must follow it.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrentFields(); });

    const ProgressPanel progress = makeProgressPanel(this, false);
    m_progressPanel = progress.frame;
    m_progressCaption = progress.caption;
    m_progress = progress.bar;
    root->addWidget(m_progressPanel);
    m_panels = addStatusPanels(root, this, {QStringLiteral("Record menge:"), QString()});
    resize(900, 600);
}

void TFrmsql::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TFrmsql::FormShow() {
    BtnAbrechen->setEnabled(true);
    m_progressPanel->hide();
    showCurrentFields();
    rows[0].field->setFocus();
}

SelectionConditions TFrmsql::conditions() const {
    SelectionConditions c;
    for (int i = 0; i < 3; ++i) {
        const ConditionRow& r = rows[size_t(i)];
        // A text that names no field, such as the blank entry of the later rows, counts as None.
        c[size_t(i)].field = selectionFieldFrom(r.field->currentText()).value_or(SelectionField::None);
        if (r.op->currentIndex() >= 0)
            c[size_t(i)].op = selectionOpFrom(r.op->currentText());
        c[size_t(i)].value = r.value->text();
    }
    return c;
}

SelectionLogics TFrmsql::logics() const {
    return {selectionLogicFrom(logic[0]->currentText()), selectionLogicFrom(logic[1]->currentText())};
}

// Under each field choice: that field of the current article (at first the
// local price of the catalogue's first article).
void TFrmsql::showCurrentFields() {
    const QModelIndex cur = Grid->currentIndex();
    const bool haveRow = cur.isValid() && cur.row() < m_model->articles().size();
    std::optional<Row> first;
    // Without a usable grid row the samples come from the article with the lowest BSNR. It is read
    // once per call and shared by the three rows.
    if (!haveRow) {
        const auto r = m_ctx.dm->store().select(QStringLiteral("arlista"),
                                                QStringLiteral("\"BSNR\" = (SELECT min(\"BSNR\") FROM arlista)"));
        if (!r.isEmpty())
            first = r.first();
    }
    for (ConditionRow& r : rows) {
        const SelectionField field = selectionFieldFrom(r.field->currentText()).value_or(SelectionField::None);
        QString text;
        if (haveRow) {
            const SelectedArticle& a = m_model->articles()[cur.row()];
            switch (field) {
            case SelectionField::None:
                break;
            case SelectionField::Artikel:
                text = a.artikel;
                break;
            case SelectionField::BezeichnHu:
                text = a.bezeichn;
                break;
            case SelectionField::Nemet:
                text = a.nemet;
                break;
            case SelectionField::Szerb:
                text = a.szerb;
                break;
            case SelectionField::Bsnr:
                text = a.bsnr;
                break;
            case SelectionField::Group:
                text = a.grupp.toString();
                break;
            case SelectionField::Line:
                text = a.wg.toString();
                break;
            }
        } else if (first) {
            // Indexed by the numeric value of SelectionField, so the order must follow the enum. A
            // null entry leaves the sample empty.
            static const char* columns[] = {nullptr, "ARTIKEL", "BEZEICHN", "Nemet", "Szerb", "BSNR", "Grupp", nullptr};
            // None has no column of its own; it shows the price here, but stays empty once a grid
            // row is current.
            if (field == SelectionField::None) {
                const QVariant ar =
                    m_ctx.dm->value(*findDataset(QStringLiteral("Tblarlista")), *first, QStringLiteral("ar"));
                text = ar.isNull() ? QString() : formatNumber(ar.toDouble(), QStringLiteral("### ### ###"));
            } else if (const char* c = columns[int(field)]) {
                text = first->value(QString::fromLatin1(c)).toString();
            }
        }
        r.current->setText(text);
    }
}

void TFrmsql::selectClick() {
    // The print buttons come back on before the query runs, so they are enabled after a failed or
    // empty selection as well.
    BtnDrucken->setEnabled(true);
    BtnDruckseite->setEnabled(true);
    const auto result = m_selection->select(conditions(), logics());
    // A missing result is not the same as an empty one: the missing one ends here, while an empty
    // list goes on and sets the record count to 0.
    if (!result) {
        m_model->setArticles({}); // the grid stays empty, the counts as they were
        return;
    }
    m_model->setArticles(*result);
    m_panels[0]->setText(QStringLiteral("Record menge: %1").arg(result->size()));
    m_panels[1]->setText(GroupSelection::countText(int(result->size())));
    if (!result->isEmpty()) {
        Grid->setCurrentIndex(m_model->index(0, 0));
    }
    // An empty result makes no row current, so the samples are refreshed here and not left to the
    // row change signal.
    showCurrentFields();
}

void TFrmsql::printClick(bool preview) {
    if (m_ctx.orders)
        m_ctx.orders->FromConfigurator = false;
    // Both print buttons stay off after this call, whatever its outcome; the next selectClick()
    // turns them on again.
    BtnDrucken->setEnabled(false);
    BtnDruckseite->setEnabled(false);
    BtnAbrechen->setEnabled(false);
    // The summary must be filled before the report is prepared, since the list is printed through
    // it. If the fill fails, no report is made and the window stays open.
    const bool filled = m_selection->fillPartialSummary(m_model->articles());
    BtnAbrechen->setEnabled(true); // the window can always be left again
    if (!filled)
        return;
    OrderPrintService& service = TFrmqrosszesit::instance(m_ctx).service();
    const auto report = GroupSelection::prepareReport(service, orderPrintInputs(m_ctx));
    if (!report)
        return;
    // A set hook replaces the report engine completely; its return value is not used.
    if (output) {
        output(*report, preview);
    } else {
        previewOrPrintReport(this, *m_prompter, report->definition, report->data, report->options, preview);
    }
    // A preview closes the window with Accepted, while direct printing leaves it open for another
    // selection.
    if (preview)
        accept();
}

} // namespace hv
