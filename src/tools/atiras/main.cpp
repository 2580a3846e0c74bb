// Replaces a value in one field of one table of the data set or of a Paradox file.
#include "TFrmatir.h"

#include "data/FieldRewriter.h"
#include "data/Store.h"
#include "platform/Aliases.h"
#include "platform/DataSetLock.h"

#include "platform/CommandLine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

namespace {

// Goes to stderr, so stdout carries nothing but the row count. The text is converted to the
// locale's 8-bit encoding because the messages can hold umlauts.
void err(const QString& s) {
    std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData());
}

// Returns the exit code: 0 when the rewrite or count succeeded, 1 when it failed, 2 when the
// options do not fit together.
int runWithoutWindow(const QCommandLineParser& p) {
    // The equality in the last term is true both when --table and --file are given and when
    // neither is, so exactly one must be present. --to may be missing only with --count, while an
    // explicitly empty --to "" counts as set.
    if (!p.isSet("field") || !p.isSet("from") || (!p.isSet("to") && !p.isSet("count")) ||
        p.isSet("table") == p.isSet("file")) {
        err(QStringLiteral("atiras: give --table or --file, --field, --from and --to (or --count); see --help"));
        return 2;
    }
    // The first member holds the file path in file mode and the table name otherwise. With --count
    // alone the new value is simply an empty string.
    hv::FieldRewrite req{p.isSet("file") ? p.value("file") : p.value("table"), p.value("field"), p.value("from"),
                         p.value("to"), p.isSet("count")};
    hv::FieldRewriteResult r;
    if (p.isSet("file")) {
        r = hv::rewriteParadoxField(req.table, req);
    } else {
        QString error;
        const auto folders = hv::deriveProgramFolders(&error);
        if (!folders) {
            err(error);
            return 1;
        }
        QString holder;
        // Counting changes nothing, so it may run while the data set is held. A rewrite is
        // refused, and holder names who has it.
        if (!req.countOnly && hv::DataSetLock::isHeld(folders->dataFolder(), &holder)) {
            err(QStringLiteral("Der Datenbestand %1 wird vom Programm benutzt (%2). Beenden Sie es zuerst.")
                    .arg(folders->dataFolder(), holder));
            return 1;
        }
        // A StoreError from opening or rewriting is turned into r.error, the same text the check
        // below prints for an ordinary failure.
        try {
            const auto store = hv::Store::open(folders->dataFolder());
            r = hv::rewriteStoreField(*store, req);
        } catch (const hv::StoreError& e) {
            r.error = e.message();
        }
    }
    if (!r.ok) {
        err(r.error);
        return 1;
    }
    std::printf("%d\n", r.matches);
    return 0;
}

} // namespace

// The option test runs on the raw arguments because the application object must exist before the
// parser can process them.
int main(int argc, char** argv) {
    // Without a window no display is needed.
    const bool windowless = hv::hasAnyOption(argc, argv, {"help", "h", "help-all", "table", "file", "field"});
    // The dialog needs a QApplication, so each option that leads to runWithoutWindow below must
    // also be in the list above. --from or --count alone is in neither place and opens the window.
    std::unique_ptr<QCoreApplication> app(windowless ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("atiras"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Átírás"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Replaces one value by another in one field of one table, or counts the rows that hold it.\n"
                       "Without options the window opens. A row matches when the field's text equals FROM exactly;\n"
                       "all rows of the table change in one step, or none."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("table"), QStringLiteral("A table of the current data set."), "T"});
    parser.addOption({QStringLiteral("file"), QStringLiteral("A Paradox table file instead."), "PATH"});
    parser.addOption({QStringLiteral("field"), QStringLiteral("The field."), "F"});
    parser.addOption({QStringLiteral("from"), QStringLiteral("The value to find."), "A"});
    parser.addOption({QStringLiteral("to"), QStringLiteral("The new value."), "B"});
    parser.addOption({QStringLiteral("count"), QStringLiteral("Only count the matching rows.")});
    // Ends the process itself for --help and for unknown options.
    parser.process(*app);

    if (parser.isSet("table") || parser.isSet("file") || parser.isSet("field"))
        return runWithoutWindow(parser);

    // When the folders cannot be derived the window still opens, with an empty data folder.
    const auto folders = hv::deriveProgramFolders();
    hv::TFrmatir w(folders ? folders->dataFolder() : QString());
    w.show();
    app->exec();
    return 0;
}
