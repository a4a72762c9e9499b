#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/camera/cuicamera.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/toolview.h"
#include "ui/items/clistdisp_pp_item.h"

namespace pel {
class CBone;
class CContext;
class CTexture;
} // namespace pel

class CRUIBaseScene;

// A grid of item cells with a pad cursor, a move mode in which a picked
// cell travels with a second cursor, an optional partner grid the cursor
// continues into at the left and right edges, and the rules by which two
// rucksack item slots or two tool slots combine. Not a window object: its
// owner updates and draws it.
class CItemSelectWindowBase {
public:
    using UpdateFunc = void (CItemSelectWindowBase::*)(float seconds);
    static constexpr uint32_t kRepeatDelay = 24;
    static constexpr uint32_t kRepeatInterval = 2;
    static constexpr int kRowModels = 3;
    static constexpr const char* kGlyphTexture = "btn_xbox_01";
    enum : int32_t { kUp = 0, kRight = 1, kDown = 2, kLeft = 3, kWheelUp = 4, kWheelDown = 5, kNoDirection = 7 };
    // What dropping one slot on another does.
    enum : int32_t { kPlaceInto = 0, kMerge = 1, kExchange = 2, kRefuse = 3 };

    // A slot with a real item or tool and a count in it.
    static bool HoldsItem(const StockSlot& slot)
    {
        return slot.id >= 0 && slot.id < FieldView::kNoItem && slot.count > 0;
    }
    static bool HoldsTool(const StockSlot& slot)
    {
        return slot.id >= 0 && slot.id < ToolView::kNoTool && slot.count > 0;
    }

    explicit CItemSelectWindowBase(uint8_t kind);
    // Links both grids to each other; this one starts without the focus.
    CItemSelectWindowBase(CItemSelectWindowBase* partner, uint8_t kind);
    CItemSelectWindowBase(const CItemSelectWindowBase&) = delete;
    CItemSelectWindowBase& operator=(const CItemSelectWindowBase&) = delete;

    // Subclasses override by slot: keep this order.
    virtual ~CItemSelectWindowBase();
    virtual void Build() {}
    virtual void Update(float seconds);
    virtual void Draw(pel::CContext& context, const pel::geom::Camera& camera);
    virtual void Reserved() {}
    virtual void StoreCursorIndex();
    virtual void StoreHeldIndex();
    virtual void MoveCursor(int32_t direction);
    // As MoveCursor, but right on the last column and left on column 0
    // stay put and answer true: the edge toward a partner.
    virtual bool MoveCursorChecked(int32_t direction);
    virtual void UpdateCursorCell();
    virtual void ResetTab() { tab = 0; }
    virtual int32_t GetPage() { return page; }
    virtual int32_t GetTab() { return tab; }
    // Whether the cursor's slot may be moved.
    virtual bool HasItemAtCursor() { return true; }
    // Rucksack item slots by index; whether something changed.
    virtual bool SplitOrMergeStacks(int32_t source, int32_t target);
    virtual int32_t GetMergeKind(int32_t source, int32_t target);
    // Rucksack tool slots by index; whether something changed.
    virtual bool TryPlaceItem(int32_t source, int32_t target);
    virtual int32_t CompareSlots(int32_t source, int32_t target);
    virtual int32_t GetSlotByIndex(int32_t /*index*/) { return 0; }
    // A slot other than the cursor's for pieces of the slot's record (the
    // split of one); the adds give the pieces that did not fit.
    virtual bool CanAddToolToOtherSlot(const StockSlot& /*tool*/) { return false; }
    virtual bool CanAddToOtherSlot(const StockSlot& /*item*/, uint8_t /*wrapped*/) { return false; }
    virtual int32_t AddToolToOtherSlot(const StockSlot& /*tool*/, int32_t count, int32_t* /*destination*/)
    {
        return count;
    }
    virtual int32_t AddToOtherSlot(const StockSlot& /*item*/, int32_t count, int32_t* /*destination*/,
                                   uint8_t /*wrapped*/)
    {
        return count;
    }
    virtual bool CanAcceptTool(const StockSlot& /*tool*/) { return false; }
    virtual bool CanAcceptItem(const StockSlot& /*item*/) { return false; }
    // The pieces of `count` that found no slot; `index` the last slot used.
    virtual int32_t StoreTool(const StockSlot& /*tool*/, int32_t count, int32_t* /*index*/) { return count; }
    virtual int32_t PutItem(const StockSlot& /*item*/) { return -1; }
    // The store a container screen moves between: a slot by index (the
    // rucksack's own index, a container's absolute one), pieces taken out,
    // its gift wrapping, and a record put in with a count (the rest;
    // `target` the index used).
    virtual StockSlot GetStack(int32_t /*index*/) const { return {}; }
    virtual void TakeCount(int32_t /*index*/, int32_t /*n*/) {}
    virtual bool IsWrapped(int32_t /*index*/) const { return false; }
    virtual void Unwrap(int32_t /*index*/) {}
    virtual int32_t PutRecord(const StockSlot& /*item*/, int32_t count, int32_t& target)
    {
        target = -1;
        return count;
    }
    virtual void RefreshCells() {}
    virtual void NextPage() {}
    virtual void PreviousPage() {}
    virtual void RefreshVisibleCells() {}
    virtual void SetCellItems(ItemStorage storage, int32_t first);
    virtual void SetCellsEnabled(bool enable);
    virtual void ResetCells();
    // Cell n sends event `first` + n to the scene.
    virtual void BindCellEvents(CRUIBaseScene* scene, int32_t first);

    // Cell i hangs under row model i / columns, at the node named
    // parents[i mod columns]. Nothing without "pp_item.zem".
    void CreateCells(const std::vector<std::string>& parents);
    // The subclasses' shape, before CreateCells: columns x rows cells.
    void SetGridSize(uint16_t gridColumns, uint16_t gridRows);
    void SetCursor(int32_t index);
    void SetHeldCursor(int32_t index);
    void BeginMove();
    void EndMove();
    void Focus();
    void Blur();
    void SetFrameVisible(bool on);
    void UpdateCells(float seconds);
    // 0 up, 1 right, 2 down, 3 left, 4 and 5 the wheel bits, 7 none.
    int32_t GetDirectionInput();
    void UpdateCursorMode(float seconds);
    void UpdateMoveMode(float seconds);
    void PlaySeCursorMove();
    void PlaySePageChange();

    CListDisp_pp_item* GetCell(int32_t index) const;
    // Whether the two grids point at each other.
    CItemSelectWindowBase* GetPartner() const { return partner; }

    UpdateFunc updateFunc = &CItemSelectWindowBase::UpdateCursorMode;
    std::unique_ptr<pel::CUIModel> frameModel;
    pel::CBone* frameNode = nullptr;
    std::array<std::unique_ptr<pel::CUIModel>, kRowModels> rowModels;
    pel::CTexture* glyphTexture = nullptr;
    CListDisp_pp_item* cursorCell = nullptr;
    CListDisp_pp_item* previousCursorCell = nullptr;
    CListDisp_pp_item* heldCell = nullptr;
    CListDisp_pp_item* previousHeldCell = nullptr;
    std::vector<std::unique_ptr<CListDisp_pp_item>> cells;
    int32_t cursorIndex = 0;
    int32_t lastCursorIndex = 0;
    int32_t heldIndex = 0;
    int32_t lastHeldIndex = 0;
    int32_t column = 0;
    int32_t row = 0;
    uint16_t columns = 1;
    uint16_t rows = 1;
    uint16_t cellCount = 1;
    uint8_t kind = 0;
    bool changed = false;
    bool active = true;
    bool moving = false;
    bool inputSeen = false;
    CItemSelectWindowBase* partner = nullptr;
    std::unique_ptr<pel::CUIManager> uiManager;
    uint32_t savedRepeatDelay = 0;
    uint32_t savedRepeatInterval = 0;
    bool repeatSaved = false;
    int32_t page = 0;
    int32_t pageCount = 1;
    int32_t tab = 0;
    uint16_t itemStackLimit = 9;
    uint16_t toolStackLimit = 99;
    pel::CUICamera camera;

private:
    void Init();
    // A move of the cursor (or, moving, the held cursor) to the partner.
    void EnterPartner(bool held);
    void Step(bool held);
};
