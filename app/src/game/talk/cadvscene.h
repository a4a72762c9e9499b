#pragma once

#include <cstdint>

#include "sys/csingleton.h"

// The conversation scene as the rule layer's message window reads it while
// a choice is pending: the choice window's cursor and option count and its
// decided flag. Only that part exists so far; nothing creates a scene yet,
// so the window takes its no-scene path. What the window reads is inline so
// that the rule layer needs no link to this area.
class CAdvScene : public pel::CSingleton<CAdvScene> {
public:
    // The mode whose advance the scene remembers.
    static constexpr int32_t kModeWaitAdvance = 12;

    CAdvScene() = default;
    ~CAdvScene() override;

    // Clears the choice-decided flag; in mode 12 it also marks that mode
    // as advanced.
    void Advance()
    {
        m_choiceDecided = 0;
        if (m_mode == kModeWaitAdvance) {
            m_modeAdvanced = 1;
        }
    }

    // The answer for the rule layer from the choice window's cursor and
    // option count: 2 options give cursor - 1, 3 or 4 the cursor, 5 or 6
    // cursor + 1, any other count 0.
    int32_t GetChoiceResult() const
    {
        switch (m_choiceCount) {
        case 2: return m_choiceCursor - 1;
        case 3:
        case 4: return m_choiceCursor;
        case 5:
        case 6: return m_choiceCursor + 1;
        default: return 0;
        }
    }

    bool IsChoiceDecided() const { return m_choiceDecided != 0; }

    // The choice window's decide handler.
    void DecideChoice(int32_t cursor);
    // The choice window's rows and cursor as it opens.
    void SetChoiceWindow(int32_t cursor, int32_t count);
    void SetMode(int32_t mode);
    int32_t GetMode() const { return m_mode; }
    bool IsModeAdvanced() const { return m_modeAdvanced != 0; }
    // Back to a fresh scene: no choice decided, no mode.
    void Reset();

private:
    int32_t m_mode = 0;
    uint8_t m_modeAdvanced = 0;
    int32_t m_choiceCursor = 0;
    int32_t m_choiceCount = 0;
    uint8_t m_choiceDecided = 0;
};
