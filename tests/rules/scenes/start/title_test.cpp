/*
 * Drives the title scene through SceneDriver with scripted key presses and checks what it shows,
 * how long it waits and which scene generator it hands on. Keys are planned by frame number first,
 * then Run plays the scene and stores one Seen snapshot per frame, and the checks read those
 * snapshots afterwards. A test that plays a second time has to replace the driver, the title and
 * the snapshots, since the fixture keeps all three. Two hand-built sprite files stand in for the
 * title's own where animation timing or sprite positions matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "objfile/objfilebuilder.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/scenes/entryprocess.h"
#include "rules/scenes/farmmain.h"
#include "rules/scenes/scenedriver.h"
#include "rules/scenes/start/diary.h"
#include "rules/scenes/start/keptsavememory.h"
#include "rules/scenes/start/title.h"
#include "sys/sound/soundids.h"

using scenetest::KeptSaveMemory;
using scenetest::SceneRun;

namespace {

constexpr uint16_t kTitleKeyA = 1u << 0;
constexpr uint16_t kTitleKeyB = 1u << 1;
constexpr uint16_t kTitleKeyStart = 1u << 3;
constexpr uint16_t kTitleKeyRight = 1u << 4;
constexpr uint16_t kTitleKeyLeft = 1u << 5;

// Past the logo (fade-in, 120 frames, fade-out) and into step 4.
constexpr int kInTitleFrame = 260;

// Every animation of the title's sprite file as one two-frame loop.
std::vector<uint8_t> LoopingTitleSprites()
{
    // Must exceed the highest animation number the title plays; the sparkle alone reaches 2405.
    constexpr uint16_t kAnimations = 2500;
    objfile::ObjFileBuilder b;
    std::vector<uint16_t> animations;
    for (uint16_t i = 0; i < kAnimations; ++i) {
        // Each animation row is a step count and a first step, so all 2500 rows share the same two
        // steps.
        animations.push_back(2);
        animations.push_back(0);
    }
    b.Table(animations, kAnimations);
    // Two frame rows of eight zero words each: the frames exist but hold no cells, so the
    // animations advance without drawing anything.
    b.Table(std::vector<uint16_t>(16, 0), 2);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Raw(0, 0);
    // Each pair is a frame and its duration: frame 0 for one frame, then frame 1 for one, so a
    // cycle completes after two frames.
    b.Table({0, 1, 1, 1}, 2);
    return b.Bytes();
}

// The title's sprite file with one cell a frame: animations 2403, 2404 and
// 2405 show frames 1, 2 and 3, every other animation frame 0; each has two
// steps of four frames; frame f's cell lies f lines below its sprite.
std::vector<uint8_t> SparkleTitleSprites()
{
    constexpr uint16_t kAnimations = 2500;
    constexpr uint16_t kFrames = 4;
    objfile::ObjFileBuilder b;
    std::vector<uint16_t> animations;
    for (uint16_t a = 0; a < kAnimations; ++a) {
        // Maps 2403 to 1, 2404 to 2 and 2405 to 3. Frame 0 is left to the rest, so the line a
        // sprite appears on tells which animation drew it.
        const uint16_t frame = a >= 2403 && a <= 2405 ? static_cast<uint16_t>(a - 2402) : 0;
        animations.push_back(2);
        // Every frame owns two rows of the step table, so animation 2404 with frame 2 starts at
        // step 4 and uses steps 4 and 5.
        animations.push_back(static_cast<uint16_t>(frame * 2));
    }
    b.Table(animations, kAnimations);
    std::vector<uint16_t> frames;
    std::vector<uint16_t> cells;
    std::vector<uint16_t> steps;
    for (uint16_t f = 0; f < kFrames; ++f) {
        frames.insert(frames.end(), {1, f, 1, f, 1, f, 0, 0});
        std::vector<uint16_t> cell(26, 0);
        // The first word of a cell is its vertical offset; this is what moves frame f down by f
        // lines.
        cell[0] = f;
        cell[6] = 1;
        cells.insert(cells.end(), cell.begin(), cell.end());
        // Both steps show the same frame, so the picture holds still for the eight frames of a
        // cycle and changes only when another animation starts.
        steps.insert(steps.end(), {f, 4, f, 4});
    }
    b.Table(frames, kFrames);
    b.Table(cells, kFrames);
    b.Raw(kFrames, kFrames * 32u);
    b.Raw(kFrames, kFrames * 32u);
    b.Raw(0, 0);
    b.Table(steps, kFrames * 2);
    return b.Bytes();
}

// Points the title's sprite file at bytes while it lives.
class TitleSprites {
public:
    // Setting an entry returns the one it replaces, which is kept for the destructor. The table
    // gets a pointer into bytes and no copy is made here, so the vector must outlive this object;
    // the tests declare the vector first for that reason.
    explicit TitleSprites(const std::vector<uint8_t>& bytes)
        : m_old(SetHandheldTableEntry(HandheldTable::kResources, 18,
                                      {bytes.data(), static_cast<uint32_t>(bytes.size())}))
    {
    }
    // Putting the old entry back keeps later tests from reading a vector that is gone.
    ~TitleSprites() { SetHandheldTableEntry(HandheldTable::kResources, 18, m_old); }
    // A copy would restore the entry a second time, possibly while another override is in place.
    TitleSprites(const TitleSprites&) = delete;
    TitleSprites& operator=(const TitleSprites&) = delete;

private:
    HandheldAssetBlock m_old;
};

// What the title reports about itself in one frame, copied out because the title moves on before
// the checks run.
struct Seen {
    int screen = 0;
    int step = 0;
    int entries = 0;
    int selection = 0;
    int countdown = 0;
};

class TitleTest : public ::testing::Test {
protected:
    // Installs the recording callback and plays the title. The callback looks up title when it is
    // called, so title must stay set until the run ends; a test that moves it away has to drive
    // the scene itself.
    SceneRun Run(int budget)
    {
        scenetest::SceneDriver& d = Driver(budget);
        d.OnFrame([this](int frame) {
            seen[frame] = {title->GetScreen(), title->GetStep(), title->GetMenuEntryCount(), title->GetSelection(),
                           title->GetCountdown()};
        });
        return d.Run(*title);
    }
    // Creates the driver on the first call and returns the same one from then on. The budget of
    // later calls is ignored, so a test that needs another budget must reset driver first.
    scenetest::SceneDriver& Driver(int budget)
    {
        if (!driver) {
            driver = std::make_unique<scenetest::SceneDriver>(budget);
        }
        return *driver;
    }
    // The first frame from `from` on after which `test` holds; -1 for none.
    template <class F>
    int FirstFrame(F test, int from = 0) const
    {
        // The map is ordered by frame, so the first match is also the earliest.
        for (const auto& [frame, s] : seen) {
            if (frame >= from && test(s)) {
                return frame;
            }
        }
        return -1;
    }

    std::unique_ptr<scenetest::SceneDriver> driver;
    std::unique_ptr<Title> title = std::make_unique<Title>();
    // Reading with seen[frame] inserts an all-zero Seen when that frame was not recorded, so a
    // check on a frame past the end of a run compares against zeros, and rbegin() may then name an
    // inserted entry.
    std::map<int, Seen> seen;
};

TEST_F(TitleTest, ASkipKeyBeforeTheZoomEndsShowsTheMenuAtOnce)
{
    for (const uint16_t key : {kTitleKeyA, kTitleKeyB, kTitleKeyStart}) {
        // Starts each key from a fresh logo. Without the reset, Driver would hand back the driver
        // of the previous key.
        driver.reset();
        seen.clear();
        title = std::make_unique<Title>();
        Driver(kInTitleFrame + 4).Keys(kInTitleFrame, key);
        Run(kInTitleFrame + 4);
        // The frame before the key still scrolls, which proves that the key and not the normal
        // course of the scene brought up the menu.
        EXPECT_EQ(seen[kInTitleFrame - 1].step, Title::kScrollIn) << key;
        EXPECT_EQ(seen[kInTitleFrame].step, Title::kShowMenu) << "step 11 ran on the key's frame";
        EXPECT_EQ(seen[kInTitleFrame + 1].step, Title::kMenu);
        EXPECT_EQ(seen[kInTitleFrame + 1].entries, 1);
    }
}

TEST_F(TitleTest, WithNoSaveTheNewGameEntryAloneLeadsToTheEntryProcess)
{
    Driver(600).Keys(kInTitleFrame, kTitleKeyA);
    // The new-game entry is the only one, so this press has nowhere to go. It comes before the
    // deciding A to show that it neither moves the selection nor blocks the choice.
    Driver(600).Keys(kInTitleFrame + 5, kTitleKeyRight);
    Driver(600).Keys(kInTitleFrame + 10, kTitleKeyA);
    const SceneRun run = Run(600);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(seen[kInTitleFrame + 5].selection, 0) << "one entry: right does nothing";
    EXPECT_EQ(seen[kInTitleFrame + 10].step, Title::kDecided);
    // The choice stays on show for 60 frames: A at frame 270 leads to the first fade-out frame at
    // 330.
    EXPECT_EQ(FirstFrame([](const Seen& s) { return s.step == Title::kFadeOut; }), kInTitleFrame + 10 + 60);
    EXPECT_GT(run.frames, kInTitleFrame + 10 + 60 + 25) << "the fade-out ran";
    EXPECT_NE(dynamic_cast<Scene::DefaultGenerator<FARMMAIN::EntryProcess>*>(run.generator.get()), nullptr);
    // No cursor sound stands before the decide sound, so the ignored Right was silent as well.
    EXPECT_EQ(driver->SoundIds(HandheldSoundRequest::kSong),
              (std::vector<int>{0, 37, SE_DECIDE}));
}

TEST_F(TitleTest, WithoutInputTheMenuFadesOutAndTheLogoRunsAgain)
{
    // The budget leaves room for the whole menu wait and the fade-out, so the run is cut off while
    // the logo plays for the second time. That is why stopped is expected to be true.
    Driver(kInTitleFrame + 2500).Keys(kInTitleFrame, kTitleKeyA);
    const SceneRun run = Run(kInTitleFrame + 2500);
    EXPECT_TRUE(run.stopped);
    const int shown = FirstFrame([](const Seen& s) { return s.entries != 0; });
    const int fading = FirstFrame([](const Seen& s) { return s.step == Title::kFadeOut; });
    EXPECT_EQ(fading - shown, Title::kMenuFrames);
    // The search starts at the fade-out, because the first logo at the beginning of the run would
    // match too.
    const int again =
        FirstFrame([](const Seen& s) { return s.screen == 0 && s.step == Title::kLogoFadeIn; }, fading);
    EXPECT_GT(again, fading + 25) << "after the fade-out";
    EXPECT_EQ(seen.rbegin()->second.screen, 0) << "the logo screen again";
}

TEST_F(TitleTest, WithASaveTheMenuOpensOnContinueAndToggles)
{
    KeptSaveMemory memory;
    // Marks a save as present before the title runs, which gives the menu its second entry.
    memory.words.slotBits = 2;
    constexpr int kMove = kInTitleFrame + 5;
    scenetest::SceneDriver& d = Driver(kInTitleFrame + 2400);
    d.Keys(kInTitleFrame, kTitleKeyStart);
    // Left goes from entry 1 to 0 at frame 265, Right returns to 1 at 270, and A at 275 picks that
    // entry, which leads to the diary rather than the entry process.
    d.Keys(kMove, kTitleKeyLeft);
    d.Keys(kMove + 5, kTitleKeyRight);
    d.Keys(kMove + 10, kTitleKeyA);
    const SceneRun run = Run(kInTitleFrame + 2400);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(seen[kInTitleFrame + 1].entries, 2);
    EXPECT_EQ(seen[kInTitleFrame + 1].selection, 1);
    EXPECT_EQ(seen[kMove].selection, 0);
    // The wait restarts at 1800; the move's own frame is its first.
    EXPECT_EQ(seen[kMove].countdown, Title::kMenuFramesAfterMove - 1);
    EXPECT_EQ(seen[kMove + 5].selection, 1);
    EXPECT_NE(dynamic_cast<Scene::DefaultGenerator<FARMMAIN::Diary>*>(run.generator.get()), nullptr);
    EXPECT_EQ(driver->SoundIds(HandheldSoundRequest::kSong),
              (std::vector<int>{0, 37, SE_CURSOR_MOVE, SE_CURSOR_MOVE,
                                SE_DECIDE}));
}

TEST_F(TitleTest, AMenuLeftAloneAfterAMoveFadesOut1800FramesOn)
{
    KeptSaveMemory memory;
    memory.words.slotBits = 1;
    constexpr int kMove = kInTitleFrame + 100;
    scenetest::SceneDriver& d = Driver(kInTitleFrame + 2000);
    d.Keys(kInTitleFrame, kTitleKeyA);
    d.Keys(kMove, kTitleKeyRight);
    Run(kInTitleFrame + 2000);
    const int fading = FirstFrame([](const Seen& s) { return s.step == Title::kFadeOut; });
    // The move's own frame counts as the first of the wait, hence the + 1: a move at frame 360
    // gives a fade-out at 2159, and 2159 - 360 + 1 is 1800.
    EXPECT_EQ(fading - kMove + 1, Title::kMenuFramesAfterMove);
}

TEST_F(TitleTest, StartOnTheLogoEndsItsWait)
{
    // An undisturbed run comes first, to learn on which frame the countdown begins. The second run
    // presses Start one frame after that.
    Run(kInTitleFrame);
    const int counting = FirstFrame([](const Seen& s) { return s.screen == 0 && s.step == Title::kLogoCountdown; });
    const int fading = FirstFrame([](const Seen& s) { return s.screen == 0 && s.step == Title::kLogoFadeOut; });
    // FirstFrame gives -1 when the step never came, which would make the frame numbers below
    // meaningless.
    ASSERT_GT(counting, 0);
    EXPECT_EQ(fading - counting + 1, Title::kLogoFrames);

    driver.reset();
    seen.clear();
    title = std::make_unique<Title>();
    Driver(kInTitleFrame).Keys(counting + 1, kTitleKeyStart);
    Run(kInTitleFrame);
    EXPECT_EQ(seen[counting].step, Title::kLogoCountdown);
    // The key takes effect in the frame it is read, long before the countdown would have run out.
    EXPECT_EQ(seen[counting + 1].step, Title::kLogoFadeOut);
}

TEST_F(TitleTest, UnskippedTheScreenWaitsForAnAnimationCycleAndPlaysThrough)
{
    // With empty sprite files the scene stays in kPoseEnd however long it runs, so 900 frames end
    // there.
    Run(900);
    EXPECT_EQ(seen.rbegin()->second.step, Title::kPoseEnd) << "empty sprite files never complete a cycle";

    const std::vector<uint8_t> looping = LoopingTitleSprites();
    const TitleSprites sprites(looping);
    driver.reset();
    seen.clear();
    title = std::make_unique<Title>();
    // The title is built anew after the looping sprites are in place, and the larger budget lets
    // the whole sequence play out.
    Run(1100);
    int previous = Title::kFadeIn;
    // Each step has to appear later than the one before it. A step that is never reached gives -1,
    // which cannot be greater than the previous frame, so a missing step fails as well.
    for (const int step : {Title::kScrollIn, Title::kPose, Title::kPoseEnd, Title::kSlideIn, Title::kJinglePause,
                           Title::kDropLogo, Title::kZoom, Title::kShowMenu, Title::kMenu}) {
        const int at = FirstFrame([step](const Seen& s) { return s.screen == 1 && s.step == step; });
        const int before = FirstFrame([previous](const Seen& s) { return s.screen == 1 && s.step == previous; });
        EXPECT_GT(at, before) << step;
        previous = step;
    }
    // The skip step belongs to the key path, so an untouched run must not pass through it.
    EXPECT_EQ(FirstFrame([](const Seen& s) { return s.step == Title::kSkip; }), -1);
    EXPECT_EQ(seen.rbegin()->second.entries, 1);
}

// The sparkle has no place of its own: it is drawn on H and on I (at
// (28, 148) and (212, 148) once skipped) and takes 2403, 2404 and 2405 in
// turn, one after each completed cycle.
TEST_F(TitleTest, TheSparkleShinesOnHAndIThroughItsThreeAnimations)
{
    const std::vector<uint8_t> bytes = SparkleTitleSprites();
    const TitleSprites files(bytes);
    title = std::make_unique<Title>();
    // Watching starts two frames after the skip key, when the menu is up, and covers 60 frames,
    // enough for seven cycles of eight.
    constexpr int kFrom = kInTitleFrame + 2;
    constexpr int kUntil = kFrom + 60;
    scenetest::SceneDriver& d = Driver(kUntil);
    d.Keys(kInTitleFrame, kTitleKeyA);
    // Per frame: the sprites on lines 1..3 (the sparkle's own place) and
    // 149..151 (H and I's line plus the sparkle's frame).
    std::map<int, std::array<int, 6>> lines;
    d.OnFrame([&](int frame) {
        const SpriteList& list = title->GetEnvironment().GetSpriteList();
        std::array<int, 6>& n = lines[frame];
        // The list's used entries run from firstSprite up to, but not including, nextSprite.
        for (int i = list.firstSprite; i < list.nextSprite; ++i) {
            // The low eight bits of a sprite's first attribute word hold its screen line.
            const int y = list.entries[i].attr0 & 0xFF;
            for (int k = 1; k <= 3; ++k) {
                n[static_cast<std::size_t>(k - 1)] += y == k ? 1 : 0;
                n[static_cast<std::size_t>(k + 2)] += y == 148 + k ? 1 : 0;
            }
        }
    });
    d.Run(*title);
    std::vector<int> order;
    for (int frame = kFrom; frame < kUntil; ++frame) {
        const std::array<int, 6>& n = lines[frame];
        EXPECT_EQ(n[0] + n[1] + n[2], 0) << "nothing at (0, 0), frame " << frame;
        int shown = 0;
        for (int k = 1; k <= 3; ++k) {
            const int onBoth = n[static_cast<std::size_t>(k + 2)];
            // A count of one would mean that the sparkle was drawn on just one of the two letters.
            EXPECT_TRUE(onBoth == 0 || onBoth == 2) << "frame " << frame;
            if (onBoth == 2) {
                ++shown;
                // Notes an animation only when it changes, so eight frames of the same one leave a
                // single entry.
                if (order.empty() || order.back() != k) order.push_back(k);
            }
        }
        EXPECT_EQ(shown, 1) << "frame " << frame;
    }
    // Four entries are the least that show the return from the third animation to the first.
    ASSERT_GE(order.size(), 4u);
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Gives 2 after 1, 3 after 2, and 1 after 3, since 3 % 3 + 1 is 1.
        EXPECT_EQ(order[i], order[i - 1] % 3 + 1) << "2403, 2404, 2405, then 2403 again";
    }
}

TEST_F(TitleTest, TheStartFlowRunsFromTheTitleThroughTheEntryProcessToTheFarm)
{
    scenetest::SceneDriver& d = Driver(600);
    d.Keys(kInTitleFrame, kTitleKeyA);
    d.Keys(kInTitleFrame + 5, kTitleKeyA);
    // The fixture's title is null from here on, so this run goes through the driver directly and
    // records no snapshots.
    std::unique_ptr<Scene> holder = std::move(title);
    const SceneRun run = d.Run([&] {
        // RunScenes plays one scene after another until no generator follows, and leaves holder
        // empty.
        RunScenes(holder);
        return nullptr;
    });
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(FARMMAIN::FarmMain::GetInstance(), nullptr) << "nothing of the chain is left";
    const std::vector<uint32_t>& asked = d.Texts().asked;
    EXPECT_NE(std::find(asked.begin(), asked.end(), FARMMAIN::EntryProcess::kDogNameMessage), asked.end())
        << "the entry process ran";

    // The links of that chain, one by one.
    driver.reset();
    // d and asked referred to the driver just reset and must not be used below. This half has its
    // own title and driver.
    Title first;
    scenetest::SceneDriver again(600);
    again.Keys(kInTitleFrame, kTitleKeyA);
    again.Keys(kInTitleFrame + 5, kTitleKeyA);
    SceneRun titled = again.Run(first);
    ASSERT_NE(titled.generator, nullptr);
    std::unique_ptr<Scene> entry = titled.generator->Generate();
    ASSERT_NE(dynamic_cast<FARMMAIN::EntryProcess*>(entry.get()), nullptr);
    // Runs the entry process directly, outside the driver's Run, while the driver object is still
    // alive.
    std::unique_ptr<SceneGenerator> farmGenerator = entry->Run();
    ASSERT_NE(farmGenerator, nullptr);
    std::unique_ptr<Scene> farm = farmGenerator->Generate();
    auto* main = dynamic_cast<FARMMAIN::FarmMain*>(farm.get());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsNewGame());
    // A null generator ends the chain, which is what lets RunScenes return above.
    EXPECT_EQ(main->Run(), nullptr);
}

} // namespace
