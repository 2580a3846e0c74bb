/*
 * Lets the user pick a profile and exchange it in an order list; m_choice holds the selection and
 * does the exchange. run() prepares the choice, fills the box and blocks until the dialog closes,
 * and m_done carries the outcome from tauschenClick() back to it.
 */
#include "masterdata/gui/Tfrmconvertal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace hv {

Tfrmconvertal::Tfrmconvertal(OrderCollection& orders, QWidget* parent) : QDialog(parent), m_choice(orders) {
    setObjectName(QStringLiteral("Tfrmconvertal"));
    setWindowTitle(QStringLiteral("Profil einstellung"));
    Profil = new QComboBox(this);
    Profil->setObjectName(QStringLiteral("DBLookupComboBox1"));
    Profil->setMinimumWidth(240);
    BtnTauschen = new QPushButton(QStringLiteral("&Tauschen"), this);
    BtnTauschen->setObjectName(QStringLiteral("BtnTauschen"));
    BtnTauschen->setDefault(true);
    BtnAbrechen = new QPushButton(QStringLiteral("&Abrechen"), this);
    BtnAbrechen->setObjectName(QStringLiteral("BtnAbrechen"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnTauschen);
    buttons->addWidget(BtnAbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Profil);
    layout->addLayout(buttons);
    // activated comes only from the user's own selection, so fillList() can set the index without
    // calling choose().
    connect(Profil, &QComboBox::activated, this, [this](int i) { m_choice.choose(Profil->itemData(i).toInt()); });
    connect(BtnTauschen, &QPushButton::clicked, this, &Tfrmconvertal::tauschenClick);
    connect(BtnAbrechen, &QPushButton::clicked, this, &Tfrmconvertal::abrechenClick);
}

void Tfrmconvertal::fillList() {
    Profil->clear();
    for (const auto& [sorsz, nev] : m_choice.offered())
        Profil->addItem(nev, sorsz);
    // findData() gives -1 when the chosen profile is not among those offered, and the box then
    // shows no selection.
    Profil->setCurrentIndex(Profil->findData(m_choice.chosen()));
}

std::optional<QString> Tfrmconvertal::run(int target, const DialogChoice& choice) {
    // Without this reset, cancelling a later run would return the outcome of an earlier one.
    m_done.reset();
    m_choice.prepare(target, choice);
    fillList();
    exec();
    // Without a profile nothing was exchanged: the journal keeps its profile names.
    if (!m_done || m_done->profil == 0)
        return std::nullopt;
    return m_done->name;
}

void Tfrmconvertal::tauschenClick() {
    m_done = m_choice.exchange();
    // An empty outcome leaves the dialog open for another choice.
    if (m_done)
        accept();
}

void Tfrmconvertal::abrechenClick() {
    m_choice.cancel();
    reject();
}

} // namespace hv
