// The recipe window: the count, the rows it refreshes, the confirmation
// and the tap on empty space that counts as decide.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game/scenes/storage/cookfixture.h"
#include "game/scenes/storage/cuiobjcookwindownull.h"
#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "sys/input/ccontrollerold.h"
#include "sys/sound/soundids.h"

namespace storagetest {
namespace {

using Window = CUIObj_cook_window_null;
using Panel = CShopObj_zakka_window_02;
using pel::kPadCancel;
using pel::kPadDecide;

// Fixture for the recipe window inside a minimal owner scene. Tests pass through its steps in
// order: choosing the count, the confirmation panel, then either finished or back to the count.
// The helpers wait for a step to be reached instead of assuming a number of frames.
class RecipeWindowTest : public CookTest {
protected:
    // Recipe 0 needs item X (and the utensil kind when given); the window
    // opened and activated as the kitchen does.
    std::shared_ptr<Window> OpenWindow(int32_t stock, int32_t utensil = 0)
    {
        std::vector<std::pair<int, int32_t>> words;
        if (utensil != 0) words.push_back({39, utensil});
        // The recipe names its ingredient as the item id plus one, while the refrigerator below
        // takes the plain id.
        SetRecipes({{kDish, {kItemX + 1}, words}});
        if (stock > 0) ToFridge(kItemX, stock);
        StartOwner();
        // The order matters: the window joins the owner hidden, Open resets the count, SetRecipe
        // fills the rows, and Activate with one frame makes it take input.
        auto window = std::make_shared<Window>(owner, &RecipeRow(0));
        owner->AddObject(window);
        window->SetVisible(false);
        window->Open();
        window->SetRecipe(&RecipeRow(0));
        window->Activate();
        Frame();
        return window;
    }
    // The second label of the first row, written as needed/in stock, such as 1/5.
    static std::u16string Need(const Window& window) { return TextOf(window.GetIngredients()->GetRow(0)->GetLabels().at(1)); }
    // Past the count window's first six frames, then decide.
    void Decide()
    {
        Frames(7);
        Press(pel::kPadDecide);
    }
    void ToPanelChoice(Window& window)
    {
        Decide();
        // Two waits, because the window enters its panel step before the panel itself is ready for
        // a choice. The caps turn a stuck step into a failure.
        for (int n = 0; n < 600 && window.GetWork().step != Window::kStepPanel; ++n) Frame();
        ASSERT_EQ(window.GetWork().step, Window::kStepPanel);
        for (int n = 0; n < 600 && window.GetPanel()->GetWork().step != Panel::kStepChoice; ++n) Frame();
        ASSERT_EQ(window.GetPanel()->GetWork().step, Panel::kStepChoice);
    }
};

TEST_F(RecipeWindowTest, OpeningShowsOneDishAndACountOfThreeRefreshesEveryRowAndThePanel)
{
    auto window = OpenWindow(5);
    EXPECT_EQ(window->GetCountWindow()->GetCount(), 1);
    EXPECT_EQ(Need(*window), u"1/5");
    EXPECT_EQ(window->GetRowInfo().count, 1);
    window->IncreaseCount();
    window->IncreaseCount();
    Frame();
    EXPECT_EQ(window->GetCountWindow()->GetCount(), 3);
    // One piece per dish, so three dishes need 3 while the stock stays at 5.
    EXPECT_EQ(Need(*window), u"3/5");
    EXPECT_EQ(window->GetRowInfo().count, 3) << "the panel's stored item";
    window->Open();
    EXPECT_EQ(window->GetCountWindow()->GetCount(), 1) << "opening resets the count";
}

// Stock 0, or stock with utensil kind 3 the house lacks.
class RefusedDecideTest : public RecipeWindowTest, public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {};

TEST_P(RefusedDecideTest, DecideWithAShortRowOrAMissingUtensilWarnsAndOpensNoPanel)
{
    // The first value is the stock and the second the utensil kind, where 0 asks for none.
    auto window = OpenWindow(GetParam().first, GetParam().second);
    ClearSounds();
    Decide();
    EXPECT_EQ(Count(SE_WARNING), 1);
    EXPECT_EQ(Count(SE_DECIDE), 0);
    EXPECT_TRUE(window->IsChoosingCount());
    EXPECT_FALSE(window->GetPanel()->IsVisibleInTree());
}

// The first case fails on the ingredient alone and the second on the utensil alone, with enough
// stock.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedDecideTest, ::testing::Values(std::pair{0, 0}, std::pair{5, 3}));

TEST_F(RecipeWindowTest, DecideInTheFirstSixFramesIsIgnored)
{
    auto window = OpenWindow(5);
    ClearSounds();
    // The six early presses must be dropped without a sound and not be remembered. The seventh is
    // the first to count.
    for (int n = 0; n < 6; ++n) Press(pel::kPadDecide);
    EXPECT_EQ(Count(SE_DECIDE), 0);
    EXPECT_FALSE(window->GetCountWindow()->IsDecided());
    Press(pel::kPadDecide);
    EXPECT_EQ(Count(SE_DECIDE), 1);
}

TEST_F(RecipeWindowTest, ThePanelsFirstChoiceReportsCooking)
{
    auto window = OpenWindow(5);
    ToPanelChoice(*window);
    // While the panel is up a tap on empty space must not act as decide, so the window gives up
    // its pad binding.
    EXPECT_FALSE(window->HoldsBinding()) << "removed while the panel asks";
    Press(pel::kPadDecide);
    Frames(2);
    EXPECT_TRUE(window->IsFinished());
    // IsFinished tells that the window is done, and IsCookChosen that it ended with cooking.
    EXPECT_TRUE(window->IsCookChosen());
    EXPECT_EQ(window->GetWork().step, Window::kStepRest);
}

class BackToCountTest : public RecipeWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BackToCountTest, TheSecondChoiceOrCancelClosesThePanelAndKeepsTheCount)
{
    auto window = OpenWindow(5);
    window->IncreaseCount();
    window->IncreaseCount();
    Frame();
    ToPanelChoice(*window);
    // True takes the cancel button, false picks the panel's second choice by direct calls. Both
    // must lead to the same state.
    if (GetParam()) {
        Press(pel::kPadCancel);
    } else {
        window->SetConfirmChoice(Panel::kChoiceCancel);
        window->DecideConfirm();
    }
    for (int n = 0; n < 600 && !window->IsChoosingCount(); ++n) Frame();
    EXPECT_TRUE(window->IsChoosingCount());
    EXPECT_FALSE(window->IsFinished());
    EXPECT_FALSE(window->GetPanel()->IsVisibleInTree());
    EXPECT_EQ(window->GetCountWindow()->GetCount(), 3);
    // The binding is checked one frame after the step changes back to choosing the count.
    Frame();
    EXPECT_TRUE(window->HoldsBinding()) << "back to choosing the count";
}

INSTANTIATE_TEST_SUITE_P(CancelOrSecond, BackToCountTest, ::testing::Bool());

TEST_F(RecipeWindowTest, TheEKeySwitchesTheOrderLabel)
{
    auto window = OpenWindow(5);
    const std::u16string before = OrderLabel(*window->GetIngredients());
    // A frame's input is the pad bits, the keys and an optional touch point. The key switches the
    // order here, and pad X switches it back below.
    Frame({0, {Window::kOrderKey}, std::nullopt});
    const std::u16string after = OrderLabel(*window->GetIngredients());
    EXPECT_NE(before, after);
    EXPECT_EQ(before, u"low first");
    EXPECT_EQ(after, u"high first");
    Frame({pel::kPadX, {}, std::nullopt});
    EXPECT_EQ(OrderLabel(*window->GetIngredients()), u"low first");
}

TEST_F(RecipeWindowTest, ATapOnNoControlCountsAsDecideOnlyWhilePressed)
{
    auto window = OpenWindow(5);
    EXPECT_TRUE(window->HoldsBinding());
    EXPECT_FALSE(window->HitTestEmptySpace()) << "no touch";
    // The point 5, 5 lies on no control, so it stands for a tap on empty space.
    Frame({0, {}, std::pair{5, 5}});
    // The hit test needs the window's own camera, and the one current before must be back
    // afterwards.
    pel::CUICamera* current = pel::currentUICamera;
    EXPECT_TRUE(window->HitTestEmptySpace());
    EXPECT_EQ(pel::currentUICamera, current) << "the window's camera only for the test";
    // Swaps the task factory so that a plain owner scene can stand in under the quit
    // confirmation's id. The usual factory returns right after the creation.
    pel::CTaskMng::SetTaskFactoryWithParam([](int id, int) -> pel::CTask* {
        return id == Window::kQuitConfirmTask ? new shopkittest::OwnerScene() : nullptr;
    });
    ASSERT_NE(Create(Window::kQuitConfirmTask), nullptr);
    pel::CTaskMng::SetTaskFactoryWithParam(&MakeOwner);
    EXPECT_FALSE(window->HitTestEmptySpace()) << "never while the quit confirmation is up";
    pel::CTaskMng::KillTasksById(Window::kQuitConfirmTask);
    pel::CTaskMng::Sweep();
}

TEST_F(RecipeWindowTest, ATapOnALiveControlIsNoDecide)
{
    auto window = OpenWindow(5);
    ASSERT_TRUE(window->HoldsBinding());
    // The first live control of the scene, tapped where the window's camera puts its middle.
    pel::CUICamera* previous = pel::currentUICamera;
    // Screen positions and hit tests depend on the camera, so the search runs under the window's
    // camera and the previous one is put back after the loop.
    pel::currentUICamera = &window->GetCamera();
    std::optional<std::pair<int, int>> tap;
    for (pel::CUIControl* control : owner->GetUIManager().m_controls) {
        // A control that is not live or has no node cannot be tapped or placed on the screen.
        if (!control->IsLive() || control->GetNode() == nullptr) continue;
        Eigen::Vector4f at;
        window->GetCamera().LocalPointToScreen(at, control->GetNode()->m_world, Eigen::Vector3f::Zero());
        // The middle of a control need not lie inside its hit area, so a control counts once its
        // own test agrees.
        if (control->HitTest(Eigen::Matrix4f::Identity(), at.x(), at.y())) {
            tap = std::pair{int(at.x()), int(at.y())};
            break;
        }
    }
    pel::currentUICamera = previous;
    ASSERT_TRUE(tap.has_value());
    // If both points were the same, the two halves of this test would contradict each other.
    ASSERT_NE(*tap, (std::pair{5, 5})) << "away from the empty point";
    Frame({0, {}, *tap});
    EXPECT_FALSE(window->HitTestEmptySpace());
    EXPECT_TRUE(window->IsChoosingCount());
    Frame({0, {}, std::pair{5, 5}});
    EXPECT_TRUE(window->HitTestEmptySpace()) << "the same window, a tap beside every control";
}

TEST_F(RecipeWindowTest, DestroyingTheWindowWhileChoosingRemovesTheBinding)
{
    auto window = OpenWindow(5);
    ASSERT_TRUE(window->HoldsBinding());
    owner->RemoveObject(window.get());
    // The owner and the test both hold the window, so both must let go before it is destroyed.
    window.reset();
    // A result of 0 means there was no binding left to remove. One left behind would still refer
    // to the destroyed window.
    EXPECT_EQ(Pad().RemovePadCallback(Window::kTapBinding), 0);
}

} // namespace
} // namespace storagetest
