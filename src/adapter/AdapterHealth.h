#pragma once

#include "adapter/ForwardingAdapter.h"

#include <QObject>

// Sits between the program and the adapter and watches the statuses: when the
// adapter goes away (unplugged, or none open) it says so once, and when a
// transfer goes through again it says that it is back, so that the next loss
// is told again. The same for the simulated board and a real adapter.
class AdapterHealth : public QObject, public ForwardingAdapter
{
    Q_OBJECT

public:
    explicit AdapterHealth(AdapterControl &inner);

    bool isLost() const { return m_lost; }

    qint16 AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address) override;
    qint16 AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address) override;
    qint16 AdapterWriteStatus() override;
    qint16 AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data) override;
    qint16 AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) override;
    qint16 AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) override;

signals:
    void lost(const QString &text);
    void recovered(const QString &text);

private:
    qint16 see(qint16 status);

    bool m_lost = false;
};
