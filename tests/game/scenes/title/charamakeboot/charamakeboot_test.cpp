// Character making in the boot flow of the real program: after the
// title's new game the real scene (task 1001) is driven by pad and touch
// from the cards to the done button; it stores every choice, lets the
// chosen preview's motion pass 0.6, leaves word 4 at 0 and the boot script
// starts the main game (a stand-in that notes what it was handed). Without
// the character archives the run ends the same way.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/field/bgfixture.h"
#include "game/scenes/title/ccharamakescene.h"
#include "game/scenes/title/charamakewindows.h"
#include "game/scenes/title/ctitlescene.h"
#include "game/talk/cmessage.h"
#include "render/fade/ctaskfade.h"
#include "programrun.h"
#include "storage/playdata/cplaydata.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/scriptglobals.h"
#include "storage/arc/carcmng.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/releasedeferred.h"
#include "sys/task/ctaskmng.h"
#include "zem/uilayout.h"

// SDL keeps a small per-thread block for threads it did not start and
// never frees it; that is SDL's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

namespace {

using Scene = CCharaMakeScene;

constexpr int kMainGameId = 100;
constexpr int kFrameLimit = 12000;

struct Seen {
    bool mainGame = false;
    int32_t word4 = -1;
    PlayerProfile::Making making;
    PlayerProfile::Birthday birthday;
    std::u16string name;
    std::u16string defaultName;
    int32_t rulesSetting = -1;
    int validRows = 0;
    float progressWaited = -1.0f;
    float progressAtEnd = -1.0f;
    bool sawMaking = false;
};

Seen* g_seen = nullptr;

class MainGameStandIn : public pel::CTask {
public:
    void Update(float /*seconds*/) override
    {
        if (!g_seen->mainGame) {
            g_seen->mainGame = true;
            g_seen->word4 = pel::ScriptGlobalVars[4];
            PlayerProfile& profile = GetPlaydata()->Profile();
            g_seen->making = profile.making;
            g_seen->birthday = profile.birthday;
            g_seen->name = profile.playerName.Get();
            g_seen->rulesSetting = GetPlaydata()->Work().rulesMode;
        }
        pel::CTaskMng::KillTask(this);
    }
};

bool Drive(int frame, Seen& seen)
{
    if (seen.mainGame || frame > kFrameLimit) return false;
    // The title's new game, then the choices of the whole run.
    programrun::DecideThroughTitle();
    Scene* scene = Scene::GetInstance();
    if (scene == nullptr || !scene->IsLoaded() || scene->GetState() == nullptr) return true;
    seen.sawMaking = true;
    const Scene::StepFn state = scene->GetState();
    if (state == &Scene::FinishStep) {
        // The watch runs before the scene: what it reads in the waiting
        // step is what the scene's test of that frame reads, and the last
        // such reading is the one that let the scene go on. Read later, the
        // motion would have moved on by a frame's seconds.
        if (scene->GetStep() == 11) {
            CRMenuChara* chara = scene->GetPreviews().FindByCharaId(Scene::kCharaIds[2]);
            seen.progressWaited = chara != nullptr ? chara->GetMotionProgressOf(2, 0.0f) : 0.0f;
        }
        if (scene->GetStep() >= 1000 && seen.progressAtEnd < 0.0f) {
            seen.progressAtEnd = seen.progressWaited;
            seen.validRows = scene->GetRowCursor().GetValidCount();
        }
        return true;
    }
    if (state == &Scene::ProfileStep && seen.defaultName.empty()) {
        seen.defaultName = GetPlaydata()->Profile().playerName.Get();
    }
    return true;
}

pel::zemw::Bytes NodesLayout(int count)
{
    pel::uilayout::Layout l;
    const int root = l.AddNode("t0");
    for (int i = 1; i < count; ++i) l.AddNode("t" + std::to_string(i), root);
    for (int i = 0; i < count; ++i) l.AddMesh(i, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {{"BaseAlpha", {1.0f}}});
    l.AddAnimation("all", 0, 60, 0);
    return l.Build();
}

// The screen's layouts, and with `charas` the four character archives:
// each its model and the menu motions, the third (the finish) 60 frames.
programrun::ContentFiles Content(bool charas)
{
    programrun::ContentFiles files;
    const std::pair<const char*, int> layouts[] = {
        {"cm_bg.zem", 2},         {"cm_chara_null.zem", 20}, {"cm_select.zem", 3},    {"cm_male_01.zem", 3},
        {"cm_male_02.zem", 3},    {"cm_female_01.zem", 3},   {"cm_female_02.zem", 3}, {"cm_flesh_select.zem", 24},
        {"cm_window_01.zem", 9},  {"cm_subtitle.zem", 16},   {"cm_title.zem", 2},     {"cm_profile_null.zem", 7},
        {"cm_info.zem", 15},      {"cm_btn.zem", 9},         {"cm_base_black.zem", 18}, {"cm_window_02.zem", 45},
        {"cm_season.zem", 13},    {"cm_birthday.zem", 9},
    };
    pel::tools::ArcBuilder ui;
    for (const auto& [name, count] : layouts) ui.AddData(name, 0, NodesLayout(count));
    files.emplace_back(Scene::kArchive, ui.BuildLzs());
    if (!charas) return files;
    for (const char* model : Scene::kModelNames) {
        pel::tools::ArcBuilder chara;
        chara.AddData(std::string(model) + ".zem", 0, scenetest::NodeModelImage({"head"}));
        chara.AddData("mo_medium_taiki_loop.zem", 0, scenetest::PropImage(0, 30));
        chara.AddData("mo_medium_aruki_loop.zem", 0, scenetest::PropImage(0, 30));
        chara.AddData("mo_medium_win.zem", 0, scenetest::PropImage(0, 60));
        files.emplace_back(std::string("resource/chara/") + model + ".lzs", chara.BuildLzs());
    }
    return files;
}

Seen RunMaking(const std::string& tag, bool charas)
{
    Seen seen;
    g_seen = &seen;
    const programrun::RunResult run = programrun::RunProgram(
        tag, [&](int frame) { return Drive(frame, seen); }, Content(charas),
        [] { pel::RegisterSceneTask(kMainGameId, []() -> pel::CTask* { return new MainGameStandIn(); }); });
    g_seen = nullptr;
    pel::UnregisterSceneTask(kMainGameId);
    EXPECT_EQ(run.exitCode, 0);
    return seen;
}

TEST(CharaMakeBoot, AWholeRunStoresTheChoicesAndTheBootScriptStartsTheGame)
{
    const Seen seen = RunMaking("charamakeboot", true);
    ASSERT_TRUE(seen.sawMaking) << "the title's new game creates the real scene";
    ASSERT_TRUE(seen.mainGame) << "word 4 = 0 goes on to the main game";
    EXPECT_EQ(seen.word4, 0);
    EXPECT_EQ(seen.making.characterIndex, 2);
    EXPECT_EQ(seen.making.skinVariant, 2);
    EXPECT_EQ(seen.making.rulesMode, 1);
    EXPECT_EQ(seen.birthday.season, 2);
    EXPECT_EQ(seen.birthday.day, 14);
    EXPECT_EQ(seen.name, seen.defaultName);
    EXPECT_EQ(seen.validRows, 4);
    EXPECT_GT(seen.progressAtEnd, 0.6f) << "the finish waits for the chosen preview's motion";
    EXPECT_EQ(seen.rulesSetting, 1);
}

TEST(CharaMakeBoot, WithoutTheCharacterArchivesTheRunStillEndsWithWordZero)
{
    const Seen seen = RunMaking("charamakebootbare", false);
    ASSERT_TRUE(seen.sawMaking);
    ASSERT_TRUE(seen.mainGame);
    EXPECT_EQ(seen.word4, 0);
    EXPECT_EQ(seen.making.characterIndex, 2);
}

// Giving up: cancel on the cards, the quit window's first answer.
struct GiveUp {
    bool sawMaking = false;
    int32_t word4 = -1;
    bool titleBack = false;
    bool menuAtOnce = false;
    int32_t fadeType = -1;
    int32_t fadeFrames = 0;
};

bool DriveGiveUp(GiveUp& seen)
{
    if (Scene* scene = Scene::GetInstance()) {
        if (!scene->IsLoaded() || scene->GetState() == nullptr) return true;
        seen.sawMaking = true;
        if (scene->GetState() == &Scene::SelectStep) {
            pel::CPeripheral::GetInstance()->GetPadState(0)->SetState(0, pel::kPadCancel, pel::kPadCancel, 0,
                                                                       pel::kPadCancel);
        } else if (scene->GetState() == &Scene::CancelStep) {
            if (scene->GetStep() == 2) scene->OnTouchEvent(0x41F50000, 0);
            if (scene->GetStep() == 1001 && seen.fadeType < 0) {
                seen.fadeType = pel::CTaskFade::GetInstance()->GetType();
                seen.fadeFrames = pel::CTaskFade::GetInstance()->GetFrames();
            }
        }
        return true;
    }
    CTitleScene* title = CTitleScene::GetInstance();
    if (!seen.sawMaking) {
        programrun::DecideThroughTitle();
        return true;
    }
    if (title == nullptr) return true;
    seen.titleBack = true;
    seen.word4 = pel::ScriptGlobalVars[4];
    seen.menuAtOnce = title->GetStateId() == CTitleScene::kMainLoop;
    return false;
}

TEST(CharaMakeBoot, GivingUpFadesToWhiteAndTheTitleComesBackWithItsMenu)
{
    GiveUp seen;
    int frames = 0;
    const programrun::RunResult run = programrun::RunProgram(
        "charamakegiveup", [&](int) { return ++frames < kFrameLimit && DriveGiveUp(seen); }, Content(false));
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(seen.sawMaking);
    EXPECT_EQ(seen.fadeType, pel::CTaskFade::kToWhite);
    EXPECT_EQ(seen.fadeFrames, 30);
    ASSERT_TRUE(seen.titleBack) << "word 4 = 1 goes back to the title";
    EXPECT_EQ(seen.word4, 1);
    EXPECT_TRUE(seen.menuAtOnce);
}

// What an ending scene hands the release thread: its archive loader,
// which waits for its thread, then unregisters itself from the archive
// manager.
struct ReleaseProbe {
    virtual ~ReleaseProbe()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        *managerThere = pel::CArcMng::GetInstance() != nullptr;
    }
    bool* managerThere = nullptr;
};
void PrepareHandOver(ReleaseProbe& /*probe*/) {}

TEST(CharaMakeBoot, AReleaseQueuedInTheLastFrameRunsBeforeTheArchiveManagerGoes)
{
    bool managerThere = false;
    bool queued = false;
    const programrun::RunResult run = programrun::RunProgram("charamakerelease", [&](int frame) {
        if (frame < 3) return true;
        auto* probe = new ReleaseProbe();
        probe->managerThere = &managerThere;
        pel::ReleaseDeferred(probe);
        queued = true;
        return false;
    });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(queued);
    EXPECT_TRUE(managerThere);
}

} // namespace
