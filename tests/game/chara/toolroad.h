/*
 * Drives a CPlayer through its tool actions without a running game. CellServices answers from
 * fields that a test sets and logs what the player asks of it; PlayerCells joins it to a player,
 * effects and sound; HoeRoad adds motions, a pad and a frame loop, which CanRoad reuses for other
 * state functions. HoeRoad::Frame advances the frame counter in the services, and tills, notices,
 * villager calls, rumbles and fades are stamped with it, so their logs can be compared on one time
 * line. Script the answers first, then run the tool, then read the logs.
 */
#pragma once

// The charged tools' harness: the scripted map manager and records, a
// player with a body and fixture motions, and the frame loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "charafakes.h"
#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/cplayer.h"
#include "npcfixture.h"
#include "peb/pebwriter.h"
#include "platform/input/pinput.h"
#include "render/fade/ctaskfade.h"
#include "spawnplayer.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "zem/zemwriter.h"

namespace toolroad {

// The map manager's answers and the records as a test scripts them; what
// the cell actions popped, queued and asked.
class CellServices : public charatest::FakeCharaServices {
public:
    // Grass has no level, so this adds to `asked` but not to `levels`. In a test that mixes tools,
    // the two lists therefore do not line up by index.
    int32_t CutGrassAt(int32_t map, float x, float z) override
    {
        asked.push_back({map, x, z});
        return result;
    }
    int32_t ChopWoodAt(int32_t map, float x, float z, int32_t level) override
    {
        asked.push_back({map, x, z});
        levels.push_back(level);
        return result;
    }
    int32_t StrikeRockAt(int32_t map, float x, float z, int32_t level) override
    {
        asked.push_back({map, x, z});
        levels.push_back(level);
        return result;
    }
    bool DigMineAt(int32_t map, float px, float pz, int32_t& find) override
    {
        asked.push_back({map, px, pz});
        // The find is written even when the mine does not react, so a test can check that the
        // caller goes by the return value.
        find = mineFind;
        return mineReacts;
    }
    // Shares the digging answer and log, so a strike and a dig look the same in `asked`.
    bool StrikeMineAt(int32_t map, float px, float pz, int32_t& find) override { return DigMineAt(map, px, pz, find); }
    bool ChopAllWood(int32_t map, int32_t level) override
    {
        // The last value tells the two whole-map actions apart: false for wood, true for rocks.
        wholeMaps.push_back({map, level, false});
        return true;
    }
    bool StrikeAllRocks(int32_t map, int32_t level) override
    {
        wholeMaps.push_back({map, level, true});
        return true;
    }
    bool GetCellTile(int32_t map, float, float, CellTile& out) const override
    {
        // Tiles exist on map 2 alone, the map that PlayerCells puts the player on. The same tile
        // is given for every position there.
        if (!hasTile || map != 2) return false;
        out = tile;
        return true;
    }
    int32_t GetDisplaySeason() const override { return season; }
    void SpawnPopItem(int32_t item, float, float, float) override { pops.push_back(item); }
    void HitSwingTarget(int32_t kind, float, float, float, float yaw) override { swings.push_back({kind, yaw}); }
    void AddTool(int32_t tool, int32_t count) override { tools.push_back({tool, count}); }
    void UpdateEquipCarousel() override { ++carouselUpdates; }
    int32_t TillAt(int32_t map, float x, float z) override
    {
        // Stamped with the frame, so a test can check when each cell was tilled as well as the
        // order of the cells.
        tills.push_back({map, x, z, frame});
        return tillResult;
    }
    void AddToolExperience(int32_t tool, int32_t amount) override { experience.push_back({tool, amount}); }
    bool GetFarmFindFlag() const override { return findFlag; }
    void SetFarmFindFlag() override { findFlag = true; }
    void AddStaminaStep() override { ++staminaSteps; }
    void ResetHeroGaugeAppear() override { ++gaugeResets; }
    int32_t GetEquippedToolId() const override { return tool; }
    bool WaterAt(int32_t map, float x, float z) override
    {
        watered.push_back({map, x, z});
        return true;
    }
    int32_t GetCanWater(int32_t) const override { return water; }
    // Logs the amount and leaves `water` as it is, so GetCanWater goes on giving the scripted
    // level. A test reads the use of water from `waterSpent`.
    void UseCanWater(int32_t amount, int32_t t) override { waterSpent.push_back({amount, t}); }
    void FillCan(int32_t t) override { filled.push_back(t); }
    bool IsWaterAt(float, float) const override { return waterAhead; }
    void StartErrorScene(int32_t kind, int32_t value) override
    {
        notices.push_back({kind, value, frame});
        // The notice is open from this call on if noticesStayOpen is set. No method here closes
        // it, so the test has to clear noticeOpen itself.
        if (noticesStayOpen) noticeOpen = true;
    }
    bool IsNoticeOpen() const override { return noticeOpen; }
    bool CountToolUse(int32_t t) override
    {
        countedUses.push_back(t);
        // True on exactly one call: with usesToSuccessor at 50, the 49th use answers false, the
        // 50th true and the 51st false again. Uses of all tools are counted together.
        return int32_t(countedUses.size()) == usesToSuccessor;
    }
    void ReplaceEquippedTool(int32_t t) override
    {
        replaced.push_back(t);
        // The new tool is in hand at once, so a later GetEquippedToolId in the same frame already
        // returns it.
        tool = t;
    }
    void RefreshEquipPanel() override { ++panelRefreshes; }
    int32_t RuntimeRand() override
    {
        // Draws are used up from the front and then turn to 0: a queue of 3 and 1 gives 3, 1, 0,
        // 0. A test need only script the draws it cares about.
        if (draws.empty()) return 0;
        const int32_t d = draws.front();
        draws.pop_front();
        return d;
    }

    struct Asked {
        int32_t map;
        float x, z;
    };
    int32_t result = 0;
    int32_t mineFind = 0;
    bool mineReacts = false;
    bool hasTile = false;
    CellTile tile;
    int32_t season = 0;
    std::deque<int32_t> draws;
    std::vector<Asked> asked;
    std::vector<int32_t> levels;
    std::vector<std::tuple<int32_t, int32_t, bool>> wholeMaps;
    std::vector<int32_t> pops;
    std::vector<std::pair<int32_t, float>> swings;
    std::vector<std::pair<int32_t, int32_t>> tools;
    int carouselUpdates = 0;
    struct Till {
        int32_t map;
        float x, z;
        int frame;
    };
    std::vector<Till> tills;
    int32_t tillResult = 1;
    int frame = 0;
    std::vector<std::pair<int32_t, int32_t>> experience;
    // Starts as already set, so a test of the first find has to clear it beforehand.
    bool findFlag = true;
    int staminaSteps = 0;
    int gaugeResets = 0;
    int32_t tool = 103;
    std::vector<Asked> watered;
    int32_t water = 0;
    std::vector<std::pair<int32_t, int32_t>> waterSpent;
    std::vector<int32_t> filled;
    bool waterAhead = false;
    struct Notice {
        int32_t kind;
        int32_t value;
        int frame;
        // Lets a test compare the whole log with a list of expected notices in one check.
        bool operator==(const Notice&) const = default;
    };
    std::vector<Notice> notices;
    // A notice asked for stays open until the test closes it.
    bool noticesStayOpen = false;
    bool noticeOpen = false;
    std::vector<int32_t> countedUses;
    int32_t usesToSuccessor = 50;
    std::vector<int32_t> replaced;
    int panelRefreshes = 0;

    // The hand tools' animals, buildings, villagers and player object.
    struct Animal {
        float x = 0.0f, z = 0.0f;
        bool canBrush = false, canMilk = false, canShear = false;
        int32_t breed = 0;
        int32_t grade = 0;
        // The tool ids that CanAnimalTakeItem accepts for this animal; empty means it takes
        // nothing.
        std::set<int32_t> takes;
        // What was done to it, in order.
        std::vector<std::string> done;
    };
    static Animal MakeAnimal(float x, float z, bool canBrush = false, bool canMilk = false, bool canShear = false,
                             int32_t breed = 0, int32_t grade = 0)
    {
        Animal a;
        a.x = x;
        a.z = z;
        a.canBrush = canBrush;
        a.canMilk = canMilk;
        a.canShear = canShear;
        a.breed = breed;
        a.grade = grade;
        return a;
    }
    // Null for an index that the test did not add. The Can queries turn that into false, while the
    // actions use the pointer directly and so need an index that is in `animals`.
    Animal* AnimalAt(int32_t index)
    {
        const auto it = animals.find(index);
        return it != animals.end() ? &it->second : nullptr;
    }
    // Reuses the lookup above; casting const away is harmless because that lookup changes nothing.
    const Animal* AnimalAt(int32_t index) const { return const_cast<CellServices*>(this)->AnimalAt(index); }
    bool HoldAnimalStill(int32_t index, int32_t frames) override
    {
        Animal* a = AnimalAt(index);
        if (a == nullptr) return false;
        // The frames are part of the text, so a hold of 30 reads "hold 30" and can be checked in
        // order with the other things done to the animal.
        a->done.push_back("hold " + std::to_string(frames));
        return true;
    }
    bool GetAnimalPoint(int32_t index, float& x, float& z) const override
    {
        const Animal* a = AnimalAt(index);
        if (a == nullptr) return false;
        x = a->x;
        z = a->z;
        return true;
    }
    bool CanBrushAnimal(int32_t index) const override { return AnimalAt(index) != nullptr && AnimalAt(index)->canBrush; }
    void BrushAnimal(int32_t index) override { AnimalAt(index)->done.push_back("brush"); }
    bool CanMilkAnimal(int32_t index) const override { return AnimalAt(index) != nullptr && AnimalAt(index)->canMilk; }
    void MilkAnimal(int32_t index) override { AnimalAt(index)->done.push_back("milk"); }
    bool CanShearAnimal(int32_t index) const override { return AnimalAt(index) != nullptr && AnimalAt(index)->canShear; }
    void ShearAnimal(int32_t index) override { AnimalAt(index)->done.push_back("shear"); }
    int32_t GetAnimalBreed(int32_t index) const override { return AnimalAt(index) != nullptr ? AnimalAt(index)->breed : 0; }
    int32_t GetAnimalProductGrade(int32_t index) const override
    {
        // An unknown animal has grade 5, unlike the breed, which falls back to 0.
        return AnimalAt(index) != nullptr ? AnimalAt(index)->grade : 5;
    }
    void HideAnimalFleece(int32_t index, bool rabbit) override
    {
        AnimalAt(index)->done.push_back(rabbit ? "hide rabbit fleece" : "hide fleece");
    }
    bool CanAnimalTakeItem(int32_t index, int32_t tool) const override
    {
        return AnimalAt(index) != nullptr && AnimalAt(index)->takes.count(tool) != 0;
    }
    void GiveAnimalItem(int32_t index, int32_t tool) override { AnimalAt(index)->done.push_back("take " + std::to_string(tool)); }
    bool IsBarnCowPregnant(int32_t slot) const override { return pregnantCows.count(slot) != 0; }
    bool IsBarnSheepPregnant(int32_t slot) const override { return pregnantSheep.count(slot) != 0; }
    bool IsCoopRabbitPregnant(int32_t slot) const override { return pregnantRabbits.count(slot) != 0; }
    // The tables as the rules keep them.
    int32_t GetMilkItem(int32_t row, int32_t column) const override
    {
        // The first item of each row. The rows do not ascend: row 2 starts at 54 and row 3 at 48,
        // so they must not be sorted.
        static constexpr int32_t kFirst[4] = {36, 42, 54, 48};
        // Row 2, column 1 gives 54 + 1 = 55. A row or column out of range gives 421 instead of
        // reading past the table.
        return row >= 0 && row < 4 && column >= 0 && column < 6 ? kFirst[row] + column : 421;
    }
    int32_t GetWoolItem(int32_t row, int32_t column) const override
    {
        // Six items a row from 262 on: row 1, column 2 gives 262 + 6 + 2 = 270, and the last valid
        // cell is 279.
        return row >= 0 && row < 3 && column >= 0 && column < 6 ? 262 + 6 * row + column : 421;
    }
    int32_t FindSlotForItem(int32_t item, uint8_t variant) const override
    {
        // Each search is logged with its variant, also when the rucksack is full, so a test can
        // see what was about to be stored.
        slotAsks.push_back({item, variant});
        return rucksackFull ? -1 : 0;
    }
    int32_t GetBuildingCapacity(bool coop) const override { return coop ? coopCapacity : barnCapacity; }
    int32_t CountBuildingOccupied(bool coop) const override { return coop ? coopOccupied : barnOccupied; }
    // Nest 0 is the one nest that can be set; the others answer false whatever nestFlag says.
    bool GetNestFlag(int32_t nest) const override { return nest == 0 && nestFlag; }
    int32_t FindFreeBirthSlot(bool) const override { return freeBox; }
    void ReserveBirthSlot(bool coop, int32_t box, int32_t slot) override { reserved.push_back({coop, box, slot}); }
    void AnswerBell(int32_t building) override { bells.push_back(building); }
    void SetPlayerTalkMark() override { ++talkMarks; }
    void SetPlayerAnimalIndex(int32_t index) override { animalIndices.push_back(index); }
    void TakeEquippedToolPiece() override { ++piecesTaken; }
    bool SowSeed(int32_t map, float x, float z, int32_t seed) override
    {
        sown.push_back({map, x, z, seed});
        return true;
    }
    bool GetPlayerObjectSpot(MapSpot& out) const override
    {
        // Without a spot `out` is left untouched, so the caller must go by the return value.
        if (!hasPlayerSpot) return false;
        out = playerSpot;
        return true;
    }
    int32_t GetPetListCapacity() const override { return petCapacity; }
    void CallDogObject(int32_t index, const MapSpot&) override { called.push_back(index); }
    // The horse goes into the dogs' list as 58, which keeps the order of dog and horse calls in
    // one place. A dog with index 58 could not be told from it.
    void CallHorseObject(const MapSpot&) override { called.push_back(58); }
    void CallVillagerObject(int32_t index, const MapSpot&) override { villagersCalled.push_back({index, frame}); }
    bool IsAreaFree(float x, float z) const override
    {
        // Every probed point is kept, free or not, so a test can follow the search for a place.
        // The answer is the same for all points.
        probed.push_back({x, z});
        return areaFree;
    }
    int32_t FindAreaValue(float, float) const override { return areaValue; }
    bool IsEventLocked() const override { return eventLocked; }
    bool GetFieldTileAt(float, float, FieldTileInfo& out) const override
    {
        // Has its own switch, apart from hasTile: a test that needs both kinds of tile must set
        // both.
        if (!fieldTile) return false;
        out = fieldTileInfo;
        return true;
    }

    std::map<int32_t, Animal> animals;
    std::set<int32_t> pregnantCows, pregnantSheep, pregnantRabbits;
    bool rucksackFull = false;
    mutable std::vector<std::pair<int32_t, uint8_t>> slotAsks;
    int32_t coopCapacity = 0, coopOccupied = 0, barnCapacity = 0, barnOccupied = 0;
    bool nestFlag = false;
    int32_t freeBox = -1;
    std::vector<std::tuple<bool, int32_t, int32_t>> reserved;
    std::vector<int32_t> bells;
    int talkMarks = 0;
    std::vector<int32_t> animalIndices;
    int piecesTaken = 0;
    struct Sown {
        int32_t map;
        float x, z;
        int32_t seed;
        bool operator==(const Sown&) const = default;
    };
    std::vector<Sown> sown;
    bool hasPlayerSpot = false;
    MapSpot playerSpot;
    int32_t petCapacity = 0;
    std::vector<int32_t> called;
    std::vector<std::pair<int32_t, int>> villagersCalled;
    bool areaFree = false;
    int32_t areaValue = 8;
    mutable std::vector<std::pair<float, float>> probed;
    bool eventLocked = false;
    bool fieldTile = false;
    FieldTileInfo fieldTileInfo;
};

// Opens the player's inner parts to the tests. GiveBody has to come before GiveMotions, which
// loads into the body as well as into the player.
class CellPlayer : public CPlayer {
public:
    void GiveBody() { m_bodyModel = std::make_unique<CCharaBase>(); }
    // Motions of the image (which must outlive them) on the player and
    // its body.
    void GiveMotions(pel::zemw::Bytes& image)
    {
        // Body and player each load the same image, so a motion index means the same motion on
        // both.
        m_bodyModel->LoadZemAnimations(image);
        LoadZemAnimations(image);
    }
    void DropMotions()
    {
        m_bodyModel.reset();
        // Tracks go before the animations, so that no track is left playing an animation that is
        // gone.
        motionTracks.clear();
        m_animations.clear();
    }
};

class PlayerCells : public ::testing::Test {
protected:
    PlayerCells()
        : effectFile(pel::pebw::NamedEffects({"cha_005_grassfalls", "cha_006_hoeeffect", "cha_008_stonefrag",
                                              "cha_008_stonefrag_1", "cha_009_woodchip", "cha_018_bigstonefrag",
                                              "cha_019_stumpchip", "cha_016_sideswing", "cha_017_longiswing",
                                              "cha_027_kamarot", "cha_012_useseed", "cha_013_cuthair",
                                              "cha_014_brush", "cha_015_clean", "cha_029_kirakira_1"})),
          effects(effectFile)
    {
        // The members are all built when this body runs, so the player exists already and can be
        // given its body.
        services.effects = &effects;
        services.mainGame = true;
        services.farmArea = true;
        services.mapId = 2;
        player->GiveBody();
    }
    ~PlayerCells() override
    {
        // The services outlive the effect manager, as they are declared before it, so their
        // pointer to it is cleared first.
        services.effects = nullptr;
        player->DropMotions();
    }

    // The names of the effects started since the last call.
    std::vector<std::string> NewEffects()
    {
        // Reads the live list by position and relies on new effects being added at its end. With 2
        // seen and 5 live it returns the names at 2, 3 and 4 and then counts 5 as seen. An effect
        // without a resource gives an empty name, so the count stays right.
        std::vector<std::string> names;
        const auto& live = effects.GetLiveEffects();
        for (size_t i = seen; i < live.size(); ++i) {
            const CEffectResource* r = live[i]->GetResource();
            names.emplace_back(r != nullptr ? r->GetName() : "");
        }
        seen = live.size();
        return names;
    }
    void Clear()
    {
        // Called for its side effect: it marks the effects so far as seen. The other logs of the
        // services, such as asked and tills, are kept.
        NewEffects();
        services.pops.clear();
        sound.played.clear();
        UpdateUiSeHistory();
    }

    // The order of the members matters. The effect file has to exist before the manager built from
    // it, and the player comes last so that it and its character manager are destroyed first,
    // while services, effects and sound are still there.
    charatest::FakeStateView state;
    CellServices services;
    pel::zemw::Bytes motionImage;
    std::vector<uint8_t> effectFile;
    CEffectMng effects;
    size_t seen = 0;
    npctest::NpcSound sound;
    charatest::ActivePlayer<CellPlayer> player;
};

// The same point at which HoeRoad places its player.
inline const Eigen::Vector3f kCell(5.0f, 0.0f, 5.0f);

// The hoe, frame by frame: the tool button held for some frames, then let
// go; the start motions 10 frames, the swing 30, the others 30.
class HoeRoad : public PlayerCells {
protected:
    HoeRoad()
    {
        // Binds button n to bit n, so that a mask of 1 shifted by kButtonTool in Press is seen as
        // the tool button.
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        std::vector<pel::zemw::Chunk> anims;
        for (int32_t i = 0; i < int32_t(CPlayer::kMotionCount); ++i) {
            // Motions 57, 60 and 63 are the short start motions; every other index gets 30 frames.
            // All indices are filled, so whichever motion the player picks is there to play.
            const int32_t last = (i == 57 || i == 60 || i == 63) ? 10 : 30;
            const pel::zemw::Chunk channel = pel::zemw::Channel(
                0, true, 0, 0, {pel::zemw::Key{0, 1, {0, 0, 0}}, pel::zemw::Key{last, 1, {0, 0, 0}}});
            anims.push_back(pel::zemw::Animation("m" + std::to_string(i), 0, last, 0, {"root"}, {channel}));
        }
        // Kept in a member, because the loaded motions need the image for as long as they are in
        // use.
        motionImage = pel::zemw::Image(anims);
        player->GiveMotions(motionImage);
        services.hasTile = true;
        services.tile = {};
        player->SetPosition({5.0f, 0.0f, 5.0f, 1.0f});
        player->SetYaw(0.0f);
        CCharaBase::SetBodyHook(&Body);
        // The log is static and still holds the entries of the test before, so each test starts by
        // emptying it.
        Spent().clear();
        // The pad must be connected on both sides, in the scripted back end and in the
        // peripheral's own state, for a rumble to get through.
        input.SetPad(0, true);
        peripheral.GetPadState(0)->SetConnected(true);
    }
    ~HoeRoad() override
    {
        CCharaBase::SetBodyHook(nullptr);
        pel::SetButtonBindingSource({});
    }
    static std::vector<std::pair<int32_t, int32_t>>& Spent()
    {
        // Static because Body is a static function and has no fixture object to write to.
        static std::vector<std::pair<int32_t, int32_t>> spent;
        return spent;
    }
    static CCharaBase::BodyReport Body(int32_t stamina, int32_t fatigue)
    {
        Spent().push_back({stamina, fatigue});
        return {};
    }
    void Press(uint32_t held, uint32_t pressed)
    {
        // The state stays until the next Press, so one call covers any number of frames. Use and
        // Run pass 0 for `pressed`, which makes the button one that is held, not one newly pushed.
        peripheral.GetPadState(0)->SetState(0, held, pressed, 0, 0);
    }
    void Frame()
    {
        // The state runs before the update, as in the manager's frame. The holder's arrow operator
        // is called by name because the holder has no ->* of its own.
        if (player->GetStateFunction() != nullptr) (player.operator->()->*player->GetStateFunction())();
        player->Update(1.0f / 60.0f);
        if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) {
            const std::pair<int32_t, int32_t> now{fade->GetType(), fade->GetFrames()};
            // Logged only when type or length differs from the last entry, so a fade of 20 frames
            // gives one entry and not 20. It is read before the fade advances, so the entry
            // carries the frame in which the fade was set.
            if (fades.empty() || fades.back().second != now) fades.push_back({services.frame, now});
            fade->Update(1.0f / 60.0f);
        }
        if (peripheral.GetPadState(0)->IsRumbleActive()) {
            rumbles.push_back({services.frame, input.GetRumble(0).left});
            // Stopped as soon as it is logged, so a long rumble is not logged again in each frame.
            // The motor value is read before that.
            peripheral.GetPadState(0)->StopRumble();
        }
        UpdateUiSeHistory();
        // Raised last, so that all that happens in one pass carries the same number; the first
        // frame is 0.
        ++services.frame;
    }
    // Holds the tool button `held` frames, then runs until the player is
    // idle again (at most `limit` frames).
    void Use(int32_t tool, int held, int limit = 600)
    {
        // The tool must be in place before the state starts, since the state may ask for it in its
        // first frame.
        services.tool = tool;
        player->SetStateBit(CPlayer::kBitToolInUse);
        player->ChangePlayerState(&CPlayer::HoeState);
        Press(1u << CPlayer::kButtonTool, 0);
        // All held frames run even if the state ends early. In the second loop the limit keeps a
        // state that never ends from hanging the test; it is not reported, so a test that depends
        // on the end should check the state itself.
        for (int i = 0; i < held; ++i) Frame();
        Press(0, 0);
        for (int i = 0; i < limit && player->GetStateFunction() == &CPlayer::HoeState; ++i) Frame();
    }
    std::vector<uint32_t> ChargeSounds() const
    {
        std::vector<uint32_t> out;
        for (uint32_t id : sound.played) {
            // Both ends belong to the range, six ids in all. The order of play and repeats are
            // kept, so the result shows how the charge went up.
            if (id >= 0x4007B && id <= 0x40080) out.push_back(id);
        }
        return out;
    }

    // The rumble reaches the scripted back end through a connected pad.
    pel::platform::ScriptedInput input;
    // Declared after `input` and before `peripheral`: the back end is set before the peripheral is
    // built and is taken back only after the peripheral is gone, while `input` still exists.
    struct InputScope {
        explicit InputScope(pel::platform::ScriptedInput* backend) { pel::platform::SetInputBackend(backend); }
        ~InputScope() { pel::platform::SetInputBackend(nullptr); }
    } inputScope{&input};
    pel::CPeripheral peripheral;
    // The frames at which a rumble started, with its left motor.
    std::vector<std::pair<int, uint16_t>> rumbles;
    // The fade's (type, frames) from the frame it changed.
    std::vector<std::pair<int, std::pair<int32_t, int32_t>>> fades;
};

// The can by the hoe's harness: a grade-3 can held to its top level 3
// (3 rows of 3) pours row by row until the water it held runs out.
class CanRoad : public HoeRoad {
protected:
    // Like Use, but for any state function and without choosing a tool, so services.tool and the
    // water have to be set before. With held at 0 the button is never down and the state runs as
    // if it had been let go at once.
    void Run(CPlayer::StateFunction state, int held)
    {
        player->SetStateBit(CPlayer::kBitToolInUse);
        player->ChangePlayerState(state);
        Press(held > 0 ? 1u << CPlayer::kButtonTool : 0u, 0);
        for (int i = 0; i < held; ++i) Frame();
        Press(0, 0);
        // Compares with the state it was given, so a change to any other state ends the run, not
        // just a return to idle. After 600 frames, ten seconds of play, it gives up.
        for (int i = 0; i < 600 && player->GetStateFunction() == state; ++i) Frame();
    }
};

} // namespace toolroad
