// The tools used at once: the brush, the milker, the clippers, the
// insemination items, the call-out, talk and show tools, the seeds and the
// call, against scripted animals, buildings and villagers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sys/task/ctaskmng.h"
#include "spawnplayer.h"
#include "toolroad.h"

namespace {

using namespace toolroad;
using Strings = std::vector<std::string>;

// Task factory that ignores the id and returns a bare task. The notice test needs a task to exist
// under a given id, and its behaviour does not matter there.
pel::CTask* PlainTask(int) { return new pel::CTask(); }

// Fixture for tools that act at once. Each test scripts `services`, puts a character ahead or
// none, runs one tool state to its end and reads back what the services, the sound and the effects
// recorded.
class HandTools : public HoeRoad {
protected:
    HandTools() { services.hasPlayerObject = true; }

    // A character of `code` and `kind` standing where the player's facing
    // probe finds it, bound to map object `key`.
    CCharaBase* Ahead(int32_t code, int32_t kind, int32_t key)
    {
        // The code set here picks the animal or person, while `key` ties the character to its
        // record in `services.animals`. A key without a record therefore gives a visible character
        // with no animal behind it, as in the brush row for key 71.
        CCharaBase* chara = charatest::SpawnAs<CCharaBase>(CCharaMng::GetInstance(), kind);
        chara->SetCharaCode(code, kind);
        chara->SetMapObjectIndex(key);
        chara->SetShown(true);
        chara->SetPosition({6.0f, 0.0f, 5.0f, 1.0f});
        return chara;
    }
    // The tool equipped and its state run until it leaves it (at most
    // `limit` frames); the frames it took.
    int Run(int32_t tool, CPlayer::StateFunction state, int limit = 600)
    {
        // The tool and its in-use bit are set before the state is entered, so the state finds both
        // from its first frame. A result equal to `limit` can mean that the state never ended;
        // callers tell by checking the player's state afterwards.
        services.tool = tool;
        player->SetStateBit(CPlayer::kBitToolInUse);
        player->ChangePlayerState(state);
        int frames = 0;
        while (frames < limit && player->GetStateFunction() == state) {
            Frame();
            ++frames;
        }
        return frames;
    }
    // Drops the records shared by most tests. Lists such as `pops`, `animals`, `sown` or `probed`
    // are not touched, so a test that reads them per row clears them itself. Rows that expect
    // exactly one sound rely on `Clear` dropping the earlier ones.
    void Reset()
    {
        Clear();
        Spent().clear();
        services.notices.clear();
        services.queued.clear();
    }
    size_t Played(uint32_t id) const { return size_t(std::count(sound.played.begin(), sound.played.end(), id)); }
    // NewEffects hands out the effects since its last call, so counting uses them up. A second
    // count in the same row would no longer see the first one's effects; take the list once when
    // two names matter.
    size_t Count(const char* name)
    {
        const Strings names = NewEffects();
        return size_t(std::count(names.begin(), names.end(), name));
    }
    // The common end of a tool: idle state, in-use bit cleared and no active tool id. All three
    // are checked because a tool that leaves one behind would disturb the next row as well as the
    // game.
    void ExpectIdleWithoutTool()
    {
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
        EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
        EXPECT_EQ(player->GetActiveToolId(), CPlayer::kNoTool);
    }
};

TEST_F(HandTools, TheBrushHoldsTheAnimalMarksItAndShowsBothEffects)
{
    const struct {
        int32_t code, kind, key;
        bool known, canBrush;
        Strings done;
        // Effects follow from the animal being held, not from the brushing. The second row cannot
        // be brushed, so its record stops at "hold 240", and yet both effects are expected.
        bool effects;
    } rows[] = {
        {57, 6, 58, true, true, {"hold 240", "brush"}, true},
        {57, 6, 58, true, false, {"hold 240"}, true},
        {72, 6, 70, true, true, {"hold 240", "brush"}, true},
        // A coop animal, an animal whose object is gone, a townsperson.
        {68, 6, 60, true, true, {}, false},
        {72, 6, 71, false, true, {}, false},
        {10, 2, 58, true, true, {}, false},
    };
    for (const auto& r : rows) {
        Reset();
        services.animals.clear();
        // The row for key 71 gets no record at all, which is how an animal whose object is gone
        // looks to the state. The check of `done` is skipped for it, since indexing the map would
        // create an entry.
        if (r.known) services.animals[r.key] = CellServices::MakeAnimal(20.0f, 30.0f, r.canBrush);
        CCharaBase* animal = Ahead(r.code, r.kind, r.key);
        Run(81, &CPlayer::BrushState);
        if (r.known) {
            EXPECT_EQ(services.animals[r.key].done, r.done) << r.key;
        }
        const Strings effects = NewEffects();
        EXPECT_EQ(effects, (r.effects ? Strings{"cha_014_brush", "cha_015_clean"} : Strings{})) << r.key;
        EXPECT_EQ(Played(0x4002Eu), 1u) << "the sound plays in any case";
        EXPECT_EQ(Spent(), (std::vector<std::pair<int32_t, int32_t>>{{-2, 0}})) << "stamina in any case";
        ExpectIdleWithoutTool();
        // The character has to go before the next row spawns its own at the same spot, or the
        // facing probe would have two candidates.
        CCharaMng::GetInstance()->DeleteChara(animal);
    }
    // The effects stand at the animal at the player's height.
    Reset();
    // The record says (20, 30) while the spawned character stands at (6, 5), and the player's
    // height is raised to 2. The expected point (20, 2, 30) thus shows which source each
    // coordinate is taken from.
    services.animals[58] = CellServices::MakeAnimal(20.0f, 30.0f, true);
    Ahead(57, 6, 58);
    player->SetPosition({5.0f, 2.0f, 5.0f, 1.0f});
    // Effects of the earlier rows may still be live, so the size before the run is the index of
    // the first effect this run adds. The assertion after the run guards that index.
    const size_t before = effects.GetLiveEffects().size();
    Run(81, &CPlayer::BrushState);
    ASSERT_GE(effects.GetLiveEffects().size(), before + 1);
    EXPECT_TRUE(effects.GetLiveEffects()[before]->basePosition.isApprox(Eigen::Vector3f(20.0f, 2.0f, 30.0f)));
}

TEST_F(HandTools, TheMilkerGivesTheCowsProductOrRefusesWithANotice)
{
    // The first two rows give a product that depends on breed and grade: 1 and 3 pop item 45, 0
    // and 0 pop item 36. A full rucksack refuses with notice 0, a pregnant cow with notice 10. The
    // last row is neither milkable nor pregnant: no product and no notice, but the motion runs
    // through and costs stamina.
    const struct {
        int32_t breed, grade;
        bool canMilk, full, pregnant;
        std::vector<int32_t> pops;
        std::vector<int32_t> notices;
        Strings done;
        bool spent;
    } rows[] = {
        {1, 3, true, false, false, {45}, {}, {"hold 360", "milk"}, true},
        {0, 0, true, false, false, {36}, {}, {"hold 360", "milk"}, true},
        {1, 3, true, true, false, {}, {0}, {"hold 360"}, false},
        {0, 2, false, false, true, {}, {10}, {"hold 360"}, false},
        {0, 2, false, false, false, {}, {}, {"hold 360"}, true},
    };
    for (const auto& r : rows) {
        Reset();
        services.pops.clear();
        services.animals[70] = CellServices::MakeAnimal(20.0f, 30.0f, false, r.canMilk, false, r.breed, r.grade);
        services.rucksackFull = r.full;
        services.pregnantCows.clear();
        // Index 2 is the cow bound to map object 70; the insemination table below expects the same
        // index for that key.
        if (r.pregnant) services.pregnantCows.insert(2);
        CCharaBase* cow = Ahead(74, 6, 70);
        Run(82, &CPlayer::MilkerState);
        EXPECT_EQ(services.pops, r.pops) << r.breed << r.grade;
        std::vector<int32_t> kinds;
        for (const auto& n : services.notices) {
            kinds.push_back(n.kind);
            EXPECT_EQ(n.value, -1);
        }
        EXPECT_EQ(kinds, r.notices);
        EXPECT_EQ(services.animals[70].done, r.done);
        // The sound and the notice exclude each other: a refusal shows its notice in place of the
        // milking sound and costs no stamina.
        EXPECT_EQ(Played(0x4003Au), r.notices.empty() ? 1u : 0u);
        EXPECT_EQ(Spent().size(), r.spent ? 1u : 0u);
        if (r.spent) {
            EXPECT_EQ(Spent()[0].first, -4);
        }
        ExpectIdleWithoutTool();
        CCharaMng::GetInstance()->DeleteChara(cow);
    }
    // Nothing in front: the motion, the sound, the stamina, no product.
    Reset();
    // The record for key 70 is still in `services.animals`, but its character was deleted with the
    // last row. The empty product list therefore shows that the probe ahead decides, not the
    // record.
    services.pops.clear();
    Run(82, &CPlayer::MilkerState);
    EXPECT_TRUE(services.pops.empty());
    EXPECT_EQ(Played(0x4003Au), 1u);
    EXPECT_EQ(Spent().size(), 1u);
}

TEST_F(HandTools, ARefusalWaitsForItsNoticeToCloseThenGoesIdle)
{
    // The factory is static and CreateTask goes through it, so it is set before the first task is
    // made. It is put back to null at the end, after the manager is gone, so that later tests do
    // not inherit it.
    pel::CTaskMng::SetTaskFactory(&PlainTask);
    auto tasks = std::make_unique<pel::CTaskMng>();
    services.animals[70] = CellServices::MakeAnimal(20.0f, 30.0f, false, true, false, 1, 3);
    services.rucksackFull = true;
    Ahead(74, 6, 70);
    ASSERT_NE(pel::CTaskMng::CreateTask(3150, 0), nullptr);
    // Task 3150 stands for the open notice. As long as it exists the state may not end, so this
    // run is expected to use up its whole limit of 100 frames and still be in the milker state.
    Run(82, &CPlayer::MilkerState, 100);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::MilkerState) << "the notice is up";
    EXPECT_EQ(services.notices.size(), 1u);
    EXPECT_TRUE(services.pops.empty());
    // The kill is followed by a sweep so that the task is gone before the next frame. That single
    // frame must then be enough to leave the state, drop the tool model and spend nothing.
    pel::CTaskMng::KillTaskById(3150);
    pel::CTaskMng::Sweep();
    Frame();
    ExpectIdleWithoutTool();
    EXPECT_TRUE(player->GetToolModels().empty());
    EXPECT_TRUE(Spent().empty());
    tasks.reset();
    pel::CTaskMng::SetTaskFactory(nullptr);
}

TEST_F(HandTools, TheClippersCutEveryFiveFramesAndHideTheFleece)
{
    const struct {
        int32_t code, key, breed;
        // The item is 262 plus the grade, plus 6 for the second sheep breed or 12 for the rabbit.
        // The animals have grade 4, so the rows expect 266, 272 and 278.
        int32_t wool;
        const char* hide;
    } rows[] = {
        {81, 72, 0, 262 + 4, "hide fleece"},
        {82, 72, 1, 262 + 6 + 4, "hide fleece"},
        {80, 62, 0, 262 + 12 + 4, "hide rabbit fleece"},
    };
    for (const auto& r : rows) {
        Reset();
        services.pops.clear();
        services.animals.clear();
        services.animals[r.key] = CellServices::MakeAnimal(20.0f, 30.0f, false, false, true, r.breed, 4);
        CCharaBase* animal = Ahead(r.code, 6, r.key);
        // Does by hand what Run does, because the effects have to be read after each single frame
        // to find the spacing of the cuts.
        services.tool = 83;
        player->SetStateBit(CPlayer::kBitToolInUse);
        player->ChangePlayerState(&CPlayer::ClippersState);
        Frame();
        // Throws away the effects of the state's first frame, so that index 0 in the loop below is
        // the first frame of the cutting motion.
        NewEffects();
        std::vector<int> cuts;
        for (int frame = 0; frame < 600 && player->GetStateFunction() == &CPlayer::ClippersState; ++frame) {
            Frame();
            for (const std::string& name : NewEffects()) {
                if (name == "cha_013_cuthair") cuts.push_back(frame);
            }
        }
        // At least three cuts are needed before the spacing means anything, and this also guards
        // the access to the first one.
        ASSERT_GE(cuts.size(), 3u) << r.code;
        EXPECT_EQ(cuts[0], 0) << "on the first frame of the motion";
        for (size_t i = 1; i < cuts.size(); ++i) EXPECT_EQ(cuts[i] - cuts[i - 1], 5);
        EXPECT_EQ(services.pops, std::vector<int32_t>{r.wool}) << r.code;
        EXPECT_EQ(services.animals[r.key].done, (Strings{"hold 240", "shear", r.hide})) << r.code;
        EXPECT_EQ(Spent(), (std::vector<std::pair<int32_t, int32_t>>{{-8, 0}}));
        ExpectIdleWithoutTool();
        CCharaMng::GetInstance()->DeleteChara(animal);
    }
    // A pregnant rabbit and a pregnant sheep refuse; a full rucksack too.
    const struct {
        int32_t code, key;
        bool full;
        int32_t notice;
    } refusals[] = {{80, 61, false, 10}, {81, 75, false, 10}, {81, 75, true, 0}};
    for (const auto& r : refusals) {
        Reset();
        services.animals.clear();
        // The shearable flag is set from `full`. The two pregnant rows thus cannot be shorn and
        // give notice 10, while the last row can be shorn and fails on the rucksack. Its sheep is
        // in the pregnant set too, yet notice 0 is expected.
        services.animals[r.key] = CellServices::MakeAnimal(20.0f, 30.0f, false, false, r.full, 0, 2);
        // The sets hold animal indices, not map objects. Object 61 is rabbit 1 and object 75 is
        // sheep 7, in step with the insemination table, where 63 gives 3 and 71 gives 3.
        services.pregnantRabbits = {1};
        services.pregnantSheep = {7};
        services.rucksackFull = r.full;
        CCharaBase* animal = Ahead(r.code, 6, r.key);
        Run(83, &CPlayer::ClippersState);
        ASSERT_EQ(services.notices.size(), 1u) << r.key;
        EXPECT_EQ(services.notices[0].kind, r.notice);
        EXPECT_EQ(Count("cha_013_cuthair"), 0u);
        ExpectIdleWithoutTool();
        CCharaMng::GetInstance()->DeleteChara(animal);
    }
}

TEST_F(HandTools, AGivenItemIsSpentAndQueuedARefusedOneKeepsItsReason)
{
    // `index` has two meanings, told apart by `script`. With script 1 or 2 it is the animal's
    // index; with script 4 it is the reason of the refusal. A 2 in the first row is cow 2, a 2 in
    // the sixth is the missing birth box.
    const struct {
        int32_t tool, code, key;
        bool takes;
        int32_t capacity, occupied;
        bool nest;
        int32_t box;
        int32_t index;
        int32_t script;
    } rows[] = {
        // Given: the animal's index, script 1 for the barn, 2 for the coop.
        {48, 74, 70, true, 8, 4, false, 0, 2, 1},
        {49, 81, 71, true, 8, 4, false, 1, 3, 1},
        {50, 80, 63, true, 4, 2, false, 0, 3, 2},
        // Refused: 0 cannot take it, 1 no room, 2 no free birth box.
        {48, 74, 70, false, 8, 4, false, 0, 0, 4},
        {48, 74, 70, true, 8, 8, false, 0, 1, 4},
        {48, 74, 70, true, 8, 4, false, -1, 2, 4},
        // The incubator's egg takes the coop's last place.
        {50, 80, 63, true, 4, 3, true, 0, 1, 4},
    };
    for (const auto& r : rows) {
        Reset();
        services.animals.clear();
        services.animals[r.key] = CellServices::MakeAnimal(20.0f, 30.0f);
        // The animal accepts just the row's own tool. Leaving the set empty is what produces
        // reason 0.
        if (r.takes) services.animals[r.key].takes = {r.tool};
        services.barnCapacity = services.coopCapacity = r.capacity;
        services.barnOccupied = services.coopOccupied = r.occupied;
        // With capacity 4, three places taken and an egg in the incubator, 3 + 1 = 4 leaves no
        // room. The same animal with two places taken and no egg is accepted.
        services.nestFlag = r.nest;
        services.freeBox = r.box;
        services.animalIndices.clear();
        services.reserved.clear();
        services.piecesTaken = 0;
        services.panelRefreshes = 0;
        CCharaBase* animal = Ahead(r.code, 6, r.key);
        Run(r.tool, &CPlayer::AnimalItemState);
        const bool given = r.script != 4;
        EXPECT_EQ(services.animalIndices, std::vector<int32_t>{r.index}) << r.tool << " " << r.script;
        EXPECT_EQ(services.queued, (std::vector<charatest::FakeCharaServices::Queued>{{r.script, 0, 0}}));
        EXPECT_EQ(services.piecesTaken, given ? 1 : 0) << "a refused item is kept";
        EXPECT_EQ(services.panelRefreshes, given ? 1 : 0);
        EXPECT_EQ(Spent().size(), given ? 1u : 0u);
        if (given) {
            EXPECT_EQ(Spent()[0].first, -4);
            EXPECT_EQ(services.animals[r.key].done, (Strings{"hold 240", "take " + std::to_string(r.tool)}));
            // A reservation names the building, the box and the mother. The flag is true for tool
            // 50, whose animal lives in the coop, and false for the two barn tools.
            EXPECT_EQ(services.reserved, (std::vector<std::tuple<bool, int32_t, int32_t>>{{r.tool == 50, r.box, r.index}}));
            EXPECT_EQ(Count("cha_029_kirakira_1"), 1u);
        } else {
            EXPECT_TRUE(services.reserved.empty());
            EXPECT_EQ(Count("cha_029_kirakira_1"), 0u);
        }
        // The sound belongs to the motion and is heard for a refused item too, unlike the stamina,
        // the piece and the sparkle effect, which belong to a given one.
        EXPECT_EQ(Played(0x40038u), 1u);
        ExpectIdleWithoutTool();
        CCharaMng::GetInstance()->DeleteChara(animal);
    }
}

TEST_F(HandTools, TheCallOutToolMakesBothBuildingsAnswerTheBell)
{
    // One use must ring building 0 and then building 1, in this order and once each. The empty
    // stamina list shows that the tool is free of charge.
    Run(84, &CPlayer::CallOutState);
    EXPECT_EQ(services.bells, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Played(0x40039u), 1u);
    EXPECT_TRUE(Spent().empty());
    ExpectIdleWithoutTool();
}

TEST_F(HandTools, TheTalkToolWithoutATargetAsksTheGroundAhead)
{
    // Tool 86 queues script 1166 on area value 0 and script 866 on value 2. Value 1, a spot that
    // is not free and tool 92 queue nothing.
    const struct {
        int32_t tool;
        bool free;
        int32_t area;
        std::vector<int32_t> scripts;
    } rows[] = {
        {86, true, 0, {1166}}, {86, true, 2, {866}}, {86, true, 1, {}}, {86, false, 0, {}}, {92, true, 0, {}},
    };
    for (const auto& r : rows) {
        Reset();
        services.areaFree = r.free;
        services.areaValue = r.area;
        services.probed.clear();
        Run(r.tool, &CPlayer::TalkToolState);
        std::vector<int32_t> scripts;
        for (const auto& q : services.queued) scripts.push_back(q.script);
        EXPECT_EQ(scripts, r.scripts) << r.tool << " " << r.area;
        if (r.tool == 86) {
            ASSERT_EQ(services.probed.size(), 1u);
            EXPECT_FLOAT_EQ(services.probed[0].second, 25.0f) << "20 units ahead";
        }
        ExpectIdleWithoutTool();
    }
}

TEST_F(HandTools, TheSecondTalkToolPassesItsListedTownspeopleBy)
{
    // The villagers are called relative to the player's own spot on the map, so without this flag
    // no call would be recorded for those who do talk.
    services.hasPlayerSpot = true;
    const int32_t passed[] = {1, 4, 5, 6, 8, 11, 13, 18, 22, 24, 27, 30, 33, 35};
    const int32_t talked[] = {2, 3, 7, 12, 19, 21, 23, 25, 26, 31, 32, 36};
    for (int32_t tool : {86, 92}) {
        for (const int32_t* list : {std::begin(passed), std::begin(talked)}) {
            // Both lists go through the same loop as bare pointers, so comparing with the start of
            // `passed` is what tells which list it is and which length bounds the index.
            const bool isPassed = list == std::begin(passed);
            const size_t n = isPassed ? std::size(passed) : std::size(talked);
            for (size_t i = 0; i < n; ++i) {
                Reset();
                services.talkMarks = 0;
                services.villagersCalled.clear();
                CCharaBase* villager = Ahead(10, 2, list[i]);
                Run(tool, &CPlayer::TalkToolState);
                const bool talks = tool == 86 || !isPassed;
                EXPECT_EQ(services.talkMarks, talks ? 1 : 0) << tool << " " << list[i];
                EXPECT_EQ(services.villagersCalled.size(), talks ? 1u : 0u);
                EXPECT_EQ(player->GetEventAction() == &CPlayer::TalkFaceState, talks);
                EXPECT_EQ(player->GetActiveToolId(), talks ? tool : CPlayer::kNoTool) << "the tool stays for the talk";
                EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
                // A talk leaves its event action, its tool model and its tool id in place for the
                // conversation. No conversation follows here, so they are undone by hand;
                // otherwise the next villager would start in the middle of a talk.
                player->RequestAction(&CPlayer::EventMoveAction);
                player->DetachToolModels();
                player->SetActionCode(CPlayer::kNoTool);
                CCharaMng::GetInstance()->DeleteChara(villager);
            }
        }
    }
}

TEST_F(HandTools, TheTalkToolTurnsTheTownspersonAtFrameSixteen)
{
    services.hasPlayerSpot = true;
    Ahead(10, 2, 7);
    // The fake notes the frame of each call, so the delay is the difference to this value: motion
    // frame 16 at speed 2 comes 16 / 2 = 8 frames after the start.
    const int start = services.frame;
    Run(86, &CPlayer::TalkToolState);
    ASSERT_EQ(services.villagersCalled.size(), 1u);
    EXPECT_EQ(services.villagersCalled[0].first, 7);
    // Motion 12 at speed 2 from frame 0: frame 16 eight frames on.
    EXPECT_EQ(services.villagersCalled[0].second - start, 8);
    // A dwarf talks but is not turned.
    Reset();
    services.villagersCalled.clear();
    // The townsperson was spawned without keeping the pointer, so the facing probe finds him
    // again. He has to go before the dwarf is put on the same spot.
    CCharaMng::GetInstance()->DeleteChara(player->FindFacingCharacter());
    player->RequestAction(&CPlayer::EventMoveAction);
    Ahead(50, 3, 50);
    Run(86, &CPlayer::TalkToolState);
    EXPECT_TRUE(services.villagersCalled.empty());
    EXPECT_EQ(player->GetEventAction(), &CPlayer::TalkFaceState);
}

TEST_F(HandTools, TheShowToolsTurnToYawZeroAndBack)
{
    for (int32_t tool : {87, 89, 90, 91}) {
        Reset();
        services.steps = 0;
        player->SetYaw(1.2f);
        player->SetStateBit(CPlayer::kBitCarrying);
        services.tool = tool;
        player->SetStateBit(CPlayer::kBitToolInUse);
        player->ChangePlayerState(&CPlayer::ShowToolState);
        // Starts above any yaw the player can have, so the first frame sets it. It ends as the
        // closest approach to yaw 0, which the final yaw no longer shows because the player has
        // turned back.
        float least = 10.0f;
        int stepFrame = -1;
        for (int i = 0; i < 600 && player->GetStateFunction() == &CPlayer::ShowToolState; ++i) {
            const int before = services.steps;
            Frame();
            least = std::min(least, std::fabs(player->GetYaw()));
            // Keeps the frame on which the step count last changed. Tool 87 is expected to step
            // once, so for it this is the frame of that step.
            if (services.steps != before) stepFrame = i;
        }
        EXPECT_LT(least, 0.01f) << tool;
        EXPECT_FLOAT_EQ(player->GetYaw(), 1.2f) << "back to the saved yaw";
        EXPECT_EQ(services.steps, tool == 87 ? 1 : 0);
        if (tool == 87) {
            EXPECT_EQ(stepFrame, 16) << "motion frame 16";
        }
        EXPECT_FALSE(player->TestStateBit(CPlayer::kBitCarrying));
        // Item 421 with flag 0 stands for empty hands. The player entered the state with the
        // carrying bit set, so the tool must clear both the bit and the hands.
        EXPECT_EQ(services.hands, (std::pair<int32_t, uint8_t>{421, 0}));
        ExpectIdleWithoutTool();
    }
}

TEST_F(HandTools, SeedsSowTheNineCellsInsideTheGridAndItem75TheCellAhead)
{
    const struct {
        float x, z;
        // The grid has 43 by 25 cells of 10 units with its low corner at (-150, -110). At (5, 5)
        // all nine cells fit. At (-145, -105) the player is in cell (0, 0), which leaves 2 x 2 =
        // 4. At x 275 he is in the last column, 42, which leaves 2 x 3 = 6. At x 500 no cell is
        // inside.
        size_t cells;
    } rows[] = {{5.0f, 5.0f, 9}, {-145.0f, -105.0f, 4}, {275.0f, 5.0f, 6}, {500.0f, 5.0f, 0}};
    for (const auto& r : rows) {
        Reset();
        services.sown.clear();
        services.piecesTaken = 0;
        player->SetPosition({r.x, 0.0f, r.z, 1.0f});
        Run(60, &CPlayer::SowState);
        EXPECT_EQ(services.sown.size(), r.cells) << r.x;
        int32_t c = 0;
        int32_t w = 0;
        CCharaBase::FarmCellAt(Eigen::Vector3f(r.x, 0.0f, r.z), c, w);
        for (const auto& s : services.sown) {
            EXPECT_EQ(s.map, 2);
            // Turns the sown point back into a cell index. For x = 0 this is (0 + 150) / 10 = 15;
            // the check below then turns 15 into 0 again, which holds just for a point on the
            // cell's low corner.
            const int32_t i = int32_t(std::lround((s.x + 150.0f) / 10.0f));
            const int32_t j = int32_t(std::lround((s.z + 110.0f) / 10.0f));
            EXPECT_FLOAT_EQ(s.x, 10.0f * float(i) - 150.0f) << "the low corner";
            EXPECT_LE(std::abs(i - c), 1);
            EXPECT_LE(std::abs(j - w), 1);
            EXPECT_TRUE(i >= 0 && i < 43 && j >= 0 && j < 25);
        }
        EXPECT_EQ(Played(0x4002Fu), 1u);
        // Stamina and one piece of seed are spent per use, not per cell. The row at x 500 sows
        // nothing and still pays both.
        EXPECT_EQ(Spent(), (std::vector<std::pair<int32_t, int32_t>>{{-2, 0}}));
        EXPECT_EQ(services.piecesTaken, 1);
        ExpectIdleWithoutTool();
    }
    // The seed effect once, past frame 27.
    Reset();
    player->SetPosition({5.0f, 0.0f, 5.0f, 1.0f});
    Run(60, &CPlayer::SowState);
    const Strings names = NewEffects();
    EXPECT_EQ(std::count(names.begin(), names.end(), "cha_012_useseed"), 1);

    // Item 75: soil ahead is sown at the front point itself.
    Reset();
    services.sown.clear();
    services.fieldTile = true;
    player->SetPosition({5.0f, 0.0f, 5.0f, 1.0f});
    // Read before the run, so that the expected point is the one the state starts with. Item 75
    // passes it on as it is, without moving it to a cell corner.
    const Eigen::Vector3f front = player->GetFrontPoint();
    Run(75, &CPlayer::SowState);
    ASSERT_EQ(services.sown.size(), 1u);
    EXPECT_EQ(services.sown[0], (CellServices::Sown{2, front.x(), front.z(), player->GetSeedItemId()}));
    // Item 75 takes its own path through the shared state: the sowing sound of the other seeds is
    // not played, while the stamina is still spent once.
    EXPECT_EQ(Played(0x4002Fu), 0u);
    EXPECT_EQ(Spent().size(), 1u);
    EXPECT_EQ(player->GetLiftModel(), nullptr);
    ExpectIdleWithoutTool();
}

TEST_F(HandTools, TheCallAtFrame27ReachesPetsBelowTheCapacityTheHorseAndTownspeople)
{
    services.hasPlayerSpot = true;
    // Pets are the map objects from 53 upward. With a capacity of 3 the call reaches 53, 54 and
    // 55, and the horse, object 58, is called on top of them.
    services.petCapacity = 3;
    player->ChangePlayerState(&CPlayer::CallState);
    int soundFrame = -1;
    for (int i = 0; i < 200 && player->GetStateFunction() == &CPlayer::CallState; ++i) {
        Frame();
        // Notes just the first frame with the sound. The count after the loop then shows that it
        // was not played again.
        if (soundFrame < 0 && Played(0x40002u) != 0) soundFrame = i;
    }
    // Motion 111 at speed 2: frame 27 on the fifteenth frame.
    EXPECT_EQ(soundFrame, 14);
    EXPECT_EQ(Played(0x40002u), 1u);
    EXPECT_EQ(services.called, (std::vector<int32_t>{53, 54, 55, 58}));
    ASSERT_EQ(services.villagersCalled.size(), 45u);
    EXPECT_EQ(services.villagersCalled.front().first, 1);
    EXPECT_EQ(services.villagersCalled.back().first, 45);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    // Without the player's map object nobody hears it.
    services.called.clear();
    // The sound is still expected, since it belongs to the motion. What depends on the player's
    // spot is whether the animals are called.
    services.hasPlayerSpot = false;
    sound.played.clear();
    player->ChangePlayerState(&CPlayer::CallState);
    for (int i = 0; i < 200 && player->GetStateFunction() == &CPlayer::CallState; ++i) Frame();
    EXPECT_EQ(Played(0x40002u), 1u);
    EXPECT_TRUE(services.called.empty());
}

} // namespace
