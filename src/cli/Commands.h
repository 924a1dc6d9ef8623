#pragma once

class Console;
class SysfsI2cBuses;
struct Invocation;

// The commands of mz510x. Each checks all of its input before it touches the
// bus and returns the exit code.
namespace Commands {
int run(const Invocation &invocation, Console &console);

int list(const Invocation &invocation, Console &console, const SysfsI2cBuses &buses);
int read(const Invocation &invocation, Console &console);
int write(const Invocation &invocation, Console &console);
int snapshot(const Invocation &invocation, Console &console);
} // namespace Commands
