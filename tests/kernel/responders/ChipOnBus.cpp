/*
 * Reassembles I2C messages sent to 7-bit bus addresses into calls on the chip model, and parses
 * the command line shared by the responders. A write without a stop is held as pending, and the
 * next read takes it as the register to read; a write with a stop, a read or reset drops it.
 * deviceAddress maps the bus address to the model's device address, and each message answers with
 * its acknowledge: false for an address without a chip or for a transfer the model refuses.
 */
#include "ChipOnBus.h"

#include "chip/ChargerRegisters.h"
#include "chip/PartTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

ChipOnBus::ChipOnBus(quint16 deviceId, quint8 testBusAddress, double failureRate, quint32 seed)
    : m_model(deviceId, QStringLiteral("responder"))
    , m_testBusAddress(testBusAddress)
{
    // Failures are injected only for a positive rate. At zero the seed is not used.
    if (failureRate > 0.0)
        m_model.setFailureRate(failureRate, seed);
    qint32 count = 0;
    QString names;
    // The names returned by the model's adapter listing are passed straight to AdapterOpen before
    // any transfer reaches the model.
    m_model.AdapterListFree(0, count, names);
    m_model.AdapterOpen(names);
}

qint16 ChipOnBus::deviceAddress(quint8 busAddress) const
{
    // The charger answers at 0x09 whether or not the chip is in test mode.
    if (busAddress == ChargerBusAddress)
        return Chip::SmbusAddress;
    // A chip out of test mode does not answer at its test address at all.
    if (busAddress == m_testBusAddress && m_model.inTestMode())
        return Chip::TestModeAddress;
    return 0;
}

bool ChipOnBus::write(quint8 busAddress, const QByteArray &bytes, bool stop)
{
    const qint16 device = deviceAddress(busAddress);
    // No stop: the bytes are only kept for the read that follows, and nothing reaches the model
    // yet. The acknowledge is just whether a chip answers there, and a second such write replaces
    // the first.
    if (!stop) {
        m_pending = Pending{busAddress, bytes};
        return device != 0;
    }
    // The pending register is dropped even when no chip answers at this address.
    m_pending.reset();
    if (device == 0)
        return false;
    return writeWordOrBytes(device, bytes);
}

bool ChipOnBus::writeWordOrBytes(qint16 device, const QByteArray &bytes)
{
    // A message of the address alone, or of a register alone, only moves the
    // chip's pointer: the chip acknowledges it.
    if (bytes.size() < 2)
        return true;
    qint16 address = device;
    qint16 reg = quint8(bytes.at(0));
    if (bytes.size() == 2) {
        qint16 data = quint8(bytes.at(1));
        return m_model.AdapterI2CByte(AdapterControl::I2CWrite, address, reg, data) == AdapterStatus::Ok;
    }
    // Only two or three bytes reach the model. Longer writes are not acknowledged.
    if (bytes.size() != 3)
        return false;
    QByteArray data = bytes.mid(1);
    qint16 count = 2;
    if (device == Chip::SmbusAddress && reg != Chip::TestModeRegister) {
        // The data is little-endian: bytes {reg, 0x34, 0x12} give the word 0x1234.
        qint16 word = qint16(quint8(data.at(0)) | (quint8(data.at(1)) << 8));
        if (m_model.AdapterSmbWriteWord(reg, word, address) != AdapterStatus::Ok)
            return false;
        // A word write is acknowledged only if the write call and the status read after it both
        // return Ok.
        return m_model.AdapterWriteStatus() == AdapterStatus::Ok;
    }
    // This covers the test-mode register at the charger and every three-byte write at the test
    // address: a two-byte block write.
    return m_model.AdapterI2CWriteBlock(reg, data, count, address) == AdapterStatus::Ok;
}

bool ChipOnBus::read(quint8 busAddress, int count, QByteArray &data)
{
    // data is filled with count bytes of 0xFF before any check, so a refused read still hands back
    // count bytes.
    data = QByteArray(count, char(0xFF));
    // std::exchange takes the pending register and clears it in one step, so every read uses it
    // up, whether it fails or not.
    const std::optional<Pending> pending = std::exchange(m_pending, std::nullopt);
    qint16 address = deviceAddress(busAddress);
    if (address == 0)
        return false;
    // The model keeps no register pointer between transfers: a read must
    // follow its register.
    if (!pending || pending->busAddress != busAddress || pending->bytes.size() != 1)
        return false;
    qint16 reg = quint8(pending->bytes.at(0));
    if (count == 1) {
        qint16 byte = 0;
        if (m_model.AdapterI2CByte(AdapterControl::I2CRead, address, reg, byte) != AdapterStatus::Ok)
            return false;
        data[0] = char(byte);
        return true;
    }
    if (count != 2)
        return false;
    if (address == Chip::SmbusAddress) {
        qint16 word = 0;
        if (m_model.AdapterSmbReadWord(reg, word, address) != AdapterStatus::Ok)
            return false;
        // Low byte first: the word 0x1234 gives data {0x34, 0x12}.
        data[0] = char(quint16(word) & 0xFF);
        data[1] = char(quint16(word) >> 8);
        return true;
    }
    // At the test address a two-byte read is a block read, and the block must come back with
    // exactly two bytes.
    qint16 size = 2;
    QByteArray bytes;
    if (m_model.AdapterI2CReadBlock(reg, bytes, size, address) != AdapterStatus::Ok || bytes.size() != 2)
        return false;
    data = bytes;
    return true;
}

namespace {
[[noreturn]] void usageAndExit(const char *usage, int status)
{
    // --help exits with 0 and prints to stdout. Errors exit with 2 and print to stderr.
    std::fputs(usage, status == 0 ? stdout : stderr);
    std::exit(status);
}
} // namespace

ResponderOptions parseResponderOptions(int argc, char **argv, const char *usage)
{
    ResponderOptions options;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // A value option as the last argument has no value, so it falls through to the final else
        // and exits with 2.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(arg, "--serial") && hasValue) {
            options.serial = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(arg, "--test-address") && hasValue) {
            bool ok = false;
            // Base 0 accepts 0x42 or 66. Anything above 0x7F does not fit a 7-bit address.
            const uint value = QString::fromLatin1(argv[++i]).toUInt(&ok, 0);
            if (!ok || value > 0x7F)
                usageAndExit(usage, 2);
            options.testBusAddress = quint8(value);
        } else if (!std::strcmp(arg, "--part") && hasValue) {
            const auto index = PartTable::indexOf(QString::fromLatin1(argv[++i]));
            if (!index)
                usageAndExit(usage, 2);
            options.deviceId = PartTable::parts().at(*index).deviceId;
        } else if (!std::strcmp(arg, "--fail-rate") && hasValue) {
            bool ok = false;
            options.failureRate = QString::fromLatin1(argv[++i]).toDouble(&ok);
            // The rate must parse and lie within 0 to 1, both ends included.
            if (!ok || options.failureRate < 0.0 || options.failureRate > 1.0)
                usageAndExit(usage, 2);
        } else if (!std::strcmp(arg, "--seed") && hasValue) {
            bool ok = false;
            options.seed = QString::fromLatin1(argv[++i]).toUInt(&ok);
            if (!ok)
                usageAndExit(usage, 2);
        } else if (!std::strcmp(arg, "--verbose")) {
            options.verbose = true;
        } else if (!std::strcmp(arg, "--help")) {
            usageAndExit(usage, 0);
        } else {
            usageAndExit(usage, 2);
        }
    }
    return options;
}
