// What the characters reach above them, through the live services and
// the live record view over a real player object.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "game/chara/charaservices.h"
#include "game/chara/chit.h"
#include "game/chara/cliftmodel.h"
#include "game/chara/cplayer.h"
#include "game/field/fieldmap.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "playerfixture.h"
#include "rules/map/livecharaservices.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "rules/state/villagerschedule.h"
#include "zem/zemwriter.h"
#include "support/shadersweep.h"

namespace {

using namespace playertest;

// Checks the live services that characters call, and the record view that scripts read, against a
// real player object, map manager and game record. The fixture installs the services and a map
// manager, but neither a live game nor a main game; tests add those through scoped objects or
// SetInstance, often after checking the fallback answers first. The services are asked again after
// each change, so the tests also show that answers follow the current state. Small managers and a
// HUD defined here supply grids and an item strip with known contents.
class LiveServicesTest : public ::testing::Test {
protected:
    LiveServicesTest() { SetCharaServices(&live); }
    // The body runs before the members are destroyed, so the global pointers are cleared while
    // live and mainGame still exist. Without this a later test could reach a dead object.
    ~LiveServicesTest() override
    {
        SetCharaServices(nullptr);
        CTaskMainGame::SetInstance(nullptr);
    }

    // Builds the smallest model image the lifted item needs here: one MODL chunk holding a single
    // node.
    static pel::zemw::Bytes RootImage()
    {
        pel::zemw::NodeDesc root;
        root.name = "root";
        pel::zemw::Chunk modl("MODL");
        for (pel::zemw::Chunk& c : pel::zemw::Nodes({root})) modl.Add(std::move(c));
        return pel::zemw::Image({modl});
    }

    FARMMAIN::MAP::LiveCharaServices live;
    PlayerField f;
    // Declared after f, so it is destroyed first and the manager is still alive when its
    // registration ends.
    mapfakes::ScopedMapManager scoped{&f.manager};
    CTaskMainGame mainGame;
};

TEST_F(LiveServicesTest, TheLiftedItemShowsThePlayerObjectsCarryFlagInTheMainGame)
{
    const pel::zemw::Bytes image = RootImage();
    CLiftModel lifted(image, false);
    f.boy->StandPlain();
    ASSERT_EQ(f.boy->IsHeldShown(), 0);
    // Without a main game the flag is true even though the player object shows nothing held.
    EXPECT_TRUE(lifted.GetUserFlag());

    CTaskMainGame::SetInstance(&mainGame);
    EXPECT_FALSE(lifted.GetUserFlag());
    f.boy->ForwardActionCode(12);
    ASSERT_EQ(f.boy->IsHeldShown(), 1);
    EXPECT_TRUE(lifted.GetUserFlag());
    f.boy->StandPlain();
    // Takes the player object out of the manager. The main game is still set, yet the flag goes
    // back to true because there is no object left to ask.
    f.manager.objects.erase(0);
    EXPECT_TRUE(lifted.GetUserFlag());
}

// A HUD with a strip of its own.
class StripHud : public CMainScene {
public:
    CMainItemBar* GetItemBar() override { return &strip; }
    CMainItemBar strip;
};

TEST_F(LiveServicesTest, ClearingTheRucksackCellLetsGoOfTheStripsCursorCell)
{
    // Called before any HUD exists: this must simply do nothing.
    live.ClearRuckCellSelection();
    // Constructing the HUD is enough for the services to find it; nothing else here connects the
    // two.
    StripHud hud;
    CMainRuckItem* cell = hud.strip.GetCursorCell();
    ASSERT_NE(cell, nullptr);
    // The name shows with both the selection and the highlight set, so clearing the cell has to
    // take it away again.
    cell->SetSelected(true);
    cell->SetHighlightPart(true);
    ASSERT_TRUE(cell->IsNameShown());
    CMainRuckItem* other = hud.strip.GetCell(hud.strip.GetCursorIndex() + 1);
    other->SetSelected(true);
    live.ClearRuckCellSelection();
    EXPECT_FALSE(cell->selected);
    EXPECT_FALSE(cell->IsNameShown());
    EXPECT_TRUE(other->selected) << "only the cursor cell";
}

// The player's item-bar request is what the strip's input gave this frame.
TEST_F(LiveServicesTest, TheItemBarRequestIsTheStripsInputOfTheFrame)
{
    EXPECT_EQ(live.TakeItemBarRequest(), -1) << "no HUD";
    StripHud hud;
    hud.strip.SetCount(8, true, false);
    EXPECT_EQ(live.TakeItemBarRequest(), CMainItemBar::kNothing) << "no input";
    const int32_t from = hud.strip.GetCursorIndex();
    // Picks a neighbour of the cursor cell: the next one, or 22 when the cursor is on 23. Touching
    // the cursor's own cell would not show a move.
    hud.strip.OnCellTouched(from == 23 ? 22 : from + 1);
    EXPECT_EQ(live.TakeItemBarRequest(), CMainItemBar::kEmptyToEmpty);
    EXPECT_NE(hud.strip.GetCursorIndex(), from);
    EXPECT_EQ(live.TakeItemBarRequest(), CMainItemBar::kNothing) << "once a touch";
}

TEST_F(LiveServicesTest, TheTalkObjectIsTheMapObjectAtTheIndex)
{
    CharaServices::TalkObject object;
    // The player object at index 0 is the only one on the map, so an empty slot, a negative index
    // and 116 must all fail.
    EXPECT_FALSE(live.FindTalkObject(1, object));
    EXPECT_FALSE(live.FindTalkObject(-1, object));
    EXPECT_FALSE(live.FindTalkObject(116, object));
    ASSERT_TRUE(live.FindTalkObject(0, object));
    EXPECT_EQ(object.talkId, f.boy->GetTalkId());
    EXPECT_FALSE(object.eventControlled);
    EXPECT_EQ(object.eventMoveDone, f.boy->IsEventMoveDone());
    f.boy->BeginEventControl();
    ASSERT_TRUE(live.FindTalkObject(0, object));
    EXPECT_TRUE(object.eventControlled);
    // Not the farm's own manager: no freeze to read.
    EXPECT_FALSE(live.IsMapFrozen());
    EXPECT_FALSE(live.HasMainGame());
}

class Variables : public FARMMAIN::ScriptVarTable {
public:
    // Answers 1 for a single id, so a read of 108 can be told from the 0 given for other ids or
    // when no table is set.
    int32_t GetVar(uint32_t id) override { return id == 108 ? 1 : 0; }
    void SetVar(uint32_t, int32_t) override {}
};

TEST_F(LiveServicesTest, TheRecordViewReadsTheLiveRecord)
{
    // Made before the table and the game are installed: the same view must pick them up later, so
    // it cannot hold on to what it found at construction.
    FARMMAIN::LiveGameStateView view;
    EXPECT_FALSE(view.HasRelationRecord(2));
    EXPECT_EQ(view.GetScriptVar(108), 0);
    Variables vars;
    FARMMAIN::ScopedScriptVarTable table(&vars);
    FARMMAIN::ScopedLiveGame game(&f.data);
    EXPECT_EQ(view.GetScriptVar(108), 1);
    EXPECT_EQ(view.GetScriptVar(109), 0);
    EXPECT_EQ(view.HasRelationRecord(2), f.data.villagers.GetRelationRecord(2) != nullptr);
    // Needed beside the comparison above, which would also pass if both sides found no record.
    EXPECT_TRUE(view.HasRelationRecord(2));
    EXPECT_FALSE(view.HasRelationRecord(-1));
}

TEST_F(LiveServicesTest, ThePlayerMeetsTheObjectsTheRulesPlacedOnTheMap)
{
    // Leftover hit shapes or a stage from another test could stop the player too; after this only
    // the placed object can.
    CHit::ClearAllLists();
    ClearCurrentStage();
    FARMMAIN::ScopedLiveGame game(&f.data);
    f.manager.shownMap = 3;
    ASSERT_EQ(live.GetRuleMapId(), 3);
    FARMMAIN::ForageEntry wide;
    wide.kind = 20;
    wide.x = 100;
    wide.y = 100;
    f.data.forage.areaLists[3] = {wide};
    struct Row {
        float fromCentre;
        bool blocked;
    };
    // A pixel is 0.625 world units. For 23 the player starts at 124 * 0.625 + 0.01 = 77.51 and
    // would move to 76.885, pixel 123, which the box covers. For 25 the target is pixel 125, which
    // is free.
    for (const Row& r : {Row{23.0f, true}, Row{25.0f, false}}) {
        CPlayer player;
        // The move takes the player's pixel to the distance from the centre.
        const float x = (100.0f + r.fromCentre + 1.0f) * 0.625f + 0.01f;
        player.SetPosition({x, 0.0f, 100.0f * 0.625f, 1.0f});
        player.Velocity() = Eigen::Vector3f(-0.625f, 0.0f, 0.0f);
        player.MoveAndCollide();
        // A blocked move leaves x exactly as it was set, so an exact float comparison is right
        // here.
        EXPECT_EQ(player.GetPosition().x == x, r.blocked) << r.fromCentre;
    }
    // The kind-20 box is 16 pixels high: 9 pixels below the centre is free.
    CPlayer player;
    // The target is 109 * 0.625 + 0.01 = 68.135, one pixel's step from the start. Half of the 16
    // pixel height is 8, so pixel 109 lies just outside the box.
    const float z = 109.0f * 0.625f + 0.01f;
    player.SetPosition({100.0f * 0.625f, 0.0f, z + 0.625f, 1.0f});
    player.Velocity() = Eigen::Vector3f(0.0f, 0.0f, -0.625f);
    player.MoveAndCollide();
    EXPECT_NEAR(player.GetPosition().z, z, 1e-4f);
    // Another map's list is not this one's.
    f.manager.shownMap = 4;
    // The lookup goes by the map id passed in, not by the shown map: map 3 still has its object
    // while map 4 is shown.
    EXPECT_FALSE(live.IsPlacedObjectAt(4, 100, 100, 101, 101));
    EXPECT_TRUE(live.IsPlacedObjectAt(3, 100, 100, 101, 101));
}

// The field's manager with a walk grid of 3 x 2 cells on map 61: two kinds
// of cell, the second solid, and a kind byte past them.
class GridManager : public PlayerManager {
public:
    GridManager() { shownMap = 61; }
    FARMMAIN::MAP::CollisionMapView GetMapData(int32_t mapId) override
    {
        // Other maps get an empty view, which must read as having no blocked cells. For map 61 the
        // view points into this object's arrays, so the manager has to outlive its use.
        if (mapId != 61) return {};
        return {cells.data(), kinds.data(), 3, 2, 2};
    }
    std::array<uint8_t, 12> cells{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    // One byte per cell, row by row: cell (1, 0) is index 1 with kind 1, and cell (2, 1) is index
    // 5 with kind 9, beyond the two kinds given.
    std::array<uint8_t, 6> kinds{0, 1, 0, 0, 0, 9};
};

TEST_F(LiveServicesTest, TheWalkGridIsTheMapDataOfTheMap)
{
    CHit::ClearAllLists();
    ClearCurrentStage();
    GridManager grid;
    mapfakes::ScopedMapManager shown(&grid);
    EXPECT_FALSE(live.IsWalkCellBlocked(61, 0, 0));
    EXPECT_TRUE(live.IsWalkCellBlocked(61, 1, 0));
    // A kind byte past the kinds reads as solid.
    EXPECT_TRUE(live.IsWalkCellBlocked(61, 2, 1));
    // Cells just outside each edge of the 3 x 2 grid are free, unlike an unknown kind inside it.
    for (auto [i, j] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, 2}, std::pair{0, -1}}) {
        EXPECT_FALSE(live.IsWalkCellBlocked(61, i, j)) << i << " " << j;
    }
    EXPECT_FALSE(live.IsWalkCellBlocked(62, 1, 0));

    // A townsperson's twin walking from cell (0, 0) into (1, 0) is held.
    CCharaBase twin;
    // Cells are five units wide. The step would take x from 4 to 6, into the solid cell, so x
    // stays; z goes from 2 to 3 inside the free cell. The axes are settled separately, so a wall
    // stops only the movement into it.
    twin.SetPosition({4.0f, 0.0f, 2.0f, 1.0f});
    twin.Velocity() = Eigen::Vector3f(2.0f, 0.0f, 1.0f);
    twin.ExecState();
    EXPECT_EQ(twin.GetPosition().x, 4.0f);
    EXPECT_EQ(twin.GetPosition().z, 3.0f);
}

TEST_F(LiveServicesTest, TheRecordViewReadsTheMapTheWaitingMailAndTheHouseChoice)
{
    FARMMAIN::LiveGameStateView view;
    // No live game is installed yet, so the view answers with no mail and choice 0.
    EXPECT_FALSE(view.AnyMailPending());
    EXPECT_EQ(view.GetHouseChoice(2), 0);
    {
        GridManager grid;
        mapfakes::ScopedMapManager shown(&grid);
        EXPECT_EQ(view.GetCurrentMapId(), 61);
        EXPECT_EQ(live.GetRuleMapId(), 61) << "both doors read the one map";
    }
    // The inner manager's scope has ended, so the 61 read a moment ago must not linger.
    EXPECT_EQ(view.GetCurrentMapId(), -1);
    FARMMAIN::ScopedLiveGame game(&f.data);
    // Clears whatever mail the fixture's record starts with, so the single bit set below is the
    // only cause of a change.
    f.data.farm.house.mail.newMail.fill(0);
    EXPECT_FALSE(view.AnyMailPending());
    // The top bit of the last word: a scan that stops early, or a signed test for values above
    // zero, would miss it.
    f.data.farm.house.mail.newMail[7] = 0x80000000u;
    EXPECT_TRUE(view.AnyMailPending()) << "any of the eight words";
    f.data.farm.house.choices[2] = 1;
    EXPECT_EQ(view.GetHouseChoice(2), 1);
    EXPECT_EQ(view.GetHouseChoice(5), 0);
}

TEST_F(LiveServicesTest, TheTownspeopleReadSpouseVillagersChildClockPlanAndItems)
{
    // Before a live game is installed each record query has its own way to say nothing is there: 0
    // for the spouse, -1 for a map, false for the clock and the child.
    EXPECT_EQ(live.FindSpouse(), 0);
    EXPECT_EQ(live.GetVillagerMapId(19), -1);
    int32_t hour = 0;
    int32_t minute = 0;
    EXPECT_FALSE(live.GetGameClock(hour, minute));
    int32_t form = 0;
    EXPECT_FALSE(live.GetChildGrownForm(form));
    // The map manager comes from the fixture, so these answers do not depend on a live game.
    EXPECT_TRUE(live.HasMapManager());
    EXPECT_TRUE(live.IsMapObjectPresent(0));
    EXPECT_FALSE(live.IsMapObjectPresent(1));
    EXPECT_FALSE(live.IsMapObjectPresent(-1));
    EXPECT_FALSE(live.IsMapObjectPresent(116));

    FARMMAIN::ScopedLiveGame game(&f.data);
    f.data.villagers.GetRelationRecord(19)->stage = FARMMAIN::RelationRecord::kMaxStage;
    EXPECT_EQ(live.FindSpouse(), f.data.villagers.FindPartnerOverStage8());
    // Guards the comparison above, which would also hold if both sides found nobody.
    EXPECT_NE(live.FindSpouse(), 0);
    f.data.villagers.GetVillager(19)->location.mapId = 30;
    EXPECT_EQ(live.GetVillagerMapId(19), 30);
    f.data.calendar.hour = 5;
    f.data.calendar.minute = 30;
    ASSERT_TRUE(live.GetGameClock(hour, minute));
    EXPECT_EQ(hour, 5);
    EXPECT_EQ(minute, 30);

    f.data.villagers.CreateChild({});
    // The child's variant is set before the query; the form read back is then 1.
    f.data.villagers.GetChildRecord()->SetVariant();
    ASSERT_TRUE(live.GetChildGrownForm(form));
    EXPECT_EQ(form, 1);
    EXPECT_EQ(live.GetItemModelName(408), FARMMAIN::ItemTable::GetModelName(408));

    // The plan entry in force at a time key, by the stored day variant.
    const FARMMAIN::VillagerSchedule* plan = FARMMAIN::Villagers::GetSchedule(35);
    FARMMAIN::VillagerRecord* baby = f.data.villagers.GetVillager(35);
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(baby, nullptr);
    // Selects the first variant, the same one whose entries are read directly below.
    baby->scheduleVariant = 0;
    const FARMMAIN::ScheduleVariant* variant = plan->variantCount > 0 ? plan->variants[0] : nullptr;
    int32_t map = -1;
    // The plan is game data, so the checks run only if its first variant has an entry with a stop.
    if (variant != nullptr && variant->entryCount > 0 && variant->entries[0].stop != nullptr) {
        const FARMMAIN::ScheduleEntry& first = variant->entries[0];
        ASSERT_TRUE(live.GetScheduleMapAt(35, first.start, map));
        EXPECT_EQ(map, first.stop->mapId);
        // Before the first entry starts, no entry is in force and the lookup fails. A start of 0
        // has no earlier key to try.
        if (first.start > 0) {
            EXPECT_FALSE(live.GetScheduleMapAt(35, first.start - 1, map));
        }
    }
    // An index equal to the count is one past the last variant, so the lookup must fail rather
    // than read beyond the array.
    baby->scheduleVariant = plan->variantCount;
    EXPECT_FALSE(live.GetScheduleMapAt(35, 0, map));
    EXPECT_FALSE(live.GetScheduleMapAt(99, 0, map));
}

TEST_F(LiveServicesTest, ThePlayerWritesItsCellAndFacingIntoItsMapObjectInTheMainGame)
{
    ClearCurrentStage();
    FARMMAIN::ScopedLiveGame game(&f.data);
    f.manager.shownMap = 3;
    CPlayer player;
    // At 0.625 units a pixel this is 100 pixels in x and 200 in z. The yaw is a quarter turn,
    // which makes the player face +x.
    player.SetPosition({62.5f, 0.0f, 125.0f, 1.0f});
    player.SetYaw(1.5707964f);
    const MapPosition before = [&] {
        MapPosition at;
        f.boy->GetPosition(at);
        return at;
    }();
    player.SyncMapObject();
    MapPosition at;
    f.boy->GetPosition(at);
    EXPECT_EQ(at.x, before.x) << "no main game, nothing written";

    CTaskMainGame::SetInstance(&mainGame);
    player.SyncMapObject();
    f.boy->GetPosition(at);
    // The object stores whole pixels, so the converted position is rounded down before it is
    // compared.
    const MapPosition expected = WorldToMapPos({62.5f, 0.0f, 125.0f});
    EXPECT_EQ(at.mapId, 3);
    EXPECT_EQ(at.x, std::floor(expected.x));
    EXPECT_EQ(at.y, std::floor(expected.y));
    EXPECT_EQ(f.boy->GetDirection(), 3) << "facing +x";
    // Placed at a pixel's corner by its object, the player stays on it.
    for (const int32_t px : {1, 37, 100, 333, 517}) {
        const WorldPos corner = MapToWorldPosCur(px, px + 3);
        player.SetPosition({corner.x, 0.0f, corner.z, 1.0f});
        player.SyncMapObject();
        f.boy->GetPosition(at);
        EXPECT_EQ(at.x, float(px));
        EXPECT_EQ(at.y, float(px + 3));
    }

    // The look and the hands come from the record.
    f.data.player.bodyVariant = 3;
    f.data.player.bodyType = 2;
    CharaServices::PlayerLook look;
    ASSERT_TRUE(live.GetPlayerLook(look));
    EXPECT_EQ(look.variant, 3);
    EXPECT_EQ(look.colour, 2);
    EXPECT_EQ(look.costume, f.data.player.GetCostume());
    // The first argument lands in the held record as the item id, the second as its flag.
    live.SetHandsItem(5, 1);
    EXPECT_EQ(f.data.player.held.GetItemRecord().itemId, 5);
    EXPECT_EQ(f.data.player.held.GetFlag(), 1);
    live.EmptyHands();
    EXPECT_TRUE(f.data.player.held.IsEmpty());
    EXPECT_TRUE(live.IsEquipPanelReady()) << "no panel";
}

// A map of 2 x 2 cells on map 61 whose cell (1, 0) is water.
class WaterManager : public PlayerManager {
public:
    WaterManager() { shownMap = 61; }
    FARMMAIN::MAP::CollisionMapView GetMapData(int32_t mapId) override
    {
        if (mapId != 61) return {};
        // There is no kind table here, so the cells are given directly, with a kind count of 0.
        return {cells.data(), nullptr, 2, 2, 0};
    }
    std::array<uint8_t, 24> cells{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(LiveServicesTest, TheDispatchReadsThePlayerObjectTheRecordAndTheMap)
{
    ClearCurrentStage();
    // Without a record the tool query still gives an id, 103, rather than failing.
    EXPECT_EQ(live.GetEquippedToolId(), 103) << "no record";
    EXPECT_FALSE(live.RaiseDueToolSkillLevel(0));
    FARMMAIN::ScopedLiveGame game(&f.data);

    // The player object: talks, takes the talk index, keeps the condition.
    EXPECT_TRUE(live.CanPlayerObjectTalk());
    live.SetPlayerTalkIndex(6);
    EXPECT_EQ(f.boy->GetTalkId(), 6);
    f.boy->SetCondition(38);
    EXPECT_EQ(live.GetPlayerObjectCondition(), 38);
    live.SetPlayerObjectCondition(0);
    EXPECT_EQ(f.boy->GetCondition(), 0);

    // The record: the equipped tool and its can, the lock, the items.
    f.Equip(33);
    EXPECT_EQ(live.GetEquippedToolId(), 33);
    // Filled first, because two empty cans would also compare equal; the check for more than 0
    // rules that out.
    f.data.player.FillCan(33);
    EXPECT_EQ(live.GetCanWater(33), f.data.player.GetCanWaterFor(33));
    EXPECT_GT(live.GetCanWater(33), 0);
    EXPECT_FALSE(live.IsEventLocked());
    f.data.eventLock = 1;
    EXPECT_TRUE(live.IsEventLocked());
    EXPECT_EQ(live.GetItemClass(FARMMAIN::kItemNone), FARMMAIN::ItemRecord::FromItemId(FARMMAIN::kItemNone).itemClass);
    bool grownHorse = true;
    EXPECT_FALSE(live.GetHorseGrown(grownHorse)) << "no horse in the stock";
    EXPECT_FALSE(live.IsItemRecorded(82));
    f.data.farm.itemLog.MarkRecorded(82);
    EXPECT_TRUE(live.IsItemRecorded(82));
    EXPECT_EQ(live.CountKeptSpecialFinds(0), 0);
    EXPECT_TRUE(live.GetAreaGoalFlag(0, 0)) << "no record flag yet: read as set";

    // A due skill level: asked by the tool, kept where the record keeps it.
    const int32_t hoe = FARMMAIN::PlayerRecord::GetToolSkillIndex(8);
    FARMMAIN::ToolSkill& skill = f.data.player.GetToolSkill(hoe);
    // Enough experience to put the due level above the current one. The level itself does not move
    // until it is raised through the services.
    skill.SetExperience(20000);
    const int32_t before = skill.GetLevel();
    ASSERT_GT(skill.GetDueLevel(), before);
    EXPECT_TRUE(live.RaiseDueToolSkillLevel(8));
    // One call raises one level, however many are due, so catching up takes repeated calls.
    EXPECT_EQ(skill.GetLevel(), before + 1);
    EXPECT_EQ(f.data.player.GetToolSkill(FARMMAIN::PlayerRecord::GetToolSkillIndex(0)).GetLevel(), 0)
        << "the sickle's entry is another";
    while (skill.GetDueLevel() > skill.GetLevel()) live.RaiseDueToolSkillLevel(8);
    // Once the level has reached the due level, a further call changes nothing and says so.
    EXPECT_FALSE(live.RaiseDueToolSkillLevel(8));
    EXPECT_FALSE(live.RaiseDueToolSkillLevel(81)) << "no skill of its own";

    // Water: five world units a cell from the map's origin.
    WaterManager water;
    mapfakes::ScopedMapManager shown(&water);
    // With cells of five units, 2 falls in cell 0, 7 in cell 1, which is water, and 12 in cell 2,
    // past the two columns. The negative z is outside as well, and outside reads as no water.
    EXPECT_FALSE(live.IsWaterAt(2.0f, 2.0f));
    EXPECT_TRUE(live.IsWaterAt(7.0f, 2.0f));
    EXPECT_FALSE(live.IsWaterAt(12.0f, 2.0f)) << "past the grid";
    EXPECT_FALSE(live.IsWaterAt(7.0f, -6.0f));
    CharaServices::FieldTileInfo tile;
    EXPECT_FALSE(live.GetFieldTileAt(0.0f, 0.0f, tile)) << "not the farm's manager";
}

} // namespace
