/*
 * Counts or replaces a value in one field of a table, either in the program's own data store or in
 * a folder of Paradox files. The choice runs downwards: the source fills the table list, a table
 * fills the field list, a field fills the name box, and each change above resets what hangs below.
 * m_openTable carries the result to the replace step and is empty as long as no table could be
 * opened. The same button serves counting and replacing, depending on the check box.
 */
#include "TFrmatir.h"

#include "data/FieldRewriter.h"
#include "data/Schema.h"
#include "data/Store.h"
#include "platform/DataSetLock.h"
#include "platform/paradox/ParadoxFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace hv {

TFrmatir::TFrmatir(QString dataFolder, QWidget* parent) : QDialog(parent), m_dataFolder(std::move(dataFolder)) {
    setObjectName("TFrmatir");
    setWindowTitle(QStringLiteral("Átírás"));
    resize(560, 420);

    m_source = new QComboBox(this);
    m_source->addItem(QStringLiteral("Datenbestand"));
    m_source->addItem(QStringLiteral("Paradox-Ordner"));
    // Done before the signals are connected, so it does not fill the list yet; the call at the end
    // of the constructor does.
    if (m_dataFolder.isEmpty())
        m_source->setCurrentIndex(1);
    m_folderEdit = new QLineEdit(this);
    m_folderEdit->setReadOnly(true);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setToolTip(QStringLiteral("Ordner wählen"));
    m_tables = new QListWidget(this);
    m_tables->setObjectName("FileListBox1");
    m_fields = new QListWidget(this);
    m_fields->setObjectName("ListBox1");
    m_mit = new QLineEdit(this);
    m_mit->setObjectName("Mit");
    m_mire = new QLineEdit(this);
    m_mire->setObjectName("Mire");
    m_mezo = new QLineEdit(this);
    m_mezo->setObjectName("Mezo");
    m_check = new QCheckBox(QStringLiteral("Csak ellenórzés"), this);
    // Ticked at the start, so a first click counts matches and changes nothing until the user
    // clears the box.
    m_check->setChecked(true);
    m_csere = new QPushButton(QStringLiteral("Csere"), this);
    m_csere->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(m_source);
    top->addWidget(m_folderEdit, 1);
    top->addWidget(m_browse);
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_tables, 1);
    lists->addWidget(m_fields, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Mit:"), m_mit);
    form->addRow(QStringLiteral("Mire"), m_mire);
    form->addRow(QStringLiteral("Mező:"), m_mezo);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_check);
    buttons->addStretch();
    buttons->addWidget(m_csere);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(lists, 1);
    v->addLayout(form);
    v->addLayout(buttons);

    // Every message of this window goes through this function, so it has to be set before a table
    // can be chosen.
    report = [this](const QString& text, bool error) {
        if (error)
            QMessageBox::warning(this, windowTitle(), text);
        else
            QMessageBox::information(this, windowTitle(), text);
    };
    connect(m_source, &QComboBox::currentIndexChanged, this, &TFrmatir::fillTables);
    connect(m_browse, &QPushButton::clicked, this, &TFrmatir::chooseFolder);
    connect(m_tables, &QListWidget::currentRowChanged, this, &TFrmatir::tableChosen);
    connect(m_fields, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { m_mezo->setText(i->text()); });
    // itemActivated covers the keyboard, where Enter on a field sends no click.
    connect(m_fields, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { m_mezo->setText(i->text()); });
    // "Mit:" is upper-cased when it is left, as order numbers are stored.
    connect(m_mit, &QLineEdit::editingFinished, this, [this] { m_mit->setText(m_mit->text().toUpper()); });
    connect(m_csere, &QPushButton::clicked, this, &TFrmatir::CsereClick);
    fillTables();
}

TFrmatir::~TFrmatir() = default;

// With no data folder the first entry also counts as Paradox mode, so the store is never opened
// with an empty path.
bool TFrmatir::storeMode() const { return m_source->currentIndex() == 0 && !m_dataFolder.isEmpty(); }

void TFrmatir::chooseFolder() {
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Paradox-Ordner"), m_folder);
    if (dir.isEmpty())
        return;
    m_folder = dir;
    // Sends the change signal only if the index really changes. When it was 1 already, the direct
    // call below is what refreshes the list; m_folder must be set before either.
    m_source->setCurrentIndex(1);
    fillTables();
}

void TFrmatir::fillTables() {
    // Changing the folder closes the open table and clears the fields.
    m_openTable.clear();
    m_fields->clear();
    m_mezo->clear();
    m_tables->clear();
    const bool store = storeMode();
    m_folderEdit->setText(store ? m_dataFolder : m_folder);
    if (store) {
        for (const TableDef& t : tableCatalog())
            m_tables->addItem(t.file);
    } else if (!m_folder.isEmpty()) {
        // The ending is compared without regard to case, so KUNDEN.DB is listed on file systems
        // that tell case apart as well.
        for (const QString& f : QDir(m_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
            if (f.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
                m_tables->addItem(f);
    }
}

// m_openTable is emptied first and set as the last step, so after a failure no earlier table stays
// open behind the new selection. The field name in m_mezo is kept when the table changes.
void TFrmatir::tableChosen() {
    m_openTable.clear();
    m_fields->clear();
    const QListWidgetItem* item = m_tables->currentItem();
    if (!item)
        return;
    if (storeMode()) {
        const TableDef* t = findTable(item->text());
        if (!t)
            return;
        for (const FieldDef& f : t->fields)
            m_fields->addItem(f.name);
        // In store mode this holds the SQL name, which can differ from the file name in the list;
        // in Paradox mode it holds the full file path. CsereClick relies on storeMode to tell
        // which.
        m_openTable = t->sqlName;
        return;
    }
    const QString path = QDir(m_folder).filePath(item->text());
    QString error;
    const QStringList names = paradoxFieldNames(path, &error);
    // An empty list counts as failure, so a table is never open without fields to choose from.
    if (names.isEmpty()) {
        report(error, true);
        return;
    }
    m_fields->addItems(names);
    m_openTable = path;
}

void TFrmatir::CsereClick() {
    if (m_openTable.isEmpty())
        return; // no table open: nothing to do
    // Repeated here so that the search text is upper-cased however the click arrives. The
    // replacement is taken as typed, and blanks are trimmed from the field name alone.
    m_mit->setText(m_mit->text().toUpper());
    // Filled by position, and the first four are all strings: table, field, old value, new value.
    // Swapping two of them would still compile.
    FieldRewrite req{m_openTable, m_mezo->text().trimmed(), m_mit->text(), m_mire->text(), m_check->isChecked()};
    FieldRewriteResult r;
    if (storeMode()) {
        QString holder;
        // Counting skips this test and so works while the main program has the data open; a
        // replacement is refused then, and the message names the holder.
        if (!req.countOnly && DataSetLock::isHeld(m_dataFolder, &holder)) {
            report(QStringLiteral("Der Datenbestand %1 wird vom Programm benutzt (%2). Beenden Sie es zuerst.")
                     .arg(m_dataFolder, holder),
                 true);
            return;
        }
        try {
            const auto store = Store::open(m_dataFolder);
            // A StoreError from opening or rewriting ends up in r.error, so both sources share the
            // report below.
            r = rewriteStoreField(*store, req);
        } catch (const StoreError& e) {
            r.error = e.message();
        }
    } else {
        r = rewriteParadoxField(m_openTable, req);
    }
    if (!r.ok)
        report(r.error, true);
    else
        report(QString::number(r.matches), false);
}

} // namespace hv
