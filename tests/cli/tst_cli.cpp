// mz510x run as the shell runs it, on the simulated board: what it prints on
// each stream, how it exits, and what crossed the bus (its --bus-trace).
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>

namespace {
// A complete snapshot as the program reads it: header lines with the part and a time, then one
// KEY=VALUE line per register, hex for Charge Option and the IDs, decimal for the rest.
const QByteArray Snapshot = "# mz510x register snapshot\n"
                            "# part: mz5101\n"
                            "# time: 2026-12-13T09:30:00+01:00\n"
                            "charge-option=F902\n"
                            "charge-current=2048\n"
                            "charge-voltage=16800\n"
                            "input-current=4096\n"
                            "manufacturer-id=005A\n"
                            "device-id=000B\n";

// The chip as a fresh simulated board holds it.
const QByteArray FreshBoard = QByteArray(Snapshot).replace("2048", "0").replace("16800", "0");

// One finished run of the program; exitCode stays -1 when the run timed out or crashed.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
    QStringList trace; // the trace lines without their times
};

// Runs the built program in the test's folder and collects both streams; trace.txt is read from
// that folder, so the trace is filled only when the arguments sent it there.
Run run(const QTemporaryDir &dir, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(MZ510X_PROGRAM), arguments);
    Run result;
    // A run that has not ended within a minute is killed and returned with exitCode -1 and empty
    // texts.
    if (!process.waitForFinished(60000)) {
        process.kill();
        return result;
    }
    // A crash also gives -1, so it never matches an expected exit code.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    QFile trace(dir.filePath("trace.txt"));
    if (trace.open(QIODevice::ReadOnly)) {
        // Each trace line starts with a time; section(' ', 1) drops it so lines compare across
        // runs: '123 CLOSE status=0' becomes 'CLOSE status=0'.
        for (const QByteArray &line : trace.readAll().split('\n')) {
            if (!line.isEmpty())
                result.trace << QString::fromUtf8(line).section(QLatin1Char(' '), 1);
        }
    }
    return result;
}

// Keeps fields 2 and 3 of each write once the time is gone: 'SMB_WRITE_WORD addr=18 reg=0x14
// data=0800 status=0' gives 'reg=0x14 data=0800'.
QStringList writesIn(const QStringList &trace)
{
    QStringList writes;
    for (const QString &line : trace) {
        if (line.startsWith("SMB_WRITE_WORD") || line.startsWith("I2C_WRITE"))
            writes << line.section(' ', 2, 3);
    }
    return writes;
}

// QVERIFY in a void helper returns from the helper only, so a failed open is recorded as a failure
// while the caller carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

class tst_Cli : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void savedSnapshotRestoresOntoAnotherBoard();
    void busTraceOnAFullDiskFailsTheRun();
    void busTraceAndResultsInOneFile_data();
    void busTraceAndResultsInOneFile();
    void busTraceOnStandardOutputOnAFullDisk();
    void logOnAFullDiskKeepsWholeLines();
    void logEndsOnCtrlCWithEverySampleWritten();
    void logFollowsAnUnplugAndTakesTheAdapterBack();
    void ctrlCEndsTheWaitForAFifoReader_data();
    void ctrlCEndsTheWaitForAFifoReader();
    void completion_data();
    void completion();
};

void tst_Cli::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // {dir} is the run's folder; every run traces the bus
    QTest::addColumn<QByteArray>("input");      // written to {dir}/in.txt when not empty
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");        // a pattern that stdout matches, empty: nothing on stdout
    QTest::addColumn<QString>("err");        // a pattern that the one line on stderr matches, empty: nothing
    QTest::addColumn<QStringList>("writes"); // the writes on the bus, in order

    // none is for rows that must send no write at all.
    const QStringList none;
    const QByteArray noInput;
    // Reading
    QTest::newRow("read: all six, explained")
        << QStringList{"read"} << noInput << 0
        << R"(^Charge Option \(charge-option, 0x12\): 0xF902\n  set bits: 15 ACOK next time delay, 14 Watchdog timer, )"
           R"(13 Watchdog timer, 12 BAT depletion, 11 BAT depletion, 8 IFAULT_HI, 1 ACOC\n  not kept by the chip: 2\n)"
           R"(Charge Current \(charge-current, 0x14\): 0x0000 = 0 mA\n.*  warning: Set to  128 mA Minimum\n.*)"
           R"(Device ID \(device-id, 0xFF\): 0x000B\n  set bits: 3, 1, 0\n  read-only\n$)"
        << "" << none;
    // Each named register gets one CSV row, with not_kept as a mask (0xE03F for Charge Current);
    // the address form 0x3f selects Input Current as its key would.
    QTest::newRow("read: csv for a clean file")
        << QStringList{"read", "--format", "csv", "charge-current", "0x3f"} << noInput << 0
        << "^register,address,word,value,unit,set_bits,not_kept,warning\n"
           "charge-current,0x14,0x0000,0,mA,,0xE03F,Set to  128 mA Minimum\n"
           "input-current,0x3F,0x1000,4096,mA,12 \\(4096 mA\\),0xE07F,\n$"
        << "" << none;
    // The part named after sim: changes the simulated board, and with it the device ID: 0x001D =
    // 29.
    QTest::newRow("read: json, the simulated part's ID")
        << QStringList{"read", "--adapter", "sim:mz5093", "--format=json", "device-id"} << noInput << 0
        << R"(^\[\n    \{\n.*"hex": "001D",.*"register": "device-id",.*"word": 29\n    \}\n\]\n$)"
        << "" << none;
    // Numbers as numbers, every bit by name and value.
    QTest::newRow("read: json bits")
        << QStringList{"read", "--format", "json", "charge-current"} << noInput << 0
        << R"re("bits": \[\n *\{\n *"bit": 15,\n *"name": "\(32768 mA\)",\n *"value": 0\n.*"bit": 11,\n *"name": "\(2048 mA\)",)re"
           R"re(\n *"value": 0\n.*"notKeptBits": 57407,)re"
        << "" << none;
    // --part changes the names given to Charge Option's bits.
    QTest::newRow("read: Charge Option names follow --part")
        << QStringList{"read", "charge-option", "--part", "mz5102"} << noInput << 0
        << "set bits: 15 ACPRES deglitch time, .* 1 AC adapter present\n"
        << "" << none;
    // A usage error exits 2, and commandLine checks that such a run never touches the bus.
    QTest::newRow("read: unknown register")
        << QStringList{"read", "charge"} << noInput << 2 << ""
        << "^mz510x: unknown register 'charge'; use one of charge-option, .*" << none;
    // A key one letter off gets a did-you-mean hint; an unrelated word, as in the row before, gets
    // the list alone.
    QTest::newRow("read: a register mistyped")
        << QStringList{"read", "charge-curent"} << noInput << 2 << ""
        << "^mz510x: unknown register 'charge-curent' \\(did you mean 'charge-current'\\?\\); use one of" << none;
    QTest::newRow("read: no test-mode register") << QStringList{"read", "0x01"} << noInput << 2 << ""
                                                 << "unknown register '0x01'" << none;
    // fail=1 makes every transfer fail; the read gives up after 4 attempts on Charge Option, the
    // first register read.
    QTest::newRow("read: every attempt fails")
        << QStringList{"read", "--adapter", "sim,fail=1"} << noInput << 1 << ""
        << "^mz510x: reading Charge Option \\(0x12\\) failed after 4 attempts: no acknowledge; check the adapter"
        << none;
    // The adapter goes away partway through and the error names Input Current, yet stdout stays
    // empty: nothing is printed until every register has been read.
    QTest::newRow("read: unplugged halfway prints nothing")
        << QStringList{"read", "--adapter", "sim,unplug-after=3"} << noInput << 1 << ""
        << "reading Input Current \\(0x3F\\) failed: adapter unplugged" << none;
    QTest::newRow("read: bad format") << QStringList{"read", "--format", "xml"} << noInput << 2 << ""
                                      << "unknown format 'xml'" << none;

    // Writing
    QTest::newRow("write: decimal and hex, verified")
        << QStringList{"write", "charge-current=2048", "charge-option=f9", "--verify"} << noInput << 0
        << "^charge-current \\(0x14\\) = 2048 mA written\ncharge-current \\(0x14\\) holds 2048 mA\n"
           "charge-option \\(0x12\\) = 0x00F9 written\ncharge-option \\(0x12\\) holds 0x00F9\n$"
        << "" << QStringList{"reg=0x14 data=0800", "reg=0x12 data=00F9"};
    // A value past the window's range is still written and exits 0; the warning goes to standard
    // output.
    QTest::newRow("write: out of range is written, with the window's warning")
        << QStringList{"write", "charge-voltage=20000"} << noInput << 0
        << "^charge-voltage \\(0x15\\) = 20000 mV written\ncharge-voltage: warning: Set to 19.200 V Maxmum\n$"
        << "" << QStringList{"reg=0x15 data=4E20"};
    // One bad value stops the whole command before any write, even the valid input-current that
    // comes before it.
    QTest::newRow("write: above 65535")
        << QStringList{"write", "input-current=2048", "charge-current=65536"} << noInput << 2 << ""
        << "charge-current takes a whole number of mA from 0 to 65535, not '65536'; nothing was written" << none;
    QTest::newRow("write: a sign is refused as the field refuses it")
        << QStringList{"write", "charge-current=-1"} << noInput << 2 << ""
        << "not '-1'" << none;
    QTest::newRow("write: 0x for any register")
        << QStringList{"write", "charge-option=0xF902", "charge-current=0x800"} << noInput << 0
        << "^charge-option \\(0x12\\) = 0xF902 written\ncharge-current \\(0x14\\) = 2048 mA written\n$" << ""
        << QStringList{"reg=0x12 data=F902", "reg=0x14 data=0800"};
    // 0x on its own is refused, though it begins the hex form.
    QTest::newRow("write: 0x without digits") << QStringList{"write", "charge-current=0x"} << noInput << 2 << ""
                                              << "or 0x and one to four hexadecimal digits, not '0x'" << none;
    // The chip keeps bits 6-12 of the charge current: 9000 mA is not what it holds.
    QTest::newRow("write: verified, the chip holds another value")
        << QStringList{"write", "charge-current=9000", "--verify"} << noInput << 1
        << "^charge-current \\(0x14\\) = 9000 mA written\ncharge-current: warning: .*\n"
           "charge-current \\(0x14\\) holds 768 mA\n$"
        << "^mz510x: charge-current holds 768 mA, not the 9000 mA written: the chip keeps only bits 12-6\n$"
        << QStringList{"reg=0x14 data=2328"};
    QTest::newRow("write: five hex digits") << QStringList{"write", "charge-option=1F902"} << noInput << 2 << ""
                                            << "not '1F902'" << none;
    QTest::newRow("write: empty value") << QStringList{"write", "charge-current="} << noInput << 2 << ""
                                        << "not ''" << none;
    // An ID register refuses the write before the bus is used.
    QTest::newRow("write: an ID") << QStringList{"write", "device-id=000B"} << noInput << 2 << ""
                                  << "device-id is read-only; nothing was written" << none;
    QTest::newRow("write: no value") << QStringList{"write", "charge-current"} << noInput << 2 << ""
                                     << "'charge-current' is not REGISTER=VALUE" << none;
    QTest::newRow("write: nothing to write") << QStringList{"write"} << noInput << 2 << ""
                                             << "write needs REGISTER=VALUE" << none;
    // Writes go out in command-line order and each is printed once it succeeds, so the first stays
    // reported when the second fails.
    QTest::newRow("write: the bus fails after the first")
        << QStringList{"write", "--adapter", "sim,unplug-after=1", "charge-current=2048", "charge-voltage=16800"}
        << noInput << 1 << "^charge-current \\(0x14\\) = 2048 mA written\n$"
        << "writing Charge Voltage \\(0x15\\) failed: adapter unplugged"
        << QStringList{"reg=0x14 data=0800", "reg=0x15 data=41A0"}; // an unplugged adapter gets one attempt

    // The write went through before the adapter left, so only the verifying read fails; exit 1,
    // with the write still reported.
    QTest::newRow("write: written, but the read-back fails")
        << QStringList{"write", "--adapter", "sim,unplug-after=1", "--verify", "charge-current=2048"} << noInput << 1
        << "^charge-current \\(0x14\\) = 2048 mA written\n$"
        << "reading Charge Current \\(0x14\\) failed: adapter unplugged" << QStringList{"reg=0x14 data=0800"};

    // Snapshots
    QTest::newRow("snapshot save sends no write")
        << QStringList{"snapshot", "save", "{dir}/board.txt"} << noInput << 0 << "^6 registers saved to .*board.txt\n$"
        << "" << none;
    QTest::newRow("snapshot save to a missing folder")
        << QStringList{"snapshot", "save", "{dir}/no/board.txt"} << noInput << 1 << ""
        << "cannot write .*no/board.txt" << none;
    // Every write to /dev/full fails for lack of space, and the error quotes the system's message.
    QTest::newRow("snapshot save to a full disk")
        << QStringList{"snapshot", "save", "/dev/full"} << noInput << 1 << ""
        << "^mz510x: cannot write /dev/full: No space left on device\n$" << none;
    // restore writes the four writable registers in the reverse of the file's order and leaves the
    // two ID lines out.
    QTest::newRow("snapshot restore writes in its order")
        << QStringList{"snapshot", "restore", "--verify", "{dir}/in.txt"} << Snapshot << 0
        << "^input-current \\(0x3F\\) = 4096 mA written\ncharge-voltage \\(0x15\\) = 16800 mV written\n"
           "charge-current \\(0x14\\) = 2048 mA written\ncharge-option \\(0x12\\) = 0xF902 written\n$"
        << "" << QStringList{"reg=0x3F data=1000", "reg=0x15 data=41A0", "reg=0x14 data=0800", "reg=0x12 data=F902"};
    QTest::newRow("snapshot restore: a malformed line")
        << QStringList{"snapshot", "restore", "{dir}/in.txt"} << QByteArray(Snapshot).replace("=2048", "=2O48") << 2
        << ""
        << "in.txt: line 5: charge-current takes a whole number .* nothing was written$" << none;
    QTest::newRow("snapshot restore: truncated")
        << QStringList{"snapshot", "restore", "{dir}/in.txt"} << Snapshot.left(Snapshot.indexOf("input")) << 2 << ""
        << "in.txt: line 7: the snapshot ends without input-current; nothing was written$" << none;
    QTest::newRow("snapshot restore: a register twice")
        << QStringList{"snapshot", "restore", "{dir}/in.txt"} << Snapshot + "charge-current=1\n"
        << 2 << ""
        << "line 10: charge-current is given twice" << none;
    QTest::newRow("snapshot restore: not a snapshot")
        << QStringList{"snapshot", "restore", "{dir}/in.txt"} << QByteArray("F902,2048,16800,4096\n") << 2 << ""
        << "line 1: not an mz510x register snapshot" << none;
    // The length 12 is given because the literal holds a NUL that would otherwise end it.
    QTest::newRow("snapshot restore: binary")
        << QStringList{"snapshot", "restore", "{dir}/in.txt"} << QByteArray("# mz510x\xff\xfe\0\x01", 12) << 2 << ""
        << "in.txt: not a text file" << none;
    QTest::newRow("snapshot restore: unknown part") << QStringList{"snapshot", "restore", "{dir}/in.txt"}
                                                    << QByteArray(Snapshot).replace("mz5101", "mz9999") << 2 << ""
                                                    << "line 2: unknown part 'mz9999'" << none;
    // 100000 extra bytes take the file past 65536 bytes, and it is refused for its size rather
    // than for its first bad line.
    QTest::newRow("snapshot restore: huge")
        << QStringList{"snapshot", "restore", "{dir}/in.txt"} << Snapshot + QByteArray(100000, '#') << 2 << ""
        << "in.txt: it is larger than 65536 bytes, more than such a file may hold; nothing was written" << none;
    QTest::newRow("snapshot restore: missing file")
        << QStringList{"snapshot", "restore", "{dir}/missing.txt"} << noInput << 2 << ""
        << "cannot read .*missing.txt: No such file or directory; nothing was written" << none;
    // FreshBoard holds what the simulated board holds, so diff finds no difference and exits 0.
    QTest::newRow("snapshot diff with the chip, the same")
        << QStringList{"snapshot", "diff", "{dir}/in.txt"} << FreshBoard << 0
        << "in.txt and the chip hold the same registers\n$"
        << "" << none;
    // diff exits 1 and lists only the registers that differ, with their bits: 16800 is 0x41A0,
    // bits 14, 8, 7 and 5.
    QTest::newRow("snapshot diff with the chip, by name")
        << QStringList{"snapshot", "diff", "{dir}/in.txt"} << Snapshot << 1
        << "^Charge Current \\(0x14\\): 2048 mA in .*in.txt, 0 mA in the chip; bits 11 \\(2048 mA\\)\n"
           "Charge Voltage \\(0x15\\): 16800 mV in .*in.txt, 0 mV in the chip; bits 14 \\(16384 mV\\), 8 \\(256 mV\\), "
           "7 \\(128 mV\\), 5 \\(32 mV\\)\n$"
        << "" << none;
    // Given two files, diff compares them with each other and leaves the chip out.
    QTest::newRow("snapshot diff of a file with itself, no bus")
        << QStringList{"snapshot", "diff", "{dir}/in.txt", "{dir}/in.txt"} << Snapshot << 0 << "hold the same registers"
        << "" << none;
    QTest::newRow("snapshot: no action") << QStringList{"snapshot", "{dir}/in.txt"} << Snapshot << 2 << ""
                                         << "snapshot takes save FILE, restore FILE or diff FILE \\[FILE2\\]" << none;
    QTest::newRow("snapshot: --verify on diff")
        << QStringList{"snapshot", "diff", "--verify", "{dir}/in.txt"} << Snapshot << 2 << ""
        << "--verify goes with snapshot restore only" << none;

    // Adapters and the rest of the command line
    QTest::newRow("list: the simulated board") << QStringList{"list", "--adapter", "sim:mz5094"} << noInput << 0
                                               << "^sim\tuse\tSIM mz5094 evaluation board\tsimulated board\n$"
                                               << "" << none;
    // unplug-after=0 leaves no adapter at all, so list finds none and exits 1.
    QTest::newRow("list: none") << QStringList{"list", "--adapter", "sim,unplug-after=0"} << noInput << 1 << ""
                                << "no USB I2C adapter found; plug one in" << none;
    QTest::newRow("no adapter to open") << QStringList{"read", "--adapter", "sim,unplug-after=0"} << noInput << 1 << ""
                                        << "no USB I2C adapter could be opened" << none;
    // /dev/null exists but is no I2C node; that is a run-time failure, exit 1, not a usage error.
    QTest::newRow("an adapter that is not an I2C device")
        << QStringList{"read", "--adapter", "/dev/null"} << noInput << 1 << ""
        << "^mz510x: /dev/null is not an I2C device node \\(/dev/i2c-N\\); mz510x list shows the adapters that can "
           "be used\n$"
        << none;
    QTest::newRow("command help") << QStringList{"write", "--help"} << noInput << 0
                                  << "^Usage: mz510x write \\[OPTIONS\\] REGISTER=VALUE...\n.*  --verify\n"
                                  << "" << none;
    QTest::newRow("no command") << QStringList{} << noInput << 2 << ""
                                << "no command given; see mz510x --help" << none;
    // A repeated option is refused with both values quoted, rather than letting the last one win.
    QTest::newRow("--adapter twice")
        << QStringList{"read", "--adapter", "sim", "--adapter", "sim:mz5093"} << noInput << 2 << ""
        << "--adapter takes one value, not 2 \\('sim', 'sim:mz5093'\\); see mz510x read --help" << none;
    QTest::newRow("unknown command") << QStringList{"raed"} << noInput << 2 << ""
                                     << "unknown command 'raed' \\(did you mean 'read'\\?\\)" << none;
    QTest::newRow("unknown command, nothing like it")
        << QStringList{"frobnicate"} << noInput << 2 << "" << "^mz510x: unknown command 'frobnicate'; the commands"
        << none;
    QTest::newRow("-h") << QStringList{"-h"} << noInput << 0 << "^Usage: mz510x COMMAND" << "" << none;
    QTest::newRow("-V") << QStringList{"-V"} << noInput << 0 << "^mz510x [0-9.]+\n$" << "" << none;
    QTest::newRow("an adapter that is no bus") << QStringList{"read", "--adapter", "i2c7"} << noInput << 2 << ""
                                               << "--adapter takes sim\\[:PART\\]\\[,...\\], a bus number" << none;
    // --verify belongs to write and snapshot restore, so read calls it unknown.
    QTest::newRow("unknown option") << QStringList{"read", "--verify"} << noInput << 2 << ""
                                    << "^mz510x: unknown option 'verify'; see mz510x read --help$" << none;
    QTest::newRow("unknown part") << QStringList{"read", "--part", "mz9"} << noInput << 2 << ""
                                  << "unknown part 'mz9'" << none;
    // fail=1 is accepted (see above), but fail=2 is refused as a bad simulation option.
    QTest::newRow("bad simulation") << QStringList{"read", "--adapter", "sim,fail=2"} << noInput << 2 << ""
                                    << "bad simulation option 'fail=2'" << none;
    // The classic log ends its lines with CR LF and pads the sample number with spaces.
    QTest::newRow("log: two samples")
        << QStringList{"log", "--period", "0.05", "--count", "2"} << noInput << 0
        << "^Sample, .*InputCurrent\\(0x3FH\\)\\(mA\\)\r\n 1 , .* F902, .*4096\r\n 2 , .*4096\r\n$"
        << "" << none;
    // unplug-after=2 lets two registers through; the rest of the sample is N/A, and the run exits
    // 1.
    QTest::newRow("log: a failing bus is logged as N/A")
        << QStringList{"log", "--adapter", "sim,unplug-after=2", "--period", "0.05", "--count", "1"} << noInput << 1
        << "\r\n 1 , .* F902, .* 0, .* N/A, .* N/A\r\n$"
        << "^mz510x: the adapter SIM mz5101 evaluation board .* was unplugged: logging N/A until it is back\n$"
        << none;
    // A log file that takes no bytes ends the run with exit 1 and the system's message.
    QTest::newRow("log: to a full disk") << QStringList{"log", "--period", "0.05",     "--count",
                                                        "1",   "--output", "/dev/full"}
                                         << noInput << 1 << ""
                                         << "^mz510x: cannot write the log: No space left on device\n$" << none;
    QTest::newRow("log: no period") << QStringList{"log"} << noInput << 2 << ""
                                    << "log needs --period SECONDS" << none;
    // 0 is refused: the period must be above 0 and at most 86400 seconds.
    QTest::newRow("log: period 0") << QStringList{"log", "--period", "0"} << noInput << 2 << ""
                                   << "--period takes seconds above 0 up to 86400, or a time" << none;
    QTest::newRow("log: a period with its unit")
        << QStringList{"log", "--period", "50ms", "--count", "2"} << noInput << 0
        << "^Sample, .*\r\n 1 , .*\r\n 2 , .*\r\n$" << ""
        << none;
    // Below a second the whole seconds would repeat: the elapsed time has its milliseconds.
    QTest::newRow("log: classic below a second")
        << QStringList{"log", "--period", "100ms", "--count", "2"} << noInput << 0
        << "^Sample, .*\r\n 1 , .*, +0\\.000 ,.*\r\n 2 , .*, +0\\.[0-9]{3} ,.*\r\n$" << "" << none;
    // csv writes the time with milliseconds, the UTC offset in a column of its own, and the
    // elapsed time starting from 0.000.
    QTest::newRow("log: csv") << QStringList{"log", "--period", "50ms", "--count", "2", "--format", "csv"} << noInput
                              << 0
                              << "^Sample,Time,UTC Offset,.*\r\n1,[0-9-]+T[0-9:]+\\.[0-9]{3},[+-][0-9:]{5},0\\.000,0xF902,"
                                 "0,0,4096\r\n2,.*,0\\.[0-9]{3},0xF902,0,0,4096\r\n$"
                              << "" << none;
    // The first sample's registers all arrive (63746 is 0xF902), the whole second sample is null,
    // and the keys come in alphabetical order.
    QTest::newRow("log: JSON lines, null for a register not read")
        << QStringList{"log", "--adapter", "sim,unplug-after=4", "--period", "50ms", "--count", "2", "--format",
                       "jsonl"}
        << noInput << 1
        << "^\\{\"charge-current\":0,\"charge-option\":63746,\"charge-voltage\":0,\"elapsed\":0,\"input-current\":4096,"
           "\"sample\":1,\"time\":\"[0-9-]+T[0-9:]+\\.[0-9]{3}[+-][0-9:]{5}\"\\}\n"
           "\\{\"charge-current\":null,\"charge-option\":null,\"charge-voltage\":null,.*\"input-current\":null,"
           "\"sample\":2,.*\\}\n$"
        << "was unplugged: logging N/A until it is back" << none;
    QTest::newRow("log: unknown format") << QStringList{"log", "--period", "1", "--format", "cvs"} << noInput << 2 << ""
                                         << "unknown log format 'cvs' \\(did you mean 'csv'\\?\\)" << none;
    QTest::newRow("log: an unknown unit") << QStringList{"log", "--period", "2days"} << noInput << 2 << ""
                                          << "or a time with its unit \\(250ms, 2s, 1min, 1h\\), not '2days'"
                                          << none;
    QTest::newRow("log: count 0") << QStringList{"log", "--period", "1", "--count", "0"} << noInput << 2 << ""
                                  << "--count takes a whole number of samples from 1, not '0'" << none;
    // Named as /dev/stdout, the trace shares the results' stream and comes first, ending in CLOSE
    // before the results are printed.
    QTest::newRow("bus trace on standard output")
        << QStringList{"read", "charge-current", "--bus-trace", "/dev/stdout"} << noInput << 0
        << "^[0-9]+ LIST data=\"SIM mz5101 evaluation board\"\n.* CLOSE "
           "status=0\nCharge Current \\(charge-current, 0x14\\)"
        << "" << none;
    // A trace file that cannot be created is a usage error, exit 2, raised before the bus is
    // opened.
    QTest::newRow("bus trace to a missing folder")
        << QStringList{"read", "--bus-trace", "{dir}/no/trace.txt"} << noInput << 2 << ""
        << "cannot write the bus trace .*no/trace.txt" << none;
}

void tst_Cli::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QStringList, writes);

    // Each row gets a folder of its own, so trace.txt and in.txt never carry over from one row to
    // the next.
    QTemporaryDir dir;
    if (!input.isEmpty())
        writeFile(dir.filePath("in.txt"), input);
    // {dir} is replaced before the defaults are added, so the rows' paths point into this folder.
    arguments.replaceInStrings("{dir}", dir.path());
    // Searching the joined words also finds --adapter=VALUE; rows naming no adapter get the
    // simulated board.
    if (!arguments.join(' ').contains("--adapter"))
        arguments << "--adapter"
                  << "sim";
    // This is an exact match, so a row naming its own trace keeps it, and trace.txt then stays
    // absent, leaving result.trace empty.
    if (!arguments.contains("--bus-trace"))
        arguments << "--bus-trace" << dir.filePath("trace.txt");

    const Run result = run(dir, arguments);
    QCOMPARE(result.exitCode, exitCode);
    // DotMatchesEverythingOption lets .* in the patterns cross line ends.
    const auto matches = [](const QString &text, const QString &pattern) {
        return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption).match(text).hasMatch();
    };
    if (out.isEmpty())
        QCOMPARE(result.out, QString());
    else
        QVERIFY2(matches(result.out, out), qPrintable(result.out));
    if (err.isEmpty()) {
        QCOMPARE(result.err, QString());
    } else {
        QVERIFY2(matches(result.err, err), qPrintable(result.err));
        // Every error starts with the program's name and ends in a line end; only one that
        // mentions a sample may take more than one line.
        QVERIFY2(result.err.startsWith("mz510x: ") && result.err.endsWith('\n'), qPrintable(result.err));
        if (!result.err.contains("sample"))
            QCOMPARE(result.err.count('\n'), 1);
    }
    QCOMPARE(writesIn(result.trace), writes);
    // Bad input never reaches the bus at all.
    if (exitCode == 2)
        QVERIFY2(result.trace.isEmpty(), qPrintable(result.trace.join('\n')));
}

void tst_Cli::busTraceOnAFullDiskFailsTheRun()
{
    QTemporaryDir dir;
    Run result;
    {
        // The program inherits the limit: its trace file takes 120 bytes, the
        // first lines and part of the next.
        const FullDisk full(120);
        // FullDisk's limit lasts for this block alone, so the later reads of the trace are not
        // limited.
        result = run(dir, {"read", "charge-option", "--adapter", "sim", "--bus-trace", dir.filePath("trace.txt")});
    }
    // Losing trace lines fails the run, though the read itself succeeded and printed its result.
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.out.startsWith("Charge Option (charge-option, 0x12): 0xF902\n"), qPrintable(result.out));
    const QRegularExpression told("^mz510x: the bus trace .*/trace.txt lost [1-9][0-9]* lines: File too large; free "
                                  "some space or name another file with --bus-trace\n$");
    QVERIFY2(told.match(result.err).hasMatch(), qPrintable(result.err));
    QFile trace(dir.filePath("trace.txt"));
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QByteArray kept = trace.readAll();
    QVERIFY2(kept.isEmpty() || kept.endsWith('\n'), kept.constData()); // no cut line
}

void tst_Cli::busTraceAndResultsInOneFile_data()
{
    QTest::addColumn<QString>("trace");
    QTest::newRow("standard output named") << "/dev/stdout";
    // {file} is the very file standard output is sent to, so the program writes one file through
    // two names.
    QTest::newRow("the same file named") << "{file}";
}

// "mz510x read --bus-trace /dev/stdout > FILE": the results and the trace
// go to one file, and neither covers the other.
void tst_Cli::busTraceAndResultsInOneFile()
{
    QFETCH(QString, trace);
    QTemporaryDir dir;
    const QString path = dir.filePath("both.txt");
    trace.replace("{file}", path);
    QProcess process;
    process.setStandardOutputFile(path);
    process.start(QStringLiteral(MZ510X_PROGRAM), {"read", "charge-current", "--adapter", "sim", "--bus-trace", trace});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString both = QString::fromUtf8(file.readAll());
    // Each line must occur exactly once: a second copy would mean a stream was written twice, a
    // missing one that one write covered another.
    for (const QString &line :
         {QStringLiteral(" LIST data=\"SIM mz5101 evaluation board\"\n"),
          QStringLiteral(" SMB_READ_WORD addr=18 reg=0x14 data=0000 status=0\n"), QStringLiteral(" CLOSE status=0\n"),
          QStringLiteral("Charge Current (charge-current, 0x14): 0x0000 = 0 mA\n")})
        QVERIFY2(both.count(line) == 1, qPrintable(line + " in:\n" + both));
}

// The loss is told with the name the user gave, though the file is written
// through standard output.
void tst_Cli::busTraceOnStandardOutputOnAFullDisk()
{
    QTemporaryDir dir;
    QProcess process;
    process.setStandardOutputFile(dir.filePath("both.txt"));
    {
        // A limit of 0 bytes lets no trace line through; the message counts 9 lost lines for a
        // whole read.
        const FullDisk full(0);
        process.start(QStringLiteral(MZ510X_PROGRAM), {"read", "--adapter", "sim", "--bus-trace", "/dev/stdout"});
        QVERIFY(process.waitForFinished(60000));
    }
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The message names /dev/stdout as given, not the file it was redirected to.
    QVERIFY2(err.startsWith("mz510x: the bus trace /dev/stdout lost 9 lines: File too large; "), qPrintable(err));
}

void tst_Cli::logOnAFullDiskKeepsWholeLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    Run result;
    {
        const FullDisk full(400); // the header, two samples and a part of the third
        result = run(dir, {"log", "--period", "0.05", "--count", "4", "--output", path, "--adapter", "sim"});
    }
    QCOMPARE(result.exitCode, 1);
    // Samples 3 and 4 each get their own message and logging goes on; the third is not cut, since
    // the file ends at a line end.
    QCOMPARE(result.err, QString("mz510x: sample 3 not written: File too large; logging goes on\n"
                                 "mz510x: sample 4 not written: File too large; logging goes on\n"));
    QFile log(path);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // the header, samples 1 and 2, and nothing after the last line end
    QVERIFY(lines[1].startsWith(" 1 ") && lines[2].startsWith(" 2 "));
    QCOMPARE(lines[3], QByteArray());
}

void tst_Cli::savedSnapshotRestoresOntoAnotherBoard()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("board.txt");
    const Run saved = run(dir, {"snapshot", "save", file, "--adapter", "sim:mz5093"});
    QCOMPARE(saved.exitCode, 0);
    QFile text(file);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(text.readAll()).split('\n');
    // The header records the part the board was opened as.
    QCOMPARE(lines.mid(0, 2), (QStringList{"# mz510x register snapshot", "# part: mz5093"}));
    // The time line changes from run to run, so it is only checked to parse as an ISO date.
    QVERIFY2(QDateTime::fromString(lines[2].mid(8), Qt::ISODate).isValid(), qPrintable(lines[2]));
    // Values are saved in the forms a restore reads back: hex for Charge Option and the IDs,
    // decimal for the rest.
    QCOMPARE(lines.mid(3), (QStringList{"charge-option=F902", "charge-current=0", "charge-voltage=0",
                                        "input-current=4096", "manufacturer-id=005A", "device-id=001D", ""}));

    // Another part's board differs in its device ID, named as such.
    const Run diff = run(dir, {"snapshot", "diff", file, "--adapter", "sim:mz5101"});
    // 0x001D ^ 0x000B = 0x0016, so bits 4, 2 and 1 differ.
    QCOMPARE(diff.exitCode, 1);
    QVERIFY2(diff.out.endsWith("Device ID (0xFF): 0x001D in " + file + ", 0x000B in the chip; bits 4, 2, 1\n"),
             qPrintable(diff.out));

    // Another part's snapshot waits for --force.
    const Run refused =
        run(dir, {"snapshot", "restore", file, "--adapter", "sim", "--bus-trace", dir.filePath("trace.txt")});
    // A part mismatch is a usage error: exit 2, and the trace stays empty.
    QCOMPARE(refused.exitCode, 2);
    QCOMPARE(refused.err, "mz510x: " + file +
                              " was saved from part mz5093, not mz5101, the board's part; nothing was written. Name "
                              "the board's part with --part, or restore it all the same with --force\n");
    QVERIFY(refused.trace.isEmpty());
    const Run restored = run(
        dir, {"snapshot", "restore", file, "--force", "--adapter", "sim", "--bus-trace", dir.filePath("trace.txt")});
    // With --force the file is restored in the usual order, zeros included.
    QCOMPARE(restored.exitCode, 0);
    QCOMPARE(writesIn(restored.trace),
             (QStringList{"reg=0x3F data=1000", "reg=0x15 data=0000", "reg=0x14 data=0000", "reg=0x12 data=F902"}));
}

void tst_Cli::logEndsOnCtrlCWithEverySampleWritten()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("log.txt");
    QProcess process;
    process.start(QStringLiteral(MZ510X_PROGRAM), {"log", "--adapter", "sim", "--period", "0.05", "--output", log});
    QVERIFY(process.waitForStarted());
    QFile file(log);
    // Waits until the log holds more than 600 bytes; the comma operator closes the file before its
    // size is taken, so each probe leaves it closed.
    QTRY_VERIFY_WITH_TIMEOUT(file.open(QIODevice::ReadOnly) && (file.close(), file.size() > 600), 20000);
    ::kill(pid_t(process.processId()), SIGINT);
    // The SIGINT just sent stands for Ctrl+C, which must end the log normally: exit 0 and nothing
    // on either stream.
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QCOMPARE(process.readAllStandardError(), QByteArray());

    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // The file ends in a whole sample line, so the signal cut no sample short.
    QVERIFY(content.endsWith("4096\r\n"));
    const QList<QByteArray> lines = content.split('\n');
    QVERIFY(lines.size() > 4);
    // Every line between the header and the empty item after the last line end carries its own
    // number, line i as sample i, so no sample was skipped.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
        QVERIFY2(lines[i].startsWith(' ' + QByteArray::number(i) + ' '), lines[i].constData());
}

void tst_Cli::logFollowsAnUnplugAndTakesTheAdapterBack()
{
    QTemporaryDir dir;
    // Two samples, then the board unplugs for 300 ms, again and again.
    const Run result =
        run(dir, {"log", "--adapter", "sim,unplug-after=8,replug-after=300", "--period", "0.1", "--count", "12"});
    QCOMPARE(result.exitCode, 1); // samples were N/A
    const QStringList lines = result.out.split("\r\n", Qt::SkipEmptyParts);
    // Twelve samples plus the header line.
    QCOMPARE(lines.size(), 13);
    // away is the first N/A line; Charge Option must show again after it, so the adapter was taken
    // back.
    const qsizetype away = lines.indexOf(QRegularExpression(".*N/A.*"));
    QVERIFY(away > 0);
    QVERIFY2(lines.mid(away).filter(QRegularExpression("F902,")).size() > 0, qPrintable(result.out));
    QVERIFY2(result.err.contains("was unplugged: logging N/A until it is back\n"), qPrintable(result.err));
    QVERIFY2(result.err.contains("mz510x: the adapter is back: SIM mz5101 evaluation board; logging goes on\n"),
             qPrintable(result.err));
    QVERIFY(!result.err.contains("logged as N/A")); // told once, not per register
}

void tst_Cli::ctrlCEndsTheWaitForAFifoReader_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("log output") << "--output";
    QTest::newRow("bus trace") << "--bus-trace";
}

void tst_Cli::ctrlCEndsTheWaitForAFifoReader()
{
    QFETCH(QString, option);
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    // Opening a FIFO for writing blocks until a reader opens it, and nothing here ever reads it.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess process;
    process.start(QStringLiteral(MZ510X_PROGRAM), {"log", "--adapter", "sim", "--period", "1", option, fifo});
    QVERIFY(process.waitForStarted());
    QTest::qWait(300); // it waits for a reader of the FIFO, with Ctrl+C held back for the log
    ::kill(pid_t(process.processId()), SIGINT);
    // The SIGINT must end that wait with exit 2 and a reason; on a hang the process is killed so
    // the test fails instead of blocking.
    if (!process.waitForFinished(20000)) {
        process.kill();
        QFAIL("Ctrl+C did not end the wait");
    }
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(process.readAllStandardError().contains("stopped while waiting for a program to read from the FIFO"),
             "no reason given");
}

void tst_Cli::completion_data()
{
    QTest::addColumn<QStringList>("words"); // the last one is being completed
    QTest::addColumn<QStringList>("offered");

    QTest::newRow("command") << QStringList{"re"} << QStringList{"read"};
    QTest::newRow("option of the command") << QStringList{"read", "--fo"} << QStringList{"--format"};
    QTest::newRow("option value") << QStringList{"read", "--format", ""} << QStringList{"text", "csv", "json"};
    QTest::newRow("option before the command")
        << QStringList{"--part", "mz509"} << QStringList{"mz5091A", "mz5093", "mz5094"};
    QTest::newRow("register to write") << QStringList{"--adapter", "sim", "write", "charge-c"}
                                       << QStringList{"charge-current="};
    QTest::newRow("snapshot action") << QStringList{"snapshot", "r"} << QStringList{"restore"};
    // mid(1) of a one-item list is empty: log offers nothing for --ver, since --verify is not a
    // log option.
    QTest::newRow("no option of another command") << QStringList{"log", "--ver"} << QStringList{"--verify"}.mid(1);
    // Bash hands "--format=c" and "sim:mz509" over in pieces, split at = and :.
    QTest::newRow("option value after =") << QStringList{"read", "--format", "=", "c"} << QStringList{"csv"};
    QTest::newRow("every value after =") << QStringList{"read", "--format", "=", ""}
                                         << QStringList{"text", "csv", "json"};
    QTest::newRow("a part after sim:") << QStringList{"read", "--adapter", "sim", ":", "mz509"}
                                       << QStringList{"mz5091A", "mz5093", "mz5094"};
    QTest::newRow("the log's formats") << QStringList{"log", "--format", ""} << QStringList{"classic", "csv", "jsonl"};
    // A --format=csv that is already complete, placed before the command, still lets the command
    // be completed.
    QTest::newRow("the command after --format=csv") << QStringList{"--format", "=", "csv", "re"}
                                                    << QStringList{"read"};
}

void tst_Cli::completion()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    // Each word is wrapped in single quotes so empty words and the = piece survive as array items
    // in bash.
    QStringList quoted{"mz510x"};
    for (const QString &word : words)
        quoted << "'" + word + "'";
    // mz510x is word 0, so the last word's index, COMP_CWORD, equals words.size(); COMPREPLY is
    // then printed one item per line.
    const QString script = QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _mz510x; "
                                          "printf '%s\\n' \"${COMPREPLY[@]}\"")
                               .arg(MZ510X_COMPLETION, quoted.join(' '))
                               .arg(words.size());
    QProcess bash;
    bash.start("bash", {"-c", script});
    QVERIFY(bash.waitForFinished(20000));
    // Anything on standard error, such as a failing source, fails the row.
    QCOMPARE(bash.readAllStandardError(), QByteArray());
    // SkipEmptyParts also drops the lone line end printf writes when COMPREPLY is empty.
    QStringList reply = QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(reply, offered);
}

QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
