// The order collection window: what its buttons, menus and keys do.
#include "configurator/SelectionModel.h"
#include "data/TDM.h"
#include "orders/gui/OrderGridModel.h"
#include "orders/gui/PanelPrompter.h"
#include "orders/gui/TFrmkigyujt.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

namespace hv {

// QDialog handles the event first, then every showing runs FormActivate, so a window shown again
// reads its lists anew.
void TFrmkigyujt::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

// QDialog's accept() and reject() both end in done(), so the two grid layouts are saved whichever
// way the dialog closes.
void TFrmkigyujt::done(int r) {
    saveLayout(OrderGrid::Partial);
    saveLayout(OrderGrid::Order);
    QDialog::done(r);
}

// The selection model decides when there is one. Without it only the "Kod" of the tarolo row is
// known and the other two fields are 0; a missing or non-numeric "Kod" also becomes 0.
DialogChoice TFrmkigyujt::dialogChoice() {
    if (m_ctx.selection)
        return dialogChoiceFrom(*m_ctx.selection);
    return {m_ctx.dm->tarolo().value(QStringLiteral("Kod")).toInt(), 0, 0};
}

// The order matters: activate() settles the exchange state first, and refreshView then reads the
// lists. When activate() reports that automatic exchange was switched off, the setting is written
// back so that both agree. refreshView restores the current rows of both grids; the moveTo after
// it overrides this for the partial summary only, which starts on its first row.
void TFrmkigyujt::FormActivate() {
    updateHookedEntries();
    const OrderActivation r = m_orders->activate(dialogChoice());
    if (r.autoExchangeSwitchedOff && m_ctx.settings)
        m_ctx.settings->setAutoExchange(false);
    if (r.autoExchange)
        Eprofil->setText(r.profileFieldText);
    Eprofil->setVisible(r.autoExchange && r.profileFieldVisible);
    refreshView(true);
    moveTo(OrderGrid::Partial, 0);
}

// Keeps both the position and the rowid of each grid's current row, with index 0 for Partial and 1
// for Order. The rowid finds the line again if it has moved, and the position serves if it has
// gone. A grid without a current row gives 0 for both.
TFrmkigyujt::CurrentLines TFrmkigyujt::currentLines() const {
    CurrentLines c;
    for (OrderGrid g : {OrderGrid::Partial, OrderGrid::Order}) {
        const int i = g == OrderGrid::Partial ? 0 : 1;
        const QModelIndex idx = view(g)->currentIndex();
        c.row[i] = idx.isValid() ? idx.row() : 0;
        c.rowid[i] = idx.isValid() ? model(g)->rowidAt(idx.row()) : 0;
    }
    return c;
}

// Looks for the line by rowid and falls back to its old position. If row 4 of rows 0 to 4 was
// deleted, its rowid is not found, position 4 is used and moveTo clamps it to the new last row 3.
void TFrmkigyujt::restoreCurrentLines(const CurrentLines& c) {
    for (OrderGrid g : {OrderGrid::Partial, OrderGrid::Order}) {
        const int i = g == OrderGrid::Partial ? 0 : 1;
        const int row = model(g)->rowOf(c.rowid[i]);
        moveTo(g, row >= 0 ? row : c.row[i]);
    }
}

namespace {

// The tables the two lists are read from.
const char* const listTables[5] = {"reszosszesit", "osszesit", "arlista", "rabat", "tarolo"};

} // namespace

// Call this only when the models are being brought up to the store's present state. The numbers
// say which state the shown lines belong to, and a snapshot taken at another moment would let
// listsInSync accept stale lines.
void TFrmkigyujt::rememberGenerations() {
    const Store& st = m_ctx.dm->store();
    for (int i = 0; i < 5; ++i)
        m_generations[std::size_t(i)] = st.generation(QLatin1String(listTables[i]));
    m_generationsValid = true;
}

// Tells whether the shown lines still match the store, allowing exactly the given number of writes
// to the changed list's own table. That relies on listTables starting with the Partial table and
// then the Order table. With a remembered generation of 7 and one write, the own table must stand
// at 8 and the other four must be unchanged; 9 means something else was written too, and the
// answer is false.
bool TFrmkigyujt::listsInSync(OrderGrid changed, int writes) const {
    if (!m_generationsValid || m_ctx.dm->PartialChanged || m_ctx.dm->OrderListChanged)
        return false;
    const Store& st = m_ctx.dm->store();
    const int own = changed == OrderGrid::Partial ? 0 : 1;
    for (int i = 0; i < 5; ++i)
        if (st.generation(QLatin1String(listTables[i])) != m_generations[std::size_t(i)] + (i == own ? writes : 0))
            return false;
    return true;
}

// The full read. The current lines must be taken before setLines replaces the rows their indexes
// refer to, and the marks are set after the new lines are in. The generations are remembered after
// the read, so writes made during refresh() do not count as later changes.
void TFrmkigyujt::refreshView(bool withFocus) {
    const CurrentLines current = currentLines();
    const OrderView v = m_orders->refresh(withFocus);
    rememberGenerations();
    m_partialModel->setLines(v.partial);
    m_orderModel->setLines(v.order);
    if (lineMarks)
        for (OrderGrid g : {OrderGrid::Partial, OrderGrid::Order})
            model(g)->setMarkedLines(lineMarks(g));
    // The current row stays selected.
    restoreCurrentLines(current);
    applyButtons(v.buttons);
}

// Tries to bring one changed line into the grids without a full read. On false neither model has
// been touched and the change flag is as it was, so the caller must run refreshView. On true the
// lines, marks, buttons and generations are up to date, but restoring the current row is left to
// the caller.
bool TFrmkigyujt::updateOneLine(OrderGrid g, qint64 rowid, bool deleted) {
    // An open cell editor goes without being committed only when the grids are reset.
    for (QTableView* v : {DBGridr, DBGrido})
        for (const QWidget* c : v->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!c->isHidden())
                return false;
    // Exactly the one write of this change, and the flag it set: anything
    // more and the lists are read whole.
    bool& changedFlag = g == OrderGrid::Partial ? m_ctx.dm->PartialChanged : m_ctx.dm->OrderListChanged;
    // listsInSync refuses while either flag is set, so this list's own flag is lowered for the
    // test. The failure paths put it back, so the full read that follows still finds it. A flag
    // set for the other list is left alone and forces that full read.
    const bool flag = changedFlag;
    changedFlag = false;
    if (!listsInSync(g, 1)) {
        changedFlag = flag;
        return false;
    }
    std::optional<OrderLine> line;
    if (!deleted) {
        line = m_orders->line(g, rowid);
        if (!line) { // gone or not priced: the full read shows why
            changedFlag = flag;
            return false;
        }
    }
    // As a refresh, the lines being added are dropped.
    for (OrderGrid each : {OrderGrid::Partial, OrderGrid::Order})
        model(each)->dropPendingLine();
    if (deleted)
        model(g)->removeLine(rowid);
    else
        model(g)->updateLine(*line);
    // Takes the write just shown into the snapshot. If the table went from 7 to 8, the next single
    // change is expected at 9; without this step it would be refused.
    rememberGenerations();
    if (lineMarks)
        for (OrderGrid each : {OrderGrid::Partial, OrderGrid::Order})
            model(each)->setMarkedLines(lineMarks(each));
    applyButtons(m_orders->buttonStates(m_partialModel->lines(), m_orderModel->lines(), false));
    return true;
}

// The current rows are noted before the models change. refreshView does its own noting and
// restoring, hence the early return.
void TFrmkigyujt::afterLineChanged(OrderGrid g, qint64 rowid, bool deleted) {
    const CurrentLines current = currentLines();
    if (!updateOneLine(g, rowid, deleted)) {
        refreshView(false);
        return;
    }
    restoreCurrentLines(current);
}

// An entry that needs a hook is enabled only while that hook is set, whatever the button states
// say. Print and preview of the order list depend on the hook alone, those of the partial summary
// on their state as well.
void TFrmkigyujt::applyButtons(const ButtonStates& b) {
    m_buttons = b;
    GridButtons& p = partialButtons;
    p.change->setEnabled(b.partialChange);
    p.remove->setEnabled(b.partialDelete);
    p.print->setEnabled(b.partialPrint && bool(onPrint));
    p.preview->setEnabled(b.partialPreview && bool(onPrint));
    p.clear->setEnabled(b.partialClear);
    p.exchange->setEnabled(b.partialExchange && bool(onProfileExchange));
    BtnZusammen->setEnabled(b.merge);
    GridButtons& o = orderButtons;
    o.change->setEnabled(b.orderChange);
    o.remove->setEnabled(b.orderDelete);
    o.clear->setEnabled(b.orderClear);
    o.print->setEnabled(bool(onPrint));
    o.preview->setEnabled(bool(onPrint));
    o.exchange->setEnabled(b.orderExchange && bool(onProfileExchange));
    // Panel i shows text i. The width is worked out anew each time from the panelWidth property,
    // so a panel also shrinks back: with a panelWidth of 100, a hint of 130 gives 130 and a later
    // hint of 60 gives 100. Panel 3 keeps the width it has.
    for (int i = 1; i < 6; ++i) {
        QLabel* l = m_panels[i];
        l->setText(b.panels[std::size_t(i)]);
        // A total wider than its panel widens the panel rather than being cut off.
        if (i != 3)
            l->setFixedWidth(std::max(l->property("panelWidth").toInt(), l->sizeHint().width()));
    }
    // Any other focus value leaves the keyboard focus where it is.
    if (b.focus == ButtonStates::Focus::Back)
        BtnZurueck->setFocus();
    else if (b.focus == ButtonStates::Focus::Merge)
        BtnZusammen->setFocus();
    updateHookedEntries();
}

// Accepts any row number: with three rows, 7 becomes 2 and -1 becomes 0. An empty grid is left as
// it is.
void TFrmkigyujt::moveTo(OrderGrid g, int row) {
    OrderGridModel* m = model(g);
    QTableView* v = view(g);
    if (m->rowCount() == 0)
        return;
    row = std::clamp(row, 0, m->rowCount() - 1);
    int column = 0;
    const QHeaderView* h = v->horizontalHeader();
    // Columns can be moved and hidden, so the first visible one is searched in screen order and
    // turned into its logical index. If the screen order is 2, 0, 1 and column 2 is hidden, the
    // result is 0.
    for (int visual = 0; visual < h->count(); ++visual)
        if (!v->isColumnHidden(h->logicalIndex(visual))) {
            column = h->logicalIndex(visual);
            break;
        }
    v->setCurrentIndex(m->index(row, column));
}

// The hook must be set, since calling an empty std::function throws.
void TFrmkigyujt::runHook(const std::function<void()>& hook, bool refreshAfter) {
    hook();
    // The window becomes active again when the window the hook opened closes.
    if (refreshAfter)
        FormActivate();
}

// ---- merging and clearing ---------------------------------------------------------------

void TFrmkigyujt::mergeClick() {
    // Stays empty without a selection model, and merge() is then called without a journal source.
    std::optional<JournalSource> journal;
    if (m_ctx.selection)
        journal = journalSourceFrom(*m_ctx.selection);
    // Keeps a second click from starting another merge while this one runs. Enabling it again is
    // provisional: refreshView below sets the state that fits the merged lists.
    BtnZusammen->setEnabled(false);
    m_orders->merge(journal);
    BtnZusammen->setEnabled(true);
    reloadLayout(OrderGrid::Partial);
    reloadLayout(OrderGrid::Order);
    refreshView(true);
    moveTo(OrderGrid::Order, 0);
}

// When clearPartial() returns false nothing is read again. Clearing the order list reports no
// result, so that path always refreshes.
void TFrmkigyujt::clearClick(OrderGrid g) {
    if (g == OrderGrid::Partial) {
        if (!m_orders->clearPartial())
            return;
        refreshView(true);
        reloadLayout(OrderGrid::Partial);
        return;
    }
    m_orders->clearOrderList();
    refreshView(true);
}

// ---- lines ------------------------------------------------------------------------------

void TFrmkigyujt::insertClick(OrderGrid g) {
    OrderGridModel* m = model(g);
    QTableView* v = view(g);
    if (onArticleSearch) {
        const QModelIndex cur = v->currentIndex();
        // Without a current line the rowid is 0. If rowOf finds no line for the rowid, the search
        // hook gets two empty strings.
        const qint64 rowid = cur.isValid() ? m->rowidAt(cur.row()) : 0;
        const int row = m->rowOf(rowid);
        const Row line = row >= 0 ? m->lines().lines[row].row() : Row();
        onArticleSearch(g, true, line.value(QStringLiteral("BSNR")).toString(),
                        row >= 0 ? m_ctx.dm->value(m->dataset(), line, QStringLiteral("rendelesszam")).toString()
                                 : QString());
        refreshView(false);
        v->setFocus();
        return;
    }
    // Typing in the grid needs both columns present and visible, because a new line takes an
    // article number and a quantity.
    const int bsnrColumn = m->columnOf(QStringLiteral("BSNR"));
    const int darabColumn = m->columnOf(QStringLiteral("Darab"));
    if (bsnrColumn < 0 || darabColumn < 0 || v->isColumnHidden(bsnrColumn) || v->isColumnHidden(darabColumn)) {
        // The grid does not show where to type: ask for both.
        Prompter& p = *m_panelPrompter;
        // Cancelling either question ends the insertion with nothing posted. The article is
        // checked before the quantity is asked for.
        const auto bsnr = p.askText(QStringLiteral("BSNR:"), {});
        if (!bsnr || !m_orders->checkArticle(*bsnr))
            return;
        const auto qty = p.askText(QStringLiteral("Stc.:"), QStringLiteral("1"));
        if (!qty)
            return;
        if (m_orders->postLine(g, 0, *bsnr, *qty) == OrderCollection::LineResult::Stored) {
            // Finds the rowid of the posted line by its number, trimmed and in capitals: " ab12 "
            // is looked up as "AB12".
            const auto stored = m_ctx.dm->store().findFirst(OrderCollection::tableOf(g), QStringLiteral("BSNR"),
                                                            bsnr->trimmed().toUpper());
            afterLineStored(g, stored ? stored->rowid : 0, true);
        }
        return;
    }
    // The new line exists only in the model at this point. A refresh of the lists drops it, so
    // none may come between here and the editing.
    const int row = m->appendPendingLine();
    const QModelIndex idx = m->index(row, bsnrColumn);
    v->setFocus();
    v->setCurrentIndex(idx);
    v->edit(idx);
}

void TFrmkigyujt::changeClick(OrderGrid g) {
    OrderGridModel* m = model(g);
    QTableView* v = view(g);
    const QModelIndex cur = v->currentIndex();
    if (!cur.isValid())
        return;
    if (onArticleSearch) {
        const qint64 rowid = m->rowidAt(cur.row());
        const int row = m->rowOf(rowid);
        if (row < 0)
            return;
        const Row line = m->lines().lines[row].row();
        onArticleSearch(g, false, line.value(QStringLiteral("BSNR")).toString(),
                        m_ctx.dm->value(m->dataset(), line, QStringLiteral("rendelesszam")).toString());
        refreshView(false);
        v->setFocus();
        return;
    }
    // The article number is edited if its cell can be, otherwise the quantity. With neither column
    // available the click does nothing.
    int column = m->columnOf(QStringLiteral("BSNR"));
    if (column < 0 || v->isColumnHidden(column) || !m->isEditable(cur.row(), column))
        column = m->columnOf(QStringLiteral("Darab"));
    if (column < 0 || v->isColumnHidden(column))
        return;
    const QModelIndex idx = m->index(cur.row(), column);
    v->setFocus();
    v->setCurrentIndex(idx);
    v->edit(idx);
}

void TFrmkigyujt::deleteClick(OrderGrid g) {
    OrderGridModel* m = model(g);
    QTableView* v = view(g);
    const QModelIndex cur = v->currentIndex();
    if (!cur.isValid())
        return;
    // A line still being added is only taken out of the model; the store is not asked to delete
    // anything.
    if (m->hasPendingLine() && cur.row() == m->pendingRow()) {
        m->dropPendingLine();
    } else {
        // The rowid is read before the deletion, as afterLineChanged needs it to find the line to
        // remove from the grid. If deleteLine returns false, the lists are read whole.
        const qint64 rowid = m->rowidAt(cur.row());
        if (m_orders->deleteLine(g, rowid))
            afterLineChanged(g, rowid, true);
        else
            refreshView(false);
    }
    v->setFocus();
}

// Moves after afterLineChanged, which has put the former row back. If the rowid is not in the
// grid, rowOf gives a negative row and moveTo settles on the first one.
void TFrmkigyujt::afterLineStored(OrderGrid g, qint64 rowid, bool inserted) {
    afterLineChanged(g, rowid, false);
    OrderGridModel* m = model(g);
    // A new line of the partial summary leaves the grid on its last row.
    moveTo(g, g == OrderGrid::Partial && inserted ? m->rowCount() - 1 : m->rowOf(rowid));
    view(g)->setFocus();
}

// ---- exchanges and conversions ----------------------------------------------------------

void TFrmkigyujt::exchangeClick(OrderGrid g) {
    if (!onProfileExchange)
        return;
    const int target = g == OrderGrid::Order ? 2 : 1;
    const ManualExchange request = m_orders->beginManualExchange(target, dialogChoice().material);
    // finishManualExchange is called with an empty profile too, so a begun exchange is also ended
    // when the hook returns none.
    const std::optional<QString> profile = onProfileExchange(request.target, request.material);
    m_orders->finishManualExchange(target, profile);
    refreshView(false);
    view(g)->setFocus();
}

void TFrmkigyujt::cartonExchangeClick() {
    m_orders->cartonExchange();
    refreshView(true);
    reloadLayout(OrderGrid::Partial);
    moveTo(OrderGrid::Partial, 0);
    moveTo(OrderGrid::Order, 0);
}

void TFrmkigyujt::cartonCompletionClick() {
    m_orders->cartonCompletion();
    refreshView(false);
}

void TFrmkigyujt::floppyClick(bool toFloppy) {
    if (toFloppy)
        m_orders->copyToFloppy();
    else
        m_orders->copyFromFloppy();
    refreshView(true);
}

void TFrmkigyujt::tableStandardClick() {
    // The layouts are applied after the settings, so they have the last word on the columns. They
    // are applied even when there is no settings model.
    const OrderCollection::StandardLayouts layouts = m_orders->tableStandard();
    if (m_ctx.settings) {
        m_ctx.settings->setPrintFormat(0);
        m_ctx.settings->applyArticleNumber(); // the grids and the order report show BSNR
        m_ctx.settings->setLanguageIndex(1);
        m_ctx.settings->applyLanguage();
    }
    // The layouts already show BSNR and the German descriptions.
    applyLayout(OrderGrid::Partial, layouts.partial);
    applyLayout(OrderGrid::Order, layouts.order);
    refreshView(false);
}

// ---- keys and focus ---------------------------------------------------------------------

bool TFrmkigyujt::eventFilter(QObject* watched, QEvent* e) {
    if (watched == DBGridr) {
        if (e->type() == QEvent::KeyPress) {
            // The filter sees the key before the grid does, so the flag is already set when the
            // key makes the grid leave and post the line. The key is not consumed here.
            switch (static_cast<QKeyEvent*>(e)->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right:
                // The next post of a partial-summary line recomputes the totals.
                m_ctx.dm->TotalsOnPost = true;
                break;
            default:
                break;
            }
        } else if (e->type() == QEvent::KeyRelease && !BtnZusammen->isEnabled()) {
            // Unchanged lists need not be read again for their buttons.
            applyButtons(listsInSync() ? m_orders->buttonStates(m_partialModel->lines(), m_orderModel->lines(), false)
                                       : m_orders->refresh(false).buttons);
        }
    }
    // A layout is saved as soon as its grid loses the focus, not only when the window closes.
    if ((watched == DBGridr || watched == DBGrido) && e->type() == QEvent::FocusOut)
        saveLayout(watched == DBGridr ? OrderGrid::Partial : OrderGrid::Order);
    return QDialog::eventFilter(watched, e);
}

} // namespace hv
