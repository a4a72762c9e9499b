/*
 * Gives character code one interface, CharaServices, for reading and changing the running game.
 * LiveCharaServices declares no fields, so a change lands in the game's own records, map objects
 * or HUD, and later calls read it from there. The record and rucksack calls look up the live data
 * each time and fall back to a plain answer such as false, 0, -1 or a none id when there is no
 * game. Related steps are separate calls that the caller strings together, such as changing a tool
 * and then refreshing its panel. Two free functions offer the freeze and the map id without an
 * instance.
 */
#pragma once

#include "game/chara/charaservices.h"

namespace FARMMAIN::MAP {

// The registered farm map manager is frozen (an event controls the
// field); false without one. Both doors answer the freeze from here.
bool IsRunningMapFrozen();
// The registered map manager's map id; -1 without one. Both doors answer
// the map from here.
int32_t RunningMapId();

// The characters' services over the running game: the main game task, the
// registered map manager and its objects, the HUD's action guide.
class LiveCharaServices : public CharaServices {
public:
    // The override on each method ties it to CharaServices: if a parameter type changes on one
    // side only, the build stops instead of quietly adding a second function.
    bool HasMainGame() const override;
    bool IsMapFrozen() const override;
    bool FindTalkObject(int32_t index, TalkObject& out) const override;
    void QueueEventScript(int32_t script, int32_t param, int32_t queue) override;
    // False means there is no child record or no live data; the two cases are not told apart.
    bool GetChildRecord(uint32_t& ageDays, int32_t& kind) const override;
    void ClearActionGuide() override;
    bool GetPlayerCarryFlag(bool& shown) const override;
    int32_t GetRuleMapId() const override;
    bool IsPlacedObjectAt(int32_t mapId, int32_t left, int32_t top, int32_t right, int32_t bottom) const override;
    bool WorldToMapPixel(float x, float z, float& px, float& py) const override;
    bool GetMapOrigin(float& x, float& z) const override;
    bool IsWalkCellBlocked(int32_t mapId, int32_t i, int32_t j) const override;
    bool IsFarmArea() const override;
    bool GetFarmTileObject(int32_t i, int32_t j, int32_t& code) const override;
    bool HasFieldTask() const override;
    bool IsIndoorMap() const override;
    bool IsGrassAt(float x, float z) const override;
    CEffectMng* GetCommonEffectMng() const override;
    // The yaw is in radians. Without a field background task the footprint is dropped silently.
    void AddFootprint(int32_t kind, float x, float y, float z, float yaw, float scale) override;
    bool HasMapManager() const override;
    bool IsMapObjectPresent(int32_t index) const override;
    int32_t FindSpouse() const override;
    // Test for -1 before using the result as a map id.
    int32_t GetVillagerMapId(int32_t villager) const override;
    bool GetChildGrownForm(int32_t& form) const override;
    // Hour and minute come from the same calendar in one call, so the pair belongs together.
    bool GetGameClock(int32_t& hour, int32_t& minute) const override;
    // timeKey is compared directly with the start times of the schedule entries, so it must be in
    // their unit.
    bool GetScheduleMapAt(int32_t villager, int32_t timeKey, int32_t& mapId) const override;
    std::string GetItemModelName(int32_t item) const override;
    bool GetPlayerLook(PlayerLook& out) const override;
    void ReleasePlayerEventControl() override;
    bool WritePlayerLocation(float x, float z, int32_t direction) override;
    void AddPlayerStep() override;
    // Gives the item's id, while GetSelectedSlot gives its place in the rucksack. Their empty
    // answers differ too: kItemNone here and -1 there when no player is live.
    int32_t GetSelectedItemId() const override;
    uint8_t GetSelectedItemFlag() const override;
    void SelectRememberedSlot() override;
    void ClearRucksackSelection() override;
    // Changes the hands only and takes nothing out of the rucksack. A caller that moves an item
    // into the hands also has to remove it, for example with TakeFromSelectedStack.
    void SetHandsItem(int32_t item, uint8_t flag) override;
    void EmptyHands() override;
    std::string GetToolModelName(int32_t tool) const override;
    std::string GetToolTextureName(int32_t tool) const override;
    void RefreshItemStrip() override;
    bool IsEquipPanelReady() const override;
    int32_t GetCursorStyle() const override;
    bool GetHorseGrown(bool& grown) const override;
    bool IsMapObjectOnShownMap(int32_t index) const override;
    bool MapPixelToWorld(float px, float pz, float& x, float& z) const override;
    // Inside this class the name hides the global RuntimeRand, so other methods that write it
    // plainly get this virtual call.
    int32_t RuntimeRand() override;
    void EndHorseTalk() override;
    bool CanPlayerObjectTalk() const override;
    void SetPlayerTalkIndex(int32_t index) override;
    int32_t GetPlayerObjectCondition() const override;
    void SetPlayerObjectCondition(int32_t code) override;
    void SetScriptVar(uint32_t id, int32_t value) override;
    // Reads the event lock in the live data, which is separate from the map manager's freeze, so
    // one can hold without the other.
    bool IsEventLocked() const override;
    int32_t GetEquippedToolId() const override;
    int32_t CycleEquippedTool(int32_t direction) override;
    int32_t GetCanWater(int32_t tool) const override;
    // True means one level was gained. To climb several due levels, call again until it answers
    // false.
    bool RaiseDueToolSkillLevel(int32_t tool) override;
    int32_t GetItemClass(int32_t item) const override;
    bool IsWaterAt(float x, float z) const override;
    bool GetFieldTileAt(float x, float z, FieldTileInfo& out) const override;
    bool GetFieldCameraPosition(float& x, float& y, float& z) const override;
    bool IsEquipPanelShown() const override;
    int32_t GetEquipPanelTouchRequest() const override;
    void PlayEquipPanelSlide(bool left) override;
    void ClearRuckCellSelection() override;
    int32_t CountKeptSpecialFinds(int32_t mine) const override;
    bool IsItemRecorded(int32_t item) const override;
    bool OwnsUniqueItem(int32_t item) const override;
    bool GetPushBox(int32_t index, PushBox& out) const override;
    bool IsMapObjectPushed(int32_t index) const override;
    void PushMapObject(int32_t index, int32_t direction, int32_t frames) override;
    int32_t GetTodayWeather() const override;
    // A bool with an output, unlike GetTodayWeather, so a stamina of 0 can be told from a missing
    // player.
    bool GetPlayerStamina(int32_t& stamina) const override;

    int32_t CutGrassAt(int32_t mapId, float x, float z) override;
    int32_t ChopWoodAt(int32_t mapId, float x, float z, int32_t level) override;
    int32_t StrikeRockAt(int32_t mapId, float x, float z, int32_t level) override;
    bool DigMineAt(int32_t mapId, float px, float pz, int32_t& find) override;
    bool StrikeMineAt(int32_t mapId, float px, float pz, int32_t& find) override;
    bool ChopAllWood(int32_t mapId, int32_t level) override;
    bool StrikeAllRocks(int32_t mapId, int32_t level) override;
    bool GetCellTile(int32_t mapId, float x, float z, CellTile& out) const override;
    int32_t GetDisplaySeason() const override;
    void SpawnPopItem(int32_t item, float x, float y, float z) override;
    void HitSwingTarget(int32_t kind, float x, float y, float z, float yaw) override;
    // The tool comes first and the count second.
    void AddTool(int32_t tool, int32_t count) override;
    void UpdateEquipCarousel() override;
    int32_t TillAt(int32_t mapId, float x, float z) override;
    void SpawnQueuedMoles() override;
    void AddToolExperience(int32_t tool, int32_t amount) override;
    bool GetFarmFindFlag() const override;
    void SetFarmFindFlag() override;
    void AddStaminaStep() override;
    void ResetHeroGaugeAppear() override;
    bool WaterAt(int32_t mapId, float x, float z) override;
    // Here the amount comes first and the tool second, the reverse of AddTool. Both are int32_t,
    // so a swapped call still compiles.
    void UseCanWater(int32_t amount, int32_t tool) override;
    void FillCan(int32_t tool) override;
    void StartErrorScene(int32_t kind, int32_t value) override;
    bool CountToolUse(int32_t tool) override;
    // Puts another tool in place of the equipped one and resets that slot's mark; it does not
    // redraw the panel.
    void ReplaceEquippedTool(int32_t tool) override;
    void RefreshEquipPanel() override;
    int32_t GetSelectedSlot() const override;
    // Returns a copy, so editing it leaves the rucksack as it is. A change goes through
    // TakeFromSelectedStack, RemoveSelectedStack or AddStackToRucksack.
    ItemStack GetSelectedStack() const override;
    uint8_t GetItemVariant(int32_t item) const override;
    // The slot is only a forecast: any change to the rucksack before the item is added can make it
    // stale. AddItemToRucksack reports the slot really used.
    int32_t FindSlotForItem(int32_t item, uint8_t variant) const override;
    int32_t AddItemToRucksack(int32_t item, uint8_t variant) override;
    // Works on the current selection, so the right slot must be selected before the call.
    int32_t TakeFromSelectedStack(int32_t count) override;
    void RemoveSelectedStack() override;
    void SetHandsStack(int32_t item, uint8_t variant, uint8_t flag) override;
    int32_t TakeItemBarRequest() override;
    void RefreshItemBarCells() override;
    void RefreshItemBarCursor() override;
    bool IsNoticeOpen() const override;
    void StartHeroGaugeChange(int32_t item) override;
    void ResetHeroGaugeIcons() override;
    void SetHeroGaugeIconWait(bool wait) override;
    void UnlockRecipesForItem(int32_t item) override;
    void QueueTutorial(int32_t tutorial) override;
    // An answer of 0 may mean an id outside the table, so it does not prove that the item exists.
    int32_t GetItemPrice(int32_t item) const override;
    bool IsSpecialItem(int32_t item) const override;
    bool GetPickUpTile(int32_t mapId, float x, float z, PickTile& out) const override;
    ItemStack PeekPlacedItem(int32_t mapId, float x, float z) const override;
    ItemStack TakeTileItem(int32_t mapId, float x, float z) override;
    int32_t CanPlaceItem(int32_t mapId, float x, float z, int32_t item) const override;
    void PlaceItem(int32_t mapId, float x, float z, int32_t item, uint8_t variant) override;
    int32_t FindObjectInFront() const override;
    void AddMapObject(int32_t index) override;
    void RemoveMapObject(int32_t index) override;
    void NotifyShipping() override;
    int32_t FindAreaValue(float x, float z) const override;
    bool IsAreaFree(float x, float z) const override;
    // The count stands before the variant. A swapped call still compiles and cuts the count to
    // eight bits, so 300 pieces would arrive as a variant of 44.
    void ShipItem(int32_t item, int32_t count, uint8_t variant) override;
    void SetOffer(int32_t item, int32_t kind, uint8_t flag) override;
    bool GetBallFlag() const override;
    void SetBallFlagB() override;
    void StoreBallPosition() override;
    int32_t CountPets() const override;
    int32_t GetNestEgg(int32_t place) const override;
    void ClearNestEgg(int32_t place) override;
    bool IsBallNear(int32_t mapId, float x, float y, float z) const override;
    int32_t FindGroundItemNear(float x, float z, float fromX, float fromZ, bool searchAll) const override;
    int32_t CanPlaceGroundItem(int32_t item, float x, float y, float z, bool notice) override;
    void ReleaseFieldModel(int32_t slot) override;
    // The start point and the direction are both Point3, so the compiler does not notice if they
    // change places.
    bool SpawnThrownItem(int32_t item, int32_t mapId, const Point3& from, const Point3& direction,
                         LandingCallback landed) override;
    // The variant is an int32_t here but a uint8_t in PlaceItem and AddItemToRucksack. A value
    // above 255 does not survive being passed on to those: 256 becomes 0.
    void SpawnDropEgg(int32_t item, int32_t variant, float x, float y, float z) override;
};

} // namespace FARMMAIN::MAP
