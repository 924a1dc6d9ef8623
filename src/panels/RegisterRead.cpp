#include "panels/RegisterRead.h"

#include "Version.h"

#include "adapter/Communication.h"
#include "app/MessageService.h"

std::optional<quint16> readRegisterWord(Communication &communication, MessageService &messages, QWidget *parent,
                                        quint8 command)
{
    quint8 msb = 0;
    quint8 lsb = 0;
    if (communication.ReadChargerWord(command, msb, lsb) != 0) {
        messages.message(parent, QStringLiteral("Read ERROR"), QLatin1String(Version::ApplicationTitle));
        return std::nullopt;
    }
    return quint16(msb * 256 + lsb);
}
