#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "ui/scene/cruishopobj.h"

class CShopObj_zakka_btn;

// How a two-choice window is built; read once by its constructor.
struct SZakkaWindow04Desc {
    // Owners that set the text later with SetTexts pass 28000001.
    uint32_t messageId = 28000001;
    // 1 puts the pad cursor on the first button when input starts, any
    // other value on the second.
    uint32_t defaultChoice = 1;
    // The button highlighted when the window opens: 0 or 1.
    int32_t initialChoice = 0;
    // Pad input starts on the button last chosen by pad.
    bool rememberChoice = false;
    // Deciding the first button plays the purchase sound.
    bool purchaseSound = false;
    // The window closes itself on the pad's cancel.
    bool cancelCloses = false;
    // The field HUD's money display is drawn with the window.
    bool drawMoney = false;
    // 28000000 takes the caption set's default.
    uint32_t firstCaptionId = 28000000;
    uint32_t secondCaptionId = 28000000;
    uint32_t drawPriority = 0;
    // Default captions: false 15000495 / 15000488, true 15000489 / 15000490.
    bool altCaptions = false;
    std::string_view layoutName = "zakka_window_04.zem";
};

// One question over two buttons, the first for yes and the second for no.
// The owner builds it once, then for every question: SetTexts, Init, Open;
// updates until IsOpenDone, then OnOpenDone; waits for IsFinished (or its
// own cancel); Close (true); updates until IsCloseDone; reads IsAccepted;
// OnCloseDone. Touch reaches it through the owner: events 0x41F50000 and
// 0x41F50001 become SetChoice then Decide while the window is visible.
class CShopObj_zakka_window_04 : public CRUIShopObj {
public:
    static constexpr uint32_t kDefaultCaption = 28000000;
    static constexpr int32_t kTouchEventBase = 0x41F50000;
    static constexpr int32_t kStepAppear = 0;
    static constexpr int32_t kStepSettle = 1;
    static constexpr int32_t kStepDefault = 100;
    static constexpr int32_t kStepInput = 101;
    static constexpr int32_t kStepClose = 1000;
    static constexpr int32_t kStepLeave = 1001;
    static constexpr int32_t kStepDone = 3000;

    using StateFn = void (CShopObj_zakka_window_04::*)(float seconds);

    // Cleared whenever the step machine restarts.
    struct Work {
        int32_t step = 0;
        int32_t frames = 0;
        bool finished = false;
        bool accepted = false;
    };

    CShopObj_zakka_window_04(CRUIBaseScene* scene, const SZakkaWindow04Desc& desc);
    ~CShopObj_zakka_window_04() override;

    // The HUD's money display, with the money switch.
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void Update(float seconds) override;
    // Each button's touch follows `enable` while the button is shown.
    void SetTouchEnable(bool enable) override;

    // Called by every owner right before Open.
    void Init() {}
    void SetTexts(uint32_t messageId, uint32_t firstCaptionId, uint32_t secondCaptionId);
    void SetMessage(uint32_t messageId);
    void Open();
    bool IsOpenDone();
    void OnOpenDone();
    void SetChoice(int32_t index);
    void Decide();
    void Close(bool withSound);
    bool IsCloseDone();
    void OnCloseDone();
    void StepChoice(float seconds);

    bool IsFinished() const { return m_work.finished; }
    bool IsAccepted() const { return m_work.accepted; }
    int32_t GetChoice() const { return m_choice; }
    const Work& GetWork() const { return m_work; }
    CShopObj_zakka_btn* GetButton(int index) const;
    // The first button decides with the plain decide sound although the
    // purchase sound is asked for.
    void SetPlainDecide(bool on) { m_plainDecide = on; }
    // The field HUD's money display with the window.
    void SetMoneyShown(bool on) { m_drawMoney = on; }

private:
    void ShowHighlights();
    void BlinkButtons();
    void ApplyDecide();

    std::array<std::shared_ptr<CShopObj_zakka_btn>, 2> m_buttons;
    StateFn m_state = nullptr;
    Work m_work;
    int32_t m_choice = 0;
    int32_t m_initialChoice = 0;
    uint32_t m_defaultChoice = 1;
    // 0 none, 1 the first button, 2 the second.
    int32_t m_rememberedChoice = 0;
    bool m_remember = false;
    bool m_purchaseSound = false;
    bool m_cancelCloses = false;
    bool m_drawMoney = false;
    bool m_plainDecide = false;
};
