// The diary of a running main game while another slot write is still in
// flight: the save is refused, the diary says so and nothing changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/playerarrival.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/menu/cmenudiary.h"
#include "game/scenes/menu/cmenuscene.h"
#include "game/scenes/scenerunner.h"
#include "game/talk/cadvuilabel.h"
#include "render/manager/crendermanager.h"
#include "rules/script/scripttable.h"
#include "storage/playdata/cplaydata.h"
#include "storage/save/csavemodel.h"
#include "storage/savefile/cwinsave.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"

namespace diaryrefusedtest {
namespace {

using scenerunner::FlatLayout;

// Button 6 as a pad mask. SetUp binds button n to bit n, so the two must change together.
constexpr uint32_t kMenuButton = 1u << 6;

// A slot file whose write never ends.
class BusySave : public pel::CWinSave {
public:
    // Accepts each request and keeps its name, so the slot file cannot be the one that refuses:
    // had the diary asked, `writes` would hold an entry.
    bool RequestWrite(const std::string& name, const void*, std::size_t) override
    {
        writes.push_back(name);
        return true;
    }
    // Pending even before a first request, which looks to the diary like a write started by
    // somebody else.
    int GetWriteStatus() override { return pel::kSaveStatusPending; }
    std::vector<std::string> writes;
};

class DiaryRefusedSaveTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        talk.reset();
        AddLayout("diary_window.zem", FlatLayout(10, {8, 9}));
        AddLayout("diary_base.zem", FlatLayout(9, {2, 8}));
        AddLayout("diary_window_save.zem", FlatLayout(12, {}));
        AddLayout("diary_save_slot.zem", FlatLayout(35, {34}));
        AddLayout("diary_save_select.zem", FlatLayout(7, {}));
        AddLayout("diary_save_load.zem", FlatLayout(3, {}));
        AddLayout("diary_window_diaryend.zem", FlatLayout(3, {}));
        LoadLayouts();
        // Two different texts, so the label of the closing window tells a failed save from a good
        // one.
        texts->texts[17000003] = u"saved";
        texts->texts[28000010] = u"not saved";
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        CCharaMng::Create();
        CreateRenderManager();
        CTaskBG::SetInstance(&bg);
        CMainGameTask::RegisterSceneTask();
        CMenuSceneTask::RegisterSceneTask();
        // Keeps the save object that was in place until now, because TearDown has to put it back.
        previous = pel::ExchangeWinSave(&save);
    }
    // The tasks go first, while the managers and the background they ran with still exist. `save`
    // and `bg` are members of the fixture, so the global pointers to them are replaced before the
    // fixture is destroyed.
    void TearDown() override
    {
        pel::CTaskMng::KillTasksById(CMenuScene::kTaskId);
        pel::CTaskMng::KillTasksById(CMainGameTask::kTaskId);
        pel::CTaskMng::Sweep();
        pel::ExchangeWinSave(previous);
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        pel::UnregisterSceneTask(CMenuScene::kTaskId);
        pel::UnregisterSceneTask(CMainGameTask::kTaskId);
        pel::SetButtonBindingSource({});
        ClearPlayerPosition();
        SceneRunner::TearDown();
    }

    CTaskBG bg;
    CPlaydata playdata;
    BusySave save;
    // Not owned here; null until the exchange at the end of SetUp.
    pel::CWinSave* previous = nullptr;
};

TEST_F(DiaryRefusedSaveTest, ASaveRefusedWhileAWriteRunsShowsTheFailureAndChangesNothing)
{
    new CMainScene();
    playdata.Profile().newGame = 1;
    playdata.Profile().currentSlot = 2;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    Press(kMenuButton);
    // Gives the menu at most 20 frames to open; the assert after the loop tells a timeout from
    // success.
    for (int n = 0; n < 20 && !Alive(CMenuScene::kTaskId); ++n) Frame();
    ASSERT_TRUE(Alive(CMenuScene::kTaskId));
    Frames(20);
    Press(pel::kPadDecide); // Save
    Frames(40);
    for (int n = 0; n < 4; ++n) Press(pel::kPadDown);
    Press(pel::kPadDecide); // slot 5, empty
    auto* diary = dynamic_cast<CMenuDiary*>(CMenuScene::GetInstance()->GetPage(CMenuScene::kTabDiary));
    ASSERT_NE(diary, nullptr);
    // The refusal is not shown at once: the diary goes through its progress window first.
    ASSERT_TRUE(diary->GetChild(CMenuDiary::kProgress)->IsActive());
    // The write status stays pending for all these frames, so the progress window has to end
    // without waiting for it to change.
    Frames(100);
    auto* closing = dynamic_cast<CDiaryObj_diary_window_diaryend*>(diary->GetChild(CMenuDiary::kClosing));
    ASSERT_NE(closing, nullptr);
    ASSERT_TRUE(closing->IsActive()) << "the progress window does not wait on the other write";
    EXPECT_EQ(closing->GetWindowLabels()[0]->m_text, u"not saved");
    // BusySave would have accepted a write, so an empty list means the diary gave up before asking
    // for one.
    EXPECT_TRUE(save.writes.empty());
    // Slot 2 was current and slot 5 was chosen, so a save wrongly taken as done would show here or
    // in the two checks of slot 5.
    EXPECT_EQ(playdata.Profile().currentSlot, 2);
    EXPECT_FALSE(playdata.Slot(5)->IsUsed());
    EXPECT_EQ(playdata.Slot(5)->m_saveCount, 0u);
}

} // namespace
} // namespace diaryrefusedtest
