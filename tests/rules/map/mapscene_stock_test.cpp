/*
 * Runs the field scene over a real farm record and checks how animals, the child and the player
 * are removed, placed and spawned. A scene call changes the record, the map object at a fixed
 * index, and the object's twin in the character registry, and the tests compare these three. The
 * first fixture installs a factory whose twins count or log what they are asked; the second uses
 * the registry's own classes with the live services. Animals whose objects are spawned must be
 * stored in the record first, and a twin is bound while its object is on the shown map.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/cfarmanimals.h"
#include "game/chara/cnpcbase.h"
#include "game/chara/cpets.h"
#include "game/chara/cplayer.h"
#include "game/chara/cwildanimal.h"
#include "game/field/fieldmap.h"
#include "rules/map/characterobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/horseobject.h"
#include "rules/map/livecharaservices.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

using namespace FARMMAIN;

namespace {

// Twins that count what the scene asks of them.
class StockDog : public CPetDog {
public:
    // Counts without calling the base, so a change of the dog's motion or state during a test
    // comes from somewhere other than this reset.
    void ResetForEvent() override { ++resets; }
    int resets = 0;
};

class StockNpc : public CNpcBase {
public:
    void PlayIdle(int32_t expression) override { idles.push_back(expression); }
    // Holds the expression of each request in order, so both the number of idles and the last one
    // can be checked.
    std::vector<int32_t> idles;
};

class StockPlayer : public CPlayer {
public:
    void ResetForEvent() override { ++resets; }
    // Logs the position and still passes it on, because the player must really move for the rest
    // of the scene to work.
    void SetPosition(const CharaVector& at) override
    {
        positions.push_back(at);
        CPlayer::SetPosition(at);
    }
    int resets = 0;
    std::vector<CharaVector> positions;
};

// This is a character code, not an object index: the horse's map object has index 58.
constexpr int32_t kHorseCode = 57;
// Codes from here on get the counting NPC twin. The hen at object index 60 gets one too, so index
// and code must not be mixed up.
constexpr int32_t kFirstLivestockCode = 68;

// The real field scene over a record, its objects built by the spawner and
// their twins by a registry that makes the counting kinds.
class StockTest : public ::testing::Test {
protected:
    // The factory has to be in place before Start, because running the scene already spawns the
    // player's twin. The type is checked first, so a player is recognised whatever its code; what
    // matches no test falls through to the dog.
    StockTest()
    {
        CCharaMng::Create();
        CCharaMng::GetInstance()->SetFactory([](int32_t code, int32_t type) -> std::unique_ptr<CCharaBase> {
            if (type == CCharaMng::kTypePlayer) {
                return std::make_unique<StockPlayer>();
            }
            if (code == kHorseCode) {
                return std::make_unique<CPetHorse>();
            }
            if (code >= kFirstLivestockCode) {
                return std::make_unique<StockNpc>();
            }
            return std::make_unique<StockDog>();
        });
    }
    // The scene is destroyed while the registry still has its factory and twins. The registry
    // outlives the fixture, so the factory is emptied to keep these twin classes out of other
    // tests.
    ~StockTest() override
    {
        scene.reset();
        CCharaMng::GetInstance()->SetFactory({});
    }
    // Kept apart from the constructor so that a test can fill the barn, the coop and the calendar
    // before the scene reads them.
    void Start()
    {
        scene = std::make_unique<MAP::MapScene>(&d);
        scene->Run();
        ASSERT_NE(scene->GetMapManager(), nullptr);
    }
    // Gives null both for an index without an object and for an object that is not a character.
    MAP::CharacterObject* Character(int32_t index)
    {
        return dynamic_cast<MAP::CharacterObject*>(scene->FindObject(index));
    }
    // The registration is checked before the cast, because a dynamic_cast reads the object and the
    // pointer may be stale once the registry has dropped the twin. The result is also null when
    // the twin is of another class.
    template <typename Twin>
    Twin* TwinOf(int32_t index)
    {
        MAP::CharacterObject* c = Character(index);
        return c != nullptr && c->IsTwinRegistered() ? dynamic_cast<Twin*>(c->GetTwin()) : nullptr;
    }
    // Besides the place, the object must be under event control, the state in which the scene
    // leaves what it has placed.
    void ExpectAt(int32_t index, int32_t map, int32_t x, int32_t y)
    {
        SCOPED_TRACE(index);
        ASSERT_NE(scene->FindObject(index), nullptr);
        EXPECT_EQ(scene->GetObjectMap(index), map);
        EXPECT_EQ(scene->GetObjectX(index), x);
        EXPECT_EQ(scene->GetObjectY(index), y);
        EXPECT_TRUE(scene->FindObject(index)->IsEventControlled());
    }

    FarmMain main{std::make_unique<FarmMainData>()};
    FarmMainData& d = *main.GetFarmMainData();
    // Makes the record the live one for as long as the fixture exists. It is declared before the
    // scene, so the scene is gone before the live record is withdrawn.
    ScopedLiveGame live{&d};
    std::unique_ptr<MAP::MapScene> scene;
};

TEST_F(StockTest, AnimalsGoAwayAndComeBackToTheirPlaces)
{
    // The returned slots matter: sheep 0 becomes object 68 and sheep 1 object 69. Sheep 1 is the
    // one sent away below.
    ASSERT_EQ(d.farm.barn.AddSheep(AnimalRecord::MakeSheep({38, 40.0f, 40.0f, 0}, 10, 0, 0)), 0);
    ASSERT_EQ(d.farm.barn.AddSheep(AnimalRecord::MakeSheep({38, 60.0f, 40.0f, 0}, 10, 0, 0)), 1);
    ASSERT_EQ(d.dogs.AddDog(AnimalRecord::MakeDog(u"Rex", 60, {2, 100.0f, 100.0f, 0})), 0);
    d.farm.StoreHorse(AnimalRecord::MakeHorse({2, 300.0f, 300.0f, 0}, 200, 0));
    Start();
    for (int32_t index : {53, 58, 68, 69}) {
        scene->SpawnObject(index);
        ASSERT_NE(scene->FindObject(index), nullptr) << index;
    }

    // Past the capacity the barn would wrap onto another sheep.
    scene->RemoveAnimal(2, 9);
    scene->RemoveAnimal(2, -1);
    // Kind 7 names no animal here. Like the two bad slots before it, it must leave the objects
    // alone and mark nobody as away.
    scene->RemoveAnimal(7, 0);
    EXPECT_EQ(scene->GetNewAnimalIndex(2), -1);
    EXPECT_NE(scene->FindObject(69), nullptr);

    // The removal takes the sheep as kind 2, while the away index and the placement take them as
    // kind 1. The dog is kind 4 in both.
    scene->RemoveAnimal(2, 1);
    scene->RemoveAnimal(4, 0);
    scene->RemoveAnimal(0, 0);
    EXPECT_EQ(scene->FindObject(69), nullptr);
    EXPECT_EQ(scene->FindObject(53), nullptr);
    EXPECT_EQ(scene->FindObject(58), nullptr);
    // Only the horse's object goes; its record stays in the farm, so the placement can bring the
    // same animal back.
    EXPECT_NE(d.farm.GetHorse(), nullptr);
    EXPECT_EQ(scene->GetNewAnimalIndex(1), 1);
    EXPECT_EQ(scene->GetNewAnimalIndex(4), 0);

    // The weather decides the dog's place: in rain it returns to its home on map 30, in sunshine
    // to the yard on map 2.
    d.weatherToday = kWeatherRain;
    scene->PlaceNewAnimal(1);
    scene->PlaceNewAnimal(4);
    scene->PlaceNewAnimal(0);
    scene->PlaceNewAnimal(9);
    // The point belongs to slot 1, so the sheep returns to its own stall and not to the first free
    // one.
    const MapPixel stall = d.farm.barn.GetSlotReturnPoint(1);
    const MapPixel home = AnimalRecord::GetDogHome(53);
    ExpectAt(69, 38, stall.x, stall.y);
    ExpectAt(53, 30, home.x, home.y);
    ExpectAt(58, 2, 530, 162);
    // Placing an animal clears its away index back to -1, which is what makes another placement of
    // that kind a no-op.
    EXPECT_EQ(scene->GetNewAnimalIndex(1), -1);
    EXPECT_EQ(scene->GetNewAnimalIndex(4), -1);

    // Nobody is away any more: nothing moves.
    scene->FindObject(53)->SetPosition(2, 10, 10);
    scene->PlaceNewAnimal(4);
    EXPECT_EQ(scene->GetObjectMap(53), 2);

    d.weatherToday = kWeatherSunny;
    scene->RemoveAnimal(4, 0);
    scene->PlaceNewAnimal(4);
    const MapPixel yard = AnimalRecord::GetDogYard(53);
    ExpectAt(53, 2, yard.x, yard.y);
}

TEST_F(StockTest, AnimalsOfAnOutingMarkLeaveTheFarm)
{
    ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen({18, 40.0f, 40.0f, 0}, 10, 0, 0)), 0);
    ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen({18, 60.0f, 40.0f, 0}, 10, 0, 0)), 1);
    ASSERT_EQ(d.farm.barn.AddCow(AnimalRecord::MakeCow({38, 40.0f, 40.0f, 0}, 10, 0, 0)), 0);
    // The hen and the cow get different marks, so each of the two removal calls can be seen to
    // take its own animal and leave the other.
    d.farm.coop.GetHen(0)->SetFarmOuting(AnimalRecord::kOutingOut);
    d.farm.barn.GetCow(0)->SetFarmOuting(AnimalRecord::kOutingIn);
    // The player holds the hen in slot 0, the very one that leaves. The hand has to be emptied
    // with it, or it would point at a record that no longer exists.
    d.player.held.SetAnimal(0);
    Start();
    for (int32_t index : {60, 61, 68}) {
        scene->SpawnObject(index);
    }

    scene->RemoveAnimalsMarked2();
    EXPECT_EQ(d.farm.coop.GetHen(0), nullptr);
    EXPECT_EQ(scene->FindObject(60), nullptr);
    EXPECT_NE(scene->FindObject(61), nullptr);
    EXPECT_NE(d.farm.barn.GetCow(0), nullptr);
    EXPECT_EQ(d.player.held.GetAnimalKind(), -1);

    // Now the remaining hen is held while the cow leaves, so the hand must stay as it is.
    d.player.held.SetAnimal(1);
    scene->RemoveAnimalsMarked1();
    EXPECT_EQ(d.farm.barn.GetCow(0), nullptr);
    EXPECT_EQ(scene->FindObject(68), nullptr);
    // The hen held still has its place.
    EXPECT_EQ(d.player.held.GetAnimalKind(), 1);
}

TEST_F(StockTest, TheHorseArrivesOnceAndLeaves)
{
    Start();
    // With the first argument true the call adds neither a record nor an object. RemoveHorse
    // treats its flag the same way further down.
    scene->AddHorse(true, 2, 2, 100, 120);
    EXPECT_EQ(d.farm.GetHorse(), nullptr);
    EXPECT_EQ(scene->FindObject(58), nullptr);

    scene->AddHorse(false, 2, 2, 100, 120);
    ASSERT_NE(d.farm.GetHorse(), nullptr);
    // The age argument is scaled by 120: 2 becomes 240.
    EXPECT_EQ(d.farm.GetHorse()->GetAge(), 240u);
    ExpectAt(58, 2, 100, 120);
    // A second horse is not kept; a script's huge age is clamped.
    scene->AddHorse(false, 0x7FFFFFFF, 2, 100, 120);
    EXPECT_EQ(d.farm.GetHorse()->GetAge(), 240u);

    scene->RemoveHorse(true, 0);
    EXPECT_NE(d.farm.GetHorse(), nullptr);
    scene->RemoveHorse(false, 0);
    EXPECT_EQ(d.farm.GetHorse(), nullptr);
    EXPECT_EQ(scene->FindObject(58), nullptr);

    // Scaled by 120, this age would run far past the 32-bit range. It has to end at kMaxAge
    // instead of wrapping to some small or negative age.
    scene->AddHorse(false, 0x7FFFFFFF, 2, 100, 120);
    ASSERT_NE(d.farm.GetHorse(), nullptr);
    EXPECT_EQ(d.farm.GetHorse()->GetAge(), static_cast<uint32_t>(AnimalRecord::kMaxAge));
}

TEST_F(StockTest, TheChildIsSetUpOnceAndSpawned)
{
    d.calendar.season = 2;
    d.calendar.day = 7;
    Start();
    ASSERT_EQ(d.villagers.GetChildRecord(), nullptr);
    // One call makes both the child's record and its map object 35.
    scene->AddVillager35();
    ASSERT_NE(d.villagers.GetChildRecord(), nullptr);
    EXPECT_NE(scene->FindObject(35), nullptr);
}

TEST_F(StockTest, EveryAnimalGainsAffection)
{
    ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen({18, 40.0f, 40.0f, 0}, 10, 0, 0)), 0);
    ASSERT_EQ(d.farm.barn.AddCow(AnimalRecord::MakeCow({38, 40.0f, 40.0f, 0}, 10, 0, 0)), 0);
    ASSERT_EQ(d.dogs.AddDog(AnimalRecord::MakeDog(u"Rex", 60, {2, 100.0f, 100.0f, 0})), 0);
    d.farm.StoreHorse(AnimalRecord::MakeHorse({2, 300.0f, 300.0f, 0}, 200, 0));
    Start();
    scene->AddAffectionToAllAnimals();
    // All four animals end at 13. This call adds 3, so the starting value and the call before it
    // make up the other 10.
    MAP::MapScene::AddAffectionToAll(d, 3);
    for (AnimalRecord* a : {d.farm.coop.GetHen(0), d.farm.barn.GetCow(0), d.dogs.GetEntry(0), d.farm.GetHorse()}) {
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetAffection(), 13u);
    }
}

TEST_F(StockTest, PlacedCharactersTakeTheirTwinsAlongAndAnimalsIdle)
{
    Start();
    // Twins show only the objects of the shown map.
    const int32_t map = scene->GetMapManager()->GetMapId();
    // The animals are stored after Start because their map has to be the one the scene shows; on
    // another map they would get no twin.
    ASSERT_EQ(d.dogs.AddDog(AnimalRecord::MakeDog(u"Rex", 60, {map, 100.0f, 100.0f, 0})), 0);
    ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen({map, 40.0f, 40.0f, 0}, 10, 0, 0)), 0);
    d.farm.StoreHorse(AnimalRecord::MakeHorse({map, 300.0f, 300.0f, 0}, 200, 0));
    for (int32_t index : {53, 58, 60}) {
        scene->SpawnObject(index);
    }
    StockDog* dog = TwinOf<StockDog>(53);
    StockNpc* hen = TwinOf<StockNpc>(60);
    CPetHorse* horse = TwinOf<CPetHorse>(58);
    ASSERT_NE(dog, nullptr);
    ASSERT_NE(hen, nullptr);
    ASSERT_NE(horse, nullptr);
    // Both twins are set running first, so that the idle motion checked later can only come from
    // the placement.
    dog->EnterRun();
    horse->EnterRun();

    scene->PlaceObjectOnCurrentMap(53, 200, 208, 1);
    EXPECT_EQ(dog->resets, 1);
    EXPECT_EQ(dog->GetDogMotion(), CPetDog::kIdle);
    EXPECT_EQ(dog->GetOwnStateFn(), CCharaBase::State(&CPetDog::FollowState));
    EXPECT_TRUE(Character(53)->GetHoldFlag());
    EXPECT_EQ(scene->GetObjectX(53), 200);

    // The hen's own motion asks for idles too: only the placement's count.
    hen->idles.clear();
    // Measures how many idles the hen makes by itself during a plain placement. The next call adds
    // the same number plus one of its own, so with 1 measured the list would hold 3.
    scene->PlaceObject(60, scene->GetCurrentMapId(), 50, 50, 0);
    const std::size_t own = hen->idles.size();
    scene->PlaceObjectOnCurrentMap(60, 50, 50, 0);
    ASSERT_EQ(hen->idles.size(), 2 * own + 1);
    // The extra request comes last and asks for expression 0.
    EXPECT_EQ(hen->idles.back(), 0);
    scene->PlaceObjectOnCurrentMap(58, 50, 50, 0);
    EXPECT_EQ(horse->GetHorseMotion(), CPetHorse::kIdle);

    // Placed on another map, the dog is not held and stays as it was.
    dog->EnterRun();
    // The reset count still rises from 1 to 2, so the reset happens for any placement, while the
    // idle motion and the hold flag depend on the shown map.
    scene->PlaceObject(53, 30, 64, 64, 0);
    EXPECT_EQ(dog->resets, 2);
    EXPECT_EQ(dog->GetDogMotion(), CPetDog::kRun);
    EXPECT_FALSE(Character(53)->GetHoldFlag());
}

TEST_F(StockTest, ThePlayersTwinLearnsItsStage)
{
    Start();
    MAP::CharacterObject* boy = Character(0);
    ASSERT_NE(boy, nullptr);
    // The twin the player's map object spawned is the active player.
    auto* twin = dynamic_cast<StockPlayer*>(boy->GetTwin());
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(GetActivePlayer(), twin);
    StockPlayer& player = *twin;
    // Positions logged while the scene started are dropped, so the first entry is the one from the
    // placement below.
    player.positions.clear();
    scene->PlaceObject(0, 30, 64, 80, 0);
    EXPECT_EQ(player.resets, 1);
    EXPECT_EQ(player.GetMapGroupId(), GetMapAreaKind(30));
    // Put on the new stage first; the map object then settles it.
    const WorldPos at = MapToWorldPosF(GetMapAreaKind(30), 64.0f, 80.0f);
    ASSERT_FALSE(player.positions.empty());
    EXPECT_FLOAT_EQ(player.positions.front().x, at.x);
    EXPECT_FLOAT_EQ(player.positions.front().z, at.z);
}

// The real field scene with the character factory's own classes and the
// live services.
class TwinKindsTest : public ::testing::Test {
protected:
    // No factory is set here, so the registry picks the twin classes itself. The services must be
    // registered before a scene is run, since the spawned twins may ask them.
    TwinKindsTest()
    {
        CCharaMng::Create();
        SetCharaServices(&services);
    }
    // The scene goes while the services are still registered. The global pointer is cleared
    // afterwards, as the services object is a member and dies with the fixture.
    ~TwinKindsTest() override
    {
        scene.reset();
        SetCharaServices(nullptr);
    }
    template <typename Twin>
    Twin* TwinOf(int32_t index)
    {
        auto* c = dynamic_cast<MAP::CharacterObject*>(scene->FindObject(index));
        return c != nullptr && c->IsTwinRegistered() ? dynamic_cast<Twin*>(c->GetTwin()) : nullptr;
    }

    FarmMain main{std::make_unique<FarmMainData>()};
    FarmMainData& d = *main.GetFarmMainData();
    ScopedLiveGame live{&d};
    MAP::LiveCharaServices services;
    std::unique_ptr<MAP::MapScene> scene;
};

TEST_F(TwinKindsTest, TheSpawnedAnimalsGetTheirOwnTwinsAndTheHorseHearsItsTalkEnd)
{
    scene = std::make_unique<MAP::MapScene>(&d);
    scene->Run();
    ASSERT_NE(scene->GetMapManager(), nullptr);
    const int32_t map = scene->GetMapManager()->GetMapId();
    ASSERT_EQ(d.dogs.AddDog(AnimalRecord::MakeDog(u"Rex", 60, {map, 100.0f, 100.0f, 0})), 0);
    ASSERT_EQ(d.farm.barn.AddSheep(AnimalRecord::MakeSheep({map, 40.0f, 40.0f, 0}, 10, 0, 0)), 0);
    d.farm.StoreHorse(AnimalRecord::MakeHorse({map, 300.0f, 300.0f, 0}, 200, 0));
    for (int32_t index : {53, 58, 68}) {
        scene->SpawnObject(index);
    }
    CPetDog* dog = TwinOf<CPetDog>(53);
    ASSERT_NE(dog, nullptr);
    ASSERT_NE(TwinOf<CPetHorse>(58), nullptr);
    // The sheep's twin is a CAniCow; there is no separate class to look for here.
    ASSERT_NE(TwinOf<CAniCow>(68), nullptr);
    // Spawned directly through the registry and not by the scene, so the class can follow only
    // from the code and type given here.
    CCharaBase* wild = CCharaMng::GetInstance()->SpawnChara(84, 0, CWildAnimal::kType, {}, 0.0f);
    EXPECT_NE(dynamic_cast<CWildAnimal*>(wild), nullptr);

    dog->EnterRun();
    scene->PlaceObjectOnCurrentMap(53, 200, 208, 1);
    EXPECT_EQ(dog->GetDogMotion(), CPetDog::kIdle);
    EXPECT_EQ(dog->GetOwnStateFn(), CCharaBase::State(&CPetDog::FollowState));

    bool grown = false;
    // The return value says whether there was an answer; the answer itself comes back through the
    // argument.
    EXPECT_TRUE(services.GetHorseGrown(grown));
    EXPECT_TRUE(grown);
    EXPECT_TRUE(services.IsMapObjectOnShownMap(58));
    // No dog was spawned at index 54, and an index without an object counts as not shown.
    EXPECT_FALSE(services.IsMapObjectOnShownMap(54));
    float x = 0.0f;
    float z = 0.0f;
    ASSERT_TRUE(services.MapPixelToWorld(32.0f, 48.0f, x, z));
    // The service must agree with the conversion for the current stage, here for pixel (32, 48).
    const WorldPos at = MapToWorldPosCur(32, 48);
    EXPECT_FLOAT_EQ(x, at.x);
    EXPECT_FLOAT_EQ(z, at.z);

    AnimalRecord* horse = d.farm.GetHorse();
    // The horse is put into the follow state first, so that the change to idle when the talk ends
    // is visible. The service reaches this record through the live game.
    horse->SetPetState(MAP::HorseObject::kStateFollow, 100, 0);
    services.EndHorseTalk();
    EXPECT_EQ(horse->GetPetState(), MAP::HorseObject::kStateIdle);
}

} // namespace
