// The real system calls against the kernel's i2c-stub module, on machines where
// it is loaded (sudo modprobe i2c-stub chip_addr=0x09); skipped elsewhere.
#include "adapter/AdapterStatus.h"
#include "i2cdev/KernelI2cSystemCalls.h"
#include "i2cdev/LinuxI2cAdapter.h"

#include <QFile>
#include <QTest>
#include <cerrno>
#include <linux/i2c.h>

class tst_I2cStub : public QObject
{
    Q_OBJECT

private slots:
    void wordsThroughTheKernel();
};

void tst_I2cStub::wordsThroughTheKernel()
{
    const QList<I2cBus> buses = SysfsI2cBuses().buses();
    const auto stub =
        std::find_if(buses.begin(), buses.end(), [](const I2cBus &bus) { return bus.name == "SMBus stub driver"; });
    if (stub == buses.end())
        QSKIP("the i2c-stub module is not loaded (sudo modprobe i2c-stub chip_addr=0x09)");
    QFile parameter("/sys/module/i2c_stub/parameters/chip_addr");
    QVERIFY(parameter.open(QIODevice::ReadOnly));
    const quint8 chip = quint8(parameter.readAll().split(',').first().trimmed().toUInt());

    // The stub is no USB adapter: the program leaves it alone unless asked for it.
    QVERIFY(!stub->usb);
    LinuxI2cAdapter adapter(std::make_unique<KernelI2cSystemCalls>(), SysfsI2cBuses(), I2cAddressMap(), {});
    qint32 count = 0;
    QString names;
    adapter.AdapterListFree(1, count, names);
    QVERIFY(!names.split(',').contains(stub->label()));

    KernelI2cSystemCalls kernel;
    const int fd = kernel.open(stub->devicePath());
    if (fd == -EACCES || fd == -ENOENT)
        QSKIP(qPrintable(stub->devicePath() + ": " + qt_error_string(-fd)));
    QVERIFY2(fd >= 0, qPrintable(qt_error_string(-fd)));
    quint64 functions = 0;
    QCOMPARE(kernel.functions(fd, functions), 0);
    QCOMPARE(functions & I2C_FUNC_SMBUS_WORD_DATA, quint64(I2C_FUNC_SMBUS_WORD_DATA));
    QCOMPARE(kernel.setAddress(fd, chip), 0);
    QCOMPARE(kernel.smbusWriteWord(fd, 0x14, 0x1234), 0);
    QCOMPARE(kernel.smbusReadWord(fd, 0x14), 0x1234);
    QCOMPARE(kernel.setAddress(fd, chip ^ 0x01), 0);
    QVERIFY(kernel.smbusReadWord(fd, 0x14) < 0); // nobody answers there
    kernel.close(fd);
}

QTEST_GUILESS_MAIN(tst_I2cStub)
#include "tst_i2cstub.moc"
