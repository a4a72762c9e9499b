/*
 * Tests the scene driver, which plays the frames a scene or a callable waits for, feeds in
 * scripted keys, texts and answers, and records the texts asked for and the sounds requested. The
 * small scenes and tasks here do countable work, so a test scripts its input, calls Run and
 * compares the counts afterwards. Scripting comes first, because Run returns only when the body
 * has returned or the frame budget is spent. The driver works through hooks that other code
 * reaches by free functions, so some tests also check what a wait, a key read or a sound request
 * does once it is gone.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/tiletext.h"
#include "rules/scenes/scenedriver.h"
#include "sys/sound/soundids.h"
#include "sys/string/strconv.h"

using scenetest::SceneDriver;
using scenetest::SceneRun;

namespace {

class CountingScreenTask : public MakeScreen_Task {
public:
    explicit CountingScreenTask(uint16_t* map) : MakeScreen_Task(map, 7, 2, 2, 1, 2) {}
    bool Run() override
    {
        ++runs;
        // The base's result is passed on unchanged, since it decides whether the task stays
        // listed; this one leaves after its first run.
        return MakeScreen_Task::Run();
    }
    int runs = 0;
};

class CountingTask : public cTask {
public:
    bool Run() override
    {
        ++runs;
        // True keeps the task in its list, so runs grows by one with each driven frame.
        return true;
    }
    int runs = 0;
};

// An environment with a white fade-in and a one-shot tile task in its task
// list, waited on `waits` times.
struct FadeAndScreen {
    static constexpr int kWaits = 40;

    FadeAndScreen()
    {
        // The fade is set going before it is listed, so its first run already finds a started
        // state.
        HardwareFade::StartFadeIn(fade.GetState(), 2185, HardwareFade::kModeWhite, true);
        env.GetTaskList().Add(&fade);
        env.GetTaskList().Add(&screen);
    }
    void Wait()
    {
        for (int wait = 1; wait <= kWaits; ++wait) {
            env.WaitFrame();
            // Keeps only the first wait after which the fade is gone; 0 means that it never left
            // the list.
            if (fadeLeftOn == 0 && !fade.IsLinked()) {
                fadeLeftOn = wait;
            }
        }
    }

    // Must stay ahead of fade, whose initializer takes the address of these registers; members are
    // built in declaration order.
    GeneralEnvironment env;
    HardwareFade::Task fade{&env.GetIoRegisters()};
    std::array<uint16_t, 4> map{};
    CountingScreenTask screen{map.data()};
    int fadeLeftOn = 0;
};

// A scene whose loop ends on no key, with a fade that never ends.
class EndlessScene : public Scene {
public:
    struct Implement : GeneralEnvironment {
        Implement() { GetTaskList().Add(&task); }
        CountingTask task;
        std::vector<int> owned = std::vector<int>(64);
    };

    std::unique_ptr<SceneGenerator> Run() override
    {
        // There is no way out of this loop from inside, so the scene ends only when the driver
        // stops it within WaitFrame.
        for (;;) {
            m_body->UpdateRepeatKeys();
            m_body->WaitFrame();
        }
    }
    // Held by the scene and not by Run's stack, so a test can still read the body after Run has
    // been unwound.
    std::unique_ptr<Implement> m_body = std::make_unique<Implement>();
};

// Asks a question whose caption is message 10, then starts the decide or
// the cancel sound by the answer and hands out a generator.
class QuestionScene : public Scene {
public:
    // The destructor body runs before any member is destroyed, so m_env still exists while the
    // window is taken down.
    ~QuestionScene() override { MessageWindow::Destroy(m_window); }
    std::unique_ptr<SceneGenerator> Run() override
    {
        MessageWindow::Create(m_window, 0, 31, 0, MessageWindow::kPlain, nullptr, nullptr);
        // The local string lives until Run returns, which keeps the pointer passed as the caption
        // valid through every pass of the loop.
        const std::string caption = pel::WideToCp932(CMessage::GetInstance()->GetText(10));
        MessageWindow::OpenNow(m_window);
        MessageWindow::AskChoicesWithCaption(m_window, caption.c_str(), "Y", "N", nullptr, nullptr, nullptr);
        for (;;) {
            m_env.UpdateRepeatKeys();
            GeneralEnvironment::Hardware& h = m_env.GetHardware();
            InitSpriteList(h.sprites, 0, 0);
            const int32_t state = MessageWindow::Update(m_window, h.keys, h.sprites, &h.registers, &h.tasks,
                                                        &m_env.GetVSyncTaskList(), nullptr);
            // The choice is checked before the wait, so the pass that sees the answer adds no
            // frame. A choice of 0 means not answered yet.
            if (state == MessageWindow::kOpen && MessageWindow::GetChoice(m_window) != 0) {
                answer = MessageWindow::GetChoice(m_window);
                SoundStartSong(nullptr, answer == 1 ? SE_DECIDE : SE_CANCEL);
                return std::make_unique<Scene::DefaultGenerator<EndlessScene>>();
            }
            m_env.WaitFrame();
        }
    }
    int32_t answer = 0;

private:
    GeneralEnvironment m_env;
    MessageWindow m_window;
};

} // namespace

TEST(SceneDriver, WaitsRunTheFramesTasksOnlyWhileDriven)
{
    {
        SceneDriver driver;
        FadeAndScreen s;
        const SceneRun run = driver.Run([&s] {
            s.Wait();
            return nullptr;
        });
        EXPECT_EQ(run.frames, FadeAndScreen::kWaits);
        EXPECT_EQ(s.fadeLeftOn, 31);
        EXPECT_EQ(s.screen.runs, 1);
        EXPECT_FALSE(s.screen.IsLinked());
        // Four entries counting up from 7, each with 1 in its top four bits: 1 << 12 | 7 is
        // 0x1007.
        const std::array<uint16_t, 4> written = {0x1007, 0x1008, 0x1009, 0x100A};
        EXPECT_EQ(s.map, written);
    }
    FadeAndScreen s;
    // The same 40 waits with no driver alive: no task runs, so the fade and the tile task both
    // stay linked.
    s.Wait();
    EXPECT_EQ(s.fadeLeftOn, 0);
    EXPECT_TRUE(s.fade.IsLinked());
    EXPECT_EQ(s.screen.runs, 0);
    EXPECT_TRUE(s.screen.IsLinked());
}

TEST(SceneDriver, AForcedBlankWaitIsAFrame)
{
    SceneDriver driver;
    GeneralEnvironment env;
    // Beginning and ending the forced blank count as frames too, so with the plain wait the total
    // is 3.
    const SceneRun run = driver.Run([&env] {
        env.BeginForcedBlank();
        env.EndForcedBlank();
        env.WaitFrame();
        return nullptr;
    });
    EXPECT_EQ(run.frames, 3);
}

TEST(SceneDriver, AKeyScriptedForAFrameIsTriggeredOnThatFrameOnly)
{
    SceneDriver driver;
    driver.Keys(5, 1u << 0);
    // The third argument is the number of frames held: 8, 9 and 10. Only frame 8 counts as a
    // trigger, the other two as held.
    driver.Keys(8, 1u << 1, 3);
    GeneralEnvironment env;
    std::vector<int> a;
    std::vector<int> b;
    std::vector<int> bHeld;
    driver.Run([&] {
        for (int frame = 1; frame <= 12; ++frame) {
            // Keys are read before the wait, so pass n sees the keys scripted for frame n, counted
            // from 1.
            env.UpdateRepeatKeys();
            if (env.GetTriggeredKeys().a != 0) a.push_back(frame);
            if (env.GetTriggeredKeys().b != 0) b.push_back(frame);
            if (env.GetHeldKeys().b != 0) bHeld.push_back(frame);
            env.WaitFrame();
        }
        return nullptr;
    });
    EXPECT_EQ(a, std::vector<int>{5});
    EXPECT_EQ(b, std::vector<int>{8});
    EXPECT_EQ(bHeld, (std::vector<int>{8, 9, 10}));
}

TEST(SceneDriver, ASceneThatNeverEndsStopsAtTheBudgetAndUnwinds)
{
    // What an outer scene holds while the driven one runs, as the entry
    // process holds its V-blank task.
    std::unique_ptr<HandheldSound::VSyncTask> outer;
    HandheldSound::CreateVSyncTask(outer);
    CountingTask outerTask;
    outer->GetTaskList()->Add(&outerTask);

    int taskRuns = 0;
    {
        // The budget is 50 frames. The inner scope ends the driver and the scene before the outer
        // V-blank task is examined.
        SceneDriver driver(50);
        std::vector<int> seen;
        driver.OnFrame([&seen](int frame) { seen.push_back(frame); });
        auto scene = std::make_unique<EndlessScene>();
        const SceneRun run = driver.Run(*scene);
        EXPECT_TRUE(run.stopped);
        EXPECT_EQ(run.frames, 50);
        EXPECT_EQ(run.generator, nullptr);
        // An assertion, because back() on an empty vector is undefined.
        ASSERT_EQ(seen.size(), 50u);
        EXPECT_EQ(seen.back(), 50);
        // Copied out because the scene dies with this scope, while the count is needed after it.
        taskRuns = scene->m_body->task.runs;
        EXPECT_TRUE(scene->m_body->GetVSyncTaskList().IsEmpty()) << "the frame's list was taken back";
        // After the stop a wait neither raises nor throws.
        EXPECT_NO_THROW(scene->m_body->WaitFrame());
        EXPECT_EQ(scene->m_body->task.runs, taskRuns);
    }
    EXPECT_EQ(taskRuns, 50) << "the last frame's tasks ran before the stop";
    EXPECT_EQ(outerTask.runs, 0) << "only the newest V-blank task runs";

    // The outer V-blank task is whole again: the V-blank runs its list.
    ASSERT_NE(HandheldGetInterruptHandler(0), nullptr);
    // Calls the V-blank handler by hand, as no driver is left to raise it.
    HandheldGetInterruptHandler(0)();
    EXPECT_EQ(outerTask.runs, 1);
    // The task is first, and its successor is the list's end, so it is the only entry and its
    // links are intact.
    EXPECT_EQ(outer->GetTaskList()->Begin(), &outerTask);
    EXPECT_EQ(outerTask.GetNext(), outer->GetTaskList()->End());
    HandheldSound::DestroyVSyncTask(outer);
}

TEST(SceneDriver, AnswersTextsAndSoundsGoThroughTheDriver)
{
    struct Case {
        int32_t answer;
        int expectedSound;
    };
    // Each case has its own driver, so the recorded texts and sounds start empty and can be
    // compared as whole lists.
    for (const Case& c : {Case{1, SE_DECIDE}, Case{2, SE_CANCEL}}) {
        SceneDriver driver;
        driver.Texts().texts[10] = u"Sure?";
        // The answer falls due in frame 4; three waits have passed by then, hence the 3 frames
        // below.
        driver.Answer(4, c.answer);
        QuestionScene scene;
        const SceneRun run = driver.Run(scene);
        EXPECT_FALSE(run.stopped);
        EXPECT_NE(run.generator, nullptr);
        EXPECT_EQ(scene.answer, c.answer);
        EXPECT_EQ(run.frames, 3) << "answered at the start of frame 4";
        EXPECT_EQ(driver.Texts().asked, std::vector<uint32_t>{10});
        EXPECT_EQ(driver.SoundIds(HandheldSoundRequest::kSong), std::vector<int>{c.expectedSound});
    }
    // Without the driver the requests reach nobody.
    SoundStartSong(nullptr, 1);
    SoundEffectNumber(76);
    EXPECT_EQ(SoundGetPlayerForSong(37), nullptr);
}

TEST(SceneDriver, ItsHooksGoWhenItDoes)
{
    {
        SceneDriver driver;
        driver.Keys(1, 0x3FF, 10);
        // Before any run the key read already gives the keys of frame 1, here all ten bits of
        // 0x3FF.
        EXPECT_EQ(HandheldReadKeys(), 0x3FF);
        SoundEffectNumber(95);
        EXPECT_EQ(driver.SoundIds(HandheldSoundRequest::kEffectNumber), std::vector<int>{95});
        EXPECT_FALSE(HasHandheldVBlankHook()) << "set only while it runs";
    }
    EXPECT_EQ(HandheldReadKeys(), 0);
    EXPECT_FALSE(HasHandheldVBlankHook());
}
