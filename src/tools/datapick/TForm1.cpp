/*
 * Builds the selector dialog and carries out the choice made in it. The constructor fills the
 * widgets from the current data set, server and note file, and installs default callbacks for
 * warnings, the password prompt and the program start. Button1Click then works in a fixed order:
 * server check, data-set switch, program start, close. Only a failed server check keeps the dialog
 * open. Closing runs through done, which writes the note back.
 */
#include "TForm1.h"

#include "data/DataSetServer.h"
#include "platform/Aliases.h"
#include "platform/DataSets.h"
#include "platform/SiblingPrograms.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace hv {

QString TForm1::caption() {
    return QStringLiteral("Adat elérés megadása");
}

TForm1::TForm1(QWidget* parent) : QDialog(parent) {
    setObjectName("TForm1");
    setWindowTitle(caption());
    resize(278, 226);

    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Box | QFrame::Raised);
    m_combo = new QComboBox(bevel);
    m_combo->setObjectName("ComboBox1");
    // Items are added in the order of dataSetChoices, so a combo row doubles as the choice index
    // that findDataSetChoice returns and useDataSet takes.
    for (const DataSetChoice& c : dataSetChoices())
        m_combo->addItem(c.caption, c.subfolder);
    m_combo->setCurrentIndex(0);
    m_ok = new QPushButton(QStringLiteral("OK"), bevel);
    m_ok->setObjectName("Button1");
    m_ok->setDefault(true);
    m_memo = new QPlainTextEdit(bevel);
    m_memo->setObjectName("Memo1");
    m_memo->setTabChangesFocus(true);
    auto* row = new QHBoxLayout;
    row->addWidget(m_combo, 1);
    row->addWidget(m_ok);
    m_server = new QLineEdit(bevel);
    m_server->setObjectName("EditServer");
    m_server->setPlaceholderText(QStringLiteral("postgresql://benutzer@rechner:5432/datenbank"));
    m_server->setToolTip(QStringLiteral("Datenbankserver der Tabellen; leer: die Datei im Datenordner"));
    // Kept for comparison in Button1Click, so an untouched server field triggers no check and no
    // password prompt.
    m_serverBefore = Aliases::server(QStringLiteral("diploma"));
    m_server->setText(m_serverBefore);
    auto* inner = new QVBoxLayout(bevel);
    inner->addLayout(row);
    inner->addWidget(m_server);
    inner->addWidget(m_memo, 1);

    m_label = new QLabel(this);
    m_label->setObjectName("Label1");
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(bevel, 1);
    outer->addWidget(m_label);

    QString error;
    // Without a current data set the label shows the reason, OK is disabled and m_noteFile stays
    // empty, which also turns off reading and saving the note.
    if (const auto cur = currentDataSet(&error)) {
        m_label->setText(cur->aliasPath);
        m_noteFile = dataSetNoteFile(cur->root);
        const int i = findDataSetChoice(cur->subfolder);
        // A subfolder that is not among the choices gives a negative index, and the first entry
        // stays selected.
        if (i >= 0)
            m_combo->setCurrentIndex(i);
    } else {
        m_label->setText(error);
        m_ok->setEnabled(false);
    }
    if (!m_noteFile.isEmpty()) {
        // A note file that cannot be opened, for example because none was written yet, leaves the
        // memo empty without a warning.
        QFile f(m_noteFile);
        if (f.open(QIODevice::ReadOnly | QIODevice::Text))
            m_memo->setPlainText(QString::fromUtf8(f.readAll()));
    }
    // The three callbacks are plain members set here, so a caller can replace them after
    // construction and before the first click.
    warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    startMainProgram = [this] {
        QString err;
        if (startSiblingProgram(QStringLiteral("viradadoz"), {}, &err))
            return true;
        warn(err);
        return false;
    };
    askPassword = [this](const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString pw = QInputDialog::getText(this, windowTitle(), prompt, QLineEdit::Password, {}, &ok);
        // Cancelling the prompt gives nullopt, which is distinct from an empty password confirmed
        // with OK.
        return ok ? std::optional<QString>(pw) : std::nullopt;
    };
    connect(m_ok, &QPushButton::clicked, this, &TForm1::Button1Click);
}

void TForm1::Button1Click() {
    // A new server is checked first: it must be reachable and hold a data set.
    const QString server = m_server->text().trimmed();
    // Clearing the field is a change too: the empty address goes through useServerDataSet like any
    // other.
    if (server != m_serverBefore) {
        QString why;
        if (!useServerDataSet(server, askPassword, &why)) {
            warn(why);
            return;
        }
        // A further click with the same text then skips the check.
        m_serverBefore = server;
    }
    QString message;
    if (useDataSet(m_combo->currentIndex(), &message) != UseResult::Switched)
        warn(message);
    // The program starts in every case: with the previous data set when the chosen one holds none.
    if (startMainProgram)
        startMainProgram();
    // Calls done, so the note is saved after the main program was started.
    accept();
}

void TForm1::saveNote() {
    // The path was fixed in the constructor, so picking another data set does not move the note to
    // another file.
    if (m_noteFile.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the note only in commit. If any step
    // fails, the previous note stays as it was.
    QSaveFile f(m_noteFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write(m_memo->toPlainText().toUtf8()) < 0 || !f.commit())
        warn(QStringLiteral("Die Notiz kann nicht gespeichert werden: %1").arg(m_noteFile));
}

// Accepting, rejecting and closing the visible window all end here, so the note is kept even when
// the dialog is cancelled.
void TForm1::done(int r) {
    saveNote();
    QDialog::done(r);
}

} // namespace hv
