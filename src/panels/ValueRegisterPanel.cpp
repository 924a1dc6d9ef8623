#include "panels/ValueRegisterPanel.h"

#include "adapter/Communication.h"
#include "app/BusyCursor.h"
#include "app/Miscellaneous.h"
#include "app/PanelState.h"
#include "app/Twips.h"
#include "panels/BitRow.h"
#include "panels/RegisterRead.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ValueRegisterPanel::ValueRegisterPanel(const ValueRegister &reg, Communication &communication, PanelState &state,
                                       MessageService &messages, QWidget *parent)
    : RegisterFrame(reg.names, reg.caption, reg.unit, 5, Miscellaneous::FilterDigitKey, state, parent)
    , m_register(reg)
    , m_communication(communication)
    , m_state(state)
    , m_messages(messages)
{
    Twips::place(*this, LeftTwips, reg.topTwips, WidthTwips, HeightTwips);

    for (int bit = 0; bit < RowBits::BitCount; ++bit) {
        const bool active = RowBits::bitOf(reg.activeMask, bit);
        row().setActive(bit, active);
        row().setBitToolTip(bit,
                            active ? QStringLiteral("1=%1%2").arg(1 << bit).arg(reg.unit) : QStringLiteral("Not used"));
    }
    field().setText(reg.startText);
    row().SetRowFromNumber(reg.startText.toInt());

    m_warning = new QLabel(this);
    m_warning->setObjectName(reg.warningName);
    m_warning->setAlignment(Qt::AlignCenter);
    m_warning->setWordWrap(true);
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    m_warning->setFont(font);
    m_warning->setStyleSheet(QStringLiteral("color: #FF0000;"));
    Twips::place(*m_warning, 10000, 120, 1215, 975);
    m_warning->hide();

    connect(&row(), &BitRow::bitClicked, this, &ValueRegisterPanel::onBitClicked);
    connect(&readButton(), &QPushButton::clicked, this, &ValueRegisterPanel::read);
    connect(&writeButton(), &QPushButton::clicked, this, &ValueRegisterPanel::write);
}

void ValueRegisterPanel::showRangeWarning(int number, const RangeLimits &limits)
{
    const auto warning = limits.warningFor(number);
    if (warning)
        m_warning->setText(*warning);
    m_warning->setVisible(warning.has_value());
}

void ValueRegisterPanel::onBitClicked()
{
    field().setText(QString::number(row().RowValue()));
}

void ValueRegisterPanel::read()
{
    BusyCursor busy;
    m_state.SuppressBitEvents = true;
    if (const auto word = readRegisterWord(m_communication, m_messages, window(), m_register.command)) {
        field().setText(QString::number(*word));
        row().SetRowFromWord(*word);
        if (!m_register.failedReadHidesWarning)
            m_warning->hide();
    }
    m_state.SuppressBitEvents = false;
    if (m_register.failedReadHidesWarning)
        m_warning->hide();
}

void ValueRegisterPanel::write()
{
    const QString text = field().text();
    if (text.isEmpty())
        return;
    const auto number = RowBits::parseDecimalField(text);
    if (!number) {
        refuse(QStringLiteral("%1: \"%2\" is not a decimal number; nothing was written.").arg(title(), text));
        return;
    }
    m_state.SuppressBitEvents = true;
    showRangeWarning(*number);
    row().SetRowFromNumber(*number);
    m_state.SuppressBitEvents = false;
    const auto bytes = row().RowBytes();
    m_communication.WriteChargerWord(m_register.command, bytes.msb, bytes.lsb);
}
