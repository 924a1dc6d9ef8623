// The I2C Function dialog: validation of its hexadecimal fields, the byte read
// and written at the current device address, and its one instance.
#include "support/AppFixture.h"
#include "testmode/frmRegisters.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

// Each test builds and starts its own AppFixture, so no dialog or chip state carries over between
// rows.
class tst_frmRegisters : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void write_data();
    void write();
    void followsTheTargetAddress();
    void oneNonModalInstance();
};

namespace {
// Exact texts the dialog is expected to show for a rejected address or data field.
const QString BadAddress = "Please enter a valid hex address.";
const QString BadData = "Please enter a valid hex data.";

// Opens the dialog through its menu action and looks it up by object name, so a second call
// returns whatever instance the menu leaves open.
frmRegisters *openDialog(AppFixture &app)
{
    app.find<QAction>("mnuReadWriteI2C")->trigger();
    return app.find<frmRegisters>("frmRegisters");
}

void click(AppFixture &app, const char *button)
{
    app.find<QPushButton>(button)->click();
}

// A wrong title or icon adds a marker entry, so the single list comparison also fails on those and
// shows why.
QStringList messageTexts(const AppFixture &app)
{
    QStringList texts;
    for (const auto &shown : app.messages.shown) {
        texts << shown.text;
        if (shown.title != "mz510x" || shown.icon != MessageService::Icon::None)
            texts << "(wrong title or icon)";
    }
    return texts;
}
} // namespace

void tst_frmRegisters::read_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("addressAfter");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("trace");
    // Accepted addresses are rewritten as two upper-case hex digits: "a" becomes "0A" and reads
    // register 0x0A at device address 18. Rejected ones stay as typed, clear the label and send
    // nothing.
    QTest::newRow("a") << "a"
                       << "0A"
                       << "5A" << QStringList() << QStringList{"I2C_READ_BYTE addr=18 reg=0x0A data=5A status=0"};
    // An empty field counts as register 0x00 and is filled in as "00".
    QTest::newRow("empty reads 00") << ""
                                    << "00"
                                    << "C3" << QStringList()
                                    << QStringList{"I2C_READ_BYTE addr=18 reg=0x00 data=C3 status=0"};
    // Three digits exceed one byte, even though "100" is valid hex.
    QTest::newRow("three digits") << "100"
                                  << "100"
                                  << "" << QStringList{BadAddress} << QStringList();
    QTest::newRow("not hex") << "g1"
                             << "g1"
                             << "" << QStringList{BadAddress} << QStringList();
}

// The label shows a byte from an earlier read when the row begins.
void tst_frmRegisters::read()
{
    QFETCH(QString, address);
    QFETCH(QString, addressAfter);
    QFETCH(QString, label);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, trace);
    AppFixture app;
    app.start(true);
    // Each seeded register holds a different byte, so every row's label shows which register was
    // read.
    app.board.chip().setByteRegister(0x0A, 0x5A);
    app.board.chip().setByteRegister(0x00, 0xC3);
    app.board.chip().setByteRegister(0x7F, 0x11);
    openDialog(app);
    // The 0x7F read puts "11" in the label first, so a row whose label ends empty shows that the
    // label was cleared and not merely left alone.
    app.find<QLineEdit>("txtReadAddr")->setText("7f");
    click(app, "cmdReadI2C");
    QCOMPARE(app.find<QLabel>("lblReadData")->text(), QString("11"));
    // Forgets the set-up read, so the trace holds only the row's own transfer.
    app.board.clearJournal();

    app.find<QLineEdit>("txtReadAddr")->setText(address);
    click(app, "cmdReadI2C");
    QCOMPARE(app.find<QLineEdit>("txtReadAddr")->text(), addressAfter);
    QCOMPARE(app.find<QLabel>("lblReadData")->text(), label);
    QCOMPARE(messageTexts(app), messages);
    QCOMPARE(app.trace(), trace);
}

void tst_frmRegisters::write_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("addressAfter");
    QTest::addColumn<QString>("dataAfter");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("trace");
    // Both fields are normalised: "ff" becomes "FF".
    QTest::newRow("20, ff") << "20"
                            << "ff"
                            << "20"
                            << "FF" << QStringList() << QStringList{"I2C_WRITE_BYTE addr=18 reg=0x20 data=FF status=0"};
    // An empty address and empty data write 0x00 to register 0x00.
    QTest::newRow("both empty") << ""
                                << ""
                                << "00"
                                << "00" << QStringList()
                                << QStringList{"I2C_WRITE_BYTE addr=18 reg=0x00 data=00 status=0"};
    // The address is checked and rewritten to "05" before the data is rejected, and nothing is
    // sent.
    QTest::newRow("bad data after a good address") << "5"
                                                   << "xyz"
                                                   << "05"
                                                   << "xyz" << QStringList{BadData} << QStringList();
    // A trailing space makes the address invalid; the data is then not checked, so only the
    // address message appears.
    QTest::newRow("bad address is checked first") << "1 "
                                                  << "xyz"
                                                  << "1 "
                                                  << "xyz" << QStringList{BadAddress} << QStringList();
}

void tst_frmRegisters::write()
{
    QFETCH(QString, address);
    QFETCH(QString, data);
    QFETCH(QString, addressAfter);
    QFETCH(QString, dataAfter);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, trace);
    AppFixture app;
    app.start(true);
    openDialog(app);
    // A label value that must survive the write, showing that writing never touches the read
    // result.
    app.find<QLabel>("lblReadData")->setText("77");
    app.find<QLineEdit>("txtWriteAddr")->setText(address);
    app.find<QLineEdit>("txtWriteData")->setText(data);
    click(app, "cmdWriteI2C");
    QCOMPARE(app.find<QLineEdit>("txtWriteAddr")->text(), addressAfter);
    QCOMPARE(app.find<QLineEdit>("txtWriteData")->text(), dataAfter);
    QCOMPARE(app.find<QLabel>("lblReadData")->text(), QString("77"));
    QCOMPARE(messageTexts(app), messages);
    QCOMPARE(app.trace(), trace);
}

// The dialog goes to whatever device address the last transfer left: 1 after
// a test-panel read (here outside test mode, where the chip does not answer:
// the label shows no byte and the status bar says why), 18 after a charger
// read.
void tst_frmRegisters::followsTheTargetAddress()
{
    AppFixture app;
    app.start(true);
    app.board.chip().setByteRegister(0x30, 0x42);
    openDialog(app);
    app.find<QLineEdit>("txtReadAddr")->setText("30");

    click(app, "cmdReadTestMode1");
    // The journal is cleared after the panel read, so the trace holds only the dialog's own read.
    app.board.clearJournal();
    click(app, "cmdReadI2C");
    // status=2 marks the failed transfer; the label stays empty instead of showing the seeded
    // 0x42.
    QCOMPARE(app.trace(), QStringList{"I2C_READ_BYTE addr=1 reg=0x30 status=2"});
    QCOMPARE(app.find<QLabel>("lblReadData")->text(), QString());
    QCOMPARE(app.form->statusBar()->currentMessage(),
             QString("I2C Function: Read ERROR at register 0x30 of device address 1 (no acknowledge)"));

    quint16 word = 0;
    // A charger word read moves the device address back to 18, where the seeded byte 0x42 is
    // found.
    app.link.readChargerWord(0x14, word);
    app.board.clearJournal();
    click(app, "cmdReadI2C");
    QCOMPARE(app.trace(), QStringList{"I2C_READ_BYTE addr=18 reg=0x30 data=42 status=0"});
    QCOMPARE(app.find<QLabel>("lblReadData")->text(), QString("42"));
}

void tst_frmRegisters::oneNonModalInstance()
{
    AppFixture app;
    app.start(true);
    frmRegisters *first = openDialog(app);
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowModality(), Qt::NonModal);
    QCOMPARE(first->windowTitle(), QString("I2C Function"));
    // Typed text shows whether the second trigger reuses the dialog or builds a new one.
    app.find<QLineEdit>("txtWriteAddr")->setText("12");

    QCOMPARE(openDialog(app), first);
    QCOMPARE(app.find<QLineEdit>("txtWriteAddr")->text(), QString("12"));

    // The QPointer turns null once the dialog is deleted; flushing deferred deletions lets a
    // deletion queued by the close happen before the check.
    QPointer<frmRegisters> closed = first;
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(closed.isNull());
    openDialog(app);
    // The new dialog starts with empty fields, so the old one was not kept.
    QCOMPARE(app.find<QLineEdit>("txtWriteAddr")->text(), QString());
}

QTEST_MAIN(tst_frmRegisters)
#include "tst_frmregisters.moc"
