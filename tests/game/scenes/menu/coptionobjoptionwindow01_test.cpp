// The settings list window in a test window tree over the play data, with
// a system save whose writes are counted and the configuration file read
// back from its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/scenes/menu/coptionobjmybookwindow07.h"
#include "game/scenes/menu/coptionobjoptionwindow01.h"
#include "game/talk/cmessage.h"
#include "optionwidgetstest.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/savefile/csystemsave.h"
#include "sys/config/cconfigmng.h"
#include "sys/input/ccontrollerold.h"
#include "sys/sound/soundids.h"

namespace settingslisttest {
namespace {

namespace fs = std::filesystem;
using optionwidgetstest::OptionWidgetsTest;
using List = COptionObj_option_window_01;
using Slot = COptionObj_option_btn;

// The option setters that reach a subsystem, in order.
std::vector<std::string>* g_calls = nullptr;
// The link setters in SetUp are lambdas without captures, so they reach the running test's `calls`
// through this pointer. While it is null, as after TearDown, a call is dropped.
void Record(const std::string& call)
{
    if (g_calls != nullptr) g_calls->push_back(call);
}

// Stands in for the platform's save writer. It accepts each request and reports the outcome
// separately through `status`, so a write that is to fail still counts as one write.
class CountingSave : public pel::CWinSave {
public:
    bool RequestWrite(const std::string& /*name*/, const void* bytes, std::size_t length) override
    {
        ++writes;
        // Copied by length rather than as a C string, because packed save data may contain zero
        // bytes. Each request replaces the bytes of the one before.
        written.assign(static_cast<const char*>(bytes), length);
        return true;
    }
    // `status` shows only once a write was requested. A test can therefore set it to failed in
    // advance without an idle save looking failed.
    int GetWriteStatus() override { return writes > 0 ? status : pel::kSaveStatusNone; }
    int writes = 0;
    int status = pel::kSaveStatusDone;
    std::string written;
};

int CountOf(const std::vector<int32_t>& events, int32_t event)
{
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// A path that cannot be opened gives an empty string, so a missing file shows up as a failed key
// search in the caller and not as an error here.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fixture for the settings list. It swaps the process-wide play data links for recording ones and
// clears the configuration path, and TearDown must undo both or the next test inherits them.
class SettingsListTest : public OptionWidgetsTest {
protected:
    void SetUp() override
    {
        OptionWidgetsTest::SetUp();
        AddLayout(List::kModelName, optionwidgetstest::AnimatedRow("list", 16, 40));
        AddLayout(COptionObj_mybook_window_07::kModelName, optionwidgetstest::AnimatedRow("mybook", 9, 40));
        AddLayout(COptionObj_mybook_window_07_Button::kModelName, optionwidgetstest::AnimatedRow("zselect", 32, 80));
        AddLayout(COptionObj_diary_save_load::kModelName, optionwidgetstest::AnimatedRow("loading", 2, 120));
        LoadLayouts();
        // A copy by value, taken before the setters below overwrite the shared links; TearDown
        // assigns it back.
        links = pel::GetPlaydataLinks();
        g_calls = &calls;
        pel::PlaydataLinks& l = pel::GetPlaydataLinks();
        l.setShadowQuality = [](int v) { Record("shadow " + std::to_string(v)); };
        l.setDeviceVsync = [](int v) { Record("vsync " + std::to_string(v)); };
        l.setSamplerAltFilter = [](bool on) { Record(std::string("aniso ") + (on ? "on" : "off")); };
        // Only the on/off flag is recorded, so levels 1 and 2 both read "antialias on". A test
        // that needs the level has to look at the option itself.
        l.setAntiAlias = [](bool on, int, bool) { Record(std::string("antialias ") + (on ? "on" : "off")); };
        l.setAdvRubi = [](int v) { Record("rubi " + std::to_string(v)); };
        // The language decides which rows exist: row kind 1 is there at language 0 and missing at
        // language 1. The row counts and slot numbers in the tests rest on this start value.
        playdata.SetLanguage(0);
        configPath = pel::GetConfigPath();
        // remove_all rather than remove, since one test puts a folder at this path.
        fs::remove_all(configPath);
    }
    void TearDown() override
    {
        fs::remove_all(configPath);
        pel::GetPlaydataLinks() = links;
        // Cleared before the fixture and its `calls` vector are destroyed, so that a late setter
        // call does not write through a dangling pointer.
        g_calls = nullptr;
        OptionWidgetsTest::TearDown();
    }
    // The list alone in its tree, opened and past its wait.
    List& Open(const OptionRowList& rows, bool mayOverwrite = true,
               std::vector<SWindowObjTreeEntry> more = {})
    {
        // A second list in one test replaces the first scene.
        pel::CTaskMng::KillTasksById(optionwidgetstest::kTestTask);
        pel::CTaskMng::Sweep();
        // Kept in a member because the tree entry below carries its address as an integer. A local
        // would be gone by the time later frames run.
        list = rows;
        // Each Open makes a new save, so `writes` starts at 0 and `status` at done again. A test
        // that wants another status must set it after Open.
        system = std::make_unique<pel::CCrossCSystemSave>(save = new CountingSave, mayOverwrite);
        tree.active = true;
        // The order fixes the indexes used with Window: the recorder is 0, the list is 1, and the
        // entries passed in `more` start at 2.
        tree.entries = {{&optionwidgetstest::EventRecorder::Create, 0, true},
                        {&List::Create, reinterpret_cast<intptr_t>(&list), true}};
        tree.entries.insert(tree.entries.end(), more.begin(), more.end());
        Start(tree);
        window = Window<List>(1);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // returns a reference.
        EXPECT_NE(window, nullptr);
        Send(list.display ? List::kEventOpenDisplay : List::kEventOpenGeneral);
        // Long enough to get past the opening. The three logs are then emptied, so a test sees
        // only the events, sounds and setter calls it causes itself.
        Frames(40);
        seen.clear();
        sound.plays.clear();
        calls.clear();
        return *window;
    }
    // Moves downwards only, one press per step from the present index. A slot above the cursor
    // gets no press and fails the check, and that failure ends this helper but not the calling
    // test.
    void MoveTo(int slot)
    {
        for (int i = window->GetListIndex(); i < slot; ++i) Press(pel::kPadDown);
        ASSERT_EQ(window->GetListIndex(), slot);
        // Past the hold of a repeated interface sound.
        Frames(4);
        sound.plays.clear();
    }
    int GuideTop() const { return scene->GetButtonGuide()->m_types.front(); }
    std::vector<int32_t> Kinds(const OptionRowList& rows) const
    {
        std::vector<int32_t> out;
        for (const OptionRow& row : rows.rows) out.push_back(row.kind);
        return out;
    }

    pel::PlaydataLinks links;
    std::vector<std::string> calls;
    CPlaydata playdata;
    pel::CConfigMng config;
    // Points at the save handed to `system` by the latest Open, and is null before the first one.
    CountingSave* save = nullptr;
    std::unique_ptr<pel::CCrossCSystemSave> system;
    std::string configPath;
    OptionRowList list;
    SWindowObjTree tree;
    // The list in the current tree. The next Open replaces the scene, so neither this value nor a
    // reference returned earlier may be used beyond that call.
    List* window = nullptr;
};

TEST_F(SettingsListTest, TheFourListsFollowTheLanguageAndTheLanguageRowMapsItsIndexes)
{
    const OptionRowList display = List::BuildDisplayRows();
    // The display list is the full list without its first row, kind 0, which is the language row.
    // The general list shares no kind with either.
    EXPECT_EQ(Kinds(display), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 15, 16}));
    EXPECT_TRUE(display.display && display.rebuildAsDisplay);
    EXPECT_EQ(display.closeEvent, List::kEventCategory);
    EXPECT_EQ(Kinds(List::BuildRows()), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 15, 16}));
    EXPECT_EQ(List::BuildRows().closeEvent, List::kEventHide);
    const OptionRowList general = List::BuildGeneralRows();
    EXPECT_EQ(Kinds(general), (std::vector<int32_t>{7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_FALSE(general.display);
    EXPECT_EQ(general.rows[0].sliderMax, 100);

    playdata.SetLanguage(1);
    // Language 1 drops row kind 1, so the display list shrinks from eight rows to seven and the
    // full list from nine to eight.
    EXPECT_EQ(List::BuildDisplayRows().rows.size(), 7u);
    EXPECT_EQ(Kinds(List::BuildRows()), (std::vector<int32_t>{0, 2, 3, 4, 5, 6, 15, 16}));
    EXPECT_EQ(List::BuildRows().rows[0].choiceValue, 1);

    // Stored language indexes and positions in the row differ: 3 and 4 trade places, and 10, 11
    // and 9 become choices 5, 6 and 7. Indexes without a choice, such as 5 and 19, fall back to
    // choice 0.
    const struct {
        int32_t index;
        int32_t choice;
    } cases[] = {{0, 0}, {1, 1}, {3, 4}, {4, 3}, {10, 5}, {11, 6}, {9, 7}, {5, 0}, {19, 0}};
    for (const auto& c : cases) EXPECT_EQ(List::LanguageIndexToChoice(c.index), c.choice) << c.index;
    // The round trip holds only when it starts from a choice. Starting from index 5 would give
    // choice 0 and so lose the 5.
    for (int choice = 0; choice < List::kLanguageChoices; ++choice) {
        EXPECT_EQ(List::LanguageIndexToChoice(List::LanguageChoiceToIndex(choice)), choice);
    }
}

TEST_F(SettingsListTest, EveryRowShowsThePlaydataValue)
{
    SystemOption& o = playdata.Options();
    // Set before Open, whose argument already builds the rows from the play data.
    o.SetShadow(2);
    o.SetVsync(1);
    o.SetAntiAlias(2);
    List& w = Open(List::BuildDisplayRows());
    EXPECT_EQ(GuideTop(), List::kDisplayGuide);
    // Children are looked up by row kind, not by slot: 15 is the shadow row, 6 vertical sync and 5
    // anti-aliasing.
    EXPECT_EQ(w.FindChildByKey(15)->GetChoice(), 2);
    EXPECT_EQ(w.FindChildByKey(6)->GetChoice(), 0) << "vertical sync on is choice 0";
    EXPECT_EQ(w.FindChildByKey(5)->GetChoice(), 2);
    // Kind 7 belongs to the general list, so the search in a display list comes back null.
    EXPECT_EQ(w.FindChildByKey(7), nullptr);
    for (size_t i = 0; i < List::kSlotCount; ++i) EXPECT_TRUE(w.GetSlot(i)->IsInUse()) << i;
}

TEST_F(SettingsListTest, EditingAppliesAtOnceWrapsAndEndsWithDecideOrCancel)
{
    playdata.Options().SetShadow(2);
    List& w = Open(List::BuildDisplayRows());
    // At language 0 the display kinds are 1, 2, 3, 4, 5, 6, 15, 16, which puts the shadow row,
    // kind 15, in slot 6.
    MoveTo(6);
    Slot* shadow = w.GetSlot(6);
    ASSERT_EQ(shadow->GetRowKind(), 15);

    Press(pel::kPadDecide);
    EXPECT_EQ(w.GetState(), List::kEditing);
    EXPECT_EQ(w.GetEditedRow(), shadow);
    EXPECT_EQ(GuideTop(), List::kEditGuide);
    // Starting to edit already applies the current value, before any arrow is pressed.
    EXPECT_EQ(calls, (std::vector<std::string>{"shadow 2"})) << "applied once with its value";
    EXPECT_EQ(SoundCount(SE_DECIDE), 1);

    // The row has choices 0 to 2, so one step right from 2 wraps round to 0.
    Press(pel::kPadRight);
    EXPECT_EQ(shadow->GetChoice(), 0);
    EXPECT_EQ(playdata.Options().shadow, 0);
    EXPECT_EQ(calls.back(), "shadow 0");
    Send(List::kEventArrowRight);
    EXPECT_EQ(playdata.Options().shadow, 0) << "an arrow event counts only from the edited slot";
    // The same event with the edited slot as its sender is accepted and steps the shadow from 0 to
    // 1.
    CUIWindowObj::BroadcastEvent(scene->root.get(), shadow, List::kEventArrowRight, 0, true, -1, -1);
    EXPECT_EQ(playdata.Options().shadow, 1);
    Press(pel::kPadLeft);
    EXPECT_EQ(playdata.Options().shadow, 0);

    // Waits out the hold on a repeated interface sound, so that the decide sound counted below is
    // the one made by this cancel.
    Frames(4);
    sound.plays.clear();
    Press(pel::kPadCancel);
    EXPECT_EQ(w.GetState(), List::kBrowsing);
    EXPECT_EQ(w.GetEditedRow(), nullptr);
    EXPECT_EQ(playdata.Options().shadow, 0) << "cancel keeps the new value";
    // Cancel only ends the edit here and sounds like decide; the cancel sound belongs to leaving
    // the list.
    EXPECT_EQ(SoundCount(SE_DECIDE), 1);
    EXPECT_EQ(SoundCount(SE_CANCEL), 0);
    EXPECT_EQ(GuideTop(), List::kDisplayGuide);
    // Edits reach the play data at once, but the system save is written when the list is left, not
    // when a row is finished.
    EXPECT_EQ(save->writes, 0);
}

TEST_F(SettingsListTest, AOneChoiceRowStaysAtZeroAndIsStillApplied)
{
    OptionRowList rows = List::BuildDisplayRows();
    // Leaves the shadow row a single choice. A step right then goes from 0 back to 0, and the
    // setter is still called: once on decide and once on the arrow.
    rows.rows[6].choiceMessageIds = {17000038};
    List& w = Open(rows);
    MoveTo(6);
    Press(pel::kPadDecide);
    Press(pel::kPadRight);
    EXPECT_EQ(w.GetSlot(6)->GetChoice(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"shadow 0", "shadow 0"}));
}

TEST_F(SettingsListTest, LeavingWritesOnlyAChangeAndSendsTheCloseEvents)
{
    List& w = Open(List::BuildGeneralRows());
    Press(pel::kPadCancel);
    EXPECT_EQ(save->writes, 0);
    // Without a change the configuration file is not created either, so both stores are skipped
    // together.
    EXPECT_FALSE(fs::exists(configPath));
    EXPECT_EQ(Seen(), (std::vector<int32_t>{List::kEventCategory, List::kEventNoTaps}));

    // A change changed back writes nothing either.
    Send(List::kEventOpenGeneral);
    // The same window is opened again by event instead of through Open, so `save` and its count
    // carry over from the first visit.
    Frames(40);
    MoveTo(2);
    Press(pel::kPadDecide);
    // One step down and one up return the volume to its value at opening. The decision to write
    // rests on that comparison, not on whether a row was edited.
    Press(pel::kPadLeft);
    Press(pel::kPadRight);
    Press(pel::kPadDecide);
    Press(pel::kPadCancel);
    EXPECT_EQ(save->writes, 0);

    Send(List::kEventOpenGeneral);
    Frames(40);
    MoveTo(2);
    ASSERT_EQ(w.GetSlot(2)->GetRowKind(), 9);
    Press(pel::kPadDecide);
    // Each press lowers the volume by one, so thirty presses take it from its default of 70 to 40.
    for (int i = 0; i < 30; ++i) Press(pel::kPadLeft);
    EXPECT_EQ(playdata.Options().bgmVolume, 40);
    // The first decide ends the edit. The cancel further down then leaves the list, because a
    // cancel during an edit would only end that edit.
    Press(pel::kPadDecide);
    seen.clear();
    sound.plays.clear();
    Press(pel::kPadCancel);
    EXPECT_EQ(save->writes, 1);
    EXPECT_TRUE(w.LastCommitWritten());
    EXPECT_EQ(SoundCount(SE_CANCEL), 1);
    EXPECT_EQ(SoundCount(SE_WARNING), 0);
    EXPECT_EQ(Seen(), (std::vector<int32_t>{List::kEventCategory, List::kEventNoTaps}));
    const std::string text = ReadFile(configPath);
    // Only a volume was changed, yet the display settings must all be in the file: a commit writes
    // the configuration as a whole.
    for (const char* key : {"Language", "Rubi", "ScreenMode", "Resolution", "Aniso", "AntiAlias", "Shadow", "Dof",
                            "Vsync"}) {
        EXPECT_NE(text.find(std::string("\"") + key + "\""), std::string::npos) << key;
    }
    // The close and no-taps events come at once, while the closed event waits until the leave clip
    // has played.
    Frames(30);
    EXPECT_EQ(CountOf(Seen(), List::kEventClosed), 1);

    // Puts another value in memory first, so that reading 40 afterwards proves it came from the
    // written bytes.
    playdata.Options().bgmVolume = 70;
    ASSERT_TRUE(playdata.UnpackSystem(save->written.data(), save->written.size()));
    EXPECT_EQ(playdata.Options().bgmVolume, 40);
}

TEST_F(SettingsListTest, AFailedWriteClosesTheListWithAWarning)
{
    // Each case breaks a different step. A folder at the configuration path leaves the system save
    // written once, whereas a save that may not be replaced is not even requested.
    const struct {
        const char* what;
        int status;
        bool folderAtConfig;
        bool mayOverwrite;
        int writes;
    } cases[] = {
        {"system save failed", pel::kSaveStatusFailed, false, true, 1},
        {"folder at the configuration path", pel::kSaveStatusDone, true, true, 1},
        {"system save may not be replaced", pel::kSaveStatusDone, false, false, 0},
    };
    for (const auto& c : cases) {
        fs::remove_all(configPath);
        // A folder of that name keeps the configuration file from being opened for writing.
        if (c.folderAtConfig) fs::create_directories(configPath);
        List& w = Open(List::BuildGeneralRows(), c.mayOverwrite);
        // Set after Open, which has just replaced the save object.
        save->status = c.status;
        Press(pel::kPadDecide);
        // Slot 0 of the general list is the master volume, so one step left makes it 89 and gives
        // the commit something to write.
        Press(pel::kPadLeft);
        Press(pel::kPadDecide);
        sound.plays.clear();
        Press(pel::kPadCancel);
        EXPECT_EQ(save->writes, c.writes) << c.what;
        EXPECT_FALSE(w.LastCommitWritten()) << c.what;
        EXPECT_EQ(SoundCount(SE_WARNING), 1) << c.what;
        EXPECT_EQ(playdata.Options().masterVolume, 89) << c.what << ": the options stay applied";
        EXPECT_EQ(CountOf(Seen(), List::kEventNoTaps), 1) << c.what;
        // The play data outlives each round. Back at 90, the next round starts from the same value
        // and its step left is a change again.
        playdata.Options().SetMasterVolume(90);
    }
}

TEST_F(SettingsListTest, DefaultsAfterAYesSetTheListsOwnOptions)
{
    SystemOption& o = playdata.Options();
    // Moves the display options away from their defaults, and one general option as well, so that
    // both the reset ones and the spared one can be told apart.
    o.SetRubi(1);
    o.screenMode = 0;
    o.windowLeft = 5;
    o.resolution = 1;
    o.SetAniso(1);
    o.SetAntiAlias(2);
    o.SetVsync(0);
    o.SetShadow(2);
    o.SetDof(0);
    o.SetSeVolume(10);
    List& w = Open(List::BuildDisplayRows());
    Press(pel::kPadStart);
    // Start only asks the question and sets the list aside. Nothing is reset until the defaults
    // event arrives.
    EXPECT_EQ(w.GetState(), List::kAway);
    EXPECT_EQ(Seen(), (std::vector<int32_t>{List::kEventAskDefaults}));
    Send(List::kEventDefaults);
    EXPECT_EQ(o.language, 0) << "the language stays";
    EXPECT_EQ(o.rubi, 0);
    EXPECT_EQ(o.screenMode, 2);
    EXPECT_EQ(o.windowLeft, 0);
    EXPECT_EQ(o.aniso, 0);
    EXPECT_EQ(o.antiAlias, 1);
    EXPECT_TRUE(o.GetVsync());
    // Vertical sync is stored inverted: 0 here means on, which is why the recorded setter call
    // reads "vsync 1".
    EXPECT_EQ(o.vsyncInverse, 0);
    EXPECT_EQ(o.shadow, 1);
    EXPECT_EQ(o.dof, 1);
    EXPECT_EQ(o.seVolume, 10) << "a general option is not the display list's";
    // Checks the order of the setters as well as their values. The stored aniso value 0 comes out
    // as "aniso on", so that option is inverted too.
    EXPECT_EQ(calls, (std::vector<std::string>{"rubi 0", "aniso on", "antialias on", "vsync 1", "shadow 1"}));
    // The open list shows the new value without being reopened, so the rows are refreshed together
    // with the options.
    EXPECT_EQ(w.FindChildByKey(15)->GetChoice(), 1);
    Send(List::kEventBack);
    EXPECT_EQ(w.GetState(), List::kBrowsing);
    EXPECT_EQ(GuideTop(), List::kDisplayGuide);
}

TEST_F(SettingsListTest, GeneralDefaultsAndANoThatChangesNothing)
{
    SystemOption& o = playdata.Options();
    // Written straight to the fields, with the shadow added as a display option that must survive
    // a general reset.
    o.seVolume = 1;
    o.bgmVolume = 2;
    o.masterVolume = 3;
    o.soundSetting = 4;
    o.advOptionA = 1;
    o.charaOption = 2;
    o.vibration = 1;
    o.shadow = 2;
    List& w = Open(List::BuildGeneralRows());
    Press(pel::kPadStart);
    // A no is followed by the back event, which alone returns the list to browsing. The options
    // keep their altered values.
    Send(COptionObj_zakka_window_04::kEventNo);
    Send(List::kEventBack);
    EXPECT_EQ(w.GetState(), List::kBrowsing);
    EXPECT_EQ(o.seVolume, 1);

    Press(pel::kPadStart);
    Send(List::kEventDefaults);
    EXPECT_EQ(o.seVolume, 70);
    EXPECT_EQ(o.bgmVolume, 70);
    EXPECT_EQ(o.masterVolume, 90);
    EXPECT_EQ(o.soundSetting, 0);
    EXPECT_EQ(o.advOptionA, 0);
    EXPECT_EQ(o.charaOption, 1);
    EXPECT_EQ(o.vibration, 0);
    EXPECT_EQ(o.shadow, 2) << "a display option is not the general list's";
    EXPECT_EQ(w.GetSlot(0)->GetSliderValue(), 90);
}

TEST_F(SettingsListTest, PresetsSetTheirFiveOptionsAndRebuildTheRows)
{
    SystemOption& o = playdata.Options();
    List& w = Open(List::BuildDisplayRows());
    Press(pel::kPadBack);
    EXPECT_EQ(Seen(), (std::vector<int32_t>{List::kEventAskPreset}));
    // Called directly, since this tree holds no preset window to answer the question.
    w.ApplyPreset(0);
    EXPECT_EQ(o.shadow, 0);
    EXPECT_EQ(o.dof, 0);
    // The lowest preset stores 1 for aniso and the highest stores 0, because 0 is the value that
    // means on.
    EXPECT_EQ(o.aniso, 1);
    EXPECT_EQ(o.antiAlias, 0);
    EXPECT_FALSE(o.GetVsync());
    EXPECT_EQ(w.FindChildByKey(16)->GetChoice(), 0);
    w.ApplyPreset(2);
    EXPECT_EQ(o.shadow, 2);
    EXPECT_EQ(o.dof, 1);
    EXPECT_EQ(o.aniso, 0);
    EXPECT_EQ(o.antiAlias, 2);
    EXPECT_TRUE(o.GetVsync());
    // A full copy, so the comparison after the unknown preset 5 covers each option and not just
    // the five a preset sets.
    const SystemOption before = o;
    w.ApplyPreset(5);
    EXPECT_EQ(o, before);

    // A general list has no presets.
    List& g = Open(List::BuildGeneralRows());
    Press(pel::kPadBack);
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(g.GetState(), List::kBrowsing);
}

TEST_F(SettingsListTest, AtScreenModeOneTheResolutionRowIsGreyAndAnOutsideChangeShows)
{
    // Screen mode 1 turns the resolution row, kind 3 in slot 2, grey. It keeps its slot and the
    // cursor can still rest on it.
    playdata.Options().screenMode = 1;
    List& w = Open(List::BuildDisplayRows());
    Slot* resolution = w.FindChildByKey(3);
    ASSERT_NE(resolution, nullptr);
    EXPECT_FALSE(resolution->HasEnabledLook());
    MoveTo(2);
    Press(pel::kPadDecide);
    EXPECT_EQ(w.GetState(), List::kBrowsing) << "a grey row refuses decide";

    // Changed behind the window's back with no event sent. The window has to notice by itself in
    // the next frame and refresh both the mode row and the look of the resolution row.
    playdata.Options().screenMode = 0;
    Frame();
    EXPECT_EQ(w.FindChildByKey(2)->GetChoice(), 0);
    EXPECT_TRUE(resolution->HasEnabledLook());
}

TEST_F(SettingsListTest, ALanguageChangeClosesAtOnceAndIsReported)
{
    List& w = Open(List::BuildRows());
    // The full list starts with the language row, so the cursor is already on it and one step
    // right goes from choice 0 to language 1.
    Press(pel::kPadDecide);
    Press(pel::kPadRight);
    EXPECT_EQ(playdata.GetLanguage(), 1);
    Press(pel::kPadDecide);
    Press(pel::kPadCancel);
    EXPECT_TRUE(w.LanguageChanged());
    // Checked without running further frames: a language change skips the leave clip that other
    // closings wait for.
    EXPECT_FALSE(w.HasState()) << "closed without its leave clip";
    EXPECT_GE(CountOf(Seen(), List::kEventClosed), 1);
    EXPECT_EQ(CountOf(Seen(), List::kEventHide), 1);
    EXPECT_EQ(CountOf(Seen(), List::kEventHidden), 1) << "the list answers its own close event";

    // The rows are built anew under language 1, which gives eight instead of nine. The last slot
    // may then be empty or filled, but must not show the dropped kind 1.
    w.RebuildRows();
    EXPECT_EQ(w.GetRows().size(), 8u);
    EXPECT_EQ(w.GetCloseEvent(), List::kEventHide);
    EXPECT_FALSE(w.GetSlot(7)->IsInUse() && w.GetSlot(7)->GetRowKind() == 1);
}

TEST_F(SettingsListTest, TheNinthRowIsReachedByScrollingPastTheLastSlot)
{
    List& w = Open(List::BuildRows());
    // Nine rows share eight slots, so slot 7 shows the eighth row, kind 15, while the first
    // visible row is still 0.
    MoveTo(7);
    EXPECT_EQ(w.GetSlot(7)->GetRowKind(), 15);
    Press(pel::kPadDown);
    // The cursor stays in the last slot and the rows move under it: the first row goes from 0 to
    // 1, slot 0 now shows kind 1 and slot 7 kind 16.
    EXPECT_EQ(w.GetListIndex(), 7);
    EXPECT_EQ(w.GetFirstRow(), 1u);
    EXPECT_EQ(w.GetSlot(7)->GetRowKind(), 16);
    EXPECT_EQ(w.GetSlot(0)->GetRowKind(), 1);
    EXPECT_EQ(SoundCount(SE_CURSOR_MOVE), 1);
    Press(pel::kPadDecide);
    // The edit must reach the row now shown in the slot, not the one that was there before
    // scrolling. One step right wraps dof from 1 to 0.
    Press(pel::kPadRight);
    EXPECT_EQ(playdata.Options().dof, 0);
    Press(pel::kPadDecide);
    // Seven presses bring the cursor from slot 7 to slot 0, and the eighth scrolls the first row
    // back from 1 to 0.
    for (int i = 0; i < 8; ++i) Press(pel::kPadUp);
    EXPECT_EQ(w.GetFirstRow(), 0u);
    EXPECT_EQ(w.GetSlot(0)->GetRowKind(), 0);

    // A list that fits its slots wraps as before.
    List& d = Open(List::BuildDisplayRows());
    MoveTo(7);
    // With exactly eight rows there is nothing to scroll to, so down in the last slot goes to slot
    // 0.
    Press(pel::kPadDown);
    EXPECT_EQ(d.GetListIndex(), 0);
    EXPECT_EQ(d.GetFirstRow(), 0u);
}

using PresetWindow = COptionObj_mybook_window_07;
using PresetButton = COptionObj_mybook_window_07_Button;
using Loading = COptionObj_diary_save_load;

// Adds the preset window to the list's tree. The two hand control to each other: back on the list
// opens the presets, and closing them returns the list to browsing.
class PresetWindowTest : public SettingsListTest {
protected:
    // The display list asking for its presets, the window faded in.
    PresetWindow& Ask()
    {
        // The window starts inactive at tree index 2, behind the recorder and the list, and wakes
        // only when the list asks.
        Open(List::BuildDisplayRows(), true, {{&PresetWindow::Create, 0, false}});
        preset = Window<PresetWindow>(2);
        EXPECT_NE(preset, nullptr);
        EXPECT_FALSE(preset->IsActive());
        EXPECT_FLOAT_EQ(preset->GetAlpha(), 0.0f);
        Press(pel::kPadBack);
        EXPECT_EQ(preset->GetAskingList(), window);
        EXPECT_EQ(GuideTop(), PresetWindow::kGuideType);
        // At 60 frames a second this is about 0.17 s, roughly half of the fade. The 15 frames that
        // follow carry it past 0.3 s.
        Frames(10);
        EXPECT_GT(preset->GetAlpha(), 0.0f);
        EXPECT_LT(preset->GetAlpha(), 1.0f) << "fading over 0.3 s";
        Frames(15);
        EXPECT_FLOAT_EQ(preset->GetAlpha(), 1.0f);
        seen.clear();
        return *preset;
    }
    // An index beyond the items throws through at(), while an item of another type gives null.
    PresetButton* Button(size_t i) const { return dynamic_cast<PresetButton*>(preset->GetItems().at(i).get()); }
    // The fade out, and the list handed back.
    void FadeOut()
    {
        // About 0.42 s, more than the fade needs, so the window has lost its state and the list
        // has its button guide back.
        Frames(25);
        EXPECT_FALSE(preset->HasState());
        EXPECT_EQ(window->GetState(), List::kBrowsing);
        EXPECT_EQ(GuideTop(), List::kDisplayGuide);
    }
    PresetWindow* preset = nullptr;
};

TEST_F(PresetWindowTest, CancelChangesNothingAndHandsTheListBack)
{
    Ask();
    const SystemOption before = playdata.Options();
    Press(pel::kPadCancel);
    EXPECT_TRUE(preset->IsClosing());
    FadeOut();
    EXPECT_EQ(playdata.Options(), before);
    EXPECT_EQ(CountOf(Seen(), PresetWindow::kEventBack), 0) << "handed to the list alone, not the tree";
}

TEST_F(PresetWindowTest, DecideAppliesTheHighlightedPresetAndATapItsOwn)
{
    Ask();
    // Two steps down from the first entry reach preset 2, the one with shadow 2 and vertical sync
    // on.
    Press(pel::kPadDown);
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    EXPECT_EQ(playdata.Options().shadow, 2);
    EXPECT_TRUE(playdata.Options().GetVsync());
    FadeOut();

    // Asks again through the same window instead of through Ask, which would build a new scene and
    // so hide a cursor left on the third preset.
    Press(pel::kPadBack);
    Frames(30);
    EXPECT_EQ(preset->GetListIndex(), 0) << "the cursor starts on the first preset";
    Button(0)->OnTap();
    EXPECT_EQ(playdata.Options().shadow, 0);
    FadeOut();
    Press(pel::kPadBack);
    Frames(30);
    // The cursor is on the first preset while the third is tapped. Getting shadow 2 shows that a
    // tap uses the button's own preset and not the highlighted one.
    Button(2)->OnTap();
    EXPECT_EQ(playdata.Options().shadow, 2);
    EXPECT_EQ(playdata.Options().antiAlias, 2);
    FadeOut();
}

// Texts whose readiness the test sets, counting reloads.
class LoadingTexts : public CMessage {
public:
    void SetLanguage(int language) override { reloads.push_back(language); }
    bool IsReady() override { return ready; }
    std::u16string GetText(uint32_t) override { return u""; }
    std::vector<int> reloads;
    bool ready = true;
};

TEST_F(SettingsListTest, TheLoadingWindowStaysAtLeastOneAndAHalfSecondsAndUntilTheTextsAreReady)
{
    LoadingTexts texts;
    tree.active = true;
    tree.entries = {{&Loading::Create, 0, false}};
    Start(tree);
    Loading* loading = Window<Loading>(0);
    ASSERT_NE(loading, nullptr);
    // Both rounds use one window, so the second also shows that it can be opened again after
    // closing.
    for (bool readyAtOnce : {true, false}) {
        texts.ready = readyAtOnce;
        texts.reloads.clear();
        Send(Loading::kEventOpen);
        // Opening requests exactly one reload of the texts, with -1 as the language argument.
        EXPECT_EQ(texts.reloads, (std::vector<int>{-1}));
        EXPECT_EQ(GuideTop(), Loading::kGuideType);
        ASSERT_NE(loading->GetModel(), nullptr);
        EXPECT_FLOAT_EQ(loading->GetModel()->m_backdropTarget.a, 0.5f) << "the screen behind dims";
        if (readyAtOnce) {
            EXPECT_LT(loading->GetModel()->m_backdropColour.a, 0.5f) << "eased, not at once";
        }
        // 89 frames are just under 1.5 s at 60 a second, so the window must still be there even
        // when the texts were ready from the start.
        Frames(89);
        EXPECT_FLOAT_EQ(loading->GetModel()->m_backdropColour.a, 0.5f);
        EXPECT_TRUE(loading->HasState()) << readyAtOnce;
        Frames(3);
        if (!readyAtOnce) {
            EXPECT_TRUE(loading->HasState()) << "waits for the texts";
            // The minimum time is long over by now, so only the missing texts hold the window
            // open. One frame after they are ready it closes.
            Frames(60);
            EXPECT_TRUE(loading->HasState());
            texts.ready = true;
            Frame();
        }
        EXPECT_FALSE(loading->HasState()) << readyAtOnce;
    }
}

} // namespace
} // namespace settingslisttest
