#pragma once

#include "orders/OrderCollection.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace hv {

// What "&Tauschen" did.
struct ProfileExchangeOutcome {
    int profil = 0;      // the profile now chosen (0: none)
    QString name;        // its name
    int positions = 0;   // converter positions exchanged in the target
    bool loaded = false; // the profile was loaded into the converter first
};

// The profile exchange dialog Tfrmconvertal ("Profil einstellung") without
// widgets: a choice among the profiles offered for the material, kept until
// "&Tauschen" stores it (settings row and the "profil" setting), loads a newly
// chosen profile into the converter and exchanges the target list.
// Everything "&Tauschen" writes to the data set happens in one transaction.
class ProfileExchangeChoice {
public:
    explicit ProfileExchangeChoice(OrderCollection& orders);

    // Before showing, for a manual exchange of `target` (2 the order list,
    // any other value the partial summary). When the material differs from
    // the one of the previous showing, the first profile offered becomes the
    // current one (unless `keepProfile`: the command-line tool has no previous showing).
    void prepare(int target, const DialogChoice& choice, bool keepProfile = false);
    int target() const { return m_target; }

    // Profiles offered for the material (number, name) in name order.
    QList<std::pair<int, QString>> offered();
    int chosen() const { return m_chosen; }
    bool changed() const { return m_changed; }
    // A click in the list.
    void choose(int profile);
    // "&Abrechen": the choice is dropped; the stored profile stays.
    void cancel();
    // "&Tauschen". With `manual` the target list is exchanged (unless no
    // profile is chosen). Nothing (after the message) when refused: then
    // nothing was changed.
    std::optional<ProfileExchangeOutcome> exchange(bool manual = true);

private:
    OrderCollection& m_orders;
    int m_target = 1;
    DialogChoice m_choice;
    int m_lastMaterial = 0;
    int m_remembered = 0;
    int m_chosen = 0;
    bool m_changed = false;
};

} // namespace hv
