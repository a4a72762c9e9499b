#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "game/chara/ccharamng.h"
#include "game/chara/cpets.h"
#include "game/field/cenvironmentmng.h"
#include "geom/mathkit.h"
#include "rules/map/characterobject.h"
#include "rules/map/objectspawner.h"
#include "rules/map/townanimals.h"
#include "rules/state/farmmaindata.h"
#include "tilefixture.h"

namespace managertest {
namespace {

using FARMMAIN::AnimalRecord;
using FARMMAIN::MapLocation;
using FARMMAIN::MAP::SpawnKind;
using FARMMAIN::MAP::SpawnRecord;
namespace Idx = FARMMAIN::MAP::ObjectIndex;

// Map and stage numbers differ: entering map 30 loads stage 41, and the blocked grid hangs on the
// stage's row.
constexpr int kHouseStage = 41;
constexpr int kHouseMap = 30;

// An animal or wild holder standing where its record says (map 5 without one).
class RecordStandIn : public MapObject {
public:
    RecordStandIn(FARMMAIN::MAP::MapManager* manager, const SpawnRecord& record)
        : MapObject(manager, At(record))
    {
    }
    DisplayObject* CreateDisplayObject() override { return nullptr; }

private:
    // Static because it runs while the base class is still being built.
    static MapPosition At(const SpawnRecord& record)
    {
        if (record.animal == nullptr) {
            return {5, 8, 8};
        }
        const MapLocation& at = record.animal->GetPosition();
        return {at.mapId, at.x, at.y};
    }
};

class BallObjects : public LoggedObjects {
public:
    void SpawnBall(int mapId, const WorldPos& at, const WorldPos&) override { balls.push_back({mapId, at}); }
    struct Ball {
        int mapId;
        WorldPos at;
    };
    std::vector<Ball> balls;
};

class RecordingEnvironment : public CEnvironmentMng {
public:
    void ChangeEnvironment(int32_t weather, const FARMMAIN::CalendarRecord& calendar, int32_t mapId) override
    {
        changes.push_back({weather, calendar.hour, mapId});
    }
    struct Change {
        int32_t weather;
        int32_t hour;
        int32_t mapId;
    };
    std::vector<Change> changes;
};

// A field of open grids whose house stage is blocked in a 32-pixel square
// at (96, 96).
class MapChangeTest : public FieldTest {
protected:
    MapChangeTest() : houseIndexes(std::size_t{150} * 100, 0)
    {
        // Cells are 8 pixels wide, so 12 to 15 cover pixels 96 to 127 both ways. The grid is 150
        // cells across, which puts cell (12, 12) at 12 * 150 + 12 = 1812.
        for (int y = 12; y < 16; ++y) {
            for (int x = 12; x < 16; ++x) {
                houseIndexes[static_cast<std::size_t>(y) * 150 + x] = 1;
            }
        }
        // The row keeps a bare pointer into the vector, so the vector must not be resized while
        // the row is in use.
        rows[kHouseStage].indexGrid = houseIndexes.data();
        CObjMng::SetInstance(&balls);
        CEnvironmentMng::SetInstance(&environment);
        for (SpawnKind kind : {SpawnKind::kDog, SpawnKind::kWildAnimals}) {
            FARMMAIN::MAP::SetObjectConstructor(
                kind, [](FarmMainMapManager_Implement& m, FarmMainData&, const SpawnRecord& record) {
                    return std::unique_ptr<MapObject>(std::make_unique<RecordStandIn>(&m, record));
                });
        }
    }
    ~MapChangeTest() override
    {
        // The manager goes first, while the registered instances still exist. They are then
        // cleared because `balls` and `environment` are destroyed right after this body.
        manager.reset();
        FARMMAIN::MAP::ResetObjectConstructors();
        CEnvironmentMng::SetInstance(nullptr);
        CObjMng::SetInstance(nullptr);
    }

    void Enter(int32_t map, float x = 100.0f, float y = 100.0f) { manager->ChangeMap({map, x, y, 0}, false); }

    std::vector<uint8_t> houseIndexes;
    BallObjects balls;
    RecordingEnvironment environment;
};

TEST_F(MapChangeTest, TheFarmWithTheBallOutSpawnsItOnlyWhenMissing)
{
    data.player.SetFlagB();
    data.player.ballMissing = 1;
    data.ball = {2, 10, 10};
    Load(kHouseMap);
    MapObject* before = manager->GetObject(Idx::kBall);
    ASSERT_NE(before, nullptr);
    // Arriving moves the ball's record from (10, 10) to (-140, -150) and spawns the 3-D ball at
    // the same spot, while the map object from Load is kept.
    Enter(2);
    EXPECT_EQ(manager->GetObject(Idx::kBall), before) << "an existing ball stays";
    EXPECT_EQ(data.ball.mapId, 2);
    EXPECT_EQ(data.ball.x, -140);
    EXPECT_EQ(data.ball.y, -150);
    ASSERT_EQ(balls.balls.size(), 1u);
    EXPECT_EQ(balls.balls[0].at.x, -140.0f);
    EXPECT_EQ(balls.balls[0].at.z, -150.0f);

    Enter(kHouseMap);
    // With the object gone, the next arrival has to make a new one, and it logs the second spawn.
    manager->DeleteObject(Idx::kBall);
    Enter(2);
    ASSERT_NE(manager->GetObject(Idx::kBall), nullptr);
    EXPECT_EQ(manager->GetObject(Idx::kBall)->GetMapId(), 2);

    data.player.ballMissing = 0;
    manager->DeleteObject(Idx::kBall);
    Enter(kHouseMap);
    Enter(2);
    // The two entries come from the first two arrivals on map 2; the third adds none because
    // ballMissing is 0.
    EXPECT_EQ(balls.balls.size(), 2u) << "no ball out on the farm";
}

TEST_F(MapChangeTest, LeavingTheFarmKeepsItsLiveGrid)
{
    Load(2);
    manager->GetBgManager().FillCells(10, 11, 1, 1);
    // The farm's tile map does not see the change yet; it is leaving the map that carries the live
    // grid over.
    EXPECT_EQ(manager->GetFarmTileMap().View().At(10, 11).solid, 0);
    Enter(kHouseMap);
    EXPECT_EQ(manager->GetFarmTileMap().View().At(10, 11).solid, 1);
    EXPECT_EQ(manager->GetMapData(2).At(10, 11).solid, 1);
    EXPECT_EQ(manager->GetMapId(), kHouseMap);
    EXPECT_EQ(data.player.GetLocation().mapId, kHouseMap);
    EXPECT_EQ(manager->GetObject(Idx::kPlayer)->GetMapId(), kHouseMap);
}

TEST_F(MapChangeTest, ANewlyBlockedHouseMovesTheDogAndTakesTheEgg)
{
    // 108 / 8 and 106 / 8 both give cell 13, so the dog and egg 0 lie in the blocked square, while
    // egg 1 at 20 is on cell 2, outside it. The records are filled before Load so that the manager
    // makes objects for them.
    ASSERT_EQ(data.dogs.AddDog(AnimalRecord::MakeDog(u"Rex", 60, {kHouseMap, 108.0f, 108.0f, 0})), 0);
    data.farm.coop.eggs[0] = {kHouseMap, 106.0f, 106.0f, 0};
    data.farm.coop.eggs[1] = {kHouseMap, 20.0f, 20.0f, 0};
    Load(2);
    ASSERT_NE(manager->GetObject(Idx::kFirstDog), nullptr);
    ASSERT_NE(manager->GetObject(Idx::kFirstEgg), nullptr);
    // Set before the change, because the dog's new spot is drawn on arrival: 7 mod 5 = 2, and spot
    // 2 is (176, 64).
    Draw(7);
    Enter(kHouseMap);
    ASSERT_EQ(manager->GetBgManager().GetLoadedStageId(), kHouseStage);
    const MapObject* dog = manager->GetObject(Idx::kFirstDog);
    EXPECT_EQ(dog->GetMapId(), kHouseMap);
    EXPECT_EQ(dog->GetPixelX(), 176) << "spot 7 mod 5";
    EXPECT_EQ(dog->GetPixelY(), 64);
    EXPECT_EQ(manager->GetObject(Idx::kFirstEgg), nullptr);
    // The record has to go along with the object, or a manager built later from it would bring the
    // egg back.
    EXPECT_EQ(data.farm.coop.eggs[0].mapId, FARMMAIN::kMapNone);
    EXPECT_NE(manager->GetObject(Idx::kFirstEgg + 1), nullptr) << "an egg on a free cell stays";
}

TEST_F(MapChangeTest, WildHoldersTakeTheirMapsAndTheEnvironmentSwitches)
{
    data.weatherToday = FARMMAIN::kWeatherRain;
    Load(2);
    ASSERT_EQ(manager->GetObject(Idx::kFirstWild)->GetMapId(), 5);
    // Both holders are sent to their own maps by this arrival, the first from map 5 to map 0 and
    // the second to map 3.
    Enter(46);
    EXPECT_EQ(manager->GetObject(Idx::kFirstWild)->GetMapId(), 0);
    EXPECT_EQ(manager->GetObject(Idx::kFirstWild + 1)->GetMapId(), 3);
    Enter(7);
    // One change for each Enter and none for Load. Map 7 gets the rain again, so the sunshine of
    // map 46 does not touch weatherToday.
    ASSERT_EQ(environment.changes.size(), 2u);
    EXPECT_EQ(environment.changes[0].weather, FARMMAIN::kWeatherSunny) << "map 46 is always sunny";
    EXPECT_EQ(environment.changes[0].mapId, 46);
    EXPECT_EQ(environment.changes[1].weather, FARMMAIN::kWeatherRain);
    EXPECT_NE(manager->GetWeatherLayer(), nullptr);
}

TEST_F(MapChangeTest, APositionOutOfRangeClampsTheScroll)
{
    Load(2);
    data.player.location = {kHouseMap, 1e30f, -1e30f, 0};
    manager->ReplacePlayer();
    EXPECT_EQ(manager->GetMapId(), kHouseMap);
    // The scroll stops at the ends of the signed 16-bit range. Converting 1e30 to such an integer
    // without a clamp has no defined result in C++.
    EXPECT_EQ(manager->GetScrollX(), 32767);
    EXPECT_EQ(manager->GetScrollY(), -32768);
}

// --- town animals -------------------------------------------------------------

// A plain twin that tells its code and size value when it goes.
class SizedTwin : public CCharaBase {
public:
    struct Gone {
        int32_t code;
        float size;
    };
    explicit SizedTwin(std::vector<Gone>* gone) : m_gone(gone) {}
    // The base part is still whole inside this destructor, so code and size can be read. The list
    // is borrowed and must outlive the twin.
    ~SizedTwin() override { m_gone->push_back({GetCharaCode(), GetSizeValue()}); }

private:
    std::vector<Gone>* m_gone;
};

// The character registry building plain twins, each deleted at the end.
class TwinRegistry {
public:
    TwinRegistry()
    {
        CCharaMng::Create();
        mng = CCharaMng::GetInstance();
        mng->SetFactory([this](int32_t code, int32_t) {
            // The town dog and cat show on pet twins.
            std::unique_ptr<CCharaBase> twin;
            if (code == 65 || code == 62) {
                twin = std::make_unique<CPetDog>();
            } else {
                twin = std::make_unique<SizedTwin>(&gone);
            }
            // Only a bare pointer is kept, since ownership leaves with the returned unique_ptr.
            made.push_back(twin.get());
            return twin;
        });
    }
    ~TwinRegistry()
    {
        for (CCharaBase* twin : made) {
            // A twin may be gone already and its address reused, so the list can hold stale or
            // repeated pointers. Asking Contains first skips the stale ones and keeps a repeat
            // from being deleted twice.
            if (mng->Contains(twin)) {
                mng->DeleteChara(twin);
            }
        }
        // The factory captures this registry, so it must not stay behind.
        mng->SetFactory({});
    }
    std::vector<SizedTwin::Gone> gone;
    CCharaMng* mng;
    std::vector<CCharaBase*> made;
};

// Draws of RandomInt: each value v of n becomes the raw draw that gives it.
class ScriptedDraws {
public:
    ScriptedDraws()
    {
        SetRandomSource([this] {
            if (draws.empty()) {
                // An empty queue yields 0, so a test scripts just the leading draws it cares
                // about.
                return uint32_t{0};
            }
            const uint32_t d = draws.front();
            draws.pop_front();
            return d;
        });
    }
    ~ScriptedDraws() { SetRandomSource({}); }
    // Rounds up so that scaling the top 16 bits by n gives the value back: 20 of 100 becomes
    // 13108, and 13108 * 100 / 65536 is 20, where 13107 would give 19. The value must be below n,
    // since n itself wraps to a draw of 0.
    void Add(uint32_t value, uint32_t n) { draws.push_back(((value * 65536u + n - 1) / n) << 16); }
    std::deque<uint32_t> draws;
};

class TownAnimalTest : public MapChangeTest {
protected:
    // Year 1 of spring, day `day`: weekday `day` (0..6).
    void SetDay(int day, int hour, int minute)
    {
        data.calendar.yearLow = 1;
        data.calendar.yearHigh = 0;
        data.calendar.season = 0;
        data.calendar.day = day;
        SetTime(hour, minute);
        data.weatherToday = FARMMAIN::kWeatherSunny;
    }
    FARMMAIN::MAP::TownAnimalState State(int index)
    {
        const auto state = FARMMAIN::MAP::InspectTownAnimal(*manager->GetObject(index));
        // An object that is not a town animal gives a default state instead of reading an empty
        // optional. The index itself must hold an object.
        return state.value_or(FARMMAIN::MAP::TownAnimalState{});
    }
};

TEST_F(TownAnimalTest, ComingOntoTheShownMapPlacesThemForTheDay)
{
    struct Case {
        int day;
        int hour;
        int minute;
        int index;
        int32_t map;
    };
    // On day 3 the hen's time ends at 16:00, and 15:59 still finds it on map 7. On day 1 the cow
    // is away while the hen is out; on day 0 the hen is away.
    const Case cases[] = {
        {3, 16, 0, Idx::kFirstTownHen, FARMMAIN::kMapNone},
        {3, 15, 59, Idx::kFirstTownHen, 7},
        {1, 10, 0, Idx::kFirstTownCow, FARMMAIN::kMapNone},
        {1, 10, 0, Idx::kFirstTownHen, 7},
        {0, 10, 0, Idx::kFirstTownHen, FARMMAIN::kMapNone},
        {0, 22, 0, Idx::kTownDog, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index * 100 + c.day);
        // The old manager writes the animals' places into animalHomes as it goes, so it must go
        // before the homes are reset, or this case would start from the last one's places.
        manager.reset();
        data.villagers.animalHomes = FARMMAIN::VillagerTable::DefaultAnimalHomes();
        data.villagers.animalHomes[0] = {FARMMAIN::kMapNone, 0.0f, 0.0f, 0};
        SetDay(c.day, c.hour, c.minute);
        Load(2);
        Enter(7);
        const MapObject* animal = manager->GetObject(c.index);
        EXPECT_EQ(animal->GetMapId(), c.map);
        if (c.index == Idx::kFirstTownHen && c.map == 7) {
            EXPECT_EQ(animal->GetPixelX(), 392);
            EXPECT_EQ(animal->GetPixelY(), 344);
        }
    }
    // The last case left the dog on map 42; destroying the manager is what stores that.
    manager.reset();
    EXPECT_EQ(data.villagers.animalHomes[6].mapId, 42) << "written back into the record";
}

TEST_F(TownAnimalTest, AtNightAHenRestsForNineSeconds)
{
    SetDay(2, 21, 0);
    Load(7);
    Frames(1);
    const auto state = State(Idx::kFirstTownHen);
    EXPECT_EQ(state.kind, 1);
    EXPECT_EQ(state.action, 3);
    // 540 frames at 60 a second are nine seconds, and the frame that picks the rest takes nothing
    // off the countdown.
    EXPECT_EQ(state.countdown, 540);
    EXPECT_EQ(dynamic_cast<FARMMAIN::MAP::CharacterObject*>(manager->GetObject(Idx::kFirstTownHen))
                  ->GetAnimationBase(),
              1885);
}

TEST_F(TownAnimalTest, APlayerInTheWayEndsTheActionAndTheNextFramePicksAnother)
{
    SetDay(2, 10, 0);
    // Placed before Load, because the builder runs when the manager is created. Held as a
    // reference, since the pointer is filled in only then.
    CountingObject*& player = Place(0, 7);
    Load(7);
    player->SetPosition(7, 8, 8);
    ScriptedDraws draws;
    draws.Add(20, 100); // walk
    draws.Add(0, 120);
    draws.Add(0, 4); // no turn: down
    Frames(1);
    ASSERT_EQ(State(Idx::kFirstTownHen).action, 1);
    ASSERT_EQ(State(Idx::kFirstTownHen).countdown, 60);
    auto* hen = dynamic_cast<FARMMAIN::MAP::CharacterObject*>(manager->GetObject(Idx::kFirstTownHen));
    EXPECT_GT(hen->GetVelocityY(), 0);

    const FARMMAIN::MAP::MapRect rect = hen->GetRectSmall();
    // Puts the player at the lower edge of the hen's small rectangle, in the way of its walk down.
    player->SetPosition(7, hen->GetPixelX(), rect.bottom);
    const int32_t y = hen->GetY();
    Frames(1);
    // The blocked frame only ends the countdown and keeps action 1; the new pick waits for the
    // next frame.
    EXPECT_EQ(State(Idx::kFirstTownHen).countdown, 0);
    EXPECT_EQ(State(Idx::kFirstTownHen).action, 1);
    // Compared in whole pixels, as GetY is finer than a pixel.
    EXPECT_EQ(MapObject::WholePixel(hen->GetY()), MapObject::WholePixel(y));
    Frames(1);
    // Nothing is queued any more, so the draws are 0 and give action 0 with a countdown of 60.
    EXPECT_EQ(State(Idx::kFirstTownHen).action, 0);
    EXPECT_EQ(State(Idx::kFirstTownHen).countdown, 60);
}

TEST_F(TownAnimalTest, TwinsAreSpawnedOnShowingAndACowPlacedGetsItsSize)
{
    TwinRegistry registry;
    SetDay(1, 10, 0);
    Load(2);
    Enter(7);
    ASSERT_EQ(manager->GetObject(Idx::kFirstTownCow)->GetMapId(), FARMMAIN::kMapNone);
    auto* hen = dynamic_cast<FARMMAIN::MAP::CharacterObject*>(manager->GetObject(Idx::kFirstTownHen));
    ASSERT_TRUE(hen->IsTwinRegistered());
    EXPECT_EQ(hen->GetTwin()->GetCharaCode(), 70);
    EXPECT_EQ(hen->GetTwin()->GetCharaType(), 7);
    EXPECT_EQ(hen->GetTwin()->GetMapObjectIndex(), Idx::kFirstTownHen);
    EXPECT_EQ(hen->GetTwin()->GetScale().x, 1.5f);
    EXPECT_TRUE(hen->GetTwin()->IsShown());

    // Animals are placed on arrival, so the player has to leave and come back for the change from
    // day 1, when the cow is away, to day 2 to count.
    Enter(2);
    SetDay(2, 10, 0);
    Enter(7);
    ASSERT_EQ(manager->GetObject(Idx::kFirstTownCow)->GetMapId(), 7);
    bool sized = false;
    for (CCharaBase* twin : registry.made) {
        // Contains comes first in the chain, so a pointer to a deleted twin is not dereferenced.
        if (registry.mng->Contains(twin) && twin->GetCharaCode() == 72 && twin->GetSizeValue() == 15.0f) {
            sized = true;
        }
    }
    // The twin placing sized may have gone with its display since.
    for (const SizedTwin::Gone& g : registry.gone) {
        sized = sized || (g.code == 72 && g.size == 15.0f);
    }
    EXPECT_TRUE(sized);
    auto* cow = dynamic_cast<FARMMAIN::MAP::CharacterObject*>(manager->GetObject(Idx::kFirstTownCow));
    ASSERT_TRUE(cow->IsTwinRegistered());
    EXPECT_EQ(cow->GetTalkId(), 16);
}

TEST_F(TownAnimalTest, VisitsLeaveOneTwinPerHen)
{
    TwinRegistry registry;
    SetDay(1, 10, 0);
    Load(2);
    // With the one after the loop this makes five arrivals on map 7. Twins left over from earlier
    // visits would push the count above three.
    for (int visit = 0; visit < 4; ++visit) {
        Enter(7);
        Enter(2);
    }
    Enter(7);
    // A deleted twin's address may come back for a new one.
    std::set<const CCharaBase*> hens;
    for (CCharaBase* twin : registry.made) {
        if (registry.mng->Contains(twin) && twin->GetCharaCode() == 70) {
            hens.insert(twin);
        }
    }
    EXPECT_EQ(hens.size(), 3u);
    auto* hen = dynamic_cast<FARMMAIN::MAP::CharacterObject*>(manager->GetObject(Idx::kFirstTownHen));
    ASSERT_TRUE(hen->IsTwinRegistered());
    // The object index is the registry's key, and the twin found under it must be the one the hen
    // itself holds.
    EXPECT_EQ(registry.mng->FindByKey(Idx::kFirstTownHen), hen->GetTwin());
    EXPECT_TRUE(hen->GetTwin()->IsShown());
}

TEST_F(TownAnimalTest, TheTownDogAndCatPlayTheMotionOfTheirAction)
{
    using M = CPetDog::Motion;
    // Indexed by action number: 13 entries for the dog, where actions 9 and 10 both roll over and
    // 11 walks like 1, and three for the cat.
    const M dogMotions[] = {M::kIdle, M::kWalk,    M::kRun,      M::kEat,      M::kHop,  M::kSit,  M::kScratch,
                            M::kLieDown, M::kSleep, M::kRollOver, M::kRollOver, M::kWalk, M::kBark};
    const M catMotions[] = {M::kIdle, M::kWalk, M::kEat};
    struct Case {
        int index;
        int32_t map;
        std::span<const M> motions;
    };
    const Case cases[] = {{Idx::kTownDog, 42, dogMotions}, {Idx::kTownCat, 24, catMotions}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TwinRegistry registry;
        manager.reset();
        SetDay(1, 10, 0);
        Load(2);
        Enter(c.map);
        auto* animal = dynamic_cast<FARMMAIN::MAP::CharacterObject*>(manager->GetObject(c.index));
        ASSERT_NE(animal, nullptr);
        ASSERT_EQ(animal->GetMapId(), c.map);
        // The cast works because the registry's factory builds a CPetDog for the two pet codes.
        auto* pet = dynamic_cast<CPetDog*>(animal->GetTwin());
        ASSERT_NE(pet, nullptr);
        bool moved = false;
        int wrong = 0;
        for (int frame = 0; frame < 3000; ++frame) {
            Frames(1);
            const int action = State(c.index).action;
            // A negative action becomes a huge size_t here and fails too, before it could index
            // the span.
            ASSERT_LT(static_cast<std::size_t>(action), c.motions.size());
            wrong += pet->GetDogMotion() != c.motions[static_cast<std::size_t>(action)] ? 1 : 0;
            // Keeps the test from passing on an animal that stays in action 0 for all 3000 frames.
            moved = moved || action != 0;
        }
        EXPECT_TRUE(moved);
        EXPECT_EQ(wrong, 0);
        // Goes while this pass's registry, which is local to the loop body, still stands.
        manager.reset();
    }
}

} // namespace
} // namespace managertest
