/*
 * Carries out the list, read, write and snapshot commands, and hands runs and log to their own
 * classes. Each command that uses the chip checks its arguments against the register and part
 * tables, or loads its files, before it opens a ChipSession, so a wrong command line ends with
 * Exit::Usage and no bus traffic. Only then does it open the session, wrap its link in a
 * RegisterTransfer and read or write. Errors go through usage() and failed(), which print one line
 * and give the exit code. Snapshots are RegisterSnapshot files: save reads the chip into one,
 * restore writes one back, and diff compares two files or a file with the chip.
 */
#include "cli/Commands.h"

#include "chip/PartTable.h"
#include "chip/RegisterBits.h"
#include "chip/RegisterValue.h"
#include "cli/ChipSession.h"
#include "cli/Console.h"
#include "cli/Invocation.h"
#include "cli/LogCommand.h"
#include "cli/ReadReport.h"
#include "cli/RunsCommand.h"
#include "i2cdev/SysfsI2cBuses.h"
#include "registers/RegisterSnapshot.h"
#include "registers/RegisterTransfer.h"
#include "session/AdapterFactory.h"

#include <QDateTime>

namespace {
// Prints the error and gives Exit::Usage, the code for a wrong command line or a wrong file it
// names; callers return its result directly.
int usage(Console &console, const QString &text)
{
    console.error(text);
    return Exit::Usage;
}

// The same for a failure of the bus, the chip or an output, giving Exit::Failed.
int failed(Console &console, const QString &text)
{
    console.error(text);
    return Exit::Failed;
}

// Looks the name up in the register table. On a miss it fills error with a didYouMean suggestion
// and the full list of register keys, and returns null so the caller can stop with a usage error.
const Chip::Register *registerNamed(const QString &name, QString &error)
{
    const Chip::Register *reg = Chip::registerNamed(name);
    if (!reg) {
        error = QStringLiteral("unknown register '%1'%2; use one of %3, or one of their addresses (0x14)")
                    .arg(name, CommandTable::didYouMean(name, CommandTable::registerKeys()),
                         CommandTable::registerKeys().join(QStringLiteral(", ")));
    }
    return reg;
}

// Reports one written register with its address and its value in units, plus a second line when
// RegisterValue::warning has one for that word. Both write and restore call it, and write also
// calls it for a write that was sent but then failed.
void printWritten(Console &console, const Chip::Register &reg, quint16 word)
{
    console.out() << QStringLiteral("%1 (%2) = %3 written\n")
                         .arg(QLatin1String(reg.key), RegisterValue::address(reg), RegisterValue::withUnit(reg, word));
    if (const auto warning = RegisterValue::warning(reg, word))
        console.out() << QStringLiteral("%1: warning: %2\n").arg(QLatin1String(reg.key), *warning);
}

// The part that names the bits of a snapshot: --part when given, else the file's.
int snapshotPart(const Invocation &invocation, const RegisterSnapshot &snapshot)
{
    // Tests the values map rather than partIndex: values holds "part" only when --part was given,
    // while partIndex may come from the simulated board's part or keep its default 0.
    return invocation.values.contains(QStringLiteral("part")) ? invocation.partIndex : snapshot.partIndex;
}

// Reads every register from the chip into a snapshot stamped with the current time, for
// invocation.partIndex, then saves it to path. When the read fails, save is never called, so
// nothing is written to the file.
int snapshotSave(const Invocation &invocation, Console &console, const QString &path)
{
    int exit = Exit::Done;
    // When the session cannot be opened, exit receives the code to end with.
    auto session = ChipSession::open(invocation, console, exit);
    if (!session)
        return exit;
    RegisterTransfer transfer(session->link());
    const auto snapshot = transfer.snapshot(invocation.partIndex, QDateTime::currentDateTime());
    if (!snapshot)
        return failed(console, transfer.error() + QStringLiteral("; nothing was saved"));
    QString error;
    if (!snapshot->save(path, error))
        return failed(console, error);
    // The count printed is the size of the whole register table.
    console.out() << QStringLiteral("%1 registers saved to %2\n").arg(Chip::registers().size()).arg(path);
    return Exit::Done;
}

int snapshotRestore(const Invocation &invocation, Console &console, const QString &path)
{
    QString error;
    // The file is loaded before the bus is opened, so a missing or unreadable file ends with
    // Exit::Usage and no session.
    const auto snapshot = RegisterSnapshot::load(path, error);
    if (!snapshot)
        return usage(console, error + QStringLiteral("; nothing was written"));
    // Another part's Charge Option bits mean other things.
    if (snapshot->partIndex != invocation.partIndex && !invocation.isSet(QStringLiteral("force"))) {
        const auto &parts = PartTable::parts();
        return usage(console, QStringLiteral("%1 was saved from part %2, not %3, the board's part; nothing was "
                                             "written. Name the board's part with --part, or restore it all the "
                                             "same with --force")
                                  .arg(path, QLatin1String(parts[std::size_t(snapshot->partIndex)].name),
                                       QLatin1String(parts[std::size_t(invocation.partIndex)].name)));
    }
    // The chip is opened only now, after the file has been read and its part accepted.
    int exit = Exit::Done;
    auto session = ChipSession::open(invocation, console, exit);
    if (!session)
        return exit;
    RegisterTransfer transfer(session->link());
    // With --part given, the bits are named after that part; otherwise they follow the file's own
    // part.
    transfer.setPartIndex(snapshotPart(invocation, *snapshot));
    QList<const Chip::Register *> written;
    // written is printed before restored is checked, so whatever restore put into written is
    // reported even when it returns false.
    const bool restored = transfer.restore(*snapshot, invocation.isSet(QStringLiteral("verify")), written);
    for (const Chip::Register *reg : std::as_const(written))
        printWritten(console, *reg, snapshot->word(reg->id));
    return restored ? Exit::Done : failed(console, transfer.error());
}

// Compares paths[0] with paths[1], or with a fresh read of the chip when only one path is given.
// The first file is always loaded before any session opens. Any difference ends with Exit::Failed;
// only identical registers give Exit::Done.
int snapshotDiff(const Invocation &invocation, Console &console, const QStringList &paths)
{
    QString error;
    const auto first = RegisterSnapshot::load(paths[0], error);
    if (!first)
        return usage(console, error);
    std::optional<RegisterSnapshot> second;
    QString secondName = QStringLiteral("the chip");
    // Declared at function scope, so a session opened for the chip read stays open until the
    // function returns.
    std::unique_ptr<ChipSession> session;
    if (paths.size() == 2) {
        second = RegisterSnapshot::load(paths[1], error);
        if (!second)
            return usage(console, error);
        secondName = paths[1];
    } else {
        int exit = Exit::Done;
        session = ChipSession::open(invocation, console, exit);
        if (!session)
            return exit;
        RegisterTransfer transfer(session->link());
        second = transfer.snapshot(invocation.partIndex, QDateTime::currentDateTime());
        if (!second)
            return failed(console, transfer.error());
    }
    const auto differences = compareSnapshots(*first, *second);
    for (const RegisterDifference &difference : differences)
        console.out() << difference.describe(snapshotPart(invocation, *first), paths[0], secondName) << '\n';
    if (differences.isEmpty())
        console.out() << QStringLiteral("%1 and %2 hold the same registers\n").arg(paths[0], secondName);
    return differences.isEmpty() ? Exit::Done : Exit::Failed;
}
} // namespace

// Dispatches on the name Invocation::parse found in the command table. Any name not matched here
// goes to LogCommand, the only command that receives stopSignals, which it dereferences; a log run
// therefore needs a non-null pointer. list takes its buses as a parameter, and run passes a
// freshly built SysfsI2cBuses.
int Commands::run(const Invocation &invocation, Console &console, const StopSignals *stopSignals)
{
    const QString name = invocation.command->name;
    if (name == QLatin1String("list"))
        return list(invocation, console, SysfsI2cBuses());
    if (name == QLatin1String("read"))
        return read(invocation, console);
    if (name == QLatin1String("write"))
        return write(invocation, console);
    if (name == QLatin1String("snapshot"))
        return snapshot(invocation, console);
    if (name == QLatin1String("runs"))
        return RunsCommand::run(invocation, console);
    return LogCommand(invocation, console, *stopSignals).run();
}

// Prints one tab-separated line per bus: its number, "use" or "left alone", the bus name, then the
// USB identity or the reason it is skipped. With a simulation adapter it asks the simulated board
// instead of sysfs. When no usable adapter is found, the command ends with Exit::Failed.
int Commands::list(const Invocation &invocation, Console &console, const SysfsI2cBuses &buses)
{
    if (!invocation.arguments.isEmpty())
        return usage(console, QStringLiteral("list takes no arguments, not '%1'").arg(invocation.arguments.first()));
    int usable = 0;
    if (invocation.adapter.simulation) {
        auto board = AdapterFactory::createSimulation(*invocation.adapter.simulation);
        qint32 count = 0;
        QString names;
        // count receives the number of adapters and names a comma-separated list; only the first
        // name is printed.
        board->AdapterListFree(1, count, names);
        if (count > 0) {
            console.out()
                << QStringLiteral("sim\tuse\t%1\tsimulated board\n").arg(names.section(QLatin1Char(','), 0, 0));
            ++usable;
        }
    } else {
        // --adapter /dev/i2c-N: that bus alone, as the window would offer it.
        const auto named = SysfsI2cBuses::busNumber(invocation.adapter.devicePath);
        for (const I2cBus &bus : buses.buses()) {
            if (named && bus.number != *named)
                continue;
            if (bus.isAdapter()) {
                console.out() << QStringLiteral("i2c-%1\tuse\t%2\t%3\n").arg(bus.number).arg(bus.name, bus.usb->text());
                ++usable;
            } else {
                console.out() << QStringLiteral("i2c-%1\tleft alone\t%2\t%3\n")
                                     .arg(bus.number)
                                     .arg(bus.name, bus.leftAloneReason());
            }
        }
    }
    if (usable == 0)
        return failed(console, QStringLiteral("no USB I2C adapter found; plug one in and load i2c-dev (sudo modprobe "
                                              "i2c-dev), or use --adapter sim"));
    return Exit::Done;
}

// Checks the format and every register name before opening the chip, reads the registers in the
// order given, and renders them only after every read has succeeded. The first failed read ends
// the command without printing any readings.
int Commands::read(const Invocation &invocation, Console &console)
{
    // Without --format the text form is used. The error message shows the raw text that was given.
    const auto format = ReadReport::format(invocation.values.value(QStringLiteral("format"), QStringLiteral("text")));
    if (!format) {
        return usage(console, QStringLiteral("unknown format '%1'; --format takes text, csv or json")
                                  .arg(invocation.value(QStringLiteral("format"))));
    }
    QList<const Chip::Register *> registers;
    for (const QString &name : invocation.arguments) {
        QString error;
        const Chip::Register *reg = registerNamed(name, error);
        if (!reg)
            return usage(console, error);
        registers << reg;
    }
    // With no names given, every register is read, in table order.
    if (registers.isEmpty()) {
        for (const Chip::Register &reg : Chip::registers())
            registers << &reg;
    }
    int exit = Exit::Done;
    auto session = ChipSession::open(invocation, console, exit);
    if (!session)
        return exit;
    RegisterTransfer transfer(session->link());
    QList<ReadReport::Reading> readings;
    for (const Chip::Register *reg : std::as_const(registers)) {
        const auto word = transfer.read(*reg);
        if (!word)
            return failed(console, transfer.error());
        readings.append({reg, *word});
    }
    console.out() << ReadReport::render(readings, invocation.partIndex, *format);
    return Exit::Done;
}

// Parses and checks every REGISTER=VALUE argument before the session opens, so one bad argument
// means nothing is written. On the bus, the writes go in command-line order, and the first failure
// stops the rest.
int Commands::write(const Invocation &invocation, Console &console)
{
    if (invocation.arguments.isEmpty())
        return usage(console, QStringLiteral("write needs REGISTER=VALUE, for example charge-current=2048"));
    QList<ReadReport::Reading> writes;
    for (const QString &argument : invocation.arguments) {
        // Splits at the first '=': "charge-current=2048" gives the name "charge-current" and the
        // value text "2048".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals < 0) {
            return usage(
                console,
                QStringLiteral("'%1' is not REGISTER=VALUE (charge-current=2048); nothing was written").arg(argument));
        }
        QString error;
        const Chip::Register *reg = registerNamed(argument.left(equals), error);
        if (!reg)
            return usage(console, error + QStringLiteral("; nothing was written"));
        if (!Chip::isWritable(*reg))
            return usage(console, QStringLiteral("%1 is read-only; nothing was written").arg(QLatin1String(reg->key)));
        const auto word = RegisterValue::parse(*reg, argument.mid(equals + 1), error);
        if (!word)
            return usage(console, error + QStringLiteral("; nothing was written"));
        writes.append({reg, *word});
    }
    int exit = Exit::Done;
    auto session = ChipSession::open(invocation, console, exit);
    if (!session)
        return exit;
    RegisterTransfer transfer(session->link());
    transfer.setPartIndex(invocation.partIndex);
    const bool verify = invocation.isSet(QStringLiteral("verify"));
    for (const auto &[reg, word] : std::as_const(writes)) {
        // sent() tells whether the word reached the chip despite the failure, so the line
        // reporting it is still printed.
        if (!transfer.write(*reg, word, verify)) {
            if (transfer.sent())
                printWritten(console, *reg, word);
            return failed(console, transfer.error());
        }
        printWritten(console, *reg, word);
        // The chip keeps only some bits: a value outside them is not what it now holds.
        if (const auto held = transfer.readBack(); verify && held) {
            console.out() << QStringLiteral("%1 (%2) holds %3\n")
                                 .arg(QLatin1String(reg->key), RegisterValue::address(*reg),
                                      RegisterValue::withUnit(*reg, *held));
            // With --verify, a held word that differs from the written one is a failure. Its
            // message lists the kept bits from keptBits, and the writes after it are not made.
            if (*held != word) {
                return failed(console,
                              QStringLiteral("%1 holds %2, not the %3 written: the chip keeps only bits %4")
                                  .arg(QLatin1String(reg->key), RegisterValue::withUnit(*reg, *held),
                                       RegisterValue::withUnit(*reg, word), RegisterBits::ranges(reg->keptBits)));
            }
        }
    }
    return Exit::Done;
}

// Rejects --verify and --force with any action but restore, then matches the action and the number
// of files. "diff a" compares a file with the chip, "diff a b" compares two files, and any other
// shape is a usage error.
int Commands::snapshot(const Invocation &invocation, Console &console)
{
    const QStringList &arguments = invocation.arguments;
    const QString action = arguments.value(0);
    // With no arguments, action is empty and files is -1, which matches no branch below and
    // reaches the usage message.
    const qsizetype files = arguments.size() - 1;
    for (const char *flag : {"verify", "force"}) {
        if (invocation.isSet(QLatin1String(flag)) && action != QLatin1String("restore"))
            return usage(console, QStringLiteral("--%1 goes with snapshot restore only").arg(QLatin1String(flag)));
    }
    if (action == QLatin1String("diff") && (files == 1 || files == 2))
        return snapshotDiff(invocation, console, arguments.mid(1));
    if (action == QLatin1String("save") && files == 1)
        return snapshotSave(invocation, console, arguments[1]);
    if (action == QLatin1String("restore") && files == 1)
        return snapshotRestore(invocation, console, arguments[1]);
    return usage(console, QStringLiteral("snapshot takes save FILE, restore FILE or diff FILE [FILE2]; see mz510x "
                                         "snapshot --help"));
}
