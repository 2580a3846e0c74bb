// One refresh of the set selection dialog's model (target: well under 20 µs).
#include "configurator/SelectionModel.h"
#include "platform/Prompter.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Stands in for the program around the model, entirely in memory: the rows are made once in the
// constructor, the working record is reduced to one type code, and editing, posting and linking do
// nothing. The timings therefore hold the model's own work and no database or file access.
class BenchEnv : public SelectionEnvironment {
public:
    BenchEnv() {
        for (int t = 1; t <= 99; ++t) {
            TypeRow r;
            r.sorsz = t;
            r.tipuskod = t;
            r.megnevezes = QStringLiteral("Típus %1").arg(t);
            r.nemet = QStringLiteral("Typ %1").arg(t);
            r.szerb = QStringLiteral("Tip %1").arg(t);
            r.szmin = 300;
            r.szmax = 1600;
            r.mmin = 400;
            r.mmax = 2400;
            r.rudzar = 3;
            m_rows.append(r);
        }
    }
    // QList shares its data implicitly, so returning it by value does not copy the 99 rows unless
    // the caller changes its copy.
    QList<TypeRow> typeRows() override { return m_rows; }
    int workingTypeCode() override { return kod; }
    void setWorkingTypeCode(int code) override { kod = code; }
    void editWorkingRecord() override {}
    void postWorkingRecord() override {}
    void linkSetTable() override {}
    QString programRoot() override { return m_root; }
    // The same size is returned for every path, so no picture file is opened.
    std::optional<QSize> probePicture(const QString&) override { return QSize(200, 150); }

    // Starts on a code within 1 to 99, so it matches one of the rows above.
    int kod = 23;

private:
    QList<TypeRow> m_rows;
    QString m_root = QStringLiteral("/opt/viradadoz/");
};

void BM_DialogActivation(benchmark::State& state) {
    BenchEnv env;
    SilentPrompter prompter;
    SelectionModel model(env, prompter);
    model.restoreFromSettings(1, 0, 0, 0, true, true);
    // This first activation and the typing happen before the loop, so the timed activations run on
    // a model that already has its three values.
    model.activate();
    model.typeText(Control::Width, "900");
    model.typeText(Control::Height, "1500");
    model.typeText(Control::Third, "4000");
    for (auto _ : state) {
        model.activate();
        benchmark::DoNotOptimize(model.nextEnabled());
    }
}
BENCHMARK(BM_DialogActivation);

void BM_WidthTyped(benchmark::State& state) {
    BenchEnv env;
    SilentPrompter prompter;
    SelectionModel model(env, prompter);
    model.activate();
    model.typeText(Control::Height, "1500");
    int i = 0;
    for (auto _ : state) {
        // The text alternates, 900 on odd calls and 901 on even ones, so no call repeats the value
        // before it and each one is a real change.
        model.widthChanged((++i & 1) ? QStringLiteral("900") : QStringLiteral("901"));
        benchmark::DoNotOptimize(model.nextEnabled());
    }
}
BENCHMARK(BM_WidthTyped);

} // namespace

BENCHMARK_MAIN();
