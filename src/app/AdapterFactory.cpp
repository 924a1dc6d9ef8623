/*
 * Turns the parsed command line into an adapter back-end. It builds a simulated board for the
 * chosen part, optionally with injected failures or an unplug, when simulation is asked for, and
 * otherwise a back-end with no adapter behind it.
 */
#include "app/AdapterFactory.h"

#include "adapter/NoAdapter.h"
#include "adapter/SimulatedBoard.h"
#include "panels/PartTable.h"

std::unique_ptr<AdapterControl> AdapterFactory::createSimulation(const CommandLine::Simulation &simulation)
{
    // A part name missing from the part table falls back to the table's first entry.
    const auto index = PartTable::indexOf(simulation.part).value_or(0);
    const PartTable::Part &part = PartTable::parts()[index];
    auto board = std::make_unique<SimulatedBoard>(
        part.deviceId, QStringLiteral("SIM %1 evaluation board").arg(QLatin1String(part.name)));
    // A failure rate of zero or less leaves the chip failure-free, and a negative unplug count
    // leaves it plugged in.
    if (simulation.failRate > 0.0)
        board->chip().setFailureRate(simulation.failRate, simulation.seed);
    if (simulation.unplugAfter >= 0)
        board->chip().unplugAfter(simulation.unplugAfter);
    return board;
}

std::unique_ptr<AdapterControl> AdapterFactory::create(const CommandLine &options)
{
    if (options.simulation)
        return createSimulation(*options.simulation);
    return std::make_unique<NoAdapter>();
}
