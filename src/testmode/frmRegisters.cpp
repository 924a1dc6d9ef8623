/*
 * Builds the fixed-size I2C Function window from positions in twips, with a read row and a write
 * row. Each button first checks its fields through takeHexField, which shows a message and stops
 * on bad text, then asks ChipLink for one byte transfer. A failure goes out as statusMessage,
 * naming the device address current at that moment; a successful read shows its byte in the framed
 * label.
 */
#include "testmode/frmRegisters.h"

#include "Version.h"
#include "adapter/AdapterStatus.h"
#include "common/MessageService.h"
#include "common/Miscellaneous.h"
#include "link/ChipLink.h"
#include "widgets/Twips.h"
#include "widgets/WindowPlacement.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int WidthTwips = 4680;
constexpr int HeightTwips = 3090;
constexpr int FieldWidth = 495;
constexpr int FieldHeight = 285;
constexpr int ButtonWidth = 1095;
constexpr int ButtonHeight = 375;

// Names the widget and sets its geometry from twips, returning it with its own type so the caller
// can keep it in a typed member.
template<typename T>
T *placed(T *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    Twips::place(*widget, left, top, width, height);
    return widget;
}

QLabel *caption(QWidget *parent, const char *name, const char *text, int left, int top)
{
    auto *label = new QLabel(QLatin1String(text), parent);
    // The label is first sized to its text in pixels, and that size goes back to twips so it is
    // placed at its natural size rather than in a fixed box.
    label->adjustSize();
    return placed(label, name, left, top, Twips::fromPixelsX(*label, label->width()),
                  Twips::fromPixelsY(*label, label->height()));
}
} // namespace

frmRegisters::frmRegisters(ChipLink &link, MessageService &messages, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , m_link(link)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("frmRegisters"));
    // Closing deletes the widget, and with it whatever was typed into its fields.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("I2C Function"));
    setFixedSize(Twips::toPixelsX(*this, WidthTwips), Twips::toPixelsY(*this, HeightTwips));

    caption(this, "Label1", "Address (hex)", 480, 480);
    caption(this, "Label2", "Data (hex)", 1920, 480);
    txtReadAddr = placed(new QLineEdit(this), "txtReadAddr", 720, 840, FieldWidth, FieldHeight);
    lblReadData = placed(new QLabel(this), "lblReadData", 2040, 840, FieldWidth, FieldHeight);
    // Box frame and base background make the read-only label look like the edit fields beside it.
    lblReadData->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblReadData->setBackgroundRole(QPalette::Base);
    lblReadData->setAutoFillBackground(true);
    auto *cmdReadI2C =
        placed(new QPushButton(QStringLiteral("Read"), this), "cmdReadI2C", 3120, 720, ButtonWidth, ButtonHeight);

    caption(this, "Label3", "Address (hex)", 480, 1800);
    caption(this, "Label4", "Data (hex)", 1920, 1800);
    txtWriteAddr = placed(new QLineEdit(this), "txtWriteAddr", 720, 2160, FieldWidth, FieldHeight);
    txtWriteData = placed(new QLineEdit(this), "txtWriteData", 2040, 2160, FieldWidth, FieldHeight);
    auto *cmdWriteI2C =
        placed(new QPushButton(QStringLiteral("Write"), this), "cmdWriteI2C", 3120, 2040, ButtonWidth, ButtonHeight);

    connect(cmdReadI2C, &QPushButton::clicked, this, &frmRegisters::cmdReadI2C_Click);
    connect(cmdWriteI2C, &QPushButton::clicked, this, &frmRegisters::cmdWriteI2C_Click);
    WindowPlacement::center(*this);
}

std::optional<quint8> frmRegisters::takeHexField(QLineEdit &field, const QString &complaint)
{
    const qint16 value = Miscellaneous::ParseHexText(field.text());
    // A negative result marks text that is not accepted; the field keeps what the user typed.
    if (value < 0) {
        m_messages.message(this, complaint, QLatin1String(Version::ApplicationTitle));
        return std::nullopt;
    }
    // Echoes the accepted value back as two digits, so a one-digit entry is shown again in its
    // two-digit form.
    field.setText(Miscellaneous::ToHex2(value));
    return quint8(value);
}

void frmRegisters::cmdReadI2C_Click()
{
    // Cleared before anything else, so a bad address or a failed read never leaves the previous
    // byte showing.
    lblReadData->clear();
    const auto address = takeHexField(*txtReadAddr, QStringLiteral("Please enter a valid hex address."));
    if (!address)
        return;
    quint8 data = 0;
    // Any non-zero status is a failure; it is narrowed to qint16 for AdapterStatus::describe.
    if (const qint32 status = m_link.readI2CByte(*address, data); status != 0) {
        // No byte came back: the label stays empty rather than show one.
        emit statusMessage(QStringLiteral("I2C Function: Read ERROR at register 0x%1 of device address %2 (%3)")
                               .arg(Miscellaneous::ToHex2(*address))
                               .arg(m_link.targetAddress())
                               .arg(AdapterStatus::describe(qint16(status))));
        return;
    }
    lblReadData->setText(Miscellaneous::ToHex2(data));
}

void frmRegisters::cmdWriteI2C_Click()
{
    // The address is checked first, so a bad address gets its own message and the data field is
    // neither parsed nor rewritten.
    const auto address = takeHexField(*txtWriteAddr, QStringLiteral("Please enter a valid hex address."));
    if (!address)
        return;
    const auto data = takeHexField(*txtWriteData, QStringLiteral("Please enter a valid hex data."));
    if (!data)
        return;
    // A successful write shows nothing; only a failure is reported, through the status signal
    // rather than a message box.
    if (const qint32 status = m_link.writeI2CByte(*address, *data); status != 0) {
        emit statusMessage(QStringLiteral("I2C Function: Write ERROR at register 0x%1 of device address %2 (%3)")
                               .arg(Miscellaneous::ToHex2(*address))
                               .arg(m_link.targetAddress())
                               .arg(AdapterStatus::describe(qint16(status))));
    }
}
