#pragma once

#include "testmode/TestRegisters.h"

#include <QGroupBox>
#include <array>

class ChipLink;
class MessageService;
class QCheckBox;
class QLineEdit;
class QPushButton;

// One test or trim register on the test-mode screen: sixteen check boxes named
// after the bits, a field of four hexadecimal digits and Read and Write over
// I2C at device address 1, whatever the bus mode. The boxes are the value; the
// field follows them and reaches them when it loses the focus.
class TestRegisterPanel : public QGroupBox
{
    Q_OBJECT

public:
    TestRegisterPanel(const TestRegisters::Member &member, ChipLink &link, MessageService &messages, QWidget *parent);

    quint8 registerAddress() const { return m_member.reg; }
    void setCaption(int bit, const QString &caption);

    // The byte that a pair of field characters stands for: the value of its
    // leading hexadecimal digits, 0 when it starts with anything else (text
    // that arrived by pasting need not be hexadecimal).
    static quint8 pairValue(QStringView pair);

signals:
    // A failed Read: for the main window's status bar.
    void statusMessage(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void fitCaptions();
    void placeBoxes();
    quint16 boxesValue() const;
    void setBoxes(quint16 value);
    void showBoxesInField();
    bool handleFieldKey(int key);
    void applyField();
    void read();
    void write();

    const TestRegisters::Member &m_member;
    ChipLink &m_link;
    MessageService &m_messages;
    std::array<QCheckBox *, TestRegisters::Bits> m_boxes{};
    QLineEdit *m_field = nullptr;
    QPushButton *m_read = nullptr;
    QPushButton *m_write = nullptr;
};
