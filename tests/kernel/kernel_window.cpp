// The main window on the adapter that the kernel tests give it, clicked
// through the same steps on every adapter so that the bus traces of the runs
// can be compared line by line. It runs inside the guest, on the offscreen
// platform, against a real kernel driver, and on the simulated board for the
// reference trace. The scenario sets:
//   MZ_WINDOW_ADAPTER  the --adapter value: "sim", "/dev/i2c-0", or empty for the first USB adapter
//   MZ_WINDOW_TRACE    the bus trace file to write
//   MZ_WINDOW_STEPS    which steps, comma-separated: registers, log, testmode, testmode-refused,
//                      testmode-bound (a kernel driver holds the test address), unplug
//                      (other-adapter: another adapter comes and goes while this one is away)
//   MZ_WINDOW_SIGNAL   for the unplug step: a file this program creates when the scenario may pull the
//                      adapter; the scenario puts it back when it wants
#include "app/Form2.h"
#include "automation/RegisterLog.h"
#include "common/Clock.h"
#include "hotplug/AdapterMonitor.h"
#include "link/ChipLink.h"
#include "session/AdapterFactory.h"
#include "session/LinkSession.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedFileDialogs.h"
#include "trace/BusTrace.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
QStringList steps()
{
    return qEnvironmentVariable("MZ_WINDOW_STEPS").split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The window as the program builds it, on the adapter of the scenario, with
// the test address 0x42 in its settings and a bus trace.
struct Window
{
    QTemporaryDir settingsFolder;
    QTemporaryDir workFolder;
    RecordingMessages messages;
    ScriptedFileDialogs files;
    SystemClock clock;
    QStringList problems;
    QStringList statusMessages; // every message the status bar showed
    AdapterOption option;
    std::unique_ptr<LinkSession> session;
    std::unique_ptr<AdapterMonitor> monitor;
    std::unique_ptr<Form2> form;

    Window()
    {
        const QString settingsFile = settingsFolder.filePath(QStringLiteral("mz510xEV.ini"));
        QFile settings(settingsFile);
        if (!settings.open(QIODevice::WriteOnly) || settings.write("[system]\r\nI2C Test Address=0x42\r\n") < 0)
            qFatal("cannot write %s", qPrintable(settingsFile));
        settings.close();
        QString error;
        const auto parsed = AdapterOption::parse(qEnvironmentVariable("MZ_WINDOW_ADAPTER"), error);
        if (!parsed)
            qFatal("MZ_WINDOW_ADAPTER: %s", qPrintable(error));
        option = *parsed;
        const QString tracePath = qEnvironmentVariable("MZ_WINDOW_TRACE");
        if (tracePath.isEmpty())
            qFatal("MZ_WINDOW_TRACE is not set");
        QString traceError;
        session = LinkSession::build(option, tracePath,
                                     {messages, settingsFile,
                                      [this](const QString &text) {
                                          problems << text;
                                          qInfo("adapter: %s", qPrintable(text));
                                      }},
                                     traceError);
        if (!session)
            qFatal("MZ_WINDOW_TRACE: %s", qPrintable(traceError));
        monitor = AdapterFactory::createMonitor(option, session->adapter());
        form = std::make_unique<Form2>(
            Form2Services{session->link(), messages, files, clock, settingsFolder.path(), workFolder.path(), true,
                          AdapterFactory::testModeUnreachable(option, settingsFile), monitor.get()});
        QObject::connect(form->statusBar(), &QStatusBar::messageChanged, form.get(), [this](const QString &text) {
            if (!text.isEmpty())
                statusMessages << text;
        });
        form->load();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("main window not exposed");
    }

    ~Window()
    {
        form->close();
        form.reset();
        session->trace()->flush();
    }

    template<typename T>
    T *find(const QString &name) const
    {
        T *widget = form->findChild<T *>(name);
        if (!widget)
            qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return widget;
    }

    void click(const QString &button) { find<QPushButton>(button)->click(); }
    void trigger(const QString &action) { find<QAction>(action)->trigger(); }
    void type(const QString &field, const QString &text) { find<QLineEdit>(field)->setText(text); }
    bool told(const QString &text) const { return (problems + statusMessages).join(QLatin1Char('\n')).contains(text); }
    QString everythingTold() const { return (problems + statusMessages).join(QLatin1Char('\n')); }
};

const QStringList Registers{QStringLiteral("ChargeOption"), QStringLiteral("ChargeCurrent"),
                            QStringLiteral("ChargeVoltage"), QStringLiteral("InputCurrent")};
} // namespace

class KernelWindow : public QObject
{
    Q_OBJECT

private slots:
    void run();
};

void KernelWindow::run()
{
    Window window;
    const QStringList wanted = steps();

    if (wanted.contains(QStringLiteral("registers"))) {
        for (const QString &name : Registers)
            window.click(QStringLiteral("cmdRead") + name);
        window.click(QStringLiteral("cmdReadId"));
        const QStringList values{QStringLiteral("F902"), QStringLiteral("2048"), QStringLiteral("16800"),
                                 QStringLiteral("4096")};
        for (qsizetype i = 0; i < Registers.size(); ++i) {
            window.type(QStringLiteral("txt") + Registers[i], values[i]);
            window.click(QStringLiteral("cmdWrite") + Registers[i]);
        }
        qInfo("band: %s", qPrintable(window.find<QLabel>(QStringLiteral("lblAdapter"))->text()));
        for (qsizetype i = 0; i < Registers.size(); ++i) {
            window.find<QLineEdit>(QStringLiteral("txt") + Registers[i])->clear();
            window.click(QStringLiteral("cmdRead") + Registers[i]);
            QCOMPARE(window.find<QLineEdit>(QStringLiteral("txt") + Registers[i])->text().toUpper(), values[i]);
        }
    }

    if (wanted.contains(QStringLiteral("log"))) {
        auto *log = window.form->findChild<RegisterLog *>();
        QVERIFY(log);
        QSignalSpy samples(log, &RegisterLog::sampleTaken);
        window.find<QCheckBox>(QStringLiteral("chkLogTime"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(samples.size(), 2, 10000);
        window.find<QCheckBox>(QStringLiteral("chkLogTime"))->click();
    }

    if (wanted.contains(QStringLiteral("testmode")) || wanted.contains(QStringLiteral("testmode-refused"))) {
        window.trigger(QStringLiteral("mnuApplicationTestMode"));
        window.type(QStringLiteral("txtTestMode1"), QStringLiteral("1234"));
        window.click(QStringLiteral("cmdWriteTestMode1"));
        window.click(QStringLiteral("cmdReadTestMode1"));
        window.trigger(QStringLiteral("mnuReadWriteI2C"));
        window.type(QStringLiteral("txtReadAddr"), QStringLiteral("12"));
        window.click(QStringLiteral("cmdReadI2C"));
        window.trigger(QStringLiteral("mnuApplication"));
        if (wanted.contains(QStringLiteral("testmode-refused")))
            QVERIFY2(window.told(QStringLiteral("Plain I2C transfers are not supported")),
                     qPrintable(window.everythingTold()));
    }

    // A kernel driver holds the test address: the program leaves it alone and says so.
    if (wanted.contains(QStringLiteral("testmode-bound"))) {
        window.trigger(QStringLiteral("mnuApplicationTestMode"));
        window.click(QStringLiteral("cmdReadTestMode1"));
        QVERIFY2(window.told(QStringLiteral("belongs to a kernel driver; the program does not take it over")),
                 qPrintable(window.everythingTold()));
    }

    if (wanted.contains(QStringLiteral("unplug"))) {
        auto *log = window.form->findChild<RegisterLog *>();
        QVERIFY(log);
        QSignalSpy samples(log, &RegisterLog::sampleTaken);
        auto *band = window.find<QLabel>(QStringLiteral("lblAdapter"));
        window.find<QCheckBox>(QStringLiteral("chkLogTime"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(samples.size(), 1, 10000);
        QFile signal(qEnvironmentVariable("MZ_WINDOW_SIGNAL"));
        QVERIFY(signal.open(QIODevice::WriteOnly));
        signal.close();
        QTRY_VERIFY_WITH_TIMEOUT(band->text().startsWith(QStringLiteral("Adapter unplugged: waiting for it")), 30000);
        const qsizetype gone = samples.size();
        QTRY_VERIFY_WITH_TIMEOUT(samples.size() >= gone + 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(band->text().startsWith(QStringLiteral("Adapter: ")), 60000);
        QVERIFY2(window.told(QStringLiteral("Adapter back: ")), qPrintable(window.everythingTold()));
        qInfo("band after the replug: %s", qPrintable(band->text()));
        const qsizetype back = samples.size();
        QTRY_VERIFY_WITH_TIMEOUT(samples.size() >= back + 1, 10000);
        window.find<QCheckBox>(QStringLiteral("chkLogTime"))->click();
        // Another adapter that came meanwhile was left alone, and no failure was told as anything but the unplug.
        if (wanted.contains(QStringLiteral("other-adapter")))
            QVERIFY2(window.told(QStringLiteral("was plugged in: not opened")), qPrintable(window.everythingTold()));
        QVERIFY2(!window.told(QStringLiteral("I/O error")), qPrintable(window.everythingTold()));
        QVERIFY2(!window.told(QStringLiteral("Protocol error")), qPrintable(window.everythingTold()));
    }
}

QTEST_MAIN(KernelWindow)
#include "kernel_window.moc"
