#include "automation/RegisterLog.h"

#include "adapter/ChipLink.h"
#include "automation/LogFormat.h"
#include "automation/PeriodField.h"
#include "chip/ChargerRegisters.h"
#include "chip/Word.h"
#include "common/BusyCursor.h"
#include "common/Clock.h"
#include "common/PeriodicTimer.h"
#include "panels/ChargeOptionPanel.h"
#include "panels/ValueRegisterPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <cerrno>
#include <utility>

namespace {
const QString StartCaption = QStringLiteral("Start Log (Read)");
const QString StopCaption = QStringLiteral("Stop Log (Read)");
const QString NotAvailable = QStringLiteral("N/A");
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
    if (!wasLogging)
        return;
    emit conditionChanged(QString());
    if (m_lostLines > 0)
        emit statusMessage(QStringLiteral("Log stopped after %1 samples, %2 of them lost: %3")
                               .arg(m_sampleCount)
                               .arg(m_lostLines)
                               .arg(m_filePath));
    else
        emit statusMessage(QStringLiteral("Log stopped after %1 samples: %2").arg(m_sampleCount).arg(m_filePath));
}

bool RegisterLog::append(const QByteArray &line, QString &error) const
{
    // Unbuffered, so that a full disk shows at the write itself and not at a
    // close that nobody checks.
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    const qint64 whole = file.size();
    if (file.write(line) == line.size() && file.flush())
        return true;
    // A short write is no error to QFile; the system call after it said why.
    error = file.error() == QFileDevice::NoError ? qt_error_string(errno) : file.errorString();
    // Whatever part of the line got through is cut off again, so that the
    // next line does not join it.
    if (file.size() != whole && !file.resize(whole))
        error += QStringLiteral("; a part of the line could not be cut off again: ") + file.errorString();
    return false;
}

void RegisterLog::start()
{
    m_filePath = QDir(m_workFolder).filePath(LogFormat::fileName(m_clock.now()));
    QString error;
    if (!append(LogFormat::headerLine(), error)) {
        const QSignalBlocker quiet(m_check);
        m_check->setChecked(false);
        emit statusMessage(QStringLiteral("Cannot start the log: %1: %2").arg(m_filePath, error));
        return;
    }
    m_timer->setEnabled(true);
    m_timer->setInterval(m_intervalMs);
    m_check->setText(StopCaption);
    m_check->setToolTip(m_filePath);
    m_sampleCount = 0;
    m_lostLines = 0;
    m_losing = false;
    emit statusMessage(QStringLiteral("Logging to %1").arg(m_filePath));
}

QString RegisterLog::readChargeOption()
{
    quint16 word = 0;
    if (m_link.readChargerWord(Chip::ChargeOption, word) != 0)
        return NotAvailable;
    m_panels.chargeOption.showLoggedWord(word);
    return Word::hexOf(word);
}

QString RegisterLog::readValue(ValueRegisterPanel &panel)
{
    quint16 word = 0;
    if (m_link.readChargerWord(panel.definition().chip().address, word) != 0)
        return NotAvailable;
    panel.showLoggedWord(word);
    return QString::number(word);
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
    if (append(LogFormat::sampleLine(line), error)) {
        if (m_losing) {
            m_losing = false;
            emit conditionChanged(QString());
            emit statusMessage(QStringLiteral("Log sample %1 written to %2 again (%3 lost so far)")
                                   .arg(m_sampleCount)
                                   .arg(m_filePath)
                                   .arg(m_lostLines));
        }
        return;
    }
    ++m_lostLines;
    m_losing = true;
    const QString text = QStringLiteral("Log sample %1 not written to %2: %3 (%4 lost so far)")
                             .arg(m_sampleCount)
                             .arg(m_filePath, error)
                             .arg(m_lostLines);
    emit statusMessage(text);
    emit conditionChanged(QStringLiteral("Log losing lines: %1 lost so far").arg(m_lostLines));
}
