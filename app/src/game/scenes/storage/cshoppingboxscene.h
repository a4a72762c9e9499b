#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/storage/cboxbasescene.h"
#include "game/scenes/storage/chousestorewindow.h"
#include "game/talk/cadvuilabel.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/scene/cruibaseobj.h"

class CListDisp_pp_item;

namespace pel {
class CUIManager;
class CUIShopModel;
class CControllerOld;
} // namespace pel

// The shipment list: 24 stacks of the scene's own, one page, no sort.
class CShipmentWindow : public CHouseStoreWindow {
public:
    static constexpr int32_t kTitleMessage = 19000015;
    static constexpr int32_t kStacks = 24;
    static constexpr uint16_t kItemCap = 9;

    CShipmentWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex);
    void Build() override;
    void Refill() override;
    void RefreshCells() override;
    void SortContents() override {}
    StockSlot GetStack(int32_t index) const override;
    void TakeCount(int32_t index, int32_t n) override;
    int32_t StackCount() const override { return kStacks; }
    void WriteStack(int32_t index, const StockSlot& stack) override;
    void ShowStack(CListDisp_pp_item& cell, int32_t index) override;
    bool IsEmpty() const;

    std::array<StockSlot, kStacks> list{};

protected:
    bool Admits(int32_t item) const override { return item >= 0 && item < FieldView::kNoItem; }
    const std::vector<int32_t>& SortOrder() const override;
};

// The confirmation of a shipment: the listed goods, their total value and
// yes or no.
class CShipmentObj_shipment_window_01 : public CRUIBaseObj {
public:
    using StateFunc = void (CShipmentObj_shipment_window_01::*)(float seconds);
    static constexpr const char* kLayout = "shipment_window_01.zem";
    static constexpr const char* kOptionLayout = "diary_base.zem";
    static constexpr int32_t kFirstEvent = 0x41FA0000;
    static constexpr int kValueNode = 12;
    static constexpr int32_t kValueMessage = 19000017;
    static constexpr const char* kRowLayout = "re_item_column.zem";
    static constexpr int kRowNodes[3] = {8, 9, 10};
    static constexpr int kColumns = 8;
    static constexpr int kTextNodes[2] = {2, 5};
    static constexpr int32_t kTextMessages[2] = {19000016, 19000017};
    static constexpr float kAlphabeticLineSpacing = 0.05f;

    struct Option {
        pel::CUIShopModel* model = nullptr;
        std::unique_ptr<CAdvUILabel> label;
        bool selected = false;
    };

    explicit CShipmentObj_shipment_window_01(CRUIBaseScene* scene);
    ~CShipmentObj_shipment_window_01() override;
    // The 24 item cells.
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void Update(float seconds) override;

    // The non-empty stacks packed from the first cell, and their total.
    void Fill(const std::array<StockSlot, CShipmentWindow::kStacks>& stacks);
    void Choose(int32_t option);
    // Decides the selected option.
    void Decide(float seconds);
    bool IsShown() const;
    void Select(int32_t option);

    void Waiting(float seconds);
    void Opening(float seconds);
    void Choosing(float seconds);
    void Closing(float seconds);

    pel::CUIShopModel* model = nullptr;
    StateFunc state = &CShipmentObj_shipment_window_01::Waiting;
    std::array<Option, 2> options;
    std::unique_ptr<CAdvUILabel> valueLabel;
    // The window's two texts on nodes 2 and 5.
    std::array<std::unique_ptr<CAdvUILabel>, 2> texts;
    pel::CBone* root = nullptr;
    std::unique_ptr<pel::CUIManager> cellManager;
    std::array<pel::CUIShopModel*, 3> rowModels{};
    std::vector<std::unique_ptr<CListDisp_pp_item>> cells;
    std::vector<StockSlot> shown;
    int64_t total = 0;
    std::u16string valueText;
    bool yes = false;
    bool request = false;
    bool done = false;

private:
    void SwitchClip(const char* clip);
    bool Running(const char* clip) const;
    void StartClosing(float seconds);
    pel::CControllerOld* m_input = nullptr;
};

// Goods moved from the rucksack into the shipment list, shipped on yes,
// handed back as they lay on no, or when the scene ends any other way.
class CShoppingBoxScene : public CBoxBaseScene {
public:
    static constexpr int kTaskId = 1005;
    static constexpr int32_t kTitleMessage = 19000014;
    static constexpr uint32_t kGuide = 58;
    static constexpr uint32_t kGuideConfirm = 27;
    static constexpr const char* kIconTexture = "icon_select_shipment";

    CShoppingBoxScene();
    ~CShoppingBoxScene() override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;
    void UpdateObjects(float seconds) override;
    void OnTouchEvent(int event, int param) override;
    void RefreshItemDetail() override;
    void Leave() override;
    static pel::CTask* Construct();
    static void RegisterSceneTask();

    CShipmentWindow* List() const { return static_cast<CShipmentWindow*>(Grid2()); }

    std::array<RucksackView::RucksackSlotCopy, CShipmentWindow::kStacks> snapshot{};
    std::unique_ptr<CShipmentObj_shipment_window_01> confirm;

private:
    // Puts the rucksack back as it lay at the opening.
    void RestoreSnapshot();

    float m_seconds = 0.0f;
    // Leave has shipped the list or handed it back.
    bool m_settled = false;
};
