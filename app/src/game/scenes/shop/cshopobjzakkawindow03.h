#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/scenes/shop/panelsteps.h"
#include "game/scenes/shop/shopchoicesteps.h"
#include "ui/scene/cruishopobj.h"

class CShopObj_item_big;
class CShopObj_zakka_btn;

// How a confirmation panel is built; read once by its constructor.
struct SZakkaWindow03Desc {
    const CRShopSortData* entry = nullptr;
    int32_t reserved = 1;
    // 1 puts the pad cursor on yes when the choice starts, any other
    // value on no.
    int32_t defaultChoice = 1;
    // 0 yes, 1 no: highlighted at Open.
    int32_t initialChoice = 0;
    bool hideMoney = false;
    bool rememberChoice = false;
    // The pad's cancel closes the panel by itself.
    bool cancelCloses = false;
    bool decideEnabled = true;
    // 28000001: the purchase question, or the sale question in a selling shop.
    uint32_t messageId = 28000001;
    // The request only checks; the animal picture stands for the item.
    bool checkOnly = false;
    // Yes succeeds without any request.
    bool noRequest = false;
    bool purchaseSound = false;
};

// Asks whether to buy (or sell) one piece of a goods row and sends the
// request on yes; a refusal lets the clerk say its line. The owner: SetItemInfo,
// Open, show it; IsOpenDone then OnOpenDone; wait for IsFinished (or,
// while IsBusy, its own cancel); Close; IsCloseDone; GetResult;
// OnCloseDone; hide it. Touch 0x41F50000 + n becomes SetChoice (n) then
// Decide.
class CShopObj_zakka_window_03 : public CRUIShopObj, public shopchoice::Steps {
public:
    static constexpr const char* kModelName = "zakka_window_03.zem";
    static constexpr int32_t kTouchEventBase = 0x41F50000;
    static constexpr int kMoneyNode = 12;
    static constexpr int kMoneyAfterNode = 17;
    static constexpr int kMessageNode = 20;
    static constexpr int kNameNode = 23;
    static constexpr int kItemPanelNode = 29;
    static constexpr int kPictureNode = 7;
    static constexpr int kNoPanelNode = 4;
    static constexpr int kButtonNodes[2] = {26, 27};
    static constexpr int32_t kWrapCharge = 100;

    struct Work : shoppanel::PanelWork {
        bool bought = false;
        bool close = false;
    };

    CShopObj_zakka_window_03(CRUIBaseScene* scene, const SZakkaWindow03Desc& desc);
    ~CShopObj_zakka_window_03() override;

    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void Update(float seconds) override;
    void SetVisible(bool visible) override;
    void SetTouchEnable(bool enable) override;

    void SetItemInfo(const CRShopSortData* entry, const std::u16string* text = nullptr);
    void SetWrapInfo(int32_t item, bool noCharge);
    void SetTexts(uint32_t messageId, uint32_t yesCaption, uint32_t noCaption);
    void Open(const CRShopSortData* entry);
    bool IsOpenDone();
    void OnOpenDone();
    void SetChoice(int32_t choice);
    void Decide();
    void Close();
    bool IsCloseDone();
    void OnCloseDone();
    bool IsBusy() const { return m_work.step < kStepCancel; }
    bool GetResult() const { return m_work.bought; }
    void Resume();
    void StepConfirm(float seconds);
    // The owner's touch events while the panel is shown: 0x41F50000 yes and
    // 0x41F50001 no, chosen then decided. True when the event was the
    // panel's.
    bool HandleTouch(int32_t event);

    const Work& GetWork() const { return m_work; }
    bool IsFinished() const { return m_work.finished; }
    bool IsInputActive() const { return m_inputActive; }
    int32_t GetChoice() const { return m_choice; }
    void SetMoneyShown(bool on) { m_drawMoney = on; }
    // Yes succeeds without any request.
    void SetNoRequest(bool on) { m_noRequest = on; }
    CShopObj_zakka_btn* GetButton(int index) const;
    CShopObj_item_big* GetItemPanel() const { return m_itemPanel.get(); }
    // The picture's scale factor s (x s, y 2 s) by animal type.
    static float AnimalPictureScale(int32_t animalType);

private:
    void ShowHighlights();
    void BlinkButtons();
    void ApplyDecide();
    void ShadeTo(float alpha);
    bool IsSelling() const;

    std::shared_ptr<CShopObj_item_big> m_itemPanel;
    std::array<std::shared_ptr<CShopObj_zakka_btn>, 2> m_buttons;
    Work m_work;
    const CRShopSortData* m_entry = nullptr;
    int32_t m_choice = 0;
    int32_t m_initialChoice = 0;
    int32_t m_defaultChoice = 1;
    int32_t m_rememberedChoice = 0;
    CRUIColorLerp m_shade;
    bool m_remember = false;
    bool m_cancelCloses = false;
    bool m_decideEnabled = true;
    bool m_checkOnly = false;
    bool m_noRequest = false;
    bool m_purchaseSound = false;
    bool m_hideMoney = false;
    bool m_inputActive = false;
    bool m_drawMoney = true;
};
