// File > Save Registers..., Restore Registers... and Compare with Chip... on
// the simulated board: the file, what crossed the bus and what the user is told.
#include "support/AppFixture.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <sys/stat.h>

namespace {
const QByteArray Snapshot = "# mz510x register snapshot\n"
                            "# part: mz5101\n"
                            "# time: 2026-12-13T09:30:00+01:00\n"
                            "charge-option=F912\n"
                            "charge-current=2048\n"
                            "charge-voltage=16800\n"
                            "input-current=4096\n"
                            "manufacturer-id=005A\n"
                            "device-id=000B\n";

// Keeps only the word writes from the fixture's trace, so the reads that a restore or a panel does
// never count against the expected write lists.
QStringList writes(const AppFixture &app)
{
    return app.trace().filter("SMB_WRITE_WORD");
}

// Sets the single answer the file dialog gives, then empties the board's journal before triggering
// the action by object name. The trace and transactions then hold only what that action did, not
// the start-up's listing and opening. The cancel tests pass an empty answer for a dismissed
// dialog.
void choose(AppFixture &app, const char *action, const QString &answer)
{
    app.files.answers = {answer};
    app.board.clearJournal();
    app.find<QAction>(action)->trigger();
}

// "<fifo>" makes a FIFO, "<zero>" a link to /dev/zero.
QString writeFile(const AppFixture &app, const QByteArray &content)
{
    // Every case writes to the same board.txt, which is why each expected complaint begins with
    // that name.
    const QString path = app.workFolder.filePath("board.txt");
    if (content == "<fifo>")
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
    if (content == "<zero>")
        QFile::link("/dev/zero", path);
    // The special files are returned without opening them for writing, because a write-only open
    // of a FIFO with no reader waits. Empty content does not start with '<', so it gives an empty
    // regular file.
    if (content.startsWith('<'))
        return path;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}
} // namespace

// Each test builds its own AppFixture, so no chip state, journal entry or message carries over
// from one test to the next.
class tst_Snapshots : public QObject
{
    Q_OBJECT

private slots:
    void saveReadsTheSixRegistersIntoTheFile();
    void restoreWritesInItsOrder();
    void snapshotOfAnotherPartAsksFirst_data();
    void snapshotOfAnotherPartAsksFirst();
    void panelsReadWhatARestoreWrote();
    void panelsStayAfterAFailedRestore();
    void malformedFileNamesTheLineAndWritesNothing_data();
    void malformedFileNamesTheLineAndWritesNothing();
    void compareNamesTheBitsThatDiffer();
    void cancelledDialogTouchesNothing_data();
    void cancelledDialogTouchesNothing();
};

void tst_Snapshots::saveReadsTheSixRegistersIntoTheFile()
{
    AppFixture app;
    Form2 &form = app.start();
    // A fixed clock makes the file's time header predictable, so the whole file can be compared
    // byte for byte.
    app.clock.setNow(QDateTime(QDate(2026, 12, 13), QTime(9, 30), Qt::OffsetFromUTC, 3600));
    // 0x0800 is 2048, the charge-current value Snapshot already holds, so the expected text needs
    // only its part, charge option and charge voltage lines replaced.
    app.board.chip().setRegister(0x14, 0x0800);
    form.setSelectedPart(6);
    const QString path = app.workFolder.filePath("saved.txt");
    choose(app, "mnuSaveRegisters", path);

    QCOMPARE(app.files.captions(), QStringList{"Save Registers"});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray(Snapshot).replace("mz5101", "mz5093").replace("F912", "F902").replace("=16800", "=0"));
    // Saving only reads the chip: no word write may appear.
    QVERIFY(writes(app).isEmpty());
    QCOMPARE(form.statusBar()->currentMessage(), "Registers saved to " + path);
    QVERIFY(app.messages.shown.isEmpty());
}

void tst_Snapshots::restoreWritesInItsOrder()
{
    AppFixture app;
    Form2 &form = app.start();
    choose(app, "mnuRestoreRegisters", writeFile(app, Snapshot));

    // The four writable registers go out input current first and charge option last, each in hex:
    // 4096 is 1000, 16800 is 41A0 and 2048 is 0800. The two id lines are never written.
    QCOMPARE(writes(app), (QStringList{"SMB_WRITE_WORD addr=18 reg=0x3F data=1000 status=0",
                                       "SMB_WRITE_WORD addr=18 reg=0x15 data=41A0 status=0",
                                       "SMB_WRITE_WORD addr=18 reg=0x14 data=0800 status=0",
                                       "SMB_WRITE_WORD addr=18 reg=0x12 data=F912 status=0"}));
    // 16800 is 0x41A0, whose low four bits and top bit are already clear, so the mask leaves it
    // unchanged and the chip holds exactly the value written.
    QCOMPARE(app.board.chip().registerValue(0x15), 16800 & 0x7FF0);
    // The status message names the registers in the same order as the writes.
    QVERIFY(form.statusBar()->currentMessage().startsWith(
        "Restored Input Current, Charge Voltage, Charge Current, Charge Option from "));
    QVERIFY(app.messages.shown.isEmpty());
    QVERIFY(app.messages.questions.isEmpty()); // a snapshot of the window's part
}

void tst_Snapshots::snapshotOfAnotherPartAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("restored all the same") << true;
    QTest::newRow("not restored") << false;
}

void tst_Snapshots::snapshotOfAnotherPartAsksFirst()
{
    QFETCH(bool, answer);
    AppFixture app;
    app.start();
    app.messages.answer = answer;
    choose(app, "mnuRestoreRegisters", writeFile(app, QByteArray(Snapshot).replace("mz5101", "mz5093")));
    // Exactly one question is asked, and it names both the file's part and the window's part.
    QCOMPARE(app.messages.questions.size(), 1);
    QVERIFY2(app.messages.questions.first().contains("board.txt was saved from part mz5093, and the part chosen in "
                                                     "the window is mz5101"),
             qPrintable(app.messages.questions.first()));
    // A yes gives the same four writes as a plain restore; a no gives no bus transaction at all,
    // not even a read.
    QCOMPARE(writes(app).size(), answer ? 4 : 0);
    if (!answer)
        QVERIFY(app.transactions().isEmpty());
}

void tst_Snapshots::panelsReadWhatARestoreWrote()
{
    AppFixture app;
    app.start();
    choose(app, "mnuRestoreRegisters", writeFile(app, Snapshot));

    const QStringList fields{"txtChargeOption", "txtChargeCurrent", "txtChargeVoltage", "txtInputCurrent"};
    QStringList shown;
    for (const QString &field : fields)
        shown << app.find<QLineEdit>(qPrintable(field))->text();
    // The panels show the restored values in each register's own format: charge option in hex, the
    // others in decimal.
    QCOMPARE(shown, (QStringList{"F912", "2048", "16800", "4096"}));
    QCOMPARE(app.trace().filter("SMB_READ_WORD").filter("status=0").size(), 8); // verified, then shown
    // A Write after the restore sends the restored value, not the one the panel showed before.
    app.board.clearJournal();
    app.find<QPushButton>("cmdWriteChargeVoltage")->click();
    // 41A0 is 16800, the value the restore put into the panel.
    QCOMPARE(writes(app), QStringList{"SMB_WRITE_WORD addr=18 reg=0x15 data=41A0 status=0"});
}

void tst_Snapshots::panelsStayAfterAFailedRestore()
{
    AppFixture app;
    app.start();
    app.board.chip().failNext(10); // outlasts the link's retries
    choose(app, "mnuRestoreRegisters", writeFile(app, Snapshot));

    QCOMPARE(app.messages.shown.size(), 1); // the restore's complaint, no read's
    QVERIFY(app.messages.shown.first().text.startsWith("The registers of "));
    // No read follows a failed restore, so the panels are not refreshed and charge voltage keeps
    // the 0 it showed after start-up.
    QVERIFY(app.trace().filter("SMB_READ_WORD").isEmpty());
    QCOMPARE(app.find<QLineEdit>("txtChargeVoltage")->text(), "0");
}

void tst_Snapshots::malformedFileNamesTheLineAndWritesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("complaint");

    // The comma makes the value unreadable as a whole number, and the complaint quotes it exactly
    // as written.
    QTest::newRow("bad value") << QByteArray(Snapshot).replace("=16800", "=16,800")
                               << "board.txt: line 6: charge-voltage takes a whole number of mV from 0 to 65535, not "
                                  "'16,800'.";
    QTest::newRow("truncated") << Snapshot.left(Snapshot.indexOf("charge-voltage"))
                               << "board.txt: line 6: the snapshot ends without charge-voltage.";
    QTest::newRow("empty") << QByteArray() << "board.txt: line 1: not an mz510x register snapshot";
    QTest::newRow("FIFO") << QByteArray("<fifo>") << "board.txt: it is a FIFO, not a regular file"; // would block
    // The link is followed to the character device, which would give zeros without end if it were
    // read.
    QTest::newRow("link to /dev/zero") << QByteArray("<zero>")
                                       << "board.txt: it is a character device, not a regular file";
}

void tst_Snapshots::malformedFileNamesTheLineAndWritesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, complaint);
    AppFixture app;
    app.start();
    choose(app, "mnuRestoreRegisters", writeFile(app, content));

    // Whatever the fault, a bad file leads to no bus transaction at all, only one critical message
    // that begins with "Nothing was written: " and carries the case's complaint.
    QVERIFY(app.transactions().isEmpty());
    QCOMPARE(app.messages.shown.size(), 1);
    QVERIFY2(app.messages.shown.first().text.startsWith("Nothing was written: "),
             qPrintable(app.messages.shown.first().text));
    QVERIFY2(app.messages.shown.first().text.contains(complaint), qPrintable(app.messages.shown.first().text));
    QCOMPARE(app.messages.shown.first().icon, MessageService::Icon::Critical);
}

void tst_Snapshots::compareNamesTheBitsThatDiffer()
{
    AppFixture app;
    Form2 &form = app.start();
    form.setSelectedPart(1); // mz5102 calls Charge Option bit 4 "not in use" and bit 1 "AC adapter present"
    // The chip holds the file's own values except for charge option: 0xF912 against 0xF900 differs
    // by 0x0012, binary 10010, which is bits 4 and 1, named high bit first with the selected
    // part's bit names.
    app.board.chip().setRegister(0x12, 0xF912);
    app.board.chip().setRegister(0x14, 0x0800);
    app.board.chip().setRegister(0x15, 0x41A0);
    const QString path = writeFile(app, QByteArray(Snapshot).replace("F912", "F900"));
    choose(app, "mnuCompareRegisters", path);

    QVERIFY(writes(app).isEmpty());
    QCOMPARE(app.messages.shown.size(), 1);
    QCOMPARE(app.messages.shown.first().text,
             "The chip differs from " + path +
                 ":\n\nCharge Option (0x12): 0xF900 in the file, 0xF912 in the chip; bits 4 not in use, 1 AC adapter "
                 "present");

    // Clearing the shown messages and setting the chip to the file's value makes the second
    // compare find no difference and report agreement instead.
    app.messages.shown.clear();
    app.board.chip().setRegister(0x12, 0xF900);
    choose(app, "mnuCompareRegisters", path);
    QCOMPARE(app.messages.shown.size(), 1);
    QCOMPARE(app.messages.shown.first().text, "The chip holds the registers of " + path + ".");
}

void tst_Snapshots::cancelledDialogTouchesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("save") << "mnuSaveRegisters";
    QTest::newRow("restore") << "mnuRestoreRegisters";
    QTest::newRow("compare") << "mnuCompareRegisters";
}

void tst_Snapshots::cancelledDialogTouchesNothing()
{
    QFETCH(QString, action);
    AppFixture app;
    app.start();
    // With an empty answer, each action still opens its dialog exactly once, then neither uses the
    // bus nor shows a message.
    choose(app, qPrintable(action), QString());
    QCOMPARE(app.files.captions().size(), 1);
    QVERIFY(app.transactions().isEmpty());
    QVERIFY(app.messages.shown.isEmpty());
}

QTEST_MAIN(tst_Snapshots)
#include "tst_snapshots.moc"
