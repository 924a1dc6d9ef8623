// Start-up of the whole program to its window shown, without the one-second
// pause after the adapter opens, beside a bare main window with a menu bar.
// Each iteration starts a fresh process (this program, as a child) and times
// it from its start to its exit right after the window's first paint: wall
// time, and the processor time of all its threads.
#include "InstantClock.h"
#include "SilentMessages.h"
#include "app/Form2.h"
#include "link/ChipLink.h"
#include "session/AdapterFactory.h"
#include "widgets/FileDialogService.h"

#include <QApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {
const char *const ChildWindow = "--child-window";
const char *const ChildBare = "--child-bare";

// Processes events until the window has painted itself once.
void showAndPaint(QWidget &window)
{
    struct PaintWatch : QObject
    {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            painted = painted || event->type() == QEvent::Paint;
            return false;
        }
    } watch;
    window.installEventFilter(&watch);
    window.show();
    QTimer::singleShot(5000, [] { std::_Exit(3); });
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The program as main() starts it on the simulated board, with folders of the parent's.
int runWindow(int argc, char *argv[], const QString &settingsFolder, const QString &workFolder)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mz510x-evsw"));
    QApplication::setApplicationDisplayName(QStringLiteral("mz510x EVSW"));
    QApplication::setDesktopFileName(QStringLiteral("mz510x-evsw"));
    SilentMessages messages;
    const std::unique_ptr<AdapterControl> adapter = AdapterFactory::createSimulation(AdapterOption::Simulation{});
    ChipLink link(*adapter);
    InstantClock clock;
    QtFileDialogs files;
    Form2 form({link, messages, files, clock, settingsFolder, workFolder, false, {}, nullptr});
    form.load();
    showAndPaint(form);
    std::_Exit(0); // the time to shut down is not start-up
}

int runBare(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Exit"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("About"));
    window.setCentralWidget(new QWidget(&window));
    window.resize(880, 613);
    showAndPaint(window);
    std::_Exit(0);
}

struct Folders
{
    QTemporaryDir settings;
    QTemporaryDir work;
};

void startChild(benchmark::State &state, const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start a child");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child did not show its window");
            break;
        }
        state.SetIterationTime(wall.count());
        cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    // Per start, in the unit of the row's time (milliseconds).
    state.counters["process_cpu"] = benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_StartupWindow(benchmark::State &state)
{
    static Folders folders; // kept across iterations: the settings file exists after the first start
    startChild(state, {"bench_startup", ChildWindow, folders.settings.path().toStdString(),
                       folders.work.path().toStdString()});
}

void BM_StartupBareWindow(benchmark::State &state)
{
    startChild(state, {"bench_startup", ChildBare});
}
} // namespace

// The machine's speed drifts over seconds (its clock, its other work): the
// two kinds of start run in short interleaved batches, not one after the
// other, so that a drift does not fall on one of them alone.
BENCHMARK(BM_StartupWindow)->UseManualTime()->Iterations(1)->Repetitions(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupBareWindow)->UseManualTime()->Iterations(1)->Repetitions(60)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], ChildWindow) == 0) {
        int childArgc = 1;
        return runWindow(childArgc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc == 2 && std::strcmp(argv[1], ChildBare) == 0) {
        int childArgc = 1;
        return runBare(childArgc, argv);
    }
    std::vector<char *> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
