// The player's call and hand tools over the real map objects behind the
// live services: the dogs, the horse and the townspeople hear the call by
// their own reach and map; the insemination items ask their own pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/chara/charaservices.h"
#include "game/chara/cplayer.h"
#include "rules/map/animals/animalsfixture.h"
#include "rules/map/dogobject.h"
#include "rules/map/horseobject.h"
#include "rules/map/livecharaservices.h"
#include "rules/map/villagers/villagerobjectfixture.h"
#include "rules/state/livegame.h"
#include "rules/state/villagerschedule.h"

// Named: the folder's tests build as one unit.
namespace playercall {

using FARMMAIN::AnimalRecord;
using FARMMAIN::MapLocation;
using FARMMAIN::ScheduleEntry;
using FARMMAIN::ScheduleStop;
using FARMMAIN::ScheduleVariant;
using FARMMAIN::TimedAxisPoint;
using FARMMAIN::VillagerSchedule;
using FARMMAIN::MAP::DogObject;
using FARMMAIN::MAP::HorseObject;
using villagertest::Figure;
using villagertest::TestVillager;
using villagertest::VillagerObjects;

// Picks slot 1 of kCallVariants, the walk; slot 0 is null.
uint32_t CallVariant(const FARMMAIN::FarmMainData&) { return 1; }

constexpr TimedAxisPoint kCallWalk[] = {{4, 100, 0}};
// A walk from (0, 50) on map 12. The tests move the villagers elsewhere afterwards, so it mainly
// gives them a running schedule that a call can interrupt.
constexpr ScheduleStop kCallRoute(12, 0, 50, 0, kCallWalk);
constexpr ScheduleEntry kCallDay[] = {{0, &kCallRoute}};
constexpr ScheduleVariant kCallVariant(kCallDay);
constexpr const ScheduleVariant* kCallVariants[] = {nullptr, &kCallVariant};
constexpr VillagerSchedule kCallPlan{CallVariant, 2, kCallVariants};

// An animal that writes down which breeding question it was asked.
class AskedAnimal : public FARMMAIN::MAP::AnimalBaseObject {
public:
    explicit AskedAnimal(FARMMAIN::MAP::MapManager* manager) : AnimalBaseObject(manager, {12, 100.0f, 60.0f, 0}, 0) {}
    DisplayObject* CreateDisplayObject() override { return nullptr; }
    // The frame count goes into the entry, so the journal also shows which value was passed on.
    void HoldStill(int32_t frames) override { asked.push_back("hold " + std::to_string(frames)); }
    bool CanBreedCow() const override { return Ask("cow"); }
    bool CanBreedSheep() const override { return Ask("sheep"); }
    bool CanBreedSheepB() const override { return Ask("sheep b"); }
    bool CanBreedRabbit() const override { return Ask("rabbit"); }
    void BreedCow() override { asked.push_back("breed cow"); }
    void BreedSheep() override { asked.push_back("breed sheep"); }
    void BreedSheepB() override { asked.push_back("breed sheep b"); }
    void BreedRabbit() override { asked.push_back("breed rabbit"); }
    // Answers yes to whatever is asked, so the caller goes on to the breeding step. It is const
    // because the CanBreed questions are const.
    bool Ask(const char* what) const
    {
        asked.push_back(what);
        return true;
    }
    // Mutable because Ask writes to it from const methods. The order of the entries matters: the
    // tests compare the whole list.
    mutable std::vector<std::string> asked;
};

// Puts the live services behind the player code and a standing figure in slot 0 as the player's
// place on the map. Both are registered by address, so the destructor body withdraws them while
// the members they point to still exist.
class PlayerCall : public VillagerObjects {
protected:
    PlayerCall()
    {
        SetCharaServices(&live);
        manager.Put(0, &stand);
    }
    ~PlayerCall() override
    {
        manager.Put(0, nullptr);
        SetCharaServices(nullptr);
    }
    // The call run to its end (without motions it calls at the end).
    void Call()
    {
        // CallState is installed as the current state and then run through the member pointer, the
        // way a frame loop would do it. The limit of 10 rounds keeps a call that never leaves its
        // state from hanging the test.
        player.ChangePlayerState(&CPlayer::CallState);
        for (int i = 0; i < 10 && player.GetStateFunction() == &CPlayer::CallState; ++i) {
            (player.*player.GetStateFunction())();
        }
    }

    FARMMAIN::MAP::LiveCharaServices live;
    // Members are built in the order they are declared, so the map manager and the live game are
    // in place before the CPlayer is constructed, and they outlast it on the way down.
    mapfakes::ScopedMapManager scoped{&manager};
    FARMMAIN::ScopedLiveGame game{data.get()};
    Figure stand{&manager, MapLocation{12, 100.0f, 50.0f, 0}};
    CPlayer player;
};

TEST_F(PlayerCall, TheCallReachesTheDogBelowTheCapacityTheHorseAndTheVillagerInReach)
{
    // House level 0: one place in the pet list.
    ASSERT_EQ(live.GetPetListCapacity(), 1);
    // This dog is 10 pixels from the player and the one in slot 54 only 5. Slot 53 still gets the
    // single place, so the list fills by slot and not by distance.
    AnimalRecord near = animalstest::Dog(12, 110.0f, 50.0f, 200, 53);
    AnimalRecord beyond = animalstest::Dog(12, 105.0f, 50.0f, 200, 54);
    AnimalRecord horseRecord = animalstest::Horse(12, 120.0f, 50.0f, 200);
    DogObject dog(&manager, &near);
    DogObject second(&manager, &beyond);
    HorseObject horse(&manager, &horseRecord);
    manager.Put(53, &dog);
    manager.Put(54, &second);
    manager.Put(58, &horse);
    Record(1).scheduleVariant = 1;
    Record(2).scheduleVariant = 1;
    TestVillager villager(&manager, &Record(1), data.get(), &kCallPlan);
    TestVillager elsewhere(&manager, &Record(2), data.get(), &kCallPlan);
    villager.ChooseSchedule(3);
    elsewhere.ChooseSchedule(3);
    // Reason 3 has put both villagers on their walk; now they are moved by hand to the same x and
    // y on two maps. Reason 1 then takes the schedule up again without moving them back, so the
    // map is what separates them when the call comes.
    villager.SetPosition(12, 100, 60);
    elsewhere.SetPosition(11, 100, 60);
    villager.ChooseSchedule(1);
    elsewhere.ChooseSchedule(1);
    manager.Put(1, &villager);
    manager.Put(2, &elsewhere);

    Call();
    EXPECT_EQ(player.GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(near.GetPetState(), DogObject::kStateFollow) << "as CallDog says";
    EXPECT_EQ(beyond.GetPetState(), DogObject::kStateIdle) << "past the pet list's capacity";
    EXPECT_EQ(horseRecord.GetPetState(), HorseObject::kStateFollow) << "as CallHorse says";
    EXPECT_EQ(villager.GetPause(), 120) << "ReactToPlayer";
    EXPECT_EQ(elsewhere.GetPause(), 0) << "another map";
    // The manager holds plain pointers to these locals, so their slots are emptied before they go
    // out of scope.
    for (int index : {1, 2, 53, 54, 58}) manager.Put(index, nullptr);
}

TEST_F(PlayerCall, AVillagerRunningLateIsLeftOutOfThePlayersBlockingTest)
{
    Record(1).scheduleVariant = 1;
    TestVillager villager(&manager, &Record(1), data.get(), &kCallPlan);
    villager.ChooseSchedule(3);
    villager.SetPosition(12, 100, 60);
    manager.Put(1, &villager);
    // The final false shows that the exclusion is read afresh from the villager and does not stick
    // once it was late.
    for (const bool late : {false, true, false}) {
        // The late mark is the 0x0100 bit of the subclass word, so writing 0 clears it. This sets
        // the state directly, without building up a lag of 750.
        villager.SetSubclassWord(late ? 0x0100 : 0);
        ASSERT_EQ(villager.IsLate(), late);
        CharaServices::PushBox box;
        ASSERT_TRUE(live.GetPushBox(1, box));
        EXPECT_TRUE(box.onPlayerMap);
        EXPECT_EQ(box.excluded, late);
    }
    manager.Put(1, nullptr);
}

TEST_F(PlayerCall, TheDogAndTheHorseOnAnotherMapStayWhereTheyAre)
{
    // Both animals have the very x and y of the player's figure, so the map number alone keeps
    // them from following.
    AnimalRecord dogRecord = animalstest::Dog(11, 100.0f, 50.0f, 200, 53);
    AnimalRecord horseRecord = animalstest::Horse(11, 100.0f, 50.0f, 200);
    DogObject dog(&manager, &dogRecord);
    HorseObject horse(&manager, &horseRecord);
    manager.Put(53, &dog);
    manager.Put(58, &horse);
    Call();
    EXPECT_EQ(dogRecord.GetPetState(), DogObject::kStateIdle);
    EXPECT_EQ(horseRecord.GetPetState(), HorseObject::kStateIdle);
    manager.Put(53, nullptr);
    manager.Put(58, nullptr);
}

TEST_F(PlayerCall, EachInseminationItemAsksItsOwnPair)
{
    AskedAnimal animal(&manager);
    manager.Put(70, &animal);
    // Each row gives an item, the one question it may ask and the one action that must follow.
    // Items 50 and 51 are not in the order of the methods: 51 is sheep b and 50 the rabbit.
    const struct {
        int32_t tool;
        const char* asked;
        const char* given;
    } rows[] = {{48, "cow", "breed cow"}, {49, "sheep", "breed sheep"}, {51, "sheep b", "breed sheep b"},
                {50, "rabbit", "breed rabbit"}};
    for (const auto& r : rows) {
        animal.asked.clear();
        EXPECT_TRUE(live.CanAnimalTakeItem(70, r.tool));
        live.GiveAnimalItem(70, r.tool);
        // Comparing the whole journal also proves that no other animal's question was asked on the
        // way.
        EXPECT_EQ(animal.asked, (std::vector<std::string>{r.asked, r.given})) << r.tool;
    }
    // Slot 71 was never filled, so the answer has to be false without an object to ask.
    EXPECT_FALSE(live.CanAnimalTakeItem(71, 48)) << "no object";
    EXPECT_TRUE(live.HoldAnimalStill(70, 240));
    EXPECT_FALSE(live.HoldAnimalStill(1, 240)) << "not an animal";
    manager.Put(70, nullptr);
    // The product tables by row (the breed) and column (the grade).
    EXPECT_EQ(live.GetMilkItem(1, 3), 45);
    EXPECT_EQ(live.GetWoolItem(2, 0), 274);
    EXPECT_EQ(live.GetMilkItem(4, 0), 421);
}

} // namespace playercall
