/*
 * Follows the income report from stored amounts to the closed window, on a clock that Frame
 * advances by 0.02 s. Report stores five amounts, Start creates the scene, whose first update
 * takes them out of the game data, and OpenReport runs the fade-in and sets the clock to zero.
 * From there the rows count up one after another, then the total, and the tests compare label
 * texts, phases and recorded sounds with the times expected. Decide first skips the counting and
 * later closes with a fade, while cancel and the start button end the scene at once. The number
 * format has a table test of its own.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/scenes/hud/cincomescene.h"
#include "game/scenes/hud/formatnumber.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/scenefactory.h"
#include "support/memoryarc.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/uifixture.h"

namespace incometest {

using pel::uilayout::Layout;

constexpr float kFrame = 0.02f;
// The events and delays take effect on the frames after them.
constexpr float kTolerance = 3.5f * kFrame;

// `count` flat nodes, each with a quad; the label nodes are text nodes.
Layout Window(int count, std::vector<int> textNodes)
{
    Layout l;
    for (int i = 0; i < count; ++i) {
        const bool text = std::find(textNodes.begin(), textNodes.end(), i) != textNodes.end();
        const int node = l.AddNode(text ? "pos_txt_DEF_" + std::to_string(i) : "n" + std::to_string(i));
        l.AddMesh(node, {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}});
    }
    return l;
}

class Texts : public CMessage {
public:
    std::u16string GetText(uint32_t id) override
    {
        const auto it = texts.find(id);
        return it != texts.end() ? it->second : u"";
    }
    std::map<uint32_t, std::u16string> texts{{20000000, u"Income"}, {20000001, u"Crops"}, {20000006, u"Total"}};
};

// The report scene with its sounds recorded at the time they start.
class HeardScene : public CIncomeScene {
public:
    // The clock has already moved on when the scene is updated, so a sound carries the time at the
    // end of its frame.
    void PlaySe(uint32_t id) override { heard->push_back({id, *clock}); }
    std::vector<std::pair<uint32_t, float>>* heard = nullptr;
    const float* clock = nullptr;
};

class IncomeTest : public uitest::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        // Each count covers the node numbers that the window class looks up. The bar and the total
        // have two text nodes, the first for the name and the second for the amount.
        ASSERT_TRUE(b.AddData(CIncomeObj::kModel, 0, Window(2, {}).Build()));
        ASSERT_TRUE(b.AddData(CIncomeObjHeader::kModel, 0, Window(33, {19}).Build()));
        ASSERT_TRUE(b.AddData(CIncomeObjCenter::kModel, 0, Window(17, {}).Build()));
        ASSERT_TRUE(b.AddData(CIncomeObjItemBar::kModel, 0, Window(26, {14, 17}).Build()));
        ASSERT_TRUE(b.AddData(CIncomeObjMoney::kModel, 0, Window(8, {4, 7}).Build()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        // The view and the live game must be in place before a scene is updated, because the
        // report is read from them.
        SetGameStateView(&view);
        game.emplace(&data);
        s_test = this;
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::RegisterSceneTask(CIncomeScene::kTaskId, &IncomeTest::MakeScene);
        tasks = std::make_unique<pel::CTaskMng>();
    }
    void TearDown() override
    {
        // The scene goes before the game data, the view and the archive it works with.
        tasks.reset();
        pel::UnregisterSceneTask(CIncomeScene::kTaskId);
        pel::CTaskMng::SetTaskFactory(nullptr);
        s_test = nullptr;
        game.reset();
        SetGameStateView(nullptr);
        arc.reset();
        pel::DestroyArcMng();
        UITest::TearDown();
    }
    static pel::CTask* MakeScene()
    {
        auto* scene = new HeardScene();
        scene->heard = &s_test->heard;
        scene->clock = &s_test->clock;
        s_test->scene = scene;
        return scene;
    }

    // Stores a report in the game data, one amount for each row from the top. The overload without
    // arguments returns the window that shows it.
    void Report(std::array<uint32_t, 5> amounts, bool doubled = false)
    {
        data.money.AddShipmentReport(doubled, amounts.data());
    }
    void Start()
    {
        clock = 0.0f;
        pel::CTaskMng::CreateTask(CIncomeScene::kTaskId, CIncomeScene::kPriority);
        // The first update decides whether there is anything to show: with a stored report the
        // tree exists after this call, without one the task is already over.
        Frame();
    }
    bool Alive() const { return pel::CTaskMng::ExistsTask(CIncomeScene::kTaskId); }
    void Frame(uint32_t pressed = 0)
    {
        Pad().SetState(0, pressed, pressed, 0, pressed);
        clock += kFrame;
        pel::CTaskMng::UpdateAll(kFrame);
        pel::CTaskMng::Sweep();
        Pad().SetState(0, 0, 0, 0, 0);
    }
    // Runs the fade-in; the clock then counts from the start event.
    void OpenReport()
    {
        ASSERT_TRUE(scene->HasTree());
        // The first row gets a state only when the start event arrives, which marks the end of the
        // fade-in. Forty frames are 0.8 s against an expected 0.34 s, so a missing event fails the
        // check below and doesn't hang.
        for (int n = 0; n < 40 && !Row(0)->HasState(); ++n) Frame();
        ASSERT_TRUE(Row(0)->HasState());
        EXPECT_NEAR(clock, 0.3f + 2 * kFrame, 1.5f * kFrame) << "after the fade-in";
        clock = 0.0f;
    }
    void RunUntil(float t, uint32_t pressed = 0)
    {
        while (clock + kFrame / 2 < t) Frame(pressed);
    }
    pel::CControllerOld& Pad() { return *peripheral.GetPadState(0); }
    CIncomeObj* Report() const { return scene->GetReport(); }
    CIncomeObjItemBar* Row(int i) const { return Report()->GetCenter()->GetRow(i); }
    CIncomeObjMoney* Total() const { return Report()->GetCenter()->GetTotal(); }
    static std::u16string Value(const CUIWindowObj* w)
    {
        // Label 0 is the name and label 1 the amount.
        const CAdvUILabel* label = w->GetWindowLabels().at(1);
        return label != nullptr ? label->m_text : u"(none)";
    }

    static inline IncomeTest* s_test = nullptr;
    std::unique_ptr<pel_test::MemoryArc> arc;
    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    std::optional<FARMMAIN::ScopedLiveGame> game;
    pel::CPeripheral peripheral;
    Texts texts;
    std::unique_ptr<pel::CTaskMng> tasks;
    HeardScene* scene = nullptr;
    std::vector<std::pair<uint32_t, float>> heard;
    float clock = 0.0f;
};

TEST(FormatNumber, GroupsSignAndSuffix)
{
    struct Case {
        int64_t value;
        int groups;
        bool suffix;
        std::u16string text;
    };
    // Covers the edges: 0 for groups means no separators, a group of four splits 12345 as 1,2345,
    // and a group longer than the number adds none. The smallest 64-bit value is included because
    // its magnitude doesn't fit in the same signed type.
    const Case cases[] = {
        {1234567, 3, true, u"1,234,567 G"},
        {-5, 3, true, u"-5 G"},
        {999, 3, true, u"999 G"},
        {1000, 3, true, u"1,000 G"},
        {1000005, 3, true, u"1,000,005 G"},
        {-1000005, 3, false, u"-1,000,005"},
        {0, 0, false, u"0"},
        {0, 3, true, u"0 G"},
        {1234567, 0, true, u"1234567 G"},
        {12345, 4, false, u"1,2345"},
        {10000000000, 3, true, u"10,000,000,000 G"},
        {std::numeric_limits<int64_t>::min(), 3, false, u"-9,223,372,036,854,775,808"},
        {std::numeric_limits<int64_t>::min(), 0, false, u"-9223372036854775808"},
        {std::numeric_limits<int64_t>::max(), 40, false, u"9223372036854775807"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumberW(c.value, c.groups, c.suffix), c.text) << c.value;
}

TEST_F(IncomeTest, NothingPendingEndsInTheFirstUpdateAndDrawsNothing)
{
    // Doesn't use Start, which would also sweep: the scene must still exist after its update so
    // that its tree and its drawing can be checked.
    pel::CTaskMng::CreateTask(CIncomeScene::kTaskId, CIncomeScene::kPriority);
    ASSERT_NE(scene, nullptr);
    // The key repeat is already changed when the task is created, before any update, and goes back
    // when the task is removed.
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), CIncomeScene::kRepeatDelay);
    EXPECT_EQ(Pad().GetKeyRepeatInterval(), CIncomeScene::kRepeatInterval);
    pel::CTaskMng::UpdateAll(kFrame);
    EXPECT_FALSE(scene->HasTree());
    hd->GetLog().Clear();
    scene->Draw();
    EXPECT_TRUE(hd->GetLog().Draws().empty());
    pel::CTaskMng::Sweep();
    EXPECT_FALSE(Alive());
    EXPECT_NE(Pad().GetKeyRepeatDelay(), CIncomeScene::kRepeatDelay) << "the repeat goes back";
}

TEST_F(IncomeTest, RowsCountUpInTurnThenTheTotal)
{
    Report({100, 0, 5, 999, 1000});
    Start();
    ASSERT_TRUE(scene->HasTree());
    // The first update takes the amounts and both flags out of the game data, so the same report
    // can't be shown twice.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(data.money.GetShipmentReport(i), 0u) << i;
    EXPECT_FALSE(data.money.IsReportPending());
    EXPECT_FALSE(data.money.IsReportDoubled());
    ASSERT_NE(scene->GetButtonGuide(), nullptr);
    EXPECT_EQ(scene->GetButtonGuide()->m_types.front(), CIncomeScene::kGuideType);
    // The frame as the tree names it.
    CUIWindowObj* header = Report()->GetHeader();
    ASSERT_NE(header->GetModel(), nullptr);
    for (int item : {0, 16, 22, 23, 29}) EXPECT_FALSE(pel::IsNodeVisible(header->GetModel()->GetNode(item), false));
    // The layout is flat, so this parent can only have been set while the window was built.
    EXPECT_EQ(header->GetModel()->GetNode(28)->GetParent(), header->GetModel()->GetNode(11));
    EXPECT_EQ(header->GetWindowLabels().at(0)->m_text, u"Income");
    EXPECT_EQ(Row(0)->GetWindowLabels().at(0)->m_text, u"Crops");
    EXPECT_EQ(Total()->GetWindowLabels().at(0)->m_text, u"Total");
    // Before its count a row shows the unit alone. That differs from "0 G", so the start of the
    // row with amount 0 can be seen too.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Value(Row(i)), u"G");

    OpenReport();
    const std::u16string finals[] = {u"100 G", u"0 G", u"5 G", u"999 G", u"1,000 G"};
    std::array<float, 5> started{};
    std::array<float, 5> ended{};
    float totalDone = 0.0f;
    while (clock < 3.2f) {
        Frame();
        for (int i = 0; i < 5; ++i) {
            // Zero means not seen yet. The clock is at least one frame on at this point, so a real
            // time is never zero.
            if (started[i] == 0.0f && Value(Row(i)) != u"G") started[i] = clock;
            if (started[i] != 0.0f && ended[i] == 0.0f && !Row(i)->HasState()) {
                ended[i] = clock;
                EXPECT_EQ(Value(Row(i)), finals[i]) << i;
            }
        }
        if (totalDone == 0.0f && Total()->GetPhase() == CIncomeObjMoney::kDone) {
            totalDone = clock;
            // The five amounts add up: 100 + 0 + 5 + 999 + 1000 = 2104.
            EXPECT_EQ(Value(Total()), u"2,104 G");
        }
    }
    for (int i = 0; i < 5; ++i) {
        // The start times come from the scene's own table; each count lasts half a second from
        // there.
        const float delay = CIncomeObjCenter::kRows[size_t(i)].delay;
        EXPECT_NEAR(started[i], delay, kTolerance) << i;
        EXPECT_NEAR(ended[i], delay + 0.5f, kTolerance) << i;
        EXPECT_EQ(Value(Row(i)), finals[i]);
    }
    // The total starts at 2.2 s and counts for 0.6 s.
    EXPECT_NEAR(totalDone, 2.8f, kTolerance);
    EXPECT_EQ(Total()->GetPhase(), CIncomeObjMoney::kDone);
    EXPECT_TRUE(Report()->IsFinished());

    // The row sounds 0.2 s into each count, the total's at its start.
    std::vector<float> counts;
    std::vector<float> totals;
    for (const auto& [id, at] : heard) {
        if (id == SE_COUNT_UP) counts.push_back(at);
        if (id == SE_CASHIER) totals.push_back(at);
    }
    ASSERT_EQ(counts.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(counts[size_t(i)], CIncomeObjCenter::kRows[size_t(i)].delay + 0.2f, 0.07f);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_NEAR(totals[0], 2.2f, kTolerance);

    // Decide closes it over the fade-out.
    Frame(pel::kPadDecide);
    const float closing = clock;
    // Alive() is tested before every look at the report, because the window goes away with its
    // task.
    while (Alive() && clock < closing + 1.0f) {
        EXPECT_FALSE(Report()->IsClosed());
        Frame();
    }
    EXPECT_FALSE(Alive());
    EXPECT_NEAR(clock - closing, 0.3f, kTolerance);
}

TEST_F(IncomeTest, DoublePayAndAmountsPastThirtyTwoBits)
{
    struct Case {
        std::array<uint32_t, 5> amounts;
        std::array<std::u16string, 5> rows;
        std::u16string total;
    };
    // Doubling applies to each row, and the total adds the doubled rows: 999 becomes 1,998 and
    // 2,104 becomes 4,208. In the second case a row of 2,000,000,000 still fits in 32 bits but the
    // sum of 10,000,000,000 does not, so the total must be added in a wider type.
    const Case cases[] = {
        {{100, 0, 5, 999, 1000}, {u"200 G", u"0 G", u"10 G", u"1,998 G", u"2,000 G"}, u"4,208 G"},
        {{1000000000, 1000000000, 1000000000, 1000000000, 1000000000},
         {u"2,000,000,000 G", u"2,000,000,000 G", u"2,000,000,000 G", u"2,000,000,000 G", u"2,000,000,000 G"},
         u"10,000,000,000 G"},
    };
    for (const Case& c : cases) {
        Report(c.amounts, true);
        Start();
        OpenReport();
        RunUntil(3.2f);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Value(Row(i)), c.rows[size_t(i)]) << i;
        EXPECT_EQ(Value(Total()), c.total);
        Frame(pel::kPadCancel);
        EXPECT_FALSE(Alive());
    }
}

TEST_F(IncomeTest, DecideSkipsOnceAndBringsTheTotalForward)
{
    struct Case {
        float pressedAt;
        float totalStarts;
    };
    // A skip starts the total 0.3 s after the press, but never later than planned: pressed at 1.0
    // it starts at 1.3, while pressed at 2.0 it keeps its usual 2.2, not 2.3.
    for (const Case c : {Case{1.0f, 1.3f}, Case{2.0f, 2.2f}}) {
        Report({100, 0, 5, 999, 1000});
        Start();
        OpenReport();
        RunUntil(c.pressedAt);
        Frame(pel::kPadDecide);
        EXPECT_TRUE(Report()->IsSkipSent());
        EXPECT_EQ(Value(Row(0)), u"100 G") << "every row at once";
        EXPECT_EQ(Value(Row(4)), u"1,000 G");
        // A second decide before the total has finished sends no skip.
        Row(4)->SetLabelText(1, u"mark");
        Frame(pel::kPadDecide);
        EXPECT_EQ(Value(Row(4)), u"mark");
        float started = 0.0f;
        while (started == 0.0f && clock < 3.0f) {
            Frame();
            if (Total()->GetPhase() == CIncomeObjMoney::kCounting) started = clock;
        }
        EXPECT_NEAR(started, c.totalStarts, kTolerance) << c.pressedAt;
        // The total counts for 0.6 s, so 0.7 s leaves room for it to finish. Only then does decide
        // close the report.
        RunUntil(started + 0.7f);
        EXPECT_TRUE(Report()->IsFinished());
        Frame(pel::kPadDecide);
        // Thirty frames are 0.6 s, twice the length of the fade-out.
        for (int n = 0; n < 30 && Alive(); ++n) Frame();
        EXPECT_FALSE(Alive());
    }
}

TEST_F(IncomeTest, QuitOrCancelEndsAtOnceWithoutTheFade)
{
    for (uint32_t button : {pel::kPadStart, pel::kPadCancel}) {
        Report({1, 2, 3, 4, 5});
        Start();
        OpenReport();
        // Half a second in, the rows and the total are not finished yet, so these buttons must
        // work in the middle of the count.
        RunUntil(0.5f);
        CIncomeObj* report = Report();
        // The window is fully opaque right before the press, so an end within the next frame can't
        // be the tail of a fade.
        EXPECT_FLOAT_EQ(report->GetAlpha(), 1.0f);
        Frame(button);
        EXPECT_FALSE(Alive()) << button;
    }
}

} // namespace incometest
