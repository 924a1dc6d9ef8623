/*
 * Takes one sample per timer tick. Each sample reads Charge Option and the three value registers,
 * shows each word that was read in its panel, stamps the sample on the timeline, announces it and
 * appends a line to the log file. Ticks run only after start() has opened the file, frozen the
 * format and reset the counters. The first sample's stamp and wall offset are kept so that later
 * lines get their elapsed time and clock steps can be spotted. m_lostLines and m_losing track
 * lines that missed the file.
 */
#include "automation/RegisterLog.h"

#include "automation/PeriodField.h"
#include "chip/ChargerRegisters.h"
#include "common/Clock.h"
#include "common/Miscellaneous.h"
#include "common/PeriodicTimer.h"
#include "common/Timeline.h"
#include "link/ChipLink.h"
#include "panels/ChargeOptionPanel.h"
#include "panels/ValueRegisterPanel.h"
#include "registers/LogFormat.h"
#include "samples/CsvFormat.h"
#include "widgets/BusyCursor.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <utility>

namespace {
const QString StartCaption = QStringLiteral("Start Log (Read)");
const QString StopCaption = QStringLiteral("Stop Log (Read)");
} // namespace

RegisterLog::RegisterLog(ChargerPanels panels, ChipLink &link, Clock &clock, const Timeline &timeline,
                         QString workFolder, QWidget *screen)
    : TimedService({QStringLiteral("chkLogTime"), StartCaption, 6600, 1215, 375}, QStringLiteral("tmrLogTimeOut"),
                   panels, link, screen)
    , m_clock(clock)
    , m_timeline(timeline)
    , m_workFolder(std::move(workFolder))
{
    // Starts at 5 seconds, matching m_intervalMs; Enter hands the box on as the next focus.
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
    // Taken before the timer stops: an untick with no log running only restores the caption.
    const bool wasLogging = m_timer->isEnabled();
    m_timer->setEnabled(false);
    m_check->setText(StartCaption);
    if (!wasLogging)
        return;
    // Clears any lost-lines condition; m_sampleCount includes lost samples, so the message gives
    // both.
    emit conditionChanged(QString());
    if (m_lostLines > 0)
        emit statusMessage(QStringLiteral("Log stopped after %1 samples, %2 of them lost: %3")
                               .arg(m_sampleCount)
                               .arg(m_lostLines)
                               .arg(m_file.path()));
    else
        emit statusMessage(QStringLiteral("Log stopped after %1 samples: %2").arg(m_sampleCount).arg(m_file.path()));
}

QByteArray RegisterLog::header() const
{
    // Uses m_fileFormat, the running file's frozen format, not the one set for the next log.
    return m_fileFormat == LogFormat::Kind::Csv ? CsvFormat::headerRow() : LogFormat::headerLine();
}

void RegisterLog::start()
{
    m_fileFormat = m_format;
    const QDateTime now = m_clock.now();
    const QString name = m_fileFormat == LogFormat::Kind::Csv ? CsvFormat::fileName(now) : LogFormat::fileName(now);
    QString error;
    // On failure the box is unticked with its signals blocked, so onToggled(false) does not run;
    // the counters keep the previous log's values.
    if (!m_file.start(m_workFolder, name, header(), error)) {
        const QSignalBlocker quiet(m_check);
        m_check->setChecked(false);
        emit statusMessage(QStringLiteral("Cannot start the log: %1: %2").arg(m_file.path(), error));
        return;
    }
    m_timer->setEnabled(true);
    m_timer->setInterval(m_intervalMs);
    m_check->setText(StopCaption);
    m_check->setToolTip(m_file.path());
    // Reset only after the file has started, so tick() numbers samples from 1.
    m_sampleCount = 0;
    m_lostLines = 0;
    m_losing = false;
    if (m_file.takenName().isEmpty())
        emit statusMessage(QStringLiteral("Logging to %1").arg(m_file.path()));
    else
        emit statusMessage(QStringLiteral("Logging to %1 (%2 was taken)").arg(m_file.path(), m_file.takenName()));
}

void RegisterLog::readChargeOption(Samples::Reading &reading)
{
    quint16 word = 0;
    // A nonzero status means the read failed: the channel is marked failed and the panel keeps its
    // old display.
    if (m_link.readChargerWord(Chip::ChargeOption, word) != 0) {
        reading.fail(Samples::ChargeOption);
        return;
    }
    m_panels.chargeOption.showLoggedWord(word);
    reading.set(Samples::ChargeOption, word);
}

void RegisterLog::readValue(Samples::Channel channel, ValueRegisterPanel &panel, Samples::Reading &reading)
{
    quint16 word = 0;
    if (m_link.readChargerWord(panel.definition().chip().address, word) != 0) {
        reading.fail(channel);
        return;
    }
    panel.showLoggedWord(word);
    reading.set(channel, word);
}

QByteArray RegisterLog::line(const Samples::Reading &reading, const QDateTime &now, qint64 stamp) const
{
    // CSV rows take the milliseconds elapsed since the first sample on the timeline; the classic
    // line passes the same difference to LogFormat::elapsedSeconds.
    if (m_fileFormat == LogFormat::Kind::Csv)
        return CsvFormat::row(m_sampleCount, now, stamp - m_startStamp, reading);
    // A channel that failed to read passes no word to LogFormat::field.
    const auto field = [&reading](Samples::Channel channel) {
        const Chip::Register *reg = Chip::registerAt(Samples::addressOf(channel));
        return LogFormat::field(*reg,
                                reading.has(channel) ? std::optional<quint16>(reading.words[channel]) : std::nullopt);
    };
    LogFormat::Sample sample;
    sample.number = m_sampleCount;
    sample.stamp = LogFormat::timeStamp(now.time());
    sample.elapsedSeconds = LogFormat::elapsedSeconds(m_startTime.toMSecsSinceEpoch(), stamp - m_startStamp);
    sample.chargeOption = field(Samples::ChargeOption);
    sample.chargeCurrent = field(Samples::ChargeCurrent);
    sample.chargeVoltage = field(Samples::ChargeVoltage);
    sample.inputCurrent = field(Samples::InputCurrent);
    return LogFormat::sampleLine(sample);
}

void RegisterLog::noteClockStep()
{
    // A time service slews small differences; a step is the clock being set.
    constexpr qint64 StepMs = 2000;
    // Stored at every sample, so each step is reported once and changes under 2000 ms between
    // samples pass silently. Offsets of 500 and then 4000 give a step of 3500, reported as forward
    // by 3.500 s.
    const qint64 offset = m_timeline.wallOffsetMs();
    const qint64 step = offset - m_wallOffsetMs;
    m_wallOffsetMs = offset;
    if (qAbs(step) < StepMs)
        return;
    emit statusMessage(QStringLiteral("The system's time was set %1 by %2 s before log sample %3; the log's elapsed "
                                      "time goes on by a steady clock, its time of day by the new time.")
                           .arg(step > 0 ? QStringLiteral("forward") : QStringLiteral("back"))
                           .arg(qAbs(step) / 1000.0, 0, 'f', 3)
                           .arg(m_sampleCount));
}

void RegisterLog::tick()
{
    const BusyCursor busy;
    Samples::Reading reading;
    readChargeOption(reading);
    readValue(Samples::ChargeCurrent, *m_panels.values[ValueRegisters::ChargeCurrent], reading);
    readValue(Samples::ChargeVoltage, *m_panels.values[ValueRegisters::ChargeVoltage], reading);
    readValue(Samples::InputCurrent, *m_panels.values[ValueRegisters::InputCurrent], reading);

    // Counted before the write, so lost samples are numbered too; the first sample fixes the
    // baseline for elapsed time and for step detection.
    ++m_sampleCount;
    const QDateTime now = m_clock.now();
    const qint64 stamp = m_timeline.msecsSinceEpoch();
    if (m_sampleCount == 1) {
        m_startTime = now;
        m_startStamp = stamp;
        m_wallOffsetMs = m_timeline.wallOffsetMs();
    } else {
        noteClockStep();
    }
    reading.msecs = stamp;
    // Announced before the write, so the plot also gets samples whose lines are lost.
    emit sampleTaken(reading);
    QString error;
    if (m_file.append(line(reading, now, stamp), error)) {
        // The append found the file gone and made it again; the sample still counts as written.
        if (m_file.remade())
            emit statusMessage(QStringLiteral("Log file %1 was gone: made again, with its header, at sample %2")
                                   .arg(m_file.path())
                                   .arg(m_sampleCount));
        // The first line that gets through after losses clears the condition and reports the lost
        // total once.
        if (m_losing) {
            m_losing = false;
            emit conditionChanged(QString());
            emit statusMessage(QStringLiteral("Log sample %1 written to %2 again (%3 lost so far)")
                                   .arg(m_sampleCount)
                                   .arg(m_file.path())
                                   .arg(m_lostLines));
        }
        return;
    }
    // Each lost line raises the count and reissues the condition with the new total.
    ++m_lostLines;
    m_losing = true;
    const QString text = QStringLiteral("Log sample %1 not written to %2: %3 (%4 lost so far)")
                             .arg(m_sampleCount)
                             .arg(m_file.path(), error)
                             .arg(m_lostLines);
    emit statusMessage(text);
    emit conditionChanged(QStringLiteral("Log losing lines: %1 lost so far").arg(m_lostLines));
}
