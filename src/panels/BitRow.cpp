/*
 * Builds the sixteen toggles and keeps their captions and colours in step with the checked bits
 * and the active mask. paint is the one place a toggle's look is set; while any Batch is alive it
 * only records the bit in m_heldBack, and the last Batch to end paints those bits. Clicks pass
 * through onToggleClicked, which honours the panel's suppress flag before emitting bitClicked.
 */
#include "panels/BitRow.h"

#include "panels/PanelState.h"
#include "widgets/Twips.h"

#include <QCoreApplication>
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
    for (int bit = 0; bit < Word::BitCount; ++bit) {
        auto *toggle = new BitToggle(bit, this);
        toggle->setObjectName(QStringLiteral("%1_%2").arg(name).arg(bit));
        // Bit 15 sits at x 0 and bit 0 at 15 × 480 = 7200 twips.
        Twips::place(*toggle, (15 - bit) * TogglePitchTwips, 0, ToggleSizeTwips, ToggleSizeTwips);
        // The bit is captured by value, so each toggle reports its own bit.
        connect(toggle, &QPushButton::clicked, this, [this, bit] { onToggleClicked(bit); });
        m_toggles[bit] = toggle;
        // A new toggle is unchecked and active, so it starts as a red "0".
        paint(bit);
    }
}

void BitRow::setActive(int bit, bool active)
{
    // Clearing bit 3 of 0xFFFF gives 0xFFF7; the toggle is repainted in both cases.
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
    for (int bit = 0; bit < Word::BitCount; ++bit)
        m_toggles[bit]->setMarked(Word::bitOf(mask, bit));
    m_mismatchMask = mask;
}

void BitRow::SetRowFromWord(quint16 word)
{
    for (int bit = 0; bit < Word::BitCount; ++bit) {
        // setChecked from code does not emit clicked, so loading a word raises no bitClicked.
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
    // Painting after the pending events shows the toggle as it stands once they have run.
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
    // Nested batches: only the outermost one to end paints.
    if (--m_row.m_batches > 0)
        return;
    // The held bits are taken and cleared before painting, so the next batch starts empty.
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
    BitToggle *toggle = m_toggles[bit];
    const bool on = toggle->isChecked();
    toggle->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
    // Inactive wins: a grey bit stays grey whether it reads 1 or 0.
    toggle->setColour(!isActive(bit) ? Grey : on ? Green : Red);
}
