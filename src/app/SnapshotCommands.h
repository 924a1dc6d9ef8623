#pragma once

#include "chip/ChargerRegisters.h"

#include <QList>
#include <QObject>
#include <QString>

class ChipLink;
class Clock;
class FileDialogService;
class MessageService;
class QWidget;

// File > Save Registers..., Restore Registers... and Compare with Chip...:
// the register snapshots of the shell's mz510x snapshot, in the same file
// format, through the same reads, writes and comparison. Problems are shown
// in a message box; what went well goes to the status bar.
class SnapshotCommands : public QObject
{
    Q_OBJECT

public:
    SnapshotCommands(ChipLink &link, MessageService &messages, FileDialogService &files, Clock &clock, QWidget &window);

    // partIndex is the part chosen in the window: it goes into a saved file's
    // header and names the Charge Option bits.
    void save(int partIndex);
    void restore(int partIndex);
    void compare(int partIndex);

signals:
    void statusMessage(const QString &text);
    // A restore wrote these registers and found each one holding its value:
    // what the panels show of them is out of date.
    void registersRestored(const QList<Chip::RegisterId> &ids);

private:
    void complain(const QString &text);

    ChipLink &m_link;
    MessageService &m_messages;
    FileDialogService &m_files;
    Clock &m_clock;
    QWidget &m_window;
};
