#include "testmode/TestRegisterPanel.h"

#include "Version.h"
#include "adapter/AdapterStatus.h"
#include "chip/Word.h"
#include "common/MessageService.h"
#include "common/Miscellaneous.h"
#include "link/ChipLink.h"
#include "widgets/FontFit.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {
constexpr int FieldLength = 4;
constexpr int BoxLeft = 120;
constexpr int BoxTop = 360;
constexpr int BoxPitch = 360;
constexpr int BoxHeight = 255;
constexpr int BoxWidth = 1700;
constexpr int BoxWidestForCaption = 1935;
constexpr int FrameRightMargin = 60;
constexpr double SmallestPointSize = 6.5;
constexpr int ButtonWidth = 735;
constexpr int ButtonHeight = 255;
constexpr int ReadTop = 6120;
constexpr int WriteTop = 6480;
constexpr int FieldTop = 6480;
constexpr int FieldHeight = 285;
constexpr int PrefixTop = 6555;
} // namespace

TestRegisterPanel::TestRegisterPanel(const TestRegisters::Member &member, ChipLink &link, MessageService &messages,
                                     QWidget *parent)
    : QGroupBox(QLatin1String(member.frameCaption), parent)
    , m_member(member)
    , m_link(link)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("fra") + QLatin1String(member.nameSuffix));
    buildLayout();

    const QString start = QLatin1String(member.startText);
    setBoxes(start.isEmpty() ? 0 : quint16(start.toUInt(nullptr, 16)));
    m_field->setText(start);

    for (QCheckBox *box : m_boxes)
        connect(box, &QCheckBox::toggled, this, &TestRegisterPanel::showBoxesInField);
    m_field->installEventFilter(this);
    connect(m_read, &QPushButton::clicked, this, &TestRegisterPanel::read);
    connect(m_write, &QPushButton::clicked, this, &TestRegisterPanel::write);
}

void TestRegisterPanel::buildLayout()
{
    const QString boxName = TestRegisters::checkBoxName(m_member);
    for (int bit = 0; bit < TestRegisters::Bits; ++bit) {
        auto *box = new QCheckBox(this);
        box->setObjectName(boxName + QLatin1Char('_') + QString::number(bit));
        box->setText(QLatin1String(m_member.captions[TestRegisters::Bits - 1 - bit]));
        m_boxes[bit] = box;
    }
    fitCaptions();

    m_read = new QPushButton(QStringLiteral("Read"), this);
    m_read->setObjectName(TestRegisters::readName(m_member));
    Twips::place(*m_read, BoxLeft, ReadTop, ButtonWidth, ButtonHeight);
    m_write = new QPushButton(QStringLiteral("Write"), this);
    m_write->setObjectName(TestRegisters::writeName(m_member));
    Twips::place(*m_write, BoxLeft, WriteTop, ButtonWidth, ButtonHeight);

    // "0x" stands whole between the Write button and the field, against the
    // field; where today's fonts are too wide even for that room, in a
    // narrower one.
    auto *prefix = new QLabel(QStringLiteral("0x"), this);
    prefix->setObjectName(QStringLiteral("lblHex") + QLatin1String(m_member.nameSuffix));
    prefix->setAlignment(Qt::AlignRight | Qt::AlignTop);
    const int prefixLeft = BoxLeft + ButtonWidth;
    FontFit::fit(std::initializer_list<QWidget *>{prefix}, prefix->font(),
                 Twips::toPixelsX(*this, m_member.textLeft - prefixLeft), SmallestPointSize);
    prefix->adjustSize();
    Twips::place(*prefix, prefixLeft, PrefixTop, m_member.textLeft - prefixLeft,
                 Twips::fromPixelsY(*prefix, prefix->height()));

    m_field = new QLineEdit(this);
    m_field->setObjectName(TestRegisters::textName(m_member));
    m_field->setMaxLength(FieldLength);
    Twips::place(*m_field, m_member.textLeft, FieldTop, m_member.frameWidth - m_member.textLeft - BoxLeft, FieldHeight);
}

void TestRegisterPanel::setCaption(int bit, const QString &caption)
{
    // The window dresses itself for the part after every Charge Option
    // change, an input-file tick among them: fitting the fonts again for the
    // same captions would only cost time.
    if (m_boxes.at(bit)->text() == caption)
        return;
    m_boxes.at(bit)->setText(caption);
    fitCaptions();
}

// The frames are as narrow as the window's layout in twips makes them, and
// the fonts here run wider than that layout assumed: the boxes get the
// largest font, up to the panel's own, that shows every caption whole.
void TestRegisterPanel::fitCaptions()
{
    QFont font = this->font();
    if (m_member.checkBoxFont.family) {
        font.setFamily(QLatin1String(m_member.checkBoxFont.family)); // another face stands in where it is missing
        font.setPointSizeF(m_member.checkBoxFont.pointSize);
    }
    FontFit::fit(m_boxes, font, Twips::toPixelsX(*this, m_member.frameWidth - BoxLeft - FrameRightMargin),
                 SmallestPointSize);
    placeBoxes();
}

void TestRegisterPanel::placeBoxes()
{
    for (int bit = 0; bit < TestRegisters::Bits; ++bit) {
        QCheckBox *box = m_boxes[bit];
        // 1700 twips wide, wider up to 1935 where the caption needs it.
        const int needed = Twips::fromPixelsX(*box, box->sizeHint().width());
        Twips::place(*box, BoxLeft, BoxTop + (TestRegisters::Bits - 1 - bit) * BoxPitch,
                     std::clamp(needed, BoxWidth, BoxWidestForCaption), BoxHeight);
    }
}

quint8 TestRegisterPanel::pairValue(QStringView pair)
{
    int value = 0;
    for (QChar c : pair) {
        const int key = c.unicode();
        if (key == Miscellaneous::KeyBackspace || Miscellaneous::FilterHexKey(key) == 0)
            break;
        value = value * 16 + QString(c).toInt(nullptr, 16);
    }
    return quint8(value);
}

quint16 TestRegisterPanel::boxesValue() const
{
    quint16 value = 0;
    for (int bit = 0; bit < TestRegisters::Bits; ++bit) {
        if (m_boxes[bit]->isChecked())
            value |= quint16(1u << bit);
    }
    return value;
}

// Each box that changes shows the new sum in the field at once.
void TestRegisterPanel::setBoxes(quint16 value)
{
    for (int bit = 0; bit < TestRegisters::Bits; ++bit)
        m_boxes[bit]->setChecked(value & (1u << bit));
}

void TestRegisterPanel::showBoxesInField()
{
    // Pending events run first, as with the bit toggles of the application
    // screen; a timed service may tick here.
    QCoreApplication::processEvents();
    const quint16 value = boxesValue();
    m_field->setText(Word::hexOf(value));
}

bool TestRegisterPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return handleFieldKey(Miscellaneous::KeyEnter);
        // Only characters are filtered; editing keys and shortcuts (paste) pass.
        if (key->text().size() == 1 && key->text().at(0).isPrint())
            return handleFieldKey(key->text().at(0).unicode());
    } else if (watched == m_field && event->type() == QEvent::FocusOut) {
        // A context menu takes the focus only for a moment (its paste lands here).
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            applyField();
    }
    return QGroupBox::eventFilter(watched, event);
}

// True when the key is consumed.
bool TestRegisterPanel::handleFieldKey(int key)
{
    if (key == Miscellaneous::KeyEnter) {
        (m_field->text().isEmpty() ? m_read : m_write)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return Miscellaneous::FilterHexKey(key) == 0;
}

void TestRegisterPanel::applyField()
{
    QString text = m_field->text();
    if (text.isEmpty()) {
        setBoxes(0);
        m_field->clear();
        return;
    }
    text = text.rightJustified(FieldLength, QLatin1Char('0'));
    m_field->setText(text);
    const quint8 msb = pairValue(QStringView(text).left(2));
    const quint8 lsb = pairValue(QStringView(text).mid(2, 2));
    setBoxes(Word::join(msb, lsb));
}

void TestRegisterPanel::read()
{
    quint16 word = 0;
    if (const qint32 status = m_link.readI2CWord(Chip::TestModeAddress, m_member.reg, word); status != 0) {
        // The boxes keep their value: a Write after a failed Read must not
        // burn a made-up word into a trim register.
        emit statusMessage(QStringLiteral("Read ERROR: %1 (%2)").arg(title(), AdapterStatus::describe(qint16(status))));
        return;
    }
    m_field->setText(Word::hexOf(word));
    setBoxes(word);
}

void TestRegisterPanel::write()
{
    // The value is taken before the boxes change: changing one lets events run.
    const quint16 value = boxesValue() | m_member.forcedBits;
    if (m_member.forcedBits)
        setBoxes(value);
    if (m_link.writeI2CWord(Chip::TestModeAddress, m_member.reg, value) != 0)
        m_messages.message(window(), QStringLiteral("Write ERROR"), QLatin1String(Version::ApplicationTitle));
}
