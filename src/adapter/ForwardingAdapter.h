#pragma once

#include "adapter/AdapterControl.h"

// An adapter control that hands every operation to another one unchanged; a
// layer between the program and the adapter derives from it and overrides
// only the operations it has something to add to.
class ForwardingAdapter : public AdapterControl
{
public:
    // inner is only stored here, so it may be a member of the derived class.
    explicit ForwardingAdapter(AdapterControl &inner)
        : m_inner(inner)
    {
    }

    void AdapterListFree(qint32 flags, qint32 &count, QString &names) override;
    qint16 AdapterOpen(QString &name) override;
    qint16 AdapterClose() override;
    qint16 AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address) override;
    qint16 AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address) override;
    qint16 AdapterWriteStatus() override;
    qint16 AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data) override;
    qint16 AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) override;
    qint16 AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) override;

protected:
    AdapterControl &inner() const { return m_inner; }

private:
    AdapterControl &m_inner;
};
