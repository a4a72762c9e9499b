/*
 * Drives the player's per-frame action input against a fake set of services and checks what comes
 * out. A test writes plain fields on the services, places characters or farm tiles, sets a pad
 * state and calls one player method. It then reads the player's state function and state bits, and
 * the calls the services recorded. Dispatch is the base fixture, Tools adds farm cells to it, and
 * Charge adds an effect manager. The player reads the services, the character manager and the pad,
 * so the fixtures must set these before the call and undo what outlives the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "charafakes.h"
#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/talk/cadvscene.h"
#include "npcfixture.h"
#include "peb/pebwriter.h"
#include "render/fade/ctaskfade.h"
#include "spawnplayer.h"
#include "sys/input/cperipheral.h"
#include "sys/releasedeferred.h"
#include "sys/sound/gamesound.h"

namespace {

using Tile = CharaServices::FieldTileInfo;

// The services the dispatch and the tools read, as a test sets them.
class DispatchServices : public charatest::FakeCharaServices {
public:
    bool CanPlayerObjectTalk() const override { return talkAllowed; }
    void SetPlayerTalkIndex(int32_t index) override { talkIndices.push_back(index); }
    int32_t GetPlayerObjectCondition() const override { return objectCondition; }
    void SetPlayerObjectCondition(int32_t code) override { objectCondition = code; }
    void SetScriptVar(uint32_t id, int32_t value) override { vars[id] = value; }
    bool GetHorseGrown(bool& grown) const override
    {
        grown = grownHorse;
        return true;
    }
    bool IsEventLocked() const override { return eventLocked; }
    int32_t GetEquippedToolId() const override { return tool; }
    // The direction is recorded before the answer is chosen, so refused cycles count too. The
    // equipped tool changes to nextTool only when the answer is 0.
    int32_t CycleEquippedTool(int32_t direction) override
    {
        cycles.push_back(direction);
        if (cycleAnswer == 0) tool = nextTool;
        return cycleAnswer;
    }
    // The tool argument is ignored: one water level serves whichever can is asked about.
    int32_t GetCanWater(int32_t) const override { return canWater; }
    // Records the tool id it was asked about even when nothing is due, so a test can tell a
    // refusal by the service from a question that was never put.
    bool RaiseDueToolSkillLevel(int32_t t) override
    {
        raised.push_back(t);
        return skillDue;
    }
    // An item the test did not list gets class -1, which differs from the food and drink classes 0
    // and 1 used below.
    int32_t GetItemClass(int32_t item) const override
    {
        const auto it = itemClasses.find(item);
        return it != itemClasses.end() ? it->second : -1;
    }
    // Keeps the probed point as well as answering, so a test can check how far ahead and in which
    // direction the player looked. The list is mutable because the method is const.
    bool IsWaterAt(float x, float z) const override
    {
        waterProbes.push_back({x, z});
        return waterAhead;
    }
    // Farm cells of 10 units from (-150, -110).
    bool GetFieldTileAt(float x, float z, Tile& out) const override
    {
        // floor rather than a bare cast keeps points just outside the field out of cell 0: x =
        // -151 gives -0.1, which floors to -1 but would cast to 0. Inside, x = -143 gives 0.7 and
        // so cell 0.
        const int32_t i = int32_t(std::floor((x + 150.0f) / 10.0f));
        const int32_t j = int32_t(std::floor((z + 110.0f) / 10.0f));
        const auto it = tiles.find({i, j});
        // A cell with no entry counts as no tile at all, and out is left as it was.
        if (it == tiles.end()) return false;
        out = it->second;
        // The cell's own indices are filled in here, so tests need not repeat the map key inside
        // the tile.
        out.i = i;
        out.j = j;
        return true;
    }
    bool GetFieldCameraPosition(float& x, float& y, float& z) const override
    {
        // With no camera set the three outputs are left untouched, so the caller has to look at
        // the return value.
        if (!camera) return false;
        x = camera->x();
        y = camera->y();
        z = camera->z();
        return true;
    }
    bool IsEquipPanelShown() const override { return panelShown; }
    int32_t GetEquipPanelTouchRequest() const override { return tap; }
    void PlayEquipPanelSlide(bool left) override { slides.push_back(left ? "SlideLeft" : "SlideRight"); }
    void ClearRuckCellSelection() override { ++ruckCellClears; }
    // The index goes straight into a two-element array, as it does for the goal flags and
    // conditions, so just 0 and 1 may be asked for.
    int32_t CountKeptSpecialFinds(int32_t mine) const override { return kept[mine]; }
    bool IsItemRecorded(int32_t item) const override { return recorded.count(item) != 0; }
    bool OwnsUniqueItem(int32_t item) const override { return owned.count(item) != 0; }
    bool GetAreaGoalFlag(int32_t group, int32_t flag) const override { return goalFlags[group][flag]; }
    void SetAreaGoalFlag(int32_t group, int32_t flag) override { goalFlags[group][flag] = true; }
    bool AreAreaGoalConditionsMet(int32_t group) const override { return goalConditions[group]; }
    bool GetGameClock(int32_t& h, int32_t& m) const override
    {
        h = hour;
        m = minute;
        return true;
    }

    bool talkAllowed = true;
    std::vector<int32_t> talkIndices;
    int32_t objectCondition = 0;
    std::map<uint32_t, int32_t> vars;
    bool grownHorse = false;
    bool eventLocked = false;
    // 103 stands for no tool equipped. The ids the tests use for real tools lie below it.
    int32_t tool = 103;
    int32_t nextTool = 103;
    // 0 means the cycle succeeded. The tests also use 1 and 2, both of them refusals that leave
    // the tool unchanged.
    int32_t cycleAnswer = 0;
    std::vector<int32_t> cycles;
    int32_t canWater = 0;
    bool skillDue = false;
    std::vector<int32_t> raised;
    std::map<int32_t, int32_t> itemClasses;
    bool waterAhead = false;
    mutable std::vector<std::pair<float, float>> waterProbes;
    // Farm tiles by cell (i, j). It starts empty, so a test sees a field without tiles until it
    // adds some.
    std::map<std::pair<int32_t, int32_t>, Tile> tiles;
    std::optional<Eigen::Vector3f> camera;
    bool panelShown = true;
    int32_t tap = 0;
    std::vector<std::string> slides;
    int ruckCellClears = 0;
    int32_t kept[2] = {0, 0};
    std::set<int32_t> recorded;
    std::set<int32_t> owned;
    // The flags start as set, so no goal script is due by default. A test clears one flag to arm
    // exactly that goal.
    bool goalFlags[2][2] = {{true, true}, {true, true}};
    bool goalConditions[2] = {false, false};
    // Ten o'clock lies inside the hours of both timed tools tested below, so tests that don't care
    // about the clock aren't refused by it.
    int32_t hour = 10;
    int32_t minute = 0;
};

// The player with the later work's candidates telling that they were
// tried, and its inner fields reachable.
class TestPlayer : public CPlayer {
public:
    void SetCondition(int32_t code) { m_condition = code; }
    int32_t GetCondition() const { return m_condition; }
    void SetFrontPoint(const Eigen::Vector3f& p) { m_frontPoint = p; }
    // Gives the player an empty character as its body model, so the charge tests have a model
    // without loading one.
    void GiveBody() { m_bodyModel = std::make_unique<CCharaBase>(); }
    void SetEventRun(bool on) { m_eventRun = on ? 1 : 0; }
    // Position and flag must be set together: the event move takes the target up by its flag and
    // clears that flag once it has moved.
    void SetTargetPoint(const Eigen::Vector3f& p)
    {
        m_targetPosition = p;
        m_hasTarget = 1;
    }

    // The dismount's answer can be set because a true one ends the dispatch early. The other
    // stubbed candidates with an answer say false, so the dispatcher goes on to the next.
    bool TryDismountHorse() override { return Tried("dismount", dismount); }
    bool TryThrow() override { return Tried("throw", false); }
    bool TryPickUp() override { return Tried("pickup", false); }
    bool CheckGroundAttribute() override { return Tried("ground", false); }
    bool TryPutDown() override { return Tried("putdown", false); }
    void UpdateActionGuide() override { tried.push_back("guide"); }
    void HandleItemBarRequest() override { tried.push_back("itembar"); }
    // Counted apart from the tried list, because mounting is reached through a talk and isn't a
    // candidate of its own.
    void StartMountHorse() override { ++mounts; }

    // Writes the name down before answering, so the list shows the order of the attempts whatever
    // they return.
    bool Tried(const char* name, bool answer)
    {
        tried.push_back(name);
        return answer;
    }
    bool dismount = false;
    int mounts = 0;
    std::vector<std::string> tried;
};

// The mask of one button number. It matches the binding set in the fixture's constructor, so
// Bit(7) is what the player sees as button 7.
constexpr uint32_t Bit(int button) { return 1u << button; }

// Base fixture: a farm map with a player on foot, no buttons pressed and no event running. Tests
// change what they need from there.
class Dispatch : public ::testing::Test {
protected:
    Dispatch()
    {
        // Binds logical button n to pad bit n, which lets a test name buttons by number through
        // Bit. The second callback answers 0 for every button.
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        services.mainGame = true;
        services.hasPlayerObject = true;
        // Map 2 lies outside the mine maps, so the goal check stays quiet unless a test moves the
        // player there.
        services.mapId = 2;
        services.farmArea = true;
        // Sound state is kept outside the fixture, so it is reset here to keep one test's sounds
        // from affecting the next one's counts.
        ResetGameSoundState();
    }
    // The binding source was set through a free function and would outlive the fixture, so an
    // empty one replaces it.
    ~Dispatch() override { pel::SetButtonBindingSource({}); }

    // Buttons pressed this frame and buttons held.
    void Press(uint32_t pressed, uint32_t held = 0)
    {
        // A button pressed this frame is also down, so the pressed bits are merged into the held
        // mask. The state stays until the next Press, which is why several calls in a row can act
        // on the same press.
        peripheral.GetPadState(0)->SetState(0, pressed | held, pressed, 0, 0);
    }
    // Puts a character on the ground plane at (x, z) into the shared manager. Code and kind decide
    // how the player treats it, and key is the map object index the talk index is worked out from.
    CCharaBase* Spawn(int32_t code, int32_t kind, int32_t key, float x, float z, bool shown = true)
    {
        CCharaBase* chara = charatest::SpawnAs<CCharaBase>(CCharaMng::GetInstance(), kind);
        chara->SetCharaCode(code, kind);
        chara->SetMapObjectIndex(key);
        chara->SetShown(shown);
        chara->SetPosition({x, 0.0f, z, 1.0f});
        return chara;
    }
    // Just the script numbers of the queued requests, in the order they were queued, for tests
    // that don't care about the arguments.
    std::vector<int32_t> Scripts() const
    {
        std::vector<int32_t> out;
        for (const auto& q : services.queued) out.push_back(q.script);
        return out;
    }

    // Members are destroyed in reverse order, so the player, declared last, goes first while the
    // services, the state view and the pad still exist. Keep it last.
    pel::CPeripheral peripheral;
    charatest::FakeStateView state;
    DispatchServices services;
    charatest::ActivePlayer<TestPlayer> player;
};

// --- the dispatcher ---

TEST_F(Dispatch, ACoveredScreenBlocksEveryButtonUntilTheFadeHasRun)
{
    pel::CTaskFade fade;
    fade.StartFade(pel::CTaskFade::kToBlack, 0, 31, 31, 0);
    // Both checks are preconditions: the screen must be fully covered while the fade is still
    // running, or the blocked branch below wouldn't be the one under test.
    ASSERT_GE(fade.GetFadeLevel(), 1.0f);
    ASSERT_FALSE(fade.IsDone());
    player->SetCondition(36);
    Press(Bit(7) | Bit(9) | Bit(2));
    EXPECT_EQ(player->HandleActionInput(), CPlayer::kActionTaken);
    // Not even the dismount or the action guide is reached, and the condition is kept for a later
    // frame.
    EXPECT_TRUE(player->tried.empty());
    EXPECT_EQ(player->GetCondition(), 36);

    // Finished: only the dismount, the tool result and the condition.
    fade.Update(1.0f / 60.0f);
    ASSERT_TRUE(fade.IsDone());
    EXPECT_EQ(player->HandleActionInput(), CPlayer::kActionTaken);
    // The guide is missing from the list: with a finished fade present the dispatcher skips it and
    // the candidates that come after the dismount.
    EXPECT_EQ(player->tried, std::vector<std::string>{"dismount"});
    EXPECT_EQ(Scripts(), std::vector<int32_t>{1012});
    EXPECT_EQ(player->GetCondition(), 0);

    // A dismount ends it before the condition is looked at.
    player->tried.clear();
    player->dismount = true;
    player->SetCondition(37);
    EXPECT_EQ(player->HandleActionInput(), CPlayer::kActionTaken);
    // The condition survives because the dismount returned first, so it can still be taken on a
    // later frame.
    EXPECT_EQ(player->GetCondition(), 37);
}

TEST_F(Dispatch, WithoutAFadeTheCandidatesRunInOrderAndTheButtonBitsFollow)
{
    Press(0);
    EXPECT_EQ(player->HandleActionInput(), CPlayer::kActionNone);
    // The order matters because the first candidate that answers true ends the dispatch. Talk,
    // tool use and tool switch run for real here and leave no entry, as no button is pressed.
    const std::vector<std::string> order = {"guide", "dismount", "throw", "pickup", "ground", "putdown", "itembar"};
    EXPECT_EQ(player->tried, order);
}

TEST_F(Dispatch, PushingTriesOnlyTheConditionAndTheGoals)
{
    player->SetStateBit(CPlayer::kBitPushing);
    Press(Bit(7) | Bit(9));
    // On map 2 no goal can be due, so the two pressed buttons have no effect and the answer is
    // none.
    EXPECT_EQ(player->HandleActionInput(), CPlayer::kActionNone);
    EXPECT_TRUE(player->tried.empty());

    // A mine map, nine finds kept and the first flag cleared make the first group's find goal due,
    // and pushing doesn't hold it back.
    services.mapId = 70;
    services.kept[0] = 9;
    services.goalFlags[0][0] = false;
    EXPECT_EQ(player->HandleActionInput(), CPlayer::kActionTaken);
    EXPECT_EQ(Scripts(), std::vector<int32_t>{1134});
}

TEST_F(Dispatch, TheFacingLockAndRunBitsFollowTheButtons)
{
    struct Row {
        uint32_t held;
        bool riding;
        bool frozen;
        bool slowWalk;
        bool run;
    };
    // Button 10 asks for the slow walk and button 11 for the run. On foot button 10 wins when both
    // are held; riding ignores it, so the same pair gives the run; while the game is frozen
    // neither bit is set.
    const Row rows[] = {
        {Bit(10), false, false, true, false},
        {Bit(10) | Bit(11), false, false, true, false},
        {Bit(10), true, false, false, false},
        {Bit(11), false, false, false, true},
        {Bit(10) | Bit(11), true, false, false, true},
        {Bit(10) | Bit(11), false, true, false, false},
        {0, false, false, false, false},
    };
    for (const Row& row : rows) {
        // Both bits are set beforehand, so a false in the table proves that the dispatcher clears
        // them and not merely that it never set them.
        player->SetStateBit(CPlayer::kBitSlowWalk);
        player->SetStateBit(CPlayer::kBitRunHeld);
        player->SetStateBitTo(CPlayer::kBitRiding, row.riding);
        services.frozen = row.frozen;
        Press(0, row.held);
        EXPECT_EQ(player->HandleActionInput(), CPlayer::kActionNone);
        EXPECT_EQ(player->TestStateBit(CPlayer::kBitSlowWalk), row.slowWalk) << row.held << row.riding << row.frozen;
        EXPECT_EQ(player->TestStateBit(CPlayer::kBitRunHeld), row.run) << row.held << row.riding << row.frozen;
    }
}

TEST_F(Dispatch, ButtonEightPutsTheCarriedItemAwayOnFootOnly)
{
    player->SetStateBit(CPlayer::kBitCarrying);
    player->SetStateBit(CPlayer::kBitRiding);
    Press(Bit(8));
    EXPECT_EQ(player->HandleActionInput(), CPlayer::kActionNone);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);

    player->ClearStateBit(CPlayer::kBitRiding);
    // The press of button 8 is still in the pad state, so leaving the horse is the one change
    // between the refused and the accepted call.
    EXPECT_EQ(player->HandleActionInput(), CPlayer::kActionTaken);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::PutAwayState);
    EXPECT_EQ(services.ruckCellClears, 1);
}

// --- the condition ---

TEST_F(Dispatch, EachConditionWritesItsValueAndQueuesTheScript)
{
    // Declared before any condition is taken, so the sounds played from here on are recorded.
    npctest::NpcSound sound;
    // The values fall by 4 for each code in two runs: 36 to 39 give 262 - 4 * (code - 36), so 38
    // gives 254, and 40 to 42 give 290 - 4 * (code - 40), so 42 gives 282.
    const std::pair<int32_t, int32_t> rows[] = {{36, 262}, {37, 258}, {38, 254}, {39, 250},
                                                {40, 290}, {41, 286}, {42, 282}};
    for (const auto& [condition, value] : rows) {
        // Each row starts from empty records, so a value or script left over from the row before
        // can't pass for this one's.
        services.queued.clear();
        services.vars.clear();
        sound.played.clear();
        ResetGameSoundState();
        player->SetCondition(condition);
        EXPECT_TRUE(player->TakePendingForcedEvent());
        EXPECT_EQ(services.vars[17], value);
        EXPECT_EQ(services.queued, (std::vector<charatest::FakeCharaServices::Queued>{{1012, 0, 0}}));
        EXPECT_EQ(sound.played, std::vector<uint32_t>{0x40086});
        EXPECT_EQ(player->GetCondition(), 0);
    }
    // 0 is no condition, and 35 and 43 are the first codes outside the range 36 to 42 on either
    // side.
    for (const int32_t other : {0, 35, 43}) {
        player->SetCondition(other);
        EXPECT_FALSE(player->TakePendingForcedEvent()) << other;
    }
}

TEST_F(Dispatch, ConditionThirtyNineWhileCarryingEmptiesTheHandsFirst)
{
    player->SetStateBit(CPlayer::kBitCarrying);
    player->SetActionCode(5);
    // The carried item shows in two places, the selection and the hands, and the condition has to
    // empty both.
    services.selectedItem = 200;
    services.hands = {200, 1};
    player->SetCondition(39);
    EXPECT_TRUE(player->TakePendingForcedEvent());
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitCarrying));
    // 421 is the item id both places hold once nothing is carried.
    EXPECT_EQ(services.selectedItem, 421);
    EXPECT_EQ(services.hands.first, 421);
    EXPECT_EQ(player->GetActiveToolId(), 103);
    EXPECT_EQ(services.vars[17], 250);
}

TEST_F(Dispatch, TheMapObjectsConditionIsTakenOnlyInItsRange)
{
    // 43 is one past the last valid code. It is neither taken nor cleared on the map object.
    services.objectCondition = 43;
    player->TakeMapObjectCondition();
    EXPECT_EQ(player->GetCondition(), 0);
    EXPECT_EQ(services.objectCondition, 43);
    services.objectCondition = 42;
    player->TakeMapObjectCondition();
    EXPECT_EQ(player->GetCondition(), 42);
    // Taking the code sets the map object's back to 0, so the same condition isn't taken again on
    // the next call.
    EXPECT_EQ(services.objectCondition, 0);
    EXPECT_TRUE(player->IsExhausted());
}

// --- the mine groups' goals ---

TEST_F(Dispatch, TheGoalScriptsRunOnTheMineMapsOnceEach)
{
    services.kept[0] = 9;
    services.goalFlags[0][0] = false;
    // 60 and 573 are the first maps outside on either side: the goals are checked from map 61 to
    // map 572.
    for (const int32_t map : {60, 573, 2}) {
        services.mapId = map;
        EXPECT_FALSE(player->CheckAreaGroupGoals()) << map;
    }
    services.mapId = 61;
    // The goal sets its own flag through the services when it queues the script, and that is what
    // makes the second call answer false.
    EXPECT_TRUE(player->CheckAreaGroupGoals());
    EXPECT_FALSE(player->CheckAreaGroupGoals()) << "its flag is set now";
    EXPECT_EQ(Scripts(), std::vector<int32_t>{1134});

    // The first group's goal: every item recorded, 392 and 393 owned, the
    // further conditions met.
    services.goalFlags[0][1] = false;
    services.recorded = {82, 286, 287, 288, 289, 290, 291, 292, 297};
    services.owned = {392, 393};
    EXPECT_FALSE(player->CheckAreaGroupGoals()) << "the conditions are not met";
    // The requirements are withheld one at a time, so each refusal can be laid to the one that is
    // missing.
    services.goalConditions[0] = true;
    services.owned = {392};
    EXPECT_FALSE(player->CheckAreaGroupGoals()) << "393 is not owned";
    services.owned = {392, 393};
    EXPECT_TRUE(player->CheckAreaGroupGoals());
    EXPECT_FALSE(player->CheckAreaGroupGoals());
    EXPECT_EQ(Scripts(), (std::vector<int32_t>{1134, 1163}));

    // The second group, on the maps 317 to 572.
    services.mapId = 572;
    services.kept[1] = 9;
    services.goalFlags[1][0] = false;
    EXPECT_TRUE(player->CheckAreaGroupGoals());
    services.goalFlags[1][1] = false;
    services.goalConditions[1] = true;
    services.owned = {391};
    // Map, conditions and the owned item 391 are all in place, but recorded still holds the first
    // group's items, which don't cover the second group's list.
    EXPECT_FALSE(player->CheckAreaGroupGoals()) << "the second list is longer";
    services.recorded = {82,  286, 295, 296, 293, 294, 298, 299, 300, 301,
                         302, 303, 304, 305, 396, 397, 398, 399, 400};
    EXPECT_TRUE(player->CheckAreaGroupGoals());
    EXPECT_EQ(Scripts(), (std::vector<int32_t>{1134, 1163, 1136, 1164}));

    // Running blocks it.
    services.goalFlags[1][0] = false;
    // The cleared flag alone would make script 1136 due again, so the refusal comes from the run
    // bit.
    player->SetStateBit(CPlayer::kBitRunHeld);
    EXPECT_FALSE(player->CheckAreaGroupGoals());
}

TEST_F(Dispatch, WithoutARecordTheGoalFlagsReadAsSet)
{
    // The plain base class, not the fake: its defaults report the flags as set and the conditions
    // as unmet, so no goal script can become due from it.
    CharaServices none;
    EXPECT_TRUE(none.GetAreaGoalFlag(0, 0));
    EXPECT_TRUE(none.GetAreaGoalFlag(1, 1));
    EXPECT_FALSE(none.AreAreaGoalConditionsMet(0));
}

// --- talks ---

TEST_F(Dispatch, TheTalkIndexComesFromTheTargetsKey)
{
    // The index counts from the start of the key's range: 53 to 57 give key - 53, 60 to 67 give
    // key - 60, and 68 to 83 give key - 68, so 83 gives 15. Keys outside these ranges, such as 12
    // and 58, give 0.
    const std::pair<int32_t, int32_t> rows[] = {{53, 0}, {57, 4}, {60, 0}, {67, 7}, {68, 0}, {83, 15}, {12, 0},
                                                {58, 0}};
    for (const auto& [key, index] : rows) {
        CCharaBase* target = Spawn(10, 2, key, 1.0f, 0.0f);
        services.talkIndices.clear();
        // Puts another event action in place first. Without it the one left from the row before
        // would satisfy the check for TalkFaceState.
        player->RequestAction(&CPlayer::EventMoveAction);
        Press(Bit(7));
        EXPECT_TRUE(player->TryTalk()) << key;
        EXPECT_EQ(services.talkIndices, std::vector<int32_t>{index}) << key;
        EXPECT_EQ(player->GetEventAction(), &CPlayer::TalkFaceState);
        EXPECT_TRUE(player->GetTalkFlag());
        EXPECT_EQ(player->GetTalkSpeakerId(), target->GetCharaKey());
        EXPECT_EQ(target->GetStateFn(), &CCharaBase::TalkFaceState);
        EXPECT_TRUE(player->TestStateBit(CPlayer::kBitActionProbe));
        // The target must go before the next row: of two characters at the same distance the
        // earlier one is found, so the old target would be talked to again.
        CCharaMng::GetInstance()->DeleteChara(target);
    }
}

TEST_F(Dispatch, TheGrownHorseIsMountedWithEmptyHandsOnly)
{
    // Code 57 with kind 6 is the horse. Its key 58 lies outside the talk ranges, which is why the
    // younger horse below gets talk index 0.
    Spawn(57, 6, 58, 1.0f, 0.0f);
    services.grownHorse = true;
    Press(Bit(7));
    player->SetStateBit(CPlayer::kBitCarrying);
    EXPECT_FALSE(player->TryTalk());
    // The probe bit stays clear, so the press isn't used up by a refused mount.
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitActionProbe));
    EXPECT_EQ(player->mounts, 0);

    player->ClearStateBit(CPlayer::kBitCarrying);
    EXPECT_TRUE(player->TryTalk());
    EXPECT_EQ(player->mounts, 1);
    // Mounting ends the attempt before any talk index is set.
    EXPECT_TRUE(services.talkIndices.empty());

    // A younger horse talks as an animal does.
    services.grownHorse = false;
    EXPECT_TRUE(player->TryTalk());
    EXPECT_EQ(services.talkIndices, std::vector<int32_t>{0});
}

TEST_F(Dispatch, ATalkIsRefusedWhileRunningAndWithoutATalkableTarget)
{
    CCharaBase* target = Spawn(10, 2, 12, 1.0f, 0.0f);
    // Button 11 is held, so the player counts as running although the target stands in reach.
    Press(Bit(7), Bit(11));
    EXPECT_FALSE(player->TryTalk());
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitActionProbe));

    Press(0);
    EXPECT_FALSE(player->TryTalk()) << "button 7 not pressed";
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitActionProbe));

    Press(Bit(7));
    target->SetCharaCode(10, 4);
    EXPECT_FALSE(player->TryTalk()) << "kind 4 does not talk";
    // Kind 9 talks only when the services allow it, so here the refusal comes from talkAllowed and
    // not from the kind.
    target->SetCharaCode(10, 9);
    services.talkAllowed = false;
    EXPECT_FALSE(player->TryTalk()) << "the map object does not talk now";
    EXPECT_TRUE(services.talkIndices.empty());
}

TEST_F(Dispatch, TheFacingSearchFindsTheNearestShownCharacter)
{
    // The probe stands one unit from the player along (cos yaw, sin yaw).
    player->SetYaw(0.0f);
    EXPECT_EQ(player->FindFacingCharacter(), nullptr);
    // Stands exactly on the probe point and is shown, yet must be passed over because of its code
    // 84.
    CCharaBase* wild = Spawn(84, 2, 20, 1.0f, 0.0f);
    CCharaBase* hidden = Spawn(10, 2, 21, 1.0f, 0.0f, false);
    // This character and the next stand 5 units to either side of the probe point (1, 0), so their
    // distances are equal and the order of spawning decides.
    CCharaBase* first = Spawn(11, 2, 22, 1.0f, 5.0f);
    CCharaBase* same = Spawn(12, 2, 23, 1.0f, -5.0f);
    CCharaBase* far = Spawn(13, 2, 24, 13.0f, 0.0f);
    EXPECT_EQ(player->FindFacingCharacter(), first) << "equal distance: the earlier one";
    // The search also marks the character it returns as targeted. Those it passes over stay
    // unmarked.
    EXPECT_TRUE(first->IsTargeted());
    EXPECT_FALSE(same->IsTargeted());
    EXPECT_FALSE(wild->IsTargeted());
    EXPECT_FALSE(hidden->IsTargeted());

    // The nearer two must go before the far one can be found at all.
    CCharaMng::GetInstance()->DeleteChara(first);
    CCharaMng::GetInstance()->DeleteChara(same);
    EXPECT_EQ(player->FindFacingCharacter(), nullptr) << "12 units is out of reach for radii of 5";
    // The limit of 12 is itself out of reach: at x = 13 the distance from the probe is 12 and
    // fails, at 12.99 it is 11.99 and succeeds.
    far->SetPosition({12.99f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(player->FindFacingCharacter(), far);

    // Turned a quarter: the probe moves to (0, 1).
    far->SetPosition({0.0f, 0.0f, 12.5f, 1.0f});
    // From the turned probe the character is 11.5 away and in reach. From the old probe (1, 0) it
    // would be about 12.54 away, so finding it proves that the probe turned.
    player->SetYaw(std::numbers::pi_v<float> / 2.0f);
    EXPECT_EQ(player->FindFacingCharacter(), far);
}

TEST_F(Dispatch, ThePlayersTalkTurnsToThePartnerUntilTheEventEnds)
{
    CCharaBase* partner = Spawn(10, 2, 12, 10.0f, 0.0f);
    EXPECT_TRUE(player->StartTalk(partner));
    EXPECT_EQ(player->GetEventAction(), &CPlayer::TalkFaceState);
    // Starting a talk only sets up the facing state; the conversation itself doesn't count as
    // started yet.
    EXPECT_FALSE(player->IsTalkStarted());

    // No conversation scene: the talk ends at once.
    services.frozen = true;
    // The game is frozen as in a running event, so it is the lack of a conversation scene that
    // ends the talk here.
    player->ExecState();
    EXPECT_FALSE(player->GetTalkFlag());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
}

// A bare conversation scene. Its existence is enough for the player to see a conversation as
// running, so a local object in a test stands in for one.
class PlayerTalkOverlay : public CAdvScene {};

TEST_F(Dispatch, WhileTheConversationRunsThePlayerTurnsAFifthOfTheWayAFrame)
{
    CCharaBase* partner = Spawn(10, 2, 12, 10.0f, 0.0f);
    player->SetYaw(0.0f);
    player->StartTalk(partner);
    PlayerTalkOverlay overlay;
    services.frozen = true;
    player->ExecState();
    // The partner on the +x side asks for a yaw of a quarter turn, and the first frame covers 0.2
    // of it. The second adds a fifth of the remaining 0.8, which makes 0.36.
    EXPECT_NEAR(player->GetYaw(), 0.2f * std::numbers::pi_v<float> / 2.0f, 1e-5f);
    EXPECT_TRUE(player->GetTalkFlag());
    player->ExecState();
    EXPECT_NEAR(player->GetYaw(), 0.36f * std::numbers::pi_v<float> / 2.0f, 1e-5f);

    // The event is over: idle.
    services.frozen = false;
    // Called directly, with the scene still alive: the end of the event alone is enough to finish
    // the talk.
    player->TalkFaceState();
    EXPECT_FALSE(player->GetTalkFlag());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
}

TEST_F(Dispatch, MessageWaitHoldsWhileTheEventRuns)
{
    player->ChangePlayerState(&CPlayer::MessageWaitState);
    player->SetTalkFlag(true);
    services.frozen = true;
    player->MessageWaitState();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::MessageWaitState);
    services.frozen = false;
    // The waiting state clears the talk flag itself on its way back to idle, so nothing else has
    // to.
    player->MessageWaitState();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->GetTalkFlag());
}

// --- the event move ---

TEST_F(Dispatch, TheEventMoveWalksOnTheThirdFrameAndStandsOnTheSixth)
{
    player->RequestAction(&CPlayer::EventMoveAction);
    // The target moves one unit on each frame, because the event move uses a target up as soon as
    // it has stepped there. The walk motion, 1, starts on the third moving frame in a row, so a
    // single nudge doesn't start it.
    for (int frame = 1; frame <= 3; ++frame) {
        player->SetTargetPoint(Eigen::Vector3f(float(frame), 0.0f, 0.0f));
        player->EventMoveAction();
        EXPECT_EQ(player->GetEventMotion(), frame == 3 ? 1 : 0) << frame;
        EXPECT_FALSE(player->HasTarget());
        EXPECT_FLOAT_EQ(player->GetPosition().x, float(frame));
    }
    // No target is given now. Five still frames keep the walk motion and the sixth returns to 0,
    // which bridges short gaps between targets.
    for (int frame = 1; frame <= 6; ++frame) {
        player->EventMoveAction();
        EXPECT_EQ(player->GetEventMotion(), frame == 6 ? 0 : 1) << frame;
    }

    // A target yaw turns by 0.3 of the way a frame.
    player->SetYaw(0.0f);
    player->SetTargetYaw(1.0f, false);
    player->EventMoveAction();
    EXPECT_NEAR(player->GetYaw(), 0.3f, 1e-5f);

    // A pose of its own: nothing moves.
    player->SetStateBit(CPlayer::kBitSpecialPose);
    player->SetTargetPoint(Eigen::Vector3f(50.0f, 0.0f, 0.0f));
    player->EventMoveAction();
    // The target isn't used up, so it is still there once the pose ends. The position stays at 3,
    // where the third walking frame left it.
    EXPECT_TRUE(player->HasTarget());
    EXPECT_FLOAT_EQ(player->GetPosition().x, 3.0f);
}

TEST_F(Dispatch, EnteringAnEventOutsideABusyActionStartsTheEventMoveAtZero)
{
    // The request of the event move clears the motion the change marked.
    player->RequestAction(&CPlayer::TalkFaceState);
    // Frozen means an event is running. The player is idle, so executing its state replaces the
    // requested action with the event move.
    services.frozen = true;
    player->ExecState();
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction);
    EXPECT_EQ(player->GetEventMotion(), 0);
}

// --- model keys ---

TEST(CharaModelKey, TheRosterNamesCodesOneToEightySeven)
{
    // Codes count from 1, so 0 has no model key, just like 88 and negative codes.
    EXPECT_EQ(GetCharaModelKey(0), nullptr);
    EXPECT_EQ(GetCharaModelKey(88), nullptr);
    EXPECT_EQ(GetCharaModelKey(-1), nullptr);
    EXPECT_STREQ(GetCharaModelKey(45), "ch_050_02");
    EXPECT_STREQ(GetCharaModelKey(1), "ch_000_00");
    EXPECT_STREQ(GetCharaModelKey(87), "an_023_00");

    char out[16];
    // Filling the buffer first makes an untouched one recognisable.
    std::memset(out, 'x', sizeof out);
    CopyCharaModelKey(45, out, sizeof out);
    EXPECT_STREQ(out, "ch_050_02");
    std::memset(out, 'x', sizeof out);
    CopyCharaModelKey(88, out, sizeof out);
    // The key has 9 characters and needs 10 bytes with its terminator, so a size of 9 is one too
    // small and nothing is written, not even a shortened key.
    CopyCharaModelKey(45, out, 9);
    EXPECT_EQ(out[0], 'x') << "nothing for a code outside, nor into a buffer too small";
}

// --- the tool button ---

class Tools : public Dispatch {
protected:
    // The player on farm cell (c, r).
    void StandOnCell(int32_t c, int32_t r)
    {
        // The centre of a cell: cell (0, 0) covers -150 to -140 by -110 to -100, so its centre is
        // (-145, -105).
        player->SetPosition({10.0f * float(c) - 145.0f, 0.0f, 10.0f * float(r) - 105.0f, 1.0f});
    }
    // A tile with the given soil: 0 is untilled, 1 and 2 can be sown. With empty false the cell is
    // already taken.
    static Tile Soil(uint32_t soil, bool empty = true)
    {
        Tile t;
        t.soil = soil;
        t.empty = empty;
        return t;
    }
};

TEST_F(Tools, NothingEquippedOrCarriedFallsThroughToTheLaterCandidates)
{
    Press(Bit(9));
    EXPECT_FALSE(player->UseTool());
    EXPECT_EQ(player->HandleActionInput(), CPlayer::kActionNone);
    // The item bar is the last candidate, so seeing it at the end shows that the pressed tool
    // button didn't stop the dispatch.
    EXPECT_EQ(player->tried.back(), "itembar");
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
}

TEST_F(Tools, TheCallButtonAloneEntersTheCallAndStillReportsNothing)
{
    Press(Bit(3));
    // The state changes although the answer is false, so the caller mustn't read false as meaning
    // that nothing happened.
    EXPECT_FALSE(player->UseTool());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::CallState);
}

TEST_F(Tools, ACarriedItemIsEatenWhenItIsFoodOrDrinkWhateverTheTool)
{
    // Tool 8 is the hoe. It would start on this button if the carried item didn't come first.
    services.tool = 8;
    services.selectedItem = 200;
    player->SetStateBit(CPlayer::kBitCarrying);
    Press(Bit(9));
    for (const int32_t itemClass : {0, 1}) {
        player->ChangePlayerState(&CPlayer::IdleState);
        // State and bit are reset for each class, so the checks below can't pass on what the first
        // round left behind.
        player->ClearStateBit(CPlayer::kBitItemUse);
        services.itemClasses[200] = itemClass;
        EXPECT_TRUE(player->UseTool());
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::EatHeldItemState);
        EXPECT_TRUE(player->TestStateBit(CPlayer::kBitItemUse));
    }
    player->ChangePlayerState(&CPlayer::IdleState);
    services.itemClasses[200] = 2;
    // Any other class uses nothing, and the equipped hoe doesn't step in while something is
    // carried.
    EXPECT_FALSE(player->UseTool());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
}

TEST_F(Tools, EachToolKindEntersItsState)
{
    struct Row {
        int32_t tool;
        CPlayer::StateFunction state;
        bool locksFacing;
    };
    const Row rows[] = {
        {0, &CPlayer::SickleState, true},   {7, &CPlayer::SickleState, true},  {8, &CPlayer::HoeState, true},
        {21, &CPlayer::AxeState, true},     {24, &CPlayer::HammerState, true}, {45, &CPlayer::FishingState, true},
        {48, &CPlayer::AnimalItemState, false}, {81, &CPlayer::BrushState, false},
        {82, &CPlayer::MilkerState, false}, {83, &CPlayer::ClippersState, false},
        {84, &CPlayer::CallOutState, false}, {86, &CPlayer::TalkToolState, false},
        {92, &CPlayer::TalkToolState, false}, {87, &CPlayer::ShowToolState, false},
        {91, &CPlayer::ShowToolState, false},
    };
    Press(Bit(9));
    for (const Row& row : rows) {
        player->ChangePlayerState(&CPlayer::IdleState);
        // Drops the yaw lock of the row before, so the check on turning shows what this tool does.
        player->ReleaseTargetYaw();
        player->SetYaw(0.5f);
        services.tool = row.tool;
        EXPECT_TRUE(player->UseTool()) << row.tool;
        EXPECT_EQ(player->GetStateFunction(), row.state) << row.tool;
        EXPECT_TRUE(player->TestStateBit(CPlayer::kBitToolInUse)) << row.tool;
        EXPECT_EQ(player->IsTurningToTarget(), row.locksFacing) << row.tool;
        if (row.locksFacing) {
            EXPECT_FLOAT_EQ(player->GetTargetYaw(), 0.5f);
        }
        (player.get()->*row.state)();
        if (row.state == &CPlayer::HoeState || row.state == &CPlayer::HammerState ||
            row.state == &CPlayer::SickleState || row.state == &CPlayer::AxeState) {
            // The charged tools' own states take the tool up and charge.
            EXPECT_EQ(player->GetStateFunction(), row.state);
            EXPECT_EQ(player->GetActiveToolId(), row.tool);
            // The charged tools are stopped midway here, so the test puts the player back itself.
            // A tool bit left set would spoil the next row.
            player->BackToIdle();
            player->ClearStateBit(CPlayer::kBitToolInUse);
            continue;
        }
        // The other states run their few steps, then go back to idle and
        // put the tool away.
        for (int i = 0; i < 600 && player->GetStateFunction() == row.state; ++i) (player.get()->*row.state)();
        // The loop above gives up after 600 steps, so a state that never ends fails here and
        // doesn't hang the test.
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState) << row.tool;
        EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse)) << row.tool;
    }
    // Ids below 103 that start no state: they answer false and leave the tool bit clear, so later
    // candidates get their turn.
    for (const int32_t other : {85, 93, 102}) {
        services.tool = other;
        EXPECT_FALSE(player->UseTool()) << other;
        EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse)) << other;
    }
}

TEST_F(Tools, TheCanRefillsAtWaterAheadEvenWhenFullAndAnEmptyOneEndsTheDispatch)
{
    services.tool = 33;
    // The can is full, and still the water ahead wins: refilling is tried before watering.
    services.canWater = 45;
    services.waterAhead = true;
    player->SetPosition({10.0f, 0.0f, 20.0f, 1.0f});
    player->SetYaw(std::numbers::pi_v<float> / 2.0f);
    Press(Bit(9));
    EXPECT_TRUE(player->UseTool());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::RefillCanState);
    ASSERT_EQ(services.waterProbes.size(), 1u);
    // The water is looked for 8.5 units ahead of the player: 10 + 8.5 along x at this yaw, with z
    // unchanged.
    EXPECT_NEAR(services.waterProbes[0].first, 18.5f, 1e-4f);
    EXPECT_NEAR(services.waterProbes[0].second, 20.0f, 1e-4f);

    player->ChangePlayerState(&CPlayer::IdleState);
    services.waterAhead = false;
    EXPECT_TRUE(player->UseTool());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::WateringState);

    player->ChangePlayerState(&CPlayer::IdleState);
    services.canWater = 0;
    // An empty can with no water ahead enters no state and leaves the tool bit clear, but the
    // answer is true, so the later candidates don't run.
    EXPECT_TRUE(player->UseTool()) << "the dispatch ends";
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
}

TEST_F(Tools, TheClockAndTheEventLockDecideTheTimedTools)
{
    Press(Bit(9));
    services.tool = 84;
    services.hour = 20;
    // From 20:00 on, tool 84 ends the dispatch without doing anything. At 19:59 it still works.
    EXPECT_TRUE(player->UseTool());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    services.hour = 19;
    services.minute = 59;
    EXPECT_TRUE(player->UseTool());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::CallOutState);

    player->ChangePlayerState(&CPlayer::IdleState);
    services.eventLocked = true;
    for (const int32_t tool : {86, 92}) {
        services.tool = tool;
        // Under the event lock these tools answer false, unlike tool 84 after hours, so the
        // dispatcher goes on.
        EXPECT_FALSE(player->UseTool()) << tool;
        EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
    }

    services.tool = 88;
    services.hour = 5;
    services.minute = 59;
    // Tool 88 works from 6:00, and one minute earlier it is refused. The event lock is still on
    // from the loop above, so it doesn't hold this tool back.
    EXPECT_FALSE(player->UseTool());
    EXPECT_FALSE(player->IsPaused());
    services.hour = 6;
    services.minute = 0;
    EXPECT_TRUE(player->UseTool());
    EXPECT_TRUE(player->IsPaused());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    // The travel item runs as an event action with the player paused, so the ordinary state
    // function stays idle.
    EXPECT_EQ(player->GetEventAction(), &CPlayer::TravelItemAction);
}

TEST_F(Tools, SeedsCountOnlyTheFieldsTilledEmptyCellsAround)
{
    npctest::NpcSound sound;
    services.tool = 60;
    // The corner cell puts part of the three by three block outside the field, where the
    // neighbours have index -1 and mustn't count even when their soil could be sown.
    StandOnCell(0, 0);
    // Sowable tiles beyond the field's edge and a seeded or untilled one.
    services.tiles[{-1, 0}] = Soil(1);
    services.tiles[{0, -1}] = Soil(2);
    services.tiles[{1, 1}] = Soil(1, false);
    services.tiles[{1, 0}] = Soil(0);
    Press(Bit(9));
    EXPECT_FALSE(player->UseTool());
    // The refusal is heard: one sound is played when no cell around can be sown.
    EXPECT_EQ(sound.played, std::vector<uint32_t>{0x4005F});
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));

    // A single usable cell in the block is enough to start sowing.
    services.tiles[{1, 1}] = Soil(2);
    EXPECT_TRUE(player->UseTool());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::SowState);
    EXPECT_EQ(player->GetSeedItemId(), 60);

    // Off the farm's field there is no cell of the player's.
    player->ChangePlayerState(&CPlayer::IdleState);
    services.farmArea = false;
    // The tiles are still there, so the refusal comes from leaving the farm area.
    EXPECT_FALSE(player->UseTool());
}

TEST_F(Tools, SeedSeventyFiveNeedsUntilledSoilAheadAndIsSilentWithout)
{
    npctest::NpcSound sound;
    services.tool = 75;
    // The point ahead lies in cell (0, 0): both (-143 + 150) / 10 and (-103 + 110) / 10 are 0.7.
    // This seed goes by the front point, not by the cell the player stands on.
    player->SetFrontPoint(Eigen::Vector3f(-143.0f, 0.0f, -103.0f));
    Press(Bit(9));
    EXPECT_FALSE(player->UseTool());
    services.tiles[{0, 0}] = Soil(1);
    EXPECT_FALSE(player->UseTool()) << "tilled";
    EXPECT_TRUE(sound.played.empty());
    services.tiles[{0, 0}] = Soil(0);
    EXPECT_TRUE(player->UseTool());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::SowState);
    EXPECT_EQ(player->GetSeedItemId(), 75);
}

TEST_F(Tools, NoToolActsInTheAirOnTheHorsePausedOrInAnEvent)
{
    services.tool = 8;
    // Button 9 is for the tool and button 2 for the switch. Both are pressed, so each refused call
    // had a reason to act.
    Press(Bit(9) | Bit(2));
    // Run once for each block. The earlier block is lifted before the next is set, so just one is
    // in force at a time.
    const auto blocked = [&] {
        EXPECT_FALSE(player->UseTool());
        EXPECT_FALSE(player->TrySwitchTool());
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    };
    player->SetStateBit(CPlayer::kBitAirborne);
    blocked();
    player->ClearStateBit(CPlayer::kBitAirborne);
    player->SetStateBit(CPlayer::kBitRiding);
    blocked();
    player->ClearStateBit(CPlayer::kBitRiding);
    services.frozen = true;
    blocked();
    services.frozen = false;
    // Paused comes last because nothing here undoes it.
    player->Pause();
    blocked();
}

// --- tool switch, results and skills ---

TEST_F(Tools, TheSwitchCyclesTheToolBoxAndSlidesThePanel)
{
    services.tool = 8;
    services.nextTool = 16;
    Press(Bit(2));
    EXPECT_TRUE(player->TrySwitchTool());
    // Button 2 cycles in direction 3 and slides the panel left. Button 1, further down, cycles in
    // direction 2 and slides it right.
    EXPECT_EQ(services.cycles, std::vector<int32_t>{3});
    EXPECT_EQ(services.slides, std::vector<std::string>{"SlideLeft"});
    EXPECT_EQ(player->GetPendingToolId(), 16);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::BeginToolSwitchState);

    // Again while the switch runs: it starts over.
    player->ChangePlayerState(&CPlayer::ToolSwitchState);
    // Pretends the switch is already some steps in, so the reset to 0 below is visible.
    player->GetStateWork()[0] = 7;
    Press(Bit(1));
    // Tool 0 is a real tool, so the switch must go on with it and not take it for an empty slot.
    services.nextTool = 0;
    EXPECT_TRUE(player->TrySwitchTool());
    EXPECT_EQ(services.cycles.back(), 2);
    EXPECT_EQ(services.slides.back(), "SlideRight");
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::ToolSwitchState);
    EXPECT_EQ(player->GetStateWork()[0], 0);

    // The panel's taps: 1 next, 2 previous.
    Press(0);
    services.tap = 2;
    EXPECT_TRUE(player->TrySwitchTool());
    EXPECT_EQ(services.cycles.back(), 2);
    services.tap = 1;
    EXPECT_TRUE(player->TrySwitchTool());
    EXPECT_EQ(services.cycles.back(), 3);

    // Switched to nothing: no state.
    player->ChangePlayerState(&CPlayer::IdleState);
    services.nextTool = 103;
    // The cycle itself succeeded, so the answer is true even though there is no new tool to take
    // up.
    EXPECT_TRUE(player->TrySwitchTool());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
}

TEST_F(Tools, TheSwitchIsRefusedByAGradeFiveToolNoToolsOrAHiddenPanel)
{
    Press(Bit(2));
    for (const int32_t answer : {1, 2}) {
        services.cycleAnswer = answer;
        EXPECT_FALSE(player->TrySwitchTool()) << answer;
    }
    // The panel slides only after a successful cycle, so a refused one leaves it still.
    EXPECT_TRUE(services.slides.empty());
    services.cycleAnswer = 0;
    services.panelShown = false;
    EXPECT_FALSE(player->TrySwitchTool());
    services.panelShown = true;
    Press(0);
    EXPECT_FALSE(player->TrySwitchTool()) << "no button, no tap";
    // Both cycles come from the loop above: a hidden panel or a missing request is refused before
    // the services are asked to change the tool.
    EXPECT_EQ(services.cycles.size(), 2u);
}

TEST_F(Tools, TheToolResultShowsOnlyForTheAxesAndRodsThatEarnIt)
{
    for (int32_t tool = 0; tool < 103; ++tool) {
        services.tool = tool;
        player->ChangePlayerState(&CPlayer::IdleState);
        // Set anew for each tool, because the result state takes the pending level when it shows
        // its notice.
        player->SetSkillLevelPending(true);
        // Tools come in blocks of eight. Of the axes from 16 and the rods from 40 just the first
        // four show a result, so the grade five tools 21 and 45 don't.
        const bool shows = (tool >= 16 && tool <= 19) || (tool >= 40 && tool <= 43);
        EXPECT_EQ(player->TryShowToolResult(), shows) << tool;
        if (shows) {
            EXPECT_EQ(player->GetStateFunction(), &CPlayer::ToolResultState);
            EXPECT_EQ(player->GetActiveToolId(), tool);
            // The step limit turns a result state that never ends into a failed check below.
            for (int i = 0; i < 300 && player->GetStateFunction() == &CPlayer::ToolResultState; ++i) {
                player->ToolResultState();
            }
            EXPECT_FALSE(player->IsSkillLevelPending()) << "its notice takes it";
            EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState) << tool;
        }
    }
    services.tool = 16;
    player->SetSkillLevelPending(false);
    EXPECT_FALSE(player->TryShowToolResult());
}

TEST_F(Tools, ASkillLevelIsGrantedWhenDueAndNeverWithAGradeFiveTool)
{
    services.tool = 8;
    services.skillDue = true;
    EXPECT_TRUE(player->GrantPendingSkillLevel(1));
    EXPECT_EQ(services.raised, std::vector<int32_t>{8}) << "skill 1 is the hoe's";
    // Skill n asks about tool 8 * n, the first of its block: skill 0 gives tool 0, skill 1 gives 8
    // and skill 5 gives 40.
    EXPECT_TRUE(player->GrantPendingSkillLevel(0));
    EXPECT_EQ(services.raised.back(), 0);
    services.skillDue = false;
    EXPECT_FALSE(player->GrantPendingSkillLevel(5));
    EXPECT_EQ(services.raised.back(), 40);
    // Skill 6 is past the last one and is refused without asking the services. The final count of
    // three relies on that.
    EXPECT_FALSE(player->GrantPendingSkillLevel(6));
    services.skillDue = true;
    // The grade five tools are the sixth of each block, 8 * n + 5. With one equipped no level is
    // granted, although one is due.
    for (const int32_t grade5 : {5, 13, 21, 29, 37, 45}) {
        services.tool = grade5;
        EXPECT_TRUE(player->IsGradeFiveToolEquipped());
        EXPECT_FALSE(player->GrantPendingSkillLevel(2)) << grade5;
    }
    EXPECT_EQ(services.raised.size(), 3u);
}

// --- the cursor ---

TEST_F(Tools, TheCursorFramesTheSeedsThreeByThreeAndAnObstaclesBlock)
{
    CCharaMng& mng = *CCharaMng::GetInstance();
    mng.LoadCursorModels(2);
    services.tool = 60;
    const int32_t c = 10;
    const int32_t r = 6;
    StandOnCell(c, r);
    player->UpdateTargetCursor();
    EXPECT_TRUE(mng.IsCursorVisible());
    // The corners lie half a cell out from the two centres.
    EXPECT_FLOAT_EQ(mng.GetCursorCorners()[0].x(), float(10 * c - 155 - 5));
    // For cell (10, 6) the centre is (-45, -45). The near corner is (-60, -60) and the far one
    // (-30, -30), so the frame covers three cells of 10 units each way.
    EXPECT_FLOAT_EQ(mng.GetCursorCorners()[0].z(), float(10 * r - 115 - 5));
    EXPECT_FLOAT_EQ(mng.GetCursorCorners()[2].x(), float(10 * c - 135 + 5));
    EXPECT_FLOAT_EQ(mng.GetCursorCorners()[2].z(), float(10 * r - 95 + 5));

    // Any other tool frames the tile ahead; none hides the cursor.
    services.tool = 8;
    // This point falls into cell (15, 11), which has no tile, so the cursor that was showing is
    // hidden.
    player->SetFrontPoint(Eigen::Vector3f(0.0f, 0.0f, 0.0f));
    player->UpdateTargetCursor();
    EXPECT_FALSE(mng.IsCursorVisible());

    // The 2 x 2 block of codes 30..33 from (i, j): the same from each cell.
    const int32_t i = 20;
    const int32_t j = 8;
    // Indexed [dx][dz]: the code is 30 + dx + 2 * dz. From any one code the player's cursor can
    // thus work back to the block's first cell.
    const int32_t codes[2][2] = {{30, 32}, {31, 33}};
    for (int dx = 0; dx < 2; ++dx) {
        for (int dz = 0; dz < 2; ++dz) {
            Tile t;
            t.largeObstacle = true;
            t.objectCode = codes[dx][dz];
            services.tiles[{i + dx, j + dz}] = t;
        }
    }
    for (int dx = 0; dx < 2; ++dx) {
        for (int dz = 0; dz < 2; ++dz) {
            // Hidden before each try, so the cursor seen afterwards was shown by this update and
            // isn't left from the last cell.
            mng.SetCursorVisible(false);
            player->SetFrontPoint(CCharaBase::FarmCellCentre(i + dx, j + dz));
            player->UpdateTargetCursor();
            EXPECT_TRUE(mng.IsCursorVisible());
            const auto& corners = mng.GetCursorCorners();
            // With i = 20 and j = 8 the block runs from (50, -30) to (70, -10) whichever of its
            // four cells is ahead.
            EXPECT_FLOAT_EQ(corners[0].x(), float(10 * i - 145 - 5)) << dx << dz;
            EXPECT_FLOAT_EQ(corners[0].z(), float(10 * j - 105 - 5)) << dx << dz;
            EXPECT_FLOAT_EQ(corners[2].x(), float(10 * (i + 1) - 145 + 5)) << dx << dz;
            EXPECT_FLOAT_EQ(corners[2].z(), float(10 * (j + 1) - 105 + 5)) << dx << dz;
        }
    }

    // One plain cell.
    services.tiles[{3, 3}] = Soil(1);
    player->SetFrontPoint(CCharaBase::FarmCellCentre(3, 3));
    player->UpdateTargetCursor();
    // Cell 3 spans -120 to -110 on x, a frame of one cell.
    EXPECT_FLOAT_EQ(mng.GetCursorCorners()[0].x(), float(30 - 145 - 5));
    EXPECT_FLOAT_EQ(mng.GetCursorCorners()[2].x(), float(30 - 145 + 5));

    // A disabled cursor, a pose of its own: nothing changes.
    mng.SetCursorVisible(false);
    // The cell ahead would still show the cursor, so it stays hidden because of the pose alone.
    player->SetStateBit(CPlayer::kBitSpecialPose);
    player->UpdateTargetCursor();
    EXPECT_FALSE(mng.IsCursorVisible());
}

// --- the charge display ---

class Charge : public Tools {
protected:
    Charge()
        : file(pel::pebw::NamedEffects({"cha_020_charge2", "cha_021_charge3", "cha_022_charge4", "cha_023_charge5",
                                        "cha_024_charge6", "cha_025_charge7", "cha_026_chargeburst", "cha_099_cell"})),
          effects(file)
    {
        // The services hold a plain pointer to the fixture's own manager, so the destructor has to
        // take it back.
        services.effects = &effects;
        player->GiveBody();
        player->SetPosition({4.0f, 1.0f, -2.0f, 1.0f});
    }
    ~Charge() override
    {
        // This fixture's effects are destroyed before the base fixture's player. The player must
        // drop its charge effects first, or it would be left holding pointers into a manager that
        // is gone.
        player->ClearChargeEffects();
        services.effects = nullptr;
    }
    // A missing effect or resource gives an empty name, so a comparison fails and doesn't crash
    // the test.
    static std::string_view NameOf(const pel::CTPeater* effect)
    {
        return effect != nullptr && effect->GetResource() != nullptr ? effect->GetResource()->GetName() : "";
    }

    // The manager is built from this data, and members are built in declaration order, so the file
    // must stay above it.
    std::vector<uint8_t> file;
    CEffectMng effects;
    npctest::NpcSound sound;
};

TEST_F(Charge, EachLevelPlaysItsSoundAndEffectAndANewLevelStopsTheOldSound)
{
    pel::CTPeater* third = player->ShowChargeLevel(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(NameOf(third), "cha_022_charge4");
    // The sound id is 0x4007A plus the level: level 3 gives 0x4007D, and level 6 below gives
    // 0x40080. The effect's number runs one ahead of the level, so level 3 shows charge4.
    EXPECT_EQ(sound.played, std::vector<uint32_t>{0x4007D});
    EXPECT_TRUE(player->IsChargeSoundOn());
    EXPECT_FLOAT_EQ(third->basePosition.x(), 4.0f);

    pel::CTPeater* sixth = player->ShowChargeLevel(6);
    EXPECT_EQ(NameOf(sixth), "cha_025_charge7");
    EXPECT_EQ(sound.played.back(), 0x40080u);
    EXPECT_EQ(sound.stopped.size(), 1u) << "the old sound first";
    // A new level replaces the sound but not the effect: the one from level 3 stays in the list
    // beside the new one.
    EXPECT_EQ(player->GetChargeEffects().size(), 2u);

    // There is no level 7. Asking for it gives no effect, yet it still stops the sound that was
    // running.
    EXPECT_EQ(player->ShowChargeLevel(7), nullptr);
    EXPECT_FALSE(player->IsChargeSoundOn());
    EXPECT_EQ(sound.stopped.size(), 2u);
}

TEST_F(Charge, ABurstEndsTheChargeAndSpawnsOnlyFromLevelOne)
{
    player->ShowChargeLevel(2);
    const size_t live = effects.GetLiveEffects().size();
    EXPECT_EQ(player->ShowChargeBurst(0), nullptr);
    EXPECT_TRUE(player->GetChargeEffects().empty());
    EXPECT_FALSE(player->IsChargeSoundOn());
    // A killed effect stays in the manager's list and is only marked finished, so the count is
    // unchanged as long as no burst was added.
    EXPECT_EQ(effects.GetLiveEffects().size(), live) << "nothing spawned";
    EXPECT_TRUE(effects.GetLiveEffects().front()->finished) << "the charge effect is killed";

    player->ShowChargeLevel(1);
    pel::CTPeater* burst = player->ShowChargeBurst(2);
    EXPECT_EQ(NameOf(burst), "cha_026_chargeburst");
    EXPECT_TRUE(player->GetChargeEffects().empty());
}

TEST_F(Charge, FinishedEffectsLeaveTheListAndTheRestFollowTheModel)
{
    player->ShowChargeLevel(1);
    player->ShowChargeLevel(2);
    ASSERT_EQ(player->GetChargeEffects().size(), 2u);
    // Killing doesn't take the effect out of the player's list. That happens in
    // UpdateChargeEffects, after the manager's own update.
    KillEffect(&effects, player->GetChargeEffects()[0]);
    UpdateEffects(1.0f);
    player->UpdateChargeEffects();
    EXPECT_EQ(player->GetChargeEffects().size(), 1u);
}

namespace {
// Objects handed over for release, each with the function that destroys it. Holding them here lets
// the test choose when and on which thread the deletion runs.
std::vector<std::pair<void*, void (*)(void*)>> g_chargeHandOvers;
// A plain function, since the releaser is set as a function pointer. It stores the object without
// destroying it and ignores its first argument.
void QueueChargeHandOver(const void*, void* object, void (*destroy)(void*))
{
    g_chargeHandOvers.emplace_back(object, destroy);
}
} // namespace

// A player handed to the release thread mid-charge: its effects in the
// common manager and its sound go on the giving thread, so its deletion on
// the release thread reaches neither.
TEST_F(Charge, APlayerHandedOverMidChargeLetsItsEffectsAndSoundGoFirst)
{
    TestPlayer* handed = charatest::SpawnPlayer<TestPlayer>();
    ASSERT_NE(handed, nullptr);
    handed->GiveBody();
    handed->ShowChargeLevel(2);
    ASSERT_EQ(handed->GetChargeEffects().size(), 1u);
    ASSERT_TRUE(handed->IsChargeSoundOn());
    // The count before the hand-over, so that exactly one more stop can be tied to it.
    const size_t stopped = sound.stopped.size();
    g_chargeHandOvers.clear();
    pel::SetDeferredReleaser(&QueueChargeHandOver);
    CCharaMng::GetInstance()->DeleteChara(handed);
    // Taken back before the next assertion, because a failed assertion leaves the test at once and
    // would keep the releaser installed for later tests.
    pel::SetDeferredReleaser(nullptr);
    ASSERT_EQ(g_chargeHandOvers.size(), 1u);
    EXPECT_TRUE(effects.GetLiveEffects().back()->finished) << "killed before the hand-over returned";
    EXPECT_EQ(sound.stopped.size(), stopped + 1);
    // The release thread's deletion: the manager is out of its reach.
    services.effects = nullptr;
    std::thread release([] { g_chargeHandOvers[0].second(g_chargeHandOvers[0].first); });
    // Joined before the manager is given back to the services, so the whole deletion runs without
    // it.
    release.join();
    services.effects = &effects;
    // Still just one stop: the deletion didn't stop the sound a second time.
    EXPECT_EQ(sound.stopped.size(), stopped + 1);
}

TEST_F(Charge, CellAndToolEffectsStandOnTheirCells)
{
    // The point lies in cell (0, 1), as (-99 + 110) / 10 is 1.1. The effect is moved to that
    // cell's centre, (-145, -95).
    pel::CTPeater* cell = player->SpawnCellEffect(Eigen::Vector3f(-143.0f, 0.0f, -99.0f), "cha_099_cell", false);
    ASSERT_NE(cell, nullptr);
    EXPECT_FLOAT_EQ(cell->basePosition.x(), 10.0f * 0 - 145.0f);
    EXPECT_FLOAT_EQ(cell->basePosition.z(), 10.0f * 1 - 105.0f);
    services.farmArea = false;
    // With the last argument false the cell is a farm cell, so outside the farm area there is no
    // effect.
    EXPECT_EQ(player->SpawnCellEffect(Eigen::Vector3f(-143.0f, 0.0f, -99.0f), "cha_099_cell", false), nullptr);
    services.farmArea = true;

    // A mine cell: 16 map pixels a cell from the map's origin.
    services.originX = 100.0f;
    services.originZ = 200.0f;
    pel::CTPeater* mine = player->SpawnCellEffect(Eigen::Vector3f(30.0f, 0.0f, 12.0f), "cha_099_cell", true);
    ASSERT_NE(mine, nullptr);
    // Pixels (48, 19.2): cells 6 and 2.
    EXPECT_FLOAT_EQ(mine->basePosition.x(), float(6 * 8 / 16) * 10.0f + 100.0f + 5.0f);
    // The division is in whole numbers: 24 / 16 gives 1, so z is 10 + 200 = 210. On x, 48 / 16
    // gives 3, and half a cell is added: 30 + 100 + 5 = 135.
    EXPECT_FLOAT_EQ(mine->basePosition.z(), float(3 * 8 / 16) * 10.0f + 200.0f);

    // 7.5 toward the camera.
    services.camera = Eigen::Vector3f(-145.0f, 40.0f, -105.0f + 30.0f);
    pel::CTPeater* tool = player->SpawnToolEffect(Eigen::Vector3f(-141.0f, 0.0f, -101.0f), "cha_099_cell");
    ASSERT_NE(tool, nullptr);
    // The camera is (0, 40, 30) from the centre of cell (0, 0), a distance of 50. The direction is
    // (0, 0.8, 0.6), and 7.5 along it gives (0, 6, 4.5), so the effect stands at (-145, 6,
    // -100.5).
    const Eigen::Vector3f expected =
        Eigen::Vector3f(-145.0f, 0.0f, -105.0f) + Eigen::Vector3f(0.0f, 40.0f, 30.0f).normalized() * 7.5f;
    EXPECT_NEAR((tool->basePosition - expected).norm(), 0.0f, 1e-4f);
    // x = -300 falls into column -15, where there is no cell, so nothing is spawned.
    EXPECT_EQ(player->SpawnToolEffect(Eigen::Vector3f(-300.0f, 0.0f, 0.0f), "cha_099_cell"), nullptr);
}

} // namespace
