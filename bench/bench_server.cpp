// The data set on a PostgreSQL server beside the embedded store: a catalogue
// load of 100,000 rows, paired with the server's own bulk load (psql \copy of
// the same rows), and the move of a data set onto the server.
// The server: $HV_BENCH_PG (a base address), else a throwaway local cluster.
#include "BenchMain.h"
#include "CatalogueCsv.h"
#include "data/DataSetMove.h"
#include "data/ServerConnection.h"
#include "data/Store.h"
#include "data/TableIO.h"
#include "platform/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

using namespace hv;
using hvbench::catalogueCsv;
using hvbench::writeCatalogueCsv;

namespace {

QString g_base;
int g_db = 0;

// A fresh database with the data set's tables.
QString freshDatabase() {
    const QString name = QStringLiteral("hvbench_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_db);
    ServerConnection::connect(g_base)->exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    return ServerConnection::withDatabase(g_base, name);
}

void dropDatabase(const QString& uri) {
    ServerConnection::connect(g_base)->exec(
        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QUrl(uri).path().mid(1)));
}

void BM_ServerLoadCatalogueCsv(benchmark::State& state) {
    const QString csv = catalogueCsv(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const QString uri = freshDatabase();
        auto store = Store::createServer(uri);
        state.ResumeTiming();
        const LoadResult r = loadCsvText(*store, "arlista", csv, false);
        state.PauseTiming();
        if (!r.ok)
            state.SkipWithError(r.error.toUtf8().constData());
        store.reset();
        dropDatabase(uri);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ServerLoadCatalogueCsv)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The server's own tool on the same rows: psql \copy into the same table.
void BM_PsqlCopyCatalogueCsv(benchmark::State& state) {
    QTemporaryDir files;
    const QString path = files.filePath("arlista.csv");
    if (!writeCatalogueCsv(path, int(state.range(0)))) {
        state.SkipWithError("cannot write the file");
        return;
    }
    const QString cols = "\"BSNR\",\"ARTIKEL\",\"BEZEICHN\",\"PE\",\"PREIS\",\"BSNR2\",\"Nemet\",\"Kpreis\",\"Kpe\","
                         "\"Szerb\",\"Grupp\",\"ROMAN\",\"Epreis\",\"Fpreis\"";
    for (auto _ : state) {
        state.PauseTiming();
        const QString uri = freshDatabase();
        Store::createServer(uri);
        state.ResumeTiming();
        QProcess p;
        p.start("psql",
                {uri, "-q", "-v", "ON_ERROR_STOP=1", "-c",
                 QStringLiteral("\\copy arlista (%1) FROM '%2' WITH (FORMAT csv, HEADER true)").arg(cols, path)});
        p.waitForFinished(-1);
        state.PauseTiming();
        if (p.exitCode() != 0)
            state.SkipWithError(p.readAllStandardError().constData());
        dropDatabase(uri);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PsqlCopyCatalogueCsv)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A data set of 100,000 catalogue rows moved onto the server (COPY, then the check).
void BM_MoveDataSetToServer(benchmark::State& state) {
    QTemporaryDir dir;
    auto source = Store::create(dir.path());
    loadCsvText(*source, "arlista", catalogueCsv(int(state.range(0))), false);
    ScriptedPrompter prompter;
    for (auto _ : state) {
        state.PauseTiming();
        const QString uri = freshDatabase();
        state.ResumeTiming();
        moveToServer(*source, uri, prompter);
        state.PauseTiming();
        dropDatabase(uri);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MoveDataSetToServer)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_base = qEnvironmentVariable("HV_BENCH_PG");
    const QString own = QStringLiteral("/tmp/hv-pg-bench-%1").arg(QCoreApplication::applicationPid());
    auto script = [&](const char* cmd) {
        QProcess p;
        p.start(QStringLiteral(HV_PG_SCRIPT), {QString::fromLatin1(cmd), own});
        p.waitForFinished(-1);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    const bool started = g_base.isEmpty();
    if (started)
        g_base = script("start");
    const int rc = hvbench::runBenchmarks(argc, argv);
    if (started)
        script("stop");
    return rc;
}
