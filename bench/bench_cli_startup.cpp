// mz510x read on the simulated board, from process start to exit, against a
// bare QCoreApplication that starts and exits: the shell tool should cost
// little more than Qt's own start. Each iteration spawns the program and waits
// for it, its output going to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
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
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, arguments[0], &actions, nullptr, const_cast<char **>(arguments.data()), environ) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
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
