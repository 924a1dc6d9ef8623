// mz510x list on a machine's buses (a sysfs tree): the USB adapters with
// their identity, the computer's own buses and other USB devices' buses left
// alone, exit 1 without any.
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Invocation.h"
#include "i2cdev/SysfsI2cBuses.h"
#include "support/I2cDriverBehaviours.h"
#include "support/SysfsTree.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

// Each row builds a fake sysfs tree, runs the list command over it and checks standard output,
// standard error and the exit code.
class tst_AdapterList : public QObject
{
    Q_OBJECT

private slots:
    void listsUsbAdaptersAndLeavesTheRestAlone_data();
    void listsUsbAdaptersAndLeavesTheRestAlone();
};

void tst_AdapterList::listsUsbAdaptersAndLeavesTheRestAlone_data()
{
    QTest::addColumn<bool>("withUsb");
    QTest::addColumn<bool>("withTuner");  // a TV stick's bus below USB
    QTest::addColumn<QString>("adapter"); // --adapter
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // Each line is tab separated: bus, verdict, name and reason. Every row without --adapter lists
    // the computer's own bus first.
    const QString leftAlone =
        "i2c-0\tleft alone\tSMBus I801 adapter at efa0\tnot attached through USB: a bus of this computer\n";
    QTest::newRow("a USB adapter") << true << false << "" << 0
                                   << leftAlone +
                                          "i2c-7\tuse\ti2c-tiny-usb at bus 001 device 004\tUSB 0403:c631 at port 1-2\n"
                                   << "";
    // With --adapter only the named bus is listed, and the computer's bus is left out of the
    // output.
    QTest::newRow("--adapter names the USB adapter")
        << true << false << "/dev/i2c-7" << 0
        << "i2c-7\tuse\ti2c-tiny-usb at bus 001 device 004\tUSB 0403:c631 at port 1-2\n"
        << "";
    // Both rows without a usable adapter print this text and exit 1, even though a bus was listed.
    const QString noAdapter = "mz510x: no USB I2C adapter found; plug one in and load i2c-dev (sudo modprobe i2c-dev), "
                              "or use --adapter sim\n";
    QTest::newRow("only the computer's bus") << false << false << "" << 1 << leftAlone << noAdapter;
    // Sitting below USB is not enough: a bus whose driver is not a USB-to-I2C adapter's is listed
    // but left alone, and the run still fails.
    QTest::newRow("a USB bus that is no adapter")
        << false << true << "" << 1
        << leftAlone + "i2c-8\tleft alone\tem28xx #0\tbelow USB, but its driver (em28xx) is not one of a USB-to-I2C "
                       "adapter: the bus of another device, such as a TV tuner or a camera\n"
        << noAdapter;
}

void tst_AdapterList::listsUsbAdaptersAndLeavesTheRestAlone()
{
    QFETCH(bool, withUsb);
    QFETCH(bool, withTuner);
    QFETCH(QString, adapter);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    SysfsTree tree;
    // The computer's bus is added in every row, so each run sees at least one bus that must be
    // left alone.
    tree.addBus(0, "pci0000:00/0000:00:1f.4", "SMBus I801 adapter at efa0", {"pci0000:00/0000:00:1f.4=pci"});
    if (withUsb)
        tree.addAdapter(7, i2cDriverBehaviours().first());
    if (withTuner) {
        // The tuner copies that behaviour and changes only its driver and adapter name, on another
        // USB port, so the driver alone must set it apart.
        I2cDriverBehaviour tuner = i2cDriverBehaviours().first();
        tuner.driver = "em28xx";
        tuner.adapterName = "em28xx #0";
        tree.addAdapter(8, tuner, "1-3");
    }
    QString error;
    QStringList arguments{"mz510x", "list"};
    if (!adapter.isEmpty())
        arguments << "--adapter" << adapter;
    const auto invocation = Invocation::parse(arguments, error);
    QVERIFY2(invocation, qPrintable(error));
    QBuffer output;
    QBuffer errors;
    output.open(QIODevice::WriteOnly);
    errors.open(QIODevice::WriteOnly);
    // -1 stays if list is never reached, so it fails the exit check.
    int exit = -1;
    {
        // The Console is destroyed at the end of this block, before the buffers are read, so
        // anything it writes on destruction is included in the comparisons.
        Console console(output, errors);
        // SysfsI2cBuses is given the fake tree's root in place of the machine's own.
        exit = Commands::list(*invocation, console, SysfsI2cBuses(tree.root()));
    }
    QCOMPARE(exit, exitCode);
    QCOMPARE(QString::fromUtf8(output.data()), out);
    QCOMPARE(QString::fromUtf8(errors.data()), err);
}

QTEST_GUILESS_MAIN(tst_AdapterList)
#include "tst_adapterlist.moc"
