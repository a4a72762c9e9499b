// The clerk message box in its owner scene over the stand-in conversation:
// the shade stage, the start delay, the shade and the button guide around
// the messages, a second message after the first, and when it draws.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/scenes/shopkit/cruishopadv.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "kitfixture.h"

namespace shopkittest {
namespace {

using Box = CRUI_ShopAdv;

// A window whose model the box's parent chain follows.
class ParentWindow : public CRUIShopObj {
public:
    ParentWindow(CRUIBaseScene* scene, int /*unused*/) : CRUIShopObj(scene)
    {
        // Uses the layout that SetUp registers under this name, so the fixture has to be set up
        // first. The empty Update and Draw leave visibility as the one thing the test changes.
        m_model = scene->LoadObjModel({"parent.zem"}, 0, this);
    }
    void Update(float) override {}
    void Draw(pel::CContext&, const pel::geom::Camera&) override {}
};

// The conversation's draws, counted.
class DrawCountingTalk : public KitTalk {
public:
    void Draw(pel::CContext&) override { ++draws; }
    int draws = 0;
};

class ClerkBoxTest : public KitTest {
protected:
    // The old conversation is destroyed before the new one is built; a plain assignment would
    // construct the second while the first still lived. The counting one is in place before the
    // owner scene starts.
    void SetUp() override
    {
        KitTest::SetUp();
        kitTalk.reset();
        kitTalk = std::make_unique<DrawCountingTalk>();
        Layout parent;
        Quad(parent, parent.AddNode("parent_root"));
        AddLayout("parent.zem", parent);
        StartOwner(0);
    }
    // The cast holds because SetUp put a DrawCountingTalk into kitTalk; a test that replaces it
    // with another type must not call this.
    DrawCountingTalk& Talk() { return static_cast<DrawCountingTalk&>(*kitTalk); }
    std::shared_ptr<Box> Build(const SShopAdvDesc& desc) { return Make<Box>(desc); }
    // The alpha as it is now, halfway through a fade included. Where a fade is heading is read
    // from targetColor instead.
    float ShadeAlpha(const Box& box) const { return box.GetShade().color[3]; }
    // Updates until the box finishes; how many it took.
    int RunToEnd(Box& box)
    {
        // The limit keeps a box that never finishes from hanging the run, so a result of 2000 may
        // mean it is still talking. A box already finished gives 0.
        int n = 0;
        while (!box.IsFinished() && n < 2000) {
            Frame();
            ++n;
        }
        return n;
    }
};

TEST_F(ClerkBoxTest, TheShadeFirstStageEndsTwelveUpdatesAfterTheShadeSettles)
{
    struct Case {
        float alpha;
        const char* what;
    };
    for (const Case c : {Case{1.0f, "opaque"}, Case{0.0f, "clear"}, Case{0.5f, "half: waits for the shade to settle"}}) {
        SShopAdvDesc desc;
        desc.shadeFirst = true;
        desc.shadeAlpha = c.alpha;
        desc.startDelay = 5;
        auto box = Build(desc);
        ClearSounds();
        box->ResetMessage();
        Frame();
        ASSERT_EQ(box->GetWork().step, Box::kStepShade) << c.what;
        EXPECT_TRUE(box->IsShaded());
        EXPECT_EQ(owner->GetButtonGuide()->m_slideTarget, 1.0f);
        // The update in which the stage may start counting.
        int settled = 1;
        if (c.alpha >= 0.99f) {
            while (ShadeAlpha(*box) <= 0.99f && settled < 500) {
                Frame();
                ++settled;
            }
        } else if (c.alpha > 0.001f) {
            while (box->GetShade().running && settled < 500) {
                Frame();
                ++settled;
            }
            EXPECT_EQ(ShadeAlpha(*box), 0.5f);
        }
        // Eleven more updates leave the stage as it is and the twelfth ends it, with the sound
        // played in that same update.
        Frames(11);
        EXPECT_EQ(box->GetWork().step, Box::kStepShade) << c.what;
        EXPECT_TRUE(Sounds().empty());
        Frame();
        EXPECT_EQ(box->GetWork().step, Box::kStepDelay) << c.what << " after " << settled;
        EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_SHADE_DONE}) << c.what;
        // Takes the finished case's box out of the owner, so that the next case runs with its own
        // box alone.
        owner->RemoveObject(box.get());
    }
}

TEST_F(ClerkBoxTest, AStartDelayOfSeventyHoldsEveryTalkSeventyUpdates)
{
    SShopAdvDesc desc;
    desc.startDelay = 70;
    auto box = Build(desc);
    // The second round shows that ResetMessage starts the full delay again and does not carry on
    // from a used-up counter.
    for (int talk = 0; talk < 2; ++talk) {
        box->ResetMessage();
        Frame();
        ASSERT_EQ(box->GetWork().step, Box::kStepDelay);
        // The frame above entered the delay, so this makes 71 updates since the reset; the message
        // opens in the 72nd.
        Frames(70);
        EXPECT_EQ(box->GetWork().step, Box::kStepDelay) << "talk " << talk;
        EXPECT_FALSE(box->IsTalking());
        Frame();
        EXPECT_EQ(box->GetWork().step, Box::kStepFirst) << "talk " << talk;
        EXPECT_TRUE(box->IsTalking());
        RunToEnd(*box);
        EXPECT_TRUE(box->IsFinished());
        EXPECT_FALSE(box->IsTalking());
    }
}

TEST_F(ClerkBoxTest, TheShadeAndTheGuideFollowTheGreeting)
{
    int closes = 0;
    SShopAdvDesc desc;
    desc.onClose = [&closes] { ++closes; };
    auto box = Build(desc);
    // Holds the greeting open, which gives the shade time to reach its level before anything is
    // dismissed.
    Talk().ready = false;
    box->ResetMessage();
    Frames(2);
    // The target is set as soon as the message opens, while the alpha itself needs the frames
    // below to get there.
    EXPECT_EQ(box->GetShade().targetColor[3], 0.6f) << "the first message opened";
    EXPECT_EQ(owner->GetButtonGuide()->m_slideTarget, 1.0f);
    Frames(60);
    EXPECT_NEAR(ShadeAlpha(*box), 0.6f, 0.01f);
    EXPECT_EQ(closes, 0);
    Talk().ready = true;
    EXPECT_GT(RunToEnd(*box), 0);
    EXPECT_EQ(box->GetShade().targetColor[3], 0.0f) << "the last message dismissed";
    EXPECT_EQ(owner->GetButtonGuide()->m_slideTarget, 0.0f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Talk().messages, std::vector<int32_t>{CRUIShopObj::GetClerkLine(0, 0, Box::kNoText)->message})
        << "the greeting of shop kind 0, variant 0";
    EXPECT_EQ(Talk().ends, 1) << "the close switch ends the conversation at once";
    // The box is finished before its shade is: the fade back to clear still needs these frames.
    Frames(60);
    EXPECT_EQ(ShadeAlpha(*box), 0.0f);
}

TEST_F(ClerkBoxTest, AContinuedTalkSaysTheSecondRecordAfterTheCallback)
{
    std::vector<std::string> log;
    // The description keeps a pointer to this record, so it is declared where it outlives the box.
    const SClerkTalk first{16000076, Box::kNoText, CRUIShopObj::kNoPortrait};
    SShopAdvDesc desc;
    desc.talk = &first;
    // Each callback logs how many messages had been said when it ran, which fixes its place in the
    // talk: continue falls between the two, close after both.
    desc.onClose = [&] { log.push_back("close after " + std::to_string(Talk().messages.size())); };
    auto box = Build(desc);
    box->SetContinue(true);
    box->SetSecondTalk({23000116, 30000029, 67});
    box->SetOnContinue([&] { log.push_back("continue after " + std::to_string(Talk().messages.size())); });
    box->ResetMessage();
    RunToEnd(*box);
    EXPECT_EQ(Talk().messages, (std::vector<int32_t>{16000076, 23000116}));
    EXPECT_EQ(log, (std::vector<std::string>{"continue after 1", "close after 2"}));
    EXPECT_EQ(Talk().portraits, (std::vector<int32_t>{-1, 67})) << "235 hides the portrait";
    EXPECT_EQ(Talk().noNames, 1) << "28000000 shows no name";
    EXPECT_EQ(Talk().names, 1);
    // With a continued talk the conversation is closed once, after the second message, and not
    // between the two.
    EXPECT_EQ(Talk().closes, 1) << "the first message stays open";
}

TEST_F(ClerkBoxTest, ItDrawsOnlyWhileTalkingOrShadedAndItsParentIsShown)
{
    auto parent = Make<ParentWindow>(0);
    SShopAdvDesc desc;
    desc.parent = parent.get();
    desc.keepShown = true;
    auto box = Build(desc);
    // Draw is called by hand; the frames in between add nothing to the count, so each step up
    // comes from the call just before the check.
    box->Draw(*ctx, camera);
    EXPECT_EQ(Talk().draws, 0) << "idle";
    Talk().ready = false;
    box->ResetMessage();
    Frames(2);
    box->Draw(*ctx, camera);
    EXPECT_EQ(Talk().draws, 1) << "talking";
    // The message is still open at this point, so the hidden parent alone stops the drawing.
    parent->SetVisible(false);
    box->Draw(*ctx, camera);
    EXPECT_EQ(Talk().draws, 1) << "under a hidden parent";
    parent->SetVisible(true);
    Talk().ready = true;
    RunToEnd(*box);
    box->Draw(*ctx, camera);
    EXPECT_EQ(Talk().draws, 2) << "the keep-shown switch keeps the conversation drawn";
}

} // namespace
} // namespace shopkittest
