#pragma once

#include "adapter/AdapterControl.h"
#include "app/CommandLine.h"

#include <memory>

// Builds the adapter back-end that the command line asks for.
namespace AdapterFactory {
std::unique_ptr<AdapterControl> create(const CommandLine &options);
std::unique_ptr<AdapterControl> createSimulation(const CommandLine::Simulation &simulation);
} // namespace AdapterFactory
