// The diary page on tab 3 of the real field menu, run through task 1000:
// the slot list in both modes, the question, the progress and closing
// windows, loading, and the save time texts; over slot records in the
// play data and a save object whose statuses the test sets.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/menu/cmenudiary.h"
#include "game/scenes/menu/cmenuscene.h"
#include "game/scenes/menu/diaryslotlist.h"
#include "game/scenes/menu/startmenuscene.h"
#include "game/scenes/scenerunner.h"
#include "game/talk/cadvuilabel.h"
#include "render/model/cbone.h"
#include "storage/playdata/cplaydata.h"
#include "storage/savefile/cwinsave.h"
#include "support/shadersweep.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"

namespace menudiarytest {
namespace {

using scenerunner::FlatLayout;

// 7 March 2025 09:05:03 in the tests' zone (UTC).
constexpr int64_t kSaveTime = 1741338303;

// Breaks the time up in UTC whatever zone the machine is set to, so the expected date texts hold
// everywhere. gmtime_r writes into the caller's struct and returns null when the year cannot be
// represented, which becomes false here.
bool FixedZone(int64_t time, std::tm& out)
{
    const std::time_t t = static_cast<std::time_t>(time);
    return gmtime_r(&t, &out) != nullptr;
}

// Stands for a time that cannot be turned into a date: it reports failure and leaves the struct
// untouched.
bool NoZone(int64_t, std::tm&) { return false; }

// The main game as the diary reaches it; the menu opens at once.
class DiaryGame : public CTaskMainGame {
public:
    // Ignores both flags and creates the task before returning, so a test can check that the menu
    // is alive right after StartMenuScene, with no frame in between.
    pel::CTask* OpenSceneWithFade(int32_t taskId, int32_t param, bool, bool) override
    {
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, 100);
    }
    // Records the request and reports that it was taken. The outcome of the write comes
    // separately, from the status the test sets on StatusSave.
    bool SaveToSlot(int32_t slot) override
    {
        saves.push_back(slot);
        return true;
    }
    void SetLoadSlot(int slot) override { loadSlot = slot; }
    void RestartFromSlot() override { ++restarts; }
    // Keeps order and repeats, so a save asked for twice shows up as two entries.
    std::vector<int> saves;
    // Starts at -1 because 0 is a real slot, the automatic one.
    int loadSlot = -1;
    int restarts = 0;
};

// A save object whose statuses the test sets.
class StatusSave : public pel::CWinSave {
public:
    int GetWriteStatus() override { return writeStatus; }
    int GetReadStatus() override { return readStatus; }
    // With Done from the start, the write counts as finished at once, and the progress window is
    // held up by its minimum time alone.
    int writeStatus = pel::kSaveStatusDone;
    int readStatus = pel::kSaveStatusNone;
};

class MenuDiaryTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        AddLayout("diary_window.zem", FlatLayout(10, {8, 9}));
        AddLayout("diary_base.zem", FlatLayout(9, {2, 8}));
        AddLayout("diary_window_save.zem", FlatLayout(12, {}));
        AddLayout("diary_save_slot.zem", FlatLayout(35, {34}));
        AddLayout("diary_save_select.zem", FlatLayout(7, {}));
        AddLayout("diary_save_load.zem", FlatLayout(3, {}));
        AddLayout("diary_window_diaryend.zem", FlatLayout(3, {}));
        LoadLayouts();
        // Each text carries its own id, so a label's content proves which message was looked up.
        for (uint32_t id : {17000003u, 17000004u, 28000010u, 33000105u}) texts->texts[id] = u"text " + Digits(id);
        CMenuSceneTask::RegisterSceneTask();
        CTaskMainGame::SetInstance(&mainGame);
        // The old save object is kept because TearDown has to put it back; the one installed here
        // is a member that dies with the fixture.
        previousSave = pel::ExchangeWinSave(&save);
        SetLocalTimeConverter(&FixedZone);
        playdata.SetLanguage(0);
        // The menu outlives the task that shows it: tests open and close the task several times
        // over this one object, and page state carries over between openings.
        menu = new CMenuScene();
    }
    void TearDown() override
    {
        // The task is killed and swept before the menu is deleted, so that no task is left to run
        // on a deleted menu.
        pel::CTaskMng::KillTasksById(CMenuScene::kTaskId);
        pel::CTaskMng::Sweep();
        delete CMenuScene::GetInstance();
        SetLocalTimeConverter(nullptr);
        // The save object and the game are members of this fixture, so the global pointers to them
        // have to be replaced before it is destroyed.
        pel::ExchangeWinSave(previousSave);
        CTaskMainGame::SetInstance(nullptr);
        pel::UnregisterSceneTask(CMenuScene::kTaskId);
        SceneRunner::TearDown();
    }

    // Widens the digits one by one through the iterator pair. That is enough because decimal
    // digits are plain ASCII.
    static std::u16string Digits(uint32_t id)
    {
        const std::string s = std::to_string(id);
        return std::u16string(s.begin(), s.end());
    }

    // Fills a slot so that the page takes it as used. The player's name includes the slot number,
    // such as "Ann 3" for slot 3, so a row's text shows which record it was built from.
    void UseSlot(int slot)
    {
        CSaveModel* model = playdata.Slot(slot);
        model->m_saveCount = 1;
        model->m_saveTime = kSaveTime;
        model->FarmMain().player.name.Set(u"Ann " + Digits(static_cast<uint32_t>(slot)));
        model->FarmMain().farm.farmName.Set(u"Hill");
    }

    // Opens the menu on the diary and lets the diary window take input.
    void OpenDiary()
    {
        StartMenuScene(0);
        ASSERT_TRUE(Alive(CMenuScene::kTaskId));
        Frames(20);
        // Drops the sounds of the opening, so later counts cover just what the test itself causes.
        sound.plays.clear();
    }
    // Save (0) or Load (1) from the diary window, until the list takes input.
    void Choose(int button)
    {
        // The cursor of a freshly opened diary window is on Save, so one step down reaches Load.
        if (button == 1) Press(pel::kPadDown);
        Press(pel::kPadDecide);
        // Long enough for the diary window to go and the list to finish appearing; input sent
        // earlier would not be taken.
        Frames(40);
    }

    // The cast gives null if the page is not a diary, and the helpers below use the result
    // unchecked, so they need the menu to exist.
    CMenuDiary* Diary() const { return dynamic_cast<CMenuDiary*>(menu->GetPage(CMenuScene::kTabDiary)); }
    CDiaryObj_diary_window_save* List() const
    {
        return dynamic_cast<CDiaryObj_diary_window_save*>(Diary()->GetChild(CMenuDiary::kSlotList));
    }
    CDiaryObj_diary_save_select* Question() const
    {
        return dynamic_cast<CDiaryObj_diary_save_select*>(Diary()->GetChild(CMenuDiary::kQuestion));
    }
    CDiaryObj_diary_window_diaryend* Closing() const
    {
        return dynamic_cast<CDiaryObj_diary_window_diaryend*>(Diary()->GetChild(CMenuDiary::kClosing));
    }
    bool Active(CMenuDiary::Child child) const { return Diary()->GetChild(child)->IsActive(); }
    // Gives the slot numbers in list order, unsorted, so comparisons check the order as well as
    // the choice of slots.
    std::vector<int> Slots() const
    {
        std::vector<int> out;
        for (const SlotEntry& e : List()->GetEntries()) out.push_back(e.slot);
        return out;
    }
    // Goes from the cursor to its entry and then to the slot, because list index and slot differ:
    // in a load list of slots 3 and 7, index 1 is slot 7. Without an entry the result is -1.
    int CursorSlot() const
    {
        const SlotEntry* entry = List()->GetEntry(List()->GetSorter()->GetIndex(-1));
        return entry != nullptr ? entry->slot : -1;
    }
    static bool NodeShown(const CRUIBaseObj* window, int node)
    {
        return pel::IsNodeVisible(window->GetModel()->GetNode(static_cast<size_t>(node)), false);
    }
    static bool LabelShown(const CUIWindowObj* window, size_t label)
    {
        return pel::IsNodeVisible(window->GetLabelNodes()[label], false);
    }
    static std::u16string LabelText(const CUIWindowObj* window, size_t label)
    {
        return window->GetWindowLabels()[label]->m_text;
    }
    int Plays(uint32_t id) const
    {
        int n = 0;
        for (uint32_t played : sound.Ids()) n += played == id ? 1 : 0;
        return n;
    }

    CPlaydata playdata;
    DiaryGame mainGame;
    StatusSave save;
    pel::CWinSave* previousSave = nullptr;
    CMenuScene* menu = nullptr;
};

// Loading filters the slots down to the used ones, while saving offers all eight numbered slots,
// empty ones included.
TEST_F(MenuDiaryTest, LoadListsTheUsedSlotsAndSaveListsSlotsOneToEight)
{
    UseSlot(3);
    UseSlot(7);
    OpenDiary();
    Choose(1);
    ASSERT_TRUE(Active(CMenuDiary::kSlotList));
    EXPECT_FALSE(Active(CMenuDiary::kDiaryWindow)) << "the list closed the diary window once open";
    EXPECT_FALSE(List()->IsSaveMode());
    EXPECT_EQ(Slots(), (std::vector<int>{3, 7}));
    // Two entries leave the third visible row without one. It keeps its base and the empty label,
    // and everything that describes a save is hidden.
    const CDiaryObj_diary_save_slot* third = List()->GetRow(2);
    EXPECT_TRUE(NodeShown(third, 0));
    EXPECT_TRUE(LabelShown(third, CDiaryObj_diary_save_slot::kEmptyLabel));
    for (size_t label = 0; label < 5; ++label) EXPECT_FALSE(LabelShown(third, label)) << label;
    for (int node : {2, 18, 24, 27, 30}) EXPECT_FALSE(NodeShown(third, node)) << node;
    const CDiaryObj_diary_save_slot* first = List()->GetRow(0);
    EXPECT_EQ(LabelText(first, 0), u"2025/03/07 09:05:03");
    EXPECT_EQ(LabelText(first, 1), u"Ann 3");
    EXPECT_EQ(LabelText(first, 2), u"Hill");
    EXPECT_EQ(List()->GetEntry(0)->facePicture, "face_000_01_A");
    EXPECT_TRUE(NodeShown(first, 30)) << "the cursor's row";
    EXPECT_FALSE(NodeShown(List()->GetRow(1), 30));

    Press(pel::kPadCancel);
    Frames(40);
    EXPECT_FALSE(Active(CMenuDiary::kSlotList));
    ASSERT_TRUE(Active(CMenuDiary::kDiaryWindow)) << "cancel went back to the diary window";
    // The cursor was left on Load, and with two buttons a step down wraps round to Save.
    Press(pel::kPadDown); // back up to Save
    Press(pel::kPadDecide);
    Frames(40);
    EXPECT_TRUE(List()->IsSaveMode());
    EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Eight entries share three row objects, so GetRow takes a position on the screen and GetEntry
    // a position in the list.
    EXPECT_EQ(List()->GetSorter()->GetVisibleRows(), 3);
    EXPECT_EQ(LabelText(List()->GetRow(0), CDiaryObj_diary_save_slot::kEmptyLabel), u"text 33000105");
}

// Slot 0 may be loaded but not chosen as a place to save, and its row carries different marks from
// a numbered slot's.
TEST_F(MenuDiaryTest, TheAutomaticSlotIsListedOnlyForLoadingWithItsMark)
{
    UseSlot(0);
    OpenDiary();
    Choose(1);
    ASSERT_EQ(Slots(), (std::vector<int>{0}));
    const CDiaryObj_diary_save_slot* row = List()->GetRow(0);
    EXPECT_TRUE(List()->GetEntry(0)->automatic);
    for (int node : {2, 27}) EXPECT_TRUE(NodeShown(row, node)) << node;
    for (int node : {1, 18}) EXPECT_FALSE(NodeShown(row, node)) << node;
    Press(pel::kPadCancel);
    Frames(40);
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    Frames(40);
    // Slot 0 is in use here, yet the save list still starts at slot 1.
    EXPECT_EQ(Slots().front(), 1);
    EXPECT_TRUE(NodeShown(List()->GetRow(0), 18));
    EXPECT_FALSE(NodeShown(List()->GetRow(0), 27));
}

// The same moment is written year first for language 0, month first for 1 and day first for 2.
TEST_F(MenuDiaryTest, TheSaveTimeFollowsTheLanguagesNumberFormat)
{
    UseSlot(2);
    const std::pair<int, std::u16string> cases[] = {
        {0, u"2025/03/07 09:05:03"}, {1, u"03/07/2025 09:05:03"}, {2, u"07/03/2025 09:05:03"}};
    for (const auto& [language, text] : cases) {
        // The text is formatted when the entry is made, so the language has to be set before each
        // call.
        playdata.SetLanguage(language);
        EXPECT_EQ(MakeSlotEntry(2).saveTimeText, text) << language;
    }
    // A time without a local date leaves the rest of the row.
    SetLocalTimeConverter(&NoZone);
    // A failed conversion gives an empty time text, but the slot still counts as used and keeps
    // its names.
    const SlotEntry entry = MakeSlotEntry(2);
    EXPECT_TRUE(entry.used);
    EXPECT_EQ(entry.saveTimeText, u"");
    EXPECT_EQ(entry.playerName, u"Ann 2");
}

TEST_F(MenuDiaryTest, AfterSavingIntoSlotFiveTheListOpensOnItsRow)
{
    OpenDiary();
    Choose(0);
    EXPECT_EQ(CursorSlot(), 1) << "current slot 0: the first row";
    // Four steps from index 0 reach index 4, which is slot 5. With three visible rows the list has
    // to scroll on the way.
    for (int i = 0; i < 4; ++i) Frame({pel::kPadDown, {}, std::nullopt});
    ASSERT_EQ(CursorSlot(), 5);
    Press(pel::kPadDecide);
    EXPECT_EQ(mainGame.saves, (std::vector<int>{5})) << "an empty slot needs no question";
    // The current slot is set by the decision itself, while the progress window is still up. The
    // next opening places the cursor from it.
    EXPECT_EQ(playdata.Profile().currentSlot, 5);
    EXPECT_FALSE(Active(CMenuDiary::kQuestion));
    EXPECT_TRUE(Active(CMenuDiary::kProgress));
    // Covers the minimum wait of the progress window and the whole life of the closing window
    // after it.
    Frames(200);
    EXPECT_FALSE(Active(CMenuDiary::kProgress));
    EXPECT_FALSE(Active(CMenuDiary::kClosing));
    EXPECT_TRUE(Alive(CMenuScene::kTaskId)) << "a save leaves the menu open";

    // The next opening of the page.
    Press(pel::kPadCancel);
    ASSERT_FALSE(Alive(CMenuScene::kTaskId));
    OpenDiary();
    Choose(0);
    EXPECT_EQ(CursorSlot(), 5);
    // The highlight belongs to a screen row, so the row comes from the cursor's position. List
    // index 4 would be outside the three rows.
    EXPECT_TRUE(NodeShown(List()->GetRow(List()->GetSorter()->GetCursor().first), 30));
}

// Overwriting a used slot is asked about first, with the cursor on No, so a repeated press of the
// decide button does not overwrite anything.
TEST_F(MenuDiaryTest, AUsedSlotAsksOnNoAndNoOrCancelReopensTheListAsItWas)
{
    UseSlot(2);
    OpenDiary();
    Choose(0);
    Frame({pel::kPadDown, {}, std::nullopt});
    ASSERT_EQ(CursorSlot(), 2);
    // The first pass answers by deciding on No, where the cursor starts, and the second by
    // cancelling. Both have to lead back to the same list.
    for (uint32_t answer : {pel::kPadDecide, pel::kPadCancel}) {
        Press(pel::kPadDecide);
        Frames(40);
        ASSERT_TRUE(Active(CMenuDiary::kQuestion)) << answer;
        EXPECT_FALSE(Active(CMenuDiary::kSlotList));
        EXPECT_TRUE(Question()->IsSaveMode());
        ASSERT_TRUE(Question()->GetEntry().has_value());
        EXPECT_EQ(Question()->GetEntry()->slot, 2);
        EXPECT_EQ(Question()->GetListIndex(), 1) << "the cursor on No";
        EXPECT_FALSE(Diary()->CanLeave());
        // The address is kept, not a copy: entries built again from the same slots would compare
        // equal by content, but the pointer shows that the list was not refilled.
        const SlotEntry* before = List()->GetEntry(0);
        Press(answer); // decide on No, or cancel
        Frames(40);
        EXPECT_FALSE(Active(CMenuDiary::kQuestion));
        ASSERT_TRUE(Active(CMenuDiary::kSlotList));
        EXPECT_EQ(List()->GetEntry(0), before) << "the entries were kept";
        EXPECT_EQ(CursorSlot(), 2);
        EXPECT_TRUE(mainGame.saves.empty());
    }
    Press(pel::kPadDecide);
    Frames(40);
    Frame({0x80, {}, std::nullopt}); // left, onto Yes
    ASSERT_EQ(Question()->GetListIndex(), 0);
    sound.plays.clear();
    Press(pel::kPadDecide);
    EXPECT_EQ(mainGame.saves, (std::vector<int>{2}));
    EXPECT_TRUE(Active(CMenuDiary::kProgress));
    EXPECT_FALSE(Active(CMenuDiary::kQuestion));
    EXPECT_TRUE(Diary()->CanLeave()) << "only the progress window is up";
    // A few more frames show that one press saves once: a decision handled again on a later update
    // would add a second save or a second sound.
    Frames(5);
    EXPECT_EQ(mainGame.saves.size(), 1u);
    EXPECT_EQ(Plays(SE_DECIDE), 1);
}

// Two conditions hold the progress window up, the minimum time and the status of the write. The
// test releases them one after the other, to see each work alone.
TEST_F(MenuDiaryTest, TheProgressWindowWaitsOneAndAHalfSecondsThenForTheWrite)
{
    struct Case {
        int finalStatus;
        uint32_t closingText;
        int warnings;
    };
    // A failed write says so with the warning sound, not "saved".
    for (const Case& c : {Case{pel::kSaveStatusDone, 17000003u, 0}, Case{pel::kSaveStatusFailed, 28000010u, 1}}) {
        // The status is reset before each pass because the pass before leaves its own final status
        // behind.
        save.writeStatus = pel::kSaveStatusDone;
        OpenDiary();
        Choose(0);
        Press(pel::kPadDecide);
        ASSERT_TRUE(Active(CMenuDiary::kProgress));
        // At 60 frames a second the wait is 90 frames, so this stops one short of it.
        Frames(89);
        EXPECT_TRUE(Active(CMenuDiary::kProgress)) << "the write ended at once, but 1.5 s have not passed";
        // Pending is set before the minimum time runs out. After 120 more frames the time is long
        // past, and the status alone keeps the window open.
        save.writeStatus = pel::kSaveStatusPending;
        Frames(120);
        EXPECT_TRUE(Active(CMenuDiary::kProgress)) << "busy";
        sound.plays.clear();
        save.writeStatus = c.finalStatus;
        // One frame is enough, because the status is looked at on each update once the time is up.
        Frame();
        EXPECT_FALSE(Active(CMenuDiary::kProgress));
        ASSERT_TRUE(Active(CMenuDiary::kClosing));
        // True for the failed write too: the flag tells a save from a load, not success from
        // failure. The text and the warning sound carry the result.
        EXPECT_TRUE(Closing()->IsSaved());
        EXPECT_EQ(LabelText(Closing(), 0), u"text " + Digits(c.closingText));
        EXPECT_EQ(Plays(SE_WINDOW_OPEN), 1);
        EXPECT_EQ(Plays(SE_WARNING), c.warnings);
        EXPECT_FALSE(Diary()->CanLeave());
        Press(pel::kPadCancel);
        EXPECT_TRUE(Alive(CMenuScene::kTaskId)) << "cancel does nothing while the closing window is up";
        // No button is pressed here; the closing window goes away by itself after its time.
        Frames(80);
        EXPECT_FALSE(Active(CMenuDiary::kClosing));
        EXPECT_TRUE(Alive(CMenuScene::kTaskId));
        EXPECT_EQ(mainGame.restarts, 0);
        Press(pel::kPadCancel);
        ASSERT_FALSE(Alive(CMenuScene::kTaskId));
    }
}

// Two separate guards are tested: the Load button with no used slot at all, and an empty entry
// inside a load list.
TEST_F(MenuDiaryTest, LoadIsRefusedWithoutASaveAndAnEmptySlotWarns)
{
    OpenDiary();
    Press(pel::kPadDown);
    sound.plays.clear();
    Press(pel::kPadDecide);
    Frames(40);
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_WARNING}));
    EXPECT_FALSE(Active(CMenuDiary::kSlotList));
    EXPECT_TRUE(Active(CMenuDiary::kDiaryWindow));

    // A list whose entries were built for saving, asked for loading.
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    Frames(40);
    ASSERT_TRUE(List()->IsSaveMode());
    // The button would refuse to load here, so the event is sent straight to the page's windows.
    // Keeping the rows leaves the save list's entries in place, empty slots included, which a
    // normal load list would not hold.
    CUIWindowObj::BroadcastEvent(Diary()->GetRoot().get(), nullptr, DiaryEvent::kOpenLoadList, DiaryEvent::kKeepRows,
                                 true, -1, -1);
    Frames(40);
    ASSERT_FALSE(List()->IsSaveMode());
    ASSERT_FALSE(List()->GetEntry(0)->used);
    sound.plays.clear();
    // Entry 0 is the empty slot 1. Deciding on it warns and leaves the list open, without going on
    // to the question.
    Press(pel::kPadDecide);
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_WARNING}));
    EXPECT_TRUE(Active(CMenuDiary::kSlotList));
    EXPECT_FALSE(Active(CMenuDiary::kQuestion));
}

// The decision merely records the slot. The restart comes when the closing window ends, and the
// menu goes one frame after that.
TEST_F(MenuDiaryTest, LoadingASlotRestartsTheDayOnceAndClosesTheMenu)
{
    UseSlot(3);
    OpenDiary();
    Choose(1);
    EXPECT_FALSE(Diary()->CanLeave());
    Press(pel::kPadDecide);
    Frames(40);
    ASSERT_TRUE(Active(CMenuDiary::kQuestion));
    EXPECT_FALSE(Question()->IsSaveMode());
    // Loading starts on Yes, unlike the question before overwriting a save, which starts on No.
    EXPECT_EQ(Question()->GetListIndex(), 0) << "the cursor on Yes";
    Press(pel::kPadDecide);
    EXPECT_EQ(mainGame.loadSlot, 3);
    EXPECT_EQ(playdata.Profile().currentSlot, 3);
    ASSERT_TRUE(Active(CMenuDiary::kProgress));
    int frames = 0;
    // The limit turns a window that never comes into a failed check instead of an endless loop.
    // The count runs on into the next loop, so 400 bounds both together.
    while (!Active(CMenuDiary::kClosing) && frames < 200) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(Active(CMenuDiary::kClosing));
    EXPECT_FALSE(Closing()->IsSaved());
    EXPECT_EQ(LabelText(Closing(), 0), u"text 17000004");
    while (Active(CMenuDiary::kClosing) && frames < 400) {
        // Checked before each frame, so the restart can come no earlier than the frame that takes
        // the closing window down.
        EXPECT_EQ(mainGame.restarts, 0);
        Frame();
        ++frames;
    }
    EXPECT_EQ(mainGame.restarts, 1);
    EXPECT_FALSE(Diary()->WantsClose());
    EXPECT_TRUE(Alive(CMenuScene::kTaskId)) << "the menu closes on the next frame";
    Frame();
    EXPECT_FALSE(Alive(CMenuScene::kTaskId));
    EXPECT_EQ(mainGame.restarts, 1);
}

TEST_F(MenuDiaryTest, CancelDuringALoadsProgressClosesTheMenuAndLoadsNothing)
{
    UseSlot(3);
    OpenDiary();
    Choose(1);
    Press(pel::kPadDecide);
    Frames(40);
    Press(pel::kPadDecide);
    ASSERT_TRUE(Active(CMenuDiary::kProgress));
    Frames(10);
    // While the progress window is the sole one up, the page may be left, so cancel reaches the
    // menu and closes it.
    Press(pel::kPadCancel);
    EXPECT_FALSE(Alive(CMenuScene::kTaskId));
    // Longer than the rest of the wait and the closing window would take, so a restart still
    // pending would show up here.
    Frames(200);
    EXPECT_EQ(mainGame.restarts, 0);
    // Cancelling does not take back what the decision recorded: both slot numbers stay at 3,
    // though no restart follows.
    EXPECT_EQ(mainGame.loadSlot, 3);
    EXPECT_EQ(playdata.Profile().currentSlot, 3);

    OpenDiary();
    EXPECT_TRUE(Active(CMenuDiary::kDiaryWindow));
    // The page lives on with the menu, so windows left over from the broken-off load would still
    // be active at this second opening.
    for (auto child : {CMenuDiary::kSlotList, CMenuDiary::kQuestion, CMenuDiary::kProgress, CMenuDiary::kClosing}) {
        EXPECT_FALSE(Active(child)) << child;
    }
    EXPECT_TRUE(Diary()->CanLeave());
    Press(pel::kPadR1);
    EXPECT_EQ(menu->GetTab(), CMenuScene::kTabTool) << "the diary window lets the tabs change";
}

// A touch moves the cursor and marks the row as chosen; the decision itself waits for an update in
// which the list takes input. Until then the mark blocks further touches.
TEST_F(MenuDiaryTest, ARowTouchDecidesOnTheNextUpdateOnce)
{
    UseSlot(3);
    UseSlot(5);
    OpenDiary();
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    // Touched during the appear: chosen once the list takes input.
    Frame();
    ASSERT_TRUE(Active(CMenuDiary::kSlotList));
    // Row 1 holds slot 5, the second of the two used slots.
    List()->GetRow(1)->OnTap();
    EXPECT_TRUE(List()->IsTouchChosen());
    List()->GetRow(0)->OnTap();
    EXPECT_EQ(List()->GetSorter()->GetIndex(-1), 1) << "a second touch before the choice is ignored";
    Frames(5);
    EXPECT_TRUE(List()->IsTouchChosen()) << "the list does not take input yet";
    EXPECT_TRUE(Active(CMenuDiary::kSlotList));
    Frames(80);
    ASSERT_TRUE(Active(CMenuDiary::kQuestion));
    EXPECT_EQ(Question()->GetEntry()->slot, 5);
    EXPECT_FALSE(List()->IsTouchChosen());

    // Back in the list, which takes input: the next update decides.
    Press(pel::kPadCancel);
    Frames(80);
    ASSERT_TRUE(Active(CMenuDiary::kSlotList));
    // The first touch wins again, now with the list ready: slot 3 is chosen although row 1 is
    // touched later in the same frame.
    List()->GetRow(0)->OnTap();
    List()->GetRow(1)->OnTap();
    sound.plays.clear();
    // A single update makes the decision, and two touches give one decide sound.
    Frame();
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_DECIDE}));
    Frames(80);
    ASSERT_TRUE(Active(CMenuDiary::kQuestion));
    EXPECT_EQ(Question()->GetEntry()->slot, 3);
}

} // namespace
} // namespace menudiarytest
