// The command line of viradadoz-cli: help, version, and wrong usage that
// always says what was wrong (exit code 2).
#include "support/CliTool.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace hvtest;

namespace {

// Runs the tool in a configuration folder without any data set, so that the answers come from
// reading the command line alone. Tables of arguments are paired with a piece of the expected
// text; wrong usage is run once plainly and once with --json, where jsonOf reads the refusal from
// stdout. Output that cannot be parsed becomes an empty object, so the checks on its members then
// fail.
QJsonObject jsonOf(const CliRun& r) {
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

} // namespace

// Every case is refused before any data is touched, with a message naming
// the wrong word, and with --json also as a refusal document on stdout.
TEST(CliUsage, WrongUsageNamesWhatIsWrong) {
    // No init is run here: a command that got past the usage check would meet a missing data set
    // and end with 1 instead of 2.
    QTemporaryDir cfg;
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{}, "no command given"},
        {{"--frobnicate", "tables"}, "Unknown option 'frobnicate'"},
        {{"order", "show", "--frobnicate"}, "Unknown option 'frobnicate'"},
        {{"order", "show", "-x"}, "Unknown option 'x'"},
        {{"tables", "--append"}, "Unknown option 'append'"},
        {{"expand", "--type", "1", "--width", "abc", "--height", "900"}, "--width: \"abc\" is not a whole number"},
        {{"expand", "--type", "1", "--width", "-800", "--height", "900"}, "--width: \"-800\" is not a whole number"},
        {{"search", "x", "--by", "colour"}, "--by: \"colour\" is not one of bsnr, artikel, text"},
        {{"manual", "copy", "--unit", "gallon"}, "--unit: \"gallon\" is not one of piece, pack, carton"},
        {{"stock", "list", "--more"}, "Missing value after '--more'"},
        {{"restore", "--yes=1"}, "Unexpected value after '--yes'"},
        {{"dump"}, "dump: the arguments are missing"},
        {{"batch", "a.csv", "b.csv"}, "batch: the arguments \"a.csv b.csv\" do not fit"},
        {{"print", "order"}, "print: --pdf FILE is missing"},
        {{"print", "nothing", "--pdf", "x.pdf"}, "print: no report kind \"nothing\""},
        {{"export", "order"}, "export: --csv FILE or --xlsx FILE is missing"},
        {{"select", "--where", "colour", "=", "x"}, "Unknown field: colour"},
        {{"paradox-dump", "x.db", "--codepage", "77"}, "--codepage: 77 is not supported"},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        const CliRun plain = runCli(cfg.path(), c.args);
        EXPECT_EQ(plain.code, 2) << what;
        EXPECT_TRUE(plain.err.contains(QString::fromUtf8(c.message))) << what << "\n" << plain.err.toStdString();
        EXPECT_TRUE(plain.err.contains("usage: viradadoz-cli")) << what;
        EXPECT_TRUE(plain.out.isEmpty()) << what;

        // --json goes in front because some cases end in an option that lacks its value: in "stock
        // list --more --json" the added word could be taken as the value of --more and hide the
        // error.
        const CliRun json = runCli(cfg.path(), QStringList{"--json"} + c.args);
        EXPECT_EQ(json.code, 2) << what;
        const QJsonObject doc = jsonOf(json);
        // Comparing with a JSON false is stricter than toBool(), which would also return false
        // when ok is missing.
        EXPECT_EQ(doc.value("ok"), QJsonValue(false)) << what << "\n" << json.out.toStdString();
        EXPECT_TRUE(doc.value("error").toString().contains(QString::fromUtf8(c.message))) << what;
    }
}

// Help and version go to stdout and end with 0, for the tool and each command.
TEST(CliUsage, HelpAndVersion) {
    QTemporaryDir cfg;
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"help"}}) {
        const CliRun r = runCli(cfg.path(), args);
        EXPECT_EQ(r.code, 0);
        // Matching the heading together with the next line also checks that backup is listed
        // first.
        EXPECT_TRUE(r.out.contains("\ncommands:\n  backup")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("-V, --version")) << r.out.toStdString();
    }
    for (const QStringList& args : {QStringList{"--version"}, QStringList{"-V"}}) {
        const CliRun r = runCli(cfg.path(), args);
        EXPECT_EQ(r.code, 0);
        // The whole output is compared, so one extra line on stdout would fail.
        EXPECT_EQ(r.out, QStringLiteral("viradadoz-cli %1\n").arg(QStringLiteral(HV_VERSION)));
    }
    const struct {
        QStringList args;
        const char* shown;
    } commands[] = {
        {{"order", "--help"}, "  --partial"},
        {{"help", "order"}, "  --partial"},
        {{"expand", "-h"}, "  --width N"},
        {{"print", "--help"}, "  --order"}, // an option of the kind "stock"
        {{"print", "--help"}, "\nkinds:\n"},
        {{"print", "--help"}, "\n  journal\n"},
        {{"print", "--help"}, "\n  stock [--more N|--less N]"},
        {{"customer", "--help"}, "  --Varos V"},
        {{"select", "--help"}, "  --where FIELD OP VALUE"},
    };
    for (const auto& c : commands) {
        const CliRun r = runCli(cfg.path(), c.args);
        EXPECT_EQ(r.code, 0) << c.args.join(' ').toStdString();
        // The command name is the second word after "help" and the first word otherwise: {"help",
        // "order"} takes index 1 and {"order", "--help"} index 0, and both must start with the
        // usage of order.
        EXPECT_TRUE(r.out.startsWith("usage: viradadoz-cli " + c.args.value(c.args.first() == "help" ? 1 : 0)))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.shown))) << c.shown << "\n" << r.out.toStdString();
        // Only the tool's own messages are ruled out on stderr; other text there does not fail the
        // test.
        EXPECT_FALSE(r.err.contains("viradadoz-cli")) << r.err.toStdString();
    }
}

// A negative number is a value, not an option; "--" ends the options.
TEST(CliUsage, NegativeNumbersAndDashWordsAreValues) {
    QTemporaryDir cfg;
    // Refused for the missing data set (1), not as wrong usage (2).
    EXPECT_EQ(runCli(cfg.path(), {"manual", "add", "H-LOW", "-2"}).code, 1);
    // After "--" the word --x is the value to store; read as an option it would be unknown and end
    // with 2.
    EXPECT_EQ(runCli(cfg.path(), {"settings", "set", "penz", "--", "--x"}).code, 1);
}
