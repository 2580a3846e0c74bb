/*
 * Asks for a start number and a step and hands them, with the type codes given at construction, to
 * renumberTypes(). Both edits share a key filter in digit mode, and Button1Click() still parses
 * the texts before anything is written. The dialog closes as accepted only after a result that is
 * not negative.
 */
#include "masterdata/gui/TFrmRendezes.h"

#include "masterdata/MasterCopy.h"
#include "masterdata/MasterMaintenance.h"
#include "masterdata/gui/MasterKeyFilter.h"
#include "platform/Prompter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace hv {

// The codes are kept as the dialog's own list, so their order is fixed at opening. `dm` and
// `prompter` are held by reference and must outlive the dialog.
TFrmRendezes::TFrmRendezes(TDM& dm, Prompter& prompter, QList<int> typeCodes, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter), m_codes(std::move(typeCodes)) {
    setObjectName("TFrmRendezes");
    setWindowTitle(QStringLiteral("Rendezés"));
    Label1 = new QLabel(QStringLiteral("Kezdő é.:"), this);
    Edit1 = new QLineEdit(QStringLiteral("1"), this);
    Edit1->setObjectName("Edit1");
    Label2 = new QLabel(QStringLiteral("Lépés_"), this);
    Edit2 = new QLineEdit(QStringLiteral("1"), this);
    Edit2->setObjectName("Edit2");
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(QStringLiteral("Mégse"), this);
    Button2->setObjectName("Button2");
    // One filter serves both edits; as a child of the dialog it is deleted with it.
    auto* keys = new MasterKeyFilter(prompter, MasterKeyFilter::Mode::Digits, this);
    Edit1->installEventFilter(keys);
    Edit2->installEventFilter(keys);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Edit1, 0, 1);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(Edit2, 1, 1);
    layout->addWidget(Button1, 2, 0);
    layout->addWidget(Button2, 2, 1);
    connect(Button1, &QPushButton::clicked, this, &TFrmRendezes::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmRendezes::Button1Click() {
    bool okStart = false, okStep = false;
    const int start = Edit1->text().trimmed().toInt(&okStart);
    const int step = Edit2->text().trimmed().toInt(&okStep);
    // Only pasting can bring a text that is no number: nothing is renumbered then.
    if (!okStart || !okStep) {
        // The start is reported first: with "a" and "x" the message names "a", with "1" and "x" it
        // names "x".
        m_prompter.message(notAnIntegerMessage(okStart ? Edit2->text() : Edit1->text()), Prompter::Kind::Error);
        return;
    }
    // A negative result leaves the dialog open with its entries; 0 closes it too.
    if (renumberTypes(m_dm, m_codes, start, step) >= 0)
        accept();
}

} // namespace hv
