// The order collection window after editing, adding and deleting single
// lines shows what a window opened afresh on the same lists shows.
#include "OrderWindowFixture.h"
#include "support/GuiApplication.h"

#include "orders/gui/OrderGridModel.h"
#include "orders/gui/TFrmkigyujt.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace hv;

namespace {

// Everything a grid and the status bar show.
struct Shown {
    // Index 0 holds the cells of the partial summary and index 1 those of the order list, row by
    // row.
    QStringList cells[2];
    QStringList panels;
    QList<bool> enabled;
    // The defaulted comparison covers all members, so a button in a different state counts as much
    // as a different text.
    bool operator==(const Shown&) const = default;
};

// gtest prints both sides through this when a comparison fails. Cells and panels are written out,
// the button states are not.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << s.cells[0].join('|').toStdString() << "\n"
              << s.cells[1].join('|').toStdString() << "\n"
              << s.panels.join('|').toStdString();
}

struct OrderWindowLines : test::OrderWindowTest {

    // One application serves all tests of the suite and exists before the first window is built.
    static void SetUpTestSuite() { hvtest::ensureGuiApplication(); }

    void SetUp() override {
        // OrderTest::SetUp is called directly, and the window context follows further down, once
        // the catalogue and the discounts are in the store.
        OrderTest::SetUp();
        Row g;
        // Group 2 gets a discount of 12.5 and group 1 has no entry, so both ways of pricing a line
        // occur.
        g.set("PG", 2);
        g.set("Rab", 12.5);
        store().insert("rabat", g);
        // Prices with discounts, without a group row, and descriptions in the three languages.
        struct A {
            const char* bsnr;
            double preis;
            int grupp;
        } articles[] = {{"A1", 2.5, 1}, {"A10", 0.333, 2}, {"A9", 17.25, 2}, {"B", 1000, 1},
                        {"C", 0.07, 1}, {"D", 4.4, 2},     {"E", 9.99, 1}};
        for (const A& a : articles) {
            article(a.bsnr, 1, 1, a.preis);
            // D leaves the loop before the update, so it keeps just what article() gave it.
            if (a.bsnr == QLatin1String("D"))
                continue; // only the German description
            Row r = *store().findFirst("arlista", "BSNR", a.bsnr);
            Row set;
            // The update row carries the rowid to say which record is meant, and besides that just
            // the fields that change.
            set.rowid = r.rowid;
            set.set("Grupp", a.grupp);
            set.set("BEZEICHN", QStringLiteral("Leírás %1").arg(a.bsnr));
            set.set("Szerb", QStringLiteral("Opis %1").arg(a.bsnr));
            store().update("arlista", set);
        }
        // Without a price the line cannot be priced.
        Row noPrice;
        noPrice.set("BSNR", "NOPRICE");
        noPrice.set("PE", 1);
        store().insert("arlista", noPrice);

        setUpWindowContext();
        // Compared as text, A10 comes before A9. The steps of the first test rely on this when
        // they add lines at the start, in the middle or at the end.
        partial({{"A1", 2}, {"A9", 3}, {"C", 1}});
        order({{"A10", 4}, {"B", 1}, {"D", 6}});
    }

    // Both the window under test and the fresh one get the same rule, so their marks can be
    // compared. The lambda keeps a reference to the store, which must outlive the window.
    static void marks(TFrmkigyujt& win, Store& st) {
        // Lines of five packs or more are marked, as a stock shortage would be.
        win.lineMarks = [&st](OrderGrid g) {
            // The result maps article numbers to tool tips. At the start D with 6 pieces is in it
            // and A10 with 4 is not.
            QHash<QString, QString> tips;
            for (const Row& r : st.select(OrderCollection::tableOf(g)))
                if (r.value("Darab").toInt() >= 5)
                    tips.insert(r.value("BSNR").toString(), "viel");
            return tips;
        };
    }

    void open() {
        w = std::make_unique<TFrmkigyujt>(ctx);
        // The rule is in place before the window is shown, so the first display is marked already.
        marks(*w, store());
        w->show();
        QApplication::processEvents();
    }

    // Reads the window through its models and widgets, without looking at the store, so a stale
    // display is caught.
    static Shown shown(TFrmkigyujt& win) {
        Shown s;
        for (OrderGrid g : {OrderGrid::Partial, OrderGrid::Order}) {
            const QTableView* v = win.view(g);
            const QAbstractItemModel* m = v->model();
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c) { // hidden ones too
                    const QModelIndex i = m->index(r, c);
                    // Text, tool tip and mark go into one string: a plain 4 without tip or
                    // background reads "4//", a marked 6 reads "6/viel/marked".
                    s.cells[g == OrderGrid::Partial ? 0 : 1]
                        << i.data().toString() + '/' + i.data(Qt::ToolTipRole).toString() + '/' +
                               (i.data(Qt::BackgroundRole).isValid() ? "marked" : "");
                }
        }
        for (int p = 0; p < 6; ++p)
            s.panels << win.panel(p)->text();
        for (QPushButton* b :
             {win.partialButtons.change, win.partialButtons.remove, win.partialButtons.clear, win.BtnZusammen,
              win.orderButtons.change, win.orderButtons.remove, win.orderButtons.clear})
            s.enabled << b->isEnabled();
        return s;
    }

    // What a window opened now shows.
    Shown fresh() {
        // A second window on the same context and store, opened while the first stays as it is. It
        // has no earlier state to carry over and so serves as the yardstick.
        TFrmkigyujt other(ctx);
        marks(other, store());
        other.show();
        QApplication::processEvents();
        Shown s = shown(other);
        other.hide();
        return s;
    }

    // Columns are found by field name, so the steps do not depend on their position. Setting the
    // cell also posts the line.
    void setCell(OrderGrid g, int row, const char* field, const QString& text) {
        OrderGridModel* m = w->model(g);
        m->setData(m->index(row, m->columnOf(field)), text);
        QApplication::processEvents(); // the window's work after the post is queued
    }
    // A new line: its number, then the quantity typed into the cell the grid opens for it.
    void addLine(OrderGrid g, const QString& bsnr, const QString& quantity) {
        OrderGridModel* m = w->model(g);
        // The pending line is not stored yet; it takes its number first and its quantity after
        // that.
        const int row = m->appendPendingLine();
        m->setData(m->index(row, m->columnOf("BSNR")), bsnr);
        // The grid opens the editor for the quantity from the event loop, so there is none to find
        // before this call.
        QApplication::processEvents();
        QLineEdit* editor = nullptr;
        // Item view editors are children of the viewport. One from an earlier edit may still be
        // there but hidden, so the one not hidden is taken.
        for (QLineEdit* e : w->view(g)->viewport()->findChildren<QLineEdit*>())
            if (!e->isHidden())
                editor = e;
        ASSERT_TRUE(editor) << "no cell editor for the quantity";
        editor->setText(quantity);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the grid commits the cell ...
        QApplication::processEvents(); // ... and the window shows the line
    }
    void deleteLine(OrderGrid g, int row) {
        // deleteClick works on the current line, so the row is made current first.
        w->view(g)->setCurrentIndex(w->model(g)->index(row, 0));
        w->deleteClick(g);
        QApplication::processEvents();
    }
    // Rows are looked up when a step runs, because earlier steps move and remove lines. A number
    // that is not listed gives -1.
    int rowOf(OrderGrid g, const QString& bsnr) {
        const PricedLines& l = w->model(g)->lines();
        for (int i = 0; i < l.size(); ++i)
            if (l.lines[i].bsnr == bsnr)
                return i;
        return -1;
    }
};

TEST_F(OrderWindowLines, EachChangeShowsWhatAFreshWindowShows) {
    const OrderGrid P = OrderGrid::Partial, O = OrderGrid::Order;
    // The steps run in this order on one window that stays open, and each builds on what the ones
    // before left. The name goes into the trace, so a failure tells which step caused it.
    struct Step {
        const char* what;
        std::function<void(OrderWindowLines&)> run;
    } steps[] = {
        {"quantity of a partial line", [&](auto& t) { t.setCell(P, t.rowOf(P, "A9"), "Darab", "7"); }},
        {"quantity of an order line", [&](auto& t) { t.setCell(O, t.rowOf(O, "B"), "Darab", "12"); }},
        {"negative quantity", [&](auto& t) { t.setCell(O, t.rowOf(O, "D"), "Darab", "-2"); }},
        {"unchanged quantity", [&](auto& t) { t.setCell(O, t.rowOf(O, "D"), "Darab", "-2"); }},
        {"article number moving the line", [&](auto& t) { t.setCell(P, t.rowOf(P, "A1"), "BSNR", "e"); }},
        {"line added in the middle", [&](auto& t) { t.addLine(O, "A9", "5"); }},
        {"line added first", [&](auto& t) { t.addLine(P, "A10", "1"); }},
        {"line added last", [&](auto& t) { t.addLine(O, "E", "3"); }},
        {"line that cannot be priced", [&](auto& t) { t.addLine(P, "NOPRICE", "1"); }},
        {"article number already listed", [&](auto& t) { t.addLine(O, "B", "1"); }},
        {"first line deleted", [&](auto& t) { t.deleteLine(O, 0); }},
        {"last line deleted", [&](auto& t) { t.deleteLine(P, t.w->model(P)->rowCount() - 1); }},
        {"written outside the window",
         [&](auto& t) {
             // C goes straight into the store and the window is not told. The edit after it has to
             // bring the display up to date with that line too.
             t.order({{"C", 9}});
             t.setCell(O, 0, "Darab", "8");
         }},
        {"shown again unchanged", [&](auto& t) { t.w->refreshView(); }},
        {"descriptions changed in the catalogue",
         [&](auto& t) {
             Row a;
             // The catalogue changes under the open window. All three description fields get the
             // new text, so it shows in whichever language is active, and the edit of B must bring
             // it into the grid.
             a.rowid = t.store().findFirst("arlista", "BSNR", "B")->rowid;
             for (const char* f : {"BEZEICHN", "Nemet", "Szerb"})
                 a.set(f, "Neu");
             t.store().update("arlista", a);
             t.setCell(O, t.rowOf(O, "B"), "Darab", "13");
         }},
        {"order list emptied line by line",
         [&](auto& t) {
             // The comparison follows when the grid is empty, so it also covers the totals and
             // buttons of an empty list.
             while (t.w->model(O)->rowCount() > 0)
                 t.deleteLine(O, 0);
         }},
        {"partial summary emptied line by line",
         [&](auto& t) {
             while (t.w->model(P)->rowCount() > 0)
                 t.deleteLine(P, 0);
         }},
    };
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        // The language is applied before the window opens, so its captions are built in that
        // language from the start.
        settings->setLanguageIndex(language);
        settings->applyLanguage();
        // Each language starts again from the same two lists. The catalogue is not put back, so B
        // keeps the text "Neu" from the first round on.
        store().emptyTable("reszosszesit");
        store().emptyTable("osszesit");
        partial({{"A1", 2}, {"A9", 3}, {"C", 1}});
        order({{"A10", 4}, {"B", 1}, {"D", 6}});
        open();
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            s.run(*this);
            EXPECT_EQ(shown(*w), fresh());
        }
        // The window is closed before the next round changes the language and empties its tables.
        w.reset();
    }
    EXPECT_TRUE(prompter.messages().join('|').contains("NOPRICE")) << "the unpriced line is removed with its message";
}

// A single line read and priced alone comes out as in the whole list.
TEST_F(OrderWindowLines, OneLineIsPricedAsInTheWholeList) {
    // NOPRICE cannot be priced. E with quantity 0 can, so nought pieces are no reason to drop a
    // line.
    order({{"NOPRICE", 1}, {"E", 0}});
    // MISSING has no article behind it. A1 is a good article, but the row is written straight to
    // the store without its stock field.
    for (const char* bsnr : {"MISSING", "A1"}) { // without a stock figure
        Row r;
        r.set("BSNR", bsnr);
        r.set("Darab", 2);
        store().insert("osszesit", r);
    }
    for (OrderGrid g : {OrderGrid::Partial, OrderGrid::Order}) {
        QList<qint64> rowids, unpriced;
        for (const Row& r : store().select(OrderCollection::tableOf(g))) {
            rowids << r.rowid;
            // Each stored row is asked for alone first. This has to come before lines(), which
            // deletes the rows it cannot price and would leave none to find.
            if (!oc->line(g, r.rowid))
                unpriced << r.rowid;
        }
        const PricedLines all = oc->lines(g); // removes those it cannot price
        EXPECT_EQ(all.totals.rows, all.size());
        // Each row is either priced in the list or was refused alone. In the partial summary that
        // is 3 + 0 = 3.
        EXPECT_EQ(all.size() + unpriced.size(), rowids.size());
        if (g == OrderGrid::Order) {
            EXPECT_EQ(unpriced.size(), 2) << "without a price and without an article";
            // The stock value must be null yet valid: a QVariant that has a type but no value, as
            // an empty database field gives, and not a 0.
            EXPECT_TRUE(std::any_of(all.lines.begin(), all.lines.end(), [](const OrderLine& l) {
                return l.bsnr == "A1" && l.keszet.isNull() && l.keszet.isValid();
            })) << "a blank stock figure stays blank";
        }
        for (const OrderLine& l : all.lines) {
            EXPECT_FALSE(unpriced.contains(l.rowid));
            // The same line is read once more by its rowid, and its values must match those from
            // the list exactly, with no tolerance for rounding.
            const auto one = oc->line(g, l.rowid);
            ASSERT_TRUE(one) << l.bsnr.toStdString();
            EXPECT_EQ(one->bsnr, l.bsnr);
            EXPECT_EQ(one->darab, l.darab);
            EXPECT_EQ(one->keszet, l.keszet);
            EXPECT_EQ(one->price.ar, l.price.ar);
            EXPECT_EQ(one->price.ar2, l.price.ar2);
            EXPECT_EQ(one->price.ear, l.price.ear);
            EXPECT_EQ(one->price.ear2, l.price.ear2);
            EXPECT_EQ(one->price.gew, l.price.gew);
            // ... and as the data module prices an article line by line.
            const auto generic = dm->priceOf(l.bsnr, l.darab.toDouble(), false);
            ASSERT_TRUE(generic) << l.bsnr.toStdString();
            EXPECT_EQ(generic->ar, l.price.ar);
            EXPECT_EQ(generic->ar2, l.price.ar2);
            EXPECT_EQ(generic->ear, l.price.ear);
            EXPECT_EQ(generic->ear2, l.price.ear2);
            EXPECT_EQ(generic->gew, l.price.gew);
        }
    }
    // A rowid that belongs to no line gives an empty result.
    EXPECT_FALSE(oc->line(OrderGrid::Order, 0));
}

} // namespace
