#include "automation/RegisterLog.h"

#include "adapter/Communication.h"
#include "app/BusyCursor.h"
#include "app/Clock.h"
#include "app/PanelState.h"
#include "app/PeriodicTimer.h"
#include "automation/LogFormat.h"
#include "automation/PeriodField.h"
#include "panels/BitRow.h"
#include "panels/ChargeOptionPanel.h"
#include "panels/RowBits.h"
#include "panels/ValueRegisterPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <utility>

namespace {
const QString StartCaption = QStringLiteral("Start Log (Read)");
const QString StopCaption = QStringLiteral("Stop Log (Read)");
const QString NotAvailable = QStringLiteral("N/A");
// The log marks Charge Option bit 4 as not in use, whatever the part.
constexpr int GreyChargeOptionBit = 4;
} // namespace

RegisterLog::RegisterLog(ChargerPanels panels, Communication &communication, PanelState &state, Clock &clock,
                         QString workFolder, QWidget *screen)
    : TimedService({QStringLiteral("chkLogTime"), StartCaption, 6600, 1215, 375}, QStringLiteral("tmrLogTimeOut"),
                   panels, communication, state, screen)
    , m_clock(clock)
    , m_workFolder(std::move(workFolder))
{
    m_period = new PeriodField(QStringLiteral("txtLogTime"), QStringLiteral("5"), 7080, screen, [this] {
        if (const QString refusal = m_period->enter(*m_check, m_intervalMs, *m_timer); !refusal.isEmpty())
            emit statusMessage(refusal);
    });
}

void RegisterLog::onToggled(bool on)
{
    if (on) {
        start();
        return;
    }
    const bool wasLogging = m_timer->isEnabled();
    m_timer->setEnabled(false);
    m_check->setText(StartCaption);
    if (wasLogging)
        emit statusMessage(QStringLiteral("Log stopped after %1 samples: %2").arg(m_sampleCount).arg(m_filePath));
}

bool RegisterLog::append(const QByteArray &line, QString &error) const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size()) {
        error = file.errorString();
        return false;
    }
    return true;
}

void RegisterLog::start()
{
    m_filePath = QDir(m_workFolder).filePath(LogFormat::fileName(m_clock.now()));
    QString error;
    if (!append(LogFormat::headerLine(), error)) {
        // The box stays ticked under its start caption and no samples are taken.
        emit statusMessage(QStringLiteral("Cannot start the log: %1: %2").arg(m_filePath, error));
        return;
    }
    m_timer->setEnabled(true);
    m_timer->setInterval(m_intervalMs);
    m_check->setText(StopCaption);
    m_check->setToolTip(m_filePath);
    m_sampleCount = 0;
    m_lostLines = 0;
    emit statusMessage(QStringLiteral("Logging to %1").arg(m_filePath));
}

QString RegisterLog::readChargeOption()
{
    quint8 msb = 0;
    quint8 lsb = 0;
    if (m_communication.ReadChargerWord(ChargeOptionPanel::Command, msb, lsb) != 0)
        return NotAvailable;
    ChargeOptionPanel &panel = m_panels.chargeOption;
    const auto word = quint16(msb << 8 | lsb);
    panel.hexField().setText(RowBits::hexOf(word));
    panel.row().setActiveMask(0xFFFF);
    panel.row().SetRowFromWord(word);
    panel.row().setActive(GreyChargeOptionBit, false);
    return panel.hexField().text();
}

QString RegisterLog::readValue(ValueRegisterPanel &panel)
{
    quint8 msb = 0;
    quint8 lsb = 0;
    if (m_communication.ReadChargerWord(panel.definition().command, msb, lsb) != 0)
        return NotAvailable;
    const quint16 word = quint16(msb << 8 | lsb);
    panel.numberField().setText(QString::number(word));
    panel.row().SetRowFromWord(word);
    return panel.numberField().text();
}

void RegisterLog::tick()
{
    const BusyCursor busy;
    m_state.SuppressBitEvents = true;
    LogFormat::Sample line;
    line.chargeOption = readChargeOption();
    line.chargeCurrent = readValue(*m_panels.values[ValueRegisters::ChargeCurrent]);
    line.chargeVoltage = readValue(*m_panels.values[ValueRegisters::ChargeVoltage]);
    line.inputCurrent = readValue(*m_panels.values[ValueRegisters::InputCurrent]);

    ++m_sampleCount;
    if (m_sampleCount == 1)
        m_startTime = m_clock.now();
    const QDateTime now = m_clock.now();
    line.number = m_sampleCount;
    line.stamp = LogFormat::timeStamp(now.time());
    // Whole seconds as a clock with one-second resolution counts them, so that
    // samples one period apart differ by one however the milliseconds fall.
    line.elapsedSeconds = now.toSecsSinceEpoch() - m_startTime.toSecsSinceEpoch();
    QString error;
    if (!append(LogFormat::sampleLine(line), error)) {
        ++m_lostLines;
        emit statusMessage(QStringLiteral("Log sample %1 not written to %2: %3 (%4 lost so far)")
                               .arg(m_sampleCount)
                               .arg(m_filePath, error)
                               .arg(m_lostLines));
    }
    m_state.SuppressBitEvents = false;
}
