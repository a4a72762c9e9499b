// The naming window in an owner scene of another class than the animal
// shops: the OK button only reachable with a name, the fade-in and
// fade-out, the cursor's own callback, the request Commit sends and the
// text-entry flag.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/scenes/shopkit/cshopobjchickencallsome.h"
#include "kitfixture.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/scene/cshopobjzakkabtn.h"
#include "ui/scene/cuitextinputobj.h"

namespace shopkittest {
namespace {

using Naming = CShopObj_chicken_callsome;

constexpr uint8_t kKeyA = 0x1E;
constexpr uint8_t kBackspace = 0x0E;
constexpr uint8_t kEnter = 28;

class NamingTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        AddLayout(Naming::kModelName, FlatWindowLayout(17, {2, 10, 13}));
        AddLayout("zakka_btn.zem", ZakkaButtonLayout());
    }
    void TearDown() override
    {
        // Its touch area leaves with the scene's controls.
        window.reset();
        KitTest::TearDown();
    }
    // The shop kind goes to the owner scene and decides which handler Commit asks for. The
    // reference points into `window`, so it ends with a reset of that or another Build.
    Naming& Build(int shopKind = 10, int32_t nameKind = 75)
    {
        StartOwner(shopKind);
        window = Make<Naming>(SChickenCallsomeDesc{nullptr, nameKind});
        return *window;
    }
    // Open, then the fade-in until the window takes input.
    void OpenForInput(Naming& w)
    {
        w.SetMode(nullptr, 0);
        w.Open(nullptr);
        // The fade-in has 30 frames at most to finish. The assertion after it leaves only this
        // helper, so the calling test runs on after a failure.
        for (int n = 0; n < 30 && w.GetStateFn() != &Naming::StateInput; ++n) Frame();
        ASSERT_EQ(w.GetStateFn(), &Naming::StateInput);
        // The text field takes keys from the frame after it is told to.
        Frame();
    }
    void Type(uint8_t key)
    {
        // The key is down for one frame and up in the next, so typing the same key again counts as
        // a new press.
        Frame({0, {key}, std::nullopt});
        Frame();
    }
    int CountSounds(uint32_t id) const
    {
        int n = 0;
        for (uint32_t s : Sounds()) n += s == id ? 1 : 0;
        return n;
    }
    std::shared_ptr<Naming> window;
};

TEST_F(NamingTest, OkIsOutOfReachUntilANameIsTypedAndAgainOnceItIsDeleted)
{
    Naming& w = Build();
    OpenForInput(w);
    // Only the field can be reached while the name is empty; this is why Down leaves the cursor
    // where it is.
    EXPECT_EQ(w.GetCursor().GetValidCount(), 1);
    Press(pel::kPadDown);
    EXPECT_EQ(w.GetCursor().GetCursor().first, Naming::kFieldSlot);
    // Decide is the way a touch takes, independent of the cursor, so the window has to check for a
    // name here as well.
    w.Decide();
    Frame();
    EXPECT_EQ(w.GetStateFn(), &Naming::StateInput) << "touch-decide without a name";
    Press(pel::kPadDecide);
    EXPECT_EQ(w.GetStateFn(), &Naming::StateInput) << "decide on the field";
    Press(pel::kPadCancel);
    EXPECT_EQ(w.GetStateFn(), &Naming::StateInput) << "cancel never closes it";

    Type(kKeyA);
    EXPECT_EQ(w.GetTextField()->GetText(), u"a");
    EXPECT_TRUE(w.HasName());
    EXPECT_EQ(w.GetCursor().GetValidCount(), 2);

    // Deleting the last letter takes the OK slot away again, and the touch route is refused as
    // before.
    Type(kBackspace);
    EXPECT_FALSE(w.HasName());
    EXPECT_EQ(w.GetCursor().GetValidCount(), 1);
    w.Decide();
    Frame();
    EXPECT_EQ(w.GetStateFn(), &Naming::StateInput);
    EXPECT_EQ(w.GetState(), 0);
}

TEST_F(NamingTest, TheCursorCallbackIsTheWindowsOwnInAnyScene)
{
    Naming& w = Build(27, 27);
    OpenForInput(w);
    Type(kKeyA);
    // Drops the sounds of opening and typing, so the single cursor sound belongs to the press
    // below.
    ClearSounds();
    Press(pel::kPadDown);
    EXPECT_EQ(w.GetCursor().GetCursor().first, Naming::kOkSlot);
    EXPECT_EQ(CountSounds(SE_CURSOR_MOVE), 1);
    EXPECT_TRUE(w.IsOkHighlighted());
    Frame();
    EXPECT_TRUE(w.GetOkButton()->IsSelectable());
    // The touch area puts the cursor back on the field.
    w.SetCursor(0);
    EXPECT_FALSE(w.IsOkHighlighted());
}

TEST_F(NamingTest, AfterOkTheResultStaysZeroForTheTwentyFadeFramesAndIsOneOnceHidden)
{
    Naming& w = Build();
    OpenForInput(w);
    Type(kKeyA);
    Press(pel::kPadDown);
    ClearSounds();
    // Enter counts as decide because Down has put the cursor on OK; the sound and the change to
    // closing come in the same frame.
    Frame({0, {kEnter}, std::nullopt});
    EXPECT_EQ(Sounds(), (std::vector<uint32_t>{SE_DECIDE}));
    EXPECT_EQ(w.GetStateFn(), &Naming::StateClosing);
    int zeroFrames = 0;
    // Counts the frames that still end with a result of zero. After 20 of them the next frame
    // gives 1 and is not counted; the limit of 40 leaves room to notice a longer fade.
    for (int n = 0; n < 40 && w.GetState() == 0; ++n) {
        Frame();
        if (w.GetState() == 0) ++zeroFrames;
    }
    EXPECT_EQ(zeroFrames, 20);
    EXPECT_EQ(w.GetState(), 1);
    EXPECT_FALSE(w.IsVisibleInTree());
    EXPECT_EQ(w.GetNameBuffer().Get(), u"a");
}

TEST_F(NamingTest, EveryOpenStartsEmptyOnTheFieldWithTheHighlightOff)
{
    Naming& w = Build();
    // The first round leaves a typed name and the cursor on OK, and the second must find neither.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        OpenForInput(w);
        EXPECT_FALSE(w.HasName());
        EXPECT_EQ(w.GetCursor().GetCursor().first, Naming::kFieldSlot);
        EXPECT_FALSE(w.IsOkHighlighted());
        EXPECT_NEAR(w.GetAlpha(), 1.0f, 1e-5f);
        Type(kKeyA);
        Press(pel::kPadDown);
        EXPECT_TRUE(w.IsOkHighlighted());
        w.Decide();
        for (int n = 0; n < 40 && w.GetState() == 0; ++n) Frame();
        ASSERT_EQ(w.GetState(), 1);
        // Puts the window back into its idle state, from which the next round opens it again.
        w.Commit(-1);
    }
}

TEST_F(NamingTest, CommitSendsTheNameWithTheKindsHandlerAndGivesTheKeyboardBack)
{
    struct Case {
        int kind;
        bool special;
        int32_t handler;
    };
    // Some kinds share a handler: 14 uses that of 10, and both 11 and 15 use 9. The special kinds
    // also pass an animal slot, here 3, where the others pass -1.
    const Case cases[] = {{10, false, 10}, {14, true, 10}, {13, false, 13}, {11, false, 9}, {15, true, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Ends the previous case's owner before a new manager exists, so each case starts with an
        // empty request list and the size of 1 below holds.
        tasks.reset();
        tasks = std::make_unique<pel::CTaskMng>();
        Naming& w = Build(c.kind);
        OpenForInput(w);
        EXPECT_TRUE(Pad().m_hookDisabled);
        Type(kKeyA);
        // Called straight from the input state, without OK or the fade-out: Commit itself sends
        // the request, frees the keyboard and returns to idle.
        w.Commit(c.special ? 3 : -1);
        EXPECT_FALSE(Pad().m_hookDisabled);
        EXPECT_EQ(w.GetStateFn(), &Naming::StateIdle);
        ASSERT_EQ(owner->requests.size(), 1u);
        const ShopBuyRequest& r = owner->requests[0];
        EXPECT_EQ(r.count, 1);
        EXPECT_FALSE(r.checkOnly);
        EXPECT_EQ(r.handlerOverride, c.handler);
        EXPECT_EQ(r.animalSlot, c.special ? 3 : -1);
        ASSERT_NE(r.name, nullptr);
        pel::WideName name = *r.name;
        EXPECT_EQ(name.Get(), u"a");
        // The window has to go before the next round destroys the task manager and with it the
        // scene it belongs to.
        window.reset();
    }
}

TEST_F(NamingTest, AWindowThatGoesWhileNamingGivesTheKeyboardBack)
{
    Naming& w = Build();
    OpenForInput(w);
    ASSERT_TRUE(Pad().m_hookDisabled);
    // Gives up the fixture's share of the window, so that it is destroyed along with its owner
    // scene. No Commit has run, which leaves the window's end as the point where the keyboard must
    // come back.
    window.reset();
    pel::CTaskMng::KillTask(owner);
    pel::CTaskMng::Sweep();
    EXPECT_FALSE(Pad().m_hookDisabled);
}

} // namespace
} // namespace shopkittest
