#pragma once

#include "adapter/BusHealth.h"
#include "link/Communication.h"
#include "link/frmUSB.h"

#include <QObject>

// The one way to the chip for everything above the adapter. It owns the link
// state, the bus mode (test mode, the device address) and the transactions
// over one adapter control, and carries a register as one 16-bit word. Every
// call returns the link's status: 0 is success.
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

    // How the link stands; only the link changes it.
    enum class State {
        Closed,       // no adapter open: none was found, or the program closed it
        Open,         // open, and the last transaction reached the adapter
        NotAnswering, // the adapter said it was gone or not open, and nothing has gone through since
        Unplugged,    // the adapter has gone: it is closed and nothing is sent until it is opened again
    };
    Q_ENUM(State)

    explicit ChipLink(AdapterControl &control);

    State state() const { return m_state; }
    bool isUnplugged() const { return m_state == State::Unplugged; }
    // What the window and the terminal say when a transaction finds the
    // adapter gone or not open (status).
    static QString notAnsweringText(qint16 status);

    bool openFirstFreeDevice();
    void closeDevice();
    // The free adapters, as the adapter control lists them.
    void listFree(qint32 &count, QString &names);
    // The adapter open now, or empty.
    QString adapterName() const { return m_usb.adapterName(); }
    // The adapter that was open last, open or gone.
    QString lastAdapterName() const { return m_lastAdapterName; }
    // The adapter has gone (the kernel has no node for it any more): closes it.
    void markUnplugged();
    // Opens the adapter listed under name after an unplug; counts a reconnect.
    bool reopen(const QString &name);

    // Transactions, retries, failures and reconnects since start.
    const BusHealth &busHealth() const { return m_busHealth; }

    // With this on, every charger word written is read back (routed and traced
    // as any other read) and compared on the bits the chip keeps.
    void setVerifyWrites(bool on) { m_verifyWrites = on; }
    bool verifyWrites() const { return m_verifyWrites; }

    // The bus mode: in test mode the charger registers are reached over I2C at
    // device address 1, else over SMBus at 18. Setting it also points the
    // device address there.
    bool testModeActive() const { return m_communication.TestModeActive(); }
    void setTestModeActive(bool on);
    // The device address that the last transaction used: the I2C byte
    // transfers go there.
    qint16 targetAddress() const { return m_communication.TargetAddress(); }

    // A charger register, routed by the bus mode; up to four attempts.
    qint32 readChargerWord(quint8 reg, quint16 &word);
    qint32 writeChargerWord(quint8 reg, quint16 word);
    // A two-byte I2C register of the device at address, which the device
    // address keeps afterwards; a read hands back the word as the adapter
    // left it, whatever the status.
    qint32 readI2CWord(qint16 address, quint8 reg, quint16 &word);
    qint32 writeI2CWord(qint16 address, quint8 reg, quint16 word);
    // One I2C byte register of the device at the device address, one attempt.
    qint32 readI2CByte(quint8 reg, quint8 &data);
    qint32 writeI2CByte(quint8 reg, quint8 data);

signals:
    // The link state changed; cause is the adapter status that changed it, or
    // 0 when the program did (opening, closing, an unplug seen by the system).
    void stateChanged(State state, State before, qint16 cause);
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
    // Nothing reaches an unplugged adapter: the transaction fails at once.
    template<typename Transaction>
    qint32 transact(Transaction transaction);
    // Notes what the transaction just made did to the link.
    qint32 settle(qint32 status);
    void setState(State state, qint16 cause);
    void countRetryWindow();
    void verify(quint8 reg, quint16 written);

    State m_state = State::Closed;
    // A transaction found the adapter gone or not open, and none has gone
    // through since: the first that does says it answers again.
    bool m_refused = false;
    BusHealth m_busHealth;
    frmUSB m_usb;
    Communication m_communication;
    QString m_lastAdapterName;
    bool m_verifyWrites = false;
    BusHealth m_windowStart;
    bool m_retriesHigh = false;
};
