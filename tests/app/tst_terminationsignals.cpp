// SIGINT and SIGTERM reach the event loop as a signal of an object, and take
// the action they had before once that object is gone.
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
    void previousActionOnceDestroyed();
    void ignoredSignalStaysIgnored();
};

namespace {
bool hasAction(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler == handler;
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

void tst_TerminationSignals::previousActionOnceDestroyed()
{
    struct sigaction before = {};
    sigaction(SIGTERM, nullptr, &before); // the test library's own handler
    {
        TerminationSignals first;
        QVERIFY(!hasAction(SIGTERM, before.sa_handler));
        const TerminationSignals second; // one owner at a time
        QVERIFY(!second.isActive());
    }
    QVERIFY(hasAction(SIGTERM, before.sa_handler));
}

// A shell starts a job in the background with SIGINT ignored.
void tst_TerminationSignals::ignoredSignalStaysIgnored()
{
    signal(SIGINT, SIG_IGN);
    {
        const TerminationSignals watcher;
        QVERIFY(hasAction(SIGINT, SIG_IGN));
        QVERIFY(!hasAction(SIGTERM, SIG_DFL));
    }
    QVERIFY(hasAction(SIGINT, SIG_IGN));
    signal(SIGINT, SIG_DFL);
}

QTEST_GUILESS_MAIN(tst_TerminationSignals)
#include "tst_terminationsignals.moc"
