#pragma once

#include <cstdint>
#include <memory>

#include "game/scenes/menu/citemsortbasescene.h"
#include "game/scenes/menu/cmenuscene.h"

class CListDisp_pp_item;
class CMainHeroGauge;
class CProperty_pp_win_01;
class CTotalEatSelWindow;
class CTotalSelWindow;
class CTotalTrashSelWindow;

// The eaten item's dishes become known in the play data's recipe flags;
// having eaten every counted dish unlocks its achievement. Nothing
// without a main game.
void UnlockRecipesForItem(int32_t item);

// A picker button's event on a menu page: the selects count the digits
// from the hundreds, the arrows step the current digit. False for any
// other event.
bool ForwardMenuPickerEvent(CTotalSelWindow& picker, int32_t event);

// Tab 2 of the field menu: the rucksack's item slots in a grid beside the
// detail panel, with eating, discarding, moving and splitting one off.
class CMenuRuckWindow : public CMenuScene::CMenuBase, public CItemSortBaseScene {
public:
    using StateFunc = void (CMenuRuckWindow::*)(float seconds);
    static constexpr int32_t kGuideSelect = 60;
    static constexpr int32_t kGuideBusy = 25;
    static constexpr int32_t kFirstCellEvent = 0x41F30000;
    static constexpr int32_t kCellEvents = 100;
    static constexpr uint8_t kCooldown = 5;
    static constexpr uint8_t kKeyEat = 18;
    static constexpr uint8_t kKeyDiscard = 46;
    static constexpr uint8_t kKeySplit = 33;
    static constexpr int32_t kAchievementAllDishes = 34;
    static constexpr int kRecipeFlagSet = 7;

    CMenuRuckWindow(CMenuScene* scene, pel::CUIModel* model, int tab);
    // The page in another scene: that scene owns the touch targets, and no
    // field menu takes the guide or the close requests.
    CMenuRuckWindow(CRUIBaseScene* owner, int tab);
    ~CMenuRuckWindow() override;

    // The tab's operations, as every tab of the field menu declares them; keep the order: the grocer's counter overrides them.
    void Build() override;
    void Update(float seconds) override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnShown() override;
    void OnInputDeviceChanged() override;
    void Close() override;
    bool CanLeave() override;
    void OnEvent(int event, int a, int b) override;
    virtual void ForwardToGrid(bool a, int b, int c);
    virtual void DecideItem();

    void DrawItemDetail(pel::CContext& context, const pel::geom::Camera& camera) override;
    void TickCooldown();

    void StateSelect(float seconds);
    void StateMove(float seconds);
    void StateEat(float seconds);
    void StateEatAnimation(float seconds);
    void StateDiscard(float seconds);
    void StateSplitMark(float seconds);

    StateFunc state = nullptr;
    uint8_t cooldown = 0;
    std::unique_ptr<CTotalEatSelWindow> eatPicker;
    std::unique_ptr<CTotalTrashSelWindow> discardPicker;
    int32_t splitDestination = -1;
    int32_t step = 0;
    CListDisp_pp_item* markCell = nullptr;
    CRUIBaseScene* parentScene = nullptr;
    std::unique_ptr<CProperty_pp_win_01> grid;

protected:
    void Enter(StateFunc next);
    void Guide(int32_t type);
    // The cursor's slot less n; the selection goes with its last piece.
    void TakeAtCursor(int32_t n);
    static CMainHeroGauge* HeroGauge();
    static void StepGauge(float seconds);
    // What the gauge would hand the player, given at once; true when the
    // player's condition changed.
    static bool GiveEatenAtOnce(int32_t stamina, int32_t fatigue);
    bool eatenCondition = false;
};
