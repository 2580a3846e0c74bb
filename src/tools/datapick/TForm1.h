#pragma once

// The data-set selector: chooses which data set the main program opens, keeps a note, starts the program.

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace hv {

class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    // "Adat elérés megadása": the window's caption and the program's display name.
    static QString caption();

    QComboBox* choice() const { return m_combo; }
    QPlainTextEdit* note() const { return m_memo; }
    QLabel* pathLabel() const { return m_label; }
    // The database server holding the tables (empty: the data folder's own file).
    QLineEdit* server() const { return m_server; }
    // Asks for the server's password; replaceable for tests.
    std::function<std::optional<QString>(const QString&)> askPassword;
    // Starts the main program after "OK"; replaceable for tests.
    std::function<bool()> startMainProgram;
    // Shows a warning; replaceable for tests.
    std::function<void(const QString&)> warn;

public Q_SLOTS:
    void Button1Click();

protected:
    void done(int r) override;

private:
    void saveNote();
    QComboBox* m_combo;
    QPlainTextEdit* m_memo;
    QLabel* m_label;
    QPushButton* m_ok;
    QLineEdit* m_server;
    QString m_serverBefore;
    QString m_noteFile;
};

} // namespace hv
