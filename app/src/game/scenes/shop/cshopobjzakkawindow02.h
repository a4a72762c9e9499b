#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/scenes/shop/panelsteps.h"
#include "ui/scene/cruishopobj.h"

class CShopObj_item_big;
class CShopObj_zakka_assign;
class CShopObj_zakka_btn;
struct CookParamRow;

// The cooking scene's stored item: the recipe whose dish (word 2) is
// shown, how many there are, and the list order (0 and 1 also choose the
// wording).
struct SCookRowInfo {
    const CookParamRow* recipe = nullptr;
    int32_t count = 0;
    int32_t order = 0;
};

// How a purchase panel is built; read once by its constructor.
struct SZakkaWindow02Desc {
    CRShopSortData* entry = nullptr;
    // None: purchase mode.
    const SCookRowInfo* stored = nullptr;
    CRUIBaseObj* parent = nullptr;
    int32_t start = 1;
    // 1 puts the pad cursor on the buy button when the choice starts, any
    // other value on cancel.
    int32_t defaultChoice = 1;
    // 1 buy, 2 cancel.
    int32_t initialChoice = 1;
    bool rememberChoice = false;
};

// Buys a counted quantity of one goods row: the picker, the money now and
// after, the held counts and buy / cancel. In stored-item mode it only
// shows an item and its count and asks yes or no. The owner: Open and
// SetItem, show it; IsOpenDone then OnOpenDone; wait for IsFinished (or,
// while IsBusy, its own cancel); Close; IsCloseDone; OnCloseDone; hide it.
class CShopObj_zakka_window_02 : public CRUIShopObj, public shoppanel::CountPanelSteps {
public:
    static constexpr const char* kModelName = "zakka_window_02.zem";
    static constexpr int32_t kTouchEventBase = 0x41F50000;
    static constexpr int kMoneyNode = 8;
    static constexpr int kMoneyAfterNode = 18;
    static constexpr int kStoredCaptionNode = 11;
    static constexpr int kStoredWordingNode = 21;
    static constexpr int kHeadingNode = 24;
    static constexpr int kNameNode = 27;
    static constexpr int kRucksackNode = 35;
    static constexpr int kStorageNode = 39;
    static constexpr int kPickerNode = 32;
    static constexpr int kItemPanelNode = 33;
    static constexpr int kButtonNodes[2] = {30, 31};
    static constexpr int kKindNode = 38;
    static constexpr int32_t kChoiceBuy = 1;
    static constexpr int32_t kChoiceCancel = 2;
    static constexpr int32_t kStepDone = 3000;

    struct Work : shoppanel::PanelWork {
        bool buyChosen = false;
        bool bought = false;
        bool close = false;
    };

    CShopObj_zakka_window_02(CRUIBaseScene* scene, const SZakkaWindow02Desc& desc);
    ~CShopObj_zakka_window_02() override;

    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void Update(float seconds) override;
    void SetVisible(bool visible) override;
    void SetTouchEnable(bool enable) override;

    void SetItem(CRShopSortData* entry);
    void SetStoredItem(const SCookRowInfo* stored);
    void Open(CRShopSortData* entry);
    bool IsOpenDone();
    void OnOpenDone();
    void SetChoice(int32_t choice);
    void SetAssignValue(int32_t digit);
    void IncreaseCount();
    void DecreaseCount();
    void Decide();
    bool IsBusy() const { return m_work.step < kStepDefault; }
    void Close();
    bool IsCloseDone();
    void OnCloseDone();
    void StepPurchase(float seconds);
    // The owner's touch events while the panel is shown: 0x41F50000 buy and
    // 0x41F50001 cancel, each chosen then decided; the picker's digits and
    // arrows. True when the event was the panel's.
    bool HandleTouch(int32_t event);
    // 0 in stored-item mode; else the owner scene's answer to the request.
    int BuyNow();

    const Work& GetWork() const { return m_work; }
    bool IsFinished() const { return m_work.finished; }
    int32_t GetChoice() const { return m_choice; }
    void SetMoneyShown(bool on) { m_drawMoney = on; }
    CShopObj_zakka_assign* GetPicker() const { return m_picker.get(); }
    CShopObj_zakka_btn* GetButton(int index) const;
    // The purchase-kind tile (column, row) of a handler; false for none.
    static bool KindTile(int32_t handler, int& column, int& row);

private:
    void ShowHighlights(bool picker);
    void BlinkButtons();
    void Purchase();
    void ApplyResult(int code);
    void ShowStockCount(int32_t item, int32_t tool);
    void ShadeTo(float alpha);
    void ShowNode(int node, bool shown);

    std::shared_ptr<CShopObj_item_big> m_itemPanel;
    std::shared_ptr<CShopObj_zakka_assign> m_picker;
    std::array<std::shared_ptr<CShopObj_zakka_btn>, 2> m_buttons;
    Work m_work;
    CRShopSortData* m_entry = nullptr;
    bool m_storedMode = false;
    int32_t m_choice = kChoiceBuy;
    int32_t m_initialChoice = kChoiceBuy;
    int32_t m_defaultChoice = 1;
    int32_t m_rememberedChoice = 0;
    CRUIColorLerp m_shade;
    bool m_remember = false;
    bool m_drawMoney = true;
};
