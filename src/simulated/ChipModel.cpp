/*
 * Simulates the charger chip behind an adapter. Word registers live in a map, each with its own
 * write mask, beside a separate 256-byte I2C byte space, a test mode entered and left by writes to
 * one register, and an open and unplugged adapter state. Every SMBus or I2C transaction first
 * passes through transferFault, which applies the unplug countdown, the open check, scripted
 * failures and random failures in that order, before any register logic runs. After an unplug,
 * replug and a fresh AdapterOpen are needed before transfers succeed again.
 */
#include "simulated/ChipModel.h"

#include "chip/Word.h"

#include <utility>

ChipModel::ChipModel(quint16 deviceId, QString adapterName)
    : m_adapterName(std::move(adapterName))
{
    // What the registers hold after power-up; the IDs are read-only.
    const auto resetValue = [deviceId](quint8 reg) -> quint16 {
        switch (reg) {
        case Chip::ChargeOption: return 0xF902;
        case Chip::InputCurrent: return 0x1000;
        case Chip::ManufacturerId: return Chip::ManufacturerIdValue;
        case Chip::DeviceId: return deviceId;
        default: return 0x0000;
        }
    };
    // Charger registers take their write mask from the register table; test registers follow,
    // writable in every bit but reachable only over I2C in test mode.
    for (const Chip::Register &reg : Chip::registers())
        m_words.insert(reg.address, {resetValue(reg.address), reg.keptBits, false});
    for (quint8 reg : Chip::TestRegisters)
        m_words.insert(reg, {0x0000, 0xFFFF, true});
}

void ChipModel::setRegister(quint8 reg, quint16 value)
{
    auto it = m_words.find(reg);
    // A register unknown to the map is created writable in every bit and reachable over SMBus.
    if (it != m_words.end())
        it->value = value;
    else
        m_words.insert(reg, {value, 0xFFFF, false});
}

quint16 ChipModel::registerValue(quint8 reg) const
{
    // An unknown register reads as 0.
    return m_words.value(reg, WordRegister{0, 0, false}).value;
}

void ChipModel::setByteRegister(quint8 reg, quint8 value)
{
    m_bytes[reg] = value;
}

quint8 ChipModel::byteRegister(quint8 reg) const
{
    return m_bytes[reg];
}

void ChipModel::failNext(int count, FaultSite site, qint16 status)
{
    (site == FaultSite::Transfer ? m_failTransfers : m_failWriteStatus) = count;
    m_faultStatus = status;
}

void ChipModel::setFailureRate(double probability, quint32 seed)
{
    m_failureRate = probability;
    m_random.seed(seed);
}

void ChipModel::unplugAfter(int transfers)
{
    m_transfersUntilUnplug = transfers;
    // Kept so that replug can restart the same countdown; with 0 the countdown stays off after a
    // replug, since replug rearms only positive values.
    m_unplugEvery = transfers;
    if (transfers == 0)
        pull();
    else
        m_unplugged = false;
}

void ChipModel::holdBits(quint8 reg, quint16 mask)
{
    if (auto it = m_words.find(reg); it != m_words.end())
        it->heldBits = mask;
}

void ChipModel::replug()
{
    m_unplugged = false;
    // A replug leaves the adapter closed, so it must be opened again; test mode and register
    // contents stay as they were.
    m_open = false;
    m_transfersUntilUnplug = m_unplugEvery > 0 ? m_unplugEvery : -1;
}

void ChipModel::pull()
{
    m_unplugged = true;
    if (m_unplugHandler)
        m_unplugHandler();
}

qint16 ChipModel::transferFault()
{
    // Example with unplugAfter(3): the third transfer brings the count to 0 and pulls the adapter,
    // yet it still succeeds; the fourth returns Unplugged.
    if (!m_unplugged && m_transfersUntilUnplug > 0 && --m_transfersUntilUnplug == 0)
        pull(); // this transfer still goes through; the next ones fail
    else if (m_unplugged)
        return AdapterStatus::Unplugged;
    if (!m_open)
        return AdapterStatus::NotOpen;
    // Scripted failures from failNext come before the random rate, and each one uses up one
    // transfer.
    if (m_failTransfers > 0) {
        --m_failTransfers;
        return m_faultStatus;
    }
    if (m_failureRate > 0.0 && m_random.generateDouble() < m_failureRate)
        return AdapterStatus::NoAcknowledge;
    return AdapterStatus::Ok;
}

ChipModel::WordRegister *ChipModel::wordRegister(quint8 reg, bool overI2C)
{
    auto it = m_words.find(reg);
    // Test registers are hidden from SMBus access, so over SMBus they answer as if absent.
    if (it == m_words.end() || (it->testOnly && !overI2C))
        return nullptr;
    return &*it;
}

qint16 ChipModel::readWord(quint8 reg, bool overI2C, quint16 &value)
{
    const WordRegister *word = wordRegister(reg, overI2C);
    if (!word)
        return AdapterStatus::NoAcknowledge;
    value = word->value;
    return AdapterStatus::Ok;
}

qint16 ChipModel::writeWord(quint8 reg, bool overI2C, quint16 value)
{
    WordRegister *word = wordRegister(reg, overI2C);
    if (!word || word->writeMask == 0)
        return AdapterStatus::NoAcknowledge;
    // Held bits keep their old value, writable bits take the new one, and all other bits become 0.
    // Example: writeMask 0xFFFF, heldBits 0x00FF, old 0x1234, written 0xABCD gives 0x0034 | 0xAB00
    // = 0xAB34.
    word->value = quint16((word->value & word->heldBits) | (value & word->writeMask & ~word->heldBits));
    return AdapterStatus::Ok;
}

void ChipModel::AdapterListFree(qint32, qint32 &count, QString &names)
{
    // The single simulated adapter is listed only while it is plugged in and not opened.
    const bool free = !m_unplugged && !m_open;
    count = free ? 1 : 0;
    names = free ? m_adapterName : QString();
}

qint16 ChipModel::AdapterOpen(QString &name)
{
    // Only the exact adapter name opens it.
    if (m_unplugged || name != m_adapterName)
        return AdapterStatus::NotOpen;
    m_open = true;
    return AdapterStatus::Ok;
}

qint16 ChipModel::AdapterClose()
{
    const bool wasOpen = m_open;
    m_open = false;
    return wasOpen ? AdapterStatus::Ok : AdapterStatus::NotOpen;
}

qint16 ChipModel::AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address)
{
    if (const qint16 fault = transferFault())
        return fault;
    if (address != Chip::SmbusAddress)
        return AdapterStatus::NoAcknowledge;
    quint16 value = 0;
    const qint16 status = readWord(quint8(command), false, value);
    if (status == AdapterStatus::Ok)
        word = qint16(value);
    return status;
}

qint16 ChipModel::AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address)
{
    if (const qint16 fault = transferFault())
        return fault;
    // The write itself is always accepted; a wrong address or a refused register shows up only
    // when AdapterWriteStatus is read next.
    m_lastWriteStatus =
        address == Chip::SmbusAddress ? writeWord(quint8(command), false, quint16(word)) : AdapterStatus::NoAcknowledge;
    return AdapterStatus::Ok; // accepted; the outcome comes through the write status
}

qint16 ChipModel::AdapterWriteStatus()
{
    // This is not a transfer, so neither the unplug countdown nor the open check applies here;
    // only write-status faults from failNext replace the stored result.
    if (m_failWriteStatus > 0) {
        --m_failWriteStatus;
        return m_faultStatus;
    }
    return m_lastWriteStatus;
}

bool ChipModel::reachesByteSpace(qint16 address) const
{
    // Both addresses lead to the same byte space; the test-mode address reaches it only while test
    // mode is on.
    return address == Chip::SmbusAddress || (m_testMode && address == Chip::TestModeAddress);
}

qint16 ChipModel::AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data)
{
    if (const qint16 fault = transferFault())
        return fault;
    if (!reachesByteSpace(address))
        return AdapterStatus::NoAcknowledge;
    const auto index = quint8(reg);
    if (operation == I2CRead)
        data = m_bytes[index];
    else if (operation == I2CWrite)
        m_bytes[index] = quint8(data);
    else
        return AdapterStatus::InvalidArgument;
    return AdapterStatus::Ok;
}

qint16 ChipModel::AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    if (const qint16 fault = transferFault())
        return fault;
    if (count != 2)
        return AdapterStatus::InvalidArgument;
    if (!m_testMode || address != Chip::TestModeAddress)
        return AdapterStatus::NoAcknowledge;
    // A two-byte read arrives with bit 7 of the register set; 0xFE and 0xFF
    // already have it.
    const auto sent = quint8(reg);
    // Example: 0x85 reads register 0x05 when 0x05 is a word register; if the stripped address is
    // unknown, the byte as sent is used.
    const quint8 target = m_words.contains(sent & 0x7F) ? quint8(sent & 0x7F) : sent;
    quint16 value = 0;
    const qint16 status = readWord(target, true, value);
    if (status == AdapterStatus::Ok)
        data = Word::busBytes(value);
    return status;
}

qint16 ChipModel::AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    if (const qint16 fault = transferFault())
        return fault;
    if (count != 2 || data.size() < 2)
        return AdapterStatus::InvalidArgument;
    const auto target = quint8(reg);
    // The two data bytes are little-endian: data[0] is the low byte.
    const auto value = quint16(quint8(data.at(0)) | (quint8(data.at(1)) << 8));
    // Outside test mode the only write accepted is the entry word to the test-mode register at the
    // SMBus address; it is stored directly, bypassing the register's write mask.
    if (address == Chip::SmbusAddress && !m_testMode) {
        if (target != Chip::TestModeRegister || value != Chip::TestModeEnterWord)
            return AdapterStatus::NoAcknowledge;
        m_testMode = true;
        m_words[Chip::TestModeRegister].value = value;
        return AdapterStatus::Ok;
    }
    if (!m_testMode || address != Chip::TestModeAddress)
        return AdapterStatus::NoAcknowledge;
    const qint16 status = writeWord(target, true, value);
    // Test mode ends only when the leave word was actually written; a refused write leaves it on.
    if (status == AdapterStatus::Ok && target == Chip::TestModeRegister && value == Chip::TestModeLeaveWord)
        m_testMode = false;
    return status;
}
