// Memory warmed ahead is what the next allocations of the thread get, already
// resident: writing it takes no page fault, where fresh memory takes one a page.
#include "common/HeapWarmUp.h"

#include <QTest>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

class tst_HeapWarmUp : public QObject
{
    Q_OBJECT

private slots:
    void warmedMemoryTakesNoFault();
    void stepsEndWithTheBlock_data();
    void stepsEndWithTheBlock();
};

namespace {
constexpr std::size_t MiB = 1 << 20;

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The page faults taken to write every page of `block`.
long faultsWriting(char *block, std::size_t bytes)
{
    const long before = minorFaults();
    volatile char *const pages = block;
    for (std::size_t at = 0; at < bytes; at += 4096)
        pages[at] = 1;
    return minorFaults() - before;
}
} // namespace

void tst_HeapWarmUp::warmedMemoryTakesNoFault()
{
    {
        HeapWarmUp heap(4 * MiB);
        while (heap.step()) {
        }
    }
    // A block the size of a window's surface comes from the warmed memory;
    // the next one, beyond it, is mostly fresh.
    char *const surface = static_cast<char *>(std::malloc(3 * MiB));
    char *const beyond = static_cast<char *>(std::malloc(3 * MiB));
    QVERIFY(surface && beyond);
    const long surfaceFaults = faultsWriting(surface, 3 * MiB);
    const long beyondFaults = faultsWriting(beyond, 3 * MiB);
    std::free(beyond);
    std::free(surface);
    QVERIFY2(surfaceFaults < 16, qPrintable(QString::number(surfaceFaults)));
    QVERIFY2(beyondFaults > 256, qPrintable(QString::number(beyondFaults)));
}

void tst_HeapWarmUp::stepsEndWithTheBlock_data()
{
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<int>("more");
    QTest::newRow("nothing") << qulonglong(0) << 0;
    QTest::newRow("less than a step") << qulonglong(1000) << 0;
    QTest::newRow("whole steps") << qulonglong(3 * HeapWarmUp::StepBytes) << 2;
    QTest::newRow("a byte more") << qulonglong(3 * HeapWarmUp::StepBytes + 1) << 3;
    QTest::newRow("more than the heap gives") << ~qulonglong(0) / 2 << 0;
}

// The window calls step() while it says more is left: that ends with the
// block, and step() stays false after.
void tst_HeapWarmUp::stepsEndWithTheBlock()
{
    QFETCH(qulonglong, bytes);
    QFETCH(int, more);
    HeapWarmUp heap(bytes);
    int saidMore = 0;
    while (heap.step() && saidMore <= more)
        ++saidMore;
    QCOMPARE(saidMore, more);
    QVERIFY(!heap.step());
}

QTEST_APPLESS_MAIN(tst_HeapWarmUp)
#include "tst_heapwarmup.moc"
