#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/scenes/hud/cmainruckitem.h"
#include "ui/cuimodel.h"
#include "ui/gamestate/fieldview.h"

// The lists a grid's cells show: the rucksack's item and tool slots and
// the house's two item stores.
enum class ItemStorage : int32_t { Rucksack, Tools, Refrigerator, Shelf };

// What a cell shows: at most one record, named by where it lives so that a
// refresh reads the live record again.
struct ItemCellSource {
    enum class Kind : uint8_t { None, RucksackItem, StoredItem, Tool, ItemId, ToolBoxSlot };
    Kind kind = Kind::None;
    HouseStore store = HouseStore::Refrigerator;
    int32_t index = -1;
    int32_t itemId = FieldView::kNoItem;
};

// One cell of an item grid on "pp_item.zem": the icon, the count, five
// stars, the mark, the equipped mark, the cursor node and frame, and five
// clips. Its nodes are the layout's by index.
class CListDisp_pp_item : public CMainRuckItem {
public:
    static constexpr const char* kLayoutName = "pp_item.zem";
    static constexpr const char* kCountTextNode = "pos_txt_FBK2_item_01";
    static constexpr int kDimmableNodes = 9;
    static constexpr std::array<int, kDimmableNodes> kDimmable = {0, 1, 5, 6, 8, 9, 10, 11, 12};
    static constexpr float kDim = 0.7f;
    static constexpr float kFastClipSpeed = 5.0f;
    static constexpr int kNodeMark = 9;
    static constexpr int kNodeEquipped = 22;
    static constexpr int kNodeCursor = 4;
    static constexpr int kNodeFrame = 5;
    static constexpr int kNodeBase = 1;
    static constexpr int kNodeHighlight = 6;

    // Builds the cell from the image under the row model's node of that
    // name. The image must outlive the cell.
    CListDisp_pp_item(pel::zem::Bytes image, pel::CUIModel* rowModel, std::string_view parentNode);
    ~CListDisp_pp_item() override;

    void Setup(pel::zem::Bytes image, pel::CUIModel* rowModel, std::string_view parentNode);
    void Build(pel::zem::Bytes data, pel::CUIModel* parentModel, std::string_view attach) override
    {
        Setup(data, parentModel, attach);
    }
    void Update(float seconds);
    void SetPose(float seconds) override { Update(seconds); }
    void SetSlot(const RuckSlotRecord& slot, int32_t index) override;
    void Clear() override;
    void Rebind(int32_t /*index*/) override { Refresh(); }
    void SetTouchEnable(bool enable) override { CMainRuckItem::SetTouchEnable(enable); }

    using CMainRuckItem::Refresh;
    void SetRucksackItem(int32_t index) { SetFromRucksack(index); }
    void SetStoredItem(HouseStore store, int32_t index);
    void SetTool(int32_t index);
    // A slot of the house tool box, which holds no tool in hand.
    void SetToolBoxSlot(int32_t index);
    void SetItemId(int32_t item);
    void SetFromStorage(ItemStorage storage, int32_t index);
    // Shows the source record as it is now.
    void Refresh();

    // Each stops all clips and starts its own.
    void PlayDefault();
    void PlayRaised();
    void PlaySelect2();
    void PlayWait();
    void PlayMove();
    bool IsClipDone();
    void SetFastClip(bool on) { fastClip = on; }

    void SetCursorVisible(bool on) { SetNode(kNodeFrame, on); }
    void SetBaseNodeVisible(bool on) { SetNode(kNodeBase, on); }
    void SetHighlightNodeVisible(bool on);
    // The cell at rest: its highlight hidden, its base shown.
    void ShowPlain()
    {
        SetHighlightNodeVisible(false);
        SetBaseNodeVisible(true);
    }
    void SetEquippedMarkVisible(bool on) { SetNode(kNodeEquipped, on); }
    void SetNode20Visible(bool on) { SetNode(20, on); }
    void SetNode0Visible(bool on) { SetNode(0, on); }
    // The cursor node (node 4), which the grid shows on its cursor cell.
    void SetCursorNodeVisible(bool on) { SetNode(kNodeCursor, on); }

    void ApplyDimColor();
    void ApplyNormalColor();

    // The rucksack's or the tool box's tool slot while it holds a tool
    // (0..102), the stack while it holds an item (0..420).
    std::optional<StockSlot> GetTool() const;
    std::optional<StockSlot> GetStoredItem() const;
    const ItemCellSource& GetSource() const { return source; }
    // The model alone; the count label is drawn by the grid's UI manager.
    void DrawModel(pel::CContext& context, const pel::geom::Camera& camera);

    pel::CBone* Node(int index) const;

    std::array<pel::CBone*, kStars> starItems{};
    pel::CBone* node7 = nullptr;
    pel::CBone* item3 = nullptr;
    pel::CBone* cursorNode = nullptr;
    pel::CBone* node20 = nullptr;
    pel::CBone* equippedMark = nullptr;
    pel::CBone* baseNode = nullptr;
    pel::CBone* cursorFrame = nullptr;
    pel::CBone* highlight = nullptr;
    pel::CBone* attachPoint = nullptr;
    std::array<pel::UIColor, kDimmableNodes> recordedColors{};
    bool stackable = false;
    uint8_t mark = 0;
    bool hasContent = false;
    ItemCellSource source;
    std::string clip;
    bool fastClip = false;
    bool moving = false;
    bool highlightVisible = false;

private:
    void SetNode(int index, bool on);
    void Show(int32_t item, int32_t shownCount, int32_t variant, uint8_t flag);
    // Whether the slot held a tool to show.
    bool ShowTool(const StockSlot& slot, bool inHand);
    void ShowMarkAndCount();
    void Play(std::string_view name);
    void SetLabelColours(bool dim);
};
