#pragma once

#include <QWidget>
#include <optional>

class ChipLink;
class MessageService;
class QLabel;
class QLineEdit;

// "I2C Function": reads or writes one byte at an I2C register address of the
// device that TargetAddress names at that moment, addresses and data as up to
// two hexadecimal digits. Non-modal; closing it discards it.
class frmRegisters : public QWidget
{
    Q_OBJECT

public:
    frmRegisters(ChipLink &link, MessageService &messages, QWidget *parent);

signals:
    // A transfer failed: for the main window's status bar.
    void statusMessage(const QString &text);

private:
    void cmdReadI2C_Click();
    void cmdWriteI2C_Click();
    // The field's value, rewritten as two digits; nothing (after the message)
    // when it is not up to two hexadecimal digits.
    std::optional<quint8> takeHexField(QLineEdit &field, const QString &complaint);

    ChipLink &m_link;
    MessageService &m_messages;
    QLineEdit *txtReadAddr = nullptr;
    QLabel *lblReadData = nullptr;
    QLineEdit *txtWriteAddr = nullptr;
    QLineEdit *txtWriteData = nullptr;
};
