// "Input by File": what each tick shows and writes for a given input file.
#include "common/PeriodicTimer.h"
#include "panels/BitRow.h"
#include "support/PanelProbe.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <sys/stat.h>

using Writes = QList<QPair<int, quint16>>;

namespace {
// A file written a while ago, unless `justNow`: a file cut short that changed
// within the last second waits one period for its writer.
void writeInputFile(const AppFixture &app, const QByteArray &content, bool justNow = false)
{
    QFile file(QDir(app.workFolder.path()).filePath("mz5101InputData.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.flush(); // or the write would come after the time set
    if (!justNow)
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
}

void tick(AppFixture &app)
{
    emit app.find<PeriodicTimer>("tmrDataInput")->timeout();
}

QString shownWarning(const AppFixture &app, const QString &name)
{
    const auto *label = app.find<QLabel>(name);
    return label->isVisible() ? label->text() : QString();
}
} // namespace

class tst_InputFileService : public QObject
{
    Q_OBJECT

private slots:
    void tickShowsAndWrites_data();
    void tickShowsAndWrites();
    void fileCutShortJustNowWaitsOnePeriod_data();
    void fileCutShortJustNowWaitsOnePeriod();
    void whatIsNotARegularFileIsSkipped_data();
    void whatIsNotARegularFileIsSkipped();
    void periodComesFromTheRefreshFieldAtEveryTick();
    void zeroPausesAndTickingStartsOver();
    void pausedServiceGoesOnByItself();
    void periodFieldsTakeWholeSecondsOnly_data();
    void periodFieldsTakeWholeSecondsOnly();
};

void tst_InputFileService::tickShowsAndWrites_data()
{
    QTest::addColumn<QByteArray>("content"); // "<missing>": no file
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QStringList>("fields");   // Charge Option, Charge Current, Charge Voltage, Input Current
    QTest::addColumn<QStringList>("warnings"); // Charge Current, Charge Voltage, Input Current
    QTest::addColumn<bool>("complaint");

    const QStringList start{"F902", "0", "0", "4096"};
    const QStringList none{"", "", ""};
    QTest::newRow("the example line") << QByteArray("F902,2048,16800,4096\r\n")
                                      << Writes{{0x12, 0xF902}, {0x14, 0x0800}, {0x15, 0x41A0}, {0x3F, 0x1000}}
                                      << QStringList{"F902", "2048", "16800", "4096"} << none << false;
    QTest::newRow("lower case") << QByteArray("f902,2048,16800,4096")
                                << Writes{{0x12, 0xF902}, {0x14, 0x0800}, {0x15, 0x41A0}, {0x3F, 0x1000}}
                                << QStringList{"F902", "2048", "16800", "4096"} << none << false;
    QTest::newRow("charge option 1") << QByteArray("1,2048,16800,4096")
                                     << Writes{{0x12, 0x0001}, {0x14, 0x0800}, {0x15, 0x41A0}, {0x3F, 0x1000}}
                                     << QStringList{"0001", "2048", "16800", "4096"} << none << false;
    QTest::newRow("out of range, written all the same")
        << QByteArray("F902,9000,20000,100") << Writes{{0x12, 0xF902}, {0x14, 0x2328}, {0x15, 0x4E20}, {0x3F, 0x0064}}
        << QStringList{"F902", "9000", "20000", "100"}
        << QStringList{"Set to 8.128 A Maxmum", "Set to 19.2 V Maxmum", "Set to  128 mA Minimum"} << false;
    QTest::newRow("below the minimums") << QByteArray("F902,100,1000,0")
                                        << Writes{{0x12, 0xF902}, {0x14, 0x0064}, {0x15, 0x03E8}, {0x3F, 0x0000}}
                                        << QStringList{"F902", "100", "1000", "0"}
                                        << QStringList{"Set to  128 mA Minimum", "Set to 1.024 V Minimum",
                                                       "Set to  128 mA Minimum"}
                                        << false;
    // A file that cannot be read whole: the values held are shown and written,
    // with the range warnings of what is shown.
    const QStringList startWarnings{"Set to  128 mA Minimum", "Set to 1.024 V Minimum", ""};
    QTest::newRow("partial file writes what it read and the held values")
        << QByteArray("3A02,1024") << Writes{{0x12, 0x3A02}, {0x14, 0x0400}, {0x15, 0x0000}, {0x3F, 0x1000}}
        << QStringList{"3A02", "1024", "0", "4096"} << QStringList{"", "Set to 1.024 V Minimum", ""} << true;
    QTest::newRow("missing file writes the start values")
        << QByteArray("<missing>") << Writes{{0x12, 0xF902}, {0x14, 0x0000}, {0x15, 0x0000}, {0x3F, 0x1000}} << start
        << startWarnings << true;
    QTest::newRow("garbage number stops at its item")
        << QByteArray("F801,512,volts,4096") << Writes{{0x12, 0xF801}, {0x14, 0x0200}, {0x15, 0x0000}, {0x3F, 0x1000}}
        << QStringList{"F801", "512", "0", "4096"} << QStringList{"", "Set to 1.024 V Minimum", ""} << true;
    QTest::newRow("above 65535") << QByteArray("F902,2048,70000,4096")
                                 << Writes{{0x12, 0xF902}, {0x14, 0x0800}, {0x15, 0x0000}, {0x3F, 0x1000}}
                                 << QStringList{"F902", "2048", "0", "4096"}
                                 << QStringList{"", "Set to 1.024 V Minimum", ""} << true;
    // A Charge Option item without a leading hexadecimal digit is a bad item:
    // the held F902 is shown and written, not 0000.
    const Writes held{{0x12, 0xF902}, {0x14, 0x0000}, {0x15, 0x0000}, {0x3F, 0x1000}};
    QTest::newRow("charge option zzzz") << QByteArray("zzzz,2048,16800,4096") << held << start << startWarnings << true;
    QTest::newRow("charge option -1") << QByteArray("-1,2048,16800,4096") << held << start << startWarnings << true;
    QTest::newRow("charge option x") << QByteArray("x") << held << start << startWarnings << true;
    QTest::newRow("binary junk") << QByteArray("\x01\xff\x80\x00,1,2,3", 10) << held << start << startWarnings << true;
    QTest::newRow("UTF-16 file") << QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(u"F902,1"), 12)
                                 << held << start << startWarnings << true;
    QTest::newRow("the items at the start of a long file")
        << QByteArray("F902,2048,16800,4096\r\n") + QByteArray(1 << 20, 'x')
        << Writes{{0x12, 0xF902}, {0x14, 0x0800}, {0x15, 0x41A0}, {0x3F, 0x1000}}
        << QStringList{"F902", "2048", "16800", "4096"} << none << false;
    // Written as its leading digits, as a bad item is told: a letter O typed for a zero.
    QTest::newRow("text after the charge option's digits")
        << QByteArray("F9O2,2048,16800,4096") << Writes{{0x12, 0x00F9}, {0x14, 0x0800}, {0x15, 0x41A0}, {0x3F, 0x1000}}
        << QStringList{"00F9", "2048", "16800", "4096"} << none << true;
    QTest::newRow("empty charge option counts as 0")
        << QByteArray(",2048,16800,4096") << Writes{{0x12, 0x0000}, {0x14, 0x0800}, {0x15, 0x41A0}, {0x3F, 0x1000}}
        << QStringList{"0000", "2048", "16800", "4096"} << none << false;
}

void tst_InputFileService::tickShowsAndWrites()
{
    QFETCH(QByteArray, content);
    QFETCH(Writes, writes);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, warnings);
    QFETCH(bool, complaint);

    AppFixture app;
    app.start();
    app.find<QRadioButton>("optPartNumber_1")->click(); // a part that greys Charge Option bit 4
    app.find<QCheckBox>("chkInputFile")->click();
    if (content != "<missing>")
        writeInputFile(app, content);
    tick(app);

    QCOMPARE(PanelProbe::wordWrites(app), writes);
    const QStringList shown{
        app.find<QLineEdit>("txtChargeOption")->text(), app.find<QLineEdit>("txtChargeCurrent")->text(),
        app.find<QLineEdit>("txtChargeVoltage")->text(), app.find<QLineEdit>("txtInputCurrent")->text()};
    QCOMPARE(shown, fields);
    const QStringList shownWarnings{shownWarning(app, "lblChargeCurrentOL"), shownWarning(app, "lblChargeVoltageOl"),
                                    shownWarning(app, "lblInputCurrentOl")};
    QCOMPARE(shownWarnings, warnings);
    const QString status = app.form->statusBar()->currentMessage();
    QCOMPARE(status.contains("mz5101InputData.txt"), complaint);
    QCOMPARE(app.find<QLabel>("lblCondition")->text().contains("mz5101InputData.txt"), complaint);
    QVERIFY(app.messages.shown.isEmpty());
    if (!complaint) {
        // The Charge Option row shows the word with the selected part's grey bits.
        const BitRow &option = PanelProbe::row(app, "chkChargeOption");
        QCOMPARE(option.RowValue(), writes.first().second);
        QCOMPARE(option.colour(4), BitRow::Grey);
    }
}

void tst_InputFileService::fileCutShortJustNowWaitsOnePeriod_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("heldBack");
    QTest::newRow("cut short") << QByteArray("F902,2048,16") << true;
    QTest::newRow("whole") << QByteArray("F902,2048,16800,4096") << false;
    QTest::newRow("a bad item is no writer at work") << QByteArray("F902,2048,1x") << false;
}

// "F902,2048,16" on its way to 16800 mV: the first tick writes nothing, the
// next takes the file as it stands then.
void tst_InputFileService::fileCutShortJustNowWaitsOnePeriod()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, heldBack);
    AppFixture app;
    app.start();
    app.find<QCheckBox>("chkInputFile")->click();
    writeInputFile(app, content, true);
    const QString voltageBefore = app.find<QLineEdit>("txtChargeVoltage")->text();
    tick(app);
    QCOMPARE(PanelProbe::wordWrites(app).isEmpty(), heldBack);
    const QString status = app.form->statusBar()->currentMessage();
    QCOMPARE(status.endsWith("holds 3 of the 4 items and changed just now: held back for one period"), heldBack);
    if (!heldBack)
        return;
    QCOMPARE(app.find<QLineEdit>("txtChargeVoltage")->text(), voltageBefore); // nothing shown either
    tick(app);
    QCOMPARE(PanelProbe::wordWrites(app), (Writes{{0x12, 0xF902}, {0x14, 0x0800}, {0x15, 0x0010}, {0x3F, 0x1000}}));
}

void tst_InputFileService::whatIsNotARegularFileIsSkipped_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("told");
    QTest::newRow("FIFO") << "fifo"
                          << "it is a FIFO, not a regular file"; // open() would block the window
    QTest::newRow("link to /dev/zero") << "zero"
                                       << "it is a character device, not a regular file";
}

void tst_InputFileService::whatIsNotARegularFileIsSkipped()
{
    QFETCH(QString, what);
    QFETCH(QString, told);
    AppFixture app;
    app.start();
    const QString path = QDir(app.workFolder.path()).filePath("mz5101InputData.txt");
    if (what == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link("/dev/zero", path));
    app.find<QCheckBox>("chkInputFile")->click();
    tick(app);
    // The held values go out, as for a file that cannot be read.
    QCOMPARE(PanelProbe::wordWrites(app), (Writes{{0x12, 0xF902}, {0x14, 0x0000}, {0x15, 0x0000}, {0x3F, 0x1000}}));
    const QString status = app.form->statusBar()->currentMessage();
    QVERIFY2(status.endsWith("mz5101InputData.txt: " + told), qPrintable(status));
}

void tst_InputFileService::periodComesFromTheRefreshFieldAtEveryTick()
{
    AppFixture app;
    app.start();
    auto *timer = app.find<PeriodicTimer>("tmrDataInput");
    QCOMPARE(timer->interval(), 20);
    app.find<QCheckBox>("chkInputFile")->click();
    QVERIFY(timer->isTicking());
    app.find<QLineEdit>("txtRefreshTime")->setText("99");
    tick(app);
    QCOMPARE(timer->interval(), 1000);                   // no usable period yet: not the first tick's 20 ms again
    app.find<QLineEdit>("txtRefreshTime")->setText("3"); // no Enter
    tick(app);
    QCOMPARE(timer->interval(), 3000);
    app.find<QLineEdit>("txtRefreshTime")->setText("99");
    tick(app);
    QCOMPARE(timer->interval(), 3000);
    QVERIFY(app.form->statusBar()->currentMessage().contains("\"99\""));
    QCOMPARE(app.form->RefreshIntervalMs(), qint16(1000)); // the refresh's own period is not touched
}

void tst_InputFileService::zeroPausesAndTickingStartsOver()
{
    AppFixture app;
    app.start();
    writeInputFile(app, "F902,2048,16800,4096");
    auto *timer = app.find<PeriodicTimer>("tmrDataInput");
    auto *box = app.find<QCheckBox>("chkInputFile");
    auto *field = app.find<QLineEdit>("txtRefreshTime");
    auto *condition = app.find<QLabel>("lblCondition");
    box->click();
    field->setText("0");
    app.board.clearJournal();
    tick(app);
    QVERIFY(timer->isTicking()); // it keeps looking at the field
    QCOMPARE(app.trace(), QStringList());
    QVERIFY(app.form->statusBar()->currentMessage().startsWith("Input by File paused: "));
    QCOMPARE(condition->text(), QString("Input by File paused (period 0 s)"));
    tick(app);
    QCOMPARE(app.trace(), QStringList());

    // Unticking and ticking starts over with the first read 20 ms later.
    box->click();
    QVERIFY(!condition->isVisible());
    box->click();
    QVERIFY(timer->isTicking());
    QCOMPARE(timer->interval(), 20);
    QTRY_VERIFY(condition->isVisible()); // paused again at that read: the field still says 0
    QCOMPARE(app.trace(), QStringList());

    field->setText("x"); // no period: still paused
    tick(app);
    QCOMPARE(app.trace(), QStringList());
    QVERIFY(condition->isVisible());

    field->setText("2");
    tick(app);
    QCOMPARE(PanelProbe::wordWrites(app).size(), 4);
    QCOMPARE(timer->interval(), 2000);
    QVERIFY(!condition->isVisible());
}

// The paused service's timer runs on to see the field change: let it run, and
// the service goes on without a click once the field holds a period.
void tst_InputFileService::pausedServiceGoesOnByItself()
{
    AppFixture app;
    app.start();
    writeInputFile(app, "F902,2048,16800,4096");
    auto *timer = app.find<PeriodicTimer>("tmrDataInput");
    auto *field = app.find<QLineEdit>("txtRefreshTime");
    field->setText("0");
    QSignalSpy ticks(timer, &PeriodicTimer::timeout);
    app.find<QCheckBox>("chkInputFile")->click();
    QVERIFY(ticks.wait(5000)); // the first read, 20 ms on: paused there
    QVERIFY(app.form->statusBar()->currentMessage().startsWith("Input by File paused: "));
    QVERIFY(ticks.wait(5000)); // paused, and still ticking
    QCOMPARE(app.trace(), QStringList());
    field->setText("1");
    QVERIFY(ticks.wait(5000));
    QCOMPARE(PanelProbe::wordWrites(app).size(), 4);
}

void tst_InputFileService::periodFieldsTakeWholeSecondsOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("logMs");   // 5000: refused, the start period stays
    QTest::addColumn<int>("inputMs"); // 1000: refused at the first tick, or paused

    QTest::newRow("whole") << "3" << 3000 << 3000;
    QTest::newRow("zero") << "0" << 0 << 1000;
    QTest::newRow("blanks around") << " 7 " << 7000 << 7000;
    QTest::newRow("fraction that rounds to 0") << "0.0004" << 5000 << 1000;
    QTest::newRow("fraction") << "1.5" << 5000 << 1000;
    QTest::newRow("exponent") << "1e1" << 5000 << 1000;
    QTest::newRow("sign") << "+2" << 5000 << 1000;
    QTest::newRow("negative") << "-1" << 5000 << 1000;
    QTest::newRow("above 32 s, below 65 s") << "33" << 5000 << 33000;
    QTest::newRow("empty") << "" << 5000 << 1000;
}

void tst_InputFileService::periodFieldsTakeWholeSecondsOnly()
{
    QFETCH(QString, text);
    QFETCH(int, logMs);
    QFETCH(int, inputMs);
    AppFixture app;
    app.start();
    auto *log = app.find<QLineEdit>("txtLogTime");
    log->setText(text);
    QTest::keyClick(log, Qt::Key_Return);
    QCOMPARE(int(app.form->LogIntervalMs()), logMs);
    QCOMPARE(app.form->statusBar()->currentMessage().contains("is not a period of 0 to 32 whole seconds"),
             logMs == 5000);

    // Input by File reads the Refresh Time field the same way.
    app.find<QLineEdit>("txtRefreshTime")->setText(text);
    app.find<QCheckBox>("chkInputFile")->click();
    tick(app);
    QCOMPARE(app.find<PeriodicTimer>("tmrDataInput")->interval(), inputMs);
}

QTEST_MAIN(tst_InputFileService)
#include "tst_inputfileservice.moc"
