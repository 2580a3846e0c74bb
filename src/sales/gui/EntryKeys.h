#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace hv {

// Entry rules of an edit field: keys the rule refuses are discarded with a
// beep, and Enter moves the focus to the next control instead of being typed.
class EntryKeys : public QObject {
    Q_OBJECT
public:
    using Rule = std::function<bool(QChar)>;
    // Without a rule every key is taken; Enter still moves on.
    static EntryKeys* install(QWidget* field, Rule rule = {});

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    EntryKeys(QWidget* field, Rule rule);
    Rule m_rule;
};

} // namespace hv
