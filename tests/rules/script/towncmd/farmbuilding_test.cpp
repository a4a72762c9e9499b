/*
 * Runs the farm building commands as small scripts against a fresh FarmGame and compares the stack
 * they leave, the game state and the calls made on the map scene. A script pushes arguments, calls
 * commands by number, and leaves their results in call order. Many commands act only while a field
 * scene exists, so tests run them without a scene, with a RecordingMapScene that notes its calls,
 * or with a real MapScene. Fakes for achievements, characters, map objects and message texts
 * install themselves globally and withdraw in their destructors, so they must stay in scope while
 * a script needs them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/cpets.h"
#include "mapfakes/quietmapmanager.h"
#include "rules/runtime/namebuffer.h"
#include "rules/map/animalbaseobject.h"
#include "rules/map/mapscene.h"
#include "rules/map/recordingmapscene.h"
#include "rules/script/commandtable.h"
#include "rules/script/towncmd/towncmdfixture.h"
#include "rules/state/livegame.h"
#include "sys/steam/ccrossachieve.h"
#include "sys/string/messagetext.h"

using farmtest::FarmGame;
using maptest::RecordingMapScene;
using towncmdtest::RunScript;
using namespace FARMMAIN;
using Stack = std::vector<int32_t>;

namespace {

// Map 18 is the coop and map 38 the barn. The bell test depends on this number, as its objects
// must stand on map 18.
const MapLocation kCoop{18, 40.0f, 40.0f, 0};
const MapLocation kBarn{38, 40.0f, 40.0f, 0};

TEST(FarmBuildingCommandTest, FamilyIsFiled)
{
    EXPECT_TRUE(Commands::TableIsSound());
    // Looks each number up through the common table, so a number that another family also claims
    // would show as a different handler. The size below has to change whenever a command is added
    // to this family or taken out.
    for (const Commands::Entry& e : Commands::FarmBuildingCommands()) {
        EXPECT_EQ(Commands::Find(e.number), e.handler) << e.number;
    }
    EXPECT_EQ(Commands::FarmBuildingCommands().size(), 83u);
}

TEST(FarmBuildingCommandTest, House)
{
    FarmGame game;
    HouseState& house = game.Data().farm.house;
    // On a fresh house 217 gives -1, which means no displayed item. After the changes below it
    // gives 77, while 211 and 456 go from 0 to 1.
    EXPECT_EQ(RunScript(game, "call 211\ncall 503\ncall 217\ncall 456\nend"), (Stack{0, 1, -1, 0}));
    house.SetFlag(4);
    house.records.Play(2);
    house.SetDisplayedItem(77);
    house.RaiseUpgradeA();
    EXPECT_EQ(RunScript(game, "call 211\ncall 217\ncall 456\nend"), (Stack{1, 77, 1}));
}

TEST(FarmBuildingCommandTest, HouseCommandsNeedAFieldScene)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    d.farm.house.level = 2;
    // 216 and 214 push nothing, so the two results come from 215 and 217. Without a scene the item
    // 50 is not stored and 217 still gives -1.
    EXPECT_EQ(RunScript(game, "push 50\ncall 216\npush 19\ncall 214\npush 30\ncall 214\npush 19\ncall 215\ncall 217\nend"),
              (Stack{0, -1}));

    RecordingMapScene scene(&d);
    const std::string script = "push 50\ncall 216\npush 19\ncall 214\npush 30\ncall 214\npush 41\ncall 214\n"
                               "push 19\ncall 215\npush 30\ncall 215\npush 40\ncall 215\npush 41\ncall 215\ncall 217\nend";
    // The results are 215 for 19, 30, 40 and 41, then 217. 40 was never switched and gives 0. 41
    // was passed on to the scene by 214, yet 215 gives 0 for it as well.
    EXPECT_EQ(RunScript(game, script), (Stack{1, 1, 0, 0, 50}));
    EXPECT_EQ(scene.displayedItems, (Stack{50}));
    EXPECT_EQ(scene.mapSwitches, (Stack{19, 30, 41}));
}

TEST(FarmBuildingCommandTest, Countdown)
{
    FarmGame game;
    Countdown& c = game.Data().countdown;
    // 259 and 260 push nothing. The first three results come from a countdown that has not begun;
    // after 259 sets id 3 and 260 begins, 257 gives 3 and 258 gives 0.
    EXPECT_EQ(RunScript(game, "call 256\ncall 257\ncall 258\npush 3\ncall 259\ncall 260\ncall 257\ncall 258\nend"),
              (Stack{16, 16, 0, 3, 0}));
    // One step is not enough: 258 stays 0 after the first CountDown and becomes 1 after the
    // second.
    c.CountDown();
    EXPECT_EQ(RunScript(game, "call 258\nend"), (Stack{0}));
    c.CountDown();
    EXPECT_EQ(RunScript(game, "call 258\nend"), (Stack{1}));
}

// One delivery: the id and the house it arrives at, then what it must change. House flags are
// numbered from 1, so 0 can stand for none; utensils start at 0, so none is -1.
struct DeliveryCase {
    int32_t id;
    int houseLevel;
    bool kitchen;
    int flag;       // house flag set by the delivery, 0 for none
    int utensil;    // utensil set, -1 for none
    bool builtKitchen;
};

TEST(FarmBuildingCommandTest, DeliveryByTheSecondId)
{
    // The same id is tried at different house levels: id 2 sets flag 2 at level 1 but nothing at
    // level 0, and id 6 sets flag 5 at level 2 but nothing at level 1. Id 4 builds the kitchen at
    // level 1 only. With a kitchen, ids 7 and 14 set utensils 0 and 7, that is id - 7; id 9
    // without one sets nothing.
    const DeliveryCase cases[] = {
        {0, 0, false, 12, -1, false}, {1, 0, false, 11, -1, false}, {2, 1, false, 2, -1, false},
        {2, 0, false, 0, -1, false},  {3, 1, false, 3, -1, false},  {5, 1, false, 9, -1, false},
        {6, 2, false, 5, -1, false},  {6, 1, false, 0, -1, false},  {4, 0, false, 0, -1, false},
        {4, 1, false, 0, -1, true},   {7, 1, true, 0, 0, false},    {14, 1, true, 0, 7, false},
        {9, 1, false, 0, -1, false},  {15, 2, true, 0, -1, false},
    };
    for (const DeliveryCase& c : cases) {
        SCOPED_TRACE(c.id);
        FarmGame game;
        HouseState& house = game.Data().farm.house;
        house.level = static_cast<uint8_t>(c.houseLevel);
        house.kitchen = c.kitchen ? 1 : 0;
        // Copied after the level and kitchen are set, so the loop below can show that each flag
        // other than the expected one kept its value.
        const HouseState before = house;
        Countdown& countdown = game.Data().countdown;
        countdown.SetFirstId(c.id);
        // Begin copies the first id to the second, and 261 delivers by the second. Both ids must
        // be cleared afterwards, even when the house could not take the delivery.
        countdown.Begin();
        RunScript(game, "call 261\nend");
        for (int f = 1; f <= HouseState::kFlagCount; ++f) {
            EXPECT_EQ(house.GetFlag(f), f == c.flag ? 1 : before.GetFlag(f)) << f;
        }
        for (int u = 0; u < HouseState::kUtensilCount; ++u) {
            EXPECT_EQ(house.GetUtensil(u), u == c.utensil ? 1 : 0) << u;
        }
        EXPECT_EQ(house.HasKitchen(), c.kitchen || c.builtKitchen);
        EXPECT_EQ(countdown.GetFirstId(), Countdown::kNoId);
        EXPECT_EQ(countdown.GetSecondId(), Countdown::kNoId);
    }
}

TEST(FarmBuildingCommandTest, DeliveryKeepsAnotherFirstId)
{
    FarmGame game;
    Countdown& countdown = game.Data().countdown;
    countdown.SetFirstId(15);
    countdown.Begin();
    // A new order placed while the old one is under way. 261 delivers 15 and clears the second id,
    // but clears the first only when it still holds the delivered id, so 2 survives.
    countdown.SetFirstId(2);
    RunScript(game, "call 261\nend");
    EXPECT_EQ(countdown.GetFirstId(), 2);
    EXPECT_EQ(countdown.GetSecondId(), Countdown::kNoId);
}

TEST(FarmBuildingCommandTest, FeedSlotsAndBoxes)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    RecordingMapScene scene(&d);
    // Coop level 0: four places, no box; barn level 0: eight places, one box.
    const std::string fills = "push -1\ncall 219\npush 3\ncall 219\npush 5\ncall 219\npush 8\ncall 219\n"
                              "push -16\ncall 226\npush 7\ncall 226\npush 12\ncall 226\npush 16\ncall 226\n"
                              "push 17\ncall 226\n"
                              "push -1\ncall 218\npush 3\ncall 218\npush 5\ncall 218\npush 8\ncall 218\n"
                              "push -16\ncall 225\npush 7\ncall 225\npush 12\ncall 225\npush 16\ncall 225\nend";
    // 219 and 226 fill, 218 and 225 read. Boxes are numbered after the places, from 8 in the coop
    // and 16 in the barn. So coop 3 is filled while 5 and 8 are refused, and barn 7 and 16 are
    // filled while 12 and 17 are refused. Negative numbers are refused too, and a refused fill
    // edits no tile.
    EXPECT_EQ(RunScript(game, fills), (Stack{0, 1, 0, 0, 0, 1, 0, 1}));
    using Pair = RecordingMapScene::Pair;
    EXPECT_EQ(scene.tileEdits, (std::vector<Pair>{{MAP::MapScene::kTileMapCoopFeed, 3},
                                                  {MAP::MapScene::kTileMapBarnFeed, 7},
                                                  {MAP::MapScene::kTileMapBarnFeed, 16}}));
    // At level 1 the coop has its first box, so number 8 is now accepted, while 9 still reads 0.
    d.farm.coop.level = 1;
    scene.tileEdits.clear();
    EXPECT_EQ(RunScript(game, "push 8\ncall 219\npush 8\ncall 218\npush 9\ncall 218\nend"), (Stack{1, 0}));
    EXPECT_EQ(scene.tileEdits, (std::vector<Pair>{{MAP::MapScene::kTileMapCoopFeed, 8}}));
}

TEST(FarmBuildingCommandTest, FeedWithoutAFieldSceneStillFills)
{
    FarmGame game;
    // The fill reaches the farm data even though there is no scene to redraw the tile. 219 and 220
    // push nothing, so the single 1 is the answer of 218.
    EXPECT_EQ(RunScript(game, "push 2\ncall 219\npush 2\ncall 218\npush 1\ncall 220\nend"), (Stack{1}));
}

// An achievement service that writes its unlocks into the scene's journal.
class JournalAchieve : public pel::CCrossCAchieve {
public:
    // Takes the place of the global achievement service until destroyed. It keeps a reference to
    // the scene, so the scene has to be declared before it.
    explicit JournalAchieve(RecordingMapScene& scene) : m_scene(scene) { pel::SetAchieveInstance(this); }
    ~JournalAchieve() override { pel::SetAchieveInstance(nullptr); }
    bool Unlock(int id) override
    {
        m_unlocked.push_back(id);
        m_scene.Note("unlock " + std::to_string(id));
        return true;
    }
    bool IsUnlocked(int id) override { return std::find(m_unlocked.begin(), m_unlocked.end(), id) != m_unlocked.end(); }

private:
    RecordingMapScene& m_scene;
    std::vector<int> m_unlocked;
};

TEST(FarmBuildingCommandTest, HatchChecksAchievementsBeforeTheSpawn)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    RecordingMapScene scene(&d);
    JournalAchieve achieve(scene);
    ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen(kCoop, 10, 0, 0)), 0);
    d.farm.coop.hensAcquired = 3;
    d.farm.coop.FillNest(0);
    // FillNest starts the waiting time; setting the days to 0 makes the egg ready to hatch now.
    d.farm.coop.nests[0].days = 0;
    // The last result is the chick's coop slot: slot 0 holds the hen, so the chick goes to slot 1.
    // Its map object is 60 + 1 = 61. Both events go to one journal, which is what proves that the
    // unlock comes before the spawn.
    EXPECT_EQ(RunScript(game, "call 221\npush 0\ncall 223\npush 0\ncall 224\nend"), (Stack{1, 1, 1}));
    EXPECT_EQ(scene.journal, (std::vector<std::string>{"unlock 22", "spawn 61"}));
    // The nest is empty now: no chick, no object.
    scene.journal.clear();
    EXPECT_EQ(RunScript(game, "push 0\ncall 224\nend"), (Stack{-1}));
    EXPECT_TRUE(scene.spawns.size() == 1);
}

TEST(FarmBuildingCommandTest, CountsAndKinds)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    CoopState& coop = d.farm.coop;
    BarnState& barn = d.farm.barn;
    ASSERT_EQ(coop.AddHen(AnimalRecord::MakeHen(kCoop, 10, 0, 1)), 0);
    // Hens and rabbits share one row of coop slots, so the rabbit gets slot 1. The barn does the
    // same with cows and sheep.
    ASSERT_EQ(coop.AddRabbit(AnimalRecord::MakeRabbit(kCoop, 3, 0, 0)), 1);
    ASSERT_EQ(barn.AddCow(AnimalRecord::MakeCow(kBarn, 30, 0, 2)), 0);
    ASSERT_EQ(barn.AddSheep(AnimalRecord::MakeSheep(kBarn, 30, 0, 1)), 1);
    ASSERT_EQ(barn.AddSheep(AnimalRecord::MakeSheep(kBarn, 30, 0, 0)), 2);
    const std::string script = "push 0\ncall 315\npush 1\ncall 315\npush 0\ncall 316\npush 1\ncall 316\n"
                               "call 317\ncall 318\ncall 319\ncall 474\ncall 404\ncall 228\n"
                               "push 1\ncall 403\npush 2\ncall 403\npush 0\ncall 403\npush 1\ncall 458\n"
                               "push 0\ncall 459\npush 0\ncall 460\npush -1\ncall 460\nend";
    // The commands that take a slot are asked about both the right and the wrong kind: 315 gives 1
    // for the hen in slot 0 and 0 for the rabbit in slot 1. 318 gives 2 for the two sheep. The
    // last pair is 460 for barn slot 0, which gives 2, and for slot -1, which gives 0.
    EXPECT_EQ(RunScript(game, script), (Stack{1, 0, 1, 0, 1, 2, 1, 1, 0, 1, 0, 1, 0, 1, 1, 2, 0}));
}

TEST(FarmBuildingCommandTest, AnimalRecords)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen(kCoop, 10, 0, 0)), 0);
    // These commands take a kind and then a slot; kind 3 is the hen. 300 sets the mark that 299
    // reads, 301 adds 25 to the affection that 307 reads, and 306 gives the age, 10. Slot -1 or
    // -8, an animal that is not there and the unknown kind 9 all give 0.
    const std::string script = "push 3\npush 0\ncall 294\npush 3\npush -1\ncall 294\npush 1\npush 0\ncall 294\n"
                               "push 3\npush 0\ncall 299\npush 3\npush 0\ncall 300\npush 3\npush 0\ncall 299\n"
                               "push 3\npush 0\npush 25\ncall 301\npush 3\npush 0\ncall 307\n"
                               "push 3\npush 0\ncall 306\npush 3\npush 0\ncall 302\npush 3\npush 0\ncall 308\n"
                               "push 3\npush -8\ncall 306\npush 9\npush 0\ncall 294\nend";
    EXPECT_EQ(RunScript(game, script), (Stack{1, 0, 0, 0, 1, 25, 10, 0, 1, 0, 0}));
}

TEST(FarmBuildingCommandTest, FedMarks)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    ASSERT_EQ(d.farm.barn.AddCow(AnimalRecord::MakeCow(kBarn, 30, 0, 0)), 0);
    ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen(kCoop, 10, 0, 0)), 0);
    // 467 sets the mark that 468 reads, and 469 the one that 470 reads. The first 470 still gives
    // 0 after 467, so the two buildings keep separate marks. Slot -1 is ignored when marking and
    // reads 0.
    EXPECT_EQ(RunScript(game, "push 0\ncall 468\npush 0\ncall 467\npush 0\ncall 468\npush 0\ncall 470\n"
                              "push 0\ncall 469\npush 0\ncall 470\npush -1\ncall 469\npush -1\ncall 470\nend"),
              (Stack{0, 1, 0, 1, 0}));
}

// Pet twins spawned into the character registry as the map objects spawn
// them: type 6, found by their map object index.
class PetRegistry {
public:
    PetRegistry()
    {
        CCharaMng::Create();
        m_mng = CCharaMng::GetInstance();
        // Characters of other types are refused. The casts in Dog and Horse rely on this factory:
        // code 57 must make a horse and code 60 a dog.
        m_mng->SetFactory([](int32_t code, int32_t type) -> std::unique_ptr<CCharaBase> {
            if (type != 6) {
                return nullptr;
            }
            if (code == 57) {
                return std::make_unique<CPetHorse>();
            }
            return std::make_unique<CPetDog>();
        });
    }
    ~PetRegistry()
    {
        // The characters go before the factory is withdrawn. DeleteAll empties its list, so it
        // does no harm that a test has already called it.
        DeleteAll();
        m_mng->SetFactory({});
    }
    CPetDog& Dog(int32_t index) { return static_cast<CPetDog&>(Spawn(60, index)); }
    CPetHorse& Horse() { return static_cast<CPetHorse&>(Spawn(57, 58)); }
    void DeleteAll()
    {
        for (CCharaBase* c : m_made) {
            m_mng->DeleteChara(c);
        }
        m_made.clear();
    }

private:
    CCharaBase& Spawn(int32_t code, int32_t index)
    {
        CCharaBase* c = m_mng->SpawnChara(code, 0, 6, {}, 0.0f);
        c->SetMapObjectIndex(index);
        m_made.push_back(c);
        return *c;
    }
    CCharaMng* m_mng;
    std::vector<CCharaBase*> m_made;
};

TEST(FarmBuildingCommandTest, DogsAndTheHorse)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    ScopedLiveGame live(&d);
    // With no dog and no horse, 463 gives 7 and the other three commands give 0.
    EXPECT_EQ(RunScript(game, "push 0\ncall 463\npush 0\ncall 461\ncall 500\ncall 473\nend"), (Stack{7, 0, 0, 0}));
    ASSERT_EQ(d.dogs.AddDog(AnimalRecord::MakeDog(u"Rex", 60, {2, 0.0f, 0.0f, 0})), 0);
    PetRegistry pets;
    CPetDog& twin = pets.Dog(53);
    CPetDog& other = pets.Dog(54);
    // 465 raises the script flag that 466 reads, 0 before and 1 after. It also makes the dog's
    // character hop: dog slot 0 belongs to map object 53, so the one at 54 must stay still.
    EXPECT_EQ(RunScript(game, "push 0\ncall 463\npush 0\ncall 461\ncall 500\npush 0\ncall 464\npush 0\ncall 466\n"
                              "push 0\ncall 465\npush 0\ncall 466\npush -1\ncall 465\nend"),
              (Stack{2, 2, 1, 0, 0, 1}));
    EXPECT_TRUE(twin.IsScriptHop());
    EXPECT_FALSE(other.IsScriptHop());

    EXPECT_EQ(RunScript(game, "push 0\ncall 384\npush 4\ncall 384\nend"), (Stack{0, 0}));
    d.farm.StoreHorse(AnimalRecord::MakeHorse({2, 0.0f, 0.0f, 0}, 100, 0));
    CPetHorse& horseTwin = pets.Horse();
    // 384 asks for a prize winner by kind, and the horse, kind 0, has no prize yet. 472 pushes
    // nothing but puts the horse's character into motion.
    EXPECT_EQ(RunScript(game, "push 0\ncall 384\ncall 472\ncall 473\npush 0\npush 0\ncall 308\nend"), (Stack{0, 1, 1}));
    EXPECT_TRUE(horseTwin.IsInMotion3State());

    // Unregistered twins are not reached.
    pets.DeleteAll();
    EXPECT_EQ(FindPetDog(53), nullptr);
    EXPECT_EQ(FindPetHorse(), nullptr);
    // The flag is still raised from the earlier 465, so it is cleared here. The 1 read next then
    // proves that 465 works on the record even without a character.
    d.dogs.GetEntry(0)->SetScriptFlag(0);
    EXPECT_EQ(RunScript(game, "push 0\ncall 465\npush 0\ncall 466\ncall 473\nend"), (Stack{1, 1}));
    d.farm.GetHorse()->SetPrize(1);
    EXPECT_EQ(RunScript(game, "push 0\ncall 384\npush 4\ncall 384\nend"), (Stack{1, 0}));
}

TEST(FarmBuildingCommandTest, PrizeWinnersAndOutingCounts)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    CoopState& coop = d.farm.coop;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(coop.AddHen(AnimalRecord::MakeHen(kCoop, 10, 0, 0)), i);
    }
    ASSERT_EQ(d.farm.barn.AddCow(AnimalRecord::MakeCow(kBarn, 30, 0, 0)), 0);
    coop.GetHen(0)->SetFarmOutingOut();
    coop.GetHen(2)->SetFarmOutingOut();
    coop.GetHen(1)->SetPrize(1);
    // A pet's outing field is not the one the bell keeps.
    coop.GetHen(1)->tail.farm.dailyInt = 2;
    // 310 takes a kind and an outing state and counts the animals that match; 2 means out. Hens 0
    // and 2 are out, which gives 2, and hen 1 gives the 1 for state 0. The third result is the one
    // cow, kind 1. 384 then finds a prize among the hens but none among the cows.
    EXPECT_EQ(RunScript(game, "push 3\npush 2\ncall 310\npush 3\npush 0\ncall 310\npush 1\npush 0\ncall 310\n"
                              "push 4\npush 0\ncall 310\npush 3\ncall 384\npush 1\ncall 384\nend"),
              (Stack{2, 1, 1, 0, 1, 0}));
}

// Every animal object of the table stands on `map`.
class StandingObjects : public mapfakes::QuietMapManager {
public:
    explicit StandingObjects(int32_t map) : m_object(map) { SetInstance(this); }
    ~StandingObjects() override { SetInstance(nullptr); }
    // Indexes 60 to 83 share a single object, which is enough because only the map it stands on
    // matters here.
    MAP::MapObject* GetObject(int index) override { return index >= 60 && index < 84 ? &m_object : nullptr; }

private:
    class Animal : public MAP::AnimalBaseObject {
    public:
        explicit Animal(int32_t map) : AnimalBaseObject(nullptr, FARMMAIN::MapLocation{map, 0.0f, 0.0f, 0}, 0) {}
        MapObject::DisplayObject* CreateDisplayObject() override { return nullptr; }
        void HoldStill(int32_t /*frames*/) override {}
    };
    Animal m_object;
};

TEST(FarmBuildingCommandTest, CountsTheHensTheBellLetOut)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    ScopedLiveGame live(&d);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen(kCoop, 10, 0, 0)), i);
    }
    EXPECT_EQ(RunScript(game, "push 3\npush 2\ncall 310\npush 3\npush 0\ncall 310\nend"), (Stack{0, 3}));
    {
        StandingObjects inCoop(18);
        d.farm.coop.RingBell(false);
    }
    EXPECT_EQ(RunScript(game, "push 3\npush 2\ncall 310\npush 3\npush 1\ncall 310\npush 5\npush 2\ncall 310\nend"),
              (Stack{3, 0, 0}));
}

TEST(FarmBuildingCommandTest, GroupAffection)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    ASSERT_EQ(d.farm.coop.AddRabbit(AnimalRecord::MakeRabbit(kCoop, 3, 0, 0)), 0);
    ASSERT_EQ(d.farm.barn.AddSheep(AnimalRecord::MakeSheep(kBarn, 30, 0, 0)), 0);
    ASSERT_EQ(d.dogs.AddDog(AnimalRecord::MakeDog(u"Rex", 60, {2, 0.0f, 0.0f, 0})), 0);
    d.farm.StoreHorse(AnimalRecord::MakeHorse({2, 0.0f, 0.0f, 0}, 100, 0));
    // Without a scene 339 changes nothing, while 340 adds its argument anyway, so all four animals
    // stand at 7. With the scene below, 339 adds 10 and gives 17.
    RunScript(game, "call 339\npush 7\ncall 340\nend");
    const std::vector<const AnimalRecord*> all{d.farm.coop.GetAnimal(0), d.farm.barn.GetAnimal(0),
                                               d.dogs.GetEntry(0), d.farm.GetHorse()};
    for (const AnimalRecord* a : all) {
        EXPECT_EQ(a->GetAffection(), 7u);
    }
    RecordingMapScene scene(&d);
    RunScript(game, "call 339\nend");
    EXPECT_EQ(d.dogs.GetEntry(0)->GetAffection(), 17u);
    EXPECT_EQ(d.farm.GetHorse()->GetAffection(), 17u);
}

TEST(FarmBuildingCommandTest, WithoutAFieldSceneNothingChanges)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen(kCoop, 10, 0, 0)), 0);
    d.farm.coop.GetHen(0)->SetFarmOutingOut();
    // The 99 at the bottom shows that each command still takes its arguments off the stack when it
    // has nothing to do. One pop too few or too many would disturb {99, 0}, where the 0 is the
    // answer of 322.
    const std::string script = "push 99\n"
                               "push 0\npush 2\npush 2\npush 100\npush 100\ncall 295\n"
                               "push 0\npush 5\ncall 296\n"
                               "push 3\npush 0\ncall 320\n"
                               "push 3\ncall 321\n"
                               "call 346\ncall 312\ncall 314\ncall 512\n"
                               "push 0\ncall 322\nend";
    EXPECT_EQ(RunScript(game, script), (Stack{99, 0}));
    EXPECT_EQ(d.farm.GetHorse(), nullptr);
    EXPECT_EQ(d.farm.coop.GetAwaySlot(), -1);
    EXPECT_NE(d.farm.coop.GetHen(0), nullptr);
    EXPECT_EQ(d.villagers.GetChildRecord(), nullptr);

    for (const char* command : {"call 311\n", "call 313\n"}) {
        farmtest::ScopedScripts scripts({std::string(command) + "push 4\nend"});
        game.Player().StartScript(0, 0);
        // 311 and 313 make the script wait even when there is no scene to print on. The second Run
        // must carry on behind the call and push 4.
        EXPECT_EQ(game.Player().Run(), 1) << command;
        EXPECT_EQ(game.Player().Run(), 0) << command;
        EXPECT_EQ(farmtest::Stack(game.Player()), (Stack{4}));
    }
}

TEST(FarmBuildingCommandTest, HorseArrivesAndLeaves)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    RecordingMapScene scene(&d);
    // The first argument is the kind. Kind 1 brings no horse; the same call with kind 0 stores one
    // on map 2 at 100, 120 and spawns object 58.
    RunScript(game, "push 1\npush 2\npush 2\npush 100\npush 120\ncall 295\nend");
    EXPECT_EQ(d.farm.GetHorse(), nullptr);
    RunScript(game, "push 0\npush 2\npush 2\npush 100\npush 120\ncall 295\nend");
    ASSERT_NE(d.farm.GetHorse(), nullptr);
    EXPECT_EQ(d.farm.GetHorse()->GetAge(), 240u);
    EXPECT_EQ(d.farm.GetHorse()->GetAffection(), 0u);
    EXPECT_EQ(d.farm.GetHorse()->GetPosition().mapId, 2);
    EXPECT_EQ(d.farm.GetHorse()->GetPosition().x, 100.0f);
    EXPECT_EQ(d.farm.GetHorse()->GetPosition().y, 120.0f);
    EXPECT_EQ(scene.spawns, (Stack{58}));
    // Kind 1 leaves the horse alone. With kind 0 both the record and object 58 go, and the 5 is
    // handed on to the scene's delete.
    RunScript(game, "push 1\npush 5\ncall 296\nend");
    EXPECT_NE(d.farm.GetHorse(), nullptr);
    RunScript(game, "push 0\npush 5\ncall 296\ncall 512\nend");
    EXPECT_EQ(d.farm.GetHorse(), nullptr);
    EXPECT_EQ(scene.deletes, (std::vector<RecordingMapScene::Pair>{{58, 5}}));
    EXPECT_EQ(scene.dismounts, 1);
}

// The commands against the real field scene with its own map manager.
TEST(FarmBuildingCommandTest, StockCommandsOnTheRunningField)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen(kCoop, 10, 0, 0)), 0);
    ASSERT_EQ(d.farm.barn.AddCow(AnimalRecord::MakeCow(kBarn, 10, 0, 0)), 0);
    MAP::MapScene scene(&d);
    // The scene has its map manager only after it has run, and the commands below need its
    // objects.
    scene.Run();
    ASSERT_NE(scene.GetMapManager(), nullptr);

    RunScript(game, "call 339\nend");
    EXPECT_EQ(d.farm.coop.GetHen(0)->GetAffection(), 10u);
    EXPECT_EQ(d.farm.barn.GetCow(0)->GetAffection(), 10u);

    RunScript(game, "push 0\npush 2\npush 2\npush 100\npush 120\ncall 295\nend");
    ASSERT_NE(scene.FindObject(58), nullptr);
    EXPECT_EQ(scene.GetObjectX(58), 100);
    RunScript(game, "push 0\npush 0\ncall 296\nend");
    EXPECT_EQ(scene.FindObject(58), nullptr);
    EXPECT_EQ(d.farm.GetHorse(), nullptr);

    RunScript(game, "push 0\ncall 220\nend");
    EXPECT_TRUE(d.farm.coop.GetNestFlag(0));
    EXPECT_EQ(RunScript(game, "push 5\ncall 212\ncall 213\nend"), (Stack{421, 421}));

    // 312 removes the record and the map object of an animal that is out, so hen 0 gets its object
    // 60 first. The cow is not out and has to stay.
    scene.SpawnObject(60);
    d.farm.coop.GetHen(0)->SetFarmOuting(AnimalRecord::kOutingOut);
    RunScript(game, "call 312\nend");
    EXPECT_EQ(d.farm.coop.GetHen(0), nullptr);
    EXPECT_EQ(scene.FindObject(60), nullptr);
    EXPECT_NE(d.farm.barn.GetCow(0), nullptr);
}

TEST(FarmBuildingCommandTest, AwayAndBack)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    EXPECT_EQ(RunScript(game, "push 0\ncall 322\nend"), (Stack{0}));
    RecordingMapScene scene(&d);
    ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen(kCoop, 10, 0, 0)), 0);
    ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen(kCoop, 10, 0, 0)), 1);
    // With a scene, -1 means that nobody of that kind is away; without one the answer above was 0.
    EXPECT_EQ(RunScript(game, "push 0\ncall 322\npush 3\ncall 322\npush 6\ncall 322\nend"), (Stack{-1, -1, -1}));
    // Either variable, 649 or 684, makes 322 report the horse as away. Each is set back to 0
    // before the next check so that the two are tested apart.
    game.Player().SetVar(649, 1);
    EXPECT_EQ(RunScript(game, "push 0\ncall 322\nend"), (Stack{0}));
    game.Player().SetVar(649, 0);
    game.Player().SetVar(684, 1);
    EXPECT_EQ(RunScript(game, "push 0\ncall 322\nend"), (Stack{0}));
    game.Player().SetVar(684, 0);
    // The two variables send the horse away and back themselves.
    scene.deletes.clear();
    scene.spawns.clear();
    scene.places.clear();

    // An empty place or a negative one sends nobody away.
    EXPECT_EQ(RunScript(game, "push 3\npush 2\ncall 320\npush 3\npush -7\ncall 320\npush 3\ncall 322\nend"), (Stack{-1}));
    EXPECT_TRUE(scene.deletes.empty());

    // Hen slot 1 is sent away and its object 60 + 1 = 61 deleted. 322 is asked with kind 5 instead
    // of 3 and still gives 1, so both kinds look at the same away slot of the coop. 321 then
    // spawns 61 again and the slot returns to -1.
    EXPECT_EQ(RunScript(game, "push 3\npush 1\ncall 320\npush 5\ncall 322\nend"), (Stack{1}));
    EXPECT_EQ(scene.deletes, (std::vector<RecordingMapScene::Pair>{{61, 0}}));
    EXPECT_EQ(RunScript(game, "push 3\ncall 321\npush 3\ncall 322\nend"), (Stack{-1}));
    EXPECT_EQ(scene.spawns, (Stack{61}));

    // The horse comes back only when its object is missing.
    scene.objectsPresent = false;
    RunScript(game, "push 0\npush 0\ncall 320\npush 0\ncall 321\nend");
    EXPECT_EQ(scene.deletes.back(), (RecordingMapScene::Pair{58, 0}));
    EXPECT_EQ(scene.spawns.back(), 58);
}

class ScopedTexts {
public:
    explicit ScopedTexts(std::map<uint32_t, std::u16string> texts) : m_texts(std::move(texts))
    {
        // The source is given this object's address, so the object must not be moved or copied
        // while it is installed. An id that is not in the map reads as an empty text.
        SetMessageTextSource(&Lookup, this);
    }
    ~ScopedTexts() { SetMessageTextSource(nullptr, nullptr); }

private:
    static std::u16string Lookup(uint32_t id, void* user)
    {
        const auto& texts = static_cast<ScopedTexts*>(user)->m_texts;
        const auto it = texts.find(id);
        return it != texts.end() ? it->second : std::u16string();
    }
    std::map<uint32_t, std::u16string> m_texts;
};

TEST(FarmBuildingCommandTest, OutingLists)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    d.farm.farmName.Set(u"Oak");
    RecordingMapScene scene(&d);
    ScopedTexts texts({{35000004, u"<"}, {35000005, u">"}, {35000006, u"out"}, {35000010, u"in"},
                       {35000007, u"h"}, {35000008, u"e"}, {35000009, u"f"}});
    const char16_t* hens[] = {u"A", u"B", u"C", u"D"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(d.farm.coop.AddHen(AnimalRecord::MakeHen(hens[i], kCoop, 10, 0, 0)), i);
        d.farm.coop.GetHen(i)->SetFarmOutingOut();
    }
    ASSERT_EQ(d.farm.barn.AddCow(AnimalRecord::MakeCow(u"Moo", kBarn, 30, 0, 0)), 0);
    ASSERT_EQ(d.farm.barn.AddSheep(AnimalRecord::MakeSheep(u"Baa", kBarn, 30, 0, 0)), 1);
    d.farm.barn.GetAnimal(0)->SetFarmOutingOut();
    d.farm.barn.GetAnimal(1)->SetFarmOutingOut();
    // Hen D is home again, so it belongs on the second list only.
    d.farm.coop.GetHen(3)->SetFarmOutingIn();

    farmtest::ScopedScripts scripts({"call 311\ncall 313\npush 1\nend"});
    game.Player().StartScript(0, 0);
    // Each list makes the script wait once, so it takes three runs to reach the end: 311 waits,
    // 313 waits, then the script finishes.
    EXPECT_EQ(game.Player().Run(), 1);
    EXPECT_EQ(game.Player().Run(), 1);
    EXPECT_EQ(game.Player().Run(), 0);
    ASSERT_EQ(scene.prints.size(), 2u);
    // The heading is the farm name between two texts, then the line for out or in. Names follow
    // from the coop and then the barn, and \5 comes after every third name and after the last: A,
    // B, C, then Moo, Baa.
    EXPECT_EQ(scene.prints[0], u"<Oak>\r\nout\r\nh\5\r\n\fA\r\nB\r\nC\5\r\nMoo\r\nBaa\5\fe\r\nf\5");
    EXPECT_EQ(scene.prints[1], u"<Oak>\r\nin\r\nh\5\r\n\fD\5\fe\r\nf\5");
    EXPECT_EQ(scene.printSpeeds, (Stack{256, 256}));
}

TEST(FarmBuildingCommandTest, OutingListIsCutAtTheBuffer)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    RecordingMapScene scene(&d);
    const std::u16string longText(500, u'x');
    ScopedTexts texts({{35000004, longText}, {35000005, longText}, {35000006, u"end"}});
    RunScript(game, "call 311\nend", 1);
    ASSERT_EQ(scene.prints.size(), 1u);
    // Two texts of 500 characters are already longer than the buffer, so the print stops at 899
    // characters and the last place holds the terminating zero.
    EXPECT_EQ(scene.prints[0].size(), 899u);
    ASSERT_NE(scene.GetReportText(), nullptr);
    EXPECT_EQ(scene.GetReportText()->text.back(), u'\0');
}

TEST(FarmBuildingCommandTest, RemoveSentOutAnimals)
{
    FarmGame game;
    FarmMainData& d = game.Data();
    RecordingMapScene scene(&d);
    CoopState& coop = d.farm.coop;
    BarnState& barn = d.farm.barn;
    ASSERT_EQ(coop.AddHen(AnimalRecord::MakeHen(kCoop, 10, 0, 0)), 0);
    ASSERT_EQ(coop.AddHen(AnimalRecord::MakeHen(kCoop, 40, 0, 0)), 1);
    ASSERT_EQ(coop.AddRabbit(AnimalRecord::MakeRabbit(kCoop, 3, 0, 0)), 2);
    ASSERT_EQ(barn.AddCow(AnimalRecord::MakeCow(kBarn, 30, 0, 0)), 0);
    ASSERT_EQ(barn.AddSheep(AnimalRecord::MakeSheep(kBarn, 50, 0, 0)), 1);
    coop.GetHen(1)->SetFarmOutingOut();
    coop.GetRabbit(2)->SetFarmOutingOut();
    barn.GetAnimal(1)->SetFarmOutingOut();
    barn.GetAnimal(0)->SetFarmOutingIn();
    // The held animal is a coop slot. Hen 1 is removed by 312, so the player's hand must be
    // emptied with it.
    d.player.held.SetAnimal(1);

    RunScript(game, "call 312\nend");
    EXPECT_NE(coop.GetHen(0), nullptr);
    EXPECT_EQ(coop.GetHen(1), nullptr);
    // The rabbit is out as well, but 312 removes hens and barn animals and leaves it. The cow
    // stays because it is marked as in. The objects deleted are 60 + 1 for the hen and 68 + 1 for
    // the sheep.
    EXPECT_NE(coop.GetRabbit(2), nullptr);
    EXPECT_NE(barn.GetAnimal(0), nullptr);
    EXPECT_EQ(barn.GetAnimal(1), nullptr);
    EXPECT_EQ(coop.GetOldestAge(), 40u);
    EXPECT_EQ(barn.GetOldestSheepAge(), 50u);
    EXPECT_TRUE(d.player.held.IsEmpty());
    EXPECT_EQ(scene.deletes, (std::vector<RecordingMapScene::Pair>{{61, 0}, {69, 0}}));

    // 314 removes the animals marked as in, here barn slot 0. The hand holds coop slot 0, which
    // has the same number but is another animal, so it must not be emptied.
    d.player.held.SetAnimal(0);
    RunScript(game, "call 314\nend");
    EXPECT_EQ(barn.GetAnimal(0), nullptr);
    EXPECT_FALSE(d.player.held.IsEmpty());
}

} // namespace
