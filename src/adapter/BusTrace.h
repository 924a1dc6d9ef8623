#pragma once

#include "adapter/BusHealth.h"
#include "adapter/BusRecorder.h"

#include <QElapsedTimer>
#include <QFile>

// --bus-trace: puts itself between the program and whichever adapter is in use
// and appends one line per operation to a file.
class BusTrace
{
public:
    // Opens the file for appending; isOpen() tells whether that worked.
    BusTrace(AdapterControl &adapter, const QString &filePath);

    bool isOpen() const { return m_file.isOpen(); }
    QString errorString() const { return m_file.errorString(); }
    AdapterControl &adapter() { return m_recorder; }
    // Ends the trace with the bus health: "<ms> BUS_HEALTH transactions=... reconnects=...".
    void writeHealth(const BusHealth &health);

private:
    void write(const BusRecord &record);

    QFile m_file;
    QElapsedTimer m_clock;
    BusRecorder m_recorder;
};
