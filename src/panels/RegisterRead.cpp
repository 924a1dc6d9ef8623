/*
 * Reads one charger word through ChipLink under a busy cursor. A nonzero status produces a "Read
 * ERROR" box titled with the application title.
 */
#include "panels/RegisterRead.h"

#include "Version.h"
#include "common/MessageService.h"
#include "link/ChipLink.h"
#include "widgets/BusyCursor.h"

std::optional<quint16> readRegisterWord(ChipLink &link, MessageService &messages, QWidget *parent, quint8 command)
{
    quint16 word = 0;
    qint32 status = 0;
    {
        const BusyCursor busy; // gone before the box opens
        status = link.readChargerWord(command, word);
    }
    // Any nonzero status is a failure, and the word filled so far is discarded.
    if (status != 0) {
        messages.message(parent, QStringLiteral("Read ERROR"), QLatin1String(Version::ApplicationTitle));
        return std::nullopt;
    }
    return word;
}
