#include "automation/InputFileService.h"

#include "automation/PeriodField.h"
#include "chip/ChargerRegisters.h"
#include "common/PeriodicTimer.h"
#include "common/SafeFiles.h"
#include "link/ChipLink.h"
#include "panels/ChargeOptionPanel.h"
#include "panels/ValueRegisterPanel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <utility>

InputFileService::InputFileService(ChargerPanels panels, ChipLink &link, const PeriodField &periodField,
                                   QString workFolder, QWidget *screen)
    : TimedService({QStringLiteral("chkInputFile"), QStringLiteral("Input by File"), 7560, 1215, 255},
                   QStringLiteral("tmrDataInput"), panels, link, screen)
    , m_periodField(periodField)
    , m_filePath(QDir(workFolder).filePath(QLatin1String(InputFile::FileName)))
{
    m_check->setToolTip(m_filePath);
    m_timer->setInterval(FirstTickMs);
}

void InputFileService::onToggled(bool on)
{
    m_paused = false;
    m_heldBack = false;
    m_fileProblem.clear();
    emit conditionChanged(QString());
    if (on) {
        emit switchedOn();
        // Every start reads the file 20 ms later, whatever period the last run ended with.
        m_timer->setInterval(FirstTickMs);
    }
    m_timer->setEnabled(on);
}

QString InputFileService::takePeriod()
{
    const auto milliseconds = m_periodField.milliseconds(MaxIntervalMs);
    if (!milliseconds) {
        // The first tick's 20 ms is no period to keep: it would flood the chip.
        if (m_timer->interval() == FirstTickMs)
            m_timer->setInterval(FallbackIntervalMs);
        return m_periodField.refusal(MaxIntervalMs, m_paused ? 0 : m_timer->interval());
    }
    if (*milliseconds > 0)
        m_timer->setInterval(*milliseconds);
    return QString();
}

bool InputFileService::pauseAtZero()
{
    // A field that holds no period leaves the service as it was, paused or not.
    const auto milliseconds = m_periodField.milliseconds(MaxIntervalMs);
    if (!milliseconds || (*milliseconds == 0) == m_paused)
        return m_paused;
    m_paused = *milliseconds == 0;
    if (m_paused) {
        // The timer keeps running to see the field change; nothing is read or written.
        m_timer->setInterval(FallbackIntervalMs);
        emit statusMessage(QStringLiteral("Input by File paused: the Refresh Time period is 0 s. Type a period of 1 "
                                          "to %1 seconds to go on.")
                               .arg(MaxIntervalMs / 1000));
        emit conditionChanged(QStringLiteral("Input by File paused (period 0 s)"));
    } else {
        emit statusMessage(QStringLiteral("Input by File goes on."));
        emit conditionChanged(fileCondition());
    }
    return m_paused;
}

QString InputFileService::readFile(bool &heldBack)
{
    // Only a regular file is read: a FIFO put at the name would hang the window.
    const SafeFiles::ReadResult file = SafeFiles::readRegular(m_filePath, InputFile::MaximumBytes, false);
    if (!file.error.isEmpty()) {
        m_heldBack = false;
        return QStringLiteral("cannot read %1: %2").arg(m_filePath, file.error);
    }
    InputFile::Values values = m_values;
    const InputFile::ReadResult read = InputFile::read(file.data, values);
    // A file cut short that changed within the last second is likely still
    // being written ("F902,2048,16" on its way to 16800): it waits one period,
    // then counts as it stands.
    constexpr qint64 WriterAtWorkMs = 1000;
    const bool recent = qAbs(QDateTime::currentMSecsSinceEpoch() - file.modifiedMsecs) < WriterAtWorkMs;
    heldBack = read.cutShort && recent && !m_heldBack;
    m_heldBack = heldBack;
    if (heldBack)
        return QStringLiteral("%1 %2 and changed just now: held back for one period").arg(m_filePath, read.problem);
    m_values = values;
    // A warning is told as a bad item is: the values it gave are written all the same.
    const QString problem = read.complete() ? read.warning : read.problem;
    return problem.isEmpty() ? QString() : QStringLiteral("%1 %2").arg(m_filePath, problem);
}

void InputFileService::reportFile(const QString &problem)
{
    if (problem == m_fileProblem)
        return;
    m_fileProblem = problem;
    emit conditionChanged(fileCondition());
}

QString InputFileService::fileCondition() const
{
    return m_fileProblem.isEmpty() ? QString() : QStringLiteral("Input by File: ") + m_fileProblem;
}

void InputFileService::tick()
{
    const QString periodProblem = takePeriod();
    if (pauseAtZero())
        return;
    bool heldBack = false;
    const QString fileProblem = readFile(heldBack);
    QStringList problems{periodProblem, fileProblem};
    problems.removeAll(QString());
    if (!problems.isEmpty())
        emit statusMessage(QStringLiteral("Input by File: ") + problems.join(QStringLiteral("; ")));
    if (heldBack)
        return; // nothing shown or written until the next period
    reportFile(fileProblem);

    // The values held are the file's where it could be read and the last
    // ones before where it could not: shown and written alike.
    tellFailedWrites(QStringLiteral("Input by File"),
                     {{&m_panels.chargeOption,
                       m_panels.chargeOption.showAndWrite(InputFile::chargeOptionWord(m_values.ChargeOptionText))},
                      {m_panels.values[ValueRegisters::ChargeCurrent],
                       showAndWrite(ValueRegisters::ChargeCurrent, m_values.ChargeCurrentValue)},
                      {m_panels.values[ValueRegisters::ChargeVoltage],
                       showAndWrite(ValueRegisters::ChargeVoltage, m_values.ChargeVoltageValue)},
                      {m_panels.values[ValueRegisters::InputCurrent],
                       showAndWrite(ValueRegisters::InputCurrent, m_values.InputCurrentValue)}});
}

qint32 InputFileService::showAndWrite(ValueRegisters::Index index, qint32 value)
{
    ValueRegisterPanel &panel = *m_panels.values[index];
    RangeLimits limits = panel.definition().limits();
    if (index == ValueRegisters::ChargeVoltage)
        limits.maximumText = QStringLiteral("Set to 19.2 V Maxmum"); // this service's own wording
    return panel.showAndWrite(value, limits);
}
