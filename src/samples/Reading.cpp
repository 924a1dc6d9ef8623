/*
 * Maps the Channel enum to charger register addresses through one table, and finds readings by
 * time with a binary search.
 */
#include "samples/Reading.h"

#include "chip/ChargerRegisters.h"

#include <algorithm>

namespace {
// Indexed by Channel, so the order must follow the enum.
constexpr std::array<quint8, Samples::ChannelCount> Addresses{Chip::ChargeOption, Chip::ChargeCurrent,
                                                              Chip::ChargeVoltage, Chip::InputCurrent};
} // namespace

quint8 Samples::addressOf(Channel channel)
{
    return Addresses[channel];
}

std::optional<Samples::Channel> Samples::channelAt(quint8 address)
{
    // An address not in the table gives nothing.
    for (int c = 0; c < ChannelCount; ++c) {
        if (Addresses[c] == address)
            return Channel(c);
    }
    return std::nullopt;
}

std::size_t Samples::firstAtOrAfter(const std::vector<Reading> &readings, qint64 msecs)
{
    // lower_bound requires readings sorted by msecs. It returns the size when every reading is
    // earlier.
    const auto at = std::lower_bound(readings.begin(), readings.end(), msecs,
                                     [](const Reading &reading, qint64 t) { return reading.msecs < t; });
    return std::size_t(at - readings.begin());
}
