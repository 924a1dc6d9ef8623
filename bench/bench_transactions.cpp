// One routed charger-register read and write through frmUSB and Communication
// on the simulated board, with and without the bus trace.
#include "adapter/BusState.h"
#include "adapter/BusTrace.h"
#include "adapter/ChipModel.h"
#include "adapter/Communication.h"
#include "adapter/frmUSB.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
struct Link
{
    explicit Link(AdapterControl &adapter)
        : usb(adapter, bus)
        , communication(usb, bus)
    {
        usb.OpenFirstFreeDevice();
    }
    BusState bus;
    frmUSB usb;
    Communication communication;
};

void readAndWrite(benchmark::State &state, AdapterControl &adapter, bool write)
{
    Link link(adapter);
    quint8 msb = 0;
    quint8 lsb = 0;
    for (auto _ : state) {
        const qint32 status = write ? link.communication.WriteChargerWord(0x14, 0x08, 0x40)
                                    : link.communication.ReadChargerWord(0x14, msb, lsb);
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
BENCHMARK_MAIN();
