/*
 * Puts Communication behind one word-per-register interface and checks what each transaction did.
 * Every call passes its status through settle. settle closes the adapter once Communication has
 * marked the bus unplugged, and judges the retry rate once per RetryWindow transactions. With
 * verify on, a successful charger write is followed by a read-back through readChargerWord, which
 * also passes through settle. reopen clears the unplugged flag so that Communication sends again.
 */
#include "adapter/ChipLink.h"

#include "adapter/AdapterStatus.h"
#include "chip/RegisterBits.h"
#include "chip/Word.h"

// Each reference handed on names a member declared earlier in the header, so it is built before it
// is used.
ChipLink::ChipLink(AdapterControl &control)
    : m_health(control)
    , m_usb(m_health, m_bus)
    , m_communication(m_usb, m_bus, m_busHealth)
{
}

void ChipLink::markUnplugged()
{
    m_bus.AdapterUnplugged = true;
    // With no adapter name there is nothing to close, so only the flag is set and no unplugged
    // signal is sent.
    if (m_usb.adapterName().isEmpty())
        return;
    m_lastAdapterName = m_usb.adapterName();
    // Closed at once, so that the driver can let the adapter go.
    m_usb.CloseDevice();
    emit unplugged();
}

bool ChipLink::reopen(const QString &name)
{
    if (!m_usb.OpenDevice(name))
        return false;
    m_lastAdapterName = name;
    m_bus.AdapterUnplugged = false;
    ++m_busHealth.reconnects;
    emit reconnected();
    return true;
}

qint32 ChipLink::settle(qint32 status)
{
    // Communication only sets the flag; the close and the signal happen here, while an adapter
    // name is still known.
    if (m_bus.AdapterUnplugged && !m_usb.adapterName().isEmpty())
        markUnplugged();
    // Only whole windows are judged. With RetryWindow 100, 12 retries in the last 100 transactions
    // give high and 9 do not. The snapshot then starts the next window here.
    if (m_busHealth.transactions - m_windowStart.transactions >= RetryWindow) {
        const auto retries = int(m_busHealth.retries - m_windowStart.retries);
        const auto transactions = int(m_busHealth.transactions - m_windowStart.transactions);
        const bool high = retries >= RetryWarning;
        // Told at every window while high, so that the count shown is the last window's.
        if (high)
            emit retryRateClimbing(retries, transactions);
        else if (!high && m_retriesHigh)
            emit retryRateSettled();
        m_retriesHigh = high;
        m_windowStart = m_busHealth;
    }
    return status;
}

qint32 ChipLink::readChargerWord(quint8 reg, quint16 &word)
{
    quint8 msb = 0;
    quint8 lsb = 0;
    const qint32 status = settle(m_communication.ReadChargerWord(reg, msb, lsb));
    // On failure word keeps its old value, unlike readI2CWord.
    if (status == 0)
        word = Word::join(msb, lsb);
    return status;
}

qint32 ChipLink::writeChargerWord(quint8 reg, quint16 word)
{
    const Word::WordBytes bytes = Word::bytesOf(word);
    const qint32 status = settle(m_communication.WriteChargerWord(reg, bytes.msb, bytes.lsb));
    if (status == 0 && m_verifyWrites)
        verify(reg, word);
    return status;
}

// The same comparison as the shell's write --verify. A read-back that fails
// is counted in the bus health and leaves the write's own status alone.
void ChipLink::verify(quint8 reg, quint16 written)
{
    const Chip::Register *known = Chip::registerAt(reg);
    quint16 back = 0;
    // An address missing from the chip's register table is not compared. The read-back is routed
    // and counted like any read, and it cannot recurse, since only writes verify.
    if (!known || readChargerWord(reg, back) != 0)
        return;
    const quint16 bits = RegisterBits::differing(*known, written, back);
    if (bits != 0)
        emit writeMismatch(reg, written, back, bits);
    else
        emit writeVerified(reg);
}

qint32 ChipLink::readI2CWord(quint8 reg, quint16 &word)
{
    quint8 msb = 0;
    quint8 lsb = 0;
    const qint32 status = settle(m_communication.I2CReadWord(reg, msb, lsb));
    word = Word::join(msb, lsb);
    return status;
}

qint32 ChipLink::writeI2CWord(quint8 reg, quint16 word)
{
    const Word::WordBytes bytes = Word::bytesOf(word);
    return settle(m_communication.I2CWriteWord(reg, bytes.msb, bytes.lsb));
}

qint32 ChipLink::readI2CByte(quint8 reg, quint8 &data)
{
    return settle(m_communication.I2CReadRegisterByte(reg, data));
}

qint32 ChipLink::writeI2CByte(quint8 reg, quint8 data)
{
    return settle(m_communication.I2CWriteRegisterByte(reg, data));
}
