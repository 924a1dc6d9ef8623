#pragma once

#include <QGroupBox>
#include <optional>

class BitRow;
class ChipLink;
class MessageService;
class QLabel;
class QLineEdit;
class QPushButton;
struct PanelState;

// The frame that every charger register of the application screen shares: a
// bit row, a number field with its unit label, and Read and Write buttons, at
// the same places in each frame, and the register's way to the chip. The
// panels built on it add the flows.
class RegisterFrame : public QGroupBox
{
    Q_OBJECT

public:
    static constexpr int WidthTwips = 11295;
    static constexpr int HeightTwips = 1215;
    static constexpr int LeftTwips = 120;

    struct Names
    {
        QString frame;
        QString row;
        QString field;
        QString read;
        QString write;
    };

    BitRow &row() { return *m_row; }
    const BitRow &row() const { return *m_row; }

signals:
    // Something the user should read in the status bar.
    void statusMessage(const QString &text);
    // What crossed the bus for the plot: a word the Read button read, a read
    // that failed, a word written successfully (Write, refresh, input file).
    void registerRead(quint8 address, quint16 word);
    void registerReadFailed(quint8 address);
    void registerWritten(quint8 address, quint16 word);

protected:
    using KeyFilter = int (*)(int key);

    RegisterFrame(const Names &names, const QString &caption, const QString &unit, int maxLength, KeyFilter filter,
                  quint8 address, ChipLink &link, PanelState &state, MessageService &messages, QWidget *parent);

    PanelState &state() const { return m_state; }
    // The register's word, or nothing after telling the user "Read ERROR".
    std::optional<quint16> readWord();
    // The link's status.
    qint32 writeWord(quint16 word);
    // Write from the screen: a failure is told in the status bar.
    void writeAndTell(quint16 word);

    QLineEdit &field() const { return *m_field; }
    // Sets the field's text unless it already reads so; a timed service
    // showing the same value again leaves the field, its cursor and its undo
    // history alone.
    void showInField(const QString &text);
    QPushButton &readButton() const { return *m_read; }
    QPushButton &writeButton() const { return *m_write; }
    // Write sends nothing for a field that is not a number: beep and say why.
    void refuse(const QString &why);

private:
    BitRow *m_row = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_read = nullptr;
    QPushButton *m_write = nullptr;
    quint8 m_address;
    ChipLink &m_link;
    PanelState &m_state;
    MessageService &m_messages;
};
