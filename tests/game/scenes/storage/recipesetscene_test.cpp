// The recipe notice over the field and the recipe card: which calls open
// it, what it makes known, the jingles, the queue while it shows and the
// conversation it closes again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/storage/cuiobjcookwindow04.h"
#include "game/scenes/storage/recipesetscene.h"
#include "game/scenes/storage/storagefixture.h"
#include "sys/sound/soundids.h"

namespace storagetest {
namespace {

using Card = CUIObj_cook_window_04;
// The table holds rows 0 to 31, so 40 and kRows itself stand for recipes outside it, and -1 for no
// recipe.
constexpr int kRows = 32;
constexpr int kTask = CRecipeSetScene::kTaskId;
// Frame budget of the open-ended waits. RunOut returning less than 400 proves that the notice
// ended by itself.
constexpr int kMaxFrames = 400;

class NoticeTest : public StorageTest {
protected:
    void SetUp() override
    {
        // The base goes first: it creates the menu data that SetRecipes fills and swaps in the
        // NoticeTalk that the casts below rely on.
        StorageTest::SetUp();
        std::vector<Recipe> recipes;
        for (int r = 0; r < kRows; ++r) {
            // Row r cooks item 300 + r, so recipe 30 makes item 330, whose name reads "dish 30". A
            // name of its own per row lets a test tell from the text which recipe was shown.
            recipes.push_back({300 + r, {}, {}});
            texts->texts[uint32_t(view.GetItemNameMessage(300 + r))] = u"dish " + Wide(r);
        }
        SetRecipes(recipes);
    }
    static std::u16string Wide(int n)
    {
        // Widening char by char is exact here because the digits are plain ASCII.
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }
    // Passing false leaves out only the card's layout; the other windows still load.
    void Start(bool card = true)
    {
        AddLayouts(card);
        LoadLayouts();
    }
    CRecipeSetScene* Notice() { return CRecipeSetScene::GetInstance(); }
    // Frames until the notice is gone; how many ran.
    int RunOut()
    {
        int n = 0;
        // With no notice alive the loop does not run and the result is 0, so a test may call this
        // even when nothing opened.
        while (Alive(kTask) && n < kMaxFrames) {
            Frame();
            ++n;
        }
        return n;
    }
    // The dish names put into slot 0, in order. A name set several times in a row counts once:
    // "dish 30", "dish 30", "dish 31" gives two entries, while a name that returns after another
    // is listed again.
    std::vector<std::u16string> PlateTexts() const
    {
        std::vector<std::u16string> out;
        for (const auto& [slot, text] : static_cast<NoticeTalk&>(*kitTalk).plates) {
            if (slot == 0 && (out.empty() || out.back() != text)) out.push_back(text);
        }
        return out;
    }
    int Messages(uint32_t id) const
    {
        int n = 0;
        // The talk records signed ids and the card's constants are unsigned, hence the cast before
        // comparing.
        for (int32_t m : kitTalk->messages) n += m == int32_t(id) ? 1 : 0;
        return n;
    }
};

TEST_F(NoticeTest, AnUnknownRecipeOpensTheNoticeAtOnceAndIsKnownAndNew)
{
    Start();
    StartRecipeSetScene(30, -1);
    // NoticeGame creates the scene inside the call, so the task, the flags and the queue can be
    // checked before a single frame has run.
    ASSERT_EQ(mainGame.calls.size(), 1u);
    EXPECT_EQ(mainGame.calls[0].taskId, kTask);
    EXPECT_EQ(mainGame.calls[0].param, 0);
    EXPECT_TRUE(mainGame.calls[0].createNow);
    EXPECT_TRUE(Alive(kTask));
    EXPECT_TRUE(Known(30));
    EXPECT_TRUE(MarkedNew(30));
    ASSERT_NE(Notice(), nullptr);
    // The recipe is still waiting in the queue because no frame has taken it out yet.
    EXPECT_EQ(Notice()->GetCard()->GetPending().size(), 1u);
    Frame();
    EXPECT_TRUE(Notice()->GetCard()->IsVisibleInTree()) << "the card shows from the first frame";
    RunOut();
    EXPECT_FALSE(Alive(kTask));
    EXPECT_EQ(Messages(Card::kCardMessage), 1);
    EXPECT_EQ(PlateTexts(), std::vector<std::u16string>{u"dish 30"});
}

// Each case runs through the same notice from a fresh set of known flags. A recipe counts only if
// it is inside the table, not yet known and not a repeat of the other one; with none left, the
// main game is not asked for a scene at all.
TEST_F(NoticeTest, WhichPairsOpenTheNoticeAndWhatTheyShow)
{
    struct Case {
        const char* what;
        int32_t a;
        int32_t b;
        std::vector<std::u16string> shown;
    };
    const Case cases[] = {
        {"one", 30, -1, {u"dish 30"}},
        {"twice the same", 30, 30, {u"dish 30"}},
        {"known then unknown", 5, 30, {u"dish 30"}},
        {"both", 30, 31, {u"dish 30", u"dish 31"}},
        {"known and none", 5, -1, {}},
        {"none", -1, -1, {}},
        {"past the table", 40, -1, {}},
    };
    Start();
    for (const Case& c : cases) {
        // Only row 5 is known at the start of each case. Without this reset, row 30 would stay
        // known from the first case and the later ones would show nothing for it.
        for (int bit = 0; bit < kRows; ++bit) playdata->SetFlag(2, bit, bit == 5);
        mainGame.calls.clear();
        static_cast<NoticeTalk&>(*kitTalk).plates.clear();
        StartRecipeSetScene(c.a, c.b);
        EXPECT_EQ(mainGame.calls.size(), c.shown.empty() ? 0u : 1u) << c.what;
        // The notice has to be gone before the next case, or the next call would join the queue of
        // the old card.
        RunOut();
        EXPECT_EQ(PlateTexts(), c.shown) << c.what;
    }
}

TEST_F(NoticeTest, ACallWhileTheCardShowsJoinsItsQueue)
{
    Start();
    StartRecipeSetScene(30, -1);
    Frames(3);
    // Row 31 joins the queue and row 40 is dropped as outside the table, so the card says its line
    // twice in all: once for 30 and once for 31.
    StartRecipeSetScene(31, 40);
    EXPECT_EQ(mainGame.calls.size(), 1u);
    EXPECT_TRUE(Known(31));
    RunOut();
    EXPECT_EQ(PlateTexts(), (std::vector<std::u16string>{u"dish 30", u"dish 31"}));
    EXPECT_EQ(Messages(Card::kCardMessage), 2);
}

TEST_F(NoticeTest, ACallWhileTheCardLeavesOnlyMakesTheRecipeKnown)
{
    Start();
    StartRecipeSetScene(30, -1);
    int n = 0;
    while (!Notice()->GetCard()->IsClosed() && n++ < kMaxFrames) Frame();
    // The card reports closed while its task is still alive. A call in this gap sets both flags
    // but neither queues the recipe nor asks for a second scene, so "dish 29" never reaches a
    // plate.
    ASSERT_TRUE(Alive(kTask));
    StartRecipeSetScene(29, -1);
    EXPECT_TRUE(Known(29));
    EXPECT_TRUE(MarkedNew(29));
    EXPECT_TRUE(Notice()->GetCard()->GetPending().empty());
    EXPECT_EQ(mainGame.calls.size(), 1u);
    RunOut();
    EXPECT_EQ(PlateTexts(), std::vector<std::u16string>{u"dish 30"});
}

TEST_F(NoticeTest, WithoutTheCardLayoutTheNoticeStillSaysItsLinesAndTeaches)
{
    Start(false);
    StartRecipeSetScene(30, -1);
    ASSERT_TRUE(Alive(kTask));
    // The card object exists even without its layout; only its model is null.
    EXPECT_EQ(Notice()->GetCard()->GetModel(), nullptr);
    EXPECT_TRUE(Known(30));
    // Ending below the limit shows that the notice does not wait for a clip that cannot play.
    EXPECT_LT(RunOut(), kMaxFrames);
    EXPECT_EQ(Messages(Card::kCardMessage), 1);
}

TEST_F(NoticeTest, TheJinglePlaysAtTheNinthFrameWhileAppearingAndAgainOnceAppeared)
{
    Start();
    StartRecipeSetScene(30, -1);
    std::vector<int> jingleFrames;
    // Both flags start at the opposite of what is expected, so a jingle that never sounds cannot
    // pass as a match.
    bool appearedAtFirst = true;
    bool appearedAtSecond = false;
    for (int f = 1; f <= 30; ++f) {
        // Counting before and after the frame ties each jingle to the frame that played it. Frames
        // count from 1, so 9 means the ninth frame after the call.
        const int before = Count(SE_RECIPE_JINGLE);
        Frame();
        if (Count(SE_RECIPE_JINGLE) > before) {
            jingleFrames.push_back(f);
            if (jingleFrames.size() == 1) appearedAtFirst = Notice()->GetCard()->IsOpenDone();
            if (jingleFrames.size() == 2) appearedAtSecond = Notice()->GetCard()->IsOpenDone();
        }
    }
    ASSERT_EQ(jingleFrames.size(), 2u);
    EXPECT_EQ(jingleFrames[0], 9);
    EXPECT_FALSE(appearedAtFirst);
    EXPECT_TRUE(appearedAtSecond);
}

TEST_F(NoticeTest, AConversationClosedAtTheStartIsClosedAgainAndItsChoiceRootShown)
{
    Start();
    NoticeTalk& talk = Talk();
    StartRecipeSetScene(30, -1);
    // The conversation was not open when the notice started, so the notice takes on closing it and
    // resets the choice window once.
    EXPECT_TRUE(Notice()->GetCloseOverlay());
    EXPECT_EQ(talk.choiceResets, 1);
    int n = 0;
    while (!Notice()->IsClosing() && n++ < kMaxFrames) Frame();
    // The clerk's talk opened the conversation; stand-in: still open.
    talk.open = true;
    // Clears any countdown left from an earlier Close; otherwise the talk could shut by itself and
    // hide whether the notice asks for it.
    talk.closing = 0;
    const int closesBefore = talk.closes;
    Frame();
    // One frame brings exactly one Close. The talk then needs three updates (3, 2, 1, 0) to shut,
    // and until then the task lives on and the choice root stays hidden.
    EXPECT_EQ(talk.closes, closesBefore + 1);
    EXPECT_TRUE(Alive(kTask)) << "waits for the conversation to close";
    EXPECT_EQ(talk.choiceShows, 0);
    RunOut();
    EXPECT_FALSE(talk.open);
    EXPECT_EQ(talk.choiceShows, 1);
}

TEST_F(NoticeTest, AnOpenConversationIsLeftToItsOwner)
{
    Start();
    NoticeTalk& talk = Talk();
    // Set before the call, because the notice decides at its start whether the conversation is its
    // own to close. The choice root is still shown once at the end.
    talk.open = true;
    StartRecipeSetScene(30, -1);
    EXPECT_FALSE(Notice()->GetCloseOverlay());
    EXPECT_EQ(talk.choiceResets, 0);
    RunOut();
    EXPECT_FALSE(Alive(kTask));
    EXPECT_EQ(talk.choiceShows, 1);
}

// The card in a scene of its own, as the cooking scene holds it.
class CardTest : public NoticeTest {
protected:
    // Builds the card without the notice scene, so the test itself queues recipes and calls Open.
    // The owner has to be started before the card is made.
    std::shared_ptr<Card> MakeCard(bool inCookScene, std::function<void()> onFinished = {})
    {
        Start();
        StartOwner();
        SCookWindow04Desc desc;
        desc.inCookScene = inCookScene;
        desc.onFinished = std::move(onFinished);
        auto card = Make<Card>(desc);
        // Hidden at first, so that a card seen later was shown by its own steps.
        card->SetVisible(false);
        return card;
    }
};

TEST_F(CardTest, TheFirstJingleSoundsAsTheCardHasAppearedEachLaterTwoFramesAfterItShows)
{
    int finished = 0;
    auto card = MakeCard(false, [&] { ++finished; });
    card->AddRecipe(3);
    card->AddRecipe(4);
    // Row 3 is already queued, so the repeat is ignored and two recipes remain pending.
    card->AddRecipe(3);
    EXPECT_EQ(card->GetPending().size(), 2u);
    card->Open();
    std::vector<int> stepTwoAt;
    std::vector<int> shownAt;
    std::vector<int> jingleAt;
    // The step before the first frame is the base for spotting changes: wait to show marks the
    // first recipe, next to show marks a later one.
    int previous = card->GetWork().step;
    for (int f = 1; f <= 200 && !card->IsClosed(); ++f) {
        const int before = Count(SE_RECIPE_JINGLE);
        Frame();
        const int step = card->GetWork().step;
        if (step == Card::kStepShow && previous == Card::kStepWait) stepTwoAt.push_back(f);
        if (step == Card::kStepShow && previous == Card::kStepNext) shownAt.push_back(f);
        if (Count(SE_RECIPE_JINGLE) > before) jingleAt.push_back(f);
        previous = step;
    }
    ASSERT_EQ(stepTwoAt.size(), 1u);
    ASSERT_EQ(shownAt.size(), 1u);
    ASSERT_EQ(jingleAt.size(), 2u);
    EXPECT_EQ(jingleAt[0], stepTwoAt[0] + 1) << "the first frame that runs step 2";
    // If the second recipe came up in frame 60, its jingle would be due in frame 62; the first
    // one's comes a single frame after the card has appeared.
    EXPECT_EQ(jingleAt[1], shownAt[0] + 2);
    // The callback fires once for the whole queue, not once per recipe.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(card->IsClosed());
    EXPECT_EQ(Messages(Card::kCardMessage), 2);
}

TEST_F(CardTest, InTheCookingSceneTheFirstLineIsTheCookingOne)
{
    auto card = MakeCard(true);
    card->AddRecipe(3);
    card->Open();
    Frames(40);
    ASSERT_FALSE(kitTalk->messages.empty());
    EXPECT_EQ(kitTalk->messages.front(), int32_t(Card::kCookMessage));
}

TEST_F(CardTest, OpeningWithAnEmptyQueueShowsNothing)
{
    auto card = MakeCard(false);
    card->AddRecipe(-1);
    // kRows is 32, one past the last row, and -1 means no recipe. Both are refused, so Open finds
    // the queue empty and the step stays at kStepWait.
    card->AddRecipe(kRows);
    card->Open();
    Frames(20);
    EXPECT_FALSE(card->IsVisibleInTree());
    EXPECT_EQ(card->GetWork().step, Card::kStepWait);
    EXPECT_TRUE(kitTalk->messages.empty());
}

} // namespace
} // namespace storagetest
