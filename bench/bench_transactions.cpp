// One routed charger-register read and write through the chip link on the
// chip model, with the bus trace and without it (the baseline).
#include "link/ChipLink.h"
#include "simulated/ChipModel.h"
#include "trace/BusTrace.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void readAndWrite(benchmark::State &state, AdapterControl &adapter, bool write)
{
    ChipLink link(adapter);
    link.openFirstFreeDevice();
    quint16 word = 0;
    for (auto _ : state) {
        const qint32 status = write ? link.writeChargerWord(0x14, 0x0840) : link.readChargerWord(0x14, word);
        benchmark::DoNotOptimize(status);
    }
}

// The chip model alone: a journal would grow without bound over millions of runs.
void BM_RoutedRead(benchmark::State &state)
{
    ChipModel chip;
    readAndWrite(state, chip, false);
}

void BM_RoutedWrite(benchmark::State &state)
{
    ChipModel chip;
    readAndWrite(state, chip, true);
}

void BM_RoutedReadTraced(benchmark::State &state)
{
    QTemporaryDir folder;
    ChipModel chip;
    BusTrace trace(chip, folder.filePath(QStringLiteral("trace.txt")));
    readAndWrite(state, trace.adapter(), false);
}

void BM_RoutedWriteTraced(benchmark::State &state)
{
    QTemporaryDir folder;
    ChipModel chip;
    BusTrace trace(chip, folder.filePath(QStringLiteral("trace.txt")));
    readAndWrite(state, trace.adapter(), true);
}
} // namespace

BENCHMARK(BM_RoutedRead);
BENCHMARK(BM_RoutedWrite);
BENCHMARK(BM_RoutedReadTraced);
BENCHMARK(BM_RoutedWriteTraced);

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv); // the trace's flush timer needs an event loop's thread
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
