#pragma once

#include <QString>

namespace hv {

class Prompter;
class Store;

// The whole catalogue to and from files under the program's "text" folder:
// a workbook with the sheet "arlista" (the catalogue's columns) and a text
// file with one ";"-separated line per article.
namespace catalogue {

struct ExchangeResult {
    bool ok = false;
    int rows = 0;
    QString path;
    QString error;
};

// "&Export Excel": the file is replaced; messages as the page shows them.
ExchangeResult exportWorkbook(Store& store, const QString& path, Prompter& p);
// "Export csv": BSNR;BSNR2;ARTIKEL;BEZEICHN;Grupp;PREIS;Kpreis;PE;Kpe;Nemet;Szerb,
// numbers in the user's number format, lines ended by CR LF, code page 1250.
ExchangeResult exportCsv(Store& store, const QString& path, QChar decimal, Prompter& p);
// The fields of a text line, in order.
const QStringList& csvFields();

// Reads a workbook (sheet "arlista", first row the field names) or a text file
// in the export's layout, checks every row, then writes it into the catalogue
// in one transaction: articles found by BSNR take the file's values, new
// ones are added. Articles missing from the file stay (modules and data
// sheets may use them). Nothing changes when any row is wrong.
ExchangeResult importFile(Store& store, const QString& path, QChar decimal, Prompter& p);

} // namespace catalogue
} // namespace hv
