#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

// What the store keeps of a run: the run with the board it logged, and its
// samples. Times are UTC with milliseconds.
struct RunRecord
{
    QString id; // a UUID, unique across the stations of a lab
    // The board: the USB adapter's vendor and product ids and serial number
    // (empty when it has none, and for the simulated board), and its USB
    // port path, or "sim".
    QString usbVendor;
    QString usbProduct;
    QString usbSerial;
    QString port;
    QString part;
    QString host;
    QString programVersion;
    QDateTime started; // the first sample's time
    qint64 periodMs = 0;
    QString logFormat;  // the format the log wrote: classic, csv or jsonl
    qint64 samples = 0; // filled in by the run list
};

struct SampleRecord
{
    QString runId;
    qint64 number = 0; // from 1
    QDateTime time;
    qint64 elapsedMs = 0; // since the first sample, by a steady clock
    // Charge Option, Charge Current, Charge Voltage, Input Current; nothing
    // where the read failed.
    std::array<std::optional<quint16>, 4> words;
};
