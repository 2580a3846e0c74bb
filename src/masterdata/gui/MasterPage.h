#pragma once

// What the pages of the maintenance dialog share: the services, the prompter and the status bar.

#include <QWidget>
#include <functional>

class QLabel;

namespace hv {

class TDM;
class Prompter;
class MasterMaintenance;

struct MasterPageEnv {
    TDM& dm;
    Prompter& prompter;
    MasterMaintenance& service;
    // Refreshes status panel 1 (the catalogue's record count).
    std::function<void()> refreshStatus;
    // Closes the dialog ("&Bezár").
    std::function<void()> close;
};

// A page of the dialog; reload() rereads its rows when it is shown.
class MasterPage : public QWidget {
    Q_OBJECT
public:
    MasterPage(MasterPageEnv env, QWidget* parent) : QWidget(parent), m_env(std::move(env)) {}
    virtual void reload() = 0;

protected:
    MasterPageEnv m_env;
};

} // namespace hv
