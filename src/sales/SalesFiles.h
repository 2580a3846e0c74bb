#pragma once

#include <QChar>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace hv {

// Small pieces shared by the customer, discount and stored-order services.

// A cell or field value in its default text form: whole numbers without a
// decimal part, other numbers with `decimal` as the separator, null as "".
QString defaultText(const QVariant& v, QChar decimal = QChar('.'));

// A customer code read as a whole number ("00123" -> 123); nothing when the
// code holds anything else, for the workbook names need a number.
std::optional<qint64> wholeNumberCode(const QString& code);
QString notWholeNumberMessage(const QString& code);

// Writes text in the program's 8-bit code page (Windows-1250), replacing a
// character the code page lacks by '?'. The file is written whole or not at
// all (a file open in another program fails). False when it cannot be written.
bool writeCodepageFile(const QString& path, const QString& text);

// "A file már nyitott!" / "        Kérem zárja be!"
QString fileOpenMessage();

// How an exported file is shown: the spreadsheet program by the export
// setting ("Excel" 0: our formatted workbook opened by the desktop; "Open
// Office" 1: Calc with the file). Replaceable so tests and the command-line
// tool start nothing.
struct FilePresenter {
    int program = 0;
    std::function<int()> programSource; // read at every show when set
    std::function<bool(const QString& file, int columns)> present;
    std::function<bool(const QString& file)> calc;

    static FilePresenter desktop(int program = 0);
    static FilePresenter none();
    // By the export setting.
    bool show(const QString& file, int columns) const;
    // Always the formatted workbook, whatever the setting says.
    bool showWorkbook(const QString& file, int columns) const;
};

} // namespace hv
