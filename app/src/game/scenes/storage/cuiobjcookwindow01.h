#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "game/scenes/shop/cshopobjzakkawindow02.h"
#include "game/scenes/storage/cookingredients.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruishopobj.h"

namespace pel {
class CBone;
} // namespace pel

// Where a cooking window or row hangs and which recipe it starts with.
struct SCookWindowDesc {
    pel::CBone* parentNode = nullptr;
    const CookParamRow* recipe = nullptr;
    CRUIBaseObj* parent = nullptr;
};

struct SCookRowDesc {
    pel::CBone* node = nullptr;
    CRUIBaseObj* parent = nullptr;
    int32_t index = 0;
    const CookParamRow* recipe = nullptr;
};

// One ingredient slot of a recipe for N dishes: name and icon of the item
// or group, "N/stock", red while the stock is short. The stacks it
// gathers are those cooking scores and takes.
class CUIObj_cook_window_01_select : public CShopObj_zakka_select {
public:
    static constexpr int kCountNode = 17;
    static constexpr int kIconNode = 13;

    CUIObj_cook_window_01_select(CRUIBaseScene* scene, const SCookRowDesc& desc);

    // With claims, the slot counts only what earlier slots left and claims
    // what it takes.
    virtual void SetData(const SCookRowInfo& info, bool display, cook::StockClaims* claims = nullptr);
    virtual bool IsEnough() const { return m_enough; }

    const std::vector<SCookGatherEntry>& GetEntries() const { return m_entries; }

protected:
    void ShowRowNode(int node, bool shown);
    void MoveNode(int node, float dx);
    // The colour the layout gives label 0 (name) or 1 (count).
    pel::UIColor OwnColour(size_t label) const;

    std::vector<SCookGatherEntry> m_entries;
    bool m_enough = true;
};

// The ingredient window of the recipe window: eight ingredient rows, the
// group order option and the order button.
class CUIObj_cook_window_01 : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "cook_window_01.zem";
    static constexpr int32_t kSortEvent = 0x41F7F000;
    static constexpr int32_t kOrderMessage = 16000073;
    static constexpr int kRows = cook::kIngredientSlots;
    static constexpr int kFirstRowNode = 14;
    static constexpr int kOrderNode = 22;
    static constexpr int kHiddenNode = 25;
    static constexpr int kSortNode = 28;

    // Hands its taps to the owner scene.
    class CCookSortBtn : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    CUIObj_cook_window_01(CRUIBaseScene* scene, const SCookWindowDesc& desc);
    ~CUIObj_cook_window_01() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;
    void SetTouchEnable(bool enable) override;

    // The rows claim stock in slot order.
    void SetRecipe(const SCookRowInfo& info);
    bool AllAvailable() const;

    int32_t GetOrder() const { return m_order; }
    void SetOrder(int32_t order) { m_order = order; }
    CUIObj_cook_window_01_select* GetRow(int index) const;
    CCookSortBtn* GetSortButton() const { return m_sort.get(); }
    // The rows' entries, by slot: what cooking scores and takes.
    std::vector<std::vector<SCookGatherEntry>> GetGatheredSlots() const;

private:
    std::array<std::shared_ptr<CUIObj_cook_window_01_select>, kRows> m_rows;
    std::function<void(float)> m_update;
    int32_t m_order = 1;
    std::shared_ptr<CCookSortBtn> m_sort;
    pel::CBone* m_orderNode = nullptr;
    pel::CBone* m_hiddenNode = nullptr;
};
