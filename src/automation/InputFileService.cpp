#include "automation/InputFileService.h"

#include "adapter/Communication.h"
#include "app/PanelState.h"
#include "app/PeriodicTimer.h"
#include "automation/PeriodField.h"
#include "panels/BitRow.h"
#include "panels/ChargeOptionPanel.h"
#include "panels/RowBits.h"
#include "panels/ValueRegisterPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <utility>

InputFileService::InputFileService(ChargerPanels panels, Communication &communication, PanelState &state,
                                   std::function<void()> changePartNumber, const PeriodField &periodField,
                                   QString workFolder, QWidget *screen)
    : TimedService({QStringLiteral("chkInputFile"), QStringLiteral("Input by File"), 7560, 1215, 255},
                   QStringLiteral("tmrDataInput"), panels, communication, state, screen)
    , m_changePartNumber(std::move(changePartNumber))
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

    m_state.SuppressBitEvents = true;
    const quint16 option = InputFile::chargeOptionWord(m_values.ChargeOptionText);
    const auto bytes = RowBits::bytesOf(option);
    ChargeOptionPanel &panel = m_panels.chargeOption;
    panel.hexField().setText(RowBits::hexOf(option));
    panel.row().setActiveMask(0xFFFF);
    panel.row().SetRowFromNumber(option);
    m_changePartNumber();
    m_communication.WriteChargerWord(ChargeOptionPanel::Command, bytes.msb, bytes.lsb);

    showAndWrite(ValueRegisters::ChargeCurrent, m_values.ChargeCurrentValue);
    showAndWrite(ValueRegisters::ChargeVoltage, m_values.ChargeVoltageValue);
    showAndWrite(ValueRegisters::InputCurrent, m_values.InputCurrentValue);
    m_state.SuppressBitEvents = false;
}

void InputFileService::showAndWrite(ValueRegisters::Index index, qint32 value)
{
    ValueRegisterPanel &panel = *m_panels.values[index];
    RangeLimits limits = panel.definition().limits;
    if (index == ValueRegisters::ChargeVoltage)
        limits.maximumText = QStringLiteral("Set to 19.2 V Maxmum"); // this service's own wording
    panel.showRangeWarning(value, limits);
    panel.row().SetRowFromNumber(value);
    panel.numberField().setText(QString::number(value));
    const auto bytes = RowBits::bytesOf(quint16(value));
    m_state.SuppressBitEvents = false;
    m_communication.WriteChargerWord(panel.definition().command, bytes.msb, bytes.lsb);
    m_state.SuppressBitEvents = true;
}

void InputFileService::writeHeldValues()
{
    const auto write = [this](quint8 command, quint16 value) {
        const auto bytes = RowBits::bytesOf(value);
        m_communication.WriteChargerWord(command, bytes.msb, bytes.lsb);
    };
    const auto command = [this](ValueRegisters::Index index) { return m_panels.values[index]->definition().command; };
    write(ChargeOptionPanel::Command, InputFile::chargeOptionWord(m_values.ChargeOptionText));
    write(command(ValueRegisters::ChargeCurrent), quint16(m_values.ChargeCurrentValue));
    write(command(ValueRegisters::ChargeVoltage), quint16(m_values.ChargeVoltageValue));
    write(command(ValueRegisters::InputCurrent), quint16(m_values.InputCurrentValue));
}
