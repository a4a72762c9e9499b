#pragma once

#include <cstdint>
#include <memory>

#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibaseobj.h"

namespace pel {
class CBone;
}

class CAdvUILabel;

// Where a tab button hangs, its number and its caption's label.
struct SZakkaBtnDesc {
    pel::CBone* parentNode = nullptr;
    int32_t buttonIndex = 0;
    // Of the button's model, as of its window's.
    int32_t drawPriority = 0;
    // The caption's parameters; its model and text node are the button's.
    SLabelDesc label;
};

// The tab and choice button of the shop-style screens: a tap sends the
// scene 0x41F50000 + its number, and its highlight blinks while shown.
class CShopObj_zakka_btn : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "zakka_btn.zem";
    static constexpr int32_t kTouchEventBase = 0x41F50000;
    static constexpr size_t kStateWorkSize = 128;
    using StateFn = void (*)(CShopObj_zakka_btn& button, float seconds);

    // Passes its taps to the scene's touch events.
    class CZakkaBtnObjTouch : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    CShopObj_zakka_btn(CRUIBaseScene* scene, const SZakkaBtnDesc& desc);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    // Runs the state function.
    void Update(float seconds) override;
    void OnShow() override;
    void OnHide() override;
    void SetTouchEnable(bool enable) override;

    void SetCaptionById(int32_t messageId);
    // Once a frame while the button is visible in the tree: the highlight
    // rises over 20 frames and falls over 20.
    void UpdateBlink();
    // The work area and the blink back to their start.
    void ResetWork();

    int32_t GetButtonIndex() const { return buttonIndex; }
    CZakkaBtnObjTouch* GetTouch() const { return touch.get(); }
    CAdvUILabel* GetCaption() const { return m_caption; }
    int32_t GetBlinkPhase() const { return blinkPhase; }
    float GetBlinkValue() const { return blinkValue; }

    // The state function every button starts with.
    static void UpdateShownState(CShopObj_zakka_btn& button, float seconds);

protected:
    int32_t buttonIndex = 0;
    uint8_t stateWork[kStateWorkSize] = {};
    StateFn stateFn = nullptr;
    std::shared_ptr<CZakkaBtnObjTouch> touch;
    int32_t blinkPhase = 0;
    float blinkValue = 0.0f;

private:
    void ShowLook(bool highlighted);
    CAdvUILabel* m_caption = nullptr;
};
