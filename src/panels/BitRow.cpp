#include "panels/BitRow.h"

#include "common/Twips.h"
#include "panels/PanelState.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QStyle>
#include <utility>

// The colours are given as 0x00BBGGRR values; here they are RGB.
const QColor BitRow::Green{0x80, 0xFF, 0x80};
const QColor BitRow::Red{0xFF, 0x80, 0x80};
const QColor BitRow::Grey{0xC0, 0xC0, 0xC0};

BitRow::BitRow(const QString &name, PanelState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(name);
    // A style sheet, not the palette: every widget style honours it. Styled
    // buttons take the application's font unless the sheet names the row's.
    QString sheet = QStringLiteral("QPushButton { font-size: %1pt; border: 1px solid #707070; }"
                                   "QPushButton:checked { border: 2px inset #505050; }"
                                   "QPushButton:focus { border-color: #2040C0; }"
                                   "QPushButton[mismatch=\"true\"] { border: 3px dashed #000000; }")
                        .arg(font().pointSizeF());
    for (const QColor &colour : {Green, Red, Grey})
        sheet += QStringLiteral("QPushButton[colour=\"%1\"] { background-color: %1; }").arg(colour.name());
    setStyleSheet(sheet);
    for (int bit = 0; bit < Word::BitCount; ++bit) {
        auto *toggle = new QPushButton(this);
        toggle->setObjectName(QStringLiteral("%1_%2").arg(name).arg(bit));
        toggle->setCheckable(true);
        toggle->setFocusPolicy(Qt::TabFocus);
        Twips::place(*toggle, (15 - bit) * TogglePitchTwips, 0, ToggleSizeTwips, ToggleSizeTwips);
        connect(toggle, &QPushButton::clicked, this, [this, bit] { onToggleClicked(bit); });
        m_toggles[bit] = toggle;
        paint(bit);
    }
}

void BitRow::setActive(int bit, bool active)
{
    m_activeMask = active ? quint16(m_activeMask | (1u << bit)) : quint16(m_activeMask & ~(1u << bit));
    paint(bit);
}

void BitRow::setActiveMask(quint16 mask)
{
    for (int bit = 0; bit < Word::BitCount; ++bit)
        setActive(bit, Word::bitOf(mask, bit));
}

void BitRow::setBitToolTip(int bit, const QString &text)
{
    m_toggles[bit]->setToolTip(text);
}

void BitRow::markMismatch(quint16 mask)
{
    for (int bit = 0; bit < Word::BitCount; ++bit) {
        const bool marked = Word::bitOf(mask, bit);
        if (marked == Word::bitOf(m_mismatchMask, bit))
            continue;
        QPushButton *toggle = m_toggles[bit];
        toggle->setProperty("mismatch", marked);
        toggle->style()->unpolish(toggle);
        toggle->style()->polish(toggle);
    }
    m_mismatchMask = mask;
}

void BitRow::SetRowFromWord(quint16 word)
{
    for (int bit = 0; bit < Word::BitCount; ++bit) {
        m_toggles[bit]->setChecked(Word::bitOf(word, bit));
        paint(bit);
    }
}

void BitRow::SetRowFromNumber(qint64 number)
{
    SetRowFromWord(Word::wordFromNumber(number));
}

quint16 BitRow::RowValue() const
{
    quint16 word = 0;
    for (int bit = 0; bit < Word::BitCount; ++bit) {
        if (m_toggles[bit]->isChecked())
            word |= quint16(1u << bit);
    }
    return word;
}

void BitRow::onToggleClicked(int bit)
{
    if (m_state.SuppressBitEvents)
        return;
    // A timer tick waiting to run may rewrite the row before it is summed.
    QCoreApplication::processEvents();
    paint(bit);
    emit bitClicked(bit);
}

BitRow::Batch::Batch(BitRow &row)
    : m_row(row)
{
    ++m_row.m_batches;
}

BitRow::Batch::~Batch()
{
    if (--m_row.m_batches > 0)
        return;
    const quint16 heldBack = std::exchange(m_row.m_heldBack, 0);
    for (int bit = 0; bit < Word::BitCount; ++bit) {
        if (Word::bitOf(heldBack, bit))
            m_row.paint(bit);
    }
}

void BitRow::paint(int bit)
{
    if (m_batches > 0) {
        m_heldBack |= quint16(1u << bit);
        return;
    }
    QPushButton *toggle = m_toggles[bit];
    const bool on = toggle->isChecked();
    toggle->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
    const QColor colour = !isActive(bit) ? Grey : on ? Green : Red;
    if (colour == m_colours[bit])
        return;
    m_colours[bit] = colour;
    // The row's style sheet picks the colour by this property; one sheet for
    // the row keeps every toggle on the row's font.
    toggle->setProperty("colour", colour.name());
    // Styling a toggle is the costly part: a toggle that has not been polished
    // yet takes the colour when it first is.
    if (toggle->testAttribute(Qt::WA_WState_Polished)) {
        toggle->style()->unpolish(toggle);
        toggle->style()->polish(toggle);
    }
}
