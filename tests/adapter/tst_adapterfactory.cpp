// --adapter /dev/i2c-N: the question before a bus of the computer is opened.
#include "adapter/AdapterFactory.h"
#include "support/RecordingMessages.h"
#include "support/SysfsTree.h"

#include <QTest>

// Checks selectDevice against a temporary sysfs tree. When the path names a bus without a USB
// parent, the user is asked exactly once, and the answer becomes allowNonUsb.
class tst_AdapterFactory : public QObject
{
    Q_OBJECT

private slots:
    void askedOnceBeforeABusThatIsNotUsb_data();
    void askedOnceBeforeABusThatIsNotUsb();
};

void tst_AdapterFactory::askedOnceBeforeABusThatIsNotUsb_data()
{
    QTest::addColumn<QString>("devicePath");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("allowNonUsb");

    // The USB bridge i2c-7 and the absent i2c-9 are never asked about, so the answer column has no
    // effect in those rows.
    QTest::newRow("USB adapter") << "/dev/i2c-7" << false << false << false;
    QTest::newRow("mainboard bus, yes") << "/dev/i2c-0" << true << true << true;
    QTest::newRow("mainboard bus, no") << "/dev/i2c-0" << false << true << false;
    QTest::newRow("no such bus") << "/dev/i2c-9" << true << false << false;
}

void tst_AdapterFactory::askedOnceBeforeABusThatIsNotUsb()
{
    QFETCH(QString, devicePath);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, allowNonUsb);
    SysfsTree tree;
    // i2c-0 gets only a PCI parent and i2c-7 a USB parent, which is what makes i2c-0 the bus that
    // prompts a question.
    tree.addBus(0, "pci0000:00/0000:00:1f.4", "SMBus adapter at efa0", {"pci0000:00/0000:00:1f.4=pci"});
    tree.addBus(7, "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0", "USB SMBus bridge",
                {"pci0000:00/0000:00:14.0/usb1/1-2=usb"});
    RecordingMessages messages;
    messages.answer = answer;

    const auto selection = AdapterFactory::selectDevice(devicePath, SysfsI2cBuses(tree.root()), messages);
    // The path comes back unchanged in every row, including the bus that does not exist.
    QCOMPARE(selection.devicePath, devicePath);
    QCOMPARE(selection.allowNonUsb, allowNonUsb);
    QCOMPARE(messages.questions.size(), asked ? 1 : 0);
    if (asked) {
        // The question names the bus path and its sysfs name.
        QVERIFY(messages.questions.first().contains("/dev/i2c-0 (\"SMBus adapter at efa0\") is not a USB adapter"));
        QVERIFY(messages.questions.first().contains("Open /dev/i2c-0 anyway?"));
    }
    // Only a question is expected, never a plain message box.
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(tst_AdapterFactory)
#include "tst_adapterfactory.moc"
