/*
 * Exports one of the two order lists as a text file and, depending on the options and the menu
 * tag, as a workbook that is opened or mailed. run drives the steps in order: clear the old
 * workbook, build the table, write the text file, then start Calc or go on to startWorkbook. Every
 * failure is shown through the prompter and also recorded in ExportResult, whose flags are set
 * only after their step has succeeded. The two functions at the end gather the options from the
 * running program or from the stored settings.
 */
#include "orders/OrderExport.h"

#include "data/Pricing.h"
#include "data/TDM.h"
#include "platform/spreadsheet/Launcher.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace hv {

namespace {

// An empty root stays empty, which keeps the paths relative; adding a slash would point them at
// the root of the drive.
QString withSeparator(QString root) {
    if (!root.isEmpty() && !root.endsWith(u'/') && !root.endsWith(u'\\'))
        root += u'/';
    return root;
}

// A store error yields 0 instead of reaching the caller, so reading the options does not fail for
// want of a rate.
double exchangeRate(TDM& dm) {
    try {
        return dm.tarolo().value(QStringLiteral("Arfolyam")).toDouble();
    } catch (const StoreError&) {
        return 0;
    }
}

} // namespace

OrderExport::OrderExport(TDM& dm, Prompter& prompter, QString utvonal)
    : m_dm(dm), m_prompter(prompter), m_root(withSeparator(std::move(utvonal))) {}

QString OrderExport::textPath() const {
    return m_root + QStringLiteral("text/Auftrag_exp.csv");
}

QString OrderExport::workbookPath() const {
    return m_root + QStringLiteral("text/Auftrag_exp.xlsx");
}

QString OrderExport::exportNotice(const QString& file) {
    return QStringLiteral("Export:\r") + QDir::toNativeSeparators(file);
}

QString OrderExport::lockedMessage() {
    return QStringLiteral("Die file ist geöffnet!\r        Bitte, schliessen Sie ein!");
}

QString OrderExport::failedMessage() {
    return QStringLiteral("Fehler beim Exportieren!\rDie file ist geöffnet!\r        Bitte, schliessen Sie ein!");
}

QString OrderExport::emptyListMessage() {
    return QStringLiteral("Die Liste ist leer: es gibt nichts zu exportieren.");
}

QString OrderExport::noSpreadsheetProgramMessage(const QString& folder) {
    return QStringLiteral("Es wurde kein Tabellenprogramm gefunden, das die Datei öffnen kann.\n"
                          "Die Dateien wurden geschrieben und liegen im Ordner:\n%1")
        .arg(QDir::toNativeSeparators(folder));
}

QString OrderExport::textFolder() const {
    return QDir::cleanPath(m_root + QStringLiteral("text"));
}

ExportResult OrderExport::run(int tag, const ExportOptions& options) {
    ExportResult result;
    // Checked before any side effect: an unknown tag changes no setting, removes no file and shows
    // no message.
    if (!isValidTag(tag))
        return result;
    const bool mails = mailsForTag(tag);
    // Program 1 opens the text file in Calc; any other value takes the workbook route.
    const bool excel = options.program != 1;

    if (m_settings)
        m_settings->setPricesVisibleBox(true);
    QDir().mkpath(m_root + QStringLiteral("text"));
    // A workbook of an earlier export must not be opened or mailed in place of this one.
    QFile::remove(workbookPath());
    // Names the file the user will end up with: the workbook if it is opened or mailed, otherwise
    // the text file. It appears before anything is written.
    m_prompter.message(exportNotice(excel || mails ? workbookPath() : textPath()), Prompter::Kind::Information);

    ExportTable table;
    try {
        table = buildExportTable(m_dm, listForTag(tag), options, &m_prompter);
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return result;
    }
    // Set before the files are written, so the line count is known even when textWritten stays
    // false.
    result.lines = int(table.lines.size());

    QString error;
    const auto bytes = exportTextBytes(table, options, &error);
    if (!bytes) {
        m_prompter.message(error, Prompter::Kind::Error);
        return result;
    }
    // Fails for instance while another program holds the file open; the export then ends without a
    // workbook or a mail.
    if (!writeFileWhole(textPath(), *bytes)) {
        m_prompter.message(lockedMessage(), Prompter::Kind::Warning);
        return result;
    }
    result.textWritten = true;

    if (!excel) {
        result.started = startCalc(textPath(), options.calcProgram);
        if (!result.started)
            m_prompter.message(noSpreadsheetProgramMessage(textFolder()), Prompter::Kind::Warning);
        // The mail commands still send the workbook: the mail does not depend on the spreadsheet program.
        if (!mails)
            return result;
    }
    // The return value is not needed here, as startWorkbook records its outcome in result.
    startWorkbook(tag, table, options, result);
    return result;
}

// Writes the workbook, then either mails it or opens it, not both. Its return value tells whether
// that last step worked.
bool OrderExport::startWorkbook(int tag, const ExportTable& table, const ExportOptions& options, ExportResult& result) {
    // Sums under no lines, or an empty order mailed, help nobody.
    if (table.isEmpty()) {
        m_prompter.message(emptyListMessage(), Prompter::Kind::Warning);
        return false;
    }
    QString error;
    if (!writeExportWorkbook(workbookPath(), table, options, &error)) {
        m_prompter.message(failedMessage(), Prompter::Kind::Error);
        return false;
    }
    result.workbookWritten = true;
    if (mailsForTag(tag)) {
        // On failure the workbook stays on disk and workbookWritten stays true; only mailed is
        // false.
        result.mailed = mailFile(workbookPath(), mailSubject(), &error);
        if (!result.mailed)
            m_prompter.message(error, Prompter::Kind::Error);
        return result.mailed;
    }
    if (options.program == 1)
        return true; // the text file is already open in Calc
    // The workbook is written: a missing program is no export failure. Calc
    // takes the workbook when the desktop knows no program for it.
    if (desktopHasProgramFor(workbookPath()) != false)
        result.started = openWithDesktop(workbookPath());
    // Reached with started still false when the desktop has no program for the file or failed to
    // open it.
    if (!result.started)
        result.started = startCalc(workbookPath(), options.calcProgram);
    if (!result.started)
        m_prompter.message(noSpreadsheetProgramMessage(textFolder()), Prompter::Kind::Warning);
    return result.started;
}

// QSaveFile writes to a temporary file, and only commit puts it in place of the old one. The
// conditions run in this order, so a short write prevents the commit.
bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        // Discards the temporary file; the error text is taken before this call.
        file.cancelWriting();
        return false;
    }
    return true;
}

ExportOptions exportOptionsFrom(const AppContext& ctx) {
    ExportOptions o;
    o.decimal = ctx.DecimalText;
    o.countryCode = spreadsheetCountryCode(QLocale::system());
    // Without settings the remaining options keep the defaults of ExportOptions.
    if (const SettingsModel* s = ctx.settings) {
        o.separator = s->listSeparator();
        o.cartonCode = s->exportWithCartonCode();
        o.program = s->exportProgram();
        o.descriptionField = s->descriptionField();
        o.convertedMask = s->convertedPriceMask();
    }
    return o;
}

// Works from the stored control positions: separator index 1 is a comma, any other index a
// semicolon. The price format is built here from the stored exchange rate instead of being taken
// from the settings.
ExportOptions storedExportOptions(const SettingsModel& s, TDM& dm, QChar decimalSeparator) {
    ExportOptions o;
    o.decimal = decimalSeparator;
    o.countryCode = spreadsheetCountryCode(QLocale::system());
    o.separator = s.listSeparatorIndex() == 1 ? QChar(',') : QChar(';');
    o.cartonCode = s.exportWithCartonCode();
    o.program = s.exportProgram();
    o.descriptionField = SettingsModel::descriptionFieldFor(s.languageIndex());
    o.convertedMask = convertedPriceFormat(exchangeRate(dm));
    return o;
}

} // namespace hv
