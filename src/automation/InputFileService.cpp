#include "automation/InputFileService.h"

#include "adapter/ChipLink.h"
#include "automation/PeriodField.h"
#include "chip/ChargerRegisters.h"
#include "common/PeriodicTimer.h"
#include "panels/ChargeOptionPanel.h"
#include "panels/ValueRegisterPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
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
    if (on)
        emit switchedOn();
    m_timer->setEnabled(on);
}

QString InputFileService::takePeriod()
{
    const auto milliseconds = m_periodField.milliseconds(MaxIntervalMs);
    if (!milliseconds) {
        // The first tick's 20 ms is no period to keep: it would flood the chip.
        if (m_timer->interval() == FirstTickMs)
            m_timer->setInterval(FallbackIntervalMs);
        return m_periodField.refusal(MaxIntervalMs, m_timer->interval());
    }
    m_timer->setInterval(*milliseconds);
    return QString();
}

QString InputFileService::readFile()
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(m_filePath, file.errorString());
    const InputFile::ReadResult read = InputFile::read(file.readAll(), m_values);
    return read.complete() ? QString() : QStringLiteral("%1 %2").arg(m_filePath, read.problem);
}

void InputFileService::tick()
{
    const QString periodProblem = takePeriod();
    const QString fileProblem = readFile();
    QStringList problems{periodProblem, fileProblem};
    problems.removeAll(QString());
    if (!problems.isEmpty())
        emit statusMessage(QStringLiteral("Input by File: ") + problems.join(QStringLiteral("; ")));
    if (!fileProblem.isEmpty()) {
        writeHeldValues();
        return;
    }

    m_panels.chargeOption.showAndWrite(InputFile::chargeOptionWord(m_values.ChargeOptionText));
    showAndWrite(ValueRegisters::ChargeCurrent, m_values.ChargeCurrentValue);
    showAndWrite(ValueRegisters::ChargeVoltage, m_values.ChargeVoltageValue);
    showAndWrite(ValueRegisters::InputCurrent, m_values.InputCurrentValue);
}

void InputFileService::showAndWrite(ValueRegisters::Index index, qint32 value)
{
    ValueRegisterPanel &panel = *m_panels.values[index];
    RangeLimits limits = panel.definition().limits();
    if (index == ValueRegisters::ChargeVoltage)
        limits.maximumText = QStringLiteral("Set to 19.2 V Maxmum"); // this service's own wording
    panel.showAndWrite(value, limits);
}

void InputFileService::writeHeldValues()
{
    const std::pair<quint8, quint16> writes[] = {
        {Chip::ChargeOption, InputFile::chargeOptionWord(m_values.ChargeOptionText)},
        {Chip::ChargeCurrent, quint16(m_values.ChargeCurrentValue)},
        {Chip::ChargeVoltage, quint16(m_values.ChargeVoltageValue)},
        {Chip::InputCurrent, quint16(m_values.InputCurrentValue)},
    };
    for (const auto &[address, word] : writes) {
        if (m_link.writeChargerWord(address, word) == 0)
            emit registerWritten(address, word);
    }
}
