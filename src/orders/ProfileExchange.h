#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace hv {

class Store;
class QuantityTable;

// One converter position: the reference profile's article and the current
// profile's article at that position.
struct ConverterPair {
    QString rehau;
    QString actual;
};

// One row of holz.DB: a plastic-window article and its wood-window replacement.
struct WoodPair {
    QString alt;
    QString neu;
};

// The wood exchange applies only to these choices of the set selection dialog.
struct WoodContext {
    int profil = 0;   // tarolo.Profil
    int material = 0; // material index
    int opening = 0;  // opening index
    int typeCode = 0;
    bool applies() const;
};

QList<ConverterPair> converterPairs(Store& store); // converter.DB in position order
QList<WoodPair> woodPairs(Store& store);           // holz.DB

// Exchanges reference articles for the current profile's articles in a list
// of order lines, position by position: a line of the profile's article is
// taken out with its quantity, the reference line gets the profile's number
// and that quantity added; without a reference line the taken quantity comes
// back as a line of its own. Positions with equal (or blank) numbers are
// skipped, and so are those where the profile has no article ("*"). `afterEachPosition` runs after every exchanged
// position. Runs inside the caller's transaction; returns the positions exchanged.
int exchangeConverterArticles(QuantityTable& lines, const QList<ConverterPair>& pairs,
                              const std::function<void()>& afterEachPosition = {});

// Article numbers of the current profile that the exchange would bring into
// the lines although the catalogue lacks them (positions the lines hold the
// reference or the profile article of). Each number once, in position order.
QStringList missingProfileArticles(const QuantityTable& lines, const QList<ConverterPair>& pairs,
                                   const std::function<bool(const QString&)>& inCatalogue);

// The refusal shown for those numbers.
QString missingProfileArticlesText(const QString& profileName, const QStringList& missing);

// Replaces every line whose number is an `alt` of holz.DB by its `neu`.
// Returns the lines replaced.
int exchangeWoodArticles(QuantityTable& lines, const QList<WoodPair>& pairs);

} // namespace hv
