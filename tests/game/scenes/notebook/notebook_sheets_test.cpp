// The notebook's record sheets on the scene runner, opened from the
// records menu over a live rule-layer record: the bests, the account book
// and the achievements.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/scenes/notebook/notebookfixture.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "sys/string/messagetext.h"
#include "sys/steam/ccrossachieve.h"
#include "game/scenes/notebook/cmybookranchrank.h"
#include "rules/state/livegamestateview.h"
#include "rules/state/ranchrank.h"

namespace notebooksheetstest {
namespace {

using namespace notebooktest;

// Language numbers passed to OpenNotebook; the English one comes from the fixture.
constexpr int kJapanese = 0;
constexpr int kFrench = 2;
// The records menu's entries of the sheets.
constexpr int kRecordEntry = 2;
// A sheet sits three slots after its menu entry among the notebook's children: entry 2 is child 5,
// 4 is child 7, 5 is child 8 and 6 is child 9.
constexpr int kRanchRankEntry = 4;
constexpr int kIncomeEntry = 5;
constexpr int kAchievementEntry = 6;

// Widens byte by byte, which is right for ASCII text such as "W3" but not for multi-byte UTF-8.
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Stands in for the platform's achievements and registers itself for as long as it lives. Tests
// fill `unlocked` directly before opening the notebook.
class Achieve : public pel::CCrossCAchieve {
public:
    Achieve() { pel::SetAchieveInstance(this); }
    ~Achieve() override { pel::SetAchieveInstance(nullptr); }
    // True the first time an id is added and false for a repeat, as the set's insert reports it.
    bool Unlock(int id) override { return unlocked.insert(id).second; }
    bool IsUnlocked(int id) override { return unlocked.count(id) != 0; }
    std::set<int> unlocked;
};

// Supplies the textures and texts the sheets look up. Tests change `data` before OpenNotebook,
// then reach a sheet through Choose, which goes by way of the records menu as a player would.
class NotebookSheetsTest : public notebooktest::NotebookTest {
protected:
    void SetUp() override
    {
        NotebookTest::SetUp();
        for (const char* name : {"blank", "results_chapter", "results_chapter_get", "face_003_00", "face_046_00",
                                 "face_047_00", "face_049_00", "face_050_00"}) {
            // The pixels do not matter: TextureOf compares names, so one white block serves every
            // texture.
            const std::vector<uint8_t> white(4, 255);
            textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name));
            pel::RegisterTextureName(textures.back().get(), name);
        }
        // The format texts carry distinct units, so a label shows both its number and which
        // message it was built from.
        messages[33000132] = u"%2.1f m";
        messages[33000139] = u"%d pts";
        messages[33000153] = u"B%d";
        messages[33000156] = u"not yet";
        messages[33000003] = u"%d spots";
        messages[30000011] = u"Day %d";
        messages[33000027] = u"Year %d";
        // Weekday 0 is the last of the seven names.
        for (int w = 0; w < 7; ++w) messages[w == 0 ? 30000010u : 30000003u + w] = U("W" + std::to_string(w));
        for (int s = 0; s < 4; ++s) messages[33000011u + s] = U("S" + std::to_string(s));
        // Achievements count from 1, so the first title is text 22000051 and the first description
        // 22000092.
        for (int i = 1; i <= 35; ++i) {
            messages[22000050u + i] = U("T" + std::to_string(i));
            messages[22000091u + i] = U("D" + std::to_string(i));
        }
        // Late enough for the calendar's date to count as today. At 5 the account book still shows
        // the day before, as the first income test checks.
        data.calendar.hour = 9;
    }
    void TearDown() override
    {
        // The notebook must be gone before its textures are. Tests that have already closed it
        // reach this too, and then no task with that id is left to kill.
        CloseNotebook();
        // Before the device goes.
        textures.clear();
        NotebookTest::TearDown();
    }

    // The notebook at its records menu.
    void OpenNotebook(int language = kEnglish) { Open(0, language); }
    // Every window pointer a test took from the notebook is dead after this and has to be fetched
    // again from the next one.
    void CloseNotebook()
    {
        pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
        pel::CTaskMng::Sweep();
    }
    static CMyBookObj_100_BookMenu* Menu() { return Child<CMyBookObj_100_BookMenu>(0); }
    // Chooses records-menu entry `entry` (page 0x40000004 + 2 x entry).
    void Choose(int entry)
    {
        // Puts the cursor on the entry directly and refreshes the rows to match, so the decide
        // press acts on it without walking the menu.
        Menu()->GetCursor()->SelectItem(entry);
        Menu()->RefreshRows();
        Press(pel::kPadDecide);
    }
    // A window without a model, or without that node, counts as hidden rather than failing.
    static bool Shown(const CUIWindowObj* window, int item)
    {
        const pel::CBone* node = window->GetModel() != nullptr ? window->GetModel()->GetNode(item) : nullptr;
        return node != nullptr && pel::IsNodeVisible(node, false);
    }
    // Looks at the first texture of the first mesh, so the item must have a mesh and a material
    // with at least one texture. An empty string means no texture is set there.
    static std::string TextureOf(const CUIWindowObj* window, int item)
    {
        const pel::CBone* node = window->GetModel()->GetNode(item);
        const pel::CTexture* texture = node->m_meshes.front()->m_material->m_textures.front().texture;
        return texture != nullptr ? texture->m_name : std::string();
    }
    // `best` is in tenths of a metre: 153 is shown as 15.3 m.
    void PutDog(size_t entry, int32_t breed, int32_t best)
    {
        data.dogs.entries[entry].present = 1;
        // Replaces the whole dog record, so the best throw has to be written after it.
        data.dogs.entries[entry].dog = FARMMAIN::AnimalRecord::MakeDisplayDog(u"Rex", breed);
        data.dogs.entries[entry].dog.tail.dog.frisbeeBest = best;
    }

    std::vector<std::unique_ptr<pel::CTexture>> textures;
    // Made with the fixture and destroyed after TearDown, so the instance is registered whenever a
    // notebook is open.
    Achieve achieve;
};

// --- record ---

TEST_F(NotebookSheetsTest, RecordShowsTheBestsWithTheirHoldersAndTheBestDog)
{
    data.OfferWateringScore(12, 3);
    data.OfferHarvestScore(30, 52);
    // At level 0 just one dog entry is read; this level makes the later ones count.
    data.farm.house.level = 1;
    // Entry 2 ties entry 1; entry 0 throws less.
    PutDog(0, 58, 80);
    PutDog(1, 60, 153);
    // On a tie the earlier entry keeps the place, so the face expected below is that of breed 60.
    PutDog(2, 61, 153);
    data.player.deepestSecondMine = 4;
    // Zero opened spots still prints as "0 spots", whereas the mine that was never entered prints
    // "not yet".
    data.player.spotsOpened = 0;
    data.money.bestDayIncome = 100;
    // The running day already beats the stored best of 100, so the sheet must show the larger of
    // the two, 1,234,567. The expense has no such day and stays at the stored 25.
    data.money.days.entries.back().income = 1234567;
    data.money.bestDayExpense = 25;
    data.money.bestSeasonIncome = 1000;
    data.money.bestSeasonExpense = 999;
    messages[30000102] = u"First mine";
    OpenNotebook();
    // The sheets are made together with the notebook and wait inactive until they are chosen.
    auto* record = Child<CMyBookObj_130_Record>(5);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->IsActive());
    Choose(kRecordEntry);
    EXPECT_TRUE(record->IsActive());
    EXPECT_EQ(sound.Ids().front(), SE_WINDOW_OPEN);

    EXPECT_EQ(LabelOf(record, 5), u"12 pts");
    EXPECT_EQ(LabelOf(record, 6), u"0 pts");
    EXPECT_EQ(LabelOf(record, 7), u"30 pts");
    EXPECT_EQ(LabelOf(record, 8), u"15.3 m");
    // Watering and harvest held with the dwarfs' faces, breeding not.
    struct Group {
        // First item of a group: it shows while nobody holds the best, the next item shows once
        // somebody does, and the third after it carries the holder's face.
        int base;
        bool held;
        const char* face;
    };
    for (const Group& g : {Group{8, true, "face_003_00"}, Group{13, false, "blank"}, Group{18, true, "face_046_00"},
                           Group{23, true, "face_049_00"}}) {
        EXPECT_EQ(Shown(record, g.base), !g.held) << g.base;
        EXPECT_EQ(Shown(record, g.base + 1), g.held) << g.base;
        EXPECT_EQ(TextureOf(record, g.base + 3), g.face) << g.base;
    }
    EXPECT_EQ(LabelOf(record, 9), u"not yet");
    EXPECT_EQ(LabelOf(record, 10), u"B4");
    EXPECT_EQ(LabelOf(record, 11), u"0 spots");
    EXPECT_EQ(LabelOf(record, 18), u"1,234,567 G");
    EXPECT_EQ(LabelOf(record, 19), u"25 G");
    EXPECT_EQ(LabelOf(record, 20), u"1,000 G");
    EXPECT_EQ(LabelOf(record, 21), u"999 G");
    // A caption keeps its default text.
    EXPECT_EQ(LabelOf(record, 12), u"First mine");
    EXPECT_EQ(record->GetGuideType(), CMyBookObj_130_Record::kGuideType);
}

TEST_F(NotebookSheetsTest, RecordWithoutDogsShowsNoDistanceAndADecimalCommaInFrench)
{
    OpenNotebook();
    auto* record = Child<CMyBookObj_130_Record>(5);
    Choose(kRecordEntry);
    // Without a dog the distance is still printed, as zero, while the group shows its unheld item
    // and a blank face.
    EXPECT_EQ(LabelOf(record, 8), u"0.0 m");
    EXPECT_TRUE(Shown(record, CMyBookObj_130_Record::kFrisbeeGroup));
    EXPECT_FALSE(Shown(record, CMyBookObj_130_Record::kFrisbeeGroup + 1));
    EXPECT_EQ(TextureOf(record, CMyBookObj_130_Record::kFrisbeeGroup + 3), "blank");
    CloseNotebook();

    // A dog beyond the usable entries (house level 0: one) is not read.
    PutDog(0, 58, 153);
    // This throw is longer, so reading past the usable entries would give 20,0 m and another face.
    PutDog(1, 60, 200);
    OpenNotebook(kFrench);
    // The earlier pointer belonged to the notebook that was closed above.
    record = Child<CMyBookObj_130_Record>(5);
    Choose(kRecordEntry);
    EXPECT_EQ(LabelOf(record, 8), u"15,3 m");
    EXPECT_EQ(TextureOf(record, CMyBookObj_130_Record::kFrisbeeGroup + 3), "face_047_00");
}

TEST_F(NotebookSheetsTest, RecordClosesOnDecideAsOnCancelAndHandsTheMenuBack)
{
    OpenNotebook();
    auto* record = Child<CMyBookObj_130_Record>(5);
    // The second round also proves that the sheet can be opened again after it has closed.
    for (uint32_t button : {pel::kPadDecide, pel::kPadCancel}) {
        Choose(kRecordEntry);
        ASSERT_TRUE(record->IsActive()) << button;
        EXPECT_TRUE(Menu()->IsDisabledInTree());
        // Lets the opening finish before the button is pressed; the wait after the press does the
        // same for the closing.
        Frames(kSettle);
        Press(button);
        Frames(kSettle);
        EXPECT_FALSE(record->IsActive()) << button;
        EXPECT_FALSE(Menu()->IsDisabledInTree()) << button;
        EXPECT_TRUE(Menu()->HasState()) << button;
    }
}

// --- income ---

class IncomeTest : public NotebookSheetsTest {
protected:
    CMyBookObj_160_Income* Income() { return Child<CMyBookObj_160_Income>(8); }
    CMyBookObj_160_ItemTop* List(int tab) { return Income()->GetList(tab); }
    // One text of every row in a tab, from the top down. The texts are 0 the day, 1 the weekday, 2
    // the period's name, 3 income, 4 expense and 5 the net.
    std::vector<std::u16string> Column(int tab, size_t text)
    {
        std::vector<std::u16string> out;
        for (const auto& row : List(tab)->GetRows()) out.push_back(row.text[text]);
        return out;
    }
    std::u16string Total(int line) { return LabelOf(Income()->GetTotalLine(line), 1); }
    void OpenIncome()
    {
        Choose(kIncomeEntry);
        // The fade.
        Frames(kSettle);
        // Leaves out the sounds of opening the sheet, so tab sounds can be compared as an exact
        // list.
        sound.plays.clear();
    }
    // Compares floats exactly. That holds because the constants below are n / 255 quotients; a
    // colour reached by other arithmetic could miss by rounding.
    static bool SameColour(const pel::UIColor& a, const pel::UIColor& b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
    // Red marks a net below zero and also the dates of weekday 0 and of event days; blue marks
    // weekday 6.
    static constexpr pel::UIColor kRed{214.0f / 255.0f, 11.0f / 255.0f, 11.0f / 255.0f, 1.0f};
    static constexpr pel::UIColor kBlue{44.0f / 255.0f, 122.0f / 255.0f, 202.0f / 255.0f, 1.0f};
    // What a row carries when no special colour applies, for example for a net of exactly zero.
    static constexpr pel::UIColor kNone{0.0f, 0.0f, 0.0f, 0.0f};
};

TEST_F(IncomeTest, TheDayTabListsTheBooksDaysOfTheSeason)
{
    struct Case {
        uint8_t hour;
        size_t rows;
        const char16_t* first;
        const char16_t* firstWeekday;
    };
    // Year 1, summer, day 0: weekday (120 + 30 + 720) mod 7 = 2.
    for (const Case& c : {Case{7, 1, u"Day 1", u"W2"}, Case{5, 30, u"Day 30", u"W1"}}) {
        data.calendar.yearLow = 1;
        data.calendar.season = 1;
        data.calendar.day = 0;
        data.calendar.hour = c.hour;
        OpenNotebook();
        OpenIncome();
        ASSERT_EQ(List(0)->GetRows().size(), c.rows) << int{c.hour};
        EXPECT_EQ(Column(0, 0).front(), c.first);
        EXPECT_EQ(Column(0, 1).front(), c.firstWeekday);
        // The newest day is on top in both cases, so the last row is the first of the season.
        EXPECT_EQ(Column(0, 0).back(), u"Day 1");
        EXPECT_EQ(Column(0, 2).front(), u"");
        CloseNotebook();
    }
}

TEST_F(IncomeTest, NetsBelowZeroAreRedAndTheDatesFollowTheWeekdayAndTheEvents)
{
    // Summer of year 1, day 9 at noon: weekday (120 + 30 + 9 + 720) mod 7 = 4;
    // summer's calendar events fall on days 0 and 6.
    data.calendar.yearLow = 1;
    data.calendar.season = 1;
    data.calendar.day = 9;
    data.calendar.hour = 12;
    // Newest last: day 9 earned 300 and spent 1,500.
    data.money.days.entries.assign(10, {});
    // The last of the ten entries is day 9 and becomes row 0, while entries[8] becomes row 1.
    data.money.days.entries.back() = {300, 1500};
    data.money.days.entries[8] = {500, 500};
    OpenNotebook();
    OpenIncome();
    const auto& rows = List(0)->GetRows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].text[3], u"300 G");
    EXPECT_EQ(rows[0].text[4], u"1,500 G");
    EXPECT_EQ(rows[0].text[5], u"-1,200 G");
    EXPECT_TRUE(SameColour(rows[0].netColour, kRed));
    EXPECT_EQ(rows[1].text[5], u"0 G");
    EXPECT_TRUE(SameColour(rows[1].netColour, kNone));
    // The totals add the rows: 300 + 500 is 800, 1,500 + 500 is 2,000, and the difference is
    // -1,200.
    EXPECT_EQ(Total(0), u"800 G");
    EXPECT_EQ(Total(1), u"2,000 G");
    EXPECT_EQ(Total(2), u"-1,200 G");
    struct Day {
        int32_t weekday;
        pel::UIColor colour;
    };
    // From the top, weekdays run back from 4 and go from 0 to 6. Row 3 is day 6 and row 9 is day
    // 0, red for their events; row 4 is red for weekday 0, row 5 blue for weekday 6.
    const Day days[] = {{4, kNone}, {3, kNone}, {2, kNone}, {1, kRed},  {0, kRed},
                        {6, kBlue}, {5, kNone}, {4, kNone}, {3, kNone}, {2, kRed}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text[0], U("Day " + std::to_string(10 - i))) << i;
        EXPECT_EQ(rows[i].text[1], U("W" + std::to_string(days[i].weekday))) << i;
        EXPECT_TRUE(SameColour(rows[i].dateColour, days[i].colour)) << i;
    }
    // The rows on the screen carry the texts and the colours.
    CMyBookObj_160_Item* top = List(0)->GetRowWindows()[0];
    EXPECT_TRUE(Shown(top, 0));
    EXPECT_EQ(LabelOf(top, 5), u"-1,200 G");
    const CAdvUILabel* net = top->GetWindowLabels().at(5);
    ASSERT_NE(net, nullptr);
    EXPECT_TRUE(SameColour({net->m_colour[0], net->m_colour[1], net->m_colour[2], net->m_colour[3]}, kRed));
    // The period name (on item 8) is empty on a day row, and so hidden.
    EXPECT_EQ(LabelOf(top, 2), u"");
    EXPECT_FALSE(Shown(top, 8));
    EXPECT_TRUE(Shown(top, 5));
}

TEST_F(IncomeTest, SeasonsAndYearsListNewestFirstAndNothingStoredTotalsZero)
{
    data.calendar.yearLow = 3;
    data.calendar.season = 2;
    // Six seasons are stored and four are listed, so incomes 6 to 3 must appear and 2 and 1 must
    // not.
    data.money.seasons.entries = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    data.money.years.entries = {{10, 0}, {20, 0}, {30, 0}};
    OpenNotebook();
    OpenIncome();
    EXPECT_EQ(GetMessageText(33000014), u"S3");
    // Counting back from season 2 passes 0 and continues with 3, the last season of the year
    // before.
    EXPECT_EQ(Column(1, 2), (std::vector<std::u16string>{u"S2", u"S1", u"S0", u"S3"}));
    EXPECT_EQ(Column(1, 3), (std::vector<std::u16string>{u"6 G", u"5 G", u"4 G", u"3 G"}));
    // Season rows leave the day text empty and use the period's name instead, the opposite of a
    // day row.
    EXPECT_EQ(Column(1, 0), (std::vector<std::u16string>(4, u"")));
    EXPECT_EQ(Column(2, 2), (std::vector<std::u16string>{u"Year 3", u"Year 2", u"Year 1"}));
    EXPECT_EQ(Column(2, 3), (std::vector<std::u16string>{u"30 G", u"20 G", u"10 G"}));
    CloseNotebook();

    // With no seasons stored the tab must still open, total to zero and hide its row windows,
    // which exist whether or not there are rows to fill them.
    data.money.seasons.entries.clear();
    OpenNotebook();
    OpenIncome();
    Press(pel::kPadR1);
    EXPECT_EQ(Income()->GetTab(), 1);
    EXPECT_TRUE(List(1)->GetRows().empty());
    for (int line = 0; line < 3; ++line) EXPECT_EQ(Total(line), u"0 G") << line;
    for (CMyBookObj_160_Item* row : List(1)->GetRowWindows()) EXPECT_FALSE(Shown(row, 0));
}

TEST_F(IncomeTest, TabsTurnByShouldersAndTapsAndEveryOpenStartsOnTheFirstRow)
{
    // Ten days give more rows than fit on the screen, which the scrolling further down depends on.
    data.money.days.entries.assign(10, {});
    data.calendar.day = 9;
    OpenNotebook();
    OpenIncome();
    EXPECT_EQ(Income()->GetTab(), 0);
    EXPECT_TRUE(List(0)->IsActive());
    EXPECT_TRUE(Income()->GetButton(0)->IsSelected());

    // Both shoulders: the previous tab.
    Press(pel::kPadL1 | pel::kPadR1);
    EXPECT_EQ(Income()->GetTab(), 2);
    // A sound plays once in a few frames.
    Frames(5);
    EXPECT_FALSE(List(0)->IsActive());
    EXPECT_TRUE(List(2)->IsActive());
    EXPECT_FALSE(Income()->GetButton(0)->IsSelected());
    EXPECT_TRUE(Income()->GetButton(2)->IsSelected());
    // Wraps the other way, from the last tab to the first.
    Press(pel::kPadR1);
    EXPECT_EQ(Income()->GetTab(), 0);
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_PAGE_CHANGE, SE_PAGE_CHANGE}));

    // A tap on the selected tab plays nothing.
    Frames(5);
    sound.plays.clear();
    Income()->GetButton(0)->OnTap();
    EXPECT_TRUE(sound.plays.empty());
    EXPECT_EQ(Income()->GetTab(), 0);
    Income()->GetButton(1)->OnTap();
    EXPECT_EQ(Income()->GetTab(), 1);
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_PAGE_CHANGE}));
    // Returns to the day tab, whose ten rows can scroll.
    Income()->GetButton(0)->OnTap();

    // The list scrolls, then cancel closes; the next open is back on top.
    Frame();
    Press(pel::kPadDown);
    EXPECT_EQ(List(0)->GetCursor()->GetFirstRow(), 1);
    // Leaves the sheet on tab 1 with the day list scrolled, so the next open has both a tab and a
    // row to reset.
    Press(pel::kPadR1);
    Press(pel::kPadCancel);
    Frames(kSettle);
    EXPECT_FALSE(Income()->IsActive());
    EXPECT_FALSE(Menu()->IsDisabledInTree());
    Choose(kIncomeEntry);
    EXPECT_EQ(Income()->GetTab(), 0);
    EXPECT_EQ(List(0)->GetCursor()->GetCursor(), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(CMyBookScene::GetInstance()->GetButtonGuide()->m_types.front(), CMyBookObj_160_Income::kGuideType);
}

TEST_F(IncomeTest, TheListsTakeNoCursorInputWhileTheFadesRun)
{
    data.money.days.entries.assign(10, {});
    data.calendar.day = 9;
    OpenNotebook();
    Choose(kIncomeEntry);
    // 0.3 s is 18 frames.
    Frames(10, {pel::kPadDown, {}, std::nullopt});
    // Down was held for 10 of the 18 fade frames, and the cursor has not moved.
    EXPECT_EQ(List(0)->GetCursor()->GetCursor(), (std::pair<int, int>{0, 0}));
    Frames(kSettle);
    Press(pel::kPadDown);
    EXPECT_EQ(List(0)->GetCursor()->GetFirstRow(), 1);
    Press(pel::kPadCancel);
    // The same holds while closing: 10 frames in, the list stands still and the sheet is still
    // active, becoming inactive once the fade is over.
    Frames(10, {pel::kPadDown, {}, std::nullopt});
    EXPECT_EQ(List(0)->GetCursor()->GetFirstRow(), 1);
    EXPECT_TRUE(Income()->IsActive());
    Frames(kSettle);
    EXPECT_FALSE(Income()->IsActive());
}

// --- achievements ---

TEST_F(NotebookSheetsTest, AchievementsCountTheUnlockedAndCoverTheLocked)
{
    // The two rounds are the extremes, none unlocked and all 35, so every visible row must look
    // the same within a round.
    for (bool all : {false, true}) {
        achieve.unlocked.clear();
        if (all) {
            for (int i = 1; i <= 35; ++i) achieve.unlocked.insert(i);
        }
        OpenNotebook();
        auto* page = Child<CMyBookObj_170_Achievement>(9);
        ASSERT_NE(page, nullptr);
        Choose(kAchievementEntry);
        EXPECT_TRUE(page->IsActive());
        EXPECT_EQ(LabelOf(page, 1), all ? u"35/35" : u"0/35");
        ASSERT_EQ(page->GetRows().size(), 5u);
        for (const CMyBookObj_170_Item* row : page->GetRows()) {
            // The cover hides an achievement that is still locked, so it shows exactly when the
            // medal has the plain texture.
            EXPECT_EQ(Shown(row, CMyBookObj_170_Item::kCoverItem), !all);
            EXPECT_EQ(TextureOf(row, CMyBookObj_170_Item::kMedalItem), all ? "results_chapter_get" : "results_chapter");
        }
        CloseNotebook();
    }
}

TEST_F(NotebookSheetsTest, AchievementsRunFromTheFirstToTheLastAndScrollByRows)
{
    // The first and the last id, so an offset by one at either end would uncover the wrong row.
    achieve.unlocked = {1, 35};
    OpenNotebook();
    auto* page = Child<CMyBookObj_170_Achievement>(9);
    Choose(kAchievementEntry);
    EXPECT_EQ(LabelOf(page, 1), u"2/35");
    const auto& rows = page->GetRows();
    EXPECT_EQ(LabelOf(rows[0], 0), u"T1");
    EXPECT_EQ(LabelOf(rows[0], 1), u"D1");
    EXPECT_FALSE(Shown(rows[0], CMyBookObj_170_Item::kCoverItem));
    EXPECT_TRUE(Shown(rows[1], CMyBookObj_170_Item::kCoverItem));
    // The rows show no cursor: every step scrolls by one.
    Frames(kSettle);
    Press(pel::kPadDown);
    EXPECT_EQ(page->GetCursor()->GetFirstRow(), 1);
    // The five row windows stay where they are and take new texts: after one step they hold
    // achievements 2 to 6.
    EXPECT_EQ(LabelOf(rows[0], 0), u"T2");
    EXPECT_EQ(LabelOf(rows[4], 0), u"T6");
    // The last position is first row 30, where the five rows show 31 to 35. The limit on presses
    // keeps a stuck list from looping forever.
    for (int i = 0; i < 40 && page->GetCursor()->GetFirstRow() < 30; ++i) Press(pel::kPadDown);
    EXPECT_EQ(LabelOf(rows[4], 0), u"T35");
    EXPECT_FALSE(Shown(rows[4], CMyBookObj_170_Item::kCoverItem));
    Press(pel::kPadCancel);
    Frames(kSettle);
    EXPECT_FALSE(page->IsActive());
    EXPECT_FALSE(Menu()->IsDisabledInTree());
}

TEST_F(NotebookSheetsTest, AchievementRowsSetLatinDescriptionsLowerWithWiderLines)
{
    // Index 0 holds the Japanese values and index 1 the English ones.
    float drop[2] = {0, 0};
    float spacing[2] = {-1, -1};
    for (int language : {kJapanese, kEnglish}) {
        OpenNotebook(language);
        const CMyBookObj_170_Item* row = Child<CMyBookObj_170_Achievement>(9)->GetRows()[0];
        const int at = language == kEnglish ? 1 : 0;
        // Read without choosing the sheet, so the placement must already be done when the notebook
        // opens.
        drop[at] = row->GetModel()->GetNode(CMyBookObj_170_Item::kDescriptionItem)->m_translation.y();
        const CAdvUILabel* label = row->GetWindowLabels().at(1);
        ASSERT_NE(label, nullptr);
        // A label without a font gives -1 instead of being read through a null pointer.
        spacing[at] = label->GetFont() != nullptr ? label->GetFont()->m_lineSpacing : -1.0f;
        CloseNotebook();
    }
    // Japanese height minus English height: a positive drop means the Latin text sits lower.
    EXPECT_FLOAT_EQ(drop[0] - drop[1], CMyBookObj_170_Item::kLatinDrop);
    EXPECT_FLOAT_EQ(spacing[1], CMyBookObj_170_Item::kLatinLineSpacing);
    EXPECT_NE(spacing[0], CMyBookObj_170_Item::kLatinLineSpacing);
}

TEST_F(NotebookSheetsTest, TheSheetsTakeTheirSlots)
{
    OpenNotebook();
    EXPECT_NE(Child<CMyBookObj_130_Record>(5), nullptr);
    EXPECT_NE(Child<CMyBookObj_160_Income>(8), nullptr);
    EXPECT_NE(Child<CMyBookObj_150_RanchRank>(7), nullptr);
    EXPECT_NE(Child<CMyBookObj_170_Achievement>(9), nullptr);
}


// --- ranch rank ---

class RanchRankTest : public NotebookSheetsTest {
protected:
    void SetUp() override
    {
        NotebookSheetsTest::SetUp();
        // Category names R0 to R9, so a label's digit tells which category its bar is showing.
        for (int i = 0; i < 10; ++i) messages[33000114u + i] = U("R" + std::to_string(i));
    }
    CMyBookObj_150_RanchRank* Page() { return Child<CMyBookObj_150_RanchRank>(7); }
};

// The record's scores, every one at the cap.
class CappedRanchView : public FARMMAIN::LiveGameStateView {
public:
    RanchRankRow GetRanchRankRow(int32_t category) const override
    {
        // Takes the row from the live record and replaces the score alone, so the other fields
        // stay as the sheet normally gets them.
        RanchRankRow row = LiveGameStateView::GetRanchRankRow(category);
        row.score = FARMMAIN::kRanchRankCap;
        return row;
    }
};

TEST_F(RanchRankTest, RowsShowTheRecordsScoresAndTheirTotal)
{
    // The two variables feed categories 4 and 2, which show ten points for each unit: 3 gives 30
    // and 2 gives 20.
    vars.values[908] = 3;
    vars.values[903] = 2;
    OpenNotebook();
    ASSERT_NE(Page(), nullptr);
    Choose(kRanchRankEntry);
    ASSERT_TRUE(Page()->IsActive());
    const auto& rows = Page()->GetEntries();
    ASSERT_EQ(rows.size(), 10u);
    for (int32_t i = 0; i < 10; ++i) {
        const auto& row = rows[static_cast<size_t>(i)];
        EXPECT_EQ(row.key, i);
        EXPECT_EQ(row.text0, U("R" + std::to_string(i)));
        // The expected score is computed from the same live data, so the other categories need no
        // fixed numbers here.
        EXPECT_EQ(row.text1, U(std::to_string(FARMMAIN::RanchRankScore(data, i)))) << i;
        EXPECT_EQ(row.icon, FARMMAIN::RanchRankIconName(i));
        EXPECT_EQ(row.text2, u"");
    }
    EXPECT_EQ(rows[4].text1, u"30");
    EXPECT_EQ(rows[2].text1, u"20");
    EXPECT_EQ(LabelOf(Page(), 2), U(std::to_string(FARMMAIN::RanchRankScore(data, FARMMAIN::kRanchRankTotal))));
    // Seven bars for ten entries: the remaining three are reached by scrolling.
    ASSERT_EQ(Page()->GetBars().size(), 7u);
    EXPECT_EQ(Page()->GetGuideType(), 18);
    Frames(kSettle);
    Press(pel::kPadCancel);
    UntilClosed(Page());
    Frame();
    EXPECT_FALSE(Menu()->IsDisabledInTree());
}

TEST_F(RanchRankTest, EveryScoreAtTheCapTotalsTenThousandAndTheLastRowsLieBelowTheSeventhBar)
{
    CappedRanchView capped;
    // Set before the notebook opens, so that the sheet reads its scores through this view.
    SetGameStateView(&capped);
    OpenNotebook();
    Choose(kRanchRankEntry);
    for (const auto& row : Page()->GetEntries()) EXPECT_EQ(row.text1, u"1000");
    // Ten categories at 1,000 make 10,000, so the cap applies to a category and not to the total.
    EXPECT_EQ(LabelOf(Page(), 2), u"10000");
    const auto& bars = Page()->GetBars();
    EXPECT_EQ(LabelOf(bars[6], 0), u"R6");
    Frames(kSettle);
    // Ten entries less seven bars leave three steps. After step n the last bar shows category 6 +
    // n, ending with R9 at the bottom and R3 on top.
    for (int n = 1; n <= 3; ++n) {
        Press(pel::kPadDown);
        EXPECT_EQ(Page()->GetCursor()->GetFirstRow(), n);
        EXPECT_EQ(LabelOf(bars[6], 0), U("R" + std::to_string(6 + n)));
    }
    EXPECT_EQ(LabelOf(bars[0], 0), u"R3");
    // `capped` is a local and ends with this test, before TearDown, so the notebook is closed and
    // the fixture's view put back while it still exists.
    CloseNotebook();
    SetGameStateView(&view);
}

} // namespace
} // namespace notebooksheetstest
