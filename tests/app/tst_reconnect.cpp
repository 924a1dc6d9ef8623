// The window on a bench that misbehaves: the adapter pulled while the log
// runs, the same adapter or another one plugged in, verified writes that the
// chip does not keep, and the bus health on request.
#include "common/PeriodicTimer.h"
#include "hotplug/SimulatedPlug.h"
#include "panels/BitRow.h"
#include "support/AppFixture.h"
#include "support/FakeAdapterMonitor.h"
#include "support/PanelProbe.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

// Registering the type lets UsbIdentity be used as a QTest column and read back with QFETCH.
Q_DECLARE_METATYPE(UsbIdentity)

namespace {
const QString BoardName = QStringLiteral("SIM mz5101 evaluation board");
// The fields are vendor, product, serial and port, in the order the status text prints them: "USB
// 10c4:ea90 serial 0001A2B3 at port 1-2".
const UsbIdentity Adapter{"10c4", "ea90", "0001A2B3", "1-2"};

// The value fields of each log line after the header: "F902 2048 16800 4096" or "N/A N/A N/A N/A".
QStringList logValues(const AppFixture &app)
{
    // The file name carries the part and the start time, so each test must set the clock before
    // starting the log.
    QFile file(QDir(app.workFolder.path()).filePath("mz5101_20240131093005_log.txt"));
    // A missing file yields a single marker line, so the comparison fails and shows the reason.
    if (!file.open(QIODevice::ReadOnly))
        return {"<missing>"};
    QStringList lines;
    const QList<QByteArray> all = file.readAll().split('\n');
    // mid(1) skips the header line, and blank lines, such as the one after the final newline, are
    // skipped too.
    for (const QByteArray &line : all.mid(1)) {
        if (line.isEmpty())
            continue;
        QStringList fields;
        // The first three fields are dropped and the values are kept. For example, "3,a,b, N/A,
        // N/A, N/A, N/A" becomes "3: N/A N/A N/A N/A".
        for (const QByteArray &field : line.split(',').mid(3))
            fields << QString::fromLatin1(field).trimmed();
        // Passing the first field through toInt and back removes any padding around the sample
        // number.
        lines << QString::number(line.split(',').first().trimmed().toInt()) + ": " + fields.join(' ');
    }
    return lines;
}

void sample(AppFixture &app)
{
    app.clock.advance(1000);
    emit app.find<PeriodicTimer>("tmrLogTimeOut")->timeout();
}

// Counts the Open records in the board's journal, that is, how many times the adapter was opened.
int opens(const AppFixture &app)
{
    return int(std::count_if(app.board.journal().begin(), app.board.journal().end(),
                             [](const BusRecord &r) { return r.operation == BusOperation::Open; }));
}
} // namespace

class tst_Reconnect : public QObject
{
    Q_OBJECT

private slots:
    void unplugDuringTheLog_data();
    void unplugDuringTheLog();
    void simulatedBoardComesBackByItself();
    void verifyWritesOutlinesTheBitsTheChipDidNotKeep();
    void busHealthOnRequest();
    void bandKeepsTheWorkFolderInSight_data();
    void bandKeepsTheWorkFolderInSight();
};

void tst_Reconnect::unplugDuringTheLog_data()
{
    QTest::addColumn<UsbIdentity>("pluggedIn");
    QTest::addColumn<bool>("reopened");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("status");

    // The same identity comes back: the adapter is reopened, and the band returns to "Adapter:
    // ...".
    QTest::newRow("the same adapter comes back")
        << Adapter << true << "Adapter: " + BoardName << "Adapter back: " + BoardName;
    // The same serial in another port is still reopened. Only the start of the status message is
    // checked.
    QTest::newRow("the same adapter in another port")
        << UsbIdentity{"10c4", "ea90", "0001A2B3", "3-1"} << true << "Adapter: " + BoardName << "Adapter back: ";
    // A different serial is not opened, and the window keeps waiting for the original adapter.
    QTest::newRow("another adapter is left alone")
        << UsbIdentity{"10c4", "ea90", "77", "1-2"} << false << "Adapter unplugged: waiting for it (" + BoardName
        << "(USB 10c4:ea90 serial 77 at port 1-2) was plugged in: not opened; still waiting for USB 10c4:ea90 "
           "serial 0001A2B3 at port 1-2";
}

void tst_Reconnect::unplugDuringTheLog()
{
    QFETCH(UsbIdentity, pluggedIn);
    QFETCH(bool, reopened);
    QFETCH(QString, band);
    QFETCH(QString, status);

    AppFixture app;
    FakeAdapterMonitor monitor;
    monitor.identity = Adapter;
    app.monitor = &monitor;
    // Register 0x14 holds 0x0800, so the first log row shows 2048 in that column.
    app.board.chip().setRegister(0x14, 0x0800);
    Form2 &form = app.start();
    app.clock.setNow(QDateTime(QDate(2024, 1, 31), QTime(9, 30, 5)));
    // The clock is fixed and does not advance between readings, so the log file name and its times
    // are predictable.
    app.clock.setStepPerReading(0);
    auto *label = app.find<QLabel>("lblAdapter");
    QVERIFY(label->text().startsWith("Adapter: " + BoardName));

    app.find<QCheckBox>("chkLogTime")->click();
    sample(app);
    // From the next transaction on, the chip behaves as if unplugged.
    app.board.chip().unplugAfter(0);
    // This count is taken so that the journal records of the next two samples can be counted.
    const int before = int(app.board.journal().size());
    sample(app);
    sample(app);
    QVERIFY(label->text().startsWith("Adapter unplugged: waiting for it (" + BoardName));
    auto *condition = app.find<QLabel>("lblCondition");
    QVERIFY(condition->isVisible());
    QCOMPARE(condition->text(), "Adapter unplugged: waiting for it (" + Adapter.text() + ").");
    // One attempt reaches the missing adapter, which is closed; the rest fail at once.
    QCOMPARE(app.board.journal().size(), before + 2);
    QCOMPARE(app.board.journal().last().operation, BusOperation::Close);

    // The board answers again before the monitor reports the adapter as added.
    app.board.chip().replug();
    emit monitor.added({BoardName, pluggedIn});
    QVERIFY2(label->text().startsWith(band), qPrintable(label->text()));
    QVERIFY2(form.statusBar()->currentMessage().contains(status), qPrintable(form.statusBar()->currentMessage()));
    // The condition line stays visible only while the window is still waiting.
    QCOMPARE(condition->isVisible(), !reopened);
    // The adapter is opened once at start, plus once more if it was reopened.
    QCOMPARE(opens(app), reopened ? 2 : 1);
    sample(app);

    const QString last = reopened ? "4: F902 2048 0 4096" : "4: N/A N/A N/A N/A";
    // Row 1 comes before the unplug, and rows 2 and 3 come from while it was away. Row 4 has
    // values only if the adapter was reopened.
    QCOMPARE(logValues(app), (QStringList{"1: F902 2048 0 4096", "2: N/A N/A N/A N/A", "3: N/A N/A N/A N/A", last}));
    // None of this shows a message box.
    QVERIFY(app.messages.shown.isEmpty());
}

// --adapter sim,unplug-after=N,replug-after=MS: the board goes while the
// window is idle and comes back without a click.
void tst_Reconnect::simulatedBoardComesBackByItself()
{
    AppFixture app;
    SimulatedPlug plug(app.board.chip(), 300); // long enough for the sample taken while it is away
    app.monitor = &plug;
    Form2 &form = app.start();
    app.clock.setNow(QDateTime(QDate(2024, 1, 31), QTime(9, 30, 5)));
    app.clock.setStepPerReading(0);
    auto *label = app.find<QLabel>("lblAdapter");
    app.find<QCheckBox>("chkLogTime")->click();

    app.board.chip().unplugAfter(0);
    // The plug acts on its own timer, so QTRY keeps the event loop running until the band changes.
    QTRY_VERIFY(label->text().startsWith("Adapter unplugged: waiting for it (" + BoardName));
    sample(app);
    QTRY_VERIFY(label->text().startsWith("Adapter: " + BoardName));
    QVERIFY(form.statusBar()->currentMessage().startsWith("Adapter back: " + BoardName));
    sample(app);
    // Unlike the previous test, register 0x14 is not set here, so its column reads 0 after the
    // return.
    QCOMPARE(logValues(app), (QStringList{"1: N/A N/A N/A N/A", "2: F902 0 0 4096"}));
    QCOMPARE(opens(app), 2);
}

void tst_Reconnect::verifyWritesOutlinesTheBitsTheChipDidNotKeep()
{
    AppFixture app;
    Form2 &form = app.start();
    auto *verify = form.findChild<QAction *>("mnuVerifyWrites");
    QVERIFY(verify && verify->isCheckable() && !verify->isChecked());
    verify->trigger();
    QVERIFY(verify->isChecked());
    // The setting is written to the ini file as soon as the action is toggled.
    QFile settings(QDir(app.settingsFolder.path()).filePath("mz510xEV.ini"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("Verify Writes=1"));

    // The chip does not keep bit 11: the written 0x0840 reads back as 0x0040.
    app.board.chip().holdBits(0x14, 0x0800);
    app.board.clearJournal();
    app.find<QLineEdit>("txtChargeCurrent")->setText("2112"); // 0x0840
    app.find<QPushButton>("cmdWriteChargeCurrent")->click();
    // The verify is the third transaction, a read of the same register right after the write and
    // its status.
    QCOMPARE(app.trace(), (QStringList{"SMB_WRITE_WORD addr=18 reg=0x14 data=0840 status=0", "WRITE_STATUS status=0",
                                       "SMB_READ_WORD addr=18 reg=0x14 data=0040 status=0"}));
    QCOMPARE(form.statusBar()->currentMessage(), QString("Verify Writes: Charge Current (0x14) reads back 0x0040 "
                                                         "after 0x0840 was written; bits differ: 11 (2048 mA)"));
    BitRow &row = PanelProbe::row(app, "chkChargeCurrent");
    // The mask is 0x0840 XOR 0x0040 = 0x0800, which is only bit 11.
    QCOMPARE(row.mismatchMask(), quint16(0x0800));
    QCOMPARE(row.toggle(11)->isMarked(), true);
    QCOMPARE(row.colour(11), BitRow::Green); // the outline, not a new colour

    // Once the bit is released, the same write reads back as written, and the outline is cleared.
    app.board.chip().holdBits(0x14, 0);
    app.find<QPushButton>("cmdWriteChargeCurrent")->click();
    QCOMPARE(row.mismatchMask(), quint16(0));
    QCOMPARE(row.toggle(11)->isMarked(), false);
}

// The window shows the counts since start and follows the bus while open.
void tst_Reconnect::busHealthOnRequest()
{
    AppFixture app;
    Form2 &form = app.start();
    // One failed attempt followed by a success counts as one transaction and one retry, with no
    // failure.
    app.board.chip().failNext(1);
    app.find<QPushButton>("cmdReadChargeCurrent")->click();
    form.findChild<QAction *>("mnuBusHealth")->trigger();
    auto *window = app.find<QWidget>("frmBusHealth");
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowTitle(), QString("Bus Health"));
    const auto count = [&app](const char *name) { return app.find<QLabel>(name)->text(); };
    QCOMPARE(count("lblTransactions"), QString("1"));
    QCOMPARE(count("lblRetries"), QString("1"));
    QCOMPARE(count("lblFailures"), QString("0"));
    QCOMPARE(count("lblReconnects"), QString("0"));
    QVERIFY(app.messages.shown.isEmpty());

    // Four failed attempts use up the retries of this read. It counts as one failed transaction
    // and adds three retries, for a total of four.
    app.board.chip().failNext(4);
    app.find<QPushButton>("cmdReadChargeVoltage")->click();
    // The window updates the counts while it is open, which is why QTRY is used.
    QTRY_COMPARE(count("lblTransactions"), QString("2"));
    QCOMPARE(count("lblRetries"), QString("4"));
    QCOMPARE(count("lblFailures"), QString("1"));
}

// A long adapter name is cut in its middle so that the work folder stays in
// the band, and a folder too long even then is cut in its middle too, the
// name keeping a third of the band; the tool tip has the whole line.
void tst_Reconnect::bandKeepsTheWorkFolderInSight_data()
{
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<bool>("unplugged");
    QTest::addColumn<QString>("subfolder");
    // The board name followed by 300 "x" characters is too long to fit in the band.
    const QString longName = BoardName + QString(300, u'x') + " #2";

    QTest::newRow("short name") << BoardName << false << QString();
    QTest::newRow("long name") << longName << false << QString();
    QTest::newRow("long name, unplugged") << longName << true << QString();
    // 40 "f" characters, a slash and 200 "g" characters, which is too long even after the name is
    // cut.
    QTest::newRow("long name, deep folder") << longName << false << QString(40, u'f') + "/" + QString(200, u'g');
}

void tst_Reconnect::bandKeepsTheWorkFolderInSight()
{
    QFETCH(QString, adapter);
    QFETCH(bool, unplugged);
    QFETCH(QString, subfolder);
    AppFixture app(adapter);
    // The form is built by hand with a changed work folder, so load() stands in for start().
    Form2Services services = app.services();
    services.workFolder = QDir(app.workFolder.path()).filePath(subfolder);
    app.form = std::make_unique<Form2>(services);
    app.form->load();
    if (unplugged) {
        app.board.chip().unplugAfter(0);
        app.find<QPushButton>("cmdReadChargeOption")->click();
    }

    auto *label = app.find<QLabel>("lblAdapter");
    const QString text = label->text();
    const QString folder = "    Work folder: " + services.workFolder;
    const QString whole =
        unplugged ? "Adapter unplugged: waiting for it (" + adapter + ")" + folder : "Adapter: " + adapter + folder;
    // Adding 10 keeps the "SIM mz5101" of BoardName: the start of the name survives the cut in its
    // middle.
    QVERIFY2(text.startsWith(whole.left(whole.indexOf(BoardName) + 10)), qPrintable(text)); // "... SIM mz5101"
    // The band ends with the whole folder, or for the deep folder with its last 20 characters, all
    // "g".
    QVERIFY2(text.endsWith(subfolder.isEmpty() ? folder : subfolder.right(20)), qPrintable(text));
    // The folder appears whole only when it is not the deep one.
    QCOMPARE(text.contains(folder), subfolder.isEmpty());
    // Only the short name leaves the line uncut.
    QCOMPARE(text == whole, adapter == BoardName);
    QVERIFY(QFontMetricsF(label->font()).horizontalAdvance(text) <= label->contentsRect().width());
    // The tool tip holds the whole line only when the band had to cut it.
    QCOMPARE(label->toolTip(), text == whole ? QString() : whole);
}

QTEST_MAIN(tst_Reconnect)
#include "tst_reconnect.moc"
