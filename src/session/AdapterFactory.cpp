/*
 * Builds the adapter. A simulation option gives a simulated board; otherwise it gives a
 * LinuxI2cAdapter over kernel calls, with the sysfs buses, the settings file's I2C address map and
 * an optional device selection. createMonitor pairs the result with the simulated plug or udev.
 * testModeUnreachable checks the address map for the test-mode device.
 */
#include "session/AdapterFactory.h"

#include "Version.h"
#include "chip/ChargerRegisters.h"
#include "chip/PartTable.h"
#include "common/IniFile.h"
#include "common/MessageService.h"
#include "hotplug/SimulatedPlug.h"
#include "hotplug/UdevAdapterMonitor.h"
#include "i2cdev/KernelI2cSystemCalls.h"
#include "simulated/SimulatedBoard.h"

std::unique_ptr<AdapterControl> AdapterFactory::createSimulation(const AdapterOption::Simulation &simulation)
{
    // An unknown part name falls back to the first part in the table.
    const auto index = PartTable::indexOf(simulation.part).value_or(0);
    const PartTable::Part &part = PartTable::parts()[index];
    auto board = std::make_unique<SimulatedBoard>(
        part.deviceId, QStringLiteral("SIM %1 evaluation board").arg(QLatin1String(part.name)));
    // A rate of zero or below, or a negative unplug count, leaves the simulated chip as it was
    // made.
    if (simulation.failRate > 0.0)
        board->chip().setFailureRate(simulation.failRate, simulation.seed);
    if (simulation.unplugAfter >= 0)
        board->chip().unplugAfter(simulation.unplugAfter);
    return board;
}

LinuxI2cAdapter::Selection AdapterFactory::selectDevice(const QString &devicePath, const SysfsI2cBuses &buses,
                                                        MessageService &messages)
{
    LinuxI2cAdapter::Selection selection{devicePath};
    // A path with no parsable bus number, or a bus not listed, asks nothing and keeps the default
    // for allowNonUsb.
    const auto number = SysfsI2cBuses::busNumber(devicePath);
    const auto bus = number ? buses.bus(*number) : std::nullopt;
    // The user's answer becomes allowNonUsb.
    if (bus && !bus->isAdapter()) {
        selection.allowNonUsb = messages.confirm(
            nullptr,
            QStringLiteral("%1 (\"%2\") is not a USB-to-I2C adapter (%3), and writing to it can harm the devices on "
                           "it.\n\nOpen %1 anyway?")
                .arg(devicePath, bus->name, bus->leftAloneReason()),
            QLatin1String(Version::ApplicationTitle));
    }
    return selection;
}

namespace {
I2cAddressMap addressMap(const QString &settingsFilePath)
{
    // Read with an empty default: the key is written only by the user.
    return I2cAddressMap(
        GetIniSetting(QStringLiteral("system"), I2cAddressMap::TestAddressKey, QString(), settingsFilePath),
        settingsFilePath);
}
} // namespace

QString AdapterFactory::testModeUnreachable(const AdapterOption &option, const QString &settingsFilePath)
{
    // A simulated board does not go through the address map, so nothing is unreachable.
    if (option.simulation)
        return QString();
    const I2cAddressMap addresses = addressMap(settingsFilePath);
    // Empty when the map gives a bus address for the test-mode device; otherwise the map's own
    // refusal text.
    return addresses.busAddress(Chip::TestModeAddress) ? QString() : addresses.refusal(Chip::TestModeAddress);
}

std::unique_ptr<AdapterControl> AdapterFactory::create(const AdapterOption &option, const Environment &environment)
{
    if (option.simulation)
        return createSimulation(*option.simulation);
    SysfsI2cBuses buses;
    LinuxI2cAdapter::Selection selection;
    // An empty device path leaves the selection at its default.
    if (!option.devicePath.isEmpty())
        selection = selectDevice(option.devicePath, buses, environment.messages);
    auto adapter = std::make_unique<LinuxI2cAdapter>(std::make_unique<KernelI2cSystemCalls>(), buses,
                                                     addressMap(environment.settingsFilePath), selection);
    adapter->setProblemHandler(environment.reportProblem);
    return adapter;
}

std::unique_ptr<AdapterMonitor> AdapterFactory::createMonitor(const AdapterOption &option, AdapterControl &adapter)
{
    // create() made the simulated board for a simulation option.
    if (auto *board = dynamic_cast<SimulatedBoard *>(&adapter); board && option.simulation)
        return std::make_unique<SimulatedPlug>(board->chip(), option.simulation->replugAfterMs);
    return std::make_unique<UdevAdapterMonitor>();
}
