#include "automation/RegisterLog.h"

#include "adapter/ChipLink.h"
#include "automation/LogFormat.h"
#include "automation/PeriodField.h"
#include "chip/ChargerRegisters.h"
#include "common/BusyCursor.h"
#include "common/Clock.h"
#include "common/PeriodicTimer.h"
#include "panels/ChargeOptionPanel.h"
#include "panels/ValueRegisterPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <utility>

namespace {
const QString StartCaption = QStringLiteral("Start Log (Read)");
const QString StopCaption = QStringLiteral("Stop Log (Read)");
} // namespace

RegisterLog::RegisterLog(ChargerPanels panels, ChipLink &link, Clock &clock, QString workFolder, QWidget *screen)
    : TimedService({QStringLiteral("chkLogTime"), StartCaption, 6600, 1215, 375}, QStringLiteral("tmrLogTimeOut"),
                   panels, link, screen)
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

std::optional<quint16> RegisterLog::readWord(const Chip::Register &reg)
{
    quint16 word = 0;
    return m_link.readChargerWord(reg.address, word) == 0 ? std::optional<quint16>(word) : std::nullopt;
}

QString RegisterLog::readChargeOption()
{
    const Chip::Register &reg = Chip::registerOf(Chip::RegisterId::ChargeOption);
    const auto word = readWord(reg);
    if (word)
        m_panels.chargeOption.showLoggedWord(*word);
    return LogFormat::field(reg, word);
}

QString RegisterLog::readValue(ValueRegisterPanel &panel)
{
    const Chip::Register &reg = panel.definition().chip();
    const auto word = readWord(reg);
    if (word)
        panel.showLoggedWord(*word);
    return LogFormat::field(reg, word);
}

void RegisterLog::tick()
{
    const BusyCursor busy;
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
}
