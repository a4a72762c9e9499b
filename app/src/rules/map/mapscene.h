#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "rules/map/mapobjects.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/scene/scene.h"
#include "rules/state/minefloor.h"

struct NameBuffer900;

namespace FARMMAIN {

struct FarmMainData;
struct RucksackSlot;
struct ScriptQueueEntry;

namespace MAP {

class BoyObject;
struct CatchRecord;

// What the field scene does this frame: idle, running the event script,
// or waiting for what a script command asked for. Every wait that ends
// sets the code back to kRequestScript, and the script goes on from the
// next frame.
enum RequestCode : int32_t {
    kRequestIdle = 0,
    kRequestScript = 2,
    // The map holds without a script: the code becomes idle.
    kRequestRelease = 5,
    kRequestOpenMessage = 14,
    kRequestCloseMessage = 15,
    kRequestPrintMessage = 16,
    kRequestPrintForAnswer = 17,
    kRequestFadeOut = 18,
    kRequestFadeIn = 19,
    kRequestChoice = 20,
    kRequestWaitFrames = 21,
    kRequestObjectWalk = 22,
    kRequestScroll = 23,
    kRequestSubScene = 24,
    kRequestPlayerAction = 25,
    kRequestHillTop = 27,
    kRequestTopHillAnimation = 28,
    kRequestHandheldSound = 29,
    kRequestEventPhase = 30,
    kRequestSave = 31,
    kRequestTaskEnd = 32,
    kRequestTaskResult = 33,
    kRequestFireworks = 34,
    kRequestActionMotion = 35,
};

// How the field scene begins; copied into the scene.
struct MapSceneStart {
    enum Kind : int32_t {
        kNewGame = 0,
        kNormal = 1,
        // Back on a map: with a non-zero low byte of the result the player
        // is put at (x, y) of the map.
        kReturnToMap = 41,
    };
    int32_t kind = kNewGame;
    // What a finished sub-scene handed back.
    int32_t result = 0;
    int32_t mapId = 0;
    int16_t x = 0;
    int16_t y = 0;
};
static_assert(sizeof(MapSceneStart) == 16);

class FarmMainMapManager_Implement;
class WatchWindow;

// The running field scene of the game rules. It runs the farm script
// player of the main scene (FARMMAIN::FarmMain) while a script runs and
// waits for what the script's commands asked for.
class MapScene : public Scene {
public:
    class Implement;

    // Builds a field scene over a record (not owned) that begins as `start`
    // says; the caller owns the scene.
    class CustomGenerator : public SceneGenerator {
    public:
        CustomGenerator(FarmMainData* data, const MapSceneStart& start) : m_data(data), m_start(start) {}
        std::unique_ptr<Scene> Generate() override;
        const MapSceneStart& GetStart() const { return m_start; }
        // What a sub-scene hands back to the field scene it returns to.
        void SetResult(int32_t result) { m_start.result = result; }

    private:
        FarmMainData* m_data;
        MapSceneStart m_start;
    };

    // `data` is the game-state record the scene plays on; not owned. The
    // scene attaches itself to the main scene's script player.
    explicit MapScene(FarmMainData* data, const MapSceneStart& start = {});
    ~MapScene() override;

    // Starts the field: builds its map manager and begins as the start
    // record says. Once it has run, GetMapManager never answers null (a
    // scene without a record has no manager).
    std::unique_ptr<SceneGenerator> Run() override;
    // One frame of the field. A generator handed back is the rule layer's
    // own sub-scene; the caller destroys it unrun.
    std::unique_ptr<SceneGenerator> Step() override;

    FarmMainMapManager_Implement* GetMapManager() const;

    // Starts script `script` with `param` on the main scene's player,
    // freezes the map and runs the script from the next frame on (or, when
    // a running script called this, from its next instruction).
    virtual void StartScript(int32_t script, int32_t param);
    // One frame of the script run for a caller that stops the field: the
    // running script, else the next queued one; with none left the map
    // thaws, scripted moves stop and the main game's map-set-by-view flag
    // clears.
    void RunPendingScripts();
    // Lets the script resume on the frame on which the low 16 bits of
    // `frames` have counted down to 1 (0 counts 65536 frames).
    virtual void WaitFrames(int32_t frames);

    // On the house map the background shows the house record's furniture
    // again.
    virtual void RefreshHouse();
    // Deletes the clock and menu windows, destroys the message window and
    // hides background layer 0.
    virtual void CloseWindows();
    // Animal kinds as the scripts name them: 0 the horse, 1 cow, 2 sheep,
    // 3 hen, 4 dog, 5 rabbit. Marks animal `index` of `kind` away from home
    // and deletes its map object (the horse only leaves the map); kinds
    // above 5 and places without an animal are ignored.
    virtual void RemoveAnimal(int32_t kind, int32_t index);
    // Clears the away mark of `kind`'s building or list and puts the
    // animal's map object back at its home; the horse comes back to the
    // farm when its object is missing.
    virtual void PlaceNewAnimal(int32_t kind);
    // The animal of `kind` that is away, -1 for none. The horse (0) counts
    // as away while event variable 649 or 684 is set.
    virtual int32_t GetNewAnimalIndex(int32_t kind) const;
    // Every hen of the coop and every barn animal whose outing state is 1
    // (called in) or 2 (sent out) leaves the farm, map object first; hands
    // holding a coop animal that is gone are emptied.
    void RemoveAnimalsMarked1();
    void RemoveAnimalsMarked2();
    // Unless `skip`: a new horse of age `age` x 120 at (map, x, y), kept
    // only when the farm has none, and its map object spawned.
    void AddHorse(bool skip, int32_t age, int32_t map, int32_t x, int32_t y);
    // Unless `skip`: the horse's map object and record go.
    void RemoveHorse(bool skip, int32_t value);
    // The child (villager 35) is set up once, born today, and its map
    // object spawned.
    void AddVillager35();
    // Every dog, the horse, and every coop and barn animal gain 10
    // affection (n for the second form).
    void AddAffectionToAllAnimals();
    static void AddAffectionToAll(FarmMainData& data, int32_t n);

    // Map objects by their index in the map manager's table; only
    // 0..kObjectTableSize - 1 are entries, any other index is empty.
    static constexpr int32_t kObjectTableSize = MapManager::kObjectCount;
    static bool IsObjectIndex(int32_t object) { return object >= 0 && object < kObjectTableSize; }
    // The map manager's entry, null for an empty one or without a manager.
    virtual MapObject* FindObject(int32_t object) const;
    // Spawns the object on the current map and takes it under event
    // control unless it already is.
    virtual void SpawnObject(int32_t object);
    // Deletes the object from the map.
    virtual void DeleteObject(int32_t object, int32_t value);
    // Puts the object at (map, x, y) facing `direction`, under event
    // control. The player (object 0) put on a mine floor records the floor
    // as reached.
    virtual void PlaceObject(int32_t object, int32_t map, int32_t x, int32_t y, int32_t direction);
    // PlaceObject on the current map; then the dogs, the coop animals and
    // the horse show their idle motion again.
    void PlaceObjectOnCurrentMap(int32_t object, int32_t x, int32_t y, int32_t direction);
    // The idle motion of a dog (held for the event), coop animal or the
    // horse; other objects nothing.
    virtual void ResetAnimalTwin(int32_t object);
    // x or y in whole pixels and the facing (0 for an empty entry), and the
    // map id (573 for an empty entry).
    virtual int32_t GetObjectX(int32_t object) const;
    virtual int32_t GetObjectY(int32_t object) const;
    virtual int32_t GetObjectFacing(int32_t object) const;
    virtual int32_t GetObjectMap(int32_t object) const;
    // The character turns (its sprite animation restarts for the new
    // direction).
    virtual void SetObjectDirection(int32_t object, int32_t direction);
    // The low byte goes into the character's kind byte.
    virtual void SetObjectKind(int32_t object, int32_t value);
    // Scripted walks along one axis: the position is cut to its whole
    // pixel, then the character walks to whole pixel `target` at `speed`
    // (16.16 pixels a frame); a speed of 0 or a target already reached
    // leaves it standing.
    virtual void WalkObjectX(int32_t object, int32_t target, int32_t speed);
    virtual void WalkObjectY(int32_t object, int32_t target, int32_t speed);
    virtual bool IsObjectWalkDone(int32_t object) const;
    // Lets the script resume once `object` has no scripted walk left
    // (kRequestObjectWalk) or its 3-D twin reports its action motion done
    // (kRequestActionMotion).
    void WaitObject(int32_t object, int32_t request);
    // A rule-layer animation id, shown as a motion of the 3-D twin.
    virtual void PlayObjectAnimation(int32_t object, int32_t animation);
    virtual bool IsObjectActionDone(int32_t object) const;
    // The object leaves the map (to map 573); 98 takes 99 along.
    void RemoveObject(int32_t object);
    virtual void RemoveSingleObject(int32_t object);
    // A display parameter of the character's sprite.
    virtual void SetObjectDisplayMode(int32_t object, int32_t value);
    // The emotion balloon over a character, mirrored to the conversation
    // scene when the twin is registered.
    virtual void ShowObjectBalloon(int32_t object, int32_t balloon, bool flag);
    virtual void HideObjectBalloon(int32_t object);
    // The object's marker at its pixel plus (dx, dy), unless the event
    // display flag or the object's own suppress flag is set.
    virtual void ShowObjectMarker(int32_t object, int32_t dx, int32_t dy);
    struct Tint {
        float r;
        float g;
        float b;
        float a;
        bool operator==(const Tint&) const = default;
    };
    // The particle tint of a marker type.
    static Tint GetMarkerTint(int32_t type);
    // The townsperson's talk-id override; 0 clears it.
    virtual void SetTalkId(int32_t object, int32_t talkId);
    void ResetTalkId(int32_t object) { SetTalkId(object, 0); }
    // For a dwarf (46..52): whether its spot on the map is free.
    virtual bool QueryDwarf(int32_t object) const;
    // The hill-top object's background animation; the field scene waits
    // for it. Without the object it is done at once.
    virtual void PlayTopHillAnimation();
    virtual bool IsTopHillAnimationDone() const;
    bool HasTopHillSprites() const;

    // The map the field shows: the player record's map until a map change.
    virtual int32_t GetCurrentMapId() const;
    // Moves the player (and a ridden horse) to (map, x, y) and has the main
    // game task reload the area; the townspeople choose their schedules
    // anew. `flag` is passed to the map manager.
    virtual void ChangeMap(int32_t map, int32_t x, int32_t y, int32_t flag);
    // The player back at the location the player record stores.
    virtual void ReplacePlayer();
    // The background scroll; `speed` in 16.16 pixels.
    virtual void ScrollTowards(int32_t x, int32_t y, int32_t speed);
    virtual void SetScroll(int32_t x, int32_t y);
    virtual bool IsScrollDone() const;
    // Waits for the scroll and the field camera (kRequestScroll) unless
    // both are at rest already.
    void WaitScroll();
    // The main game task's field camera has no move left (true without the
    // task or its camera).
    static bool IsFieldCameraAtRest();
    // Runs the clock forward minute by minute, carrying into the day and
    // season, until it shows hour:minute (0..23, 0..59; other times are
    // refused); then every townsperson chooses its schedule anew.
    virtual void SkipTime(int32_t hour, int32_t minute);
    // Every townsperson (objects 1..38 but 36) chooses its schedule anew.
    virtual void RefreshVillagerSchedules();
    // The day change of the field: the map manager goes (every object
    // writes its record back), the record rolls over to the next day, a new
    // manager takes over (frozen again when the old one was), the player is
    // put at the morning's entry point and recovers from the night's sleep.
    virtual void AdvanceDay();
    // Builds floor `floor` of mine 0 or 1 into the mine record, keeping the
    // cells of the floor objects standing on it free; answers the entry cell.
    virtual MineCellPos FindMineEntry(int32_t mine, int32_t floor);
    // On a mine floor: 1 goes to the next floor, any other n to floor n of
    // the same mine; floors outside 0..255 and other maps do nothing.
    virtual void GoToMineFloor(int32_t n);

    // The last two of the map manager's cell-map edits: feed slot i of the
    // barn or of the coop drawn filled.
    enum TileMapForm : int32_t { kTileMapBarnFeed = 6, kTileMapCoopFeed = 7 };
    virtual void EditTileMap(int32_t form, int32_t i);
    // Shows slot i of the coop marked (the nest for 0) and refreshes the
    // coop's background prop i.
    virtual void MarkCoopSlot(int32_t i);
    // The map manager shows barn feed place i (the extra places from 16
    // on) or coop feed place i filled.
    virtual void RefreshBarnFeedPlace(int32_t i);
    virtual void RefreshCoopFeedPlace(int32_t i);
    // The map manager's two item queries: no item (421) whatever the value.
    int32_t GetPropItemA(int32_t value) const;
    int32_t GetPropItemB(int32_t value) const;
    // The house's displayed item; the house model shows it while the field
    // is on map 30.
    virtual void SetDisplayedItem(int32_t item);
    // Sets the switch of map 19, 30 or 40 (other maps: nothing) and
    // refreshes the background when it is the current map.
    virtual void SetMapSwitch(int32_t map);
    // Gets the player off a ridden horse and sends the horse home (the map
    // manager's operation).
    virtual void ReplaceHorse();

    // The player (object 0 of the live map manager). Every operation does
    // nothing without it (queries answer 0, false or null); those that
    // start an action of the 3-D player let the script wait until the
    // player stands by again (kRequestPlayerAction).
    BoyObject* FindPlayer() const;
    bool PlayerIsRiding() const;
    // Waits only when the shipping started.
    bool PlayerShipHeld();
    void PlayerThrowHeld();
    void PlayerPutDownHeld();
    void PlayerConsumeHeld();
    // One piece of `item` as the hands take it (its wrap flag refreshed
    // when asked); for a bad id the slot holds no item.
    static RucksackSlot OneItemSlot(int32_t item, bool refreshWrap);
    // An empty slot is not taken, but the script still waits.
    bool PlayerPickUpSlot(const RucksackSlot& slot, bool refresh);
    bool PlayerHoldPlacedRecord();
    uint8_t PlayerGetTalkMark() const;
    bool PlayerAddStaminaFatigue(int32_t stamina, int32_t fatigue);
    void PlayerLiftSprite(int32_t sprite);
    void PlayerReceiveStaminaStep();
    void PlayerReceiveBlessing();
    int32_t PlayerGetOfferKind() const;
    int32_t PlayerGetOfferItem() const;
    uint8_t PlayerGetOfferFlag() const;
    const CatchRecord* PlayerGetCatchRecord() const;
    // Eats 91 or 92, or the dish of a learned recipe, chosen by RuntimeRand
    // among the learned recipes and the two.
    bool PlayerEatRandomDish();
    void PlayerStandPlain();
    void PlayerRefreshHeld();
    // True without a player.
    bool PlayerIsHeldShown() const;
    void PlayerRemoveItem(int32_t item, int32_t count);
    void PlayerSetEventHold(int32_t hold);
    void PlayerForwardActionCode(int32_t code);
    void PlayerStartRest();
    void PlayerResetAction();
    uint8_t PlayerGetAnimalIndex() const;
    // With the 3-D characters: the active 3-D player, unless it carries
    // something, puts one piece of `item` into the rucksack when there is
    // room and shows the stowing. Answers false; waits whenever the
    // characters exist.
    bool GiveItemToPlayer(int32_t item);
    // With the 3-D characters: one piece of `item` (its wrap flag refreshed
    // when `wrap`) goes into empty hands, unless the 3-D player is busy and
    // `lift` is clear; with `lift` the held sprite is refreshed first.
    // Waits whenever the characters exist.
    void HandItemToPlayer(int32_t item, bool wrap, bool lift);

    // The bed record of the main scene, read at the day change: the
    // player's map and the hour (and minute) it was recorded, or none.
    void RecordBed();
    void ClearBed();
    // The recorded map; 30 without a main scene.
    int32_t GetBedMap() const;

    // The report of the farm animals whose outing mark is 1 (called in) or
    // 2 (sent out): a head, their names one a line with a wait after every
    // third and after the last, and a close; at most 899 characters. The
    // text stays the scene's until the next report and is printed when a
    // window is held.
    void ReportAnimalsMarked1();
    void ReportAnimalsMarked2();
    const NameBuffer900* GetReportText() const;

    // The text buffer the field prints from: kMessageBufferSize wide
    // characters, a terminator among them.
    static constexpr std::size_t kMessageBufferSize = 900;
    std::span<char16_t, kMessageBufferSize> GetMessageBuffer();

    // The rule layer's message window. The conversation scene shows every
    // text; the window keeps the rule layer's view of the conversation.
    // Every operation below acts only while a window is held, except the
    // first two, which make one.
    // Makes a window when none is held and, unless it is open, opens it and
    // waits for the conversation scene (kRequestOpenMessage).
    virtual void OpenMessageWindow();
    // A new closed window in place of the held one.
    virtual void ReplaceMessageWindow();
    // Closes the window, hides its name, face and portrait and waits for the
    // conversation scene, then destroys the window (kRequestCloseMessage).
    virtual void CloseMessage();
    // Prints the zero-terminated `text` at `speed` (kRequestPrintMessage).
    virtual void PrintMessage(const char16_t* text, int32_t speed);
    // Prints at speed 64 and waits for decide or cancel
    // (kRequestPrintForAnswer; 4 or 5 is pushed).
    virtual void PrintPrompt(std::u16string_view text);
    // A question with two to four choices, or two to six choices; empty
    // texts are no choice. The chosen index is pushed (kRequestChoice).
    virtual void AskTwoChoices(std::u16string_view question, const std::array<std::u16string, 4>& choices);
    virtual void AskChoices(const std::array<std::u16string, 6>& choices);
    // The speaker's name while the record's name switch is on.
    virtual void SetSpeakerName(std::u16string_view name);
    virtual void HideSpeakerName();
    // The speaker's face while the record's face switch is on; false when
    // it was not set.
    virtual bool SetFace(uint32_t face);
    virtual void HideFace();
    virtual void HidePortrait();
    // Only a candidate free to court shows a portrait: its heart level as
    // the face (while the face switch is on) and as the conversation
    // scene's expression on `side`.
    void SetVillagerPortraitSide(int32_t villager, int32_t side);
    void SetVillagerPortrait(int32_t villager) { SetVillagerPortraitSide(villager, 0); }
    // A name plate of the conversation scene: a text, or a number in
    // `digits` places (0: as many as it needs).
    void SetNamePlate(int32_t plate, std::u16string_view text);
    void SetNamePlateNumber(int32_t plate, int32_t number, int32_t digits = 0);
    bool HasMessageWindow() const;
    // MessageWindow::kClosed while none is held.
    int32_t GetMessageWindowState() const;

    // Presentation: sound, fades, pictures and the screen.
    // Sound. Music: the main game task plays area music `song` as given
    // (`kind` 0..2 picks one of the rule layer's song calls, which are
    // empty).
    // Effects: ids above 100 play as the 3-D layer's sound effect
    // GetSeSoundId(id), category 1, not looped; ids up to 100 play nothing.
    virtual void PlayBgm(int32_t kind, int32_t song);
    virtual void PlaySe(int32_t kind, int32_t id);
    // Whether the main game task plays an area song; the rule layer's own
    // sound players never play.
    virtual bool IsBgmPlaying() const;
    // Appends to queue 0..2 of the main scene; other queues are ignored.
    void QueueScript(const ScriptQueueEntry& entry, int32_t queue);
    static constexpr int32_t kNoSeSound = -1;
    static int32_t GetSeSoundId(int32_t id);

    // A screen fade of `type` 0..4 (0 black, 1 white, 2 black with mosaic,
    // 3 white with mosaic, 4 mosaic alone) at speed kind 0..2: the rule
    // layer's fade at 4370, 2185 or 1092 a frame with the 3-D circle wipe
    // of the type over 8, 16 or 30 frames. A fade out waits with
    // kRequestFadeOut, a fade in (after the background's time of day when
    // `refresh` is set) with kRequestFadeIn until the screen fade task
    // reports its fade done. Other types or speeds do nothing.
    virtual void ScreenFade(int32_t type, int32_t speed, bool out, bool refresh);
    // The background's time of day again.
    virtual void RefreshTimeOfDay();
    // After a fade out: the display is filled while off, black or white.
    bool IsDisplayOff() const;
    bool IsFillBlack() const;
    // A register of the scene's display block (offsets as the handheld's
    // register map).
    uint16_t GetFadeRegister(uint32_t offset) const;
    // Fills queued for the display while it is off; nothing carries them out.
    std::size_t GetPendingTransferCount() const;

    // The map's background through the map manager's background ids (0 or
    // 1 the farm, 41..43 the house by its stage; none while there is no
    // map manager, kNoBackground).
    static constexpr int32_t kNoBackground = -1;
    virtual int32_t GetBackgroundId() const { return kNoBackground; }
    // The farm's (animation 0) or the house's (animation 3) door animation
    // forwards at speed 1 or backwards at speed -3; other backgrounds
    // nothing.
    virtual void PlayDoorAnimation(bool forwards);
    // Map 2: background animation 1, maps 18 and 38: animation 0, from
    // frame 0 and playing; other maps nothing.
    virtual void RestartBgAnimation();
    // The first six cell-map edits (EditTileMap): the four patches of the
    // house backgrounds 42 and 43, and the patches at column 33, row 20 or
    // 23. The 3-D layer shows no change.
    enum TileMapPatch : int32_t {
        kTileMapPatchA = 0,
        kTileMapPatchB = 1,
        kTileMapPatchC = 2,
        kTileMapPatchD = 3,
        kTileMapRow20 = 4,
        kTileMapRow23 = 5,
    };
    // Scenery switch n set or cleared, then the map's tile display again.
    virtual void SetScenerySwitch(int32_t n, bool on);
    // The TV: programme `programme` on the map manager's TV sprite and on
    // the house model's screen; off deletes the sprite and stops the
    // house's or the area's event animation.
    virtual void TurnOnTv(int32_t programme);
    virtual void TurnOffTv();
    // Field object `index` (0..5) of item `item` recorded and placed at the
    // map point, turned by `angle` degrees; and forgotten again. Through
    // the running map manager; other indexes do nothing.
    virtual void PlaceFieldObject(int32_t index, int32_t x, int32_t y, int32_t item, int32_t angle);
    virtual void RemoveFieldObject(int32_t index);

    // Hands the field to the rule layer's gift-wrapping selection: the next
    // step hands out its generator, which never runs here
    // (kRequestSubScene resumes on the next frame).
    virtual void OpenWrappingSelect();
    // Saves the running game into slot 0, the automatic save, and waits
    // while the slot save object reports the write busy (kRequestSave).
    virtual void SaveGame();
    // Waits until no task of `id` lives (kRequestTaskEnd), or until the
    // task of `id` exists and reports finished (kRequestTaskResult).
    virtual void WaitTaskEnd(int32_t id);
    virtual void WaitTaskResult(int32_t id);
    // Waits until there is no fireworks manager or no rocket is running
    // (kRequestFireworks).
    virtual void WaitFireworks();
    // Waits until the main game task has left its event phase
    // (kRequestEventPhase).
    void WaitEventPhase();

public:
    int32_t GetRequestCode() const;
    void SetRequestCode(int32_t code);
    uint16_t GetWaitCounter() const;
    // The map manager is frozen: every map object is under event control
    // (always while a script runs). False without a manager.
    bool IsMapFrozen() const;
    FarmMainData* GetFarmMainData() const;
    // The object a kRequestObjectWalk or kRequestActionMotion wait is on.
    int32_t GetWaitObject() const;

    // The field's clock window; null while it has none.
    const WatchWindow* GetClockWindow() const;
    // The rule layer's own fade of the display; null before Run.
    const HardwareFade::State* GetHardwareFade() const;

private:
    void BuildAnimalReport(int32_t mark);
    void RemoveAnimalsMarked(int32_t mark);

    std::unique_ptr<Implement> m_impl;
};

} // namespace MAP
} // namespace FARMMAIN
