/*
 * Runs short scripts of numbered commands and checks what they asked of sound, fades, camera,
 * background, field objects, sky effects, the player and script archives. The fakes register as
 * the global service when built and step down when destroyed, so a fake must be alive before the
 * script runs, and its scope decides what the commands find. Scripts go through Field when they
 * need a field scene, whose frame steps drive the waits, and through RunOnce when the scene must
 * be absent. Recorded calls are mostly compared as whole lists, so an extra or reordered call
 * fails too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/cobjfireworksmng.h"
#include "game/field/cobjmng.h"
#include "game/field/cobjstarmng.h"
#include "game/field/ctaskbg.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "render/fade/ctaskfade.h"
#include "render/manager/crenderscreenshot.h"
#include "rules/runtime/handheld.h"
#include "rules/script/pres/presfixture.h"
#include "sys/sound/ccrosssound.h"
#include "sys/base/logcapture.h"
#include "zem/zemwriter.h"

namespace {

using FARMMAIN::MAP::MapScene;
using prestest::Call;
using prestest::FakeMainGame;
using prestest::Field;
using prestest::RunOnce;

// The sound system with a record of what was played.
class FakeSound : public pel::CCrossSound {
public:
    FakeSound() { pel::SetSoundSystem(this); }
    ~FakeSound() override { pel::SetSoundSystem(nullptr); }

    // The three vectors grow together, so the same index in each describes the same call.
    uint32_t Play(uint32_t id, int category, uint8_t flags) override
    {
        played.push_back(id);
        categories.push_back(category);
        loops.push_back(flags);
        return 1;
    }
    void StopAllNow() override { ++stopAll; }

    std::vector<uint32_t> played;
    std::vector<int> categories;
    std::vector<uint8_t> loops;
    int stopAll = 0;
};

// The expected ids pin the borders of the mapping. 100 and below are silent; 101 to 196 move up by
// 262043, so 101 gives 262144; from 197 on the sum is 3 less, so 197 gives 262237 and not 262240;
// from 0x40000 the id passes unchanged.
TEST(PresSound, EffectIdsAboveOneHundredPlayInTheThreeDLayer)
{
    struct Case {
        int32_t id;
        std::vector<uint32_t> played;
    };
    const Case cases[] = {
        {-1, {}}, {0, {}}, {100, {}}, {101, {262144}}, {196, {262239}}, {197, {262237}}, {0x3FFFF, {0x3FFFF - 3 + 262043}},
        {0x40000, {0x40000}},
    };
    for (const Case& c : cases) {
        // A new sound fake and a new field for each case keep the records of one id out of the
        // next.
        FakeSound sound;
        Field field(Call(30, {0, c.id}) + "end");
        field.RunToEnd();
        EXPECT_EQ(sound.played, c.played) << c.id;
        // Silent ids leave all three records empty, so the category and flag are checked just for
        // ids that played.
        if (!c.played.empty()) {
            EXPECT_EQ(sound.categories, std::vector<int>{1});
            EXPECT_EQ(sound.loops, std::vector<uint8_t>{0});
        }
    }
}

// The song number reaches the task 2 higher than the script gave it: 7 arrives as 9. The task and
// sound fakes outlive the field, so the second half can prove that a run without a scene adds
// nothing to the same records.
TEST(PresSound, MusicGoesToTheMainGameTaskWithAField)
{
    FakeMainGame game;
    FakeSound sound;
    {
        Field field(Call(28, {1, 7}) + Call(29) + Call(31) + "end");
        field.RunToEnd();
    }
    EXPECT_EQ(game.bgm, std::vector<int32_t>{9});
    EXPECT_EQ(game.bgmFades, (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(sound.stopAll, 1);

    // Without a field scene nothing plays and nothing stops.
    farmtest::FarmGame bare;
    RunOnce(bare, Call(28, {1, 7}) + Call(29) + Call(30, {0, 150}) + Call(31) + "end");
    // These sizes are the totals left by the first half, not calls made by the bare run.
    EXPECT_EQ(game.bgm.size(), 1u);
    EXPECT_EQ(game.bgmFades.size(), 2u);
    EXPECT_TRUE(sound.played.empty());
    EXPECT_EQ(sound.stopAll, 1);
}

// The offset of 2 saturates instead of wrapping. 2147483646 + 2 would pass the int32_t range and
// stays at 2147483647, while -2147483648 + 2 is in range and gives -2147483646.
TEST(PresSound, ScriptSongNearTheIntLimitStaysAtTheLimit)
{
    FakeMainGame game;
    Field field(Call(28, {0, 2147483646}) + Call(28, {2, -2147483648LL}) + "end");
    field.RunToEnd();
    EXPECT_EQ(game.bgm, (std::vector<int32_t>{2147483647, -2147483646}));
}

// Each source pushes the type and then the speed. The speeds 0, 1 and 2 must hold the script for
// 8, 16 and 30 frames, counted against a real fade task and not a fake one.
TEST(PresFade, WaitEndsOnTheFrameTheScreenFadeIsDone)
{
    struct Case {
        const char* source;
        int32_t request;
        int frames;
    };
    // The screen fade takes 8, 16 or 30 frames by speed; a fade in after a
    // fade out uncovers in as many.
    const Case cases[] = {
        {"push 0\npush 1\ncall 70\nend", FARMMAIN::MAP::kRequestFadeOut, 16},
        {"push 1\npush 0\ncall 70\nend", FARMMAIN::MAP::kRequestFadeOut, 8},
        {"push 0\npush 2\ncall 70\nend", FARMMAIN::MAP::kRequestFadeOut, 30},
        {"push 0\npush 1\ncall 70\npush 0\npush 1\ncall 72\nend", FARMMAIN::MAP::kRequestFadeIn, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // The scene is never handed this object, yet the commands start it and the waits watch it,
        // so it has to exist before the first step.
        pel::CTaskFade fade;
        Field field(c.source);
        int frames = 0;
        // Steps up to the frame that raises the request. In the last case this also runs through
        // the whole fade out, because the fade in is requested after it.
        for (int i = 0; i < 100 && field.scene.GetRequestCode() != c.request; ++i) {
            // The fade moves before the scene, so the scene sees a finished fade in the same
            // frame. The other order would make the counts below one frame longer.
            fade.Update(0.0f);
            field.scene.Step();
        }
        // Stops here if the first loop ran into its limit of 100; the count below would mean
        // nothing then.
        ASSERT_EQ(field.scene.GetRequestCode(), c.request);
        while (frames < 100 && field.scene.GetRequestCode() == c.request) {
            fade.Update(0.0f);
            field.scene.Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_TRUE(fade.IsDone());
        // The end of the wait hands control back to the script, which has not yet run its last
        // line.
        EXPECT_EQ(field.scene.GetRequestCode(), FARMMAIN::MAP::kRequestScript);
    }
}

TEST(PresFade, OtherTypesOrSpeedsDoNotWait)
{
    // The pairs step outside the accepted values on one side at a time: types 5 and -1 with a good
    // speed, speeds 3 and -1 with a good type.
    for (const auto& [command, type, speed] : {std::tuple{70, 5, 1}, {70, 0, 3}, {71, -1, 0}, {72, 0, -1}}) {
        // The command yields one frame and sets no wait.
        Field field(Call(command, {type, speed}) + "end");
        field.scene.Step();
        EXPECT_EQ(field.scene.GetRequestCode(), FARMMAIN::MAP::kRequestScript);
        // Frame 0 of this run is the second step overall, so the result 0 means that the script
        // lost exactly one frame to the command.
        EXPECT_EQ(field.RunToEnd(), 0) << command << " " << type << " " << speed;
    }
}

// Looks at the scene's own fade state instead of the fade task: the fill colour, the display
// switch and two registers. Command 71 must leave one journal line and 72 none.
TEST(PresFade, FadeInRefreshesTheTimeOfDayOnlyFor71AndShowsTheLayers)
{
    Field refresh(Call(71, {1, 1}) + "end");
    refresh.RunToEnd();
    EXPECT_EQ(refresh.scene.journal, std::vector<std::string>{"time of day"});
    EXPECT_FALSE(refresh.scene.IsFillBlack());
    // Comparing with the full mask demands that all three bits 9 to 11 are set; a test for
    // non-zero would pass with one of them.
    EXPECT_EQ(refresh.scene.GetFadeRegister(kRegDisplayControl) & 0x0E00, 0x0E00);
    // Of bits 6 and 7, bit 7 must be set and bit 6 clear.
    EXPECT_EQ(refresh.scene.GetFadeRegister(kRegBlendControl) & 0xC0, 0x80);

    Field plain(Call(72, {0, 1}) + "end");
    plain.RunToEnd();
    EXPECT_TRUE(plain.scene.journal.empty());
    EXPECT_TRUE(plain.scene.IsFillBlack());
    EXPECT_FALSE(plain.scene.IsDisplayOff());

    // After a fade out the display is off until the next fade in.
    Field out(Call(70, {0, 0}) + "end");
    out.RunToEnd();
    EXPECT_TRUE(out.scene.IsDisplayOff());
    // The mask is one bit wider than in the fade in check, so bit 8 has to be clear as well.
    EXPECT_EQ(out.scene.GetFadeRegister(kRegDisplayControl) & 0x0F00, 0);
}

// Script type 2 becomes type 6 on the fade task for a fade out and type 7 for a fade in. The task
// lives outside both blocks, so it keeps its state when the first field goes and the second one
// starts.
TEST(PresFade, StartsTheThreeDWipeOnTheScreenFadeTask)
{
    pel::CTaskFade fade;
    {
        Field field(Call(70, {2, 1}) + "end");
        // One step is enough to start the wipe. After the block no scene is left, and the test
        // moves the fade by hand.
        field.scene.Step();
    }
    EXPECT_EQ(fade.GetType(), 6);
    EXPECT_FALSE(fade.IsDone());
    // Sixteen steps close the circle; it holds one frame more.
    for (int i = 0; i < 16; ++i) {
        fade.Update(0.0f);
    }
    EXPECT_FALSE(fade.IsDone());
    // This is update 17, one more than the plain fade of type 0 needs at the same speed.
    fade.Update(0.0f);
    EXPECT_TRUE(fade.IsDone());
    {
        Field field(Call(71, {2, 2}) + "end");
        field.scene.Step();
    }
    // The fade in reverses the circle wipe.
    EXPECT_EQ(fade.GetType(), 7);
}

// The second argument of the move commands is a number of frames, and 0 puts the value in place at
// once. Commands 417, 418 and 423 are read back by 420, 421 and 424.
TEST(PresCamera, MovesAndQueriesTheMainGameCamera)
{
    FakeMainGame game;
    farmtest::FarmGame g;
    const auto out = RunOnce(g, Call(417, {120, 0}) + Call(418, {35, 0}) + Call(419, {90, 0}) + Call(423, {-7, 0}) +
                                    Call(420) + Call(421) + Call(424) + "end");
    // The script gives degrees and the camera keeps radians; the factor is pi / 180.
    EXPECT_FLOAT_EQ(game.camera.GetPitch(), 90.0f * 0.017453292f);
    EXPECT_EQ(out.stack, (std::vector<int32_t>{120, 35, -7}));
    EXPECT_FLOAT_EQ(game.camera.GetLift(), -7.0f);

    // A move over frames ends on its last update; the queries read the
    // smoothed values, which trail it.
    RunOnce(g, Call(417, {220, 4}) + Call(423, {5, 4}) + "end");
    game.camera.UpdateFrame();
    // The way from 120 to 220 in 4 frames is 25 a frame, so one update gives 145. The smoothed
    // value has covered 5 of those 25 and reads 125.
    EXPECT_FLOAT_EQ(game.camera.m_distanceMove.current, 145.0f);
    EXPECT_FLOAT_EQ(game.camera.GetDistance(), 125.0f);
    EXPECT_FALSE(game.camera.IsTransitionDone());
    // Three more updates make four in all: the distance gets to 120 + 4 * 25 = 220, and the lift
    // goes from -7 to 5 in steps of 3.
    for (int i = 0; i < 3; ++i) {
        game.camera.UpdateFrame();
    }
    EXPECT_FLOAT_EQ(game.camera.m_distanceMove.current, 220.0f);
    EXPECT_FLOAT_EQ(game.camera.m_liftMove.current, 5.0f);
    EXPECT_TRUE(game.camera.IsTransitionDone());
    const auto read = RunOnce(g, Call(420) + Call(424) + "end");
    // The smoothed values need not be whole, while the script stack holds integers, so the
    // expectation truncates them in the same way.
    EXPECT_EQ(read.stack, (std::vector<int32_t>{static_cast<int32_t>(game.camera.GetDistance()),
                                                static_cast<int32_t>(game.camera.GetLift())}));
}

// A query has to push something even with no camera to ask, or the script would take a wrong entry
// off the stack later. The four zeros belong to the four queries; the move 419 pushes nothing.
TEST(PresCamera, QueriesPushZeroWithoutTheMainGameTask)
{
    farmtest::FarmGame g;
    const auto out = RunOnce(g, Call(419, {90, 0}) + Call(420) + Call(421) + Call(422) + Call(424) + "end");
    EXPECT_EQ(out.stack, (std::vector<int32_t>{0, 0, 0, 0}));
}

// The background task with four prop animations on a main model of one
// node, each at frame 5, and a record of the other calls.
class FakeBg : public CTaskBG {
public:
    class Model : public CBgModel {
    public:
        explicit Model(pel::zemw::Bytes image) : CBgModel(image, false) {}
        // Counts the calls in place of stopping a real animation.
        void StopEventAnimation() override { ++stops; }
        int stops = 0;
    };

    FakeBg()
    {
        CTaskBG::SetInstance(this);
        // The members are complete before this body runs, so the address of the model is good
        // here.
        SetMainModel(&model);
        for (int i = 0; i < 4; ++i) {
            // EXPECT is used because the ASSERT macros return from the function, which a
            // constructor does not allow.
            EXPECT_TRUE(AddBgAnimationImage(propImage, false));
            // Frame 5 is a starting point that no restart produces, so a jump back to frame 0
            // shows up in Animations().
            SetBgAnimFrame(i, 5);
        }
    }
    ~FakeBg() override { CTaskBG::SetInstance(nullptr); }

    void SetNodeVisible(bool on, const char* node) override { Note("node " + std::to_string(on) + " " + node); }
    void SetModelNodeVisible(bool on, const char* name, const char* node) override
    {
        Note("models " + std::to_string(on) + " " + name + " " + node);
    }
    void Note(const std::string& line) { journal.push_back(line); }
    // What the controls changed on each entry.
    std::vector<std::string> Animations() const
    {
        // An entry that still stands at not playing, speed 1 and frame 5 adds no line, so an empty
        // list means that the command touched nothing.
        std::vector<std::string> out;
        const auto& entries = GetBgAnimations();
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string n = std::to_string(i);
            if (entries[i].playing) out.push_back("play " + n);
            if (entries[i].speed != 1.0f) out.push_back("speed " + n + " " + std::to_string(int(entries[i].speed)));
            // The comparison is made on the float and the cast only shapes the text: a frame of
            // 5.5 would be listed as 5.
            if (entries[i].frame != 5.0f) out.push_back("frame " + n + " " + std::to_string(int(entries[i].frame)));
        }
        return out;
    }

    static pel::zemw::Bytes ModelImage()
    {
        pel::zemw::NodeDesc root;
        // PropImage() names the same node, so the animation has a node to refer to in this model.
        root.name = "root";
        pel::zemw::Chunk modl("MODL");
        for (pel::zemw::Chunk& c : pel::zemw::Nodes({root})) modl.Add(std::move(c));
        return pel::zemw::Image({pel::zemw::Version(3, 1.0f), modl});
    }
    static pel::zemw::Bytes PropImage()
    {
        const auto channel = pel::zemw::Channel(0, true, 0, 0, {pel::zemw::Key{0, 1, {0, 0, 0}}});
        return pel::zemw::Image({pel::zemw::Animation("door", 0, 60, 0, {"root"}, {channel})});
    }

    // Members are built in the order of their declaration. The image must stay above the model
    // that is constructed from it.
    pel::zemw::Bytes modelImage = ModelImage();
    pel::zemw::Bytes propImage = PropImage();
    Model model{modelImage};
    std::vector<std::string> journal;
};

// Backgrounds 0 and 1 use entry 0, and 41 and 43 use entry 3. Command 205 plays the entry at its
// normal speed; 206 plays it at speed -3, so {43, 206} gives "play 3" and "speed 3 -3". Other
// backgrounds leave all four entries alone.
TEST(PresBackground, DoorAnimationsFollowTheBackground)
{
    struct Case {
        int32_t background;
        int32_t command;
        std::vector<std::string> animations;
    };
    const Case cases[] = {
        {0, 205, {"play 0"}},  {1, 206, {"play 0", "speed 0 -3"}},
        {41, 205, {"play 3"}}, {43, 206, {"play 3", "speed 3 -3"}},
        {2, 205, {}},          {MapScene::kNoBackground, 206, {}},
    };
    for (const Case& c : cases) {
        FakeBg bg;
        Field field(Call(c.command) + "end");
        // The constructor of Field starts the script but the commands run in the first step, so
        // the background can still be chosen here.
        field.scene.background = c.background;
        field.RunToEnd();
        EXPECT_EQ(bg.Animations(), c.animations) << c.background << " " << c.command;
    }
}

// The map picks the entry: map 2 takes entry 1, maps 18 and 38 take entry 0, and map 30 has none.
// "frame 1 0" says that entry 1 went from frame 5 back to 0.
TEST(PresBackground, RestartsTheMapsAnimation)
{
    const std::pair<int32_t, std::vector<std::string>> cases[] = {
        {2, {"play 1", "frame 1 0"}}, {18, {"play 0", "frame 0 0"}}, {38, {"play 0", "frame 0 0"}}, {30, {}}};
    for (const auto& [map, animations] : cases) {
        FakeBg bg;
        Field field(Call(227) + "end");
        field.scene.currentMap = map;
        field.RunToEnd();
        EXPECT_EQ(bg.Animations(), animations) << map;
    }
}

TEST(PresBackground, TilePatchesQueriesAndFieldObjectsGoThroughTheScene)
{
    Field field(Call(207) + Call(208) + Call(209) + Call(210) + Call(236) + Call(237) + Call(212, {5}) + Call(213) +
                Call(291, {12}) + Call(359, {3, 40, 50, 9, 90}) + Call(444, {4, 41, 51, 6, 180}) + Call(360, {3}) +
                "end");
    // A single step must carry out the whole list, which shows that none of these commands gives
    // up the frame.
    field.scene.Step();
    // Commands 207 to 210, 236 and 237 stand for the forms 0 to 5. Command 359 passes 0 as the
    // value although the script gave 9, while 444 hands its 6 through.
    EXPECT_EQ(field.scene.journal,
              (std::vector<std::string>{"tiles 0 0", "tiles 1 0", "tiles 2 0", "tiles 3 0", "tiles 4 0", "tiles 5 0",
                                        "sprite 12", "place 3 40 50 0 90", "place 4 41 51 6 180", "remove 3"}));
    EXPECT_EQ(farmtest::Stack(field.game.Player()), (std::vector<int32_t>{421, 421}));

    // Without a field scene the queries answer the value or 0.
    farmtest::FarmGame g;
    EXPECT_EQ(RunOnce(g, Call(212, {5}) + Call(213) + "end").stack, (std::vector<int32_t>{5, 0}));
}

// Command 234 sets the bit of its argument and 235 clears it: 3 and 5 go on, 3 goes off, and 1 <<
// 5 remains. Without a field scene the bits stay as they were.
TEST(PresBackground, ScenerySwitchesAndTheEventSprite)
{
    FakeBg bg;
    Field field(Call(234, {3}) + Call(234, {5}) + Call(235, {3}) + Call(292) + "end");
    field.scene.background = 42;
    field.RunToEnd();
    EXPECT_EQ(field.game.Data().scenery.bits, 1u << 5);
    EXPECT_EQ(bg.model.stops, 1);

    farmtest::FarmGame g;
    RunOnce(g, Call(234, {3}) + "end");
    EXPECT_EQ(g.Data().scenery.bits, 0u);
}

// The field object manager with a record of its calls.
class FakeObjMng : public CObjMng {
public:
    // The manager the application system made lives on afterwards.
    FakeObjMng() : m_previous(CObjMng::GetInstance()) { CObjMng::SetInstance(this); }
    ~FakeObjMng() override { CObjMng::SetInstance(m_previous); }

    void SetFlag(int n, bool on) override { flags.push_back({n, on}); }
    // The answer is fixed and independent of SetFlag, so reads and writes are checked apart from
    // each other.
    bool TestFlag(int n) const override { return n == 2; }
    void SetPropNodeVisible(bool on, const char* name, const char* node) override
    {
        nodes.push_back(std::to_string(on) + " " + name + " " + node);
    }
    void SetObjectHeight(int index, float height) override { heights.push_back({index, static_cast<int>(height)}); }

    std::vector<std::pair<int, bool>> flags;
    std::vector<std::string> nodes;
    std::vector<std::pair<int, int>> heights;

private:
    // Read in the initializer list, before the constructor body replaces the instance; the
    // destructor needs it to put the old manager back.
    CObjMng* m_previous;
};

// Writes to 9 and -1 must not reach the manager at all. The reads still push one value each, 0 for
// a number out of range, so the stack stays in step.
TEST(PresObjects, DrawSwitchesOutsideZeroToEightDoNothing)
{
    FakeObjMng mng;
    farmtest::FarmGame g;
    const auto out = RunOnce(g, Call(407, {0, 1}) + Call(407, {8, 0}) + Call(407, {9, 1}) + Call(407, {-1, 1}) +
                                    Call(408, {2}) + Call(408, {3}) + Call(408, {9}) + Call(408, {-1}) + "end");
    EXPECT_EQ(mng.flags, (std::vector<std::pair<int, bool>>{{0, true}, {8, false}}));
    EXPECT_EQ(out.stack, (std::vector<int32_t>{1, 0, 0, 0}));
}

TEST(PresObjects, NodesAndHeightsReachTheirManagers)
{
    FakeObjMng mng;
    FakeBg bg;
    farmtest::FarmGame g;
    // Name arguments are indices into the string table: 0 is "obj_a", 1 is "unused", 2 is
    // "node_b". The first argument of 437, 438 and 484 is a switch, and any non-zero value counts
    // as on, so the 5 given to 484 arrives as 1.
    RunOnce(g, ".string \"obj_a\"\n.string \"unused\"\n.string \"node_b\"\n" + Call(437, {1, 0}) +
                   Call(438, {0, 1, 2}) + Call(484, {5, 1, 2}) + Call(439, {7}) + Call(449, {3, 25}) + "end");
    EXPECT_EQ(bg.journal, (std::vector<std::string>{"node 1 obj_a", "models 0 unused node_b"}));
    EXPECT_EQ(mng.nodes, std::vector<std::string>{"1 unused node_b"});
    EXPECT_TRUE(bg.GetEventFlag());
    EXPECT_EQ(mng.heights, (std::vector<std::pair<int, int>>{{3, 25}}));
}

TEST(PresSky, StarsNeedAFieldScene)
{
    farmtest::FarmGame g;
    // A first run that returns 1 gave up the frame; 0 would mean that it went straight to the end.
    EXPECT_EQ(RunOnce(g, Call(351) + "end").code, 1);
    EXPECT_EQ(CObjStarMng::GetInstance(), nullptr);
    {
        Field field(Call(351) + "end");
        field.RunToEnd();
    }
    // The field that created the manager is already gone, so the stars do not depend on its life;
    // it takes command 352 to remove them.
    EXPECT_NE(CObjStarMng::GetInstance(), nullptr);
    {
        Field field(Call(352) + "end");
        field.RunToEnd();
    }
    EXPECT_EQ(CObjStarMng::GetInstance(), nullptr);
}

class FakeFireworks : public CObjFireWorksMng {
public:
    bool IsRocketRunning() const override { return running; }
    bool running = true;
};

// The argument of 440 selects the action. 0 and 2 leave a launching manager, 1 stops the launching
// but keeps the manager, 10 removes it, and 9 holds the script while a rocket runs.
TEST(PresSky, FireworksCommandsAndTheWaitForThem)
{
    farmtest::FarmGame g;
    // 9 without a field scene yields once and waits for nothing.
    EXPECT_EQ(RunOnce(g, Call(440, {9}) + "end").code, 1);
    EXPECT_EQ(RunOnce(g, Call(440, {0}) + Call(440, {2}) + "end").code, 0);
    ASSERT_NE(CObjFireWorksMng::GetInstance(), nullptr);
    EXPECT_TRUE(CObjFireWorksMng::GetInstance()->IsLaunching());
    RunOnce(g, Call(440, {1}) + "end");
    EXPECT_FALSE(CObjFireWorksMng::GetInstance()->IsLaunching());
    RunOnce(g, Call(440, {10}) + "end");
    EXPECT_EQ(CObjFireWorksMng::GetInstance(), nullptr);

    {
        // No manager: the wait ends on the next frame, the script on the
        // one after.
        Field field(Call(440, {9}) + "end");
        field.scene.Step();
        EXPECT_EQ(field.scene.GetRequestCode(), FARMMAIN::MAP::kRequestFireworks);
        EXPECT_EQ(field.RunToEnd(), 1);
    }
    // The scene finds the object through the instance; the test keeps the pointer to switch the
    // rocket off in the middle of the wait.
    auto* fireworks = new FakeFireworks;
    CObjFireWorksMng::SetInstance(fireworks);
    {
        Field field(Call(440, {9}) + "end");
        // Five steps are well past the point where the wait without a manager ended, so it is the
        // running rocket that holds it.
        for (int i = 0; i < 5; ++i) {
            field.scene.Step();
        }
        EXPECT_EQ(field.scene.GetRequestCode(), FARMMAIN::MAP::kRequestFireworks);
        fireworks->running = false;
        EXPECT_EQ(field.RunToEnd(), 1);
    }
    CObjFireWorksMng::SetInstance(nullptr);
}

TEST(PresScreen, CaptureAndEventDisplay)
{
    FakeMainGame game;
    farmtest::FarmGame g;
    EXPECT_EQ(RunOnce(g, Call(441, {5}) + Call(448) + "end").code, 1);
    EXPECT_TRUE(game.eventDisplay);
    // The next line dereferences the instance, so the test must stop here if there is none.
    ASSERT_TRUE(HasRenderScreenShot());
    EXPECT_TRUE(CRenderScreenShot::GetInstance()->IsCaptureRequested());
    RunOnce(g, Call(441, {0}) + "end");
    EXPECT_FALSE(game.eventDisplay);
}

// The 3-D player with a record of the calls.
class FakeTwinPlayer : public CPlayer {
public:

    // The two answers are plain fields that a test can flip between runs. The other overrides
    // share one journal, which keeps the order across different methods.
    bool IsCarrying() const override { return carrying; }
    bool IsReady() const override { return ready; }
    void SetStateBit(int bit) override { Note("set " + std::to_string(bit)); }
    void ClearStateBit(int bit) override { Note("clear " + std::to_string(bit)); }
    void ClearHeldItemAndSelection() override { Note("drop"); }
    void StartBellAction(int32_t bell) override { Note("bell " + std::to_string(bell)); }
    void Resume() override { Note("resume"); }
    void SetExpression(int32_t n) override { Note("expression " + std::to_string(n)); }
    void SetExpressionVariant(int32_t n) override { Note("variant " + std::to_string(n)); }
    void ResetExpression() override { Note("reset"); }
    void Note(const std::string& line) { journal.push_back(line); }

    bool carrying = false;
    bool ready = true;
    std::vector<std::string> journal;
};

// Active while it lives.
using FakeTwin = charatest::ActivePlayer<FakeTwinPlayer>;

class FakeChara : public CCharaBase {
public:
    void SetExpression(int32_t n) override { journal.push_back("expression " + std::to_string(n)); }
    void ResetExpression() override { journal.push_back("reset"); }
    std::vector<std::string> journal;
};

// Key 0 means the player, for whom 501 and 502 both ask for variant 1. Another key is matched with
// the map object index: 12 reaches the townsperson, who gets an expression from 501 and a reset
// from 502, and 13 matches nobody.
TEST(PresPlayer, KeyZeroTakesThePlayersSecondExpressionSet)
{
    FakeTwin twin;
    FakeChara& chara = *charatest::SpawnAs<FakeChara>(CCharaMng::GetInstance(), CCharaMng::kTypeTownsperson);
    chara.SetMapObjectIndex(12);
    farmtest::FarmGame g;
    RunOnce(g, Call(501, {0}) + Call(502, {0}) + Call(501, {12}) + Call(502, {12}) + Call(502, {13}) + "end");
    EXPECT_EQ(twin->journal, (std::vector<std::string>{"variant 1", "variant 1"}));
    EXPECT_EQ(chara.journal, (std::vector<std::string>{"expression 1", "reset"}));
}

TEST(PresPlayer, BellsOtherThanZeroAndOneDoNothing)
{
    FakeTwin twin;
    farmtest::FarmGame g;
    RunOnce(g, Call(445, {0}) + Call(445, {1}) + Call(445, {2}) + Call(445, {-1}) + "end");
    // A player who is not ready ignores even a valid bell, so the journal keeps its two lines.
    twin->ready = false;
    RunOnce(g, Call(445, {0}) + "end");
    EXPECT_EQ(twin->journal, (std::vector<std::string>{"bell 0", "bell 1"}));
    EXPECT_STREQ(CPlayer::kBellNodes[0], "joint_farm_bell_1_1");
    EXPECT_STREQ(CPlayer::kBellNodes[1], "joint_farm_bell_2_1");
}

// Command 447 notes whether the player is carrying and clears bit 4; 480 sets or clears bit 14 by
// its argument; 451 resumes; 506 drops. The journal runs through all three scripts, so "clear 4"
// appears once for each use of 447.
TEST(PresPlayer, CarryingToolBitResumeAndDropAll)
{
    FakeTwin twin;
    farmtest::FarmGame g;
    g.Data().player.held.SetItem(FARMMAIN::ItemRecord::FromItemId(12));
    RunOnce(g, Call(447) + Call(480, {1}) + Call(480, {0}) + Call(451) + "end");
    EXPECT_FALSE(twin->WasCarryingForScript());
    twin->carrying = true;
    RunOnce(g, Call(447) + "end");
    EXPECT_TRUE(twin->WasCarryingForScript());
    EXPECT_FALSE(g.Data().player.held.IsEmpty()) << "the carried item stays the player's";
    RunOnce(g, Call(506) + "end");
    EXPECT_EQ(twin->journal, (std::vector<std::string>{"clear 4", "set 14", "clear 14", "resume", "clear 4", "drop"}));
    EXPECT_TRUE(g.Data().player.held.IsEmpty());
}

TEST(PresPlayer, ActionGuideIsCleared)
{
    class Guide : public CActionGuideScene {
    public:
        // The constructor of a derived class can reach m_shown, so the guide starts out shown and
        // the command has something to clear.
        Guide() { m_shown = true; }
    } guide;
    farmtest::FarmGame g;
    RunOnce(g, Call(507) + "end");
    EXPECT_FALSE(guide.IsShown());
}

// Commands 452 and 453 take an index into the strings, and all sources start with the same table
// so that 3 keeps meaning "event_a.arc". The first three strings open nothing.
TEST(PresArchives, NamesFromTheScriptOpenOneArchiveEach)
{
    farmtest::FarmGame g;
    FARMMAIN::cPlayerFarm& p = g.Player();
    const std::string strings = ".string \"\"\n.string \"../x\"\n.string \"/abs\"\n.string \"event_a.arc\"\n";
    logtest::LogCapture capture;
    RunOnce(g, strings + Call(452, {0}) + Call(452, {1}) + Call(452, {2}) + "end");
    EXPECT_EQ(p.ScriptArchiveCount(), 0u);
    RunOnce(g, strings + Call(452, {3}) + "end");
    const pel::CArc* first = p.FindScriptArchive("event_a.arc");
    // The file is missing, yet an archive object is held under its name; this is what makes the
    // second open a repeat.
    ASSERT_NE(first, nullptr);
    // Take() also empties the capture, so the next call shows just what was logged after this
    // point.
    const std::string firstLog = capture.Take();
    // The second open of the same name opens nothing: no second line for
    // the missing file, and the held archive stays.
    RunOnce(g, strings + Call(452, {3}) + "end");
    EXPECT_EQ(capture.Take(), "");
    EXPECT_EQ(p.ScriptArchiveCount(), 1u);
    // The same pointer proves that the archive was kept and not closed and opened again.
    EXPECT_EQ(p.FindScriptArchive("event_a.arc"), first);
    EXPECT_FALSE(firstLog.empty());

    RunOnce(g, strings + Call(453, {0}) + "end");
    // Closing a name that was never opened must leave the held archive in place.
    EXPECT_EQ(p.ScriptArchiveCount(), 1u);
    RunOnce(g, strings + Call(453, {3}) + "end");
    EXPECT_EQ(p.ScriptArchiveCount(), 0u);
}

} // namespace
