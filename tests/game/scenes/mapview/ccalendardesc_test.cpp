/*
 * Drives the day description that opens over the calendar page: which cells and labels it fills,
 * how it dims the top bar, and how cancel or a pointer press closes it. The tests set up the
 * fixture's game data first and then open the calendar, press decide on today and let the opening
 * clip run. Pointer tests feed the touch device and update the pad before the tasks, so the
 * description's pad binding sees real presses. That binding belongs to the open description and
 * has to be gone after it closes, also when the whole calendar ends first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "calendarfixture.h"
#include "render/model/cmeshdraw.h"
#include "sys/input/padbits.h"
#include "ui/cuishopmodel.h"

namespace calendartest {
namespace {

// The quit confirmation, as far as the description asks about it.
class QuitStandIn : public pel::CTask {};

class CalendarDescTest : public CalendarTest {
protected:
    static constexpr int kQuitTask = 3300;

    void TearDown() override
    {
        pel::CTaskMng::KillTasksById(kQuitTask);
        pel::CTaskMng::Sweep();
        pel::UnregisterSceneTask(kQuitTask);
        CalendarTest::TearDown();
    }

    // Decide on today, then the description's opening clip.
    void OpenToday()
    {
        Open();
        Press(pel::kPadDecide);
        // A failed assertion in a helper returns from the helper alone, so the calling test goes
        // on after it.
        ASSERT_TRUE(Desc()->IsActive());
        Frames(30);
    }
    // A frame read from the pad as the game reads it, with pointer slot 0
    // held or not.
    void PointerFrame(bool down)
    {
        // Touch events are sent only when the state changes, so repeating the same argument means
        // a pointer that stays held or stays up. PointerFrame(true) twice is one press, not two.
        if (down != pointerHeld) {
            touch->SetButtonPoint(0, 1900, 1000);
            if (down) {
                touch->TouchDown(0, 1900, 1000);
            } else {
                touch->TouchUp(0, 1900, 1000);
            }
            pointerHeld = down;
        }
        // The pad is updated before the tasks so that they act on this frame's input.
        Pad().Update();
        pel::CTaskMng::UpdateAll(kFrame);
        pel::CTaskMng::Sweep();
    }
    // The check works by removing the binding and looking at whether there was one, so it changes
    // the state it asks about and belongs after the last step that needs the binding.
    bool BindingLeft() { return Pad().RemovePadCallback(CCalendar_110_Desc::kPointerBinding) != 0; }
    // Collects the indices of the cells whose content is shown. The cells form three layouts: 0
    // alone, 1 and 2 as a pair, 3 to 5 as a row.
    std::set<size_t> ShownCells() const
    {
        std::set<size_t> shown;
        for (size_t i = 0; i < Desc()->GetCells().size(); ++i) {
            if (Shown(Desc()->GetCells()[i], CCalendar_110_Char::kContentItem)) shown.insert(i);
        }
        return shown;
    }

    bool pointerHeld = false;
};

TEST_F(CalendarDescTest, BirthdaysTakeTheMiddleCellThePairOrTheRowOfThree)
{
    // Villagers 1 and 3 share spring 16.
    const FARMMAIN::SeasonDay born = data.villagers.GetBirthday(1, {});
    ASSERT_EQ(born.season, 0);
    struct Case {
        bool child;
        bool villagers;
        std::set<size_t> cells;
        std::vector<std::u16string> names;
    };
    // In the last case four people share the day, the player, the child and villagers 1 and 3, but
    // the row has three cells, so villager 3 is left out.
    const Case cases[] = {
        {false, false, {0}, {u"Pat"}},
        {true, false, {1, 2}, {u"Pat", u"Kid"}},
        {true, true, {3, 4, 5}, {u"Pat", u"Kid", u"V1"}},
    };
    data.player.birthday = born;
    data.villagers.CreateChild(born);
    data.villagers.child.kind = 1;
    data.villagers.child.SetName(u"Kid");
    // Today is set to the shared birthday, because the calendar opens with today chosen and
    // OpenToday decides on that cell. The stored day counts from 0, so 15 is shown as spring 16.
    data.calendar = {1, 0, 0, born.day, 12, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        // The child is created once above; this flag alone decides whether it counts in each case.
        data.villagers.childPresent = c.child ? 1 : 0;
        data.villagers.GetVillager(1)->met = c.villagers ? 1 : 0;
        data.villagers.GetVillager(3)->met = c.villagers ? 1 : 0;
        OpenToday();
        EXPECT_EQ(ShownCells(), c.cells);
        size_t n = 0;
        // A set is walked in ascending order, so the names are compared from the first cell of the
        // layout to the last.
        for (size_t cell : c.cells) EXPECT_EQ(Label(Desc()->GetCells()[cell], 0), c.names[n++]);
        // The player takes the first cell of whichever layout is used, that is 0, 1 or 3.
        const CCalendar_110_Char* player = Desc()->GetCells()[*c.cells.begin()];
        EXPECT_EQ(Bound(player, CCalendar_110_Char::kFaceItem), Texture("face_000_01_A"));
        if (c.villagers) {
            EXPECT_EQ(Bound(Desc()->GetCells()[5], CCalendar_110_Char::kFaceItem), Texture("face_001_00"));
        }
        const CalendarDay* day = Desc()->GetShownDay();
        ASSERT_NE(day, nullptr);
        EXPECT_FALSE(day->dateText.empty());
        EXPECT_EQ(Label(Desc(), 0), u"On " + day->dateText);
        Close();
    }
}

TEST_F(CalendarDescTest, ADayWithoutLinesShowsThePlaceholderOnce)
{
    OpenToday();
    EXPECT_EQ(ShownCells(), std::set<size_t>{});
    EXPECT_EQ(Label(Desc(), 2), u"-");
    // The unused line labels must be blank, so that the placeholder stands once and no text from
    // another day remains.
    for (size_t label = 3; label <= 5; ++label) EXPECT_EQ(Label(Desc(), label), u"") << label;
    EXPECT_EQ(Label(Desc(), 1), u"Birthdays");
}

TEST_F(CalendarDescTest, TheTopBarDrawsDimmedWhileTheDescriptionIsUp)
{
    OpenToday();
    ASSERT_TRUE(Top()->IsModelDisabled());
    EXPECT_FALSE(Top()->IsDisabledInTree()) << "still enabled, only refusing cancel";
    pel::CUIShopModel* model = Top()->GetModel();
    ASSERT_NE(model, nullptr);
    ASSERT_FALSE(model->m_meshes.empty());
    // Points at the live red value of the material. It is changed for the length of the draw and
    // then restored, so reading it after DrawFrame would miss the dimming; the hook reads it in
    // the middle.
    float* red = model->m_materialParams.at(0)[pel::CUIShopModel::kBaseR];
    ASSERT_NE(red, nullptr);
    // No colour is negative, so a hook that did not run leaves -1 and the comparison fails.
    float seen = -1.0f;
    model->m_meshes.front()->m_preDrawHook = [&] { seen = *red; };
    DrawFrame();
    EXPECT_FLOAT_EQ(seen, 192.0f / 255.0f);
    EXPECT_FLOAT_EQ(*red, 1.0f) << "its own colour back after the draw";
    Press(pel::kPadCancel);
    Frames(30);
    ASSERT_FALSE(Top()->IsModelDisabled());
    seen = -1.0f;
    DrawFrame();
    EXPECT_FLOAT_EQ(seen, 1.0f);
    // The hook refers to local variables of this test and must be gone before they are.
    model->m_meshes.front()->m_preDrawHook = nullptr;
}

TEST_F(CalendarDescTest, CancelClosesTheDescriptionThenTheCalendar)
{
    OpenToday();
    EXPECT_TRUE(Top()->IsModelDisabled());
    const CBtnGuide* guide = Scene()->GetButtonGuide();
    // The guide is fetched once and stays the same object; its types switch to the description's
    // on opening and back to the scene's after closing.
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->m_types.front(), CCalendar_110_Desc::kGuideType);
    // This press starts the closing clip and does not reach the calendar below. The second cancel,
    // after the clip has run, is the one that ends the scene.
    Press(pel::kPadCancel);
    EXPECT_TRUE(Alive(CCalendarScene::kTaskId));
    Frames(30);
    EXPECT_FALSE(Desc()->IsActive());
    EXPECT_FALSE(Page()->IsDisabledInTree());
    EXPECT_FALSE(Top()->IsModelDisabled());
    EXPECT_EQ(guide->m_types.front(), CCalendarScene::kGuideType);
    EXPECT_FALSE(BindingLeft()) << "the pointer binding went with the close";
    Press(pel::kPadCancel);
    EXPECT_FALSE(Alive(CCalendarScene::kTaskId));
}

TEST_F(CalendarDescTest, APointerHeldAtOpeningIsNoPressButTheNextPressCloses)
{
    Open();
    touch->SetButtonPoint(0, 1900, 1000);
    touch->TouchDown(0, 1900, 1000);
    // The touch was sent by hand before the opening, so the flag is set by hand too; otherwise
    // PointerFrame(true) would send a second touch down and the hold would look like a new press.
    pointerHeld = true;
    Press(pel::kPadDecide);
    ASSERT_TRUE(Desc()->IsActive());
    for (int n = 0; n < 30; ++n) PointerFrame(true);
    EXPECT_TRUE(Desc()->IsActive()) << "held from before the opening";
    // Letting go of the old hold is no press either, so the description stays open.
    PointerFrame(false);
    EXPECT_TRUE(Desc()->IsActive());

    pel::RegisterSceneTask(kQuitTask, [] { return static_cast<pel::CTask*>(new QuitStandIn); });
    ASSERT_NE(Create(kQuitTask), nullptr);
    // Gives down, up, down, up, down, so three presses fall while the quit confirmation runs, and
    // the pointer ends held.
    for (int n = 0; n < 5; ++n) PointerFrame(n % 2 == 0);
    EXPECT_TRUE(Desc()->IsActive()) << "the quit confirmation has the pointer";
    pel::CTaskMng::KillTasksById(kQuitTask);
    pel::CTaskMng::Sweep();
    // Releases the pointer left held by the loop, so that the next PointerFrame(true) is a real
    // new press.
    PointerFrame(false);

    PointerFrame(true);
    // One frame of press is enough; the remaining frames let the closing clip finish.
    for (int n = 0; n < 30; ++n) PointerFrame(false);
    EXPECT_FALSE(Desc()->IsActive());
    EXPECT_TRUE(Alive(CCalendarScene::kTaskId));
    EXPECT_FALSE(BindingLeft());
}

TEST_F(CalendarDescTest, ACalendarEndedUnderTheDescriptionLeavesNoBinding)
{
    OpenToday();
    ASSERT_TRUE(Desc()->IsActive());
    // The calendar is ended without closing the description first, so the binding has to go with
    // the scene. A binding left in the pad would outlive the object it was made for.
    Close();
    EXPECT_FALSE(BindingLeft());
}

} // namespace
} // namespace calendartest
