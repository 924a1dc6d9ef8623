#pragma once

#include "adapter/BusRecorder.h"
#include "adapter/ChipModel.h"

#include <QList>

// The simulated evaluation board: a chip model behind the adapter control,
// keeping a journal of the operations that crossed it. Tests assert on the
// journal; the program runs on it when no hardware is attached, for hours, so
// the journal keeps only the latest operations: at least the limit, never more
// than twice as many.
class SimulatedBoard : public AdapterControl
{
public:
    explicit SimulatedBoard(quint16 deviceId = 0x000B,
                            QString adapterName = QStringLiteral("SIM mz5101 evaluation board"));

    ChipModel &chip() { return m_chip; }
    static constexpr qsizetype DefaultJournalLimit = 10000;

    const QList<BusRecord> &journal() const { return m_journal; }
    void clearJournal() { m_journal.clear(); }
    void setJournalLimit(qsizetype limit) { m_journalLimit = qMax<qsizetype>(1, limit); }

    void AdapterListFree(qint32 flags, qint32 &count, QString &names) override;
    qint16 AdapterOpen(QString &name) override;
    qint16 AdapterClose() override;
    qint16 AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address) override;
    qint16 AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address) override;
    qint16 AdapterWriteStatus() override;
    qint16 AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data) override;
    qint16 AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) override;
    qint16 AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) override;

private:
    void record(const BusRecord &record);

    ChipModel m_chip;
    QList<BusRecord> m_journal;
    qsizetype m_journalLimit = DefaultJournalLimit;
    BusRecorder m_recorder;
};
