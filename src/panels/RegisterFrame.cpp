/*
 * Builds the frame shared by every register panel and gives subclasses its read and write paths.
 * readWord and writeWord reach the chip through ChipLink at the frame's own address. They emit
 * registerRead, registerReadFailed or registerWritten so the plot sees each transfer. writeAndTell
 * and refuse turn failures and rejected input into status messages.
 */
#include "panels/RegisterFrame.h"

#include "adapter/AdapterStatus.h"
#include "link/ChipLink.h"
#include "panels/BitRow.h"
#include "panels/RegisterRead.h"
#include "widgets/FieldKeyFilter.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

RegisterFrame::RegisterFrame(const Names &names, const QString &caption, const QString &unit, int maxLength,
                             KeyFilter filter, quint8 address, ChipLink &link, PanelState &state,
                             MessageService &messages, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_address(address)
    , m_link(link)
    , m_state(state)
    , m_messages(messages)
{
    setObjectName(names.frame);

    m_row = new BitRow(names.row, state, this);
    Twips::place(*m_row, 240, 360, BitRow::WidthTwips, BitRow::ToggleSizeTwips);

    m_field = new QLineEdit(this);
    m_field->setObjectName(names.field);
    m_field->setMaxLength(maxLength);
    // The filter object is parented to the field, so it lives and dies with the field.
    m_field->installEventFilter(new FieldKeyFilter(filter, m_field));
    Twips::place(*m_field, 8040, 480, 975, 285);

    auto *unitLabel = new QLabel(unit, this);
    Twips::place(*unitLabel, 9100, 480, 300, 285);

    m_read = new QPushButton(QStringLiteral("Read"), this);
    m_read->setObjectName(names.read);
    Twips::place(*m_read, 9400, 240, 615, 375);

    m_write = new QPushButton(QStringLiteral("Write"), this);
    m_write->setObjectName(names.write);
    Twips::place(*m_write, 9400, 720, 615, 375);
}

std::optional<quint16> RegisterFrame::readWord()
{
    // Every read reports to the plot, whether it succeeds or fails.
    const auto word = readRegisterWord(m_link, m_messages, window(), m_address);
    if (word)
        emit registerRead(m_address, *word);
    else
        emit registerReadFailed(m_address);
    return word;
}

qint32 RegisterFrame::writeWord(quint16 word)
{
    const qint32 status = m_link.writeChargerWord(m_address, word);
    // Only status 0 counts as success, and only then is the write reported. The status is returned
    // either way.
    if (status == 0)
        emit registerWritten(m_address, word);
    return status;
}

void RegisterFrame::showInField(const QString &text)
{
    if (m_field->text() != text)
        m_field->setText(text);
}

void RegisterFrame::writeAndTell(quint16 word)
{
    if (const qint32 status = writeWord(word); status != 0)
        emit statusMessage(QStringLiteral("%1: Write ERROR (%2): the chip may not hold what the panel shows.")
                               .arg(title(), AdapterStatus::describe(qint16(status))));
}

void RegisterFrame::refuse(const QString &why)
{
    // The beep sounds before the message, so the user hears the refusal even if the status bar is
    // out of view.
    QApplication::beep();
    emit statusMessage(why);
}
