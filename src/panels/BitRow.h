#pragma once

#include "chip/Word.h"
#include "panels/BitToggle.h"

#include <QColor>
#include <QWidget>
#include <array>

struct PanelState;

// Sixteen toggle buttons showing a register word, bit 15 leftmost. A set bit
// reads "1" and a clear one "0"; an active bit is green when set and red when
// clear, an inactive bit (one the chip or part does not use) stays grey but
// still counts in the value. Each toggle is named "<row>_<bit>".
class BitRow : public QWidget
{
    Q_OBJECT

public:
    static const QColor Green;
    static const QColor Red;
    static const QColor Grey;

    // Toggle geometry in twips: square toggles, one every 480.
    static constexpr int ToggleSizeTwips = 495;
    static constexpr int TogglePitchTwips = 480;
    static constexpr int WidthTwips = TogglePitchTwips * 15 + ToggleSizeTwips;

    BitRow(const QString &name, PanelState &state, QWidget *parent);

    // Holds back the toggles' captions and colours while a flow changes the
    // row in several steps (all bits active, then some grey again): when the
    // last batch ends, only the toggles whose bit or colour differs from what
    // they show are repainted.
    class Batch
    {
    public:
        explicit Batch(BitRow &row);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        BitRow &m_row;
    };

    BitToggle *toggle(int bit) const { return m_toggles[bit]; }

    void setActive(int bit, bool active);
    void setActiveMask(quint16 mask);
    bool isActive(int bit) const { return Word::bitOf(m_activeMask, bit); }
    void setBitToolTip(int bit, const QString &text);
    // The back colour a toggle shows, once no batch holds it back.
    QColor colour(int bit) const { return m_toggles[bit]->colour(); }

    // Outlines the toggles of the bits set in mask (a verified write read
    // back differently there); 0 clears the outline. The colours stay.
    void markMismatch(quint16 mask);
    quint16 mismatchMask() const { return m_mismatchMask; }

    void SetRowFromWord(quint16 word);
    void SetRowFromNumber(qint64 number);
    quint16 RowValue() const;

signals:
    // The user flipped a toggle and the row has repainted it; not emitted
    // while the panel state suppresses bit events.
    void bitClicked(int bit);

private:
    void onToggleClicked(int bit);
    void paint(int bit);

    PanelState &m_state;
    int m_batches = 0;
    quint16 m_heldBack = 0; // bits to paint when the batch ends
    std::array<BitToggle *, Word::BitCount> m_toggles{};
    quint16 m_activeMask = 0xFFFF;
    quint16 m_mismatchMask = 0;
};
