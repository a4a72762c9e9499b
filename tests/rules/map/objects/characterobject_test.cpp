/*
 * Tests the map character by itself: its event walk in 16.16 fixed point, its sprite animation,
 * its display, and its link to a 3-D twin in the character registry. Recording twins and a
 * recording registry log what the character asks for, and a small manager decides which map is
 * shown. A twin is bound when the display appears and let go when it disappears. A dummy made for
 * an animation belongs to the character and is deleted, while an ordinary twin stays registered.
 * Because the registry may drop a twin at any time, the character has to check with it before
 * touching the pointer.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "game/field/ctaskbg.h"
#include "game/talk/cadvscene.h"
#include "rules/map/layers/layerfixture.h"
#include "rules/map/objects/objectfixture.h"
#include "rules/runtime/objfile.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace {

using FARMMAIN::MapLocation;
using FARMMAIN::MAP::CharacterObject;
using objecttest::OnStage;
using objecttest::RecordingChara;
using objecttest::RecordingRegistry;
using objecttest::ShowingManager;
using objecttest::TestCharacter;

// The map the test managers show. A character on another map, such as 9, gets no display.
constexpr int32_t kShown = 2;

// Speed and end position are 16.16 fixed point, so 1 << 16 is one pixel. The target is a whole
// pixel.
struct WalkCase {
    int32_t speed;
    int32_t target;
    int frames;
    int32_t endX; // 16.16
};

class CharacterWalk : public ::testing::TestWithParam<WalkCase> {};

// The walk must be unfinished before each frame and finished after the last, so the number of
// frames is exact. It ends where the last step lands: at 3 pixels a frame towards 5, x goes 3, 6
// and stays at 6.
TEST_P(CharacterWalk, StopsWhereThePixelPassesTheTarget)
{
    const WalkCase c = GetParam();
    TestCharacter ch(nullptr, {kShown, 0.0f, 0.0f, 0});
    ch.StartEventMoveX(c.target, c.speed);
    for (int i = 0; i < c.frames; ++i) {
        EXPECT_FALSE(ch.IsEventMoveDone()) << "frame " << i;
        ch.UpdateEventControlled(nullptr);
    }
    EXPECT_EQ(ch.GetX(), c.endX);
    EXPECT_TRUE(ch.IsEventMoveDone());
}

// The sign of the speed does not matter, the target gives the direction. Speed -0x8000 still walks
// right to 2 in four half-pixel frames, and speed +1 walks left to -2 in two.
INSTANTIATE_TEST_SUITE_P(Table, CharacterWalk,
                         ::testing::Values(WalkCase{3 << 16, 5, 2, 6 << 16},   // one pixel beyond
                                           WalkCase{3 << 16, 4, 2, 6 << 16},   // two pixels beyond
                                           WalkCase{-0x8000, 2, 4, 2 << 16},   // half a pixel a frame
                                           WalkCase{1 << 16, -2, 2, -(2 << 16)}));

TEST(CharacterObjectWalk, HalfPixelSpeedMovesHalfAPixel)
{
    TestCharacter ch(nullptr, {kShown, 0.0f, 0.0f, 0});
    ch.StartEventMoveX(3, -0x8000);
    ch.UpdateEventControlled(nullptr);
    EXPECT_EQ(ch.GetX(), 0x8000);
    // The speed is kept as a magnitude, although it was passed in as negative.
    EXPECT_EQ(ch.GetWalkSpeed(), 0x8000);
}

TEST(CharacterObjectWalk, AWalkToTheCurrentPixelOrAtSpeedZeroOnlySnaps)
{
    TestCharacter ch(nullptr, {kShown, 0.0f, 7.75f, 0});
    // Y is 7.75, which already lies in pixel 7. There is nothing to walk, so the fraction is
    // dropped and the move is done at once.
    ch.StartEventMoveY(7, 1 << 16);
    EXPECT_EQ(ch.GetY(), 7 << 16);
    EXPECT_TRUE(ch.IsEventMoveDone());

    ch.SetY((7 << 16) + 0x4000);
    // At speed zero the target 20 could not be reached, and an event waiting for the walk would
    // hang. The move therefore ends at once, with 7.25 cut to 7.
    ch.StartEventMoveY(20, 0);
    EXPECT_EQ(ch.GetY(), 7 << 16);
    EXPECT_TRUE(ch.IsEventMoveDone());
}

TEST(CharacterObjectWalk, StopAndSetLocationCancelTheWalk)
{
    TestCharacter ch(nullptr, {kShown, 0.0f, 0.0f, 0});
    ch.StartEventMoveX(10, 1 << 16);
    ch.StopEventMove();
    EXPECT_TRUE(ch.IsEventMoveDone());
    ch.StartEventMoveX(10, 1 << 16);
    // Coordinates are cut to whole pixels and not rounded: 3.9 becomes 3.
    ch.SetLocation({kShown, 3.9f, 4.2f, 1});
    EXPECT_TRUE(ch.IsEventMoveDone());
    MapLocation at;
    ch.GetLocation(at);
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.y, 4.0f);
    EXPECT_EQ(at.direction, 1);
}

TEST(CharacterObjectAnimation, DummyTwinFirstThenTableB)
{
    RecordingRegistry registry;
    OnStage stage(0);
    TestCharacter ch(nullptr, {kShown, 16.0f, 32.0f, 0});
    ch.SetTableIndex(84);
    // Without a twin, the first call looks up 708 among the dummies and spawns code 72. It sends
    // the new twin no request.
    ch.PlayAnimation(708);
    ASSERT_NE(ch.GetTwin(), nullptr);
    EXPECT_EQ(registry.spawned, (std::vector<RecordingRegistry::Spawned>{{72, CharacterObject::kDummyCharaType}}));
    // The dummy takes over the character's table index 84, which also serves as its key in the
    // registry.
    EXPECT_EQ(ch.GetTwin()->GetMapObjectIndex(), 84);
    EXPECT_EQ(ch.GetTwinId(), ch.GetTwin()->GetCharaKey());
    EXPECT_EQ(registry.mng->FindByKey(84), ch.GetTwin()) << "one registry";

    auto* twin = static_cast<RecordingChara*>(ch.GetTwin());
    // The calls go to the dummy that is already bound, so no second one is spawned. Seven ids
    // leave five journal lines, because an id without a request is passed over silently.
    for (int32_t id : {708, 190, 2275, 627, 242, 2646, 1}) {
        ch.PlayAnimation(id);
    }
    EXPECT_EQ(twin->journal,
              (std::vector<std::string>{"request 1", "request 41", "request 50", "begin pose", "end pose"}))
        << "708 is only in table A, so the second call sends nothing";
    EXPECT_EQ(registry.spawned.size(), 1u);
    // Deleting the twin leaves the character with a stale pointer, which the unbind then clears.
    registry.mng->DeleteChara(twin);
    ch.UnbindTwin();
}

TEST(CharacterObjectAnimation, AnIdOfNeitherTableDoesNothing)
{
    RecordingRegistry registry;
    TestCharacter ch(nullptr, {kShown, 0.0f, 0.0f, 0});
    ch.PlayAnimation(1);
    ch.PlayAnimation(242);
    EXPECT_EQ(ch.GetTwin(), nullptr);
    EXPECT_TRUE(registry.spawned.empty());
    // The lookups mark a miss differently: 0 means no request and -1 means no dummy. Id 190 has a
    // request but no dummy, so it cannot create a twin by itself.
    EXPECT_EQ(CharacterObject::ActionRequestFor(21), 0);
    EXPECT_EQ(CharacterObject::DummyCodeFor(190), -1);
    EXPECT_EQ(CharacterObject::DummyCodeFor(2736), 67);
}

TEST(CharacterObjectAnimation, NoRegistryLeavesItUnboundAndTheManagersFactoryMakesTheDummy)
{
    // Takes the registry away completely, so that the animation call has nowhere to spawn a dummy
    // and must cope with that.
    delete CCharaMng::GetInstance();
    {
        TestCharacter ch(nullptr, {kShown, 0.0f, 0.0f, 0});
        ch.PlayAnimation(708);
        EXPECT_EQ(ch.GetTwin(), nullptr);
        // With no twin the action counts as not done, so a caller that waits for it goes on
        // waiting.
        EXPECT_FALSE(ch.IsActionDone());
    }
    // Without a test's hook the manager builds the dummy itself.
    CCharaMng::Create();
    TestCharacter ch(nullptr, {kShown, 0.0f, 0.0f, 0});
    ch.PlayAnimation(708);
    ASSERT_NE(ch.GetTwin(), nullptr);
    EXPECT_EQ(ch.GetTwin()->GetCharaCode(), CharacterObject::DummyCodeFor(708));
    EXPECT_EQ(ch.GetTwin()->GetCharaType(), CCharaMng::kTypeProp);
    EXPECT_TRUE(CCharaMng::GetInstance()->Contains(ch.GetTwin()));
}

// Logs the mood icon calls. Hiding is stored as -1 in all three numbers, so one list shows showing
// and hiding in order.
class MoodScene : public CAdvScene {
public:
    void ShowMoodIcon(CCharaBase* c, int32_t icon, int32_t kind, int32_t extra) override
    {
        calls.push_back({c, icon, kind, extra});
    }
    void HideCharaMoodIcon(CCharaBase* c) override { calls.push_back({c, -1, -1, -1}); }
    struct Call {
        CCharaBase* chara;
        int32_t icon, kind, extra;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

TEST(CharacterObjectBalloon, NothingWithoutADisplayAlsoNotIn3D)
{
    RecordingRegistry registry;
    MoodScene scene;
    ShowingManager manager(kShown);
    // The character is on map 9 while map 2 is shown, so it has no display. The twin is bound by
    // hand below to prove that a twin alone is not enough for a balloon.
    TestCharacter ch(&manager, {9, 0.0f, 0.0f, 0});
    ch.BindTwin(registry.Spawn());
    ch.ShowBalloon(3, 1, 0);
    ch.HideBalloon();
    EXPECT_TRUE(scene.calls.empty());
    ch.UnbindTwin();
}

TEST(CharacterObjectBalloon, ShowsOverTheRegisteredTwin)
{
    RecordingRegistry registry;
    // Constructing the scene is enough for it to receive the icon calls; it is not handed to the
    // character.
    MoodScene scene;
    ShowingManager manager(kShown);
    TestCharacter ch(&manager, {kShown, 0.0f, 0.0f, 0});
    RecordingChara* twin = registry.Spawn();
    // The twin is bound when the display is created, so it has to be set before RefreshDisplay.
    ch.bindOnShow = twin;
    ch.RefreshDisplay();
    ch.ShowBalloon(3, 1, 7);
    auto* display = static_cast<CharacterObject::DisplayObject*>(ch.GetDisplay());
    // The display keeps its own balloon state, 2 while shown and 0 when hidden, and its animator
    // plays the icon number 3. The twin's icon is requested in addition.
    EXPECT_EQ(display->GetBalloon(), 2);
    EXPECT_EQ(display->GetBalloonAnimator().GetAnimation(), 3u);
    ch.HideBalloon();
    EXPECT_EQ(display->GetBalloon(), 0);
    EXPECT_EQ(scene.calls, (std::vector<MoodScene::Call>{{twin, 3, 1, 7}, {twin, -1, -1, -1}}));
}

TEST(CharacterObjectTwin, EventControlSteersTheTwin)
{
    RecordingRegistry registry;
    OnStage stage(0);
    ShowingManager manager(kShown);
    TestCharacter ch(&manager, {kShown, 16.0f, 16.0f, CharacterObject::kDirectionFree});
    RecordingChara* twin = registry.Spawn();
    ch.bindOnShow = twin;
    ch.RefreshDisplay();
    // With a free direction the twin's yaw is released and not steered; after that the twin gets
    // its update.
    ch.UpdateEventControlled(nullptr);
    EXPECT_EQ(twin->journal, (std::vector<std::string>{"free yaw", "update 0.000000"}));

    twin->journal.clear();
    ch.SetDirection(CharacterObject::kDirectionUp);
    // A walk adds a movement target ahead of the yaw. Facing up corresponds to a yaw of pi.
    ch.StartEventMoveX(20, 1 << 16);
    ch.UpdateEventControlled(nullptr);
    ASSERT_EQ(twin->journal.size(), 3u);
    EXPECT_EQ(twin->journal[0].rfind("target ", 0), 0u);
    EXPECT_EQ(twin->journal[1], "yaw " + std::to_string(std::numbers::pi_v<float>));

    twin->journal.clear();
    twin->SetYaw(std::numbers::pi_v<float>);
    // A paused twin gets neither a yaw nor an update, so a pause also stops the event control from
    // moving it on.
    twin->Pause();
    ch.UpdateEventControlled(nullptr);
    EXPECT_TRUE(twin->journal.empty()) << "a paused twin is left alone";
}

TEST(CharacterObjectTwin, SetLocationPlacesTheRegisteredTwin)
{
    RecordingRegistry registry;
    OnStage stage(0);
    ShowingManager manager(kShown);
    TestCharacter ch(&manager, {kShown, 0.0f, 0.0f, 0});
    RecordingChara* twin = registry.Spawn();
    ch.bindOnShow = twin;
    ch.RefreshDisplay();
    twin->SetTalkFlag(true);
    // The height 2 and the talk flag are set beforehand, so it shows that SetLocation keeps the
    // first and clears the second.
    twin->SetPosition({0.0f, 2.0f, 0.0f, 1.0f});
    ch.SetLocation({kShown, 16.0f, 32.0f, 3});
    const WorldPos expected = MapToWorldPosCur(16, 32);
    EXPECT_EQ(twin->GetPosition().x, expected.x);
    EXPECT_EQ(twin->GetPosition().y, 2.0f) << "keeps its height";
    EXPECT_EQ(twin->GetPosition().z, expected.z);
    EXPECT_EQ(twin->GetYaw(), DirectionAngle(3));
    EXPECT_FALSE(twin->GetTalkFlag());
}

TEST(CharacterObjectTwin, GroundSettlingFollowsTheStageOfTheDisplaySeason)
{
    // Registers itself as the background task for as long as it exists, so the pointer is cleared
    // even when a check ends the test early.
    struct StageTask : CTaskBG {
        StageTask() { SetInstance(this); }
        ~StageTask() override { SetInstance(nullptr); }
    } task;
    struct Case {
        int32_t map;
        int32_t season;
        bool settles;
    };
    // Season 3 turns the settling off on both maps, while seasons 0 and 1 leave it on. The result
    // follows the season of the live record and not the map.
    const Case cases[] = {{0, 0, true}, {3, 0, true}, {0, 3, false}, {3, 3, false}, {3, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map * 10 + c.season);
        FARMMAIN::FarmMainData data;
        data.calendar.season = static_cast<uint8_t>(c.season);
        data.calendar.hour = 12;
        FARMMAIN::ScopedLiveGame live(&data);
        RecordingRegistry registry;
        OnStage stage(0);
        ShowingManager manager(c.map);
        TestCharacter ch(&manager, {c.map, 0.0f, 0.0f, 0});
        RecordingChara* twin = registry.Spawn();
        ch.bindOnShow = twin;
        ch.RefreshDisplay();
        // Drops the lines logged while the display was built, so a ground request found below
        // comes from SetLocation.
        twin->journal.clear();
        ch.SetLocation({c.map, 16.0f, 32.0f, 0});
        bool grounded = false;
        for (const std::string& line : twin->journal) {
            grounded = grounded || line.rfind("ground", 0) == 0;
        }
        EXPECT_EQ(grounded, c.settles);
        ch.ReleaseDisplay();
    }
}

TEST(CharacterObjectTwin, AnEventDummyGoesWithTheDisplay)
{
    RecordingRegistry registry;
    OnStage stage(0);
    ShowingManager manager(kShown);
    TestCharacter ch(&manager, {kShown, 16.0f, 32.0f, 0});
    ch.RefreshDisplay();
    // Each round spawns a dummy, and rebuilding the display must delete it. Several rounds are run
    // so that dummies left behind would add up in the count below.
    for (int i = 0; i < 6; ++i) {
        ch.PlayAnimation(708);
        CCharaBase* dummy = ch.GetTwin();
        ASSERT_NE(dummy, nullptr);
        ch.RefreshDisplay();
        EXPECT_FALSE(registry.mng->Contains(dummy)) << i;
    }
    EXPECT_EQ(registry.mng->CountByKind(CharacterObject::kDummyCharaType), 0);
    {
        // This character has no display at all, so here the dummy has to be deleted by the
        // character's own destructor.
        TestCharacter shortLived(nullptr, {kShown, 0.0f, 0.0f, 0});
        shortLived.PlayAnimation(708);
        ASSERT_NE(shortLived.GetTwin(), nullptr);
    }
    EXPECT_EQ(registry.mng->CountByKind(CharacterObject::kDummyCharaType), 0) << "nor outlives its character";
}

TEST(CharacterObjectTwin, DisplayDestructionLetsGoButKeepsTheTwinRegistered)
{
    RecordingRegistry registry;
    ShowingManager manager(kShown);
    TestCharacter ch(&manager, {kShown, 0.0f, 0.0f, 0});
    RecordingChara* twin = registry.Spawn();
    ch.bindOnShow = twin;
    ch.RefreshDisplay();
    EXPECT_TRUE(twin->IsShown());
    // Leaving the shown map destroys the display. The twin is hidden and unbound, but it belongs
    // to the registry and stays there, unlike a dummy.
    ch.SetMap(9);
    EXPECT_FALSE(twin->IsShown());
    EXPECT_EQ(ch.GetTwin(), nullptr);
    EXPECT_EQ(ch.GetTwinId(), 0);
    EXPECT_TRUE(registry.mng->Contains(twin));
}

TEST(CharacterObjectTwin, ATwinTheRegistryDroppedIsNeverTouched)
{
    RecordingRegistry registry;
    ShowingManager manager(kShown);
    TestCharacter ch(&manager, {kShown, 0.0f, 0.0f, CharacterObject::kDirectionFree});
    RecordingChara* twin = registry.Spawn();
    ch.bindOnShow = twin;
    ch.RefreshDisplay();
    ch.SetTableIndex(5);
    registry.mng->DeleteChara(twin); // the pointer now dangles

    // From here on, each call has to ask the registry whether the twin still exists and do nothing
    // if not; reading the pointer would touch freed memory.
    ch.PlayAnimation(190);
    ch.PlayAnimation(242);
    EXPECT_FALSE(ch.IsActionDone());
    ch.UpdateEventControlled(nullptr);
    ch.SetLocation({kShown, 1.0f, 1.0f, 0});
    ch.ShowBalloon(1, 1, 1);
    ch.HideBalloon();
    // The stale pointer is kept until the display is released, so a non-null twin does not mean a
    // living one.
    EXPECT_NE(ch.GetTwin(), nullptr);
    ch.ReleaseDisplay();
    EXPECT_EQ(ch.GetTwin(), nullptr);
    EXPECT_EQ(ch.GetTwinId(), 0);
}

TEST(CharacterObjectTwin, IsActionDoneAsksTheTwin)
{
    RecordingRegistry registry;
    TestCharacter ch(nullptr, {kShown, 0.0f, 0.0f, 0});
    EXPECT_FALSE(ch.IsActionDone());
    RecordingChara* twin = registry.Spawn();
    ch.BindTwin(twin);
    EXPECT_TRUE(ch.IsActionDone());
    twin->motionDone = false;
    EXPECT_FALSE(ch.IsActionDone());
    ch.UnbindTwin();
}

// A manager whose sprite file 0 has animation 0 of 2 + 3 + 4 frames.
class FileManager : public ShowingManager {
public:
    // Members are initialised in the order they are declared. The bytes must stay declared before
    // the file, because the file is built on their address.
    FileManager() : ShowingManager(kShown), bytes(layertest::ThreeFrameFile(2, 3, 4)), file(bytes.data(), bytes.size()) {}
    const File* GetSpriteFile0() const override { return &file; }
    std::vector<uint8_t> bytes;
    AOBCONV::cObjFile file;
};

TEST(CharacterObjectAnimation, SetDirectionAlwaysRestartsTheSpriteAnimation)
{
    FileManager manager;
    TestCharacter ch(&manager, {kShown, 0.0f, 0.0f, 0});
    // The length is the sum of the frame times: 2 + 3 + 4 = 9.
    EXPECT_EQ(ch.GetAnimationLength(), 9);
    EXPECT_EQ(ch.GetAnimationCountdown(), 9);
    ch.RefreshDisplay();
    auto* display = static_cast<CharacterObject::DisplayObject*>(ch.GetDisplay());
    // The character's countdown and the display's cursor advance separately, so both are stepped.
    // Four updates take the countdown from 9 to 5.
    for (int i = 0; i < 4; ++i) {
        ch.Update(nullptr);
        SpriteAnim::Step(display->GetBody().cursor);
    }
    EXPECT_EQ(ch.GetAnimationCountdown(), 5);
    // The direction is already 0. Setting it again must still restart the countdown and the cursor
    // together, or the two would drift apart.
    ch.SetDirection(0);
    EXPECT_EQ(ch.GetAnimationCountdown(), 9);
    EXPECT_EQ(display->GetBody().cursor.step, 0);
    EXPECT_TRUE(display->GetBody().cursor.justStarted);

    ch.SetDirection(1);
    EXPECT_EQ(ch.GetAnimationLength(), 0) << "the file has no animation 1";
    ch.Update(nullptr);
    // With a length of 0 the countdown stays at 0 and does not go negative.
    EXPECT_EQ(ch.GetAnimationCountdown(), 0);
}

TEST(CharacterObjectDisplay, RectanglesDrawModesAndFarmArea)
{
    ShowingManager manager(kShown);
    TestCharacter ch(&manager, {kShown, 20.0f, 30.0f, 0});
    const FARMMAIN::MAP::MapRect s = ch.GetRectSmall();
    const FARMMAIN::MAP::MapRect l = ch.GetRectLarge();
    // Around the position (20, 30) the small rectangle reaches 6 pixels to the left and up and 7
    // to the right and down. The large one reaches 9 and 10.
    EXPECT_EQ((std::vector<int>{s.left, s.top, s.right, s.bottom}), (std::vector<int>{14, 24, 27, 37}));
    EXPECT_EQ((std::vector<int>{l.left, l.top, l.right, l.bottom}), (std::vector<int>{11, 21, 30, 40}));
    ch.SetDisplayMode(0); // no display: nothing
    ch.RefreshDisplay();
    auto* display = static_cast<CharacterObject::DisplayObject*>(ch.GetDisplay());
    // Mode 3 gives layer -1, and the unknown mode 7 ends on layer 1.
    for (auto [mode, layer] : std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {3, -1}, {1, 1}, {7, 1}}) {
        ch.SetDisplayMode(mode);
        EXPECT_EQ(display->GetLayer(), layer) << mode;
    }
    // The offset moves only the drawn picture: 30 - 4 = 26, while x stays at 20.
    display->SetVerticalOffset(-4);
    ch.Draw(nullptr);
    EXPECT_EQ(display->GetScreenX(), 20);
    EXPECT_EQ(display->GetScreenY(), 26);

    // Any place on map 3 here gives 0, as the areas belong to map 2. There the corners (272, 176)
    // and (959, 591) still count as inside and give 1; one pixel further, at x 960 or y 175, the
    // value is 2.
    EXPECT_EQ(CharacterObject::FarmAreaValue(3, 300, 300), 0);
    EXPECT_EQ(CharacterObject::FarmAreaValue(2, 272, 176), 1);
    EXPECT_EQ(CharacterObject::FarmAreaValue(2, 959, 591), 1);
    EXPECT_EQ(CharacterObject::FarmAreaValue(2, 960, 300), 2);
    EXPECT_EQ(CharacterObject::FarmAreaValue(2, 300, 175), 2);
}

} // namespace
