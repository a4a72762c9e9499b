/*
 * Runs cows, sheep, hens and rabbits through single frames and checks how the clock, weather,
 * pushes, bells, pregnancy and shearing change them. The animal objects work on an AnimalRecord
 * held by the test or by the farm data, so that record must outlive them. A manager double
 * registers itself as the global map manager and supplies the grid, the object table and the
 * answer about grass. Tests that look at display twins first create the character manager and give
 * it a factory, then call RefreshDisplay to make the twin.
 */
#include <gtest/gtest.h>

#include "game/chara/cfarmanimals.h"
#include "mapfakes/quietfarmmapmanager.h"
#include "rules/map/animals/animalsfixture.h"
#include "rules/map/livestockobject.h"
#include "rules/state/calendar.h"

namespace {

using animalstest::Game;
using animalstest::Sounds;
using FARMMAIN::AnimalRecord;
using FARMMAIN::MapLocation;
using FARMMAIN::MAP::CowObject;
using FARMMAIN::MAP::HenObject;
using FARMMAIN::MAP::LivestockObject;
using FARMMAIN::MAP::MapObject;
using FARMMAIN::MAP::MapObjectContext;
using FARMMAIN::MAP::RabitObject;
using FARMMAIN::MAP::SheepObject;

constexpr int32_t kFarm = 2;
constexpr int32_t kCoop = 18;
constexpr int32_t kBarn = 38;

// A farm manager that shows the farm, answers its own table and finds
// grass when told to.
class LivestockManager : public mapfakes::QuietFarmMapManager {
public:
    // Code that asks for the global map manager gets this one for as long as it lives. The
    // destructor clears the pointer again so that nothing reaches a dead manager between tests.
    LivestockManager()
    {
        shownMap = kFarm;
        FARMMAIN::MAP::MapManager::SetInstance(this);
    }
    ~LivestockManager() override { FARMMAIN::MAP::MapManager::SetInstance(nullptr); }
    // Holds plain pointers and owns nothing: a test that registers an animal keeps it alive
    // itself. An index without an entry gives null and does not add one, which operator[] would
    // do.
    MapObject* GetObject(int index) override
    {
        const auto it = objects.find(index);
        return it != objects.end() ? it->second : nullptr;
    }
    // The same grid answers for the farm, the coop and the barn, since the map number is ignored.
    FARMMAIN::MAP::CollisionMapView GetMapData(int32_t) override { return grid.View(); }
    bool GrazeNearestGrass(const MapPosition&) override
    {
        // Counted before the answer, so a refused request shows up too. A count of 0 therefore
        // means that the animal did not ask at all.
        ++grazeCalls;
        return grass;
    }

    std::map<int, MapObject*> objects;
    animalstest::Grid grid{128, 88};
    bool grass = false;
    int grazeCalls = 0;
};

// Twins of the coop and barn codes.
class LivestockTwins {
public:
    LivestockTwins()
    {
        CCharaMng::Create();
        mng = CCharaMng::GetInstance();
        // Twins are made by character code. The cow code 75 and the sheep code 82 used below give
        // a CAniCow, while the rabbit's 80 is taken out of that range and gives a CNpcBase, as do
        // codes below 72.
        mng->SetFactory([](int32_t code, int32_t) -> std::unique_ptr<CCharaBase> {
            if (code >= 72 && code != 80) {
                return std::make_unique<CAniCow>();
            }
            return std::make_unique<CNpcBase>();
        });
    }
    ~LivestockTwins() { mng->SetFactory({}); }
    CCharaMng* mng;
};

AnimalRecord Sheep(int32_t map, float x, float y, uint32_t age, int32_t breed = 0)
{
    // The index set on the record is also the key under which the animal's twin is found. The four
    // helpers use different ones, 68, 69, 60 and 61, so animals made side by side do not share a
    // twin.
    AnimalRecord r = AnimalRecord::MakeSheep({map, x, y, 0}, age, 0, breed);
    r.SetObjectIndex(68);
    return r;
}

AnimalRecord Cow(int32_t map, float x, float y, uint32_t age, int32_t breed = 0)
{
    AnimalRecord r = AnimalRecord::MakeCow({map, x, y, 0}, age, 0, breed);
    r.SetObjectIndex(69);
    return r;
}

AnimalRecord Hen(int32_t map, float x, float y, uint32_t age)
{
    AnimalRecord r = AnimalRecord::MakeHen({map, x, y, 0}, age, 0, 0);
    r.SetObjectIndex(60);
    return r;
}

AnimalRecord Rabbit(int32_t map, float x, float y, uint32_t age)
{
    AnimalRecord r = AnimalRecord::MakeRabbit({map, x, y, 0}, age, 0, 0);
    r.SetObjectIndex(61);
    return r;
}

class LivestockTest : public ::testing::Test {
protected:
    // With minute set, each of the frames says that a minute has passed, so 120 frames stand for
    // two hours. Without it the frames run but no game minutes are counted.
    void Step(LivestockObject& animal, bool minute = false, int frames = 1)
    {
        MapObjectContext context;
        context.minutePassed = minute;
        for (int i = 0; i < frames; ++i) {
            animal.Update(&context);
        }
    }

    // Members are built from top to bottom and destroyed in reverse. The animals are locals of the
    // tests, so they are gone before the manager they point to.
    Game game;
    LivestockManager manager;
    Sounds sounds;
    animalstest::Draws draws;
};

TEST_F(LivestockTest, PregnantBarnAnimalsIgnorePushAndStrikeButStillCry)
{
    AnimalRecord sheepRecord = Sheep(kFarm, 300.0f, 300.0f, 30);
    AnimalRecord cowRecord = Cow(kFarm, 300.0f, 300.0f, 40);
    for (AnimalRecord* record : {&sheepRecord, &cowRecord}) {
        record->head.affection = 50;
        // Pregnancy is started on the record before the objects are built. The blow still costs 10
        // affection, 50 down to 40, but the state stays idle and the push does not take hold.
        record->StartPregnancy();
    }
    SheepObject sheep(&manager, &sheepRecord);
    CowObject cow(&manager, &cowRecord);
    const std::vector<std::pair<LivestockObject*, uint32_t>> cases{{&sheep, 0x4003Fu}, {&cow, 0x4003Du}};
    for (const auto& [animal, cry] : cases) {
        // Both animals write to one list of sounds. Emptying it for each case lets the check below
        // demand exactly one cry for the push and the blow together.
        sounds.played.clear();
        animal->Push(0);
        EXPECT_FALSE(animal->IsPushed());
        animal->Strike();
        EXPECT_EQ(animal->GetRecord()->GetLivestockState(), LivestockObject::kStateIdle);
        EXPECT_EQ(animal->GetRecord()->GetAffection(), 40u);
        EXPECT_EQ(sounds.played, std::vector<uint32_t>{cry});
    }
}

TEST_F(LivestockTest, AStruckSheepFleesAndCries)
{
    AnimalRecord record = Sheep(kFarm, 300.0f, 300.0f, 30);
    // Less than the 10 that a blow takes in the test above. Affection is unsigned, so the loss has
    // to stop at 0 instead of wrapping round to a huge number.
    record.head.affection = 5;
    SheepObject sheep(&manager, &record);
    sheep.Strike();
    EXPECT_EQ(record.GetLivestockState(), LivestockObject::kStateStartled);
    EXPECT_EQ(record.GetFleeMark(), 0);
    EXPECT_EQ(sheep.GetPreviousActivity(), 6);
    EXPECT_EQ(record.GetAffection(), 0u);
}

TEST_F(LivestockTest, ASheepPushedDownThroughTheBarnDoorEndsOnTheFarm)
{
    struct Case {
        int32_t direction;
        int32_t map;
        int32_t x;
        int32_t y;
    };
    // Both sheep start in the barn at 184, 250. Direction 0 takes one through the door to 782, 181
    // on the farm within a single frame; direction 2 only shifts the other one pixel, to x 183,
    // and leaves it inside.
    for (const Case c : {Case{0, kFarm, 782, 181}, Case{2, kBarn, 183, 250}}) {
        AnimalRecord record = Sheep(kBarn, 184.0f, 250.0f, 30);
        SheepObject sheep(&manager, &record);
        sheep.Push(c.direction);
        ASSERT_TRUE(sheep.IsPushed());
        Step(sheep);
        EXPECT_EQ(sheep.GetMapId(), c.map) << c.direction;
        EXPECT_EQ(sheep.GetPixelX(), c.x) << c.direction;
        EXPECT_EQ(sheep.GetPixelY(), c.y) << c.direction;
    }
}

TEST_F(LivestockTest, AnAnimalJustOutWalksForItsStayTime)
{
    game.SetTime(12, 0);
    AnimalRecord sheepRecord = Sheep(kBarn, 184.0f, 242.0f, 30);
    AnimalRecord henRecord = Hen(kCoop, 120.0f, 186.0f, 10);
    AnimalRecord rabbitRecord = Rabbit(kCoop, 120.0f, 186.0f, 20);
    SheepObject sheep(&manager, &sheepRecord);
    HenObject hen(&manager, &henRecord);
    RabitObject rabbit(&manager, &rabbitRecord);
    const std::vector<std::pair<LivestockObject*, int>> cases{{&sheep, 60}, {&hen, 30}, {&rabbit, 30}};
    for (const auto& [subject, stayTime] : cases) {
        // Structured bindings cannot be captured by a lambda in C++17, so plain variables are made
        // for choiceAt to use.
        LivestockObject* const animal = subject;
        const int stay = stayTime;
        // The previous animal left the clock at the end of its stay. Each one has to go out at
        // 12:00 again, because the minutes below are counted from there.
        game.SetTime(12, 0);
        animal->GetRecord()->SetFarmOuting(AnimalRecord::kOutingOut);
        animal->ReactIndoors();
        Step(*animal);
        ASSERT_EQ(animal->GetMapId(), kFarm);
        // The display built on arrival has no sprites to finish a run with.
        animal->ReleaseDisplay();
        const auto choiceAt = [&](int minutes) {
            game.SetTime(12 + minutes / 60, minutes % 60);
            // Back to idle with zeros, so that the next frame has to choose a new activity; the
            // choice is then read back as the previous activity.
            animal->GetRecord()->SetLivestockState(LivestockObject::kStateIdle, 0, 0);
            Step(*animal);
            return animal->GetPreviousActivity();
        };
        EXPECT_EQ(choiceAt(1), 1);
        // The last minute of the stay still gives activity 1, and the next one gives 0. For the
        // sheep these are 12:59 and 13:00, for the hen and the rabbit 12:29 and 12:30.
        EXPECT_EQ(choiceAt(stay - 1), 1);
        EXPECT_EQ(choiceAt(stay), 0) << stay;
    }
}

TEST_F(LivestockTest, OutsideMinutesClearTheWeatherFlagAndAddAffectionOnSunnyDays)
{
    for (const int32_t weather : {FARMMAIN::kWeatherSunny, FARMMAIN::kWeatherRain}) {
        game.data.weatherToday = weather;
        AnimalRecord record = Sheep(kFarm, 300.0f, 300.0f, 30);
        record.head.affection = 10;
        record.tail.farm.healthFlagA = 1;
        // One minute short of three hours, so the single frame below brings the total to 180.
        // After it the flag is gone in the rain but still set in the sun.
        record.AddOutdoorTime(179);
        SheepObject sheep(&manager, &record);
        Step(sheep, true);
        EXPECT_EQ(record.GetWeatherFlag(), weather == FARMMAIN::kWeatherSunny ? 1 : 0);
        // 180 + 120 = 300 minutes. By then the sunny day has added one point of affection, 10 to
        // 11, and the rainy day none.
        Step(sheep, true, 120);
        EXPECT_EQ(record.GetOutdoorTime(), 300u);
        EXPECT_EQ(record.GetAffection(), weather == FARMMAIN::kWeatherSunny ? 11u : 10u);
        // Minutes count only on frames that say one passed.
        Step(sheep, false, 5);
        EXPECT_EQ(record.GetOutdoorTime(), 300u);
    }
}

TEST_F(LivestockTest, TheGrazedFlagAtFourHoursNeedsGrassForBarnAnimalsOnly)
{
    struct Case {
        bool grass;
        bool grazed;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        manager.grass = c.grass;
        AnimalRecord sheepRecord = Sheep(kFarm, 300.0f, 300.0f, 30);
        AnimalRecord cowRecord = Cow(kFarm, 300.0f, 300.0f, 40);
        // 239 + 1 = 240 minutes, so the one frame that follows completes the fourth hour. For the
        // sheep and the cow the flag then depends on what the manager answers about grass.
        sheepRecord.AddOutdoorTime(239);
        cowRecord.AddOutdoorTime(239);
        SheepObject sheep(&manager, &sheepRecord);
        CowObject cow(&manager, &cowRecord);
        Step(sheep, true);
        Step(cow, true);
        EXPECT_EQ(sheepRecord.WasGrazed(), c.grazed);
        EXPECT_EQ(cowRecord.WasGrazed(), c.grazed);
    }
    // Drops what the barn animals may have counted. The hen must get her flag without a single
    // request for grass.
    manager.grazeCalls = 0;
    AnimalRecord henRecord = Hen(kFarm, 300.0f, 300.0f, 10);
    henRecord.AddOutdoorTime(239);
    HenObject hen(&manager, &henRecord);
    Step(hen, true);
    EXPECT_TRUE(henRecord.WasGrazed());
    EXPECT_EQ(manager.grazeCalls, 0);
}

TEST_F(LivestockTest, ShearingAShornSheepStillGivesAGrade)
{
    AnimalRecord record = Sheep(kBarn, 100.0f, 100.0f, 30);
    record.head.affection = 150;
    SheepObject sheep(&manager, &record);
    ASSERT_TRUE(sheep.CanShear());
    EXPECT_EQ(sheep.Shear(), 1);
    EXPECT_TRUE(record.IsSheepWoolGrowing());
    EXPECT_FALSE(sheep.CanShear());
    // Shear does not refuse a sheep whose wool is still growing; it returns the grade 1 again at
    // affection 150. Whether shearing is allowed is answered by CanShear alone, so callers have to
    // ask it first.
    EXPECT_EQ(sheep.Shear(), 1);
    EXPECT_EQ(sheep.GetAnimationBase(), 2434 + 0);
}

TEST_F(LivestockTest, PregnantDoorWalksReadTheTrailingZeros)
{
    AnimalRecord sheepRecord = Sheep(kBarn, 100.0f, 100.0f, 30);
    AnimalRecord cowRecord = Cow(kBarn, 100.0f, 100.0f, 40);
    sheepRecord.StartPregnancy();
    sheepRecord.tail.farm.pregnancyProgress = 10;
    cowRecord.StartPregnancy();
    SheepObject sheep(&manager, &sheepRecord);
    CowObject cow(&manager, &cowRecord);
    // The casts give both list entries one type. A braced list of a SheepObject pointer and a
    // CowObject pointer would have no common type to deduce.
    for (LivestockObject* animal : {static_cast<LivestockObject*>(&sheep), static_cast<LivestockObject*>(&cow)}) {
        animal->SetActivity(6, 0);
        EXPECT_NE(animal->GetAnimationBase(), 0);
        // For a pregnant animal activities 7 and 8 have an animation base of 0, while 6 has a real
        // one. Code that uses the base has to be ready for the 0.
        for (const int activity : {7, 8}) {
            animal->SetActivity(activity, 0);
            EXPECT_EQ(animal->GetAnimationBase(), 0) << activity;
        }
    }
}

TEST_F(LivestockTest, AtEightInTheEveningAnimalsGoInAboveTheInsideDoor)
{
    game.SetTime(20, 0);
    AnimalRecord sheepRecord = Sheep(kFarm, 782.0f, 170.0f, 30);
    AnimalRecord cowRecord = Cow(kFarm, 782.0f, 170.0f, 40);
    AnimalRecord henRecord = Hen(kFarm, 143.0f, 520.0f, 10);
    SheepObject sheep(&manager, &sheepRecord);
    CowObject cow(&manager, &cowRecord);
    HenObject hen(&manager, &henRecord);
    // The arrival point lies 64 pixels above the spot by the door: 242 - 64 = 178 in the barn and
    // 186 - 64 = 122 in the coop.
    const std::vector<std::tuple<LivestockObject*, int32_t, int32_t, int32_t>> cases{
        {&sheep, kBarn, 184, 242 - 64}, {&cow, kBarn, 184, 242 - 64}, {&hen, kCoop, 120, 186 - 64}};
    for (const auto& [animal, map, x, y] : cases) {
        // Going in takes two frames. The first only marks the animal as in and sets the transfer
        // state; the second changes the map and the position.
        Step(*animal);
        EXPECT_EQ(animal->GetRecord()->GetFarmOutingState(), AnimalRecord::kOutingIn);
        EXPECT_EQ(animal->GetRecord()->GetLivestockState(), LivestockObject::kStateTransfer);
        Step(*animal);
        EXPECT_EQ(animal->GetMapId(), map);
        EXPECT_EQ(animal->GetPixelX(), x);
        EXPECT_EQ(animal->GetPixelY(), y);
    }
}

TEST_F(LivestockTest, TheBellsSendHensOutAndCallCowsIn)
{
    FARMMAIN::FarmMainData& data = game.data;
    data.weatherToday = FARMMAIN::kWeatherSunny;
    ASSERT_EQ(data.farm.coop.AddHen(Hen(kCoop, 120.0f, 186.0f, 10)), 0);
    ASSERT_EQ(data.farm.barn.AddCow(Cow(kFarm, 782.0f, 170.0f, 40)), 0);
    // The objects must be built over the records stored in the farm data, because the bells act on
    // those. The records passed to AddHen and AddCow were temporaries and are already gone.
    AnimalRecord* henRecord = data.farm.coop.GetAnimal(0);
    AnimalRecord* cowRecord = data.farm.barn.GetAnimal(0);
    henRecord->SetPosition({kCoop, 120.0f, 186.0f, 0});
    cowRecord->SetPosition({kFarm, 782.0f, 170.0f, 0});
    HenObject hen(&manager, henRecord);
    CowObject cow(&manager, cowRecord);
    // The objects are entered in the manager's table before a bell rings, the hen under 60 and the
    // cow under 68.
    manager.objects[60] = &hen;
    manager.objects[68] = &cow;

    // The flag gives the way: false sends the animals out, true calls them in. The bell only sets
    // the transfer state, and the move itself happens in the animal's next frame.
    data.farm.coop.RingBell(false);
    EXPECT_EQ(henRecord->GetLivestockState(), LivestockObject::kStateTransfer);
    Step(hen);
    EXPECT_EQ(hen.GetMapId(), kFarm);
    EXPECT_EQ(hen.GetPixelX(), 143);

    data.farm.barn.RingBell(true);
    EXPECT_EQ(cowRecord->GetLivestockState(), LivestockObject::kStateTransfer);
    Step(cow);
    EXPECT_EQ(cow.GetMapId(), kBarn);
}

TEST_F(LivestockTest, TwinsTakeTheirCodeAndScale)
{
    LivestockTwins twins;
    AnimalRecord sheepRecord = Sheep(kFarm, 100.0f, 100.0f, 30, 1);
    AnimalRecord calf0 = Cow(kFarm, 100.0f, 100.0f, 5, 1);
    AnimalRecord calf1 = Cow(kFarm, 100.0f, 100.0f, 25, 1);
    // Both calves have code 75, so age changes only the scale: 0.6 at age 5 and 0.8 at age 25.
    const std::vector<std::tuple<AnimalRecord*, int32_t, float, bool>> cases{
        {&sheepRecord, 82, 1.5f, true}, {&calf0, 75, 0.6f, false}, {&calf1, 75, 0.8f, false}};
    for (const auto& [record, code, scale, sheep] : cases) {
        std::unique_ptr<LivestockObject> animal;
        if (sheep) {
            animal = std::make_unique<SheepObject>(&manager, record);
        } else {
            animal = std::make_unique<CowObject>(&manager, record);
        }
        animal->RefreshDisplay();
        CCharaBase* twin = animal->GetTwin();
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->GetCharaCode(), code);
        EXPECT_FLOAT_EQ(twin->GetScale().x, scale);
        EXPECT_EQ(twin->GetMapObjectIndex(), record->GetObjectIndex());
    }
}

TEST_F(LivestockTest, ADestroyedCowLeavesItsTwinShownAndAHenDoesNot)
{
    LivestockTwins twins;
    AnimalRecord cowRecord = Cow(kFarm, 100.0f, 100.0f, 40);
    AnimalRecord henRecord = Hen(kFarm, 100.0f, 100.0f, 10);
    const std::vector<std::pair<AnimalRecord*, bool>> cases{{&cowRecord, true}, {&henRecord, false}};
    for (const auto& [record, keepsShown] : cases) {
        std::unique_ptr<LivestockObject> animal;
        if (keepsShown) {
            animal = std::make_unique<CowObject>(&manager, record);
        } else {
            animal = std::make_unique<HenObject>(&manager, record);
        }
        animal->RefreshDisplay();
        CCharaBase* twin = animal->GetTwin();
        ASSERT_NE(twin, nullptr);
        ASSERT_TRUE(twin->IsShown());
        // From here the two kinds differ. The cow's twin stays registered and shown, so the test
        // deletes it; the hen's twin is destroyed with her, so its pointer may only be compared,
        // not followed.
        animal.reset();
        if (keepsShown) {
            EXPECT_TRUE(twin->IsShown());
            twins.mng->DeleteChara(twin);
        } else {
            EXPECT_FALSE(twins.mng->Contains(twin)) << "deleted with its display";
        }
    }
}

TEST_F(LivestockTest, RefreshesLeaveOneTwinAndANewCowTakesTheKeptOne)
{
    LivestockTwins twins;
    AnimalRecord records[] = {Cow(kFarm, 100.0f, 100.0f, 40), Sheep(kFarm, 100.0f, 100.0f, 30),
                              Hen(kFarm, 100.0f, 100.0f, 10), Rabbit(kFarm, 100.0f, 100.0f, 10)};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        AnimalRecord* record = &records[kind];
        std::unique_ptr<LivestockObject> animal;
        switch (kind) {
        case 0: animal = std::make_unique<CowObject>(&manager, record); break;
        case 1: animal = std::make_unique<SheepObject>(&manager, record); break;
        case 2: animal = std::make_unique<HenObject>(&manager, record); break;
        default: animal = std::make_unique<RabitObject>(&manager, record); break;
        }
        // Repeated refreshes must reuse the twin. If each one made a new character, the count
        // below would be 6 instead of 1.
        for (int i = 0; i < 6; ++i) {
            animal->RefreshDisplay();
        }
        EXPECT_EQ(twins.mng->CountByKind(FARMMAIN::MAP::AnimalBaseObject::kTwinType), 1);
        CCharaBase* shown = twins.mng->FindByKey(record->GetObjectIndex());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown, animal->GetTwin());
        EXPECT_TRUE(shown->IsShown());
        if (kind == 0) {
            // The cow lets go of its twin but leaves it registered; the next
            // cow of the slot takes it back.
            animal = std::make_unique<CowObject>(&manager, record);
            animal->RefreshDisplay();
            EXPECT_EQ(animal->GetTwin(), shown);
            EXPECT_EQ(twins.mng->CountByKind(FARMMAIN::MAP::AnimalBaseObject::kTwinType), 1);
        }
        animal.reset();
        // The count above covers the twins of all four kinds. A cow's twin left over from its
        // round would make the next kind count 2, so whatever is still registered is deleted here.
        if (CCharaBase* left = twins.mng->FindByKey(record->GetObjectIndex())) {
            twins.mng->DeleteChara(left);
        }
    }
}

} // namespace

namespace {

TEST_F(LivestockTest, ShearingHidesTheTwinsFleeceOnceAndTheRabbitsByItsOwnPair)
{
    LivestockTwins twins;
    AnimalRecord sheepRecord = Sheep(kFarm, 100.0f, 100.0f, 30);
    AnimalRecord rabbitRecord = Rabbit(kFarm, 100.0f, 100.0f, 30);
    SheepObject sheep(&manager, &sheepRecord);
    RabitObject rabbit(&manager, &rabbitRecord);
    sheep.RefreshDisplay();
    rabbit.RefreshDisplay();
    // The shorn state is read through CNpcBase, so both twins have to be of that class or derived
    // from it; otherwise the cast gives null and the test stops.
    auto* sheepTwin = dynamic_cast<CNpcBase*>(sheep.GetTwin());
    auto* rabbitTwin = dynamic_cast<CNpcBase*>(rabbit.GetTwin());
    ASSERT_NE(sheepTwin, nullptr);
    ASSERT_NE(rabbitTwin, nullptr);
    EXPECT_EQ(rabbitTwin->GetCharaCode(), 80);
    EXPECT_FALSE(sheepTwin->IsShorn());
    sheep.ShowShornSheep();
    EXPECT_TRUE(sheepTwin->IsShorn());
    // The second call must leave the fleece hidden, which a call that merely switched the state
    // would not do.
    sheep.ShowShornSheep();
    EXPECT_TRUE(sheepTwin->IsShorn());
    rabbit.ShowShornRabbit();
    EXPECT_TRUE(rabbitTwin->IsShorn());
}

} // namespace
