// The font warm-up's reader ends however the program goes on: waited for or
// not, told that the application started or not. A reader left waiting would
// hang the program at its start or at its exit.
#include "app/FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>
#include <QTest>

class tst_FontWarmUp : public QObject
{
    Q_OBJECT

private slots:
    void readerEnds_data();
    void readerEnds();
};

void tst_FontWarmUp::readerEnds_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("waited");
    QTest::newRow("started, waited for") << true << true;
    QTest::newRow("started, not waited for") << true << false;
    QTest::newRow("not started, waited for") << false << true;
    QTest::newRow("not started, not waited for") << false << false;
}

void tst_FontWarmUp::readerEnds()
{
    QFETCH(bool, started);
    QFETCH(bool, waited);
    {
        FontWarmUp fonts;
        if (started)
            fonts.applicationStarted();
        if (waited) {
            fonts.wait();
            fonts.wait(); // again: at once
        }
    } // the reader is joined here
    QVERIFY(!QFontDatabase::families().isEmpty());
}

QTEST_MAIN(tst_FontWarmUp)
#include "tst_fontwarmup.moc"
