// The order collection window on a long order list, offscreen and shown:
// scrolling the order grid, editing a quantity, adding and deleting a line,
// each until the grid and the status bar show the result.
#include "BenchData.h"

#include "orders/StockCheck.h"
#include "orders/gui/OrderGridModel.h"
#include "orders/gui/TFrmkigyujt.h"
#include "session/AppContext.h"

#include "BenchMain.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <SQLiteCpp/SQLiteCpp.h>

#include <benchmark/benchmark.h>
#include <memory>

using namespace hv;

namespace {

constexpr int Articles = 100000;
constexpr int Lines = 10000;
constexpr int Step = 10; // the order list holds every tenth article

hvbench::BenchDataSet& data() {
    static hvbench::BenchDataSet* d = [] {
        auto* s = new hvbench::BenchDataSet(Articles, {{"Kod", 1}, {"Arfolyam", 390.0}});
        s->addDiscountGroups(2.5);
        s->fillOrderList(Lines, Step, 5);
        return s;
    }();
    return *d;
}

// The window over the data set, shown, with the order list's totals on.
struct Window {
    AppContext ctx;
    std::unique_ptr<TFrmkigyujt> w;

    Window() {
        hvbench::BenchDataSet& d = data();
        ctx.dm = d.dm.get();
        ctx.prompter = &d.prompter;
        ctx.folders = d.dm->folders();
        w = std::make_unique<TFrmkigyujt>(ctx);
        OrderSettings s;
        s.showPriceTotals = true;
        s.pricesVisible = true;
        s.decimal = ',';
        w->orders().setSettings(s);
        w->show();
        QApplication::processEvents();
        w->refreshView();
        paint();
    }
    ~Window() {
        w.reset();
        ctx.orders = nullptr;
    }
    QTableView* grid() const { return w->DBGrido; }
    OrderGridModel* model() const { return w->model(OrderGrid::Order); }
    // Runs the posted work of the window and paints the grid and the status bar as the screen would.
    void paint() {
        QApplication::processEvents();
        grid()->viewport()->repaint();
        w->panel(4)->repaint();
    }
};

void BM_OrderWindowScrollPage(benchmark::State& state) {
    Window win;
    QScrollBar* bar = win.grid()->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        win.paint();
    }
}
BENCHMARK(BM_OrderWindowScrollPage)->Unit(benchmark::kMillisecond);

void BM_OrderWindowScrollToEnd(benchmark::State& state) {
    Window win;
    bool end = false;
    for (auto _ : state) {
        end = !end;
        if (end)
            win.grid()->scrollToBottom();
        else
            win.grid()->scrollToTop();
        win.paint();
    }
}
BENCHMARK(BM_OrderWindowScrollToEnd)->Unit(benchmark::kMillisecond);

// The quantity of a line in the middle typed into the grid and committed;
// with `stockMarks` the lines the stock cannot cover are marked, as the program marks them.
void editQuantity(benchmark::State& state, bool stockMarks) {
    Window win;
    if (stockMarks) {
        hv::TDM* dm = data().dm.get();
        win.w->lineMarks = [dm](OrderGrid g) {
            QHash<QString, QString> tips;
            const auto shortages = stockShortages(*dm, g);
            for (auto it = shortages.begin(); it != shortages.end(); ++it)
                tips.insert(it.key(), it.key());
            return tips;
        };
        win.w->refreshView();
    }
    OrderGridModel* m = win.model();
    const int column = m->columnOf(QStringLiteral("Darab"));
    const int row = m->rowCount() / 2;
    win.grid()->setCurrentIndex(m->index(row, column));
    win.grid()->scrollTo(m->index(row, column));
    for (auto _ : state) {
        const QModelIndex cell = m->index(win.grid()->currentIndex().row(), column);
        const int quantity = cell.data().toInt() == 7 ? 8 : 7;
        const QString before = win.w->panel(4)->text();
        m->setData(cell, QString::number(quantity));
        win.paint();
        if (win.w->panel(4)->text() == before)
            state.SkipWithError("totals not updated");
    }
}

void BM_OrderWindowEditQuantity(benchmark::State& state) {
    editQuantity(state, false);
}
BENCHMARK(BM_OrderWindowEditQuantity)->Unit(benchmark::kMillisecond);

void BM_OrderWindowEditQuantityStockMarks(benchmark::State& state) {
    editQuantity(state, true);
}
BENCHMARK(BM_OrderWindowEditQuantityStockMarks)->Unit(benchmark::kMillisecond);

// A line for an article the list does not hold, typed into a new row.
void BM_OrderWindowAddLine(benchmark::State& state) {
    Window win;
    OrderGridModel* m = win.model();
    const int bsnr = m->columnOf(QStringLiteral("BSNR"));
    int article = 5;
    for (auto _ : state) {
        const int rows = m->rowCount();
        const int row = m->appendPendingLine();
        m->setData(m->index(row, bsnr), hvbench::bsnrOf(article));
        QApplication::processEvents(); // the grid opens the quantity's cell
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : win.grid()->viewport()->findChildren<QLineEdit*>())
            if (!e->isHidden())
                editor = e;
        if (!editor) {
            state.SkipWithError("no cell editor");
            break;
        }
        editor->setText(QStringLiteral("3"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents(); // the grid commits the cell, then the window shows the new line
        win.paint();
        if (m->rowCount() != rows + 1 || m->hasPendingLine())
            state.SkipWithError("line not added");
        article += Step;
    }
    // The lines added go again for the next benchmark.
    data().store().db().exec("DELETE FROM osszesit WHERE substr(BSNR, -1) <> '0'");
    data().store().touch("osszesit");
}
BENCHMARK(BM_OrderWindowAddLine)->Unit(benchmark::kMillisecond);

// "Lösch." on a line in the middle of the list.
void BM_OrderWindowDeleteLine(benchmark::State& state) {
    Window win;
    OrderGridModel* m = win.model();
    for (auto _ : state) {
        const int rows = m->rowCount();
        win.grid()->setCurrentIndex(m->index(rows / 2, 0));
        win.w->deleteClick(OrderGrid::Order);
        win.paint();
        if (m->rowCount() != rows - 1)
            state.SkipWithError("line not deleted");
    }
}

// Activation of the window: both lists read and shown.
void BM_OrderWindowRefresh(benchmark::State& state) {
    Window win;
    for (auto _ : state) {
        win.w->refreshView();
        win.paint();
    }
}
BENCHMARK(BM_OrderWindowRefresh)->Unit(benchmark::kMillisecond);
// Last: it shortens the list (by a few hundred lines).
BENCHMARK(BM_OrderWindowDeleteLine)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return hvbench::runBenchmarks(argc, argv);
}
