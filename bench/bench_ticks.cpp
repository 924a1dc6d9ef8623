// One tick of the register log, of the refresh and of the input file, on the
// simulated board with the window's panels, each beside the bare link reads
// or writes that the tick makes anyway. A tick is timed with the repaint it
// leaves behind.
#include "InstantClock.h"
#include "SilentMessages.h"
#include "app/Form2.h"
#include "chip/ChargerRegisters.h"
#include "common/PeriodicTimer.h"
#include "link/ChipLink.h"
#include "registers/InputFile.h"
#include "simulated/ChipModel.h"
#include "widgets/FileDialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>

namespace {
constexpr std::array<quint8, 4> Registers{Chip::ChargeOption, Chip::ChargeCurrent, Chip::ChargeVoltage,
                                          Chip::InputCurrent};
// Two sets of register contents that differ in every register.
constexpr std::array<quint16, 4> WordsA{0xF902, 0x0800, 0x41A0, 0x1000};
constexpr std::array<quint16, 4> WordsB{0xF912, 0x0840, 0x41B0, 0x1080};

// The main window on the chip model (whose journal does not grow), loaded and
// shown. The chip model alone: a simulated board's journal would grow without bound.
struct Window
{
    QTemporaryDir settingsFolder;
    QTemporaryDir workFolder;
    ChipModel chip;
    ChipLink link{chip};
    SilentMessages messages;
    InstantClock clock;
    QtFileDialogs files;
    Form2 form{Form2Services{link, messages, files, clock, settingsFolder.path(), workFolder.path()}};

    Window()
    {
        form.load();
        form.show();
        QCoreApplication::processEvents();
    }

    PeriodicTimer &timer(const QString &name) const { return *form.findChild<PeriodicTimer *>(name); }

    // Starts the log, with a period of 0 so that only the benchmark ticks it.
    PeriodicTimer &startLog()
    {
        form.findChild<QCheckBox *>(QStringLiteral("chkLogTime"))->click();
        PeriodicTimer &log = timer(QStringLiteral("tmrLogTimeOut"));
        log.setInterval(0);
        return log;
    }

    void setWords(const std::array<quint16, 4> &words)
    {
        for (std::size_t i = 0; i < Registers.size(); ++i)
            chip.setRegister(Registers[i], words[i]);
    }
};

void tick(PeriodicTimer &timer)
{
    emit timer.timeout();
    QCoreApplication::processEvents(); // the repaint
}

void BM_LogTick(benchmark::State &state)
{
    Window window;
    PeriodicTimer &log = window.startLog();
    for (auto _ : state)
        tick(log);
}

void BM_LogTickChanging(benchmark::State &state)
{
    Window window;
    PeriodicTimer &log = window.startLog();
    bool second = false;
    for (auto _ : state) {
        window.setWords(second ? WordsB : WordsA);
        second = !second;
        tick(log);
    }
}

void BM_RefreshTick(benchmark::State &state)
{
    Window window; // the box stays unticked: only the benchmark ticks the refresh
    PeriodicTimer &refresh = window.timer(QStringLiteral("tmrChargerTimeOut"));
    for (auto _ : state)
        tick(refresh);
}

void BM_InputFileTick(benchmark::State &state)
{
    Window window; // the box stays unticked: only the benchmark ticks the service
    QFile file(QDir(window.workFolder.path()).filePath(QLatin1String(InputFile::FileName)));
    if (!file.open(QIODevice::WriteOnly) || file.write("F902,2048,16800,4096\r\n") < 0) {
        state.SkipWithError("cannot write the input file");
        return;
    }
    file.close();
    PeriodicTimer &input = window.timer(QStringLiteral("tmrDataInput"));
    for (auto _ : state)
        tick(input);
}

void BM_LinkReads(benchmark::State &state)
{
    ChipModel chip;
    ChipLink link(chip);
    link.openFirstFreeDevice();
    quint16 word = 0;
    for (auto _ : state) {
        for (const quint8 reg : Registers)
            benchmark::DoNotOptimize(link.readChargerWord(reg, word));
    }
}

void BM_LinkWrites(benchmark::State &state)
{
    ChipModel chip;
    ChipLink link(chip);
    link.openFirstFreeDevice();
    for (auto _ : state) {
        for (std::size_t i = 0; i < Registers.size(); ++i)
            benchmark::DoNotOptimize(link.writeChargerWord(Registers[i], WordsA[i]));
    }
}
} // namespace

// Process time: whatever Qt hands to other threads counts.
BENCHMARK(BM_LogTick)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogTickChanging)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkReads)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTick)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InputFileTick)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkWrites)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
