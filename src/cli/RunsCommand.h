#pragma once

class Console;
struct Invocation;

// mz510x runs: the runs in a store (list), and one run as the log would have
// written it (export), from the samples the store kept.
namespace RunsCommand {
int run(const Invocation &invocation, Console &console);
} // namespace RunsCommand
