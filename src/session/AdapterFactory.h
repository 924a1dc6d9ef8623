#pragma once

#include "adapter/AdapterControl.h"
#include "i2cdev/LinuxI2cAdapter.h"
#include "session/AdapterOption.h"

#include <memory>

class AdapterMonitor;
class MessageService;

// Builds the adapter back-end that --adapter asks for, for the window and the shell.
namespace AdapterFactory {
// What the real adapter needs from the program around it.
struct Environment
{
    MessageService &messages;
    QString settingsFilePath;
    // Told what went wrong with the adapter and how to fix it.
    LinuxI2cAdapter::ProblemHandler reportProblem;
};

std::unique_ptr<AdapterControl> create(const AdapterOption &option, const Environment &environment);
// Why the adapter that --adapter asks for cannot reach the test-mode device,
// and which setting to change; empty when it can.
QString testModeUnreachable(const AdapterOption &option, const QString &settingsFilePath);
std::unique_ptr<AdapterControl> createSimulation(const AdapterOption::Simulation &simulation);
// What tells the program that the adapter that create() made went and came
// back: udev for a real adapter, the simulated board's own plug for it.
std::unique_ptr<AdapterMonitor> createMonitor(const AdapterOption &option, AdapterControl &adapter);
// --adapter /dev/i2c-N: a bus that is not a USB adapter is opened only when
// the user agrees; asks once, naming the bus.
LinuxI2cAdapter::Selection selectDevice(const QString &devicePath, const SysfsI2cBuses &buses,
                                        MessageService &messages);
} // namespace AdapterFactory
