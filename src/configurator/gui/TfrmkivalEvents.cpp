// Events of the set selection dialog: every one goes to the model, then the
// window mirrors the model again.
#include "configurator/gui/Tfrmkival.h"

#include "configurator/Expansion.h"
#include "configurator/SelectionModel.h"
#include "configurator/TdmSelectionEnvironment.h"
#include "data/Filters.h"
#include "data/TDM.h"
#include "platform/SettingsKey.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QScreen>

namespace hv {

// Calls made while another is running are dropped, not queued. The setFocus in applyFocus, for
// instance, raises a FocusIn that comes back through eventFilter and entered, and finds m_busy
// set. A handler that moves the focus must therefore tell the model itself.
void Tfrmkival::run(const std::function<void()>& event) {
    // Focus changes while a handler runs (its message boxes, the window
    // following the model) are not the user's.
    if (m_busy)
        return;
    m_busy = true;
    event();
    // Mirroring comes before the focus move, because applyFocus looks at the widgets' own visible
    // and enabled state and has to see it after the event.
    syncFromModel();
    applyFocus();
    m_busy = false;
}

void Tfrmkival::applyFocus() {
    // A request taken from the model goes back in through focus(), the same call entered makes
    // when the user moves there, so focused() below already names the requested control.
    if (const auto request = m_model->takeFocusRequest())
        m_model->focus(*request);
    const auto target = m_model->focused();
    if (!target)
        return;
    QWidget* w = widget(*target);
    // A group box stands for its radio buttons: the checked one gets the focus, or the first one
    // while none is checked.
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        QButtonGroup* bg = m_buttons.value(int(*target));
        w = bg->checkedButton();
        if (!w && !bg->buttons().isEmpty())
            w = bg->buttons().first();
        // Without this test, a focus resting on an unchecked button of the group would be pulled
        // over to the checked one after each event.
        if (w && group->isAncestorOf(QApplication::focusWidget()))
            return; // already somewhere in the group
    }
    // A hidden or disabled target leaves the keyboard focus where it is, although the model
    // already counts that control as focused.
    if (w && w->isVisible() && w->isEnabled() && !w->hasFocus())
        w->setFocus(Qt::OtherFocusReason);
}

void Tfrmkival::entered(Control c) {
    run([this, c] { m_model->focus(c); });
}

// A click on a control the user has just focused; when a handler sent the
// focus elsewhere on the way, the click still counts but the focus stays.
static bool hasFocusWithin(QWidget* w) {
    // focusWidget() is null while no widget of the application has the keyboard focus. For a radio
    // group w is the box and f one of its buttons, which the ancestor test covers.
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

void Tfrmkival::groupClicked(Control c, int index) {
    run([this, c, index] {
        // The FocusIn of this control may have been dropped by run, so the model can still hold
        // another one. It is told of the focus before the click, in the order the user caused
        // them.
        if (m_model->focused() != c && hasFocusWithin(widget(c)))
            m_model->focus(c);
        switch (c) {
        case Control::Variant:
            m_model->variantClicked(index);
            break;
        case Control::Colour:
            m_model->colourClicked(index);
            break;
        case Control::Opening:
            m_model->openingClicked(index);
            break;
        default:
            m_model->materialClicked(index);
            break;
        }
    });
}

// Works like groupClicked. Whatever is not Cb, Cbr or Rail falls to the Eckband branch, so a new
// check box needs a case of its own.
void Tfrmkival::boxClicked(Control c, bool on) {
    run([this, c, on] {
        if (m_model->focused() != c && hasFocusWithin(widget(c)))
            m_model->focus(c);
        switch (c) {
        case Control::Cb:
            m_model->cbClicked(on);
            break;
        case Control::Cbr:
            m_model->cbrClicked(on);
            break;
        case Control::Rail:
            m_model->railClicked(on);
            break;
        default:
            m_model->eckbandClicked(on);
            break;
        }
    });
}

void Tfrmkival::editEdited(Control c, const QString& text) {
    run([this, c, text] {
        // The model's focus moves to the field without the widget check the click handlers make:
        // typing into a field counts as being in it.
        if (m_model->focused() != c)
            m_model->focus(c);
        switch (c) {
        case Control::Width:
            m_model->widthChanged(text);
            break;
        case Control::Height:
            m_model->heightChanged(text);
            break;
        case Control::Third:
            m_model->thirdChanged(text);
            break;
        default:
            m_model->quantityChanged(text);
            break;
        }
    });
}

void Tfrmkival::typeActivated(int row) {
    run([this, row] {
        const QList<int>& codes = m_model->typeListCodes();
        // row is a position in the list, not a type code: with codes 12, 40, 7, row 1 clicks type
        // 40. For -1 or a row past the end the return leaves just the lambda, and run still
        // mirrors the model.
        if (row < 0 || row >= codes.size())
            return;
        if (m_model->focused() != Control::TypeList)
            m_model->focus(Control::TypeList);
        // A choice from the list is a click followed by the list closing up.
        m_model->typeClicked(codes[row]);
        m_model->typeListClosed();
    });
}

// Reduces a key press to one character for SelectionModel::keyAction. True means the key is used
// up and reaches neither the widget nor the dialog, so an Enter that moves on does not also press
// a default button. Return and Backspace are tested before the modifiers and are judged even with
// Ctrl held.
bool Tfrmkival::filterKey(Control c, QKeyEvent* k) {
    QChar ch;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        ch = QLatin1Char('\r');
    else if (k->key() == Qt::Key_Backspace)
        ch = QLatin1Char('\b');
    else if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false; // shortcuts and the dialog's own keys
    else if (!k->text().isEmpty() && k->text().at(0).isPrint())
        ch = k->text().at(0);
    else
        return false; // navigation keys
    switch (SelectionModel::keyAction(c, ch)) {
    case KeyAction::NextControl:
        focusNextChild(); // as Tab does
        return true;
    case KeyAction::Discard:
        m_prompter.beep();
        return true;
    case KeyAction::Accept:
        break;
    }
    return false;
}

bool Tfrmkival::eventFilter(QObject* watched, QEvent* e) {
    const auto it = m_controlOf.constFind(watched);
    if (it == m_controlOf.cend())
        return QDialog::eventFilter(watched, e);
    if (e->type() == QEvent::FocusIn) {
        // The model is informed, but the event still goes on to the widget, which needs it to show
        // its cursor.
        entered(*it);
    } else if (e->type() == QEvent::KeyPress) {
        // Keys are filtered for the type list and the text fields; radio buttons and check boxes
        // keep theirs, such as Space and the arrows.
        switch (*it) {
        case Control::TypeList:
        case Control::Width:
        case Control::Height:
        case Control::Third:
        case Control::Quantity:
            return filterKey(*it, static_cast<QKeyEvent*>(e));
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// ---- activation and closing -----------------------------------------------------------

bool Tfrmkival::ruvoFilter() const {
    return m_ctx.settings && m_ctx.settings->ruvoFilter();
}

void Tfrmkival::setLanguage(int language) {
    // Where the context has settings, this value lasts until the next showing, when showEvent
    // takes the applied language again.
    m_language = language;
    m_model->setTypeListOptions(language, ruvoFilter());
    syncFromModel();
}

void Tfrmkival::showEvent(QShowEvent* e) {
    if (m_ctx.settings)
        m_language = m_ctx.settings->appliedLanguage();
    // The list options and the last pant are handed over before activate() runs, so that it starts
    // from current values.
    m_model->setTypeListOptions(m_language, ruvoFilter());
    m_model->setLastPant(m_ctx.LastPant);
    run([this] {
        m_model->activate();
        // Each showing starts at the type list, wherever the last one ended.
        m_model->focus(Control::TypeList);
    });
    // Without a parent there is no window to centre over, so the screen is used. The move precedes
    // QDialog::showEvent, which positions a dialog by itself if it has not been moved.
    if (!parentWidget())
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

bool Tfrmkival::restoreFromRegistry() {
    const auto key = SettingsKey::open(false);
    if (!key)
        return false;
    // Starting from the model's present choices is what lets a missing value keep its choice: the
    // readers below overwrite a member just when its value was found.
    SelectionSettings s = m_model->settingsToSave();
    bool all = true;
    const auto readInt = [&](const char* name, int& v) {
        if (const auto r = key->readInteger(QLatin1String(name)))
            v = *r;
        else
            all = false;
    };
    const auto readBool = [&](const char* name, bool& v) {
        if (const auto r = key->readBool(QLatin1String(name)))
            v = *r;
        else
            all = false;
    };
    // These six names must match the ones writeRegistry uses, or a saved choice is not found
    // again.
    readInt("pant", s.pant);
    readInt("szin", s.szin);
    readInt("anyag", s.anyag);
    readInt("nyitas", s.nyitas);
    readBool("eckband", s.eckband);
    readBool("TS", s.ts);
    m_model->restoreFromSettings(s.pant, s.szin, s.anyag, s.nyitas, s.eckband, s.ts);
    syncFromModel();
    return all;
}

void Tfrmkival::writeRegistry() {
    const auto key = SettingsKey::open(false);
    if (!key) {
        m_prompter.message(QStringLiteral("Hiba a regiszter megnyitásakor!"), Prompter::Kind::Error);
        return;
    }
    const SelectionSettings s = m_model->settingsToSave();
    key->writeInteger(QStringLiteral("pant"), s.pant);
    key->writeInteger(QStringLiteral("szin"), s.szin);
    key->writeInteger(QStringLiteral("anyag"), s.anyag);
    key->writeInteger(QStringLiteral("nyitas"), s.nyitas);
    key->writeBool(QStringLiteral("eckband"), s.eckband);
    key->writeBool(QStringLiteral("TS"), s.ts);
    key->sync();
}

// Accepting, rejecting and closing the window all end here in QDialog. The base call comes last
// because it hides the dialog and signals the end, by which time the record and the settings have
// been dealt with.
void Tfrmkival::done(int result) {
    // The chosen type stays chosen for the windows that read the working record.
    m_env->postWorkingRecord();
    writeRegistry();
    QDialog::done(result);
}

// ---- "Weiter.." ---------------------------------------------------------------------

HandleSettings Tfrmkival::handleSettings() const {
    if (!m_ctx.settings)
        return HandleSettings::fromSettingsKey();
    const SettingsModel& s = *m_ctx.settings;
    HandleSettings h;
    h.ticked = s.handle();
    // The HV line wins if both flags are set. The line is filled in whether or not the handle is
    // ticked.
    h.line = s.handleHvLine() ? HandleLine::HvLine : s.handleHoppeTokyo() ? HandleLine::HoppeTokyo : HandleLine::None;
    return h;
}

void Tfrmkival::BtnkivalasztClick() {
    if (m_busy || !m_model->nextEnabled() || !m_ctx.dm)
        return;
    // The flag is set by hand instead of through run, because the window has to be mirrored in the
    // middle as well, to show the button disabled during the expansion.
    m_busy = true;
    TDM& dm = *m_ctx.dm;
    dm.GearMask = buildGearMask(m_model->control(Control::Cb).checked, m_model->control(Control::Cbr).checked);
    if (onBeforeExpand)
        onBeforeExpand();
    m_model->setNextEnabled(false);
    syncFromModel();
    m_env->editWorkingRecord();
    m_env->setWorkingField(QStringLiteral("KR"), true);
    m_env->post();

    const ExpansionInput input = ExpansionInput::fromSelection(*m_model, handleSettings());
    // A quantity that is no whole number stops here, with the button left
    // disabled until the next refresh of the dialog.
    if (expandSet(dm, input, m_prompter)) {
        // m_busy stays set while this window is open, so events reaching the dialog meanwhile are
        // dropped by run.
        if (showOrderWindow)
            showOrderWindow();
        m_model->setNextEnabled(true);
    }
    m_model->focus(Control::TypeList);
    syncFromModel();
    applyFocus();
    m_busy = false;
}

} // namespace hv
