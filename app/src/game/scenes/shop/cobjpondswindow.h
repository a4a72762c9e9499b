#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "game/scenes/shop/panelsteps.h"
#include "ui/crshopsortdata.h"
#include "ui/scene/cruishopobj.h"

namespace pel {
class CBone;
} // namespace pel

class CRUISortBase;
class CShopObj_item_big;
class CShopObj_zakka_assign;
class CShopObj_zakka_btn;

// The pond's three offers by menu row: the fish, the script variable that
// holds its stock and the button caption.
struct PondOffer {
    int32_t item = 0;
    uint32_t stockVariable = 0;
    int32_t caption = 0;
};
inline constexpr std::array<PondOffer, 3> kPondOffers = {
    {{189, 943, 29000014}, {190, 942, 29000016}, {191, 941, 29000018}}};

// The stock of an offered fish; 0 for any other item or below 0.
int32_t GetPondStock(int32_t item);
void SetPondStock(int32_t item, int32_t stock);
// The shop table's row that hands the item over: the first with word 16
// set, word 17 = 1 and word 18 the item; null when the table has none.
const ShopParamRow* FindPondGoodsRow(int32_t item);

struct SPondsWindow01Desc {
    pel::CBone* parentNode = nullptr;
    CRUIBaseObj* parent = nullptr;
    int32_t value = 0;
};

// The pond menu: one button per offer with its stock, a 3 x 1 cursor.
class CObj_ponds_window_01 : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "ponds_window_01.zem";
    static constexpr int kFirstButtonNode = 3;
    static constexpr int kTitleNode = 6;
    static constexpr int32_t kTitleMessage = 6000111;
    static constexpr int kStockNodes[3] = {10, 14, 18};

    CObj_ponds_window_01(CRUIBaseScene* scene, const SPondsWindow01Desc& desc);
    ~CObj_ponds_window_01() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    void SetTouchEnable(bool enable) override;

    void UpdateInput();
    void SetCursor(int32_t row);
    void ShowCursor();
    void RefreshStock();

    // The cursor's row, 0 to 2.
    int32_t GetCursorRow() const;
    CShopObj_zakka_btn* GetButton(int index) const;
    CRUISortBase* GetCursor() const { return m_cursor.get(); }

private:
    std::array<std::shared_ptr<CShopObj_zakka_btn>, 3> m_buttons;
    std::unique_ptr<CRUISortBase> m_cursor;
};

struct SPondsWindow02Desc {
    CRUIBaseObj* parent = nullptr;
    int32_t start = 1;
    int32_t defaultChoice = 1;
    int32_t initialChoice = 0;
    bool rememberChoice = false;
    int32_t item = 189;
};

// The take panel: the fish's big icon and held counts, a count picker up
// to the offer's stock, take and back. Taking goes through the scene's
// Buy with no money; the stock drops by the fish that arrived.
class CObj_ponds_window_02 : public CRUIShopObj, public shoppanel::CountPanelSteps {
public:
    static constexpr const char* kModelName = "ponds_window_02.zem";
    static constexpr int kHeadingNode = 3;
    static constexpr int kNameNode = 6;
    static constexpr int kButtonNodes[2] = {9, 10};
    static constexpr int kPickerNode = 11;
    static constexpr int kIconNode = 12;
    static constexpr int kRucksackNode = 14;
    static constexpr int kStorageNode = 18;
    static constexpr int32_t kHeadingMessage = 28000187;
    static constexpr int32_t kSomeStoredMessage = 28000188;
    static constexpr int32_t kNoRoomMessage = 28000189;
    static constexpr int32_t kCaptions[2] = {15000493, 15000488};
    static constexpr int32_t kChoiceTake = 1;
    static constexpr int32_t kChoiceBack = 2;
    static constexpr int32_t kStepRest = 10000;

    struct Work {
        int32_t step = 0;
        int32_t talkStep = 0;
        int32_t result = 0;
        bool done = false;
        bool shade = false;
        bool took = false;
        int32_t frames = 0;
    };

    CObj_ponds_window_02(CRUIBaseScene* scene, const SPondsWindow02Desc& desc);
    ~CObj_ponds_window_02() override;

    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void Update(float seconds) override;
    void SetVisible(bool visible) override;
    void SetTouchEnable(bool enable) override;

    void SetItem(int32_t item);
    void Open();
    void SetChoice(int32_t choice);
    void Decide();
    bool IsOpenDone();
    void OnOpenDone();
    void Close();
    bool IsCloseDone();
    void OnCloseDone();
    void StepPanel(float seconds);

    const Work& GetWork() const { return m_work; }
    int32_t GetChoice() const { return m_choice; }
    int32_t GetItem() const { return m_item; }
    CRShopSortData* GetGoodsRow() { return m_row ? &*m_row : nullptr; }
    CShopObj_zakka_assign* GetPicker() const { return m_picker.get(); }
    CShopObj_zakka_btn* GetButton(int index) const;

private:
    void Take();
    void ShowChoice();
    void BlinkButtons();
    void ShadeTo(float alpha);

    std::shared_ptr<CShopObj_item_big> m_icon;
    std::shared_ptr<CShopObj_zakka_assign> m_picker;
    std::array<std::shared_ptr<CShopObj_zakka_btn>, 2> m_buttons;
    Work m_work;
    bool m_fixedCount = false;
    int32_t m_choice = kChoiceTake;
    int32_t m_defaultChoice = 1;
    int32_t m_rememberedChoice = 0;
    bool m_remember = false;
    CRUIColorLerp m_shade;
    int32_t m_item = 0;
    std::optional<CRShopSortData> m_row;
};
