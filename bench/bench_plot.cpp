// The plot on a day of samples at one a second: the time to take one more
// sample and paint the window again, the time to paint it when the view moves
// (a drag), and the memory a sample costs. Charge Current changes at every
// sample, the worst case for the drawing: every pixel column holds a minimum
// and a maximum.
#include "plot/frmPlot.h"
#include "samples/SampleStore.h"
#include "widgets/FileDialogService.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {
constexpr int DaySamples = 86400;
const qint64 Start = 1'780'000'000'000;

// A sample of the day: Charge Current steps at every sample, Charge Voltage
// drops to 0 now and then, Charge Option flips a bit every five minutes.
Samples::Reading reading(qint64 index)
{
    Samples::Reading result;
    result.msecs = Start + index * 1000;
    result.set(Samples::ChargeOption, quint16(index % 600 < 300 ? 0xF902 : 0xF982));
    result.set(Samples::ChargeCurrent, quint16(2048 + index % 97));
    result.set(Samples::ChargeVoltage, quint16(index % 5000 == 0 ? 0 : 16800));
    result.set(Samples::InputCurrent, 4096);
    return result;
}

void fill(SampleStore &store, int count)
{
    for (int i = 0; i < count; ++i)
        store.addReading(reading(i));
}

// The plot window, shown, on a day of samples, and a picture to paint it into.
struct DayPlot
{
    SampleStore store;
    QtFileDialogs files;
    frmPlot plot{store, files, QStringLiteral("/tmp")};
    QImage image;

    DayPlot()
    {
        fill(store, DaySamples);
        plot.setPart(PartTable::parts()[0]);
        plot.resize(1100, 760);
        plot.show();
        QCoreApplication::processEvents();
        image = QImage(plot.size(), QImage::Format_ARGB32_Premultiplied);
    }
    void paint()
    {
        QPainter painter(&image);
        plot.render(&painter);
    }
};

void BM_AddSampleAndRepaint(benchmark::State &state)
{
    DayPlot day;
    qint64 next = DaySamples;
    for (auto _ : state) {
        day.store.addReading(reading(next++));
        day.plot.refresh();
        day.paint();
    }
    state.counters["points"] = double(day.store.readings().size());
    state.counters["columns"] = day.plot.span().columns;
}
BENCHMARK(BM_AddSampleAndRepaint)->Unit(benchmark::kMillisecond);

// The view moved by a second: every line, axis and track is drawn anew.
void BM_PanAndRepaint(benchmark::State &state)
{
    DayPlot day;
    qint64 shift = 0;
    for (auto _ : state) {
        shift += 1000;
        day.plot.showSpan(Start + shift, Start + shift + (DaySamples - 1) * 1000ll);
        day.paint();
    }
}
BENCHMARK(BM_PanAndRepaint)->Unit(benchmark::kMillisecond);

// What the heap grows by for a day of samples, the plot drawing them included.
void BM_MemoryPerSample(benchmark::State &state)
{
    for (auto _ : state) {
        QtFileDialogs files;
        const std::size_t before = mallinfo2().uordblks;
        SampleStore store;
        frmPlot plot(store, files, QStringLiteral("/tmp"));
        plot.resize(1100, 760);
        plot.show();
        QCoreApplication::processEvents();
        const std::size_t empty = mallinfo2().uordblks;
        fill(store, DaySamples);
        plot.refresh();
        QCoreApplication::processEvents();
        const std::size_t full = mallinfo2().uordblks;
        state.counters["bytes_per_sample"] = double(full - empty) / DaySamples;
        state.counters["window_bytes"] = double(empty - before);
    }
}
BENCHMARK(BM_MemoryPerSample)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
