#pragma once

#include <cstdint>
#include <memory>

#include "ui/gamestate/toolview.h"

namespace pel {
class CContext;
class CControllerOld;
class CTexture;
namespace geom {
class Camera;
}
} // namespace pel

class CItemDetailPanel;
class CItemSelectWindowBase;
class CListDisp_pp_item;

// The second base of every screen that rearranges the rucksack's item or
// tool slots in a grid: the detail panel, the menu key repeat while the
// screen lives, the slot the player held when it opened, the swap on
// decide and the screens' one-line sounds.
class CItemSortBaseScene {
public:
    static constexpr uint32_t kRepeatDelay = 24;
    static constexpr uint32_t kRepeatInterval = 2;
    static constexpr const char* kGlyphTexture = "btn_xbox_01";
    // DecideSwap's answers.
    enum : int32_t { kRefused = 1, kCancelled = 2, kNothing = 3, kSwapped = 4 };

    explicit CItemSortBaseScene(bool itemMode);
    CItemSortBaseScene(const CItemSortBaseScene&) = delete;
    CItemSortBaseScene& operator=(const CItemSortBaseScene&) = delete;
    // Not virtual: the screens delete themselves through their own bases.
    ~CItemSortBaseScene();

    virtual int32_t DecideSwap(bool force);
    virtual void RefreshItemDetail();
    virtual void DrawItemDetail(pel::CContext& context, const pel::geom::Camera& camera);

    // Whether the item in the player's hand left the held slot `index`.
    bool IsHeldItemChanged(int32_t index) const;
    // The split's mark over two frames: the first marks the destination
    // cell, the next clears the mark; true when the screen goes back to
    // selecting (at once without a destination).
    static bool StepSplitMark(int32_t& step, CListDisp_pp_item*& markCell, CItemSelectWindowBase& grid,
                              int32_t destination);

    void PlaySeWindow();
    void PlaySeWindow2();
    void PlayDecideSe();
    void PlayCancelSe();
    void PlayWarningSe();
    void PlayPageChangeSe();
    void PlayDoorSe();

    bool flagA = false;
    bool flagB = false;
    bool itemMode = true;
    bool hadHeldSlot = false;
    pel::CControllerOld* input = nullptr;
    CItemSelectWindowBase* itemGrid = nullptr;
    std::unique_ptr<CItemDetailPanel> detailPanel;
    StockSlot heldSlot;
    StockSlot itemSlot;
    StockSlot toolSlot{ToolView::kNoTool, 0, -1};
    pel::CTexture* glyphTexture = nullptr;
    uint32_t savedRepeatDelay = 0;
    uint32_t savedRepeatInterval = 0;

private:
    // After an accepted item move: the hand lets go of an item that left.
    void CheckHeldItem();
};
