// Every grid window opened at its default size shows each column whole: the
// header and the widest value fit the column, and no column lies past the
// grid's right edge.
#include "orders/OrderFixture.h"

#include "masterdata/ProfileSheets.h"
#include "masterdata/gui/ConverterPage.h"
#include "masterdata/gui/TFrmfix.h"
#include "masterdata/gui/TFrmprofil.h"
#include "masterdata/gui/TFrmprofilneve.h"
#include "orders/gui/TFrmraktar.h"
#include "orders/gui/Tfrmkeszlet.h"
#include "sales/gui/TFrmvevok.h"
#include "sales/gui/Tfrmrvevok.h"
#include "support/GuiApplication.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

using namespace hv;

namespace {

// Fills every table the windows list from with long texts and large numbers, because a column that
// is too narrow shows up only with wide values. OrderTest::SetUp() has to run first, since the
// inserts need its open store.
struct GridColumns : test::OrderTest {
    static void SetUpTestSuite() { hvtest::ensureGuiApplication(); }

    void SetUp() override {
        test::OrderTest::SetUp();
        // Descriptions as long as the delivered catalogue has them.
        for (const char* b : {"E8261", "K2001234567"}) {
            const QString bsnr = QString::fromLatin1(b);
            const QString name = QStringLiteral("Drehkipp-Getriebe verdeckt Größe 3 %1").arg(bsnr);
            Row a;
            a.set("BSNR", bsnr);
            a.set("PE", 1);
            a.set("PREIS", 1234.5);
            a.set("Epreis", 1234.5);
            a.set("Fpreis", 12.5);
            a.set("Kpreis", 0.25);
            a.set("Grupp", 1);
            a.set("Nemet", name);
            a.set("BEZEICHN", name);
            a.set("Artikel", QStringLiteral("ART-%1").arg(bsnr));
            store().insert("arlista", a);
            Row s;
            s.set("Bsnr", bsnr);
            s.set("Darab", 123456);
            store().insert("keszlet", s);
        }
        // Both articles need to be in arlista before they are ordered. The large quantity 1200
        // widens the quantity column.
        order({{"E8261", 4}, {"K2001234567", 1200}});
        Row c = Store::newRow(*findTable("vevo"));
        c.set("Vevokod", "12345678");
        c.set("Vevonev", "Nordlicht Fensterbau Handelsgesellschaft");
        c.set("Tel", "+36 30 123 4567");
        store().insert("vevo", c);
    }
};

// Width a cell's text needs in the grid's font (bold where the model says so).
int textWidth(const QTableView* v, const QModelIndex& i) {
    // A model may give single cells their own font, and bold text is wider, so measuring with the
    // grid's font alone could pass a column that cuts its text.
    QFont f = v->font();
    if (const QVariant font = i.data(Qt::FontRole); font.canConvert<QFont>())
        f = font.value<QFont>();
    return QFontMetrics(f).horizontalAdvance(i.data(Qt::DisplayRole).toString());
}

// Checks each visible column of one grid. The ASSERT lines only leave this function, so after a
// failed window the caller goes on to the next one. An empty grid fails as well, because without
// rows only the headers would be measured.
void expectColumnsWhole(const QString& window, QTableView* v) {
    ASSERT_TRUE(v->model()) << window.toStdString();
    const QAbstractItemModel* m = v->model();
    const QHeaderView* h = v->horizontalHeader();
    ASSERT_GT(m->rowCount(), 0) << window.toStdString();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (v->isColumnHidden(c))
            continue;
        const QString title = m->headerData(c, Qt::Horizontal).toString();
        const std::string what = (window + " / " + title).toStdString();
        // The header is measured in the header's own font, then each cell may raise the figure. It
        // is the bare text width without cell margins, so it is the least the column must offer.
        int widest = h->fontMetrics().horizontalAdvance(title);
        for (int r = 0; r < m->rowCount(); ++r)
            widest = std::max(widest, textWidth(v, m->index(r, c)));
        EXPECT_GE(h->sectionSize(c), widest) << what;
        // The position is relative to the visible area, so position plus size is the column's
        // right edge. A column at 300 that is 120 wide needs a viewport of at least 420.
        EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), v->viewport()->width()) << what;
    }
}

TEST_F(GridColumns, EveryGridWindowShowsItsColumnsWhole) {
    // The profile sheet windows and the converter read from this object rather than from the store
    // directly. It outlives them all, as each window is destroyed at the end of its loop turn.
    ProfileSheets sheets(*dm, prompter);
    ASSERT_TRUE(sheets.addPosition("E8261"));
    ASSERT_TRUE(sheets.addPosition("K2001234567"));
    ASSERT_TRUE(sheets.createProfile("Nordlicht Classic 70 mm"));

    // Pairs the function that opens a window with the one that finds its grid. The static_cast in
    // grid is valid only for the type made by open in the same entry, so the two have to be
    // changed together.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
        std::function<QTableView*(QWidget*)> grid;
    };
    const Case cases[] = {
        {"Bestand..", [&] { return std::make_unique<TFrmraktar>(*dm, prompter); },
         [](QWidget* w) { return static_cast<TFrmraktar*>(w)->Grid; }},
        {"Lager bestand", [&] { return std::make_unique<Tfrmkeszlet>(*dm, prompter); },
         [](QWidget* w) { return static_cast<Tfrmkeszlet*>(w)->Grid; }},
        {"Fix árak", [&] { return std::make_unique<TFrmfix>(*dm); },
         [](QWidget* w) { return static_cast<TFrmfix*>(w)->grid; }},
        {"Profil datenblatt", [&] { return std::make_unique<TFrmprofil>(sheets, prompter); },
         [](QWidget* w) { return static_cast<TFrmprofil*>(w)->Grid; }},
        {"Profilnamen", [&] { return std::make_unique<TFrmprofilneve>(sheets); },
         [](QWidget* w) { return static_cast<TFrmprofilneve*>(w)->Grid; }},
        {"Konverter", [&] { return std::make_unique<ConverterPage>(sheets); },
         [](QWidget* w) { return static_cast<ConverterPage*>(w)->Grid; }},
        {"Kunden", [&] { return std::make_unique<TFrmvevok>(*dm, prompter, FilePresenter::none()); },
         [](QWidget* w) { return static_cast<TFrmvevok*>(w)->DBGrid; }},
        {"Kundenwahl", [&] { return std::make_unique<Tfrmrvevok>(*dm); },
         [](QWidget* w) { return static_cast<Tfrmrvevok*>(w)->DBGrid; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> w = c.open();
        // The callback is replaced before show(), so a call made while the window opens does
        // nothing.
        if (auto* p = dynamic_cast<TFrmprofil*>(w.get()))
            p->onProfileNames = [] {};
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get())) << c.name;
        // Handles the layout and resize events still waiting after the window appears; the column
        // widths are final only after them.
        QCoreApplication::processEvents();
        expectColumnsWhole(QString::fromUtf8(c.name), c.grid(w.get()));
    }
}

} // namespace
