// SIGINT and SIGTERM reach the event loop as a signal of an object, and take
// their default action again once that object is gone.
#include "app/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>

class tst_TerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalArrivesInTheEventLoop_data();
    void signalArrivesInTheEventLoop();
    void defaultActionOnceDestroyed();
};

namespace {
bool hasDefaultAction(int signal)
{
    struct sigaction action = {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler == SIG_DFL;
}
} // namespace

void tst_TerminationSignals::signalArrivesInTheEventLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl+C") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void tst_TerminationSignals::signalArrivesInTheEventLoop()
{
    QFETCH(int, signal);
    TerminationSignals watcher;
    QVERIFY(watcher.isActive());
    QSignalSpy received(&watcher, &TerminationSignals::received);
    raise(signal);               // caught: the process goes on
    QVERIFY(received.isEmpty()); // nothing runs inside the handler
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toInt(), signal);
}

void tst_TerminationSignals::defaultActionOnceDestroyed()
{
    {
        TerminationSignals first;
        QVERIFY(!hasDefaultAction(SIGTERM));
        const TerminationSignals second; // one owner at a time
        QVERIFY(!second.isActive());
    }
    QVERIFY(hasDefaultAction(SIGINT));
    QVERIFY(hasDefaultAction(SIGTERM));
}

QTEST_GUILESS_MAIN(tst_TerminationSignals)
#include "tst_terminationsignals.moc"
