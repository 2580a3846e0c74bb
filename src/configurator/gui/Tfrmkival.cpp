/*
 * Builds the set selection window from code and keeps it a mirror of SelectionModel. User input is
 * wired to handlers by signals that fire on user action, while syncFromModel copies captions,
 * texts, states and visibility from the model back into the widgets. m_controlOf and m_buttons tie
 * widgets to the model's Control values and serve both directions. The shared context receives a
 * pointer to the model and the last LastPant value. The widgets have to exist before signals, tab
 * order and the first sync can be set up.
 */
#include "configurator/gui/Tfrmkival.h"

#include "configurator/Expansion.h"
#include "configurator/SelectionExplain.h"
#include "configurator/SelectionModel.h"
#include "configurator/TdmSelectionEnvironment.h"
#include "data/Filters.h"
#include "data/TDM.h"
#include "platform/SettingsKey.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"
#include "ui/WidgetPrompter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>

namespace hv {

namespace {

constexpr int kWidth = 780;
constexpr int kHeight = 540; // 444 for the controls, the rest for the hint panel
// Panel1 and the type picture both start at this height, so their top edges line up.
constexpr int kPictureTop = 44;

// Asks the image reader for the size alone, without decoding the picture. Formats that cannot tell
// their size this way give an invalid QSize, which is reported as no picture.
std::optional<QSize> probeImage(const QString& path) {
    QImageReader reader(path);
    if (!reader.canRead())
        return std::nullopt;
    const QSize s = reader.size();
    return s.isValid() ? std::optional<QSize>(s) : std::nullopt;
}

// The old platform's colour value (0x00BBGGRR).
QColor fromColourValue(int v) {
    // The lowest byte is red: 0x000000FF gives (255, 0, 0), and 0x00FF0000 gives pure blue.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

QLabel* label(QWidget* parent, const char* name, const QRect& g) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(g);
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, const QRect& g) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(g);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

QCheckBox* box(QWidget* parent, const char* name, const QRect& g) {
    auto* b = new QCheckBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(g);
    return b;
}

} // namespace

// The context's prompter is used if it has one; otherwise the dialog creates its own and
// m_prompter refers to that. Members are initialised in the order of their declaration, so the
// class must declare m_ownPrompter before m_prompter, and both m_env and m_prompter before
// m_model.
Tfrmkival::Tfrmkival(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ownPrompter(ctx.prompter ? nullptr : std::make_unique<WidgetPrompter>(this)),
      m_prompter(ctx.prompter ? *ctx.prompter : *m_ownPrompter),
      m_env(std::make_unique<TdmSelectionEnvironment>(ctx, probeImage)),
      m_model(std::make_unique<SelectionModel>(*m_env, m_prompter)) {
    setObjectName(QStringLiteral("Tfrmkival"));
    // CustomizeWindowHint turns off the default decorations, which leaves just the title, the
    // system menu and the close button named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    // The order matters: connectEvents needs the widgets, and setTabOrderChain dereferences the
    // button groups that buildControls puts into m_buttons.
    buildControls();
    connectEvents();
    setTabOrderChain();
    // Other windows and the reports read the dialog's state from here.
    m_ctx.selection = m_model.get();
    // Must come before the sync, which writes the model's value back to the context; otherwise the
    // stored LastPant would be overwritten by the model's starting value.
    m_model->setLastPant(m_ctx.LastPant);
    syncFromModel();
}

Tfrmkival::~Tfrmkival() {
    // The pointer is cleared only while it still names this dialog's model, so a model registered
    // later by someone else is left alone.
    if (m_ctx.selection == m_model.get())
        m_ctx.selection = nullptr;
}

// ---- construction -------------------------------------------------------------------

void Tfrmkival::buildControls() {
    DBLCtipus = new QComboBox(this);
    DBLCtipus->setObjectName(QStringLiteral("DBLCtipus"));
    DBLCtipus->setGeometry(8, 10, 527, 26);
    DBLCtipus->setMaxVisibleItems(20);
    DBLCtipus->setToolTip(m_model->control(Control::TypeList).hint);

    // Sizes: a label, the edit and its admissible range below it.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(8, kPictureTop, 220, 232);
    // Rows are 44 pixels apart: 8, 52, 96, 140 and 184. An edit is 24 high and the small label
    // below it runs from 25 to 41, which leaves 3 pixels before the next row.
    const auto row = [](int i) { return 8 + i * 44; };
    Lbszelesseg = label(Panel1, "Lbszelesseg", QRect(8, row(0) + 3, 98, 20));
    Eszelesseg = edit(Panel1, "Eszelesseg", QRect(108, row(0), 70, 24));
    LbSzmin = label(Panel1, "LbSzmin", QRect(108, row(0) + 25, 44, 16));
    lbSzmax = label(Panel1, "lbSzmax", QRect(160, row(0) + 25, 52, 16));
    Lbmagassag = label(Panel1, "Lbmagassag", QRect(8, row(1) + 3, 98, 20));
    Emagassag = edit(Panel1, "Emagassag", QRect(108, row(1), 70, 24));
    LbMmin = label(Panel1, "LbMmin", QRect(108, row(1) + 25, 44, 16));
    LbMmax = label(Panel1, "LbMmax", QRect(160, row(1) + 25, 52, 16));
    LRb = label(Panel1, "LRb", QRect(8, row(2) + 3, 98, 20));
    Erab = edit(Panel1, "Erab", QRect(108, row(2), 70, 24));
    Rabmhat = label(Panel1, "Rabmhat", QRect(108, row(2) + 25, 108, 16));
    lfok = label(Panel1, "lfok", QRect(8, row(3) + 3, 98, 20));
    Efok = edit(Panel1, "Efok", QRect(108, row(3), 70, 24));
    Efok->setReadOnly(true); // computed from the sizes
    // Without focus the field cannot be reached by Tab or click, which is why it is missing from
    // the focusable table and the tab chain.
    Efok->setFocusPolicy(Qt::NoFocus);
    Lfok2 = label(Panel1, "Lfok2", QRect(108, row(3) + 25, 60, 16));
    Ldarab = label(Panel1, "Ldarab", QRect(8, row(4) + 3, 98, 20));
    Emennyiseg = edit(Panel1, "Emennyiseg", QRect(108, row(4), 70, 24));
    // The range and limit labels are set smaller and in the placeholder colour, so they read as
    // hints beside the edits.
    for (QLabel* l : {LbSzmin, lbSzmax, LbMmin, LbMmax, Rabmhat, Lfok2}) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        l->setFont(f);
        l->setForegroundRole(QPalette::PlaceholderText);
    }
    // A dash between the two ends of each range.
    for (int r : {0, 1}) {
        auto* dash = new QLabel(QStringLiteral("–"), Panel1);
        dash->setGeometry(150, row(r) + 25, 10, 16);
        dash->setForegroundRole(QPalette::PlaceholderText);
    }

    // The groups start without buttons. syncGroup adds them once the model tells which items
    // exist.
    rgpanyag = radioGroup(this, Control::Material, "rgpanyag", QRect(8, 284, 220, 128));

    // No geometry is set yet, because position and size depend on the loaded picture; syncPicture
    // sets them.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();

    cb = box(this, "cb", QRect(240, 314, 290, 22));
    cbr = box(this, "cbr", QRect(240, 338, 290, 22));
    Cbts = box(this, "Cbts", QRect(240, 362, 290, 22));

    Bandseite = new QGroupBox(QStringLiteral("Bandseite"), this);
    Bandseite->setObjectName(QStringLiteral("Bandseite"));
    Bandseite->setGeometry(545, 40, 227, 334);
    rgptip = radioGroup(Bandseite, Control::Variant, "rgptip", QRect(8, 22, 211, 92));
    rgpszin = radioGroup(Bandseite, Control::Colour, "rgpszin", QRect(8, 118, 211, 112));
    rgpnyitas = radioGroup(Bandseite, Control::Opening, "rgpnyitas", QRect(8, 234, 211, 68));
    Checkeckband = box(Bandseite, "Checkeckband", QRect(14, 306, 200, 22));

    Btnkivalaszt = new QPushButton(this);
    Btnkivalaszt->setObjectName(QStringLiteral("Btnkivalaszt"));
    Btnkivalaszt->setGeometry(545, 384, 110, 30);
    Btnbezaras = new QPushButton(this);
    Btnbezaras->setObjectName(QStringLiteral("Btnbezaras"));
    Btnbezaras->setGeometry(662, 384, 110, 30);
    // Enter moves between the fields; it must not press a button.
    for (QPushButton* b : {Btnkivalaszt, Btnbezaras}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Why the limits are what they are and what keeps "Weiter.." disabled: read, not clicked away.
    Hinweis = new QLabel(this);
    Hinweis->setObjectName(QStringLiteral("Hinweis"));
    // The height comes to 540 - 24 - 426 = 90, so the panel ends at 512, 4 pixels above the status
    // bar at 516.
    Hinweis->setGeometry(8, 422, kWidth - 16, kHeight - 24 - 426);
    Hinweis->setFrameShape(QFrame::StyledPanel);
    Hinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Hinweis->setWordWrap(true);
    // Plain text keeps a '<' or '&' in an explanation from being taken for markup.
    Hinweis->setTextFormat(Qt::PlainText);
    Hinweis->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Hinweis->setMargin(4);

    StbBevitel = new QStatusBar(this);
    StbBevitel->setObjectName(QStringLiteral("StbBevitel"));
    StbBevitel->setSizeGripEnabled(false);
    StbBevitel->setGeometry(0, kHeight - 24, kWidth, 24);
    StatusText = new QLabel(StbBevitel);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StbBevitel->addWidget(StatusText, 1);

    // This table registers each widget for the lookup between widget and Control and for the event
    // filter. A new focusable widget needs an entry here. Radio buttons are registered in
    // syncGroup, as they are created later.
    const std::pair<QWidget*, Control> focusable[] = {{DBLCtipus, Control::TypeList},
                                                      {Eszelesseg, Control::Width},
                                                      {Emagassag, Control::Height},
                                                      {Erab, Control::Third},
                                                      {Emennyiseg, Control::Quantity},
                                                      {cb, Control::Cb},
                                                      {cbr, Control::Cbr},
                                                      {Cbts, Control::Rail},
                                                      {Checkeckband, Control::Eckband},
                                                      {Btnkivalaszt, Control::Next},
                                                      {Btnbezaras, Control::Close}};
    for (const auto& [w, c] : focusable) {
        m_controlOf.insert(w, c);
        w->installEventFilter(this);
    }
}

// Creates an empty group whose QButtonGroup is a direct child of the box; itemIndex and radio rely
// on that to find it. The button ids are item indexes, so the id that arrives with a click goes on
// to groupClicked unchanged.
QGroupBox* Tfrmkival::radioGroup(QWidget* parent, Control c, const char* name, const QRect& geometry) {
    auto* g = new QGroupBox(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(geometry);
    auto* layout = new QVBoxLayout(g);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setSpacing(0);
    auto* buttons = new QButtonGroup(g);
    m_buttons.insert(int(c), buttons);
    connect(buttons, &QButtonGroup::idClicked, this, [this, c](int i) { groupClicked(c, i); });
    return g;
}

// The signals chosen here (activated, textEdited, clicked) are not sent when code sets an index,
// text or check state. Values written by syncFromModel therefore do not come back as user input.
// Signals such as textChanged or toggled would break this.
void Tfrmkival::connectEvents() {
    connect(DBLCtipus, &QComboBox::activated, this, [this](int row) { typeActivated(row); });
    const std::pair<QLineEdit*, Control> edits[] = {{Eszelesseg, Control::Width},
                                                    {Emagassag, Control::Height},
                                                    {Erab, Control::Third},
                                                    {Emennyiseg, Control::Quantity}};
    // `c = c` makes a copy for the lambda, since a structured binding cannot be captured by plain
    // name before C++20.
    for (const auto& [e, c] : edits)
        connect(e, &QLineEdit::textEdited, this, [this, c = c](const QString& t) { editEdited(c, t); });
    const std::pair<QCheckBox*, Control> boxes[] = {
        {cb, Control::Cb}, {cbr, Control::Cbr}, {Cbts, Control::Rail}, {Checkeckband, Control::Eckband}};
    for (const auto& [b, c] : boxes)
        connect(b, &QCheckBox::clicked, this, [this, c = c](bool on) { boxClicked(c, on); });
    connect(Btnkivalaszt, &QPushButton::clicked, this, [this] { BtnkivalasztClick(); });
    connect(Btnbezaras, &QPushButton::clicked, this, [this] { reject(); });
}

// Rebuilds the whole chain from the buttons that exist at the moment. On the first call the groups
// are still empty, so syncGroup calls it again for each button it adds. The material buttons come
// after the other groups although they sit on the left side of the window.
void Tfrmkival::setTabOrderChain() {
    QList<QWidget*> chain{DBLCtipus, Eszelesseg, Emagassag, Erab, Emennyiseg};
    for (Control g : {Control::Variant, Control::Colour, Control::Opening, Control::Material})
        for (QAbstractButton* b : m_buttons.value(int(g))->buttons())
            chain << b;
    chain << cb << cbr << Cbts << Checkeckband << Btnkivalaszt << Btnbezaras;
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// ---- mirroring the model --------------------------------------------------------------

QWidget* Tfrmkival::widget(Control c) const {
    // The groups must be answered before the reverse lookup: m_controlOf maps their radio buttons
    // to the same Control, so key() would return one of the buttons instead of the box. A Control
    // that is not registered, such as Angle, gives null.
    switch (c) {
    case Control::Variant:
        return rgptip;
    case Control::Colour:
        return rgpszin;
    case Control::Opening:
        return rgpnyitas;
    case Control::Material:
        return rgpanyag;
    default:
        return qobject_cast<QWidget*>(m_controlOf.key(c, nullptr));
    }
}

// Gives -1 both when no button is checked and when the box has no button group.
int Tfrmkival::itemIndex(QGroupBox* group) {
    auto* bg = group->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    return bg ? bg->checkedId() : -1;
}

QRadioButton* Tfrmkival::radio(QGroupBox* group, int index) {
    auto* bg = group->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    return bg ? qobject_cast<QRadioButton*>(bg->button(index)) : nullptr;
}

// Buttons are added when the model shows more items than before but never removed; spare ones are
// hidden. If a group goes from four items to two, buttons 2 and 3 stay in place, unchecked and
// invisible, ready for the next longer list.
void Tfrmkival::syncGroup(Control c) {
    const ControlState& s = m_model->control(c);
    QGroupBox* g = static_cast<QGroupBox*>(widget(c));
    QButtonGroup* bg = m_buttons.value(int(c));
    g->setTitle(s.caption);
    while (bg->buttons().size() < s.items.size()) {
        // The next free id equals the number of buttons so far, which keeps ids and item indexes
        // the same.
        const int i = int(bg->buttons().size());
        auto* b = new QRadioButton(g);
        b->setObjectName(QStringLiteral("%1_%2").arg(g->objectName()).arg(i));
        b->installEventFilter(this);
        m_controlOf.insert(b, c);
        bg->addButton(b, i);
        g->layout()->addWidget(b);
        setTabOrderChain();
    }
    const QList<QAbstractButton*> buttons = bg->buttons();
    // An exclusive group refuses to uncheck its checked button, so an index of -1 could not be
    // shown. Exclusivity is lifted for the loop and restored afterwards.
    bg->setExclusive(false);
    for (int i = 0; i < buttons.size(); ++i) {
        QAbstractButton* b = bg->button(i);
        const QSignalBlocker block(b);
        b->setVisible(i < s.items.size());
        if (i < s.items.size())
            b->setText(s.items[i]);
        b->setChecked(i == s.index);
    }
    bg->setExclusive(true);
    g->setEnabled(s.enabled);
    g->setVisible(s.visible);
}

// Follows the model's decision whether a picture shows, and then adds its own check that the file
// really loads.
void Tfrmkival::syncPicture() {
    if (!m_model->pictureShown()) {
        Image1->hide();
        return;
    }
    const QString path = m_model->picturePath();
    // The file is read again only for a new path or while no pixmap is held, so ordinary syncs
    // reuse the loaded picture. A path that failed to load is tried again at each sync.
    if (path != m_picturePath || Image1->pixmap().isNull()) {
        m_picturePath = path;
        Image1->setPixmap(QPixmap(path));
    }
    const QPixmap pm = Image1->pixmap();
    if (pm.isNull()) { // a file that probes but does not load
        Image1->hide();
        return;
    }
    Image1->setGeometry(m_model->pictureLeft(), kPictureTop, pm.width(), pm.height());
    Image1->show();
}

// Copies the complete state of the model to the window, so a caller need not know what changed.
// Items, edit texts and edit colours are compared first and written only when different, because
// rewriting them would disturb the user.
void Tfrmkival::syncFromModel() {
    // The former value is put back at the end instead of false, so a sync that runs inside another
    // busy stretch does not end it early.
    const bool wasBusy = m_busy;
    m_busy = true; // focus moves caused by hiding or disabling are not the user's
    const SelectionModel& m = *m_model;
    setWindowTitle(m.windowCaption());

    const ControlState& list = m.control(Control::TypeList);
    {
        const QSignalBlocker block(DBLCtipus);
        if (m_typeItems != list.items) {
            m_typeItems = list.items;
            DBLCtipus->clear();
            DBLCtipus->addItems(list.items);
        }
        // Set after the items are filled in, because adding items to an empty combo box selects
        // the first one by itself. An index of -1 shows no selection.
        DBLCtipus->setCurrentIndex(list.index);
        DBLCtipus->setEnabled(list.enabled);
    }

    const std::pair<QLineEdit*, Control> edits[] = {{Eszelesseg, Control::Width},
                                                    {Emagassag, Control::Height},
                                                    {Erab, Control::Third},
                                                    {Efok, Control::Angle},
                                                    {Emennyiseg, Control::Quantity}};
    for (const auto& [e, c] : edits) {
        const ControlState& s = m.control(c);
        // setText moves the cursor to the end and clears the undo history even for an equal text,
        // so writing it on every sync would disturb someone typing in the middle of a number.
        if (e->text() != s.text) {
            e->setText(s.text);
            // a text the model put back (a size snapping to "0") is selected for overtyping
            if (e->hasFocus())
                e->selectAll();
        }
        e->setEnabled(s.enabled);
        e->setVisible(s.visible);
        QPalette pal = e->palette();
        // kDefaultColour stands for the dialog's own base colour; any other value is unpacked as a
        // colour number. The palette is set only when the result differs from the current one.
        const QColor base = s.colour == kDefaultColour ? palette().color(QPalette::Base) : fromColourValue(s.colour);
        if (pal.color(QPalette::Base) != base) {
            pal.setColor(QPalette::Base, base);
            e->setPalette(pal);
        }
    }

    const std::pair<QLabel*, Control> labels[] = {
        {Lbszelesseg, Control::WidthLabel},  {Lbmagassag, Control::HeightLabel}, {LRb, Control::ThirdLabel},
        {Rabmhat, Control::ThirdRangeLabel}, {lfok, Control::AngleLabel},        {Lfok2, Control::AngleLimitLabel},
        {Ldarab, Control::QuantityLabel},    {LbSzmin, Control::SzminLabel},     {lbSzmax, Control::SzmaxLabel},
        {LbMmin, Control::MminLabel},        {LbMmax, Control::MmaxLabel}};
    for (const auto& [l, c] : labels) {
        l->setText(m.control(c).caption);
        l->setVisible(m.control(c).visible);
    }

    for (Control g : {Control::Variant, Control::Colour, Control::Opening, Control::Material})
        syncGroup(g);

    const std::pair<QCheckBox*, Control> boxes[] = {
        {cb, Control::Cb}, {cbr, Control::Cbr}, {Cbts, Control::Rail}, {Checkeckband, Control::Eckband}};
    for (const auto& [b, c] : boxes) {
        const ControlState& s = m.control(c);
        // Blocks toggled as well as the other signals while the model's state is written, so
        // nothing reacts to a half-updated window.
        const QSignalBlocker block(b);
        b->setText(s.caption);
        b->setChecked(s.checked);
        b->setEnabled(s.enabled);
        b->setVisible(s.visible);
    }

    syncPicture();
    // The status line comes from the control's text, while labels and buttons take their caption.
    StatusText->setText(m.control(Control::StatusBar).text);
    for (auto [b, c] : {std::pair{Btnkivalaszt, Control::Next}, std::pair{Btnbezaras, Control::Close}}) {
        b->setText(m.control(c).caption);
        b->setEnabled(m.control(c).enabled);
    }
    // The explanation is derived anew from the model at each sync, so it matches the limits and
    // the state of the Next button shown with it.
    Hinweis->setText(explainSelection(m).lines().join(u'\n'));
    // Hands the model's value back to the context, the counterpart of setLastPant in the
    // constructor, so it outlives this dialog.
    m_ctx.LastPant = m.lastPant();
    m_busy = wasBusy;
}

} // namespace hv
