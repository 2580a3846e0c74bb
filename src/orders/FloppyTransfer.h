#pragma once

#include <QString>
#include <QStringList>

namespace hv {

class Store;
class Prompter;

// Copy of the working tables (partial summary, order list, journal) to and
// from a transfer folder, the stand-in for the floppy disk. Each table
// travels as one CSV file (header = field names): "reszosszesit.csv",
// "osszesit.csv", "naplo.csv".
namespace floppy {

QString transferErrorText(); // "Data transfer fehler!\r\rPromlem mit floppy laufwerk oder floppydisk!"
const QStringList& tables(); // reszosszesit, osszesit, naplo

// The setting "transfer" of the settings key; without one "a:\" on Windows
// and nothing elsewhere.
QString transferFolder();

// Writes the three files into `folder` (each file whole or not at all).
// Progress "Kopieren an floppy", one step per file. A missing folder or any
// failure shows the transfer error and returns false; the tables are untouched.
bool copyTo(Store& store, const QString& folder, Prompter& prompter);

// Replaces the three tables by the files of `folder`, all in one transaction.
// Progress "Gelesen von floppy". A missing folder or file, or a file the
// tables cannot take, shows the transfer error and changes nothing.
bool copyFrom(Store& store, const QString& folder, Prompter& prompter);

} // namespace floppy
} // namespace hv
