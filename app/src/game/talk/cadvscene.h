#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sys/csingleton.h"

class CCharaBase;
namespace pel {
class CContext;
}

// The conversation scene: it shows the texts, choices, names and portraits
// of the event scripts and is what the player answers. Only the rule
// layer's side of it exists so far: the choice window's cursor, option
// count and decided flag that the message window reads (inline, so the
// rule layer's runtime needs no link to this area), and the operations the
// script commands call, which do nothing here beyond keeping the shown text.
// Nothing creates a scene yet, so callers take their no-scene path.
class CAdvScene : public pel::CSingleton<CAdvScene> {
public:
    // The mode whose advance the scene remembers.
    static constexpr int32_t kModeWaitAdvance = 12;
    // Plates 0..9 of the markup's replaceable names.
    static constexpr int kNamePlateCount = 10;
    static constexpr int kMaxChoices = 6;
    static constexpr int kMaxQuestionChoices = 4;
    // A choice id that offers nothing.
    static constexpr int32_t kNoChoiceId = 38000011;
    // Ids above the last message show this one instead.
    static constexpr int32_t kLastMessageId = 38000010;
    static constexpr int32_t kMissingMessageId = 28000001;
    // The ordinary text mode; 64 and 0 change how a text is revealed and
    // closed.
    static constexpr float kModePlain = 256.0f;

    // The offset and scale of a mood effect.
    struct EmotionOffset {
        float x = 0.0f;
        float y = 0.0f;
        float scale = 0.0f;
    };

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
    int32_t GetChoiceResult() const { return ChoiceAnswer(m_choiceCount, m_choiceCursor); }
    // The same rule for any count and cursor slot of the choice window: the
    // 1-based number of the option in that slot.
    static int32_t ChoiceAnswer(int32_t count, int32_t cursorSlot)
    {
        switch (count) {
        case 2: return cursorSlot - 1;
        case 3:
        case 4: return cursorSlot;
        case 5:
        case 6: return cursorSlot + 1;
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

    // Opening and closing the conversation (the field pauses while open).
    virtual void Open() {}
    virtual void OpenAtOnce() {}
    virtual void Close() {}
    // Whether the scene has caught up with the last request (opened,
    // closed, text read); the field scene waits for it.
    virtual bool IsReady() const { return true; }
    // Whether a text is on screen.
    virtual bool IsTextShown() const { return false; }
    // How the player answered a button prompt: one way (A) or the other
    // (B); both clear until an answer comes.
    bool IsAnswerA() const { return m_answerA != 0; }
    bool IsAnswerB() const { return m_answerB != 0; }
    void SetAnswerFlags(bool a, bool b)
    {
        m_answerA = a ? 1 : 0;
        m_answerB = b ? 1 : 0;
    }
    // One frame of the scene.
    virtual void Update(float /*seconds*/) {}
    // Something is shown or under way; the field menu waits.
    virtual bool IsBusy() const { return false; }
    // Decide was pressed in free play; the scene takes it on its frame.
    void RequestAdvance() { m_advanceRequested = 1; }
    bool TakeAdvanceRequest()
    {
        const bool was = m_advanceRequested != 0;
        m_advanceRequested = 0;
        return was;
    }
    virtual void Draw(pel::CContext& /*context*/) {}

    // Texts. The text the scene holds is what the rule layer's window
    // mirrors.
    virtual void ShowTextWithMode(std::u16string_view text, float mode);
    // With the cancel flag set, cancel does not close the text.
    virtual void ShowMessageScaled(int32_t messageId, float mode, bool cancelKeepsText);
    virtual std::u16string GetCurrentText() const { return m_text; }
    // Forgets the text not yet shown.
    void ClearPendingText() { m_text.clear(); }
    // Empty strings are no choice.
    virtual void ShowQuestion(std::u16string_view /*question*/,
                              const std::array<std::u16string, kMaxQuestionChoices>& /*choices*/)
    {
    }
    virtual void ShowChoiceTexts(const std::array<std::u16string, kMaxChoices>& /*choices*/) {}
    // kNoChoiceId is no choice.
    virtual void ShowMessageWithChoices(int32_t /*questionId*/, const std::array<int32_t, kMaxChoices>& /*choices*/) {}
    virtual void ShowChoiceIds(const std::array<int32_t, kMaxChoices>& /*choices*/) {}
    // Row emptying of the choice window when the flag is set.
    virtual void ResetChoices(bool /*flag*/) {}

    // Speakers, sides 0 and 1.
    virtual void ShowMessageText(std::u16string_view /*name*/, int32_t /*colour*/, int32_t /*side*/) {}
    virtual void ClearSpeakerText(int32_t /*side*/) {}
    virtual void SetPortrait(int32_t /*portrait*/, int32_t /*side*/) {}
    virtual void HidePortrait(int32_t /*side*/) {}
    virtual void SetActiveSide(int32_t /*side*/) {}
    virtual void SetPortraitExpression(int32_t /*side*/, int32_t /*expression*/) {}
    // Appear (true) or leave animation.
    virtual void SetPortraitShown(bool /*appear*/, int32_t /*side*/) {}
    virtual void ShowEmotion(int32_t /*emotion*/, const EmotionOffset& /*offset*/, int32_t /*side*/) {}
    virtual void StopEmotion(int32_t /*side*/) {}
    // -1 hides the picture.
    virtual void SetPicture(int32_t /*picture*/) {}
    // Plates outside 0..9 are ignored.
    virtual void SetNamePlate(int32_t /*plate*/, std::u16string_view /*text*/) {}

    // The mood icon over a character (icon types 0..15; `loop` and
    // `silent` as flags), with no time-out, and its removal; nothing while
    // there is no icon scene.
    virtual void ShowMoodIcon(CCharaBase* chara, int32_t icon, int32_t loop, int32_t silent);
    virtual void HideCharaMoodIcon(CCharaBase* chara);

    // A conversation is under way: the user's portraits are not swapped.
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

private:
    int32_t m_mode = 0;
    uint8_t m_modeAdvanced = 0;
    int32_t m_choiceCursor = 0;
    int32_t m_choiceCount = 0;
    uint8_t m_choiceDecided = 0;
    uint8_t m_answerA = 0;
    uint8_t m_answerB = 0;
    std::u16string m_text;
    uint8_t m_advanceRequested = 0;
    bool m_active = false;
};
