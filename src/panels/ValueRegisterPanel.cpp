/*
 * Drives a register panel that shows a decimal value, described by a ValueRegister: caption, unit,
 * start text, kept bits and limits. Bits outside keptBits are greyed, and each kept bit's tip
 * gives its weight in the unit. A red warning label appears when a number is written outside the
 * limits. User flows run through Read and Write, and timed services through showLoggedWord,
 * writeRow and showAndWrite. Each flow holds a BitEventBlocker while it sets toggles from code.
 */
#include "panels/ValueRegisterPanel.h"

#include "common/Miscellaneous.h"
#include "panels/BitRow.h"
#include "panels/PanelState.h"
#include "widgets/Twips.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ValueRegisterPanel::ValueRegisterPanel(const ValueRegister &reg, ChipLink &link, PanelState &state,
                                       MessageService &messages, QWidget *parent)
    : RegisterFrame(reg.names, reg.caption, QLatin1String(reg.chip().unit), 5, Miscellaneous::FilterDigitKey,
                    reg.chip().address, link, state, messages, parent)
    , m_register(reg)
{
    Twips::place(*this, LeftTwips, reg.topTwips, WidthTwips, HeightTwips);

    for (int bit = 0; bit < Word::BitCount; ++bit) {
        const bool active = Word::bitOf(reg.chip().keptBits, bit);
        row().setActive(bit, active);
        // The tip gives the bit's weight: bit 7 reads "1=128" followed by the unit.
        row().setBitToolTip(bit, active ? QStringLiteral("1=%1%2").arg(1 << bit).arg(QLatin1String(reg.chip().unit))
                                        : QStringLiteral("Not used"));
    }
    field().setText(reg.startText);
    // The start text must be decimal, since toInt yields 0 for anything else.
    row().SetRowFromNumber(reg.startText.toInt());

    m_warning = new QLabel(this);
    m_warning->setObjectName(reg.warningName);
    m_warning->setAlignment(Qt::AlignCenter);
    m_warning->setWordWrap(true);
    // Where the warning's own face is not installed, the window's face stands
    // in, not whatever face the font configuration offers for it (often a
    // serif italic).
    QFont font = this->font();
    font.setFamilies({QStringLiteral("Comic Sans MS"), QFontInfo(font).family()});
    font.setPointSizeF(11.25);
    font.setBold(true);
    m_warning->setFont(font);
    QPalette red = m_warning->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    m_warning->setPalette(red);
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
    // The label shows only while the limits return a warning, so an in-range number hides an
    // earlier one.
    m_warning->setVisible(warning.has_value());
}

void ValueRegisterPanel::onBitClicked()
{
    // A click shows the row's value in decimal and leaves the warning as it was.
    field().setText(QString::number(row().RowValue()));
}

void ValueRegisterPanel::read()
{
    {
        const BitEventBlocker blocker(state());
        if (const auto word = readWord()) {
            field().setText(QString::number(*word));
            row().SetRowFromWord(*word);
            // When failedReadHidesWarning is clear, only a successful read hides the warning. When
            // it is set, the warning is hidden after every read, successful or not, once the
            // blocker is released.
            if (!m_register.failedReadHidesWarning)
                m_warning->hide();
        }
    }
    if (m_register.failedReadHidesWarning)
        m_warning->hide();
}

void ValueRegisterPanel::write()
{
    const QString text = field().text();
    if (text.isEmpty())
        return;
    // Parsing accepts up to nine digits, and the field's five-character limit keeps input well
    // within that.
    const auto number = Word::parseDecimalField(text);
    if (!number) {
        refuse(QStringLiteral("%1: %2 is not a decimal number; nothing was written.")
                   .arg(title(), Miscellaneous::Quoted(text)));
        return;
    }
    {
        const BitEventBlocker blocker(state());
        showRangeWarning(*number, m_register.limits());
        row().SetRowFromNumber(*number);
    }
    // The written word goes through wordFromNumber, so a number above 65535 is written as 65535.
    writeAndTell(Word::wordFromNumber(*number));
}

void ValueRegisterPanel::showLoggedWord(quint16 word)
{
    const BitEventBlocker blocker(state());
    // Only the field and row follow the logged word; the warning keeps whatever it showed.
    showInField(QString::number(word));
    row().SetRowFromWord(word);
}

qint32 ValueRegisterPanel::writeRow()
{
    return writeWord(row().RowValue());
}

qint32 ValueRegisterPanel::showAndWrite(qint32 value, const RangeLimits &limits)
{
    {
        const BitEventBlocker blocker(state());
        // The warning uses the caller's limits, not the register's own, so the timed service
        // decides the range it checks.
        showRangeWarning(value, limits);
        row().SetRowFromNumber(value);
        showInField(QString::number(value));
    }
    return writeWord(quint16(value));
}
