// "Start Log (Read)": the log file, its lines, and what each sample shows.
#include "app/frmMessages.h"
#include "automation/RegisterLog.h"
#include "common/PeriodicTimer.h"
#include "panels/BitRow.h"
#include "registers/LogFormat.h"
#include "samples/CsvFormat.h"
#include "support/FullDisk.h"
#include "support/PanelProbe.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {
// The log's file name is built from this moment, as mz5101_ followed by 20240131093005, the date
// and time of Start.
const QDateTime Start(QDate(2024, 1, 31), QTime(9, 30, 5));

// A file that cannot be opened reads as "<missing>", so a comparison with expected content fails
// instead of matching an empty log.
QByteArray readLog(const AppFixture &app, const QString &name = "mz5101_20240131093005_log.txt")
{
    QFile file(QDir(app.workFolder.path()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The clock moves first so the sample is stamped at the new time; then the log timer fires once by
// hand.
void sample(AppFixture &app, int afterMs = 1000)
{
    app.clock.advance(afterMs);
    emit app.find<PeriodicTimer>("tmrLogTimeOut")->timeout();
}

QString stamp(const QDateTime &at)
{
    return LogFormat::timeStamp(at.time());
}

// Counts the new colours of the bit toggles.
struct RecolourCounter : QObject
{
    // Raised once per colourChanged signal from any toggle connected in the constructor, so only
    // changes after construction count.
    int recoloured = 0;
    explicit RecolourCounter(const QWidget &window)
    {
        // Every one of the Word::BitCount toggles of each BitRow under the window is connected;
        // rows made later are not watched.
        for (BitRow *row : window.findChildren<BitRow *>()) {
            for (int bit = 0; bit < Word::BitCount; ++bit)
                connect(row->toggle(bit), &BitToggle::colourChanged, this, [this] { ++recoloured; });
        }
    }
};
} // namespace

// Qt Test calls init before each test function, so each test gets a new AppFixture in m_app;
// logFormatSetting builds its own because its settings file must exist before start.
class tst_RegisterLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startWritesTheHeaderToAFileNamedAfterTheStart();
    void samplesAreLoggedAndShown();
    void failedReadLogsNotAvailable();
    void sampleOfUnchangedValuesLeavesThePanelsAlone();
    void startingTwiceInOneSecondAppends();
    void stopAndStartOpensANewFile();
    void unwritableFolderLosesLinesButGoesOn();
    void takenNameIsNeitherFollowedNorOpened_data();
    void takenNameIsNeitherFollowedNorOpened();
    void fileReplacedUnderTheLogIsLeftAlone();
    void logFileMadeAgainStartsWithItsHeader_data();
    void logFileMadeAgainStartsWithItsHeader();
    void logFormatSetting_data();
    void logFormatSetting();
    void csvLog();
    void settingTheSystemTimeMovesNoElapsedTime_data();
    void settingTheSystemTimeMovesNoElapsedTime();
    void menuChoosesTheFormatOfTheNextLog();
    void fullDiskKeepsLinesWholeAndCountsTheLost();
    void logThatCannotStartUnticksItsBox_data();
    void logThatCannotStartUnticksItsBox();

private:
    std::unique_ptr<AppFixture> m_app;
};

void tst_RegisterLog::init()
{
    m_app = std::make_unique<AppFixture>();
    // Set before start; 0x0800 shows as 2048 and 0x41A0 as 16800 in the decimal fields.
    m_app->board.chip().setRegister(0x14, 0x0800);
    m_app->board.chip().setRegister(0x15, 0x41A0);
    m_app->start();
    // The clock is set after start so the log's start time, and with it the file name, is exactly
    // Start.
    m_app->clock.setNow(Start);
    // With no step per reading, bus reads leave the clock alone; only sample and advance move it.
    m_app->clock.setStepPerReading(0);
}

void tst_RegisterLog::startWritesTheHeaderToAFileNamedAfterTheStart()
{
    AppFixture &app = *m_app;
    auto *check = app.find<QCheckBox>("chkLogTime");
    QCOMPARE(check->text(), QString("Start Log (Read)"));
    check->click();
    QCOMPARE(check->text(), QString("Stop Log (Read)"));
    QCOMPARE(readLog(app), LogFormat::headerLine());
    auto *timer = app.find<PeriodicTimer>("tmrLogTimeOut");
    QVERIFY(timer->isEnabled());
    QCOMPARE(timer->interval(), 5000);
    QVERIFY(app.form->statusBar()->currentMessage().contains(app.workFolder.path()));
    // The click reads no register; the transaction list stays empty until the first tick.
    QVERIFY(app.transactions().isEmpty()); // the first sample comes one period later
    check->click();
    QCOMPARE(check->text(), QString("Start Log (Read)"));
    QVERIFY(!timer->isEnabled());
}

void tst_RegisterLog::samplesAreLoggedAndShown()
{
    AppFixture &app = *m_app;
    app.find<QCheckBox>("chkLogTime")->click();
    sample(app, 1999);
    sample(app, 999); // a tick a millisecond early still counts one second on

    const QList<QByteArray> lines = readLog(app).split('\n');
    // Splitting at '\n' keeps each '\r' and leaves an empty last element after the final CRLF, so
    // three lines give four items and adding '\n' back restores each line.
    QCOMPARE(lines.size(), 4); // header, two samples, nothing after the last CRLF
    const QDateTime first = Start.addMSecs(1999);
    // A classic line holds the sample number, time of day, elapsed count, Charge Option in hex and
    // three decimal values; the first sample's elapsed count is 0.
    QCOMPARE(lines[1] + '\n', LogFormat::sampleLine({1, stamp(first), 0, "F902", "2048", "16800", "4096"}));
    QCOMPARE(lines[2] + '\n',
             LogFormat::sampleLine({2, stamp(first.addMSecs(999)), 1, "F902", "2048", "16800", "4096"}));

    QCOMPARE(app.find<QLineEdit>("txtChargeOption")->text(), QString("F902"));
    QCOMPARE(app.find<QLineEdit>("txtChargeCurrent")->text(), QString("2048"));
    QCOMPARE(app.find<QLineEdit>("txtChargeVoltage")->text(), QString("16800"));
    // 0x41A0 in binary is 0100 0001 1010 0000, bit 15 first, which is the caption string of the
    // Charge Voltage row.
    QCOMPARE(PanelProbe::captions(PanelProbe::row(app, "chkChargeVoltage")), QString("0100000110100000"));
    const BitRow &option = PanelProbe::row(app, "chkChargeOption");
    QCOMPARE(option.colour(4), BitRow::Grey);
    QCOMPARE(option.colour(2), BitRow::Red); // the part's grey bits are green or red after a sample
    // Each sample reads the same four registers the refresh writes, in the same order, so two
    // samples give eight reads.
    QCOMPARE(PanelProbe::wordReads(app), (QList<int>{0x12, 0x14, 0x15, 0x3F, 0x12, 0x14, 0x15, 0x3F}));
}

void tst_RegisterLog::failedReadLogsNotAvailable()
{
    AppFixture &app = *m_app;
    app.find<QLineEdit>("txtChargeOption")->setText("1234"); // typed, not written
    app.find<QCheckBox>("chkLogTime")->click();
    app.board.chip().failNext(4); // every attempt of the Charge Option read
    sample(app);

    QStringList fields;
    for (const QByteArray &field : readLog(app).split('\n').value(1).split(','))
        fields << QString::fromLatin1(field).trimmed();
    // Fields 0 to 2 are number, time and elapsed count; from field 3 on, only Charge Option shows
    // N/A while the other three still read.
    QCOMPARE(fields.mid(3), (QStringList{"N/A", "2048", "16800", "4096"}));
    // A failed read leaves the typed 1234 in the field, and no message box appears.
    QCOMPARE(app.find<QLineEdit>("txtChargeOption")->text(), QString("1234"));
    QCOMPARE(app.find<QLineEdit>("txtChargeCurrent")->text(), QString("2048"));
    QVERIFY(app.messages.shown.isEmpty());
}

void tst_RegisterLog::sampleOfUnchangedValuesLeavesThePanelsAlone()
{
    AppFixture &app = *m_app;
    app.find<QCheckBox>("chkLogTime")->click();
    sample(app); // the panels now show what the chip holds
    auto *current = app.find<QLineEdit>("txtChargeCurrent");
    current->setCursorPosition(1);
    // Built after the first sample, the counter sees only what the second sample changes.
    const RecolourCounter counter(*app.form);
    sample(app);
    QCOMPARE(counter.recoloured, 0); // not even bit 4 of Charge Option, grey before and after
    // An unchanged cursor shows the field's text was not set again.
    QCOMPARE(current->cursorPosition(), 1);
    QCOMPARE(PanelProbe::row(app, "chkChargeOption").colour(4), BitRow::Grey);
    // Header plus two samples gives three CRLFs.
    QCOMPARE(readLog(app).count("\r\n"), 3);
}

void tst_RegisterLog::startingTwiceInOneSecondAppends()
{
    AppFixture &app = *m_app;
    auto *check = app.find<QCheckBox>("chkLogTime");
    check->click();
    check->click();
    app.clock.advance(300);
    check->click();
    // The third click falls in the same second as the first, so it gets the same file name and
    // appends a second header to it.
    QCOMPARE(readLog(app), LogFormat::headerLine() + LogFormat::headerLine());
}

void tst_RegisterLog::stopAndStartOpensANewFile()
{
    AppFixture &app = *m_app;
    auto *check = app.find<QCheckBox>("chkLogTime");
    check->click();
    sample(app);
    sample(app);
    check->click();
    // Clock trace: 09:30:05, two samples to 09:30:07, then 5000 ms to 09:30:12 at the next start,
    // which names the new file; the sample after it moves the clock to 09:30:13.
    app.clock.advance(5000);
    check->click();
    sample(app);
    const QByteArray second = readLog(app, "mz5101_20240131093012_log.txt");
    QCOMPARE(second.count("\r\n"), 2);
    // The new file numbers its samples from 1 again, while the first file keeps its header and two
    // samples.
    QVERIFY(second.split('\n').value(1).startsWith(" 1 ,"));
    QCOMPARE(readLog(app).count("\r\n"), 3);
    const auto *log = app.form->findChild<RegisterLog *>();
    QVERIFY(log->LogFilePath().endsWith("/mz5101_20240131093012_log.txt"));
    QCOMPARE(log->LogSampleCount(), 1);
    QCOMPARE(log->LogStartTime(), QDateTime(QDate(2024, 1, 31), QTime(9, 30, 13)));
}

// Once the log runs, its file is swapped for a folder of the same name, so every write fails; each
// failure counts as lost while the panels still update and the timer keeps running.
void tst_RegisterLog::unwritableFolderLosesLinesButGoesOn()
{
    AppFixture &app = *m_app;
    app.find<QCheckBox>("chkLogTime")->click();
    QVERIFY(QFile::remove(QDir(app.workFolder.path()).filePath("mz5101_20240131093005_log.txt")));
    QVERIFY(QDir(app.workFolder.path()).mkdir("mz5101_20240131093005_log.txt")); // a folder where the file was
    sample(app);
    sample(app);
    QCOMPARE(app.find<QLineEdit>("txtChargeCurrent")->text(), QString("2048")); // still shown
    QVERIFY(app.find<PeriodicTimer>("tmrLogTimeOut")->isEnabled());
    QVERIFY(app.form->statusBar()->currentMessage().contains("(2 lost so far)"));
}

void tst_RegisterLog::takenNameIsNeitherFollowedNorOpened_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("link to a file of the user") << "link";
    QTest::newRow("link to nothing yet") << "dangling";
    QTest::newRow("FIFO") << "fifo"; // would block the window in open()
    QTest::newRow("another window's log") << "file";
}

// Each row puts something at the log's name before the start: a link to a file elsewhere, a link
// to a missing path, a FIFO, or a plain file; the log must take the _2 name instead, write header
// and sample there, and say so in the messages window.
void tst_RegisterLog::takenNameIsNeitherFollowedNorOpened()
{
    QFETCH(QString, what);
    AppFixture &app = *m_app;
    const QDir folder(app.workFolder.path());
    const QString name = folder.filePath("mz5101_20240131093005_log.txt");
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("precious");
    if (what == "link" || what == "file") {
        QFile file(what == "link" ? target : name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("theirs\n");
    }
    if (what == "link" || what == "dangling")
        QVERIFY(QFile::link(target, name));
    if (what == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);

    app.find<QCheckBox>("chkLogTime")->click();
    sample(app);
    const auto *log = app.form->findChild<RegisterLog *>();
    QCOMPARE(log->LogFilePath(), folder.filePath("mz5101_20240131093005_2_log.txt"));
    QCOMPARE(readLog(app, "mz5101_20240131093005_2_log.txt").count("\r\n"), 2);
    QVERIFY(app.find<frmMessages>("frmMessages")
                ->text()
                .contains("Logging to " + log->LogFilePath() + " (mz5101_20240131093005_log.txt was taken)"));
    if (what == "link" || what == "file")
        QCOMPARE(readLog(app, what == "link" ? target : name), QByteArray("theirs\n"));
    if (what == "dangling")
        QVERIFY(!QFile::exists(target));
}

// The link replaces the file after the log opened it; the next sample must not write through it,
// so the target stays as it was and the line counts as lost.
void tst_RegisterLog::fileReplacedUnderTheLogIsLeftAlone()
{
    AppFixture &app = *m_app;
    const QString name = QDir(app.workFolder.path()).filePath("mz5101_20240131093005_log.txt");
    app.find<QCheckBox>("chkLogTime")->click();
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("precious");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("theirs\n");
    }
    QVERIFY(QFile::remove(name));
    QVERIFY(QFile::link(target, name));
    sample(app);
    QCOMPARE(readLog(app, target), QByteArray("theirs\n"));
    QVERIFY2(app.form->statusBar()->currentMessage().contains("a symbolic link now stands at its name (1 lost so far)"),
             qPrintable(app.form->statusBar()->currentMessage()));
}

void tst_RegisterLog::logFileMadeAgainStartsWithItsHeader_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("classic") << "classic";
    QTest::newRow("csv") << "csv";
}

// After one sample the work folder is deleted and made again; the second sample makes the file
// again with the header of the chosen format, so it holds the header and sample 2, plus the empty
// element after the last line end.
void tst_RegisterLog::logFileMadeAgainStartsWithItsHeader()
{
    QFETCH(QString, format);
    AppFixture &app = *m_app;
    const bool csv = format == "csv";
    app.form->findChild<RegisterLog *>()->setFormat(csv ? LogFormat::Kind::Csv : LogFormat::Kind::Classic);
    const QString name = csv ? "mz5101_20240131093005_log.csv" : "mz5101_20240131093005_log.txt";
    app.find<QCheckBox>("chkLogTime")->click();
    sample(app);
    // The folder removed and made again, as a clean-up script might.
    QVERIFY(app.workFolder.remove());
    QVERIFY(QDir().mkpath(app.workFolder.path()));
    sample(app);
    const QList<QByteArray> lines = readLog(app, name).split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0] + '\n', csv ? CsvFormat::headerRow() : LogFormat::headerLine());
    QVERIFY(lines[1].startsWith(csv ? "2," : " 2 ,"));
    QVERIFY(app.find<frmMessages>("frmMessages")->text().contains("made again, with its header, at sample 2"));
}

// The key in the [system] section is read whatever its case and spacing, with a ";" comment
// dropped; an unknown value keeps classic and the status message starts by quoting the key and its
// value.
void tst_RegisterLog::logFormatSetting_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QString>("status");
    QTest::newRow("csv") << QByteArray("[system]\nLog Format=csv\n") << true << "";
    QTest::newRow("any case, with a comment") << QByteArray("[system]\nlog format = CSV ; Calc\n") << true << "";
    QTest::newRow("classic") << QByteArray("[system]\nLog Format=classic\n") << false << "";
    QTest::newRow("unknown keeps classic and says so")
        << QByteArray("[system]\nLog Format=xml\n") << false << "\"Log Format\" = \"xml\"";
}

// The setting chooses the format at start-up; the menu shows it.
void tst_RegisterLog::logFormatSetting()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, csv);
    QFETCH(QString, status);
    AppFixture app;
    // The settings file is written before start because the format is read at start-up.
    QFile file(app.settingsFolder.filePath("mz510xEV.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(settings);
    file.close();
    app.start();
    QCOMPARE(app.find<QAction>("mnuLogCsv")->isChecked(), csv);
    QCOMPARE(app.find<QAction>("mnuLogClassic")->isChecked(), !csv);
    QCOMPARE(app.form->findChild<RegisterLog *>()->format(), csv ? LogFormat::Kind::Csv : LogFormat::Kind::Classic);
    if (!status.isEmpty())
        QVERIFY2(app.form->statusBar()->currentMessage().startsWith(status),
                 qPrintable(app.form->statusBar()->currentMessage()));
}

// Each CSV row holds number, local time, UTC offset, elapsed seconds with three decimals, Charge
// Option as 0x hex, then three decimal values; a failed Charge Option read leaves its field empty,
// and 2750 - 1500 = 1250 ms shows as 1.250.
void tst_RegisterLog::csvLog()
{
    AppFixture &app = *m_app;
    app.find<QAction>("mnuLogCsv")->trigger();
    app.find<QCheckBox>("chkLogTime")->click();
    sample(app, 1500);
    app.board.chip().failNext(4); // Charge Option
    sample(app, 1250);
    const QString first = CsvFormat::localTime(Start.addMSecs(1500));
    const QString second = CsvFormat::localTime(Start.addMSecs(2750));
    const QString offset = CsvFormat::utcOffset(Start);
    QCOMPARE(readLog(app, "mz5101_20240131093005_log.csv"),
             QStringLiteral("Sample,Time,UTC Offset,Elapsed (s),Charge Option (0x12),Charge Current (mA),Charge "
                            "Voltage (mV),Input Current (mA)\r\n"
                            "1,%1,%3,0.000,0xF902,2048,16800,4096\r\n"
                            "2,%2,%3,1.250,,2048,16800,4096\r\n")
                 .arg(first, second, offset)
                 .toUtf8());
    // 09:30:05 plus 1500 ms gives 09:30:06.500.
    QVERIFY(first.startsWith("2024-01-31T09:30:06.500"));
    // Choosing CSV makes the .csv file only.
    QVERIFY(!QFile::exists(QDir(app.workFolder.path()).filePath("mz5101_20240131093005_log.txt")));
}

// The menu writes the choice into the settings, changing that line alone, and
// a log already running keeps its format.
void tst_RegisterLog::settingTheSystemTimeMovesNoElapsedTime_data()
{
    // Each row steps the system time between the first and second sample, back an hour or forward
    // a day, 86400000 ms.
    QTest::addColumn<QString>("format");
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<QString>("elapsed"); // of the third sample, 2 s after the first
    QTest::addColumn<QString>("told");
    QTest::newRow("classic, back an hour") << "classic" << qint64(-3600000) << " 2 ,"
                                           << "set back by 3600.000 s before log sample 2";
    QTest::newRow("csv, forward a day") << "csv" << qint64(86400000) << ",2.000,"
                                        << "set forward by 86400.000 s before log sample 2";
}

void tst_RegisterLog::settingTheSystemTimeMovesNoElapsedTime()
{
    QFETCH(QString, format);
    QFETCH(qint64, stepMs);
    QFETCH(QString, elapsed);
    QFETCH(QString, told);
    AppFixture &app = *m_app;
    const bool csv = format == "csv";
    app.form->findChild<RegisterLog *>()->setFormat(csv ? LogFormat::Kind::Csv : LogFormat::Kind::Classic);
    QSignalSpy samples(app.form->findChild<RegisterLog *>(), &RegisterLog::sampleTaken);
    app.find<QCheckBox>("chkLogTime")->click();
    sample(app);
    // Only the time of day moves; the elapsed field and the readings' msecs must keep counting the
    // clock's real advance.
    app.clock.setSystemTime(app.clock.now().addMSecs(stepMs)); // the time set while the log runs
    sample(app);
    sample(app);
    const QList<QByteArray> lines =
        readLog(app, csv ? "mz5101_20240131093005_log.csv" : "mz5101_20240131093005_log.txt").split('\n');
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[3].contains(elapsed.toLatin1()), lines[3].constData());
    // The time of day follows the new time.
    const QDateTime third = Start.addMSecs(3000 + stepMs);
    QVERIFY(lines[3].contains((csv ? CsvFormat::localTime(third) : stamp(third)).toLatin1()));
    // The plot's samples stay one second apart.
    QCOMPARE(samples.size(), 3);
    // Reads msecs from the Samples::Reading carried as the first argument of each sampleTaken
    // signal.
    const auto msecsOf = [&](int i) { return samples[i][0].value<Samples::Reading>().msecs; };
    QCOMPARE(msecsOf(1) - msecsOf(0), 1000);
    QCOMPARE(msecsOf(2) - msecsOf(1), 1000);
    const QString messages = app.find<frmMessages>("frmMessages")->text();
    QVERIFY2(messages.contains("The system's time was " + told), qPrintable(messages));
    // The step is reported once, naming sample 2, the first sample after it.
    QCOMPARE(messages.count("The system's time was set"), 1);
}

// Choosing CSV while a classic log runs leaves that log as it is; the next one, started at
// 09:30:07 (09:30:05 plus two 1000 ms moves), is a .csv file, the settings differ only by the Log
// Format value, and choosing classic restores their bytes exactly.
void tst_RegisterLog::menuChoosesTheFormatOfTheNextLog()
{
    AppFixture &app = *m_app;
    const QString settings = app.settingsFolder.filePath("mz510xEV.ini");
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QVERIFY(before.contains("Log Format=classic\n"));

    auto *check = app.find<QCheckBox>("chkLogTime");
    check->click();
    app.find<QAction>("mnuLogCsv")->trigger();
    sample(app);
    QVERIFY(readLog(app).endsWith(" 4096\r\n")); // still the classic file
    check->click();
    app.clock.advance(1000);
    check->click();
    sample(app);
    QVERIFY(readLog(app, "mz5101_20240131093007_log.csv").startsWith(CsvFormat::headerRow() + "1,"));

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(before).replace("Log Format=classic", "Log Format=csv"));
    file.close();
    app.find<QAction>("mnuLogClassic")->trigger();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void tst_RegisterLog::fullDiskKeepsLinesWholeAndCountsTheLost()
{
    AppFixture &app = *m_app;
    app.find<QCheckBox>("chkLogTime")->click();
    sample(app);
    const QByteArray before = readLog(app);
    auto *condition = app.find<QLabel>("lblCondition");
    {
        // The cap lets only part of the next line fit; the log writes none of it, so the file
        // stays byte for byte as before while the status bar and lblCondition count each lost
        // sample.
        const FullDisk full(before.size() + 30); // the next line is cut in the middle
        sample(app);
        QCOMPARE(readLog(app), before);
        QVERIFY2(app.form->statusBar()->currentMessage().startsWith("Log sample 2 not written to "),
                 qPrintable(app.form->statusBar()->currentMessage()));
        QVERIFY(app.form->statusBar()->currentMessage().endsWith("(1 lost so far)"));
        QVERIFY(app.form->statusBar()->currentMessage().contains("_log.txt: File too large ("));
        sample(app);
        QCOMPARE(readLog(app), before);
        QVERIFY(condition->isVisible());
        QCOMPARE(condition->text(), QString("Log losing lines: 2 lost so far"));
    }
    QVERIFY(app.find<QCheckBox>("chkLogTime")->isChecked());
    // With the cap gone, sample 4 is written; numbers still count the lost samples, so the file
    // holds samples 1 and 4, each with six commas, none cut.
    sample(app);
    const QList<QByteArray> lines = readLog(app).split('\n');
    QCOMPARE(lines.size(), 4); // header, samples 1 and 4, and the empty rest after the last line end
    QVERIFY(lines[2].startsWith(" 4 "));
    for (const QByteArray &line : lines.mid(1, 2))
        QCOMPARE(line.count(','), 6);
    QVERIFY(!condition->isVisible());
    // The RegisterLog is reached as the parent of the log timer.
    QCOMPARE(qobject_cast<RegisterLog *>(app.find<PeriodicTimer>("tmrLogTimeOut")->parent())->LostLineCount(), 2);
    QVERIFY(app.form->statusBar()->currentMessage().contains("(2 lost so far)"));

    app.find<QCheckBox>("chkLogTime")->click();
    // The stop message counts all four samples, the lost ones among them.
    QVERIFY(app.form->statusBar()->currentMessage().startsWith("Log stopped after 4 samples, 2 of them lost: "));

    // A new log counts its own losses from 0.
    app.clock.advance(5000);
    app.find<QCheckBox>("chkLogTime")->click();
    QCOMPARE(qobject_cast<RegisterLog *>(app.find<PeriodicTimer>("tmrLogTimeOut")->parent())->LostLineCount(), 0);
    {
        // A cap of 0 lets nothing through, so the new log's first sample is its first loss.
        const FullDisk full(0);
        sample(app);
    }
    QVERIFY2(app.form->statusBar()->currentMessage().endsWith("(1 lost so far)"),
             qPrintable(app.form->statusBar()->currentMessage()));
    QCOMPARE(condition->text(), QString("Log losing lines: 1 lost so far"));
}

void tst_RegisterLog::logThatCannotStartUnticksItsBox_data()
{
    QTest::addColumn<bool>("folderGone");
    QTest::addColumn<QString>("error");
    QTest::newRow("no work folder") << true << "No such file or directory";
    QTest::newRow("full disk") << false << "File too large"; // what the size limit standing in for it says
}

// The start fails either because the work folder is gone or because the size cap is 0; the box is
// unticked, its text restored, the timer disabled, and the status line ends with the system's
// error text.
void tst_RegisterLog::logThatCannotStartUnticksItsBox()
{
    QFETCH(bool, folderGone);
    QFETCH(QString, error);
    AppFixture &app = *m_app;
    auto *box = app.find<QCheckBox>("chkLogTime");
    if (folderGone) {
        QVERIFY(app.workFolder.remove());
        box->click();
    } else {
        const FullDisk full(0);
        box->click();
    }
    QVERIFY(!box->isChecked());
    QCOMPARE(box->text(), QString("Start Log (Read)"));
    QVERIFY(!app.find<PeriodicTimer>("tmrLogTimeOut")->isEnabled());
    const QString status = app.form->statusBar()->currentMessage();
    QVERIFY2(status.startsWith("Cannot start the log: ") && status.endsWith(error), qPrintable(status));
    // The file the start made, without its header, is not left behind.
    QVERIFY(QDir(app.workFolder.path()).isEmpty());
}

QTEST_MAIN(tst_RegisterLog)
#include "tst_registerlog.moc"
