#pragma once

#include "adapter/AdapterHealth.h"
#include "adapter/BusState.h"
#include "adapter/Communication.h"
#include "adapter/frmUSB.h"

// The one way to the chip for everything above the adapter: it owns the bus
// state, frmUSB and Communication over one adapter control, and carries a
// register as one 16-bit word. The byte pairs of the adapter control stay
// below it. Every call returns the link's status: 0 is success.
class ChipLink
{
public:
    explicit ChipLink(AdapterControl &control);

    ChipLink(const ChipLink &) = delete;
    ChipLink &operator=(const ChipLink &) = delete;

    BusState &bus() { return m_bus; }
    // Tells when the adapter goes away and when it answers again.
    AdapterHealth &health() { return m_health; }
    frmUSB &usb() { return m_usb; }
    Communication &communication() { return m_communication; }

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

private:
    AdapterHealth m_health;
    BusState m_bus;
    frmUSB m_usb;
    Communication m_communication;
};
