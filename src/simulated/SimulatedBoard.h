#pragma once

#include "adapter/BusRecorder.h"
#include "adapter/ForwardingAdapter.h"
#include "simulated/ChipModel.h"

#include <QList>

// The simulated evaluation board: a chip model behind the adapter control,
// keeping a journal of the operations that crossed it. Tests assert on the
// journal; the program runs on it when no hardware is attached, for hours, so
// the journal keeps only the latest operations: at least the limit, never more
// than twice as many. Every operation goes through the recorder to the chip
// model.
class SimulatedBoard : public ForwardingAdapter
{
public:
    // The Device ID of the default part, mz5101.
    static constexpr quint16 DefaultDeviceId = 0x000B;

    explicit SimulatedBoard(quint16 deviceId = DefaultDeviceId,
                            QString adapterName = QStringLiteral("SIM mz5101 evaluation board"));

    ChipModel &chip() { return m_chip; }
    static constexpr qsizetype DefaultJournalLimit = 10000;

    const QList<BusRecord> &journal() const { return m_journal; }
    void clearJournal() { m_journal.clear(); }
    void setJournalLimit(qsizetype limit) { m_journalLimit = qMax<qsizetype>(1, limit); }

private:
    void record(const BusRecord &record);

    ChipModel m_chip;
    QList<BusRecord> m_journal;
    qsizetype m_journalLimit = DefaultJournalLimit;
    BusRecorder m_recorder;
};
