#pragma once

class Console;
class StopSignals;
class SysfsI2cBuses;
struct Invocation;

// The commands of mz510x. Each checks all of its input before it touches the
// bus and returns the exit code.
namespace Commands {
// stopSignals ends the log; the other commands end on a signal as usual.
int run(const Invocation &invocation, Console &console, const StopSignals *stopSignals);

int list(const Invocation &invocation, Console &console, const SysfsI2cBuses &buses);
int read(const Invocation &invocation, Console &console);
int write(const Invocation &invocation, Console &console);
int snapshot(const Invocation &invocation, Console &console);
} // namespace Commands
