#include "panels/ChargeOptionPanel.h"

#include "adapter/Communication.h"
#include "app/BusyCursor.h"
#include "app/Miscellaneous.h"
#include "app/PanelState.h"
#include "app/Twips.h"
#include "panels/BitRow.h"
#include "panels/RegisterRead.h"

#include <QLineEdit>
#include <QPushButton>

ChargeOptionPanel::ChargeOptionPanel(Communication &communication, PanelState &state, MessageService &messages,
                                     std::function<void()> changePartNumber, QWidget *parent)
    : RegisterFrame({QStringLiteral("frmChargeOption"), QStringLiteral("chkChargeOption"),
                     QStringLiteral("txtChargeOption"), QStringLiteral("cmdReadChargeOption"),
                     QStringLiteral("cmdWriteChargeOption")},
                    QStringLiteral("Charge Option (Addr 0x12)"), QStringLiteral("hex"), 4, Miscellaneous::FilterHexKey,
                    state, parent)
    , m_communication(communication)
    , m_state(state)
    , m_messages(messages)
    , m_changePartNumber(std::move(changePartNumber))
{
    Twips::place(*this, LeftTwips, TopTwips, WidthTwips, HeightTwips);
    for (int bit = 0; bit < RowBits::BitCount; ++bit)
        row().setBitToolTip(bit, PartTable::chargeOptionStartTip(bit));
    field().setText(QStringLiteral("F902"));
    row().SetRowFromWord(0xF902);

    connect(&row(), &BitRow::bitClicked, this, &ChargeOptionPanel::onBitClicked);
    connect(&readButton(), &QPushButton::clicked, this, &ChargeOptionPanel::ReadChargeOption);
    connect(&writeButton(), &QPushButton::clicked, this, &ChargeOptionPanel::write);
}

void ChargeOptionPanel::applyPart(const PartTable::Part &part)
{
    for (std::size_t i = 0; i < PartTable::PersonalBits.size(); ++i) {
        const int bit = PartTable::PersonalBits[i];
        const char *tip = part.chargeOptionTips[i];
        row().setBitToolTip(bit, QString::fromLatin1(tip ? tip : PartTable::NotInUse));
        row().setActive(bit, tip != nullptr);
    }
}

void ChargeOptionPanel::showWord(quint16 word)
{
    row().setActiveMask(0xFFFF);
    row().SetRowFromWord(word);
    m_changePartNumber();
}

void ChargeOptionPanel::onBitClicked()
{
    field().setText(RowBits::hexOf(row().RowValue()));
    m_changePartNumber();
}

void ChargeOptionPanel::ReadChargeOption()
{
    BusyCursor busy;
    m_state.SuppressBitEvents = true;
    if (const auto word = readRegisterWord(m_communication, m_messages, window(), Command)) {
        field().setText(RowBits::hexOf(*word));
        showWord(*word);
    }
    m_state.SuppressBitEvents = false;
}

void ChargeOptionPanel::write()
{
    const QString text = field().text();
    if (text.isEmpty())
        return;
    const auto word = RowBits::parseHexField(text);
    if (!word) {
        refuse(QStringLiteral("Charge Option: \"%1\" is not a hexadecimal number of up to four digits; nothing was "
                              "written.")
                   .arg(text));
        return;
    }
    m_state.SuppressBitEvents = true;
    field().setText(RowBits::padHexField(text));
    showWord(*word);
    m_state.SuppressBitEvents = false;
    const auto bytes = RowBits::bytesOf(*word);
    m_communication.WriteChargerWord(Command, bytes.msb, bytes.lsb);
}
