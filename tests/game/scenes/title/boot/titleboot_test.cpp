// The boot flow through the real program: the title comes first, a new
// game goes on to character making and the main game, and the title the
// boot script returns to after that game, with the game's save, shows its
// menu at once and loads slot 3 from its load window; once over loose
// files with the title's and the windows' layouts, once without content.
// Character making and the main game are stand-ins that note how they
// were started and end. A driver plays the keys and the click, each
// after a wait, as a player would; input set in one frame is read in the
// next.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/scenes/title/ctitlescene.h"
#include "platform/input/pinput.h"
#include "programrun.h"
#include "render/fade/ctaskfade.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/task/ctaskmng.h"
#include "zem/uilayout.h"

// SDL keeps a small per-thread block for threads it did not start (the game
// thread sets the audio volume) and never frees it; that is SDL's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

namespace {

constexpr int kMainGameId = 100;
constexpr int kCharaMakeId = 1001;
constexpr int kBackgroundId = 3103;
constexpr int kWaitLimit = 600;
// Frames no wait passes, however short they are.
constexpr int kFrameLimit = 20 * kWaitLimit;
constexpr int kSavedSlot = 3;
constexpr int32_t kWord4Preset = 7;
constexpr const char16_t* kNamePreset = u"Zed";
// The boot script's own frames: resident tasks, a one-frame and a
// thirty-frame fade, then the title.
constexpr int kTitleFrame = 34;

constexpr uint8_t kEnter = 0x1C;

struct Arrival {
    int frame = -1;
    int priority = 0;
    int32_t word0 = -1;
    int32_t word4 = -1;
};

// What the first character making saw of the title's leaving.
struct AfterTitle {
    bool titleGone = false;
    bool backgroundGone = false;
    bool fadeOnTop = true;
    uint32_t repeatDelay = 0;
    uint32_t repeatInterval = 0;
    int clickBindings = -1;
    int systemBindings = 0;
};

struct Seen {
    Arrival title[2];
    int titles = 0;
    int backgroundPriority = 0;
    Arrival charaMake;
    AfterTitle afterTitle;
    int charaMakes = 0;
    Arrival mainGame[2];
    int mainGames = 0;
    int32_t word4AtNewGame = -1;
    std::u16string nameAtNewGame;
    int newGameFrame = -1;
    bool returnedInMenuAtOnce = false;
    int returnedButtons = 0;
    bool loadOpened = false;
    int32_t word4WhileLoading = 0;
    int loadedSlot = -1;
    int loadedNewGame = -1;
    uint32_t repeatDelayBefore = 0;
    uint32_t repeatIntervalBefore = 0;
    std::string failure;
    int inputsSeen = 0;
    bool layoutLoaded = false;
    bool menuModelLoaded = false;
    std::vector<std::string> stepsDone;
    int frame = 0;
};

Seen* g_seen = nullptr;

pel::CControllerOld* Pad() { return pel::CPeripheral::GetInstance()->GetPadState(0); }

Arrival Note(int id)
{
    return {g_seen->frame, pel::CTaskMng::GetTaskPriority(id), pel::ScriptGlobalVars[0], pel::ScriptGlobalVars[4]};
}

// Notes what the title left behind, writes "done" and ends.
class CharaMakeStandIn : public pel::CTask {
public:
    void Update(float /*seconds*/) override
    {
        if (g_seen->charaMakes++ == 0) {
            g_seen->charaMake = Note(kCharaMakeId);
            AfterTitle& after = g_seen->afterTitle;
            after.titleGone = !pel::CTaskMng::ExistsTask(CTitleScene::kTaskId);
            after.backgroundGone = !pel::CTaskMng::ExistsTask(kBackgroundId);
            const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
            after.fadeOnTop = fade != nullptr && fade->IsOnTop();
            after.repeatDelay = Pad()->GetKeyRepeatDelay();
            after.repeatInterval = Pad()->GetKeyRepeatInterval();
            // Taken out to see them, then put back as the program has them.
            after.clickBindings = Pad()->RemovePadCallback(CTitleScene::kClickBinding);
            for (int id = 0xF001; id <= 0xF003; ++id) after.systemBindings += Pad()->RemovePadCallback(id);
            pel::RegisterSystemKeys();
        }
        pel::ScriptGlobalVars[4] = 0;
        pel::CTaskMng::KillTask(this);
    }
};

// The first round saves into a slot and ends; the second ends the run.
class MainGameStandIn : public pel::CTask {
public:
    void Update(float /*seconds*/) override
    {
        if (m_done) return;
        m_done = true;
        if (g_seen->mainGames < 2) g_seen->mainGame[g_seen->mainGames] = Note(kMainGameId);
        CPlaydata* data = GetPlaydata();
        if (g_seen->mainGames == 1) {
            g_seen->loadedSlot = data->Profile().currentSlot;
            g_seen->loadedNewGame = data->Profile().newGame;
        }
        if (++g_seen->mainGames == 1) {
            CSaveModel* slot = data->Slot(kSavedSlot);
            slot->m_saveCount = 1;
            slot->m_saveTime = 1741338303;
        }
        pel::CTaskMng::KillTask(this);
    }

private:
    bool m_done = false;
};

int32_t TitleState()
{
    const CTitleScene* title = CTitleScene::GetInstance();
    return title != nullptr ? title->GetStateId() : -1;
}

bool FadeDone()
{
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    return fade == nullptr || fade->IsDone();
}

bool InState(int32_t state) { return TitleState() == state; }

int32_t StateStep()
{
    const CTitleScene* title = CTitleScene::GetInstance();
    return title != nullptr ? title->GetStateStep() : -1;
}

// The menu takes input from its step 2, once its fade has ended.
bool MenuReady() { return InState(CTitleScene::kMainLoop) && StateStep() == 2 && FadeDone(); }

// A wait, then one input for one frame.
struct Step {
    const char* name;
    std::function<bool(int waited)> ready;
    std::function<void()> act;
};

class Driver {
public:
    explicit Driver(Seen& seen) : m_seen(seen) {}

    // One frame; false ends the run.
    bool Frame(int frame)
    {
        m_seen.frame = frame;
        Observe();
        Release();
        // One input at a time.
        if (Holding()) return true;
        if (m_step >= m_steps.size()) return false;
        const Step& step = m_steps[m_step];
        if (step.ready(m_waited)) {
            if (step.act) step.act();
            m_seen.stepsDone.push_back(std::string(step.name) + " at frame " + std::to_string(m_seen.frame) +
                                       ", state " + std::to_string(TitleState()) + " step " +
                                       std::to_string(StateStep()));
            ++m_step;
            m_waited = 0;
            m_waitedSeconds = 0.0f;
            return m_step < m_steps.size();
        }
        // Archive loaders run on the wall clock while frames here take no
        // time, so however many frames a load takes says nothing of the
        // program: those frames count against no frame limit, only against
        // a minute of wall time, the bound of a loaded machine.
        if (pel::IsArcLoading()) {
            const auto now = std::chrono::steady_clock::now();
            if (!m_loadingSince) m_loadingSince = now;
            if (now - *m_loadingSince < std::chrono::minutes(1)) return true;
            m_seen.failure = std::string("step \"") + step.name + "\" waited a minute for the archive loaders";
            return false;
        }
        m_loadingSince.reset();
        // The windows' timed waits count frame seconds: a wait fails past
        // 600 frames of 1/60 s, and past 600 frames only when they held
        // that much time too.
        m_waitedSeconds += programrun::FrameSeconds();
        ++m_waited;
        if ((m_waited > kWaitLimit && m_waitedSeconds > kWaitLimit / 60.0f) || m_waited > kFrameLimit) {
            m_seen.failure = std::string("step \"") + step.name + "\" waited over " + std::to_string(kWaitLimit) +
                             " frames in title state " + std::to_string(TitleState()) + ", step " +
                             std::to_string(StateStep());
            return false;
        }
        return true;
    }

    void Add(Step step) { m_steps.push_back(std::move(step)); }

    static pel::platform::ScriptedInput* Input()
    {
        return dynamic_cast<pel::platform::ScriptedInput*>(pel::platform::GetInputBackend());
    }
    void Key(uint8_t code)
    {
        if (pel::platform::ScriptedInput* input = Input()) input->SetKey(code, true);
        m_heldKey = code;
        m_heldFrames = 0;
    }
    // The pointer's first slot down on the client area until the title
    // counts it, fed to the pointer input the frame reads.
    void Click()
    {
        if (pel::CTouch* touch = pel::CTouch::GetInstance()) {
            touch->SetButtonPoint(0, kClickX, kClickY);
            touch->TouchDown(0, kClickX, kClickY);
        }
        m_clickDown = true;
        m_heldFrames = 0;
    }

private:
    static constexpr int kClickX = 640;
    static constexpr int kClickY = 360;

    // An input is let go once this frame's input shows it (the key as
    // decide in the pad word, the button in the pointer's slot 0).
    void Release()
    {
        if (m_heldKey == 0 && !m_clickDown) return;
        pel::CTouch* touch = pel::CTouch::GetInstance();
        const pel::TouchPoint* point = touch != nullptr ? touch->FindTouch(0) : nullptr;
        const bool seen = m_clickDown ? point != nullptr && point->held != 0
                                      : (Pad()->GetCurrent() & pel::kPadDecide) != 0;
        if (seen) {
            m_seen.inputsSeen += 1;
            m_seen.stepsDone.push_back("  seen at frame " + std::to_string(m_seen.frame));
        }
        if (!seen && ++m_heldFrames < 30) return;
        if (m_heldKey != 0) {
            if (pel::platform::ScriptedInput* input = Input()) input->SetKey(m_heldKey, false);
            m_heldKey = 0;
        }
        if (m_clickDown) {
            if (pel::CTouch* touch = pel::CTouch::GetInstance()) {
                touch->SetButtonPoint(0, kClickX, kClickY);
                touch->TouchUp(0, kClickX, kClickY);
            }
            m_clickDown = false;
            m_clickUpPending = true;
        }
    }
    // A pointer still down would hold decide in the title's next states.
    bool PointerUp()
    {
        pel::CTouch* touch = pel::CTouch::GetInstance();
        const pel::TouchPoint* point = touch != nullptr ? touch->FindTouch(0) : nullptr;
        return point == nullptr || point->held == 0;
    }
    bool Holding()
    {
        if (m_clickUpPending && PointerUp()) m_clickUpPending = false;
        return m_heldKey != 0 || m_clickDown || m_clickUpPending;
    }
    // The arrivals and the moments the steps do not wait for.
    void Observe()
    {
        CTitleScene* title = CTitleScene::GetInstance();
        const bool returnedRound = m_seen.titles == 1 && m_seen.mainGames == 1;
        if (title != nullptr && (m_seen.titles == 0 || returnedRound)) {
            m_seen.title[m_seen.titles] = Note(CTitleScene::kTaskId);
            m_seen.layoutLoaded = title->GetLayout() != nullptr;
            m_seen.menuModelLoaded = title->GetMenu() && title->GetMenu()->GetModel() != nullptr;
            m_seen.backgroundPriority = pel::CTaskMng::GetTaskPriority(kBackgroundId);
            if (m_seen.titles == 1) {
                m_seen.returnedInMenuAtOnce = title->GetStateId() == CTitleScene::kMainLoop;
                m_seen.returnedButtons = title->GetMenu() ? title->GetMenu()->ButtonCount() : 0;
            }
            ++m_seen.titles;
        }
        const int32_t state = TitleState();
        if (state == CTitleScene::kFadeEnd && m_seen.titles == 1 && m_seen.newGameFrame < 0) {
            // The title took the choice in the frame before.
            m_seen.newGameFrame = m_seen.frame - 1;
            m_seen.word4AtNewGame = pel::ScriptGlobalVars[4];
            m_seen.nameAtNewGame = GetPlaydata()->Profile().playerName.Get();
        }
        if (state == CTitleScene::kLoadLoop) {
            m_seen.loadOpened = true;
            if (pel::ScriptGlobalVars[4] != 0) m_seen.word4WhileLoading = pel::ScriptGlobalVars[4];
        }
    }

    Seen& m_seen;
    std::vector<Step> m_steps;
    size_t m_step = 0;
    int m_waited = 0;
    float m_waitedSeconds = 0.0f;
    std::optional<std::chrono::steady_clock::time_point> m_loadingSince;
    uint8_t m_heldKey = 0;
    bool m_clickDown = false;
    bool m_clickUpPending = false;
    int m_heldFrames = 0;
};

// The whole flow over the given content, checked.
void RunBootFlow(const programrun::ContentFiles& content)
{
    Seen seen;
    g_seen = &seen;
    Driver driver(seen);
    const auto enter = [&driver] { driver.Key(kEnter); };
    driver.Add({"first logo hold", [](int) { return InState(CTitleScene::kLoopLogo); }, enter});
    driver.Add({"second logo hold", [](int) { return InState(CTitleScene::kLoopLogoNA); }, [&driver] { driver.Click(); }});
    driver.Add({"title: skip", [](int) { return InState(CTitleScene::kAppearHero); }, enter});
    // Skipped, the title waits in its step 5 for decide.
    driver.Add({"title: menu", [](int) { return InState(CTitleScene::kAppearHero) && StateStep() == 5; }, enter});
    driver.Add({"menu: new game", [](int) { return MenuReady(); }, enter});
    driver.Add({"character making and the game", [&seen](int) { return seen.mainGames == 1; }, nullptr});
    driver.Add({"returned menu: load",
                [&seen](int) { return seen.titles == 2 && MenuReady(); },
                enter});
    driver.Add({"load list: slot 3", [](int waited) { return InState(CTitleScene::kLoadLoop) && waited >= 40; }, enter});
    driver.Add({"question: yes", [](int waited) { return InState(CTitleScene::kLoadLoop) && waited >= 40; }, enter});
    driver.Add({"the saved game", [&seen](int) { return seen.mainGames == 2; }, nullptr});

    const programrun::RunResult run = programrun::RunProgram(
        "titleboot", [&](int frame) { return driver.Frame(frame); }, content,
        [&seen] {
            pel::RegisterSceneTask(kCharaMakeId, []() -> pel::CTask* { return new CharaMakeStandIn(); });
            pel::RegisterSceneTask(kMainGameId, []() -> pel::CTask* { return new MainGameStandIn(); });
            pel::ScriptGlobalVars[4] = kWord4Preset;
            GetPlaydata()->Profile().playerName.Set(kNamePreset);
            seen.repeatDelayBefore = Pad()->GetKeyRepeatDelay();
            seen.repeatIntervalBefore = Pad()->GetKeyRepeatInterval();
        });
    g_seen = nullptr;
    pel::UnregisterSceneTask(kCharaMakeId);
    pel::UnregisterSceneTask(kMainGameId);

    std::string steps;
    for (const std::string& step : seen.stepsDone) steps += step + "\n";
    EXPECT_EQ(seen.failure, "") << steps;
    EXPECT_EQ(seen.layoutLoaded, !content.empty());
    EXPECT_EQ(seen.menuModelLoaded, !content.empty());
    // Every key and the click reached the game thread.
    EXPECT_EQ(seen.inputsSeen, 8);
    ASSERT_EQ(seen.titles, 2);
    // The program's own title, where the boot script puts it.
    EXPECT_EQ(seen.title[0].frame, kTitleFrame);
    EXPECT_EQ(seen.title[0].priority, CTitleScene::kPriority);
    EXPECT_EQ(seen.title[0].word0, 0);
    EXPECT_EQ(seen.backgroundPriority, 100);
    // The new game chosen: word 4 and the profile before the fade.
    EXPECT_EQ(seen.word4AtNewGame, 0);
    EXPECT_EQ(seen.nameAtNewGame, CPlaydata::kDefaultPlayerName);
    ASSERT_EQ(seen.charaMakes, 1);
    EXPECT_EQ(seen.charaMake.priority, 1002);
    EXPECT_GE(seen.charaMake.frame, seen.newGameFrame + 60) << "after the white fade";
    const AfterTitle& after = seen.afterTitle;
    EXPECT_TRUE(after.titleGone);
    EXPECT_TRUE(after.backgroundGone);
    EXPECT_FALSE(after.fadeOnTop);
    EXPECT_EQ(after.repeatDelay, seen.repeatDelayBefore);
    EXPECT_EQ(after.repeatInterval, seen.repeatIntervalBefore);
    EXPECT_EQ(after.clickBindings, 0);
    EXPECT_EQ(after.systemBindings, 3);
    ASSERT_GE(seen.mainGames, 1);
    EXPECT_EQ(seen.mainGame[0].priority, 99);
    EXPECT_EQ(seen.mainGame[0].word0, 0);
    EXPECT_GT(seen.mainGame[0].frame, seen.charaMake.frame);
    // The boot script's return to the title after the game.
    EXPECT_EQ(seen.title[1].word0, 1);
    EXPECT_TRUE(seen.returnedInMenuAtOnce);
    EXPECT_EQ(seen.returnedButtons, 3);
    EXPECT_TRUE(seen.loadOpened) << "decide on the returned menu's first button opens the load window";
    EXPECT_EQ(seen.word4WhileLoading, 0) << "word 4 stays 0 while the load window is up";
    // The saved game chosen: the main game again, not character making.
    ASSERT_EQ(seen.mainGames, 2);
    EXPECT_EQ(seen.mainGame[1].word4, 1);
    EXPECT_EQ(seen.mainGame[1].word0, 0);
    EXPECT_EQ(seen.mainGame[1].priority, 99);
    EXPECT_EQ(seen.loadedSlot, kSavedSlot);
    EXPECT_EQ(seen.loadedNewGame, 0);
    EXPECT_EQ(seen.charaMakes, 1);
    EXPECT_EQ(run.exitCode, 0);
}

// A layout of `count` nodes under node 0, each with a mesh, and one
// animation of `frames` frames.
pel::uilayout::Layout Nodes(int count, int frames)
{
    pel::uilayout::Layout l;
    const int root = l.AddNode("n0");
    for (int i = 1; i < count; ++i) l.AddNode("n" + std::to_string(i), root);
    for (int i = 0; i < count; ++i) l.AddMesh(i, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {{"BaseAlpha", {1.0f}}});
    l.AddAnimation("all", 0, frames, 0);
    return l;
}

// The resident interface archive with the title's layouts, its menu and
// buttons, the two-choice window and the diary's windows.
programrun::ContentFiles TitleContent()
{
    pel::tools::ArcBuilder ui;
    const std::pair<const char*, int> layouts[] = {
        {CTitleScene::kLayoutName, 30},  {CTitleObj::kModelName, 8},      {CTitleObj_title_button::kModelName, 6},
        {"zakka_window_04.zem", 8},      {"diary_window_save.zem", 12},   {"diary_save_slot.zem", 35},
        {"diary_save_select.zem", 7},    {"diary_base.zem", 9},           {"diary_save_load.zem", 3},
        {"diary_window_diaryend.zem", 3}, {"menu.zem", 8},                {"option_window_01.zem", 16},
    };
    for (const auto& [name, nodes] : layouts) ui.AddData(name, 0, Nodes(nodes, 700).Build());
    return {{"resource/ui/ui_data.lzs", ui.BuildLzs()}};
}

TEST(TitleBoot, NewGameGoesOnToCharacterMakingAndTheReturnedTitleLoadsSlotThree)
{
    RunBootFlow(TitleContent());
}

// Without the title's layout and its background's archive the flow is the
// same.
TEST(TitleBoot, WithoutContentTheSameStepsReachTheGames)
{
    RunBootFlow({});
}

} // namespace
