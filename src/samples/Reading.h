#pragma once

#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

// One moment's words of the four charger registers, as the log samples them
// or a Read button reads one of them. A register the moment did not ask for
// is absent; one that was asked for but could not be read has failed.
namespace Samples {
enum Channel { ChargeOption, ChargeCurrent, ChargeVoltage, InputCurrent, ChannelCount };

// The register address of a channel, and the channel of an address.
quint8 addressOf(Channel channel);
std::optional<Channel> channelAt(quint8 address);

struct Reading
{
    qint64 msecs = 0; // since the epoch
    std::array<quint16, ChannelCount> words{};
    quint8 readMask = 0;   // bit c: channel c was read
    quint8 failedMask = 0; // bit c: channel c could not be read

    bool has(Channel c) const { return readMask & (1u << c); }
    bool failed(Channel c) const { return failedMask & (1u << c); }
    void set(Channel c, quint16 word)
    {
        words[c] = word;
        readMask |= quint8(1u << c);
        failedMask &= quint8(~(1u << c));
    }
    void fail(Channel c)
    {
        failedMask |= quint8(1u << c);
        readMask &= quint8(~(1u << c));
    }
};

// The index of the first reading at or after msecs in readings kept in time
// order (their size when there is none).
std::size_t firstAtOrAfter(const std::vector<Reading> &readings, qint64 msecs);

// A write to the chip that changed what a register holds.
struct Marker
{
    qint64 msecs = 0;
    Channel channel = ChargeOption;
    quint16 word = 0;
};
} // namespace Samples
