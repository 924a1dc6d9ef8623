// The start-up warm-up's thread ends however the program goes on: waited for
// or not, told that the application started or not. A thread left waiting
// would hang the program at its start or at its exit. The jobs handed to it
// run in order, and the window goes on while they run.
#include "app/StartupWarmUp.h"
#include "common/OtherCore.h"

#include <QFontDatabase>
#include <QStringList>
#include <QTest>
#include <future>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

class tst_StartupWarmUp : public QObject
{
    Q_OBJECT

private slots:
    void threadEnds_data();
    void threadEnds();
    void jobsRunInOrder();
    void fontsAreReadyWhileAJobRuns();
    void noJobAfterFinish();
    void workWhileWaitingEndsWithTheFonts();
    void noThreadOnOneCore();
};

void tst_StartupWarmUp::threadEnds_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("waited");
    QTest::newRow("started, waited for") << true << true;
    QTest::newRow("started, not waited for") << true << false;
    QTest::newRow("not started, waited for") << false << true;
    QTest::newRow("not started, not waited for") << false << false;
}

void tst_StartupWarmUp::threadEnds()
{
    QFETCH(bool, started);
    QFETCH(bool, waited);
    {
        StartupWarmUp warmUp;
        if (started)
            warmUp.applicationStarted();
        if (waited) {
            warmUp.waitForFonts();
            warmUp.waitForFonts(); // again: at once
            warmUp.finish();
            warmUp.finish();
        }
    } // the thread is joined here
    QVERIFY(!QFontDatabase::families().isEmpty());
}

void tst_StartupWarmUp::jobsRunInOrder()
{
    if (!OtherCore::available())
        QSKIP("one core: no warm-up thread");
    std::vector<int> done;
    StartupWarmUp warmUp;
    // Posted before the application starts, they wait for the fonts' list.
    QVERIFY(warmUp.post([&done] { done.push_back(1); }));
    QVERIFY(warmUp.post([&done] { done.push_back(2); }));
    warmUp.applicationStarted();
    warmUp.finish();
    QCOMPARE(done, (std::vector<int>{1, 2}));
}

void tst_StartupWarmUp::fontsAreReadyWhileAJobRuns()
{
    if (!OtherCore::available())
        QSKIP("one core: no warm-up thread");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool finished = false;
    StartupWarmUp warmUp;
    QVERIFY(warmUp.post([released, &finished] {
        finished = released.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    }));
    warmUp.applicationStarted();
    warmUp.waitForFonts(); // returns while the job still waits
    release.set_value();
    warmUp.finish();
    QVERIFY(finished);
}

void tst_StartupWarmUp::noJobAfterFinish()
{
    StartupWarmUp warmUp;
    warmUp.applicationStarted();
    warmUp.finish();
    bool ran = false;
    QVERIFY(!warmUp.post([&ran] { ran = true; }));
    QVERIFY(!ran);
}

// The window makes memory resident while it waits: that work stops when the
// fonts are ready (it would hold the window back), and is not started after.
void tst_StartupWarmUp::workWhileWaitingEndsWithTheFonts()
{
    constexpr int Enough = 20000; // 20 s of work
    StartupWarmUp warmUp;
    warmUp.applicationStarted();
    int steps = 0;
    warmUp.waitForFonts([&steps] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ++steps < Enough;
    });
    QVERIFY(steps < Enough);
    QVERIFY(!QFontDatabase::families().isEmpty());
    int later = 0;
    warmUp.waitForFonts([&later] { return ++later < Enough; });
    QCOMPARE(later, 0);
}

// Where the program may run on one core only, no thread is started: the
// caller does the work itself.
void tst_StartupWarmUp::noThreadOnOneCore()
{
    cpu_set_t all;
    QCOMPARE(pthread_getaffinity_np(pthread_self(), sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    QCOMPARE(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
    bool posted = true;
    bool worked = true;
    {
        StartupWarmUp warmUp;
        warmUp.applicationStarted();
        posted = warmUp.post([] {});
        // Nothing to wait for: no work meanwhile either.
        warmUp.waitForFonts([&worked] { return worked = false; });
    }
    QCOMPARE(pthread_setaffinity_np(pthread_self(), sizeof all, &all), 0);
    QVERIFY(!posted);
    QVERIFY(worked);
}

QTEST_MAIN(tst_StartupWarmUp)
#include "tst_startupwarmup.moc"
