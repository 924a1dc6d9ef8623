// The bus trace's line: whatever the record, it is one line that names its
// operation and gives back the address, register, data and status it was made
// from, and the text and the byte forms of the line agree.
#include "FuzzCheck.h"
#include "adapter/BusRecord.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QDataStream in(input);
    quint8 operation = 0;
    quint8 present = 0;
    qint32 address = 0;
    qint32 reg = 0;
    qint32 status = 0;
    qint64 elapsedMs = 0;
    QByteArray bytes;
    in >> operation >> present >> address >> reg >> status >> elapsedMs;
    bytes = input.mid(qsizetype(std::min<qint64>(in.device()->pos(), input.size())));
    BusRecord record;
    record.operation = BusOperation(operation % (int(BusOperation::I2CWriteBlock) + 1));
    // What the adapter control can hand over: addresses and registers of a byte, statuses of 16 bits.
    if (present & 1)
        record.address = address & 0xFF;
    if (present & 2)
        record.reg = reg & 0xFF;
    if (present & 4)
        record.status = qint16(status);
    const bool names = record.operation == BusOperation::List || record.operation == BusOperation::Open;
    if (names)
        record.names = QString::fromUtf8(bytes);
    else if (record.operation == BusOperation::SmbReadWord || record.operation == BusOperation::SmbWriteWord)
        record.data = bytes.left(2).size() == 2 ? bytes.left(2) : QByteArray();
    else
        record.data = bytes.left(32);
    elapsedMs = qAbs(elapsedMs % (1LL << 40));

    QByteArray line;
    record.appendTraceLine(line, elapsedMs);
    FUZZ_CHECK(QString::fromUtf8(line) == record.traceLine(elapsedMs));
    FUZZ_CHECK(!line.contains('\n') && !line.contains('\r'));
    FUZZ_CHECK(
        line.startsWith(QByteArray::number(elapsedMs) + ' ' + BusRecord::operationName(record.operation).toLatin1()));
    if (names)
        return 0; // the names end the fields they are in
    const QString text = QString::fromUtf8(line);
    const auto field = [&text](const char *name) {
        return QRegularExpression(QStringLiteral(" %1=([^ ]*)").arg(QLatin1String(name))).match(text).captured(1);
    };
    FUZZ_CHECK(record.address ? field("addr") == QString::number(*record.address) : field("addr").isEmpty());
    const QString regHex = QStringLiteral("%1").arg(record.reg.value_or(0), 2, 16, QLatin1Char('0')).toUpper();
    FUZZ_CHECK(record.reg ? field("reg") == QStringLiteral("0x") + regHex : field("reg").isEmpty());
    FUZZ_CHECK(record.status ? field("status") == QString::number(*record.status) : field("status").isEmpty());
    QByteArray back;
    const QString dataText = field("data");
    if (record.operation == BusOperation::SmbReadWord || record.operation == BusOperation::SmbWriteWord) {
        if (!dataText.isEmpty()) {
            const quint16 word = quint16(dataText.toUInt(nullptr, 16));
            back.append(char(word & 0xFF)).append(char(word >> 8));
        }
    } else if (!dataText.isEmpty()) {
        for (const QString &byte : dataText.split(QLatin1Char(',')))
            back += char(byte.toUInt(nullptr, 16));
    }
    const bool carriesData = record.operation != BusOperation::Close && record.operation != BusOperation::WriteStatus;
    FUZZ_CHECK(back == (carriesData ? record.data : QByteArray()));
    return 0;
}
