#include "adapter/BusRecord.h"

#include "chip/Word.h"

#include <QStringList>
#include <utility>

namespace {
QString hex(uint value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}
} // namespace

BusRecord BusRecord::of(BusOperation operation, std::optional<int> address, std::optional<int> reg, QByteArray data)
{
    BusRecord record;
    record.operation = operation;
    record.address = address;
    record.reg = reg;
    record.data = std::move(data);
    return record;
}

quint16 BusRecord::word() const
{
    return Word::fromBusBytes(data);
}

QString BusRecord::operationName(BusOperation operation)
{
    switch (operation) {
    case BusOperation::List: return QStringLiteral("LIST");
    case BusOperation::Open: return QStringLiteral("OPEN");
    case BusOperation::Close: return QStringLiteral("CLOSE");
    case BusOperation::SmbReadWord: return QStringLiteral("SMB_READ_WORD");
    case BusOperation::SmbWriteWord: return QStringLiteral("SMB_WRITE_WORD");
    case BusOperation::WriteStatus: return QStringLiteral("WRITE_STATUS");
    case BusOperation::I2CReadByte: return QStringLiteral("I2C_READ_BYTE");
    case BusOperation::I2CWriteByte: return QStringLiteral("I2C_WRITE_BYTE");
    case BusOperation::I2CReadBlock: return QStringLiteral("I2C_READ_BLOCK");
    case BusOperation::I2CWriteBlock: return QStringLiteral("I2C_WRITE_BLOCK");
    }
    return QStringLiteral("UNKNOWN");
}

QString BusRecord::traceLine(qint64 elapsedMs) const
{
    QStringList fields{QString::number(elapsedMs), operationName(operation)};
    if (address)
        fields << QStringLiteral("addr=%1").arg(*address);
    if (reg)
        fields << QStringLiteral("reg=0x") + hex(*reg, 2);
    switch (operation) {
    case BusOperation::List:
    case BusOperation::Open: fields << QStringLiteral("data=\"%1\"").arg(names); break;
    case BusOperation::SmbReadWord:
    case BusOperation::SmbWriteWord:
        if (!data.isEmpty()) // a failed read brought no data
            fields << QStringLiteral("data=") + hex(word(), 4);
        break;
    case BusOperation::I2CReadByte:
    case BusOperation::I2CWriteByte:
    case BusOperation::I2CReadBlock:
    case BusOperation::I2CWriteBlock: {
        if (data.isEmpty())
            break;
        QStringList bytes;
        for (char byte : data)
            bytes << hex(quint8(byte), 2);
        fields << QStringLiteral("data=") + bytes.join(QLatin1Char(','));
        break;
    }
    case BusOperation::Close:
    case BusOperation::WriteStatus: break;
    }
    if (status)
        fields << QStringLiteral("status=%1").arg(*status);
    return fields.join(QLatin1Char(' '));
}
