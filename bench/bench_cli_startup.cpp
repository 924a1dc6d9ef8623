// mz510x read on the simulated board, from process start to exit, against a
// bare QCoreApplication that starts and exits: the shell tool should cost
// little more than Qt's own start. Each iteration spawns the program and waits
// for it, its output going to /dev/null: wall time, and the processor time of
// the child.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {
void spawnAndWait(benchmark::State &state, std::vector<const char *> arguments)
{
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, arguments[0], &actions, nullptr, const_cast<char **>(arguments.data()), environ) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
        cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Per run, in the unit of the row's time (milliseconds).
    state.counters["process_cpu"] = benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_BareQCoreApplication(benchmark::State &state)
{
    spawnAndWait(state, {MZ_BARE_PROGRAM});
}

void BM_ReadOnSimulatedBoard(benchmark::State &state)
{
    spawnAndWait(state, {MZ510X_PROGRAM, "read", "--adapter", "sim"});
}
} // namespace

BENCHMARK(BM_BareQCoreApplication)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadOnSimulatedBoard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
