#pragma once

#include "data/Store.h"
#include "orders/GridLayout.h"
#include "sales/ArticleSearchIndex.h"

#include <QList>
#include <QString>
#include <optional>

namespace hv {

class OrderCollection;
class TDM;

// Colours of the code and description cells of an article in the price list.
struct ArticleCellColours {
    bool redText = false;              // group below 1
    std::optional<quint32> background; // 0xRRGGBB
};
ArticleCellColours articleCellColours(const std::optional<int>& group);

// State and events of the search window "Suchen\Preis", without widgets: the
// catalogue as a price list in the order of the search field, the three
// search fields, the remembered numbers, the search mode and the hand-over of
// the chosen article to the order window.
class ArticleSearchModel {
public:
    // Registry values of "fokus".
    enum class Mode { Artikel = 0, Bsnr = 1, Description = 2 };
    enum class Field { Bsnr, Artikel, Description };
    // Pick target: what "Ja" writes into.
    enum class Target { Partial = 0, OrderList = 1, PriceOnly = 3 };

    ArticleSearchModel(TDM& dm, ArticleSearchIndex& index);

    // ---- search mode ----
    Mode mode() const { return m_mode; }
    // At start-up, from "fokus": 1 BSNR, 0 Artikel, any other value Bezeichnung.
    void restoreMode(int fokus);
    // Menu "Einstellung": the mode, its field first in the tab order, stored as "fokus".
    void chooseMode(Mode m);
    static int fokusValue(Mode m) { return int(m); }
    const QList<Field>& tabOrder() const { return m_tabOrder; }
    static QString modeCaption(Mode m);

    // ---- hand-over ----
    // The main menu's "Einzel Preis": prices only.
    void preparePriceOnly();
    // The order window: the target list, "Einf." or "Änderung", and the
    // current line's number and article code.
    void prepareLine(OrderGrid target, bool insert, const QString& bsnr, const QString& artikel);
    Target target() const { return m_target; }
    bool insertChoiceEnabled() const { return m_target != Target::PriceOnly; } // "Einfügen"
    bool insertBsnr2 = false;                                                  // "Einfügen" = "BSNR2"

    // ---- events ----
    void open(); // the window opens: fills the fields, orders and moves
    void enterBsnrField();
    void bsnrChanged(const QString& text);
    void leaveBsnrField();
    void enterArtikelField();
    void artikelChanged(const QString& text);
    void descriptionChanged(const QString& text);
    void leaveGridOrDescription();
    void moveTo(int row); // grid and navigator
    // "Enthält": the grid shows only the articles whose column of the
    // current order contains the typed text.
    void setContainsOnly(bool on);
    bool containsOnly() const { return m_containsOnly; }

    // "Ja". True when the window closes; false keeps it open (a message was shown).
    bool take(OrderCollection& orders);

    // ---- what the window shows ----
    QString bsnrText, artikelText, descriptionText;
    Field focusField() const { return m_focus; }
    QString orderColumn() const { return m_column; }
    QString descriptionColumn() const; // of the description language
    int rowCount();
    // Changes whenever the rows shown are others or in another order
    // (not when only the current row moves), and after the catalogue changed.
    quint64 layoutVersion() const { return m_layout + m_index.generation(); }
    int currentRow() const { return m_row; }
    qint64 rowidAt(int row);
    std::optional<Row> rowAt(int row);
    std::optional<Row> current() { return rowAt(m_row); }
    int catalogueCount();
    QString countText();   // " Rekordok száma: " and the number
    QString currentText(); // " Aktuális rekord: " and the record number

    ArticleSearchIndex& index() { return m_index; }
    TDM& dm() { return m_dm; }

private:
    void orderBy(const QString& column);
    void search(const QString& text);
    QString currentValue(const QString& field);

    TDM& m_dm;
    ArticleSearchIndex& m_index;
    Mode m_mode = Mode::Bsnr;
    QList<Field> m_tabOrder{Field::Bsnr, Field::Artikel, Field::Description};
    Target m_target = Target::PriceOnly;
    bool m_insert = false;
    QString m_lineBsnr;
    QString m_rememberedBsnr, m_rememberedArtikel;
    QString m_column = QStringLiteral("BSNR");
    Field m_focus = Field::Bsnr;
    int m_row = 0;
    bool m_containsOnly = false;
    QVector<int> m_filtered; // positions shown while m_containsOnly
    quint64 m_layout = 0;
};

} // namespace hv
