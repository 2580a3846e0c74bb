#pragma once

#include "configurator/WindowDescription.h"

#include <QList>
#include <QString>
#include <optional>

namespace hv {

// One row of a job list: the window it describes, or why it cannot be read.
struct JobRow {
    int line = 0;  // line of the file (CSV) or row of the sheet, from 1
    QString label; // the row's own name for the window ("Fenster" column), may be empty
    WindowDescription window;
    QString error; // not empty: the row cannot be read and is refused with this
};

// A list of windows of one job, read from a CSV file (UTF-8, ";", "," or tab
// separated) or the first sheet of an .xlsx/.xls workbook. The first row names
// the columns, in any order and without regard to case:
//   Fenster (optional label), Typ (code or name in any description language),
//   Breite, Höhe, Dritte (third size), Menge, Variante, Farbe, Öffnung,
//   Material (an index from 0 or the caption), Optionen ("gear3", "gear15",
//   "rail", "corner", separated by blanks, commas or "+").
// English and Hungarian column names are understood too (see columnAliases()).
struct JobList {
    QString path;
    QList<JobRow> rows;
};

// Reads the file; nothing and a message naming the file when it cannot be
// read or has no Typ, Breite and Höhe columns.
std::optional<JobList> readJobList(const QString& path, QString* error);

// The same from a table whose first row is the header; `lines` gives each
// row's line number (the row's position + 1 when empty).
std::optional<JobList> jobListFromTable(const QList<QStringList>& table, const QList<int>& lines, QString* error);

// Column key -> accepted header names.
const QList<std::pair<QString, QStringList>>& columnAliases();

} // namespace hv
