#include "samples/Reading.h"

#include "chip/ChargerRegisters.h"

namespace {
constexpr std::array<quint8, Samples::ChannelCount> Addresses{Chip::ChargeOption, Chip::ChargeCurrent,
                                                              Chip::ChargeVoltage, Chip::InputCurrent};
} // namespace

quint8 Samples::addressOf(Channel channel)
{
    return Addresses[channel];
}

std::optional<Samples::Channel> Samples::channelAt(quint8 address)
{
    for (int c = 0; c < ChannelCount; ++c) {
        if (Addresses[c] == address)
            return Channel(c);
    }
    return std::nullopt;
}
