#pragma once

// Key rule of the sets and modules pages: Enter moves on, only digits, capitals, blank and hyphen pass.

#include <QObject>
#include <functional>

namespace hv {

class Prompter;

class MasterKeyFilter : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        CodeText, // digits, the capital letters A-Z, blank, hyphen and backspace
        Digits,   // digits and backspace (the renumbering dialog)
    };
    MasterKeyFilter(Prompter& prompter, Mode mode, QObject* parent = nullptr);

    // Run after Enter moved the focus (status panel 1 is refreshed then).
    std::function<void()> onEnter;

    // Whether a typed character passes.
    static bool accepts(Mode mode, QChar c);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Prompter& m_prompter;
    Mode m_mode;
};

} // namespace hv
