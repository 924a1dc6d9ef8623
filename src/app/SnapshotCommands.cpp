/*
 * Carries out the three File menu commands on register snapshots: each asks the file dialog for a
 * path, then loads or saves a RegisterSnapshot and reads or writes the chip through a
 * RegisterTransfer over the shared ChipLink. Failures go to complain(), which shows a critical
 * message box over the window, while success is announced by statusMessage(). The three commands
 * share no state beyond the references taken in the constructor, so they may be called in any
 * order. The part index passed to each comes from the window at the time of the call.
 */
#include "app/SnapshotCommands.h"

#include "Version.h"
#include "chip/PartTable.h"
#include "common/Clock.h"
#include "common/MessageService.h"
#include "registers/RegisterSnapshot.h"
#include "registers/RegisterTransfer.h"
#include "widgets/BusyCursor.h"
#include "widgets/FileDialogService.h"

#include <QStringList>
#include <QWidget>

namespace {
// The first entry, *.txt, is the filter selected when the dialog opens; "All files" lets a
// snapshot with another extension be chosen.
const QString Filter = QStringLiteral("Register snapshots (*.txt);;All files (*)");
} // namespace

SnapshotCommands::SnapshotCommands(ChipLink &link, MessageService &messages, FileDialogService &files, Clock &clock,
                                   QWidget &window)
    : QObject(&window)
    , m_link(link)
    , m_messages(messages)
    , m_files(files)
    , m_clock(clock)
    , m_window(window)
{
}

void SnapshotCommands::complain(const QString &text)
{
    m_messages.message(&m_window, text, QLatin1String(Version::ApplicationTitle), MessageService::Icon::Critical);
}

void SnapshotCommands::save(int partIndex)
{
    const QString path = m_files.saveFileName(&m_window, QStringLiteral("Save Registers"), QString(), Filter);
    if (path.isEmpty())
        return;
    std::optional<RegisterSnapshot> snapshot;
    RegisterTransfer transfer(m_link);
    {
        const BusyCursor busy;
        // The busy cursor covers only the chip reads; it is gone again before any message box
        // opens.
        snapshot = transfer.snapshot(partIndex, m_clock.now());
    }
    // Two error sources: transfer.error() when the chip could not be read, and `error` when the
    // file could not be written.
    QString error;
    if (!snapshot)
        complain(QStringLiteral("The registers were not saved: %1.").arg(transfer.error()));
    else if (!snapshot->save(path, error))
        complain(QStringLiteral("The registers were not saved: %1.").arg(error));
    else
        emit statusMessage(QStringLiteral("Registers saved to %1").arg(path));
}

void SnapshotCommands::restore(int partIndex)
{
    const QString path = m_files.openFileName(&m_window, QStringLiteral("Restore Registers"), Filter);
    if (path.isEmpty())
        return;
    QString error;
    // The file is loaded and checked before the chip is touched, so a file that cannot be read
    // writes nothing.
    const auto snapshot = RegisterSnapshot::load(path, error);
    if (!snapshot) {
        complain(QStringLiteral("Nothing was written: %1.").arg(error));
        return;
    }
    // Another part's Charge Option bits mean other things.
    if (snapshot->partIndex != partIndex) {
        // Both indexes are used to look up names in the part table, the file's one and the
        // window's one, only to word the question.
        const auto &parts = PartTable::parts();
        const bool anyway = m_messages.confirm(
            &m_window,
            QStringLiteral("%1 was saved from part %2, and the part chosen in the window is %3: its Charge Option bits "
                           "may mean other things on this board.\n\nRestore it all the same?")
                .arg(path, QLatin1String(parts[std::size_t(snapshot->partIndex)].name),
                     QLatin1String(parts[std::size_t(partIndex)].name)),
            QLatin1String(Version::ApplicationTitle));
        if (!anyway) {
            emit statusMessage(QStringLiteral("Nothing was written: %1 is of another part.").arg(path));
            return;
        }
    }
    RegisterTransfer transfer(m_link);
    transfer.setPartIndex(partIndex);
    // Filled by restore() with each register actually written, also when it fails partway, so the
    // failure message can list what did change.
    QList<const Chip::Register *> written;
    const bool restored = transfer.restore(*snapshot, true, written);
    QStringList names;
    QList<Chip::RegisterId> ids;
    for (const Chip::Register *reg : std::as_const(written)) {
        names << QLatin1String(reg->name);
        ids << reg->id;
    }
    // registersRestored is emitted only when the whole restore succeeded; after a partial one, the
    // message box lists the written registers instead.
    if (restored) {
        emit statusMessage(QStringLiteral("Restored %1 from %2").arg(names.join(QStringLiteral(", ")), path));
        emit registersRestored(ids);
        return;
    }
    complain(
        QStringLiteral("The registers of %1 were not all restored: %2.\n\nWritten: %3.")
            .arg(path, transfer.error(), names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "))));
}

void SnapshotCommands::compare(int partIndex)
{
    const QString path = m_files.openFileName(&m_window, QStringLiteral("Compare with Chip"), Filter);
    if (path.isEmpty())
        return;
    QString error;
    // The file is read before the chip, so a bad file is reported without a bus access.
    const auto file = RegisterSnapshot::load(path, error);
    if (!file) {
        complain(QStringLiteral("Nothing was compared: %1.").arg(error));
        return;
    }
    std::optional<RegisterSnapshot> chip;
    RegisterTransfer transfer(m_link);
    {
        const BusyCursor busy;
        chip = transfer.snapshot(partIndex, m_clock.now());
    }
    if (!chip) {
        complain(QStringLiteral("Nothing was compared: %1.").arg(transfer.error()));
        return;
    }
    // Each difference is worded with "the file" and "the chip" as the two sides and uses the
    // window's part to name the Charge Option bits. An empty list gives an information box, and
    // any difference gives a warning box listing one difference per line.
    const auto differences = compareSnapshots(*file, *chip);
    QStringList lines;
    for (const RegisterDifference &difference : differences)
        lines << difference.describe(partIndex, QStringLiteral("the file"), QStringLiteral("the chip"));
    m_messages.message(&m_window,
                       differences.isEmpty()
                           ? QStringLiteral("The chip holds the registers of %1.").arg(path)
                           : QStringLiteral("The chip differs from %1:\n\n%2").arg(path, lines.join(QLatin1Char('\n'))),
                       QLatin1String(Version::ApplicationTitle),
                       differences.isEmpty() ? MessageService::Icon::Information : MessageService::Icon::Warning);
}
