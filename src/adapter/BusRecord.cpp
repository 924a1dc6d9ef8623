/*
 * Builds bus records and renders each one as a single trace line. The text is assembled directly
 * into bytes, and traceLine only wraps appendTraceLine, so both give the same text. Fields always
 * come in the order address, register, data, status, and each is left out when the record lacks
 * it.
 */
#include "adapter/BusRecord.h"

#include "chip/Word.h"

#include <utility>

namespace {
// Upper-case hexadecimal, at least `digits` of them.
void appendHex(QByteArray &out, uint value, int digits)
{
    // Eight characters hold every hex digit of a 32-bit uint. Digits are collected least
    // significant first and then written in reverse. For example, 0x3A with 4 digits collects
    // "A3", pads two zeros and appends "003A". The do-while writes a single "0" for a value of 0.
    char text[8];
    int length = 0;
    do {
        text[length++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0 && length < int(sizeof text));
    for (int pad = length; pad < digits; ++pad)
        out += '0';
    while (length > 0)
        out += text[--length];
}

const char *operationText(BusOperation operation)
{
    switch (operation) {
    case BusOperation::List: return "LIST";
    case BusOperation::Open: return "OPEN";
    case BusOperation::Close: return "CLOSE";
    case BusOperation::SmbReadWord: return "SMB_READ_WORD";
    case BusOperation::SmbWriteWord: return "SMB_WRITE_WORD";
    case BusOperation::WriteStatus: return "WRITE_STATUS";
    case BusOperation::I2CReadByte: return "I2C_READ_BYTE";
    case BusOperation::I2CWriteByte: return "I2C_WRITE_BYTE";
    case BusOperation::I2CReadBlock: return "I2C_READ_BLOCK";
    case BusOperation::I2CWriteBlock: return "I2C_WRITE_BLOCK";
    }
    // Reached only by a value outside the named enumerators.
    return "UNKNOWN";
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
    return QLatin1String(operationText(operation));
}

QString BusRecord::traceLine(qint64 elapsedMs) const
{
    QByteArray line;
    appendTraceLine(line, elapsedMs);
    return QString::fromUtf8(line);
}

// Built straight into bytes: the bus trace writes a line for every operation.
void BusRecord::appendTraceLine(QByteArray &out, qint64 elapsedMs) const
{
    out += QByteArray::number(elapsedMs);
    out += ' ';
    out += operationText(operation);
    if (address) {
        out += " addr=";
        out += QByteArray::number(*address);
    }
    // A register always shows at least two hex digits, so register 5 prints "reg=0x05".
    if (reg) {
        out += " reg=0x";
        appendHex(out, uint(*reg), 2);
    }
    switch (operation) {
    case BusOperation::List:
    case BusOperation::Open:
        out += " data=\"";
        // One line per operation, whatever a driver put into a name.
        for (const char c : names.toUtf8())
            out += c == '\n' || c == '\r' ? ' ' : c;
        out += '"';
        break;
    case BusOperation::SmbReadWord:
    case BusOperation::SmbWriteWord:
        // The word is printed from the LSB-first bytes as one 4-digit value, not in bus byte
        // order.
        if (!data.isEmpty()) { // a failed read brought no data
            out += " data=";
            appendHex(out, word(), 4);
        }
        break;
    case BusOperation::I2CReadByte:
    case BusOperation::I2CWriteByte:
    case BusOperation::I2CReadBlock:
    case BusOperation::I2CWriteBlock:
        // Each byte is printed as two hex digits, separated by commas, as in "data=12,AB". An
        // empty read block prints no data field.
        for (qsizetype i = 0; i < data.size(); ++i) {
            out += i == 0 ? " data=" : ",";
            appendHex(out, quint8(data[i]), 2);
        }
        break;
    case BusOperation::Close:
    case BusOperation::WriteStatus: break;
    }
    // A record that never got a status, such as a list record, prints none.
    if (status) {
        out += " status=";
        out += QByteArray::number(*status);
    }
}
