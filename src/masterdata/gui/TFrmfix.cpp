/*
 * Lists the articles from fixedprice::list() in a grid whose price cells are written as soon as an
 * edit is committed. Showing the window, inserting and deleting all lead to reload(), which fills
 * the model anew and sets the current row. Each grid row carries the rowid of its record, and that
 * id, not the row number, is what finds an article again after a reload.
 */
#include "masterdata/gui/TFrmfix.h"

#include "data/TDM.h"
#include "masterdata/FixedPrices.h"
#include "masterdata/gui/Navigator.h"
#include "masterdata/gui/ValueTableModel.h"
#include "platform/NumberFormat.h"
#include "ui/GridColumns.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

// The navigator can take this dialog as parent of its buttons because the QDialog base is complete
// before the members are initialised.
TFrmfix::TFrmfix(TDM& dm, QWidget* parent) : QDialog(parent), navigator(this, true), m_dm(dm) {
    setObjectName("TFrmfix");
    setWindowTitle(QStringLiteral("Fix árak"));
    grid = new QTableView(this);
    grid->setObjectName("grid");
    m_model = new ValueTableModel(grid);
    m_model->setTitles({"BSNR", "Megnevezés", "Fix ár"});
    const QChar dec = localeDecimalSeparator();
    // A price shows up to 15 significant digits without trailing zeros: 12.50 becomes "12,5" where
    // the locale has a decimal comma. An invalid value falls through to an empty text.
    m_model->format = [dec](int column, const QVariant& v) -> QString {
        if (column == 2 && v.isValid())
            return QString::number(v.toDouble(), 'g', 15).replace('.', dec);
        return v.toString();
    };
    m_model->setEditable({2}, [this, dec](int row, int, const QVariant& value) {
        bool ok = false;
        const double price = value.toString().trimmed().replace(dec, QChar('.')).toDouble(&ok);
        if (!ok) {
            m_dm.prompter().message(QStringLiteral("\"%1\" ist kein Preis.").arg(value.toString()),
                                    Prompter::Kind::Warning);
            return false;
        }
        // A price set to 0 stays in the list until it is filtered again.
        return fixedprice::set(m_dm, m_model->rowValues(row).value(0).toString(), price);
    });
    grid->setModel(m_model);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    fitColumnsToContent(grid);

    btnBezar = plainButton(QStringLiteral("Bezár"), "btnBezar", this);
    QHBoxLayout* nav = navigator.layout;
    nav->addWidget(btnBezar);
    // Without a current cell the moves count from row 0.
    auto current = [this] { return grid->currentIndex().isValid() ? grid->currentIndex().row() : 0; };
    // goTo() ignores negative rows, so prior on the first row is raised to 0 here; the upper end
    // is limited in goTo().
    navigator.connectMoves(
        this, current, [this](int row) { goTo(qMax(0, row)); }, [this] { return m_model->rowCount(); });
    // The three questions follow one another, and cancelling any of them ends the insert before
    // anything is stored.
    connect(navigator.insert, &QPushButton::clicked, this, [this] {
        Prompter& p = m_dm.prompter();
        const auto bsnr = p.askText(QStringLiteral("BSNR"), QString());
        if (!bsnr)
            return;
        const auto bsnr2 = p.askText(QStringLiteral("BSNR2"), QString());
        if (!bsnr2)
            return;
        const auto price = p.askText(QStringLiteral("Fix ár"), QStringLiteral("0"));
        if (!price)
            return;
        // The comma is replaced whatever the locale, so "3,5" and "3.5" both give 3.5.
        bool ok = false;
        const double v = QString(*price).replace(',', '.').toDouble(&ok);
        if (!ok) {
            p.message(QStringLiteral("\"%1\" ist kein Preis.").arg(*price), Prompter::Kind::Warning);
            return;
        }
        // A refused insert gives -1, which goTo() ignores, so the current row stays.
        goTo(insertArticle(*bsnr, *bsnr2, v));
    });
    connect(navigator.remove, &QPushButton::clicked, this, [this, current] { deleteRow(current()); });
    // Edits are written when they are committed; these two end or drop the open one.
    connect(navigator.post, &QPushButton::clicked, this, [this] { grid->setFocus(); });
    connect(navigator.cancel, &QPushButton::clicked, this, [this] { reload(); });
    connect(btnBezar, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(nav);
    resize(520, 420);
}

void TFrmfix::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

void TFrmfix::FormActivate() {
    reload();
}

// Rereads the list and selects the record with rowid `keep`, or the first row when it is 0. `rows`
// and `ids` are filled side by side, so that one index means the same article in both.
void TFrmfix::reload(qint64 keep) {
    QList<QVariantList> rows;
    QList<qint64> ids;
    for (const auto& e : fixedprice::list(m_dm)) {
        rows << QVariantList{e.bsnr, e.bezeichn, e.price};
        ids << e.rowid;
    }
    m_model->setRows(rows, ids);
    goTo(keep ? m_model->rowOfId(keep) : 0);
}

void TFrmfix::goTo(int row) {
    if (m_model->rowCount() == 0 || row < 0)
        return;
    // Rows past the end are cut to the last one: with 4 rows, goTo(9) selects row 3. Column 2 is
    // made current so that the price can be edited at once.
    grid->setCurrentIndex(m_model->index(qMin(row, m_model->rowCount() - 1), 2));
}

int TFrmfix::insertArticle(const QString& bsnr, const QString& bsnr2, double price) {
    Row r;
    r.set("BSNR", bsnr.trimmed().toUpper());
    r.set("BSNR2", bsnr2.trimmed().toUpper());
    r.set("Fpreis", price);
    // The window's cursor needs both order numbers.
    if (r.isNull("BSNR") || bsnr.trimmed().isEmpty() || bsnr2.trimmed().isEmpty()) {
        m_dm.prompter().message(QStringLiteral(" Bitte füllen Sie diese field aus!"), Prompter::Kind::Warning);
        return -1;
    }
    if (!m_dm.post(QStringLiteral("Tblfix"), r))
        return -1;
    // The rowid that the row carries after post() finds the article in the new list, wherever it
    // is sorted in.
    reload(r.rowid);
    return m_model->rowOfId(r.rowid);
}

bool TFrmfix::deleteRow(int row) {
    // Checked before the question, so an empty list asks nothing.
    if (row < 0 || row >= m_model->rowCount())
        return false;
    if (!m_dm.prompter().askOkCancel(QStringLiteral("Delete record?")))
        return false;
    if (!m_dm.deleteRow(QStringLiteral("Tblfix"), m_model->idAt(row)))
        return false;
    reload();
    // reload() has gone to the first row. Using the old number again selects the article that
    // followed the deleted one, or the last one if the end of the list was deleted.
    goTo(row);
    return true;
}

} // namespace hv
