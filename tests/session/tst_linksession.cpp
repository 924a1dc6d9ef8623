// The way to the chip that both programs build from --adapter and
// --bus-trace: the link reaches the adapter through the trace when one is
// named, and a trace that cannot be written stops the build with the reason.
#include "chip/ChargerRegisters.h"
#include "session/LinkSession.h"
#include "support/RecordingMessages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_LinkSession : public QObject
{
    Q_OBJECT

private slots:
    void linkReachesTheBoard_data();
    void linkReachesTheBoard();
    void unwritableTraceGivesNoSession();
};

namespace {
AdapterOption simulation()
{
    AdapterOption option;
    option.simulation = AdapterOption::Simulation{};
    return option;
}
} // namespace

void tst_LinkSession::linkReachesTheBoard_data()
{
    QTest::addColumn<bool>("traced");
    QTest::newRow("without a trace") << false;
    QTest::newRow("through the trace") << true;
}

void tst_LinkSession::linkReachesTheBoard()
{
    QFETCH(bool, traced);
    QTemporaryDir folder;
    const QString tracePath = traced ? folder.filePath(QStringLiteral("bus.trace")) : QString();
    RecordingMessages messages;
    QString traceError;
    const auto session =
        LinkSession::build(simulation(), tracePath, {messages, folder.filePath("none.ini"), {}}, traceError);
    QVERIFY(session);
    QCOMPARE(session->trace() != nullptr, traced);
    QVERIFY(session->link().openFirstFreeDevice());
    quint16 word = 0;
    QCOMPARE(session->link().readChargerWord(Chip::ChargeOption, word), 0);
    QCOMPARE(word, quint16(0xF902));
    if (!traced)
        return;
    session->trace()->flush();
    QFile trace(tracePath);
    QVERIFY(trace.open(QIODevice::ReadOnly));
    QVERIFY(trace.readAll().contains("SMB_READ_WORD addr=18 reg=0x12 data=F902 status=0\n"));
}

void tst_LinkSession::unwritableTraceGivesNoSession()
{
    QTemporaryDir folder;
    RecordingMessages messages;
    QString traceError;
    QVERIFY(!LinkSession::build(simulation(), folder.filePath(QStringLiteral("missing/bus.trace")),
                                {messages, folder.filePath("none.ini"), {}}, traceError));
    QVERIFY(!traceError.isEmpty());
    QVERIFY(messages.shown.isEmpty());
}

QTEST_GUILESS_MAIN(tst_LinkSession)
#include "tst_linksession.moc"
