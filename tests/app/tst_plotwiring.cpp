// The plot as the main window feeds it: from the log and the panels, never
// from a read of its own; its window comes and goes, the samples stay.
#include "common/PeriodicTimer.h"
#include "plot/PlotView.h"
#include "plot/frmPlot.h"
#include "support/PanelProbe.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
const QDateTime Start(QDate(2024, 1, 31), QTime(9, 30, 5));

void sample(AppFixture &app)
{
    app.clock.advance(1000);
    emit app.find<PeriodicTimer>("tmrLogTimeOut")->timeout();
}

QPointF at(qint64 afterStartMs, double value)
{
    return QPointF(double(Start.toMSecsSinceEpoch() + afterStartMs), value);
}

frmPlot *openPlot(AppFixture &app)
{
    app.form->activateWindow();
    if (!QTest::qWaitForWindowActive(app.form.get()))
        qWarning("main window not active");
    QTest::keyClick(app.form.get(), Qt::Key_P, Qt::ControlModifier);
    auto *plot = app.form->findChild<frmPlot *>("frmPlot");
    if (plot && !QTest::qWaitForWindowExposed(plot))
        qWarning("plot not exposed");
    return plot;
}
} // namespace

class tst_PlotWiring : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void theLogFeedsThePlotWithoutReadsOfItsOwn();
    void readButtonsAndWritesReachThePlot();
    void closingThePlotLosesNothing();

private:
    std::unique_ptr<AppFixture> m_app;
};

void tst_PlotWiring::init()
{
    m_app = std::make_unique<AppFixture>();
    m_app->board.chip().setRegister(0x14, 0x0800);
    m_app->start();
    m_app->clock.setNow(Start);
    m_app->clock.setStepPerReading(0);
}

void tst_PlotWiring::theLogFeedsThePlotWithoutReadsOfItsOwn()
{
    AppFixture &app = *m_app;
    QCOMPARE(app.form->findChild<QAction *>("mnuPlot")->shortcut(), QKeySequence("Ctrl+P"));
    app.find<QCheckBox>("chkLogTime")->click();
    sample(app);
    app.board.chip().setRegister(0x14, 0x0840);
    sample(app);
    app.board.chip().failNext(4); // every attempt at Charge Option: the other three still come
    sample(app);

    const int before = int(app.transactions().size());
    frmPlot *plot = openPlot(app);
    QVERIFY(plot && plot->isVisible());
    QTRY_COMPARE(plot->shownRuns(Samples::ChargeCurrent),
                 (QList<QList<QPointF>>{{at(1000, 2048), at(2000, 2048), at(2000, 2112), at(3000, 2112)}}));
    QCOMPARE(plot->shownRuns(Samples::InputCurrent), (QList<QList<QPointF>>{{at(1000, 4096), at(3000, 4096)}}));
    app.board.chip().setRegister(0x14, 0x0880);
    sample(app);
    QTRY_COMPARE(plot->shownRuns(Samples::ChargeCurrent).value(0).last(), at(4000, 2176));
    QTest::qWait(50);
    // Only the log's own four reads crossed the bus since the plot opened.
    QCOMPARE(PanelProbe::wordReads(app).mid(before), (QList<int>{0x12, 0x14, 0x15, 0x3F}));
    QCOMPARE(int(app.transactions().size()), before + 4);
}

void tst_PlotWiring::readButtonsAndWritesReachThePlot()
{
    AppFixture &app = *m_app;
    frmPlot *plot = openPlot(app);
    app.find<QPushButton>("cmdReadChargeCurrent")->click();
    app.clock.advance(1000);
    app.find<QLineEdit>("txtChargeCurrent")->setText("1024");
    app.find<QPushButton>("cmdWriteChargeCurrent")->click();
    app.find<QPushButton>("cmdReadChargeCurrent")->click();
    app.clock.advance(1000);
    app.board.chip().failNext(4);
    app.find<QPushButton>("cmdReadChargeCurrent")->click(); // "Read ERROR", and a gap
    app.clock.advance(1000);
    app.find<QPushButton>("cmdReadChargeCurrent")->click();

    QTRY_COMPARE(plot->shownRuns(Samples::ChargeCurrent),
                 (QList<QList<QPointF>>{{at(0, 2048), at(1000, 2048), at(1000, 1024)}, {at(3000, 1024)}}));
    QCOMPARE(plot->shownRuns(Samples::ChargeVoltage), QList<QList<QPointF>>()); // never read
    auto *view = plot->findChild<PlotView *>("picChart");
    QCOMPARE(view->markers().size(), 1);
    QCOMPARE(view->markers().first().label, QString("1024 mA"));

    // The refresh rewriting the same rows marks nothing; a changed row does.
    app.find<QCheckBox>("chkRefreshTime")->click();
    emit app.find<PeriodicTimer>("tmrChargerTimeOut")->timeout();
    emit app.find<PeriodicTimer>("tmrChargerTimeOut")->timeout();
    QTRY_COMPARE(view->markers().size(), 4); // the first writes of Charge Option, Voltage, Input Current
    emit app.find<PeriodicTimer>("tmrChargerTimeOut")->timeout();
    QTest::qWait(20);
    QCOMPARE(view->markers().size(), 4);
}

void tst_PlotWiring::closingThePlotLosesNothing()
{
    AppFixture &app = *m_app;
    QPointer<frmPlot> plot = openPlot(app);
    app.find<QCheckBox>("chkLogTime")->click();
    sample(app);
    plot->close();
    QTRY_VERIFY(!plot); // the window is gone...
    app.board.chip().setRegister(0x14, 0x0840);
    sample(app);
    app.board.chip().setRegister(0x14, 0x0880);
    sample(app);
    plot = openPlot(app); // ...and the samples taken meanwhile are there
    QTRY_COMPARE(
        plot->shownRuns(Samples::ChargeCurrent),
        (QList<QList<QPointF>>{{at(1000, 2048), at(2000, 2048), at(2000, 2112), at(3000, 2112), at(3000, 2176)}}));
}

QTEST_MAIN(tst_PlotWiring)
#include "tst_plotwiring.moc"
