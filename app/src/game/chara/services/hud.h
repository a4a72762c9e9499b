#pragma once

#include <cstdint>
#include <string>

#include "game/chara/services/types.h"

// What the characters ask of the HUD: the action guide, the equipment
// panel, the item bar, the stamina gauge, notices, tutorials, field
// messages and the town map's travel.
// Every call answers "none" and does nothing until the rules install
// theirs.
class CharaHud : public CharaServiceTypes {
public:
    virtual ~CharaHud() = default;

    // Hides the action guide for this frame.
    virtual void ClearActionGuide() {}
    // The HUD's item strip again from the rucksack; nothing without a HUD.
    virtual void RefreshItemStrip() {}
    // The equipment panel has no refresh pending; true without a panel.
    virtual bool IsEquipPanelReady() const { return true; }
    // The target-cursor style kept in the play data.
    virtual int32_t GetCursorStyle() const { return 0; }
    // The HUD: the equipment panel shown, its tap of this frame (1 next, 2
    // previous, 0 none), its slide; the rucksack cell's selection and
    // highlight cleared.
    virtual bool IsEquipPanelShown() const { return false; }
    virtual int32_t GetEquipPanelTouchRequest() const { return 0; }
    virtual void PlayEquipPanelSlide(bool /*left*/) {}
    virtual void ClearRuckCellSelection() {}
    // The notice scene over the field (kind, value) unless one runs;
    // nothing without a HUD.
    virtual void StartErrorScene(int32_t /*kind*/, int32_t /*value*/) {}
    // What the bed, the event eating and the travel ask: the player
    // record's selected tool (103 none); an event script started at once,
    // the map frozen (nothing without a map scene); the HUD shown from this
    // frame on; the town map opened for travel ended with a destination.
    virtual int32_t GetSelectedToolId() const { return 103; }
    virtual void StartMapScript(int32_t /*script*/, int32_t /*param*/) {}
    virtual void ShowHudNow() {}
    virtual bool IsTravelChosen() const { return false; }
    // The HUD item bar: this frame's request (-1 none), its cells and its
    // cursor again from the rucksack.
    virtual int32_t TakeItemBarRequest() { return -1; }
    virtual void RefreshItemBarCells() {}
    virtual void RefreshItemBarCursor() {}
    // Whether a notice scene is open.
    virtual bool IsNoticeOpen() const { return false; }
    // The stamina gauge: the change an item's eating brings, its icons.
    virtual void StartHeroGaugeChange(int32_t /*item*/) {}
    virtual void ResetHeroGaugeIcons() {}
    virtual void SetHeroGaugeIconWait(bool /*wait*/) {}
    // The recipes that use the item become known.
    virtual void UnlockRecipesForItem(int32_t /*item*/) {}
    virtual void QueueTutorial(int32_t /*tutorial*/) {}
    // The action guide: a message at a world point, a message with a value,
    // a name with a value.
    virtual void ShowActionGuideAt(int32_t /*message*/, float /*x*/, float /*y*/, float /*z*/) {}
    virtual void ShowActionGuide(int32_t /*message*/, int32_t /*value*/) {}
    virtual void ShowActionGuideName(const std::u16string& /*name*/, int32_t /*value*/) {}
    // The field message of the message task, and whether it has closed.
    virtual void ShowFieldMessage(int32_t /*message*/) {}
    virtual bool IsFieldMessageClosed() const { return true; }
};

// The installed services' Hud view; never null.
CharaHud* GetCharaHud();
