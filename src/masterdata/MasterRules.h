#pragma once

#include "data/Store.h"

#include <QSet>
#include <QString>

namespace hv {

// The rules a type, set, module or module-name row must keep before it is
// stored by the maintenance, the imports or the copies. Each check gives the
// message that refuses the row, or an empty string when the row is fine.
//
// The keys the rules look up (articles, modules, colours, openings) are read
// once when the object is made; imports check thousands of rows with one.
class MasterRules {
public:
    explicit MasterRules(const Store& store);

    // Sizes not negative, each minimum not above its maximum, Rudzar 0 to 3.
    QString checkType(const Row& row) const;
    // Size-dependency code 0 to 18, a module that exists, quantity not negative.
    QString checkSetRow(const Row& row) const;
    // Module code given; an article of the catalogue ("-" marks a row without
    // one), a running-rail article of the catalogue or blank, a size range
    // with Min not above Max (Min 0: every size), colour and opening 0 or known.
    QString checkModuleRow(const Row& row) const;
    // Module code given.
    QString checkModuleName(const Row& row) const;

    // Rows that come into the store during an import count as known from then on.
    void addModule(const QString& code) { m_modules.insert(code); }

private:
    QSet<QString> m_articles;
    QSet<QString> m_modules;
    QSet<int> m_colours;
    QSet<int> m_openings;
};

// Text of a module code or article number as stored (trimmed of blanks).
QString keyText(const QVariant& v);

} // namespace hv
