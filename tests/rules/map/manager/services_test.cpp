/*
 * Drives the map manager's services one at a time against a real game record, with fakes standing
 * in for the script variables and the background model. A test usually writes the record, loads a
 * map, calls a service and then reads the effect back from the record, the script queues or a
 * journal of calls. Queue 0 receives what drops into water announce, and queue 1 the shipping and
 * day-end messages. The record lives through repeated loads within one test, so later steps build
 * on what earlier ones left there.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <numbers>

#include "game/chara/ccharamng.h"
#include "game/chara/spawnplayer.h"
#include "game/field/ctaskbg.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/fieldtables.h"
#include "rules/state/itemlog.h"
#include "storage/playdata/cplaydata.h"
#include "tilefixture.h"

using namespace managertest;
using FARMMAIN::ItemRecord;
using FARMMAIN::RucksackSlot;
using FARMMAIN::ScriptQueueEntry;
using FARMMAIN::MAP::MapRect;
using FARMMAIN::ScopedScriptVarTable;
using FARMMAIN::ScriptVarTable;
using Queue = std::vector<ScriptQueueEntry>;

namespace {

// Lookup goes through operator[], so a variable that no test has set reads as 0.
class ServiceVars : public ScriptVarTable {
public:
    int32_t GetVar(uint32_t id) override { return vars[id]; }
    void SetVar(uint32_t id, int32_t value) override { vars[id] = value; }
    std::map<uint32_t, int32_t> vars;
};

// Turns each background call into a line of text, so comparing the whole journal checks the
// arguments and the order of the calls together.
class JournalModel : public CBgModel {
public:
    void SetFireplaceLit(bool lit) override { journal.push_back(lit ? "fire" : "no fire"); }
    void ShowTvProgramme(int programme) override { journal.push_back("tv " + std::to_string(programme)); }
    void HideTvProgramme() override { journal.push_back("tv off"); }
    void ApplyHouseState(const HouseFurnishing&) override { journal.push_back("house"); }
    void SelectNodeVariant(int item) override { journal.push_back("vase " + std::to_string(item)); }
    // Index 3 switched on with value 7 is written as "prop 3 on 7".
    void SetScenerySwitch(int index, bool on, int value) override
    {
        journal.push_back("prop " + std::to_string(index) + (on ? " on " : " off ") + std::to_string(value));
    }
    std::vector<std::string> journal;
};

class ModelTask : public CTaskBG {
public:
    // The task keeps ownership of the model; callers get a plain pointer that is valid as long as
    // the fixture.
    CBgModel* GetBgModel() override { return &model; }
    JournalModel model;
};

class DayEndPlayer : public CPlayer {
public:
    // Replaces the player's own answer with a plain switch, so a test needn't drive the player
    // into the state.
    bool IsInDayEndState() const override { return dayEnd; }
    bool dayEnd = false;
};

// Items 50 and 51 have prices.
FARMMAIN::ItemTable PricedTable()
{
    // Rows that are not set here keep their default values, so the check that every priced item
    // has shipped depends on just these two.
    std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
    rows[50].price = 100;
    rows[51].price = 100;
    return FARMMAIN::ItemTable(std::move(rows));
}

class ServiceTest : public FieldTest {
protected:
    ServiceTest() { FARMMAIN::ItemTable::Use(&table); }
    ~ServiceTest() override
    {
        // The manager belongs to a base class and would outlive this class's table, variables and
        // task, so it is destroyed here while they still exist.
        manager.reset();
        CTaskBG::SetInstance(nullptr);
        FARMMAIN::ItemTable::Use(nullptr);
    }

    // Returns the live queue by reference, so entries add up over a test unless something takes
    // them out.
    const Queue& Shown(int queue) const { return main.GetScriptQueue(queue); }
    // Tests that read the journal call this before Load, because entering a map can already speak
    // to the model.
    void WithModel() { CTaskBG::SetInstance(&task); }

    FARMMAIN::ItemTable table = PricedTable();
    ServiceVars vars;
    ScopedScriptVarTable scopedVars{&vars};
    ModelTask task;
    // An alias into the record, so changes made by the manager show here at once.
    FARMMAIN::ItemLog& log = data.farm.itemLog;
};

} // namespace

TEST_F(ServiceTest, RecordItemAnnouncesExactMilestones)
{
    Load(2);
    log.MarkRecorded(50);
    // The first call brings the count to 10,000 and queues the message; the second makes it 10,001
    // and adds nothing. Item 51 has not shipped, which keeps the message for all priced items out
    // of the queue.
    log.entries[50].shipped = 9'999;
    manager->RecordItem(ItemRecord::FromItemId(50));
    EXPECT_EQ(Shown(1), (Queue{{1146, 50}}));
    manager->RecordItem(ItemRecord::FromItemId(50));
    EXPECT_EQ(Shown(1).size(), 1u) << "10,001 is no milestone";
    EXPECT_EQ(log.GetCount(50), 10'001u);
}

TEST_F(ServiceTest, ShippedItemsAnnounceTheFirstClearMilestone)
{
    Load(2);
    log.MarkRecorded(50);
    log.entries[50].shipped = 20'000;
    // RecordItemShipped goes by the milestone's mark and not by an exact count: 20,005 is far past
    // 10,000 and stays silent while mark 0 is set, and 20,010 is announced once the mark is
    // cleared.
    log.SetMilestone(50, 0, 1);
    manager->RecordItemShipped(ItemRecord::FromItemId(50), 5);
    EXPECT_TRUE(Shown(1).empty()) << "milestone 0 already announced";
    log.SetMilestone(50, 0, 0);
    manager->RecordItemShipped(ItemRecord::FromItemId(50), 5);
    EXPECT_EQ(Shown(1), (Queue{{1146, 50}}));
    // 99,990 + 50 = 100,040 jumps over the round number, and the newest entry is still the next
    // milestone's message, 1147.
    log.entries[50].shipped = 99'990;
    manager->RecordItemShipped(ItemRecord::FromItemId(50), 50);
    EXPECT_EQ(Shown(1).back(), (ScriptQueueEntry{1147, 50}));
}

TEST_F(ServiceTest, AllPricedItemsCheckedOnEveryCall)
{
    Load(2);
    log.MarkRecorded(51);
    // With item 51 already shipped, recording item 50 completes the two priced items and queues
    // 1152.
    log.entries[51].shipped = 1;
    manager->RecordItem(ItemRecord::FromItemId(50));
    EXPECT_EQ(Shown(1), (Queue{{1152, 0}}));
    // Item 60 has no price and completes nothing, yet the check runs again and repeats the
    // message.
    manager->RecordItemShipped(ItemRecord::FromItemId(60), 3);
    EXPECT_EQ(Shown(1), (Queue{{1152, 0}, {1152, 0}})) << "also when nothing was recorded";
    // The variable is what ends the repetition: once it is set, recording another item adds no
    // entry.
    vars.vars[FARMMAIN::kAllShippedVar] = 1;
    manager->RecordItem(ItemRecord::FromItemId(50));
    EXPECT_EQ(Shown(1).size(), 2u);
}

TEST_F(ServiceTest, FindObjectAtSkipsThePlayerAndPrefersTheLaterTie)
{
    // Objects are registered before the load that builds them; their positions can be changed only
    // afterwards, through placed.
    Place(0, 2);
    Place(3, 2);
    Place(5, 2);
    Place(7, 2);
    Place(9, 30);
    Load(2);
    placed[7]->SetPosition(2, 40, 8);
    placed[9]->SetPosition(30, 8, 8);
    const MapRect all{0, 0, 100, 100};
    // Objects 0, 3 and 5 are left where Place puts them. Index 0 is passed over, and of the
    // equally near 3 and 5 the higher index wins.
    EXPECT_EQ(manager->FindObjectAt(MapPosition{2, 8.0f, 8.0f}, all), 5);
    EXPECT_EQ(manager->FindObjectAt(MapPosition{2, 39.0f, 8.0f}, all), 7);
    // The rectangle filters before distance counts: it starts at x 30 and shuts out 3 and 5, so
    // object 7 at x 40 is found although it is farther from the point.
    EXPECT_EQ(manager->FindObjectAt(MapPosition{2, 8.0f, 8.0f}, MapRect{30, 0, 100, 100}), 7);
    // A rectangle without area overlaps nothing, even with objects standing on it, and 116 is the
    // answer for no object.
    EXPECT_EQ(manager->FindObjectAt(MapPosition{2, 8.0f, 8.0f}, MapRect{8, 8, 8, 8}), 116) << "strict overlap";
    EXPECT_EQ(manager->FindObjectAt(MapPosition{2, 8.0f, 8.0f}, MapRect{200, 200, 300, 300}), 116);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Comparisons with NaN are false and the distance to an infinite point is infinite, so neither
    // may let an object count as the nearest.
    for (const MapPosition& odd : {MapPosition{2, nan, 8.0f}, MapPosition{2, 8.0f, nan}, MapPosition{2, -inf, 8.0f}}) {
        EXPECT_EQ(manager->FindObjectAt(odd, all), 116) << "a point off the number line finds nothing";
    }
}

TEST_F(ServiceTest, StormTakesTheBallAndWeedsUnderObjects)
{
    Place(0, 30);
    Place(89, 2);
    Place(4, 2);
    Load(2);
    // Tiles are 16 units wide and the field begins at 280, 184, so this is 328, 216: tile (3, 2),
    // the one that gets the first weed.
    placed[4]->SetPosition(2, 280 + 16 * 3, 184 + 16 * 2);
    Tile(3, 2).SetObject(FARMMAIN::kKindWeed, FARMMAIN::kStageObject);
    Tile(4, 2).SetObject(FARMMAIN::kKindWeed, FARMMAIN::kStageObject);
    data.player.ballFlag = 1;
    // The weed under object 4 goes and the one on the free tile beside it stays. This part happens
    // without a storm; the ball is lost only in the weathers tested below.
    manager->ClearStormDamage();
    EXPECT_EQ(Tile(3, 2).stage, FARMMAIN::kStageEmpty);
    EXPECT_EQ(Tile(4, 2).stage, FARMMAIN::kStageObject);
    EXPECT_NE(manager->GetObject(89), nullptr) << "fair weather";

    for (int32_t weather : {3, 4}) {
        // The storm removes the object and clears its flag, so both have to be set up again for
        // the second weather.
        Place(89, 2);
        Load(2);
        data.weatherToday = weather;
        data.player.ballFlag = 1;
        manager->ClearStormDamage();
        EXPECT_EQ(manager->GetObject(89), nullptr);
        EXPECT_EQ(data.player.GetFlagB(), 0);
    }
}

TEST_F(ServiceTest, AreaSongs)
{
    // Map 61 has one song of its own, whatever the weather.
    for (int32_t weather : {0, 1, 3}) {
        data.weatherToday = weather;
        Load(61);
        EXPECT_EQ(manager->GetAreaSong(), 45) << weather;
    }
    SetTime(12, 0);
    data.weatherToday = 1;
    Load(2);
    EXPECT_EQ(manager->GetAreaSong(), 12);
    data.farm.house.SetFlag(4);
    // A playing record takes the place of the weather's song on map 2. It is left playing while
    // the other maps are checked, to show that it has no effect there.
    data.farm.house.records.playing = 1;
    EXPECT_EQ(manager->GetAreaSong(), data.farm.house.records.GetSoundId());
    Load(1);
    EXPECT_EQ(manager->GetAreaSong(), 12) << "no record off the farm";
    data.weatherToday = 4;
    EXPECT_EQ(manager->GetAreaSong(), 13);
    data.weatherToday = 0;
    EXPECT_EQ(manager->GetAreaSong(), 14);
    Load(40);
    EXPECT_EQ(manager->GetAreaSong(), 15);
    SetTime(20, 0);
    EXPECT_EQ(manager->GetAreaSong(), 16);

    // The record has to stop first, or it would hide the night song on map 2.
    data.farm.house.records.playing = 0;
    Load(2);
    EXPECT_EQ(manager->GetAreaSong(), 16) << "night on the farm";
    SetTime(12, 0);
    // Goes through all 120 days in fair weather at noon. The base is 52 on rest days and 3 on
    // others, plus the season: in season 2 a rest day gives 54 and a working day 5.
    for (int32_t season = 0; season < 4; ++season) {
        data.calendar.season = season;
        for (int32_t day = 0; day < 30; ++day) {
            data.calendar.day = day;
            const int32_t weekday = data.calendar.GetWeekday();
            // Weekdays 0 and 6 count as rest days, and so does a day with a calendar event.
            const bool rest = weekday == 0 || weekday == 6 || data.calendar.GetSeasonDay().HasCalendarEvent();
            EXPECT_EQ(manager->GetAreaSong(), (rest ? 52 : 3) + season) << season << " " << day;
        }
    }
}

TEST_F(ServiceTest, DropIntoWater)
{
    cell[1] = 1; // every cell water
    Load(0);
    const auto slot = [](int32_t item) {
        return RucksackSlot::FromItemRecord(ItemRecord::FromItemId(item), FARMMAIN::kGradeNone, 1);
    };
    // Items 3 and 2 fall on the same spot, and only item 2 is answered with a message, so the item
    // matters as well as the place.
    manager->DropItemAt(MapPosition{0, 324.0f, 404.0f}, slot(3));
    EXPECT_TRUE(Shown(0).empty());
    manager->DropItemAt(MapPosition{0, 324.0f, 404.0f}, slot(2));
    EXPECT_EQ(Shown(0), (Queue{{889, 0}}));
    // Another place and item give another message. The throw marker is then read from this last
    // drop, so the order of the calls matters.
    manager->DropItemAt(MapPosition{0, 960.0f, 380.0f}, slot(7));
    ASSERT_EQ(Shown(0).size(), 2u);
    EXPECT_EQ(Shown(0).back(), (ScriptQueueEntry{888, 0}));
    EXPECT_FALSE(manager->GetThrowMarker().notOverWater);
    ASSERT_NE(manager->GetThrowMarker().animator, nullptr);
    EXPECT_EQ(manager->GetThrowMarker().animator->GetAnimation(), 0x1B4u);
    EXPECT_EQ(manager->GetThrowMarker().x, 960);
    EXPECT_EQ(manager->GetThrowMarker().frames, 16);

    // Item 23 comes back to the player's hands as item 29, and the queue stays at two entries
    // because this change sends no message.
    manager->DropItemAt(MapPosition{0, 924.0f, 484.0f}, slot(23));
    EXPECT_EQ(data.player.held.GetHeldItemRecord().itemId, 29) << "the hot spring boils the egg";
    EXPECT_EQ(Shown(0).size(), 2u);
}

TEST_F(ServiceTest, DropOnLandMarksTheThrow)
{
    Load(0);
    RucksackSlot flagged = RucksackSlot::FromItemRecord(ItemRecord::FromItemId(2), FARMMAIN::kGradeNone, 1);
    // The item and the spot are those that queued 889 over water; here the stack is wrapped and
    // the cells are land, and nothing is queued.
    flagged.wrapped = 1;
    manager->DropItemAt(MapPosition{0, 324.0f, 404.0f}, flagged);
    EXPECT_TRUE(Shown(0).empty());
    EXPECT_TRUE(manager->GetThrowMarker().notOverWater);
    EXPECT_EQ(manager->GetThrowMarker().animator->GetAnimation(), 0x164u);
    flagged.wrapped = 0;
    manager->DropItemAt(MapPosition{0, 10.0f, 10.0f}, flagged);
    EXPECT_EQ(manager->GetThrowMarker().animator->GetAnimation(), 0u);
}

TEST_F(ServiceTest, Footprints)
{
    // The season is set before the load, and the map is loaded again after each change, so each
    // answer belongs to a freshly entered map.
    data.calendar.season = 3;
    data.calendar.day = 5;
    Load(2);
    EXPECT_TRUE(manager->LeavesFootprints(MapPosition{2, 8.0f, 8.0f}));
    // The timeless setting alone stops the footprints, with season and day unchanged.
    SetTimeless(true);
    Load(2);
    EXPECT_FALSE(manager->LeavesFootprints(MapPosition{2, 8.0f, 8.0f}));
    SetTimeless(false);
    data.calendar.season = 1;
    Load(2);
    EXPECT_FALSE(manager->LeavesFootprints(MapPosition{2, 8.0f, 8.0f})) << "summer off map 1";
}

TEST_F(ServiceTest, EndOfDayPaysTheShipmentOnce)
{
    // The play data is never handed to the manager, so it has to exist before EndDay for the flag
    // read below to be set on it.
    auto playdata = std::make_unique<CPlaydata>();
    Load(2);
    const uint32_t before = data.money.GetBalance();
    // EndDay pays the day's total into the balance and resets it to zero, so a further call would
    // have nothing left to pay.
    log.dayTotal = 500;
    manager->EndDay();
    EXPECT_EQ(data.money.GetBalance(), before + 500);
    EXPECT_EQ(log.GetDayTotal(), 0u);
    EXPECT_TRUE(playdata->TestFlag(12, 0));
    log.dayTotal = 500;
    // Doubling turns the second 500 into 1,000, which with the first payment makes 1,500. The
    // switch goes back to 0, so it covers one day only.
    data.doubleShipment = 1;
    manager->EndDay();
    EXPECT_EQ(data.money.GetBalance(), before + 1500);
    EXPECT_EQ(data.doubleShipment, 0);
    // EndDay pays silently; the message comes from EndDayWithReport.
    EXPECT_TRUE(Shown(1).empty());
}

TEST_F(ServiceTest, EndOfDayReportsUnlessThePlayerIsInItsDayEnd)
{
    // A registry of its own, whose player twin is a day-end player.
    delete CCharaMng::GetInstance();
    CCharaMng::Create();
    // The player type has to be swapped in before the load and the lookup, or ActivePlayerAs would
    // find no DayEndPlayer.
    charatest::MakePlayersAs<DayEndPlayer>(CCharaMng::GetInstance());
    Load(2);
    DayEndPlayer* player = charatest::ActivePlayerAs<DayEndPlayer>();
    ASSERT_NE(player, nullptr);
    log.dayTotal = 700;
    manager->EndDayWithReport();
    // The entry carries the day's total as its argument.
    EXPECT_EQ(Shown(1), (Queue{{1453, 700}}));
    player->dayEnd = true;
    // A new total is ready to be reported, so only the player's state can explain why no second
    // entry appears.
    log.dayTotal = 300;
    manager->EndDayWithReport();
    EXPECT_EQ(Shown(1).size(), 1u);
    delete CCharaMng::GetInstance();
}

TEST_F(ServiceTest, WeatherLayerThinsOutWithTheFarmsObjects)
{
    struct Case {
        int onFarm;
        std::size_t count;
    };
    // The layer begins with 32 particles and loses one for each object on map 2: 5 objects leave
    // 27 and 22 leave 10. Object 0 is on map 30 and doesn't count.
    for (const Case c : {Case{0, 32}, Case{5, 27}, Case{21, 11}, Case{22, 10}}) {
        Place(0, 30);
        for (int i = 1; i <= 30; ++i) {
            if (i <= c.onFarm) {
                Place(i, 2);
            } else {
                // An empty builder keeps this index from producing an object, so exactly onFarm of
                // the thirty exist.
                FarmMainMapManager_Implement::SetObjectBuilder(i, {});
            }
        }
        Load(2);
        manager->BuildWeatherLayer(FARMMAIN::MAP::WeatherLayer::kRain);
        ASSERT_NE(manager->GetWeatherLayer(), nullptr);
        EXPECT_EQ(manager->GetWeatherLayer()->particles.size(), c.count) << c.onFarm;
        EXPECT_EQ(manager->GetWeatherLayer()->kind, FARMMAIN::MAP::WeatherLayer::kRain);
    }
    // The 22 objects of the last case are still registered, yet away from the farm the layer has
    // its full 32 particles.
    Load(30);
    manager->BuildWeatherLayer(FARMMAIN::MAP::WeatherLayer::kSnow);
    EXPECT_EQ(manager->GetWeatherLayer()->particles.size(), 32u);
}

TEST_F(ServiceTest, FieldObjectSlots)
{
    Load(5);
    // The angle is given in degrees and reaches the spawned object in radians, 90 becoming pi / 2.
    // The map id in the slot comes from the loaded map, not from the call.
    manager->PlaceFieldObject(2, 16.0f, 32.0f, 90.0f, 77);
    // Kept as a reference, so the same slot shows the removal further down.
    const FARMMAIN::FieldObjectSlot& slot = *main.GetFieldObjectSlot(2);
    EXPECT_EQ(slot.used, 1);
    EXPECT_EQ(slot.mapId, 5);
    EXPECT_EQ(slot.item, 77);
    ASSERT_EQ(objects.spawned.size(), 1u);
    EXPECT_EQ(objects.spawned[0].slot, 2);
    EXPECT_EQ(objects.spawned[0].item, 77);
    EXPECT_FLOAT_EQ(objects.spawned[0].angle, std::numbers::pi_v<float> / 2);
    manager->RemoveFieldObject(2);
    EXPECT_EQ(slot.used, 0);
    EXPECT_EQ(objects.log, std::vector<std::string>{"model 2"});

    // Slot 6 and slot -1 lie just outside the range on either side; placing and removing there
    // must neither spawn nor log anything.
    for (int32_t index : {6, -1}) {
        manager->PlaceFieldObject(index, 16.0f, 32.0f, 0.0f, 77);
        manager->RemoveFieldObject(index);
    }
    EXPECT_EQ(objects.spawned.size(), 1u) << "slot 6 does nothing";
    EXPECT_EQ(objects.log.size(), 1u);

    scene.PlaceFieldObject(4, 8, 8, 12, 0);
    EXPECT_EQ(main.GetFieldObjectSlot(4)->item, 12) << "the field scene forwards";
    scene.RemoveFieldObject(4);
    EXPECT_EQ(main.GetFieldObjectSlot(4)->used, 0);
}

TEST_F(ServiceTest, MapPropsSetTellAndRedraw)
{
    WithModel();
    Load(19);
    auto& bg = manager->GetBgManager();
    // Loading may already have asked for a redraw, so the flag is cleared to make sure that
    // SetMapProp is what sets it.
    bg.ClearRedraw();
    // The record keeps only whether prop 3 is set; the second argument goes on to the model, as
    // the journal shows.
    manager->SetMapProp(3, 7);
    EXPECT_FALSE(data.scenery.IsClear(3));
    EXPECT_TRUE(bg.NeedsRedraw());
    manager->ClearMapProp(3, 8);
    EXPECT_TRUE(data.scenery.IsClear(3));
    scene.SetScenerySwitch(4, true);
    EXPECT_FALSE(data.scenery.IsClear(4)) << "the field scene's switch";
    // Prop 15 reaches the model but leaves no bit in the record. Prop 3 was cleared before, so bit
    // 4 is the only one left.
    manager->SetMapProp(15, 0);
    EXPECT_EQ(data.scenery.bits, 1u << 4);
    EXPECT_EQ(task.model.journal,
              (std::vector<std::string>{"prop 3 on 7", "prop 3 off 8", "prop 4 on 0", "prop 15 on 0"}));
    bg.ClearRedraw();
    manager->RedrawOfferPlaceA();
    EXPECT_TRUE(bg.NeedsRedraw());
    bg.ClearRedraw();
    manager->RedrawOfferPlaceB();
    EXPECT_TRUE(bg.NeedsRedraw());
}

TEST_F(ServiceTest, PaletteSlotsBySpriteKindAndMap)
{
    struct Case {
        int32_t map;
        int32_t kind;
        int32_t var549;
        uint8_t slot;
    };
    // Each row gives map, sprite kind, variable 549 and the expected slot. The same kind can
    // differ by map: 24 gets slot 9 on map 38, 8 on map 29 and 0 on map 13. Kind 28 on map 8 gets
    // slot 7 only with the variable at 1.
    const Case cases[] = {
        {2, 0, 0, 0},   {2, 2, 0, 1},   {2, 5, 0, 2},  {2, 26, 0, 5}, {2, 14, 0, 3}, {2, 17, 0, 4},  {2, 12, 0, 10},
        {2, 13, 0, 11}, {38, 13, 0, 0}, {38, 24, 0, 9}, {18, 12, 0, 0}, {18, 25, 0, 8}, {0, 30, 0, 6},
        {8, 28, 0, 0},  {8, 28, 1, 7},  {29, 24, 0, 8}, {29, 19, 0, 6}, {13, 24, 0, 0}, {40, 30, 0, 0},
    };
    for (const Case& c : cases) {
        // Set for every row, so that the 1 of one row doesn't carry over into the next.
        vars.vars[549] = c.var549;
        Load(c.map);
        EXPECT_EQ(manager->GetSpritePaletteSlot(c.kind), c.slot) << c.map << " " << c.kind;
    }
}

TEST_F(ServiceTest, FireplacesByMap)
{
    WithModel();
    Load(19);
    manager->LightFireplace(19);
    EXPECT_EQ(data.dailyMapMarks[0], 1);
    EXPECT_TRUE(manager->IsFireplaceLit());
    // The argument chooses which mark is written, and it need not be the map on show. Only
    // lighting the shown map's fire also reaches the model.
    manager->LightFireplace(40);
    EXPECT_EQ(data.dailyMapMarks[1], 1);
    manager->LightFireplace(30);
    EXPECT_EQ(data.farm.house.GetLevel2Mark(), 0) << "a small house has no fireplace";
    manager->LightFireplace(5);
    EXPECT_EQ(task.model.journal, std::vector<std::string>{"fire"}) << "only the shown map's";

    task.model.journal.clear();
    Load(40);
    // The mark for map 40 was made while map 19 was shown, and Load reads it and tells the model
    // then.
    EXPECT_EQ(task.model.journal, std::vector<std::string>{"fire"}) << "lit again on entry";
    EXPECT_FALSE(manager->IsFireplaceLit());
    // At level 2 the same call that was refused above sets the house's mark.
    data.farm.house.level = 2;
    manager->LightFireplace(30);
    EXPECT_EQ(data.farm.house.GetLevel2Mark(), 1);
}

TEST_F(ServiceTest, TelevisionAndHouse)
{
    WithModel();
    Load(30);
    task.model.journal.clear();
    manager->TurnOnTv(3);
    ASSERT_NE(manager->GetTvAnimator(), nullptr);
    const auto* tv = manager->GetTvAnimator();
    // The second programme keeps the animator and only changes its animation, so the pointer taken
    // before stays valid until TurnOffTv.
    manager->TurnOnTv(5);
    EXPECT_EQ(manager->GetTvAnimator(), tv);
    EXPECT_EQ(tv->GetAnimation(), 5u);
    manager->TurnOffTv();
    EXPECT_EQ(manager->GetTvAnimator(), nullptr);
    manager->SetHouseOrnament(257);
    EXPECT_EQ(data.farm.house.GetPlacedItem(), 257);
    // Taking the ornament away writes nothing to the journal, which is why no second vase entry is
    // expected.
    manager->SetHouseOrnament(FARMMAIN::kItemNone);
    manager->ApplyHouseFurniture();
    EXPECT_EQ(task.model.journal, (std::vector<std::string>{"tv 3", "tv 5", "tv off", "vase 257", "house"}));

    Load(2);
    task.model.journal.clear();
    manager->TurnOnTv(1);
    manager->ApplyHouseFurniture();
    manager->SetHouseOrnament(258);
    EXPECT_TRUE(task.model.journal.empty()) << "not in the house";
    // Outside the house the model hears nothing, but TurnOnTv builds its animator all the same.
    EXPECT_NE(manager->GetTvAnimator(), nullptr);
}

TEST_F(ServiceTest, GrazingCutsTheNearestGrass)
{
    Load(2);
    // Without ripe grass there is nothing to cut, and the call reports that with false.
    EXPECT_FALSE(manager->GrazeNearestGrass(MapPosition{2, 0.0f, 0.0f}));
    for (int i : {2, 10}) {
        Tile(i, 4) = FieldTile::Make(FARMMAIN::kSoilUntilled, FARMMAIN::kKindGrass, FARMMAIN::kStageRipe);
    }
    objects.log.clear();
    // The point lies at tile (9, 4), one tile from the grass at 10 and seven from the grass at 2,
    // so only the former is cut.
    EXPECT_TRUE(manager->GrazeNearestGrass(MapPosition{2, 280.0f + 16 * 9, 184.0f + 16 * 4}));
    EXPECT_EQ(Tile(10, 4).stage, FARMMAIN::kStageEmpty);
    EXPECT_EQ(Tile(2, 4).stage, FARMMAIN::kStageRipe);
    // The cut tile is announced together with its neighbours above and below, from the lowest row
    // number to the highest.
    EXPECT_EQ(objects.log, (std::vector<std::string>{"cell 10,3", "cell 10,4", "cell 10,5"}));
}

TEST_F(ServiceTest, PropAnimatorsAfterALoad)
{
    SetTime(10, 0);
    Load(36);
    ASSERT_NE(manager->GetClockAnimator(), nullptr);
    EXPECT_EQ(manager->GetClockAnimator()->GetAnimation(), 1u);
    SetTime(3, 59);
    // Rebuilds the animators for the new time without another load; the clock goes from animation
    // 1 at 10:00 to 3 at 3:59.
    manager->BuildMapPropAnimators();
    EXPECT_EQ(manager->GetClockAnimator()->GetAnimation(), 3u);
    EXPECT_EQ(manager->GetChimneyAnimator(0), nullptr);

    SetTime(12, 0);
    Load(0);
    EXPECT_EQ(manager->GetClockAnimator(), nullptr);
    ASSERT_NE(manager->GetChimneyAnimator(1), nullptr);
    EXPECT_EQ(manager->GetChimneyAnimator(1)->GetAnimation(), 0u);
    EXPECT_EQ(manager->GetSmokeAnimator(0), nullptr);
    // This is the mark that LightFireplace(19) sets. The smoke on map 0 follows it, and appears
    // here after the map is loaded again.
    data.dailyMapMarks[0] = 1;
    Load(0);
    ASSERT_NE(manager->GetSmokeAnimator(1), nullptr);
    EXPECT_EQ(manager->GetSmokeAnimator(1)->GetAnimation(), 2u);
}
