#pragma once

#include "adapter/AdapterHealth.h"
#include "adapter/BusHealth.h"
#include "adapter/BusState.h"
#include "adapter/Communication.h"
#include "adapter/frmUSB.h"

#include <QObject>

// The one way to the chip for everything above the adapter: it owns the bus
// state, frmUSB and Communication over one adapter control, and carries a
// register as one 16-bit word. The byte pairs of the adapter control stay
// below it. Every call returns the link's status: 0 is success.
//
// When the adapter goes away the link closes it at once and from then on
// fails every transaction fast with AdapterStatus::Unplugged, until reopen()
// opens it again. It counts the bus health, and with Verify Writes on reads
// back every charger register it writes.
class ChipLink : public QObject
{
    Q_OBJECT

public:
    // Out of this many transactions, this many retries make a climbing retry rate.
    static constexpr int RetryWindow = 100;
    static constexpr int RetryWarning = 10;

    explicit ChipLink(AdapterControl &control);

    BusState &bus() { return m_bus; }
    // Tells when the adapter goes away and when it answers again.
    AdapterHealth &health() { return m_health; }
    frmUSB &usb() { return m_usb; }
    Communication &communication() { return m_communication; }
    // Transactions, retries, failures and reconnects since start.
    const BusHealth &busHealth() const { return m_busHealth; }

    bool isUnplugged() const { return m_bus.AdapterUnplugged; }
    // The adapter that was open last, open or gone.
    QString lastAdapterName() const { return m_lastAdapterName; }
    // The adapter has gone (the kernel has no node for it any more): closes it.
    void markUnplugged();
    // Opens the adapter listed under name after an unplug; counts a reconnect.
    bool reopen(const QString &name);

    // With this on, every charger word written is read back (routed and traced
    // as any other read) and compared on the bits the chip keeps.
    void setVerifyWrites(bool on) { m_verifyWrites = on; }
    bool verifyWrites() const { return m_verifyWrites; }

    // A charger register, over SMBus at device address 18, or over I2C at 1
    // while the chip is in test mode; up to four attempts.
    qint32 readChargerWord(quint8 reg, quint16 &word);
    qint32 writeChargerWord(quint8 reg, quint16 word);
    // A two-byte I2C register of the device that TargetAddress names; a read
    // hands back the bytes as the adapter left them, whatever the status.
    qint32 readI2CWord(quint8 reg, quint16 &word);
    qint32 writeI2CWord(quint8 reg, quint16 word);
    // One I2C byte register, one attempt.
    qint32 readI2CByte(quint8 reg, quint8 &data);
    qint32 writeI2CByte(quint8 reg, quint8 data);

signals:
    void unplugged();
    void reconnected();
    // A verified write read back differently on the bits the chip keeps.
    void writeMismatch(quint8 reg, quint16 written, quint16 readBack, quint16 differing);
    // Verified again without a difference: clears an earlier mismatch mark.
    void writeVerified(quint8 reg);
    // At least RetryWarning retries in the last RetryWindow transactions:
    // told at the end of every such window, with its count.
    void retryRateClimbing(int retries, int transactions);
    // A window with fewer retries after a climbing one.
    void retryRateSettled();

private:
    // Notes what the transaction just made did to the link.
    qint32 settle(qint32 status);
    void verify(quint8 reg, quint16 written);

    AdapterHealth m_health;
    BusState m_bus;
    BusHealth m_busHealth;
    frmUSB m_usb;
    Communication m_communication;
    QString m_lastAdapterName;
    bool m_verifyWrites = false;
    BusHealth m_windowStart;
    bool m_retriesHigh = false;
};
