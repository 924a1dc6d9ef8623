// --adapter /dev/i2c-N: the question before a bus of the computer is opened.
#include "session/AdapterFactory.h"
#include "session/AdapterOption.h"
#include "support/I2cDriverBehaviours.h"
#include "support/RecordingMessages.h"
#include "support/SysfsTree.h"

#include <QTemporaryDir>
#include <QTest>

class tst_AdapterFactory : public QObject
{
    Q_OBJECT

private slots:
    void askedOnceBeforeABusThatIsNotUsb_data();
    void askedOnceBeforeABusThatIsNotUsb();
    void testModeUnreachableNamesTheSetting_data();
    void testModeUnreachableNamesTheSetting();
};

void tst_AdapterFactory::askedOnceBeforeABusThatIsNotUsb_data()
{
    QTest::addColumn<QString>("devicePath");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("allowNonUsb");

    QTest::newRow("USB adapter") << "/dev/i2c-7" << false << false << false;
    QTest::newRow("mainboard bus, yes") << "/dev/i2c-0" << true << true << true;
    QTest::newRow("mainboard bus, no") << "/dev/i2c-0" << false << true << false;
    QTest::newRow("TV stick's tuner bus, no") << "/dev/i2c-8" << false << true << false;
    QTest::newRow("no such bus") << "/dev/i2c-9" << true << false << false;
}

void tst_AdapterFactory::askedOnceBeforeABusThatIsNotUsb()
{
    QFETCH(QString, devicePath);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, allowNonUsb);
    SysfsTree tree;
    tree.addBus(0, "pci0000:00/0000:00:1f.4", "SMBus adapter at efa0", {"pci0000:00/0000:00:1f.4=pci"});
    tree.addAdapter(7, i2cDriverBehaviours().first());
    I2cDriverBehaviour tuner = i2cDriverBehaviours().first();
    tuner.driver = "em28xx";
    tuner.adapterName = "em28xx #0";
    tree.addAdapter(8, tuner, "1-3");
    RecordingMessages messages;
    messages.answer = answer;

    const auto selection = AdapterFactory::selectDevice(devicePath, SysfsI2cBuses(tree.root()), messages);
    QCOMPARE(selection.devicePath, devicePath);
    QCOMPARE(selection.allowNonUsb, allowNonUsb);
    QCOMPARE(messages.questions.size(), asked ? 1 : 0);
    if (asked) {
        const QString why = devicePath.endsWith("0") ? "(\"SMBus adapter at efa0\") is not a USB-to-I2C adapter (not "
                                                       "attached through USB: a bus of this computer)"
                                                     : "(\"em28xx #0\") is not a USB-to-I2C adapter (below USB, but "
                                                       "its driver (em28xx) is not one of a USB-to-I2C adapter";
        QVERIFY2(messages.questions.first().contains(devicePath + " " + why), qPrintable(messages.questions.first()));
        QVERIFY(messages.questions.first().contains("Open " + devicePath + " anyway?"));
    }
    QVERIFY(messages.shown.isEmpty());
}

void tst_AdapterFactory::testModeUnreachableNamesTheSetting_data()
{
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("refusal"); // what it starts with; empty when reachable

    const QString unset = "The test-mode I2C device has no bus address";
    QTest::newRow("sim, no key") << "sim"
                                 << "[system]\n"
                                 << QString();
    QTest::newRow("real, no file") << "/dev/i2c-7" << QString() << unset;
    QTest::newRow("real, no key") << "/dev/i2c-7"
                                  << "[system]\nLog Time=5\n"
                                  << unset;
    QTest::newRow("real, empty key") << "/dev/i2c-7"
                                     << "[system]\nI2C Test Address=\n"
                                     << unset;
    QTest::newRow("real, not a number") << "/dev/i2c-7"
                                        << "[system]\nI2C Test Address=abc\n"
                                        << "\"I2C Test Address\" in section [system]";
    QTest::newRow("real, reserved") << "/dev/i2c-7"
                                    << "[system]\nI2C Test Address=0x03\n"
                                    << "\"I2C Test Address\" in section [system]";
    QTest::newRow("real, set") << "/dev/i2c-7"
                               << "[system]\nI2C Test Address=0x4A\n"
                               << QString();
}

void tst_AdapterFactory::testModeUnreachableNamesTheSetting()
{
    QFETCH(QString, adapter);
    QFETCH(QString, settings);
    QFETCH(QString, refusal);
    QTemporaryDir folder;
    const QString file = folder.filePath("mz510xEV.ini");
    if (!settings.isNull()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(settings.toUtf8());
    }
    QString error;
    const auto option = AdapterOption::parse(adapter, error);
    QVERIFY2(option, qPrintable(error));

    const QString text = AdapterFactory::testModeUnreachable(*option, file);
    QCOMPARE(text.isEmpty(), refusal.isEmpty());
    QVERIFY2(text.startsWith(refusal), qPrintable(text));
    if (!text.isEmpty()) {
        QVERIFY2(text.contains(file), qPrintable(text));
        QVERIFY2(text.contains("7-bit test-mode I2C address (0x08 to 0x77)"), qPrintable(text));
    }
}

QTEST_MAIN(tst_AdapterFactory)
#include "tst_adapterfactory.moc"
