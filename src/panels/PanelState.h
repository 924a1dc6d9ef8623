#pragma once

// State that the register panels and the timed services share. Form2 owns one
// and hands it down by reference.
struct PanelState
{
    // While set, the click logic of the bit toggles does nothing: every flow
    // that changes toggles from code holds a BitEventBlocker meanwhile.
    bool SuppressBitEvents = false;
};

// Sets SuppressBitEvents for as long as it lives and then puts back what was
// there before, so that flows nest (the way QSignalBlocker does for signals).
class BitEventBlocker
{
public:
    explicit BitEventBlocker(PanelState &state)
        : m_state(state)
        , m_was(state.SuppressBitEvents)
    {
        m_state.SuppressBitEvents = true;
    }
    ~BitEventBlocker() { m_state.SuppressBitEvents = m_was; }

    BitEventBlocker(const BitEventBlocker &) = delete;
    BitEventBlocker &operator=(const BitEventBlocker &) = delete;

private:
    PanelState &m_state;
    bool m_was;
};
