#include "panels/RegisterRead.h"

#include "Version.h"
#include "adapter/ChipLink.h"
#include "common/MessageService.h"

std::optional<quint16> readRegisterWord(ChipLink &link, MessageService &messages, QWidget *parent, quint8 command)
{
    quint16 word = 0;
    if (link.readChargerWord(command, word) != 0) {
        messages.message(parent, QStringLiteral("Read ERROR"), QLatin1String(Version::ApplicationTitle));
        return std::nullopt;
    }
    return word;
}
