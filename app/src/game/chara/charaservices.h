#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CEffectMng;

// What the characters call above them that is not the game-state record:
// the map manager and its objects, the main game, the HUD. The rules
// install their implementation at start-up; without one every call answers
// "none" and does nothing, so the characters run alone in tests.
class CharaServices {
public:
    virtual ~CharaServices() = default;

    // A main game task runs.
    virtual bool HasMainGame() const { return false; }
    // The map manager is frozen (an event runs); false without one.
    virtual bool IsMapFrozen() const { return false; }

    // What the talk state reads of the map object at an index.
    struct TalkObject {
        int32_t talkId = 0;
        bool eventControlled = false;
        bool eventMoveDone = true;
    };
    // False without a map manager or without an object at the index.
    virtual bool FindTalkObject(int32_t /*index*/, TalkObject& /*out*/) const { return false; }
    // Pushes an event script with its parameter onto request queue 0..2.
    virtual void QueueEventScript(int32_t /*script*/, int32_t /*param*/, int32_t /*queue*/) {}

    // The age in days and the kind value of the child record; false
    // without one.
    virtual bool GetChildRecord(uint32_t& /*ageDays*/, int32_t& /*kind*/) const { return false; }

    // Hides the action guide for this frame.
    virtual void ClearActionGuide() {}

    // The player map object's carry flag; false (nothing written) without a
    // main game, a map manager or a player object.
    virtual bool GetPlayerCarryFlag(bool& /*shown*/) const { return false; }

    // The map id of the rules' current map; -1 without a map manager.
    virtual int32_t GetRuleMapId() const { return -1; }
    // Whether an object the rules placed on the map (its list by map id)
    // overlaps the box of map pixels; right and bottom exclusive.
    virtual bool IsPlacedObjectAt(int32_t /*mapId*/, int32_t /*left*/, int32_t /*top*/, int32_t /*right*/,
                                  int32_t /*bottom*/) const
    {
        return false;
    }
    // The current stage's map pixel of a world point (x, z); false without
    // a stage.
    virtual bool WorldToMapPixel(float /*x*/, float /*z*/, float& /*px*/, float& /*py*/) const { return false; }
    // The world x and z of the current map's origin; false without one.
    virtual bool GetMapOrigin(float& /*x*/, float& /*z*/) const { return false; }
    // Whether walk-grid cell (i, j) of the map blocks; false outside the
    // grid or without one.
    virtual bool IsWalkCellBlocked(int32_t /*mapId*/, int32_t /*i*/, int32_t /*j*/) const { return false; }
    // The field background task exists and shows a farm area.
    virtual bool IsFarmArea() const { return false; }
    // The object code on farm field cell (i, j), 0 for none; false
    // without a tile there.
    virtual bool GetFarmTileObject(int32_t /*i*/, int32_t /*j*/, int32_t& /*code*/) const { return false; }

    // The field background task exists; the area it shows is indoors.
    virtual bool HasFieldTask() const { return false; }
    virtual bool IsIndoorMap() const { return false; }
    // The current map has a field tile at world (x, z) whose cell holds
    // growing grass.
    virtual bool IsGrassAt(float /*x*/, float /*z*/) const { return false; }
    // The main game's effect manager; null without one.
    virtual CEffectMng* GetCommonEffectMng() const { return nullptr; }
    // A footprint of kind 0 (feet) or 1 (hooves) at world (x, y, z),
    // turned by the yaw; nothing without a field background task.
    virtual void AddFootprint(int32_t /*kind*/, float /*x*/, float /*y*/, float /*z*/, float /*yaw*/,
                              float /*scale*/)
    {
    }

    // What the townspeople read of the rules.
    // A map manager is registered.
    virtual bool HasMapManager() const { return false; }
    // The map object at the index exists and is not taken off the maps
    // (map 573).
    virtual bool IsMapObjectPresent(int32_t /*index*/) const { return false; }
    // The player's spouse (the first villager past relationship stage 8);
    // 0 for none.
    virtual int32_t FindSpouse() const { return 0; }
    // The map id of a villager's position record; -1 without one.
    virtual int32_t GetVillagerMapId(int32_t /*villager*/) const { return -1; }
    // The child record's grown-form byte; false without a child record.
    virtual bool GetChildGrownForm(int32_t& /*form*/) const { return false; }
    // The game clock; false without a game-state record.
    virtual bool GetGameClock(int32_t& /*hour*/, int32_t& /*minute*/) const { return false; }
    // The map of the entry of a villager's day plan in force at the time
    // key (minutes since 06:00); false without a plan or an entry.
    virtual bool GetScheduleMapAt(int32_t /*villager*/, int32_t /*timeKey*/, int32_t& /*mapId*/) const
    {
        return false;
    }
    // The model base name of an item; empty for none.
    virtual std::string GetItemModelName(int32_t /*item*/) const { return {}; }
    // The texture name of an item's model; empty for none.
    virtual std::string GetItemTextureName(int32_t /*item*/) const { return {}; }
    // What the player character writes into and reads of the player's map
    // object, the player record and the rucksack. Without a game state each
    // answers "none".
    // The record's body variant, costume index and colour byte; false
    // without a game state.
    struct PlayerLook {
        int32_t variant = 0;
        int32_t costume = 0;
        int32_t colour = 0;
    };
    virtual bool GetPlayerLook(PlayerLook& /*out*/) const { return false; }
    // Hands the player's map object back from event control.
    virtual void ReleasePlayerEventControl() {}
    // With a main game, a map manager out of event mode and the player's
    // map object: the object to the map cell of world (x, z) on the current
    // map, facing `direction` (0..3), what it carries following. False when
    // nothing was written.
    virtual bool WritePlayerLocation(float /*x*/, float /*z*/, int32_t /*direction*/) { return false; }
    virtual void AddPlayerStep() {}
    // The rucksack's selection: item 421 and flag 0 without one.
    virtual int32_t GetSelectedItemId() const { return 421; }
    virtual uint8_t GetSelectedItemFlag() const { return 0; }
    virtual void SelectRememberedSlot() {}
    virtual void ClearRucksackSelection() {}
    // The record's hands slot: an item with its flag, or empty.
    virtual void SetHandsItem(int32_t /*item*/, uint8_t /*flag*/) {}
    virtual void EmptyHands() {}
    // Table columns; empty for none.
    virtual std::string GetToolModelName(int32_t /*tool*/) const { return {}; }
    virtual std::string GetToolTextureName(int32_t /*tool*/) const { return {}; }
    // The HUD's item strip again from the rucksack; nothing without a HUD.
    virtual void RefreshItemStrip() {}
    // The equipment panel has no refresh pending; true without a panel.
    virtual bool IsEquipPanelReady() const { return true; }
    // The target-cursor style kept in the play data.
    virtual int32_t GetCursorStyle() const { return 0; }

    // What the animals and pets read of the rules.
    // Whether the horse's record (the one the farm stock keeps) is 90 days
    // old or more; false without a record.
    virtual bool GetHorseGrown(bool& /*grown*/) const { return false; }
    // The map object at the index stands on the map the manager shows.
    virtual bool IsMapObjectOnShownMap(int32_t /*index*/) const { return false; }
    // The world x and z of a map pixel of the current map; false without
    // a current map.
    virtual bool MapPixelToWorld(float /*px*/, float /*pz*/, float& /*x*/, float& /*z*/) const { return false; }
    // The rules' one random draw, 0..32767; 0 without the rules.
    virtual int32_t RuntimeRand() { return 0; }
    // The horse's map object hears that its twin's talk ended.
    virtual void EndHorseTalk() {}
    // What the player's action dispatch and its tools read and write.
    // The player's map object: it talks now (allowed, not busy); the talk
    // index it is told; its condition code, 0 once acknowledged.
    virtual bool CanPlayerObjectTalk() const { return false; }
    virtual void SetPlayerTalkIndex(int32_t /*index*/) {}
    virtual int32_t GetPlayerObjectCondition() const { return 0; }
    virtual void SetPlayerObjectCondition(int32_t /*code*/) {}
    // An event-script variable; nothing without a script player.
    virtual void SetScriptVar(uint32_t /*id*/, int32_t /*value*/) {}
    // The game state's event lock.
    virtual bool IsEventLocked() const { return false; }
    // The rucksack's equipped tool, 103 for none; the tool box cycled (2
    // previous, 3 next): 0 switched, 1 no tools, 2 a grade-5 tool stays.
    virtual int32_t GetEquippedToolId() const { return 103; }
    virtual int32_t CycleEquippedTool(int32_t /*direction*/) { return 1; }
    // Water left in the can of a tool id.
    virtual int32_t GetCanWater(int32_t /*tool*/) const { return 0; }
    // The skill of a tool id one level up when its experience is due for
    // it; false when it is not.
    virtual bool RaiseDueToolSkillLevel(int32_t /*tool*/) { return false; }
    // An item's first data value (0 food, 1 drink); -1 without a table.
    virtual int32_t GetItemClass(int32_t /*item*/) const { return -1; }
    // The attribute-grid cell of world (x, z) on the current map is water.
    virtual bool IsWaterAt(float /*x*/, float /*z*/) const { return false; }
    // The farm tile of the current map at world (x, z): its cell, soil,
    // whether nothing lies on it, and a large obstacle's object code.
    struct FieldTileInfo {
        int32_t i = 0;
        int32_t j = 0;
        uint32_t soil = 0;
        bool empty = true;
        bool largeObstacle = false;
        int32_t objectCode = 0;
    };
    virtual bool GetFieldTileAt(float /*x*/, float /*z*/, FieldTileInfo& /*out*/) const { return false; }
    // The field camera's position; false without one.
    virtual bool GetFieldCameraPosition(float& /*x*/, float& /*y*/, float& /*z*/) const { return false; }
    // The HUD: the equipment panel shown, its tap of this frame (1 next, 2
    // previous, 0 none), its slide; the rucksack cell's selection and
    // highlight cleared.
    virtual bool IsEquipPanelShown() const { return false; }
    virtual int32_t GetEquipPanelTouchRequest() const { return 0; }
    virtual void PlayEquipPanelSlide(bool /*left*/) {}
    virtual void ClearRuckCellSelection() {}
    // The mine groups' goals: kept special finds of mine 0 or 1, the item
    // log, the unique items owned, the group's completion (flag 0) and goal
    // (flag 1) flags and its further conditions. Without a record a flag
    // reads as set and the conditions as not met.
    virtual int32_t CountKeptSpecialFinds(int32_t /*mine*/) const { return 0; }
    virtual bool IsItemRecorded(int32_t /*item*/) const { return false; }
    virtual bool OwnsUniqueItem(int32_t /*item*/) const { return false; }
    virtual bool GetAreaGoalFlag(int32_t /*group*/, int32_t /*flag*/) const { return true; }
    virtual void SetAreaGoalFlag(int32_t /*group*/, int32_t /*flag*/) {}
    virtual bool AreAreaGoalConditionsMet(int32_t /*group*/) const { return false; }
    // What the player's move and its pushing read and ask.
    // A map object's rectangles in map pixels: the one that blocks and the
    // inner one a push must reach; whether it stands on the player's map
    // and is left out of the blocking test.
    struct PushBox {
        bool onPlayerMap = false;
        bool excluded = false;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        int32_t innerLeft = 0, innerTop = 0, innerRight = 0, innerBottom = 0;
    };
    virtual bool GetPushBox(int32_t /*index*/, PushBox& /*out*/) const { return false; }
    virtual bool IsMapObjectPushed(int32_t /*index*/) const { return false; }
    virtual void PushMapObject(int32_t /*index*/, int32_t /*direction*/, int32_t /*frames*/) {}
    // Today's weather code (1 rain, 2 snow); 0 without a record.
    virtual int32_t GetTodayWeather() const { return 0; }
    // The player record's stamina; false without a record.
    virtual bool GetPlayerStamina(int32_t& /*stamina*/) const { return false; }

    // What the field-cell actions ask of the map manager, the field objects
    // and the records. The tile actions at (map, world x, z) answer the
    // rules' result code, 0 without a map manager.
    virtual int32_t CutGrassAt(int32_t /*mapId*/, float /*x*/, float /*z*/) { return 0; }
    virtual int32_t ChopWoodAt(int32_t /*mapId*/, float /*x*/, float /*z*/, int32_t /*level*/) { return 0; }
    virtual int32_t StrikeRockAt(int32_t /*mapId*/, float /*x*/, float /*z*/, int32_t /*level*/) { return 0; }
    // The mine floor's dig and strike at a map pixel: whether the floor
    // reacted, and its find code.
    virtual bool DigMineAt(int32_t /*mapId*/, float /*px*/, float /*pz*/, int32_t& /*find*/) { return false; }
    virtual bool StrikeMineAt(int32_t /*mapId*/, float /*px*/, float /*pz*/, int32_t& /*find*/) { return false; }
    // The whole map's chop and strike; whether anything was hit.
    virtual bool ChopAllWood(int32_t /*mapId*/, int32_t /*level*/) { return false; }
    virtual bool StrikeAllRocks(int32_t /*mapId*/, int32_t /*level*/) { return false; }
    // The farm tile of a map at world (x, z); false without one.
    struct CellTile {
        uint32_t soil = 0;
        int32_t stage = 0;
        uint32_t kind = 0;
    };
    virtual bool GetCellTile(int32_t /*mapId*/, float /*x*/, float /*z*/, CellTile& /*out*/) const { return false; }
    // The season the calendar shows (3 winter); 0 without a record.
    virtual int32_t GetDisplaySeason() const { return 0; }
    // One item launched from the world point; nothing without field objects.
    virtual void SpawnPopItem(int32_t /*item*/, float /*x*/, float /*y*/, float /*z*/) {}
    // A swing's hit on the nearest field prop it reaches.
    virtual void HitSwingTarget(int32_t /*kind*/, float /*x*/, float /*y*/, float /*z*/, float /*yaw*/) {}
    // Tools into the rucksack's tool slots, and the HUD's carousel again.
    virtual void AddTool(int32_t /*tool*/, int32_t /*count*/) {}
    virtual void UpdateEquipCarousel() {}
    // What the charged tools ask besides: the till at (map, world x, z)
    // with its result code (0 without a map manager), the moles a till
    // queued, experience on the skill of a tool id, the farm's once-only
    // find flag, a stamina step and the gauge's appear.
    virtual int32_t TillAt(int32_t /*mapId*/, float /*x*/, float /*z*/) { return 0; }
    virtual void SpawnQueuedMoles() {}
    virtual void AddToolExperience(int32_t /*tool*/, int32_t /*amount*/) {}
    virtual bool GetFarmFindFlag() const { return true; }
    virtual void SetFarmFindFlag() {}
    virtual void AddStaminaStep() {}
    virtual void ResetHeroGaugeAppear() {}
    // The can: the water at (map, world x, z), whether the tile took it;
    // water spent from and the can of a tool id filled.
    virtual bool WaterAt(int32_t /*mapId*/, float /*x*/, float /*z*/) { return false; }
    virtual void UseCanWater(int32_t /*amount*/, int32_t /*tool*/) {}
    virtual void FillCan(int32_t /*tool*/) {}
    // The notice scene over the field (kind, value) unless one runs;
    // nothing without a HUD.
    virtual void StartErrorScene(int32_t /*kind*/, int32_t /*value*/) {}
    // One counted use of a tool that wears with use; true when the use
    // made it due for its successor. False without a record.
    virtual bool CountToolUse(int32_t /*tool*/) { return false; }
    // The equipped tool slot holds the tool, still equipped; and the
    // equipment panel rebuilt.
    virtual void ReplaceEquippedTool(int32_t /*tool*/) {}
    virtual void RefreshEquipPanel() {}
    // What the bed, the event eating and the travel ask: the player
    // record's selected tool (103 none); an event script started at once,
    // the map frozen (nothing without a map scene); the HUD shown from this
    // frame on; the town map opened for travel ended with a destination.
    virtual int32_t GetSelectedToolId() const { return 103; }
    virtual void StartMapScript(int32_t /*script*/, int32_t /*param*/) {}
    virtual void ShowHudNow() {}
    virtual bool IsTravelChosen() const { return false; }

    // What the item states, the carrying and the throw ask of the rucksack,
    // the HUD, the map manager, the field objects and the records.
    // A rucksack stack, or what lies on the map: item 421 and count 0 for
    // none; variant 255 for none.
    struct ItemStack {
        int32_t item = 421;
        int32_t count = 0;
        uint8_t variant = 255;
        uint8_t flag = 0;
        int32_t kind = 0;
    };
    // The selected slot (-1 none) and its stack.
    virtual int32_t GetSelectedSlot() const { return -1; }
    virtual ItemStack GetSelectedStack() const { return {}; }
    // The variant of the item's own record, as the map hands it out.
    virtual uint8_t GetItemVariant(int32_t /*item*/) const { return 255; }
    // The slot that takes one more of the item with that variant, -1 when
    // the rucksack has no room for it; one added, the slot it went to.
    virtual int32_t FindSlotForItem(int32_t /*item*/, uint8_t /*variant*/) const { return -1; }
    virtual int32_t AddItemToRucksack(int32_t /*item*/, uint8_t /*variant*/) { return -1; }
    // Taken from the selected stack: what is left (0 empties the slot).
    virtual int32_t TakeFromSelectedStack(int32_t /*count*/) { return 0; }
    // The selected stack out of the rucksack, whole.
    virtual void RemoveSelectedStack() {}
    // The hands slot: the item with its variant and flag.
    virtual void SetHandsStack(int32_t item, uint8_t /*variant*/, uint8_t flag) { SetHandsItem(item, flag); }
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
    // The item table: the price (0 without a table) and the special flag.
    virtual int32_t GetItemPrice(int32_t /*item*/) const { return 0; }
    virtual bool IsSpecialItem(int32_t /*item*/) const { return false; }
    // The farm tile of a map at world (x, z) as a pick-up reads it: its
    // type (0 empty), its object, and the item and variant it would give
    // (421 none); false without a tile.
    struct PickTile {
        int32_t type = 0;
        int32_t object = 0;
        int32_t item = 421;
        uint8_t variant = 255;
    };
    virtual bool GetPickUpTile(int32_t /*mapId*/, float /*x*/, float /*z*/, PickTile& /*out*/) const { return false; }
    // What the map holds at world (x, z), looked at and taken off.
    virtual ItemStack PeekPlacedItem(int32_t /*mapId*/, float /*x*/, float /*z*/) const { return {}; }
    virtual ItemStack TakeTileItem(int32_t /*mapId*/, float /*x*/, float /*z*/) { return {}; }
    // Whether the tile at world (x, z) takes the item: 0 yes, 1 no, 2 no
    // tile; and the item put there.
    virtual int32_t CanPlaceItem(int32_t /*mapId*/, float /*x*/, float /*z*/, int32_t /*item*/) const { return 2; }
    virtual void PlaceItem(int32_t /*mapId*/, float /*x*/, float /*z*/, int32_t /*item*/, uint8_t /*variant*/) {}
    // The map object overlapping the rectangle in front of the player's
    // map object, 116 for none; map objects made and removed by index.
    virtual int32_t FindObjectInFront() const { return 116; }
    virtual void AddMapObject(int32_t /*index*/) {}
    virtual void RemoveMapObject(int32_t /*index*/) {}
    virtual void NotifyShipping() {}
    // The area value (with the pond's extra row) at world (x, z), 8 for
    // none; whether the box around it is passable.
    virtual int32_t FindAreaValue(float /*x*/, float /*z*/) const { return 8; }
    virtual bool IsAreaFree(float /*x*/, float /*z*/) const { return false; }
    // The player's map object: the stack shipped, and what is thrown.
    virtual void ShipItem(int32_t /*item*/, int32_t /*count*/, uint8_t /*variant*/) {}
    virtual void SetOffer(int32_t /*item*/, int32_t /*kind*/, uint8_t /*flag*/) {}
    // The ball: its put-back flag, its pick-up mark, its position as the
    // player's map position; the pets kept; the egg kind of a nest place
    // (-1 empty) and its clearing.
    virtual bool GetBallFlag() const { return false; }
    virtual void SetBallFlagB() {}
    virtual void StoreBallPosition() {}
    virtual int32_t CountPets() const { return 0; }
    virtual int32_t GetNestEgg(int32_t /*place*/) const { return -1; }
    virtual void ClearNestEgg(int32_t /*place*/) {}
    // The field objects: the ball near a point, a free item near a point
    // seen from another (421 none), whether an item goes on the ground
    // there (0 no, 1 yes, 2 yes at a placement point), a slot's model
    // released, a thrown item launched (false when none was) whose landing
    // calls back with the point, and a dropped egg.
    virtual bool IsBallNear(int32_t /*mapId*/, float /*x*/, float /*y*/, float /*z*/) const { return false; }
    virtual int32_t FindGroundItemNear(float /*x*/, float /*z*/, float /*fromX*/, float /*fromZ*/,
                                       bool /*searchAll*/) const
    {
        return 421;
    }
    virtual int32_t CanPlaceGroundItem(int32_t /*item*/, float /*x*/, float /*y*/, float /*z*/, bool /*notice*/)
    {
        return 0;
    }
    virtual void ReleaseFieldModel(int32_t /*slot*/) {}
    struct Point3 {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };
    using LandingCallback = std::function<void(const Point3& at)>;
    virtual bool SpawnThrownItem(int32_t /*item*/, int32_t /*mapId*/, const Point3& /*from*/,
                                 const Point3& /*direction*/, LandingCallback /*landed*/)
    {
        return false;
    }
    virtual void SpawnDropEgg(int32_t /*item*/, int32_t /*variant*/, float /*x*/, float /*y*/, float /*z*/) {}

    // What the hand tools, the seeds and the call ask of the animals, the
    // barn and the coop, the townspeople and the player's map object.
    // The animal map object at an index: kept still for some frames (false
    // when there is none), its world point, what it answers and what it is
    // done to. The breed is the product row of cows and sheep (0 for any
    // other), the grade the column; the fleece hidden on its twin.
    virtual bool HoldAnimalStill(int32_t /*index*/, int32_t /*frames*/) { return false; }
    virtual bool GetAnimalPoint(int32_t /*index*/, float& /*x*/, float& /*z*/) const { return false; }
    virtual bool CanBrushAnimal(int32_t /*index*/) const { return false; }
    virtual void BrushAnimal(int32_t /*index*/) {}
    virtual bool CanMilkAnimal(int32_t /*index*/) const { return false; }
    virtual void MilkAnimal(int32_t /*index*/) {}
    virtual bool CanShearAnimal(int32_t /*index*/) const { return false; }
    virtual void ShearAnimal(int32_t /*index*/) {}
    virtual int32_t GetAnimalBreed(int32_t /*index*/) const { return 0; }
    virtual int32_t GetAnimalProductGrade(int32_t /*index*/) const { return 5; }
    virtual void HideAnimalFleece(int32_t /*index*/, bool /*rabbit*/) {}
    // An insemination item (tools 48 to 51) taken by the animal.
    virtual bool CanAnimalTakeItem(int32_t /*index*/, int32_t /*tool*/) const { return false; }
    virtual void GiveAnimalItem(int32_t /*index*/, int32_t /*tool*/) {}
    // The records of barn place `slot` (a cow or a sheep) and coop place
    // `slot` (a rabbit) are pregnant; false without one.
    virtual bool IsBarnCowPregnant(int32_t /*slot*/) const { return false; }
    virtual bool IsBarnSheepPregnant(int32_t /*slot*/) const { return false; }
    virtual bool IsCoopRabbitPregnant(int32_t /*slot*/) const { return false; }
    // Milk and wool by row and column, 421 outside the tables.
    virtual int32_t GetMilkItem(int32_t /*row*/, int32_t /*column*/) const { return 421; }
    virtual int32_t GetWoolItem(int32_t /*row*/, int32_t /*column*/) const { return 421; }
    // The coop (`coop`) or the barn: its places, those taken, a free birth
    // box (-1 none) and a place put in one; without a game state no room.
    // The incubator's nest flag is `GetNestFlag`.
    virtual int32_t GetBuildingCapacity(bool /*coop*/) const { return 0; }
    virtual int32_t CountBuildingOccupied(bool /*coop*/) const { return 0; }
    virtual int32_t FindFreeBirthSlot(bool /*coop*/) const { return -1; }
    virtual void ReserveBirthSlot(bool /*coop*/, int32_t /*box*/, int32_t /*slot*/) {}
    // The player's map object: the talk mark, the animal index the
    // scripts read.
    virtual void SetPlayerTalkMark() {}
    virtual void SetPlayerAnimalIndex(int32_t /*index*/) {}
    // One piece of the equipped tool taken from its slot.
    virtual void TakeEquippedToolPiece() {}
    // A seed item sown at (map, world x, z); false when nothing was sown.
    virtual bool SowSeed(int32_t /*mapId*/, float /*x*/, float /*z*/, int32_t /*seed*/) { return false; }
    // A map id with a position in map pixels.
    struct MapSpot {
        int32_t mapId = 573;
        float x = 0.0f;
        float y = 0.0f;
    };
    // Where the player's map object stands; false without one.
    virtual bool GetPlayerObjectSpot(MapSpot& /*out*/) const { return false; }
    // The places of the game state's pet list; 0 without one.
    virtual int32_t GetPetListCapacity() const { return 0; }
    // The call heard at a spot: by the dog object at an index, the horse
    // object, the townsperson object at an index (each by its own reach
    // and map); nothing when there is no such object.
    virtual void CallDogObject(int32_t /*index*/, const MapSpot& /*at*/) {}
    virtual void CallHorseObject(const MapSpot& /*at*/) {}
    virtual void CallVillagerObject(int32_t /*index*/, const MapSpot& /*at*/) {}
    // What the hand-over, the ground attributes, the barn and coop work,
    // the action guide and the bells ask.
    // A stack into the rucksack whole (its flag kept): the first slot it
    // went to, -1 (nothing added) when the rucksack cannot take it all.
    virtual int32_t AddStackToRucksack(const ItemStack& /*stack*/) { return -1; }
    // A slot's flag computed again; its new flag.
    virtual uint8_t RefreshSlotFlag(int32_t /*slot*/) { return 0; }
    // The slot selected and remembered.
    virtual void SelectSlotRemembered(int32_t /*slot*/) {}
    // The first empty rucksack slot, -1 for none; an empty slot filled.
    virtual int32_t FindEmptyRucksackSlot() const { return -1; }
    virtual void PutStackInSlot(int32_t /*slot*/, int32_t /*item*/, int32_t /*count*/) {}
    // The record's hands slot: its kind and item (421 empty).
    virtual void GetHandsSlot(int32_t& kind, int32_t& item) const
    {
        kind = 0;
        item = 421;
    }
    // The current map's attribute grid: its size and one cell (false
    // outside the grid or without one).
    struct GroundCell {
        uint8_t water = 0;
        uint16_t step = 0;
        uint16_t action = 0;
    };
    virtual bool GetGroundGridSize(int32_t& /*width*/, int32_t& /*height*/) const { return false; }
    virtual bool GetGroundCell(int32_t /*column*/, int32_t /*row*/, GroundCell& /*out*/) const { return false; }
    // The main game runs its field phase; true without a main game.
    virtual bool IsFieldPhase() const { return true; }
    // The area trigger the player faces: its target map, its shape and its
    // centre; false for none.
    struct FacedTrigger {
        int32_t targetMap = 0;
        int32_t shape = 0;
        Point3 at;
    };
    virtual bool FindPlayerTrigger(FacedTrigger& /*out*/) const { return false; }
    // The action guide: a message at a world point, a message with a value,
    // a name with a value.
    virtual void ShowActionGuideAt(int32_t /*message*/, float /*x*/, float /*y*/, float /*z*/) {}
    virtual void ShowActionGuide(int32_t /*message*/, int32_t /*value*/) {}
    virtual void ShowActionGuideName(const std::u16string& /*name*/, int32_t /*value*/) {}
    // Names of the game state: pet place i, coop and barn animal i; false
    // for none.
    virtual bool GetPetName(int32_t /*place*/, std::u16string& /*name*/) const { return false; }
    virtual bool GetCoopAnimalName(int32_t /*slot*/, std::u16string& /*name*/) const { return false; }
    virtual bool GetBarnAnimalName(int32_t /*slot*/, std::u16string& /*name*/) const { return false; }
    // The horse waiting in the stock record: grown (90 days or more) and
    // its name; false without one.
    virtual bool GetPendingHorse(bool& /*grown*/, std::u16string& /*name*/) const { return false; }
    // The building records: 0 the barn, 1 the coop. Feed stock, capacity
    // (the feed cap) and room; added and taken.
    enum Building : int32_t { kBarn = 0, kCoop = 1 };
    virtual int32_t GetFeedStock(int32_t /*building*/) const { return 0; }
    virtual int32_t GetFeedCap(int32_t /*building*/) const { return 0; }
    virtual int32_t GetFeedRoom(int32_t /*building*/) const { return 0; }
    virtual void AddFeedStock(int32_t /*building*/, int32_t /*count*/) {}
    virtual void TakeFeedStock(int32_t /*building*/, int32_t /*count*/) {}
    // Trough slots, the barn's extra slots and the coop's box feed.
    virtual bool IsFeedSlotFilled(int32_t /*building*/, int32_t /*slot*/) const { return true; }
    virtual void FillFeedSlot(int32_t /*building*/, int32_t /*slot*/) {}
    virtual bool IsBoxFeedFilled(int32_t /*building*/, int32_t /*slot*/) const { return true; }
    virtual void FillBoxFeed(int32_t /*building*/, int32_t /*slot*/) {}
    // The coop's incubator (nest 0): its flag, filled; whether its day
    // counter runs (the coop's animals and places are
    // `CountBuildingOccupied`/`GetBuildingCapacity`).
    virtual bool GetNestFlag(int32_t /*nest*/) const { return true; }
    virtual void FillNest(int32_t /*nest*/) {}
    virtual bool IsNestCounting(int32_t /*nest*/) const { return false; }
    // The map scene shows a filled feed place, or marks a coop slot.
    virtual void RefreshBarnFeedPlace(int32_t /*place*/) {}
    virtual void RefreshCoopFeedPlace(int32_t /*place*/) {}
    virtual void MarkCoopSlot(int32_t /*slot*/) {}
    // The animals of a building answer the farm bell.
    virtual void AnswerBell(int32_t /*building*/) {}
    // The product of maker kind 1..4 for an input item, 421 for none.
    virtual int32_t GetMakerProduct(int32_t /*kind*/, int32_t /*item*/) const { return 421; }
    // The field background's prop animations and the world position of a
    // node of its model; nothing (false) without a background.
    virtual void SetBgAnimPlaying(int32_t /*index*/, bool /*playing*/) {}
    virtual void SetBgAnimFrame(int32_t /*index*/, float /*frame*/) {}
    virtual void SetBgAnimSpeed(int32_t /*index*/, float /*speed*/) {}
    virtual bool BgAnimReachesEnd(int32_t /*index*/, float /*seconds*/) { return true; }
    virtual bool FindBgNode(const char* /*name*/, Point3& /*out*/) const { return false; }

    // Riding: the horse's map object (58), the player's map object and the
    // farm stock's horse record; without them nothing happens.
    virtual bool HasHorseObject() const { return false; }
    // The horse object hears of the mount (a grown horse only) and of the
    // dismount; the player's map object begins and ends riding; the horse
    // record is marked ridden today.
    virtual void MountHorseObject() {}
    virtual void DismountHorseObject() {}
    virtual void BeginPlayerRide() {}
    virtual void EndPlayerRide() {}
    virtual void MarkHorseRidden() {}
    // The horse object at a 16.16 map position of the current map, facing
    // as the player's map object does.
    virtual void PlaceHorseObject(int32_t /*fixedX*/, int32_t /*fixedZ*/) {}

    // Fishing: the rules' wait and bite window where the float lands (frames;
    // area 8 and no wait where there is no water) and the catch of a strike.
    struct BiteTiming {
        int32_t wait = 0;
        int32_t window = 0;
        int32_t area = 8;
    };
    // What a strike brought up: a fish or item for the rucksack, a stamina
    // item eaten on the spot, or a special catch thrown back; kind 67 is
    // none. Empty: no item and no stamina item.
    struct FishingCatch {
        std::u16string name;
        int16_t size = 0;
        ItemStack item;
        uint8_t staminaItem = 0;
        uint8_t special = 0;
        int32_t kind = 67;
        uint8_t newRecord = 0;
        int32_t displayItem = 0;
        bool HoldsItem() const { return item.item != 421 && item.count > 0; }
        bool IsNothing() const { return staminaItem == 0 && !HoldsItem(); }
    };
    // The fishing area of a map pixel of a map (the pond's row is none).
    virtual int32_t FindFishingArea(int32_t /*mapId*/, int32_t /*x*/, int32_t /*z*/) const { return 8; }
    virtual BiteTiming RollBiteTiming(int32_t /*mapId*/, int32_t /*x*/, int32_t /*z*/, int32_t /*hour*/) { return {}; }
    virtual FishingCatch RollCatch(int32_t /*area*/, int32_t /*level*/) { return {}; }
    // The player's map object keeps the last catch for the scripts.
    virtual void SetPlayerCatchRecord(const FishingCatch& /*record*/) {}
    // The game state keeps the rare cast off while this is set.
    virtual bool IsRareCatchBlocked() const { return false; }
    // The field message of the message task, and whether it has closed.
    virtual void ShowFieldMessage(int32_t /*message*/) {}
    virtual bool IsFieldMessageClosed() const { return true; }
};

// Never null: the services that answer "none" while nothing is installed.
CharaServices* GetCharaServices();
// Null puts the answering-none services back. Not owned.
void SetCharaServices(CharaServices* services);
