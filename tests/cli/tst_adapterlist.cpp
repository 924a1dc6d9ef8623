// mz510x list on a machine's buses (a sysfs tree): the USB adapters with
// their identity, the computer's own buses left alone, exit 1 without any.
#include "adapter/SysfsI2cBuses.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Invocation.h"
#include "support/SysfsTree.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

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
    QTest::addColumn<QString>("adapter"); // --adapter
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString leftAlone =
        "i2c-0\tleft alone\tSMBus I801 adapter at efa0\tnot attached through USB: a bus of this computer\n";
    QTest::newRow("a USB adapter") << true << "" << 0
                                   << leftAlone +
                                          "i2c-7\tuse\ti2c-tiny-usb at bus 001 device 004\tUSB 0403:c631 at port 1-2\n"
                                   << "";
    QTest::newRow("--adapter names the USB adapter")
        << true << "/dev/i2c-7" << 0 << "i2c-7\tuse\ti2c-tiny-usb at bus 001 device 004\tUSB 0403:c631 at port 1-2\n"
        << "";
    QTest::newRow("only the computer's bus")
        << false << "" << 1 << leftAlone
        << "mz510x: no USB I2C adapter found; plug one in and load i2c-dev (sudo modprobe i2c-dev), or use --adapter "
           "sim\n";
}

void tst_AdapterList::listsUsbAdaptersAndLeavesTheRestAlone()
{
    QFETCH(bool, withUsb);
    QFETCH(QString, adapter);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    SysfsTree tree;
    tree.addBus(0, "pci0000:00/0000:00:1f.4", "SMBus I801 adapter at efa0", {"pci0000:00/0000:00:1f.4=pci"});
    if (withUsb) {
        // The interface belongs to usb too; the identity is the device's, one folder up.
        const QString device = "pci0000:00/0000:00:14.0/usb1/1-2";
        tree.addBus(7, device + "/1-2:1.0", "i2c-tiny-usb at bus 001 device 004",
                    {device + "=usb", device + "/1-2:1.0=usb"});
        for (const auto &[name, value] :
             {std::pair{"idVendor", "0403"}, {"idProduct", "c631"}, {"busnum", "1"}, {"devnum", "4"}}) {
            QFile file(tree.root() + "/devices/" + device + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(value) + '\n');
        }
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
    int exit = -1;
    {
        Console console(output, errors);
        exit = Commands::list(*invocation, console, SysfsI2cBuses(tree.root()));
    }
    QCOMPARE(exit, exitCode);
    QCOMPARE(QString::fromUtf8(output.data()), out);
    QCOMPARE(QString::fromUtf8(errors.data()), err);
}

QTEST_GUILESS_MAIN(tst_AdapterList)
#include "tst_adapterlist.moc"
