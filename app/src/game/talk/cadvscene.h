#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <Eigen/Core>

#include "render/draw2d/drawcommon.h"
#include "sys/csingleton.h"

class AdvMenuModel;
class AdvPortrait;
class CAdvBitmapFont;
class CAdvUILabel;
class CCharaBase;
class CSelectWindow;
struct RubyGroup;
namespace pel {
class CContext;
class CControllerOld;
class CUICamera;
class CUIManager;
} // namespace pel

// A UI scene the owner updates and draws itself.
class CUiSceneBase {
public:
    virtual ~CUiSceneBase() = default;
    virtual void Update(float seconds) = 0;
    virtual void Draw(pel::CContext& context) = 0;
    virtual void Load() = 0;
};

// 0xAARRGGBB to red, green, blue, alpha in 0..1.
pel::Color4f ColorFromRGBA8(uint32_t argb);

// The conversation overlay: the message box with its typewriter, two name
// plates, two portraits with emotion overlays, the item picture and the
// choice window. Callers start an operation and poll the open, busy, done
// and active flags. The operations stay virtual so tests can stand in a
// journal for the scene.
class CAdvScene : public CUiSceneBase, public pel::CSingleton<CAdvScene> {
public:
    // What the scene did last.
    enum AdvOperation : int32_t {
        kOpOpening = 2,
        kOpClosing = 3,
        kOpExpression = 5,
        kOpPortraitSet = 6,
        kOpPortraitHidden = 8,
        kOpMessage = 10,
        kOpMessageWait = 11,
        kOpChoices = 12,
    };
    enum MessageStepState : int32_t { kStepReset = 0, kStepRun = 1, kStepLayout = 2, kStepFinished = 3 };

    static constexpr int32_t kModeWaitAdvance = kOpChoices;
    static constexpr int kNamePlateCount = 10;
    static constexpr int kMaxChoices = 6;
    static constexpr int kMaxQuestionChoices = 4;
    static constexpr int32_t kNoChoiceId = 38000011;
    static constexpr int32_t kLastMessageId = 38000010;
    static constexpr int32_t kMissingMessageId = 28000001;
    static constexpr float kModePlain = 256.0f;
    static constexpr int kGlyphCapacity = 4096;
    static constexpr const char16_t* kStoreNotReadyText = u"CMessageがセットアップされていません";
    static constexpr const char16_t* kInvalidIdText = u"メッセージIDが無効です ";

    struct EmotionOffset {
        float x = 0.0f;
        float y = 0.0f;
        float scale = 0.0f;
    };

    // One page of the message.
    struct PageRecord {
        int32_t count = 0;
        std::u16string text;
        std::vector<int32_t> lineStarts;
        std::vector<int32_t> waitMarks;
        std::vector<std::pair<float, float>> rubyRanges;
        int32_t rightEmotion = 0;
        int32_t leftEmotion = 0;
    };

    // Loads the scene.
    CAdvScene();
    ~CAdvScene() override;

    // Called on each close, both ways; the main game shows its HUD there.
    static void SetCloseHook(void (*hook)());

    // Clears the tapped flag; during a choice it also asks for the advance.
    void Advance()
    {
        m_tapped = 0;
        if (m_lastOp == kOpChoices) m_advanceRequested = 1;
    }

    int32_t GetChoiceResult() const { return ChoiceAnswer(m_choiceCount, m_choiceCursor); }
    // The 1-based option in that slot for the count: 2 options give
    // slot - 1, 3 or 4 the slot, 5 or 6 slot + 1, any other count 0.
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

    // The tapped flag.
    bool IsChoiceDecided() const { return m_tapped != 0; }
    // The choice window's tap.
    void DecideChoice(int32_t cursor);
    // The choice window's option count and cursor on each fill and move.
    void SetChoiceWindow(int32_t cursor, int32_t count);
    // The last operation and whether its advance was asked for.
    void SetMode(int32_t mode);
    int32_t GetMode() const { return m_lastOp; }
    bool IsModeAdvanced() const { return m_advanceRequested != 0; }
    // The choice state back to none.
    void Reset();

    virtual void Open();
    virtual void OpenImmediate();
    virtual void Close();
    virtual void CloseImmediately();
    // The done flag.
    virtual bool IsReady() const { return m_done != 0; }
    // A message running or waiting to be acknowledged.
    virtual bool IsTextShown() const
    {
        return m_busy != 0 && (m_lastOp == kOpMessage || m_lastOp == kOpMessageWait);
    }
    bool IsAnswerA() const { return m_answerA != 0; }
    bool IsAnswerB() const { return m_answerB != 0; }
    void SetAnswerFlags(bool a, bool b)
    {
        m_answerA = a ? 1 : 0;
        m_answerB = b ? 1 : 0;
    }
    void Update(float seconds) override;
    // The busy flag.
    virtual bool IsBusy() const { return m_busy != 0; }
    virtual bool IsOpen() const { return m_open != 0; }
    bool IsDone() const { return m_done != 0; }
    // The main game's decide in free play, taken on its frame.
    void RequestAdvance() { m_mainAdvance = 1; }
    bool TakeAdvanceRequest()
    {
        const bool was = m_mainAdvance != 0;
        m_mainAdvance = 0;
        return was;
    }
    void Draw(pel::CContext& context) override;
    void Load() override;

    // Texts: speed 256, 64 (fading in) or 0 (at once).
    virtual void ShowMessageRaw(std::u16string_view text, float speed);
    // With cancel locked, cancel neither hurries nor acknowledges the text.
    virtual void ShowMessageScaled(int32_t messageId, float speed, bool cancelLocked);
    // The message text as given.
    virtual std::u16string GetCurrentText() const { return m_text; }
    // Its copy for the rule layer's byte texts.
    const std::string& GetNarrowText() const { return m_narrow; }
    // The map's freeze drops the text not yet shown.
    void ClearPendingText() { m_text.clear(); }
    virtual void ShowMessageWithChoiceTexts(std::u16string_view text,
                                            const std::array<std::u16string, kMaxQuestionChoices>& choices);
    virtual void ShowChoicesText(const std::array<std::u16string, kMaxChoices>& choices);
    virtual void ShowMessageWithChoices(int32_t messageId, const std::array<int32_t, kMaxChoices>& choices);
    virtual void ShowChoices(const std::array<int32_t, kMaxChoices>& choices);
    virtual void SetChoiceAutoClose(bool flag);
    bool IsChoiceOpen() const;
    virtual void ShowChoiceBase();
    virtual void ResetChoiceWindow();

    // Sides: 0 right, 1 left; others are ignored. Colour sets 0..2.
    virtual void SetSpeakerNameById(int32_t messageId, int32_t colourSet, int32_t side);
    virtual void SetSpeakerNameText(std::u16string_view name, int32_t colourSet, int32_t side);
    virtual void ClearSpeakerText(int32_t side);
    virtual void BlankSpeakerText(int32_t side);
    // Slots 0..9 of the markup's substitution strings.
    virtual void SetSubstitution(int32_t slot, std::u16string_view text);
    virtual void SetPortrait(int32_t portrait, int32_t side);
    virtual void ClearPortraitPicture(int32_t side);
    virtual void HidePortrait(int32_t side);
    virtual void SetActiveSpeaker(int32_t side);
    virtual void SetExpressionShown(bool shown, int32_t side);
    virtual void SetPortraitExpression(int32_t side, int32_t expression);
    virtual void ShowEmotion(int32_t emotion, const EmotionOffset& offset, int32_t side);
    virtual void HideEmotion(int32_t side);
    // -1 hides the item picture.
    virtual void ShowItem(int32_t item);

    // The mood icon over a character with no time-out, and its removal;
    // nothing while there is no icon scene.
    virtual void ShowMoodIcon(CCharaBase* chara, int32_t icon, int32_t loop, int32_t silent);
    virtual void HideCharaMoodIcon(CCharaBase* chara);

    // The option setters: a clear option enables the feature.
    void SetRubyShown(int option);
    void SetExpressionNodesEnabled(int option);
    void SetPicturesEnabled(int option);

    // The three labels once more without their clip (over a shop's models).
    void DrawLabels(pel::CContext& context);

    // With page input off the player's buttons do not reach the pages: the
    // owner decides when the text closes.
    void SetPageInputOff(bool off) { m_pageInputOff = off ? 1 : 0; }
    bool IsPageInputOff() const { return m_pageInputOff != 0; }

    // The active flag: a conversation is under way.
    bool IsActive() const { return m_active != 0; }
    void SetActive(bool active) { m_active = active ? 1 : 0; }

    // Read by tests and by the owners' draw passes.
    AdvMenuModel* GetMenu() const { return m_menu.get(); }
    CAdvUILabel* GetLabel(int index) const;
    AdvPortrait* GetPortraitRecord(int side) const;
    CSelectWindow* GetSelectWindow() const { return m_select.get(); }
    pel::CUIManager* GetUiManager() const { return m_ui.get(); }
    pel::CUICamera* GetCamera() const { return m_camera.get(); }
    int32_t GetPortraitIndex(int side) const { return IsSide(side) ? m_portraitIndex[size_t(side)] : -1; }
    int32_t GetActiveSpeaker() const { return m_activeSpeaker; }
    int32_t GetStepState() const { return m_stepState; }
    int32_t GetPageIndex() const { return m_pageIndex; }
    int32_t GetRubyIndex() const { return m_rubyIndex; }
    const std::vector<std::unique_ptr<PageRecord>>& GetPages() const { return m_pages; }
    bool IsWaitingAtMark() const { return m_waiting != 0; }
    bool IsRubyShown() const { return m_rubyShown != 0; }
    bool AreExpressionNodesEnabled() const { return m_expressionsEnabled != 0; }
    bool ArePicturesEnabled() const { return m_picturesEnabled != 0; }
    const Eigen::Vector3f& GetRestPosition() const { return m_restPosition; }

    // The pipeline of a message, reachable for tests.
    static void ReplaceControlTags(std::u16string& text);
    static void ParseEmotionTags(PageRecord& page);

protected:
    // A scene without its parts, for stand-ins in tests.
    struct StandIn {};
    explicit CAdvScene(StandIn);

private:
    using LaneA = void (CAdvScene::*)(float);
    using LaneB = bool (CAdvScene::*)(float);

    static bool IsSide(int side) { return side == 0 || side == 1; }
    void Begin(int32_t operation);
    void Finish();
    void EnterTalk();
    void PrepareOpen();
    void StepOpen(float step);
    void StepClose(float step);
    void ResetAtClose();
    void ResetAfterClose();
    void ApplySpeakerColours();
    void ShowText(std::u16string_view text, int32_t colourSet, int32_t side);
    bool StepNameLabel(float step);
    void ApplyPortrait(int32_t index, int32_t side);
    bool StepPortraitAppear(float step);
    bool StepPortraitLeave(float step);
    void SetupNameLabels();
    void SetupMessageLabel();
    void ReadOptions();

    void StepMessage(float step);
    void SplitPages();
    void LayoutPages();
    void StepTypewriter(float step);
    void StepPageTurn(float step);
    void StepWaitAck(float step);
    void StepRubyFade(CAdvBitmapFont& font, int32_t revealed, int k);
    static int32_t ReadingGlyphs(const CAdvBitmapFont& font, const RubyGroup& group);
    void ApplyPageEmotions(const PageRecord& page);
    void ClearPages();
    void ShowPageText(const PageRecord& page);
    void MessageToRest();
    void StartChoice();
    void StepChoice(float step);
    void PutMessageNow(std::u16string text);
    void Relayout(int label);
    void SetMessageAlpha(float alpha);
    void SetCursorShown(bool shown);
    uint32_t Triggered() const;
    uint32_t Released() const;
    uint32_t Repeated() const;

    LaneA m_laneA = nullptr;
    LaneB m_laneB = nullptr;
    LaneB m_laneC = nullptr;
    std::vector<LaneA> m_steps;
    std::vector<std::unique_ptr<PageRecord>> m_pages;
    int32_t m_lastOp = 0;
    uint8_t m_open = 0;
    uint8_t m_pageInputOff = 0;
    uint8_t m_active = 0;
    uint8_t m_busy = 0;
    uint8_t m_done = 0;
    std::unique_ptr<AdvMenuModel> m_menu;
    std::array<std::unique_ptr<CAdvUILabel>, 3> m_labels;
    std::array<std::unique_ptr<AdvPortrait>, 2> m_portraits;
    std::unique_ptr<pel::CUIManager> m_ui;
    std::unique_ptr<CSelectWindow> m_select;
    std::array<int32_t, 2> m_portraitIndex{};
    pel::Color4f m_messageColour;
    std::array<pel::Color4f, 3> m_nameText;
    std::array<pel::Color4f, 3> m_nameOutline;
    // Outline 0 and 1, then the four gradient colours.
    std::array<std::array<pel::Color4f, 6>, 2> m_sideColours{};
    Eigen::Vector3f m_restPosition = Eigen::Vector3f::Zero();
    std::array<uint8_t, 2> m_appearRequest{};
    std::array<uint8_t, 2> m_leaveRequest{};
    int32_t m_activeSpeaker = 0;
    int32_t m_stepState = kStepReset;
    int32_t m_revealed = 0;
    int32_t m_lineIndex = 0;
    int32_t m_waitIndex = 0;
    int32_t m_pageIndex = 0;
    int32_t m_stepIndex = 0;
    int32_t m_rubyIndex = 0;
    int32_t m_closeDelay = 0;
    float m_glyphsPerFrame = 1.0f;
    float m_fadeFrames = 1.0f;
    float m_fadeStep = 1.0f;
    uint8_t m_instant = 0;
    uint8_t m_advanceRequested = 0;
    uint8_t m_waiting = 0;
    uint8_t m_skipFirstChoiceFrame = 0;
    uint8_t m_closeWait = 0;
    uint8_t m_cancelLocked = 0;
    uint8_t m_fastForward = 0;
    uint8_t m_skipLatch = 0;
    uint8_t m_lineSound = 1;
    uint8_t m_talkWasOn = 0;
    std::u16string m_text;
    // The text with its control tags replaced, split into the pages.
    std::u16string m_work;
    std::string m_narrow;
    int32_t m_plateSide = 0;
    pel::CControllerOld* m_input = nullptr;
    std::unique_ptr<pel::CUICamera> m_camera;
    uint8_t m_rubyShown = 0;
    uint8_t m_expressionsEnabled = 1;
    uint8_t m_picturesEnabled = 1;
    uint8_t m_tapped = 0;
    std::array<pel::Color4f, 3> m_labelColours{};

    int32_t m_choiceCursor = 0;
    int32_t m_choiceCount = 0;
    uint8_t m_answerA = 0;
    uint8_t m_answerB = 0;
    uint8_t m_mainAdvance = 0;
    bool m_links = false;
};
