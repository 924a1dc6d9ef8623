/*
 * Every chip read and write goes through transact, which refuses at once while the adapter is
 * unplugged and otherwise hands the adapter's status to settle. settle keeps a small state machine
 * (Closed, Open, NotAnswering, Unplugged) and emits stateChanged on each change. m_busHealth is
 * shared with m_communication, and countRetryWindow compares it with a snapshot to warn when
 * retries climb. With m_verifyWrites set, each successful charger write is read back and compared.
 */
#include "link/ChipLink.h"

#include "adapter/AdapterStatus.h"
#include "chip/RegisterBits.h"

ChipLink::ChipLink(AdapterControl &control)
    : m_usb(control)
    , m_communication(m_usb, m_busHealth)
{
}

QString ChipLink::notAnsweringText(qint16 status)
{
    return QStringLiteral("The adapter does not answer (%1): nothing reaches the chip until it does.")
        .arg(AdapterStatus::describe(status));
}

void ChipLink::setState(State state, qint16 cause)
{
    // A repeated state emits nothing, so a run of failures of one kind reports once; cause is the
    // status that led to the change.
    if (state == m_state)
        return;
    const State before = m_state;
    m_state = state;
    emit stateChanged(state, before, cause);
}

bool ChipLink::openFirstFreeDevice()
{
    if (!m_usb.OpenFirstFreeDevice())
        return false;
    setState(State::Open, AdapterStatus::Ok);
    return true;
}

void ChipLink::closeDevice()
{
    m_usb.CloseDevice();
    setState(State::Closed, AdapterStatus::Ok);
}

void ChipLink::listFree(qint32 &count, QString &names)
{
    m_usb.listFree(count, names);
}

void ChipLink::markUnplugged()
{
    // Nothing is done when already unplugged or when no adapter is open; the name is kept before
    // closing so that reopen can be given it later.
    if (m_state == State::Unplugged || m_usb.adapterName().isEmpty())
        return;
    m_lastAdapterName = m_usb.adapterName();
    // Closed at once, so that the driver can let the adapter go.
    m_usb.CloseDevice();
    setState(State::Unplugged, AdapterStatus::Ok);
}

bool ChipLink::reopen(const QString &name)
{
    if (!m_usb.OpenDevice(name))
        return false;
    m_lastAdapterName = name;
    ++m_busHealth.reconnects;
    // After a transaction found it gone, the first that goes through tells that it answers again.
    setState(m_refused ? State::NotAnswering : State::Open, AdapterStatus::Ok);
    return true;
}

void ChipLink::setTestModeActive(bool on)
{
    m_communication.setTestModeActive(on);
    m_communication.setTargetAddress(on ? Chip::TestModeAddress : Chip::SmbusAddress);
}

template<typename Transaction>
qint32 ChipLink::transact(Transaction transaction)
{
    // The adapter is not called at all, but the attempt still counts as a transaction and a
    // failure, so the retry window keeps moving.
    if (m_state == State::Unplugged) {
        ++m_busHealth.transactions;
        ++m_busHealth.failures;
        countRetryWindow();
        return AdapterStatus::Unplugged;
    }
    return settle(transaction());
}

qint32 ChipLink::settle(qint32 status)
{
    // An Unplugged status with an adapter still open closes it and goes to Unplugged; NotOpen, or
    // Unplugged with nothing open, gives NotAnswering unless already Unplugged. In both cases the
    // next Ok returns to Open.
    if (status == AdapterStatus::Unplugged || status == AdapterStatus::NotOpen) {
        m_refused = true;
        if (status == AdapterStatus::Unplugged && !m_usb.adapterName().isEmpty()) {
            m_lastAdapterName = m_usb.adapterName();
            m_usb.CloseDevice();
            setState(State::Unplugged, qint16(status));
        } else if (m_state != State::Unplugged) {
            setState(State::NotAnswering, qint16(status));
        }
    } else if (status == AdapterStatus::Ok && m_refused) {
        m_refused = false;
        setState(State::Open, AdapterStatus::Ok);
    }
    countRetryWindow();
    return status;
}

void ChipLink::countRetryWindow()
{
    // Counts are taken against m_windowStart, the snapshot at the end of the last window; nothing
    // happens until RetryWindow transactions have passed since it.
    if (m_busHealth.transactions - m_windowStart.transactions < RetryWindow)
        return;
    const auto retries = int(m_busHealth.retries - m_windowStart.retries);
    const auto transactions = int(m_busHealth.transactions - m_windowStart.transactions);
    const bool high = retries >= RetryWarning;
    // Told at every window while high, so that the count shown is the last window's.
    if (high)
        emit retryRateClimbing(retries, transactions);
    else if (m_retriesHigh)
        emit retryRateSettled();
    m_retriesHigh = high;
    m_windowStart = m_busHealth;
}

qint32 ChipLink::readChargerWord(quint8 reg, quint16 &word)
{
    return transact([&] { return m_communication.ReadChargerWord(reg, word); });
}

qint32 ChipLink::writeChargerWord(quint8 reg, quint16 word)
{
    const qint32 status = transact([&] { return m_communication.WriteChargerWord(reg, word); });
    // Only a write that succeeded is read back.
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
    // A register that Chip::registerAt does not know is not compared; the read-back goes through
    // transact, so it counts in the bus health and can change the state.
    if (!known || readChargerWord(reg, back) != 0)
        return;
    const quint16 bits = RegisterBits::differing(*known, written, back);
    if (bits != 0)
        emit writeMismatch(reg, written, back, bits);
    else
        emit writeVerified(reg);
}

qint32 ChipLink::readI2CWord(qint16 address, quint8 reg, quint16 &word)
{
    // The address stays set on m_communication after this call returns.
    m_communication.setTargetAddress(address);
    return transact([&] { return m_communication.I2CReadWord(reg, word); });
}

qint32 ChipLink::writeI2CWord(qint16 address, quint8 reg, quint16 word)
{
    m_communication.setTargetAddress(address);
    return transact([&] { return m_communication.I2CWriteWord(reg, word); });
}

qint32 ChipLink::readI2CByte(quint8 reg, quint8 &data)
{
    return transact([&] { return m_communication.I2CReadRegisterByte(reg, data); });
}

qint32 ChipLink::writeI2CByte(quint8 reg, quint8 data)
{
    return transact([&] { return m_communication.I2CWriteRegisterByte(reg, data); });
}
