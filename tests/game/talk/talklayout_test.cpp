/*
 * Checks the drawn parts of a conversation: the box with its expressions and item, the two
 * portraits with the overlays on them, and the tables and matrix helpers behind them. The fixture
 * publishes hand-made layouts and builds the menu from the archive. Portraits are then bound to
 * quads in a layout, and an emotion effect hangs its model on an anchor model of its own. The
 * tests drive the parts step by step and read back frames, tints, matrices, node visibility and
 * logged draws. The menu and the portrait fades step in frames, while the Update calls take
 * seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "game/talk/advmatrix.h"
#include "game/talk/advmenumodel.h"
#include "game/talk/advportrait.h"
#include "game/talk/cemotioneffect.h"
#include "game/talk/portraittable.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegamestateview.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestateview.h"
#include "talkfixture.h"

namespace {

using talkui::Layout;
using Kind = pel::gfx::headless::DrawCall::Kind;

// The length of one step measured in frames: a sixtieth of a second times 60, so about 1.
// StepOpen, StepIdle, StepAppear and StepLeave count in this unit.
constexpr float kFrameStep = (1.0f / 60.0f) * 60.0f;

// 46 plain nodes n0..n45 (n7 the item anchor, n20.. and n35.. the
// expressions), n1 moved x 0..120 over frames 0..120 by the first
// animation; then the two picture quads of 2 by 1 at (3, 2) under their
// pos nodes, the cursor with a child and the heart.
Layout ConversationBox(bool withQuads = true)
{
    Layout l;
    // The menu picks its expressions and the item anchor by node index, so these 46 nodes have to
    // be added first: that makes n7 node 7 and n45 node 45.
    for (int i = 0; i < 46; ++i) {
        const int n = l.AddNode("n" + std::to_string(i));
        if (i == 0) l.AddMesh(n, {-1, -1, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}});
    }
    const int anim = l.AddAnimation("box", 0, 120, 0);
    // Node 1 moves one unit per frame, so its x reads back as the frame number, 45 at frame 45.
    l.AddTranslation(anim, 1, {{0, {0, 0, 0}}, {120, {120, 0, 0}}});
    for (const char* side : {"r", "l"}) {
        const int pos = l.AddNode(std::string("pos_chara_") + side);
        // Without quads the same mesh is added under another name, so the search for the quad
        // fails although the geometry is there.
        const int quad = l.AddNode(std::string(withQuads ? "obj_chara_" : "obj_face_") + side, pos, {3, 2, 0});
        l.AddMesh(quad, {-1, -0.5f, 0}, {1, 0.5f, 0}, {{"BaseAlpha", {1.0f}}});
    }
    const int cursor = l.AddNode("pos_cursor");
    l.AddMesh(l.AddNode("cursor_arrow", cursor), {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}});
    l.AddNode("pos_heart");
    return l;
}

// Its top node 0 over nodes 1..7; material 1 (on node 2) is the picture.
Layout BigItem()
{
    Layout l;
    const int top = l.AddNode("item_top");
    for (int i = 1; i <= 7; ++i) {
        const int n = l.AddNode("item_part" + std::to_string(i), top);
        if (i == 1) l.AddMesh(n, {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}});
        // Materials are numbered in the order the meshes are added, so this second mesh gets
        // material 1. Adding another mesh before it would shift the picture to a different
        // material.
        if (i == 2) l.AddMesh(n, {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}}, "item_none");
    }
    return l;
}

// Node 0 for the right side, node 1 for the left.
Layout EmotionAnchor()
{
    Layout l;
    l.AddNode("side_r", -1, {-3, 0, 0});
    l.AddNode("side_l", -1, {3, 0, 0});
    return l;
}

// One coloured mesh on node 0 (placed at (5, 5), which the overlay resets)
// and an animation over frames 0..240 for the clips.
Layout EmotionKind()
{
    Layout l;
    const int fx = l.AddNode("fx_top", -1, {5, 5, 0});
    l.AddMesh(fx, {-1, -1, 0}, {1, 1, 0}, {{"BaseColor", {0, 0, 0, 1}}, {"BaseAlpha", {1.0f}}});
    const int anim = l.AddAnimation("fx", 0, 240, 0);
    l.AddTranslation(anim, fx, {{0, {5, 5, 0}}, {240, {5, 5, 0}}});
    return l;
}

// Serves the menu, the portraits and the overlays from one archive. The portraits are declared
// after the models they are bound to and are therefore destroyed before them.
class TalkLayoutTest : public talkui::TalkTest {
protected:
    void SetUp() override
    {
        TalkTest::SetUp();
        Add("adv_menu.zem", ConversationBox());
        Add("adv_plain.zem", ConversationBox(false));
        Add(AdvMenuModel::kItemModel, BigItem());
        Add(CEmotionEffect::kAnchorModel, EmotionAnchor());
        // Every kind but joy.
        for (int kind = 2; kind <= CEmotionEffect::kKindCount; ++kind) {
            // Kind 1 stays out of the archive so that a test can ask for a model that isn't there.
            Add(std::string(CEmotionEffect::GetKindRow(kind)->modelFile), EmotionKind());
        }
        Publish();
        // The model image is looked up in the archive, so building the menu has to wait for
        // Publish.
        menu.Build(Image("adv_menu.zem"));
    }
    void TearDown() override
    {
        // A test may have set a view that lives on its own stack and is gone by now, so the global
        // pointer is cleared before the rest is taken down.
        SetGameStateView(nullptr);
        TalkTest::TearDown();
    }
    pel::zem::Bytes Image(const char* name)
    {
        const std::span<const uint8_t> bytes = pel::CArcMng::GetInstance()->FindEntry(name);
        return pel::zem::Bytes(bytes.data(), bytes.size());
    }
    AdvPortrait& Portrait(int side, const char* layout = "adv_menu.zem")
    {
        // Side 0 is the right one and side 1 the left. Each portrait has its own allocation, so
        // references returned earlier survive when the vector grows. The fixture holds one extra
        // layout at a time: a second call with a layout other than the menu's replaces the model
        // that an earlier portrait was bound to.
        pel::CUIModel* model = menu.GetLayout();
        if (std::string(layout) != "adv_menu.zem") {
            other = std::make_unique<pel::CUIModel>(Image(layout));
            other->UpdateTransforms(nullptr, true);
            model = other.get();
        }
        portraits.push_back(std::make_unique<AdvPortrait>());
        portraits.back()->Bind(side, model, side == 0 ? AdvPortrait::kRightPattern : AdvPortrait::kLeftPattern);
        return *portraits.back();
    }
    std::vector<Kind> Draws(AdvPortrait& p)
    {
        return DrawKinds([&] { p.Draw(*ctx, camera); });
    }
    void Run(CEmotionEffect& e, int frames)
    {
        for (int i = 0; i < frames; ++i) e.Update(1.0f / 60.0f);
    }
    bool Released(const void* model) const
    {
        // Objects handed over for release are destroyed only in TearDown. Their memory can't be
        // reused during the test, so comparing addresses is enough to identify a model.
        return std::find(Deferred().begin(), Deferred().end(), model) != Deferred().end();
    }

    AdvMenuModel menu;
    std::unique_ptr<pel::CUIModel> other;
    std::vector<std::unique_ptr<AdvPortrait>> portraits;
};

TEST_F(TalkLayoutTest, BuildingHidesThePicturesTheCursorTheExpressionsAndTheItem)
{
    pel::CUIModel& box = *menu.GetLayout();
    // The flags are checked on the pos nodes and on their children, because hiding walks down the
    // subtree and marks each node in it.
    for (const char* name :
         {"pos_chara_l", "obj_chara_l", "pos_chara_r", "obj_chara_r", "pos_cursor", "cursor_arrow"}) {
        EXPECT_FALSE(pel::IsNodeVisible(box.FindNode(name), false)) << name;
    }
    EXPECT_TRUE(pel::IsNodeVisible(box.FindNode("pos_heart"), false));
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(menu.GetSelectedExpression(side), 0);
        for (int i = 0; i < AdvMenuModel::kExpressionCount; ++i) {
            pel::CBone* node = menu.GetExpressionNode(side, i);
            ASSERT_EQ(node, box.GetNode(size_t(AdvMenuModel::kExpressionNodes[size_t(side)][size_t(i)])));
            EXPECT_FALSE(pel::IsNodeVisible(node, false));
        }
    }
    // Index 9 is node 45 and not 44, because the expressions skip node 44 on side 0; on side 1
    // they skip node 29 in the same way.
    EXPECT_EQ(menu.GetExpressionNode(0, 9)->GetName(), "n45");
    EXPECT_EQ(menu.GetExpressionNode(1, 9)->GetName(), "n30");
    EXPECT_EQ(menu.GetItemAnchor()->GetName(), "n7");
    EXPECT_FALSE(pel::IsNodeVisible(menu.GetItemAnchor(), false));
    pel::CUIModel& item = *menu.GetItemModel();
    // The item model hangs below n7, so that one anchor switches the whole item on and off. Node 2
    // keeps its own flag set under the hidden anchor and so appears as soon as the anchor does,
    // while nodes 4 and 7 are hidden themselves.
    EXPECT_EQ(item.GetNode(0)->GetParent(), menu.GetItemAnchor());
    EXPECT_FALSE(pel::IsNodeVisible(item.GetNode(4), false));
    EXPECT_FALSE(pel::IsNodeVisible(item.GetNode(7), false));
    EXPECT_TRUE(pel::IsNodeVisible(item.GetNode(2), false));
    EXPECT_EQ(menu.GetItemMaterial(), item.GetMaterial(1));
    EXPECT_FLOAT_EQ(menu.m_frame, 0.0f);

    // The subtree walk: a name no node has changes nothing.
    menu.SetNodeTreeVisible("pos_cursor", true);
    EXPECT_TRUE(pel::IsNodeVisible(box.FindNode("cursor_arrow"), true));
    menu.SetNodeTreeVisible("pos_heart", false);
    EXPECT_FALSE(pel::IsNodeVisible(box.FindNode("pos_heart"), false));
    menu.SetNodeTreeVisible("pos_nothing", false);
    EXPECT_TRUE(pel::IsNodeVisible(box.FindNode("pos_cursor"), false));
}

TEST_F(TalkLayoutTest, OpeningTakesFifteenFramesThenTheIdleLoopRunsSixtyToOneHundredTwenty)
{
    // Opening takes the layout from frame 0 to 30 in 15 steps, 2 layout frames a step, and the
    // last step reports done. A further call reports done again and holds frame 30.
    for (int i = 1; i <= 15; ++i) {
        const bool done = menu.StepOpen(kFrameStep);
        EXPECT_EQ(done, i == 15) << i;
    }
    EXPECT_FLOAT_EQ(menu.m_frame, 30.0f);
    EXPECT_TRUE(menu.StepOpen(kFrameStep));
    EXPECT_FLOAT_EQ(menu.m_frame, 30.0f);
    std::vector<float> frames;
    // Idle moves 1 layout frame a step. From 30, step 89 reaches 119 and step 90 would reach 120,
    // which becomes 60 instead. Sixty steps later it wraps again, and the last step runs on into
    // the next round.
    for (int i = 0; i < 90 + 60 + 1; ++i) {
        menu.StepIdle(kFrameStep);
        frames.push_back(menu.m_frame);
    }
    EXPECT_FLOAT_EQ(frames[0], 31.0f);
    EXPECT_FLOAT_EQ(frames[88], 119.0f);
    EXPECT_FLOAT_EQ(frames[89], 60.0f) << "30..120 once";
    EXPECT_FLOAT_EQ(frames[148], 119.0f);
    EXPECT_FLOAT_EQ(frames[149], 60.0f) << "then 60..120";
    EXPECT_LT(*std::max_element(frames.begin(), frames.end()), 120.0f);

    // The frame reaches the layout through its first animation.
    menu.m_frame = 45.0f;
    menu.ApplyFrame();
    EXPECT_NEAR(menu.GetLayout()->GetNode(1)->m_translation.x(), 45.0f, 1e-3f);
    // The world matrix is checked as well as the local translation, because ApplyFrame has to
    // refresh the transforms after it poses the nodes.
    EXPECT_NEAR(menu.GetLayout()->GetNode(1)->m_world(0, 3), 45.0f, 1e-3f);
}

TEST_F(TalkLayoutTest, TheSelectedExpressionShowsAloneOnItsSideAndRestartsTheLoop)
{
    // Frame 100 lies inside the loop, so finding 60 afterwards proves that showing an expression
    // sends the loop back to its start.
    menu.m_frame = 100.0f;
    menu.SetSelectedExpression(0, 9);
    menu.ShowExpression(0);
    menu.SetSelectedExpression(1, 9);
    menu.ShowExpression(1);
    EXPECT_FLOAT_EQ(menu.m_frame, 60.0f);
    pel::CUIModel& box = *menu.GetLayout();
    for (size_t i = 0; i < box.m_nodes.size(); ++i) {
        // This leaves twenty nodes, ten for each side. Nodes 29 and 44 lie inside the two ranges
        // but are not expressions.
        const bool expression = (i >= 20 && i <= 30 && i != 29) || (i >= 35 && i <= 45 && i != 44);
        if (!expression) continue;
        EXPECT_EQ(pel::IsNodeVisible(box.GetNode(i), false), i == 45 || i == 30) << i;
    }
    menu.SetSelectedExpression(0, 2);
    menu.ShowExpression(0);
    EXPECT_FALSE(pel::IsNodeVisible(box.GetNode(45), false));
    EXPECT_TRUE(pel::IsNodeVisible(box.GetNode(37), false));
    menu.HideExpression(0);
    EXPECT_FALSE(pel::IsNodeVisible(box.GetNode(37), false));
    EXPECT_TRUE(pel::IsNodeVisible(box.GetNode(30), false));

    // Clamped to 0..9; other sides are ignored.
    menu.SetSelectedExpression(0, 12);
    EXPECT_EQ(menu.GetSelectedExpression(0), 9);
    menu.SetSelectedExpression(1, -3);
    EXPECT_EQ(menu.GetSelectedExpression(1), 0);
    menu.SetSelectedExpression(2, 5);
    menu.ShowExpression(2);
    menu.HideExpression(-1);
    EXPECT_EQ(menu.GetSelectedExpression(2), 0);
}

TEST_F(TalkLayoutTest, HidingTheItemKeepsItsPictureForTheNextShowing)
{
    std::vector<FARMMAIN::ItemRow> rows(5);
    rows[3].iconName = "item_icon_turnip";
    const FARMMAIN::ItemTable items(rows);
    FARMMAIN::ItemTable::Use(&items);
    // Takes the table out of use on each way out of the test, a failed assertion included. It is
    // declared after the table, so it runs before the table is destroyed.
    struct Restore {
        ~Restore() { FARMMAIN::ItemTable::Use(nullptr); }
    } restore;
    FARMMAIN::LiveGameStateView view;
    SetGameStateView(&view);
    const int32_t item = 3;
    const std::string name = "item_icon_turnip";
    pel::CTexture* picture = Texture(name);
    const auto drawn = [&] { return DrawKinds([&] { menu.Draw(*ctx, camera); }).size(); };
    const size_t bare = drawn();

    menu.ShowItem(item);
    EXPECT_TRUE(pel::IsNodeVisible(menu.GetItemAnchor(), false));
    // This is a reference into the material, so the checks further down see what later ShowItem
    // calls do to the same binding.
    const pel::MaterialSampler& binding = menu.GetItemMaterial()->m_textures.front();
    EXPECT_EQ(binding.texture, picture);
    EXPECT_EQ(binding.textureName, name);
    // The two extra draws are the item's two meshes. Counting against the bare box keeps the check
    // independent of how much the box itself draws.
    EXPECT_EQ(drawn(), bare + 2);

    menu.ShowItem(-1);
    EXPECT_FALSE(pel::IsNodeVisible(menu.GetItemAnchor(), false));
    EXPECT_EQ(binding.texture, picture);
    EXPECT_EQ(binding.textureName, name);
    EXPECT_EQ(drawn(), bare);
    // Another negative id shows the item again, as it was.
    menu.ShowItem(-2);
    EXPECT_TRUE(pel::IsNodeVisible(menu.GetItemAnchor(), false));
    EXPECT_EQ(binding.texture, picture);
    EXPECT_EQ(drawn(), bare + 2);
}

TEST_F(TalkLayoutTest, EachSideFindsItsQuadAndALayoutWithoutOneDrawsNothing)
{
    AdvPortrait& right = Portrait(0);
    AdvPortrait& left = Portrait(1);
    ASSERT_NE(right.GetQuad(), nullptr);
    ASSERT_NE(left.GetQuad(), nullptr);
    EXPECT_EQ(right.GetQuad()->m_node->GetName(), "obj_chara_r");
    EXPECT_EQ(left.GetMaterialName().find("_chara_l") != std::string::npos, true);
    EXPECT_FALSE(right.IsLeft());
    EXPECT_TRUE(left.IsLeft());
    EXPECT_EQ(right.GetEmotion()->GetSide(), 0);
    EXPECT_EQ(left.GetEmotion()->GetSide(), 1);
    ASSERT_NE(right.GetSpriteRenderer(), nullptr);

    AdvPortrait& plain = Portrait(0, "adv_plain.zem");
    EXPECT_EQ(plain.GetQuad(), nullptr);
    EXPECT_TRUE(plain.GetMaterialName().empty());
    Texture("adv_026_00_usually");
    plain.SetPicture(GetPortraitName(0));
    // The first call moves the clock to 15 and the second writes the alpha for it, so the picture
    // is fully faded in. It is the missing quad that keeps it from being drawn, not a missing
    // picture or an alpha of 0.
    plain.StepAppear(15.0f);
    plain.StepAppear(1.0f);
    EXPECT_TRUE(Draws(plain).empty());
}

TEST_F(TalkLayoutTest, APictureTheCacheLacksDrawsItsPlaceholder)
{
    pel::CTexture* tofu = Texture("tofu");
    // The fallback is global and the tofu texture goes away with the fixture, so the previous
    // fallback is remembered here and put back at the end.
    pel::CTexture* previous = pel::GetTextureFallback();
    pel::SetTextureFallback(tofu);
    pel::CTexture* shy = Texture("adv_026_00_shy");
    AdvPortrait& p = Portrait(0);
    EXPECT_TRUE(Draws(p).empty()) << "no picture yet";
    p.SetPicture(GetPortraitName(198));
    EXPECT_EQ(p.GetTexture(), shy);
    // No fade step has run, so the alpha still has its starting value of 0 and the draw is made
    // all the same. Having a texture is what counts here.
    EXPECT_EQ(Draws(p), (std::vector<Kind>{Kind::Draw}));
    p.SetPicture("adv_099_00_missing");
    EXPECT_EQ(p.GetTexture(), tofu);
    EXPECT_EQ(Draws(p), (std::vector<Kind>{Kind::Draw}));
    p.ClearPicture();
    EXPECT_TRUE(Draws(p).empty());
    pel::SetTextureFallback(previous);
}

TEST_F(TalkLayoutTest, FadesRunFifteenFramesInAndThirtyOutAndTheTintFollowsTheSpeaker)
{
    AdvPortrait& p = Portrait(0);
    EXPECT_FLOAT_EQ(p.GetTintAlpha().a, 0.0f);
    std::vector<float> in;
    // The bound of 40 ends the loop even if the done flag is not set, so a broken fade fails on
    // the step count instead of hanging the test.
    while (!p.m_appearDone && in.size() < 40) {
        p.StepAppear(kFrameStep);
        in.push_back(p.GetTintAlpha().a);
    }
    // The first step shows the clock's 0; once the clock has run 15
    // frames the picture is whole.
    ASSERT_EQ(in.size(), 16u);
    EXPECT_FLOAT_EQ(in[0], 0.0f);
    EXPECT_FLOAT_EQ(in[14], 14.0f / 15.0f);
    EXPECT_FLOAT_EQ(in[15], 1.0f);
    p.StepAppear(kFrameStep);
    EXPECT_FLOAT_EQ(p.GetTintAlpha().a, 1.0f);

    std::vector<float> out;
    // Fading out moves the clock before it writes the alpha, so the first step already shows 29/30
    // and 30 steps are enough. Fading in writes first and needs 16 steps for its 15 frames.
    while (!p.m_leaveDone && out.size() < 40) {
        p.StepLeave(kFrameStep);
        out.push_back(p.GetTintAlpha().a);
    }
    ASSERT_EQ(out.size(), 30u);
    EXPECT_FLOAT_EQ(out[0], 1.0f - 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(out[29], 0.0f);
    EXPECT_FLOAT_EQ(p.m_fadeClock, 0.0f);

    // While leave is done the clock stands.
    p.m_appearDone = false;
    for (int i = 0; i < 5; ++i) p.StepAppear(kFrameStep);
    EXPECT_FLOAT_EQ(p.m_fadeClock, 0.0f);
    EXPECT_FLOAT_EQ(p.GetTintAlpha().a, 0.0f);

    // SetTint replaces red, green and blue only. The alpha belongs to the fades and stays at 0
    // through both calls.
    p.SetTint(AdvPortrait::kActiveTint);
    EXPECT_FLOAT_EQ(p.GetTintAlpha().r, 1.0f);
    p.SetTint(AdvPortrait::kInactiveTint);
    EXPECT_FLOAT_EQ(p.GetTintAlpha().g, 0.5f);
    EXPECT_FLOAT_EQ(p.GetTintAlpha().b, 0.5f);
    EXPECT_FLOAT_EQ(p.GetTintAlpha().a, 0.0f);
}

TEST_F(TalkLayoutTest, TheLeftPictureIsTheRightOneMirroredAndBothScaleToTheQuad)
{
    const Eigen::Matrix4f right = Portrait(0).ComputeMatrix();
    const Eigen::Matrix4f left = Portrait(1).ComputeMatrix();
    // The quad is 2 by 1 and stands at (3, 2), so the picture point (0.5, 0.5) lands at x = 2 *
    // 0.5 + 3 = 4 and y = -0.5 + 2 = 1.5. The negative y scale reverses the picture's vertical
    // direction.
    Eigen::Matrix4f wantRight = Eigen::Matrix4f::Identity();
    wantRight(0, 0) = 2.0f;
    wantRight(1, 1) = -1.0f;
    wantRight(0, 3) = 3.0f;
    wantRight(1, 3) = 2.0f;
    EXPECT_TRUE(right.isApprox(wantRight, 1e-5f)) << right;
    // This is a half turn about y applied after the placement: x and z change sign and y stays.
    // The point that lands at x 4 on the right lands at -4 on the left, though both quads stand at
    // x 3 in the layout.
    Eigen::Matrix4f wantLeft = wantRight;
    wantLeft.col(0) = -wantRight.col(0);
    wantLeft.col(2) = -wantRight.col(2);
    wantLeft(0, 3) = -3.0f;
    EXPECT_TRUE(left.isApprox(wantLeft, 1e-5f)) << left;

    // The draw takes the pass's view-projection after it.
    AdvPortrait& p = Portrait(1);
    Texture("adv_024_00_joy");
    p.SetPicture(GetPortraitName(232));
    Log().Clear();
    p.Draw(*ctx, camera);
    EXPECT_TRUE(p.GetMatrix().isApprox(wantLeft, 1e-5f));
}

TEST_F(TalkLayoutTest, TheSadOverlayIsDrawnBehindItsPictureAndTheOthersInFront)
{
    Texture("adv_026_00_usually");
    AdvPortrait& p = Portrait(0);
    p.SetPicture(GetPortraitName(0));
    // Indexed draws come from the overlay and the plain one is the picture, so their order in the
    // log shows which lies on top. Kind 3 is the sad one.
    p.GetEmotion()->Play(3, &p.GetTintAlpha(), nullptr);
    EXPECT_EQ(Draws(p), (std::vector<Kind>{Kind::DrawIndexed, Kind::Draw}));
    p.GetEmotion()->Play(2, &p.GetTintAlpha(), nullptr);
    EXPECT_EQ(Draws(p), (std::vector<Kind>{Kind::Draw, Kind::DrawIndexed}));

    // The pictures option off: nothing is drawn, the fades still run.
    p.m_drawEnabled = false;
    EXPECT_TRUE(Draws(p).empty());
    p.StepAppear(5.0f);
    // The second step writes the alpha from the 5 frames already on the clock and then moves it
    // on, hence 5/15 and not 6/15.
    p.StepAppear(kFrameStep);
    EXPECT_FLOAT_EQ(p.GetTintAlpha().a, 5.0f / 15.0f);
    p.Update(1.0f / 60.0f);
    EXPECT_TRUE(p.GetEmotion()->IsRunning());
}

TEST_F(TalkLayoutTest, PlayHangsTheKindOnItsSideMovesItAndPlaysItsSound)
{
    struct Case {
        int kind;
        int side;
        float x;
        float y;
    };
    // Offsets count in hundredths: x 30 gives 0.3, y 40 gives -0.4 because the sign is reversed,
    // and scale 50 gives 0.5 on x and y but leaves z at 1. Kind 3 takes no y offset.
    const Case cases[] = {{2, 0, 0.3f, -0.4f}, {3, 1, 0.3f, 0.0f}, {6, 1, 0.3f, -0.4f}};
    for (const Case& c : cases) {
        CEmotionEffect e(c.side);
        pel::Color4f tint{0.5f, 0.25f, 0.75f, 0.6f};
        const CAdvScene::EmotionOffset offset{30.0f, 40.0f, 50.0f};
        // Uses up earlier sounds of this id, so the count after Play covers that call alone.
        Sounds(uint32_t(CEmotionEffect::GetKindRow(c.kind)->seId));
        e.Play(c.kind, &tint, &offset);
        ASSERT_TRUE(e.IsRunning()) << c.kind;
        EXPECT_EQ(e.GetKind(), c.kind);
        EXPECT_EQ(Sounds(uint32_t(CEmotionEffect::GetKindRow(c.kind)->seId)), 1) << c.kind;
        pel::CUIShopModel& model = *e.GetKindModel();
        // The side doubles as a node index in the anchor model. The kind's own node loses its (5,
        // 5) placement, so the anchor and the offset alone decide where the overlay stands.
        EXPECT_EQ(model.m_root.GetParent(), e.GetAnchorModel()->GetNode(size_t(c.side)));
        EXPECT_TRUE(model.GetNode(0)->m_translation.isZero());
        EXPECT_FLOAT_EQ(model.m_root.m_translation.x(), c.x);
        EXPECT_FLOAT_EQ(model.m_root.m_translation.y(), c.y) << c.kind;
        EXPECT_FLOAT_EQ(model.m_root.m_scale.x(), 0.5f);
        EXPECT_FLOAT_EQ(model.m_root.m_scale.y(), 0.5f);
        EXPECT_FLOAT_EQ(model.m_root.m_scale.z(), 1.0f);
        ASSERT_TRUE(model.m_alphaQuery);
        // The alpha changes after Play and the query returns the new value, so the overlay reads
        // the caller's colour through the pointer and follows a fade without being played again.
        // The colour therefore has to stay alive while the overlay is in use.
        tint.a = 0.25f;
        EXPECT_FLOAT_EQ(model.m_alphaQuery(), 0.25f);
        ASSERT_NE(model.FindClip("Repeat"), nullptr);
        EXPECT_FLOAT_EQ(model.FindClip("Leave")->end, CEmotionEffect::GetKindRow(c.kind)->clips[2].end);
        EXPECT_TRUE(model.FindClip("Repeat")->loop);
        e.Update(1.0f / 60.0f);
        EXPECT_TRUE(model.FindClip("Appear")->running);
        // The draw carries the picture's colour into the kind's materials.
        Log().Clear();
        e.Draw(*ctx, camera);
        // The layout gives this material a black BaseColor, so the values found here can only have
        // come from the tint.
        const float* colour = pel::FindNamedParameter(model.GetMaterial(0), "BaseColor", -1);
        ASSERT_NE(colour, nullptr);
        EXPECT_FLOAT_EQ(colour[0], 0.5f);
        EXPECT_FLOAT_EQ(colour[1], 0.25f);
        EXPECT_FLOAT_EQ(colour[2], 0.75f);
        EXPECT_EQ(Log().Draws().size(), 1u);
    }
}

TEST_F(TalkLayoutTest, AppearGivesWayToTheLoopAndStoppingDuringItPlaysLeaveThenReleases)
{
    CEmotionEffect e(0);
    e.Play(2, nullptr, nullptr);
    pel::CUIShopModel* anchor = e.GetAnchorModel();
    pel::CUIShopModel* model = e.GetKindModel();
    // Forty updates outlast Appear. The hundred after them show that Repeat goes on looping
    // although the effect has no state left to drive it.
    Run(e, 40);
    EXPECT_FALSE(e.HasState()) << "Appear over: the loop runs by itself";
    EXPECT_TRUE(model->FindClip("Repeat")->running);
    EXPECT_FALSE(model->FindClip("Appear")->running);
    Run(e, 100);
    EXPECT_TRUE(model->FindClip("Repeat")->running);

    e.Play(2, nullptr, nullptr);
    EXPECT_TRUE(Released(anchor) && Released(model)) << "a new play replaces both models";
    anchor = e.GetAnchorModel();
    model = e.GetKindModel();
    Run(e, 10);
    EXPECT_TRUE(model->FindClip("Appear")->running);
    // This stop comes while Appear is still running. It gives up the kind at once, but the effect
    // counts as running until Leave is over, and both models are kept until then and handed over
    // for release afterwards.
    e.Stop(false);
    EXPECT_EQ(e.GetKind(), CEmotionEffect::kNoKind);
    EXPECT_TRUE(e.IsRunning());
    Run(e, 2);
    EXPECT_TRUE(model->FindClip("Leave")->running);
    EXPECT_FALSE(Released(model));
    Run(e, 25);
    EXPECT_FALSE(e.IsRunning());
    EXPECT_TRUE(Released(anchor));
    EXPECT_TRUE(Released(model));
    Log().Clear();
    e.Draw(*ctx, camera);
    EXPECT_TRUE(Log().Draws().empty());

    e.Play(5, nullptr, nullptr);
    model = e.GetKindModel();
    // Stop(true) skips Leave and hands the model over at once. A further stop and an update are
    // accepted with nothing running.
    e.Stop(true);
    EXPECT_FALSE(e.IsRunning());
    EXPECT_TRUE(Released(model));
    e.Stop(false);
    e.Update(1.0f / 60.0f);
}

TEST_F(TalkLayoutTest, AMissingKindModelOrAnUnknownKindStartsNothing)
{
    CEmotionEffect e(0);
    Sounds(uint32_t(CEmotionEffect::GetKindRow(1)->seId));
    // Kind 1 has a row with a sound but no model in the archive. The missing model stops the whole
    // play, so the sound must not start either.
    e.Play(1, nullptr, nullptr);
    EXPECT_FALSE(e.IsRunning());
    EXPECT_EQ(e.GetKind(), CEmotionEffect::kNoKind);
    EXPECT_EQ(Sounds(uint32_t(CEmotionEffect::GetKindRow(1)->seId)), 0);
    // These numbers have no row at all, so Play has to give up before it reads a model name or a
    // sound from one.
    for (int kind : {0, 7, -1}) {
        e.Play(kind, nullptr, nullptr);
        EXPECT_FALSE(e.IsRunning()) << kind;
        EXPECT_EQ(CEmotionEffect::GetKindRow(kind), nullptr);
    }
    e.Update(1.0f / 60.0f);
    Log().Clear();
    e.Draw(*ctx, camera);
    EXPECT_TRUE(Log().Draws().empty());
}

TEST(PortraitTable, NamesRunByIndexAndTwoHundredThirtyFiveIsNone)
{
    struct Case {
        int32_t index;
        const char* name;
    };
    const Case cases[] = {
        {0, "adv_026_00_usually"},   {6, "adv_026_00_marriage"}, {13, "adv_037_00_marriage"},
        {18, "adv_023_00_usually"},  {30, "adv_028_00_exception"}, {98, "adv_031_00_usually"},
        {116, "adv_030_00_trouble"}, {143, "adv_021_00_angry"},  {198, "adv_026_00_shy"},
        {220, "adv_031_00_exception"}, {224, "adv_040_00_joy"},  {230, "adv_045_00_joy"},
        {231, "adv_024_00_usually"}, {232, "adv_024_00_joy"},    {233, "adv_024_00_sad"},
        {234, "adv_024_00_trouble"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetPortraitName(c.index), c.name) << c.index;
    // No picture, a negative index and one far too large are treated alike: an empty name and
    // character -1.
    for (int32_t index : {kNoPortrait, -1, 1000}) {
        EXPECT_EQ(GetPortraitName(index), "");
        EXPECT_EQ(GetPortraitCharacter(index), -1);
    }
    for (int32_t i = 0; i < kPortraitCount; ++i) {
        const std::string name = GetPortraitName(i);
        // A search with rfind from position 0 can match only at the very start, which makes it a
        // prefix test.
        ASSERT_EQ(name.rfind("adv_", 0), 0u) << i;
        // The prefix "adv_" and a three-digit number take up 7 characters, so the fixed part
        // "_00_" has to start at position 7.
        EXPECT_EQ(name.substr(7, 4), "_00_") << i;
    }
}

TEST(PortraitTable, OffsetRowsFollowTheCharacterAndTheRuleCombinesThemWithTheCaller)
{
    struct Row {
        int32_t index;
        float x, y, scale;
    };
    const Row rows[] = {
        {18, 10, 100, 95},  {143, 0, -160, 110}, {141, 0, -80, 110}, {220, -60, -80, 0}, {216, 0, -80, 0},
        {224, 0, 40, 95},   {42, 10, 100, 95},   {0, 0, -30, 0},     {133, 0, -150, 110}, {56, 0, -50, 0},
        {94, 90, 0, 0},     {59, 0, 0, 110},     {191, 0, -20, 0},   {14, 0, 0, 0},      {kNoPortrait, 0, 0, 0},
    };
    // The rows can differ between close indices: 141 has y -80 and 143 has y -160, so a lookup
    // that is off by a little shows up here.
    for (const Row& r : rows) {
        const CAdvScene::EmotionOffset o = GetEmotionOffsetRow(r.index);
        EXPECT_FLOAT_EQ(o.x, r.x) << r.index;
        EXPECT_FLOAT_EQ(o.y, r.y) << r.index;
        EXPECT_FLOAT_EQ(o.scale, r.scale) << r.index;
    }
    struct Rule {
        int32_t index;
        CAdvScene::EmotionOffset caller;
        CAdvScene::EmotionOffset want;
    };
    // Offsets are added: 10 + (-160) = -150. Scales are percentages and multiply when both are
    // non-zero: 200 * 95 / 100 = 190. If one of them is 0, the other is taken unchanged.
    const Rule rules[] = {
        {143, {5, 10, 0}, {5, -150, 110}},   // a caller's 0 takes the row's percent
        {143, {0, 0, 50}, {0, -160, 55}},    // 50 of 110
        {18, {-10, 0, 200}, {0, 100, 190}},
        {0, {1, 2, 50}, {1, -28, 50}},       // a row of 0 scales nothing
        {kNoPortrait, {1, 2, 3}, {1, 2, 3}}, // no picture: as given
        {-4, {1, 2, 0}, {1, 2, 0}},
    };
    for (const Rule& r : rules) {
        const CAdvScene::EmotionOffset o = ApplyEmotionOffsetRow(r.index, r.caller);
        EXPECT_FLOAT_EQ(o.x, r.want.x) << r.index;
        EXPECT_FLOAT_EQ(o.y, r.want.y) << r.index;
        EXPECT_FLOAT_EQ(o.scale, r.want.scale) << r.index << " " << r.caller.scale;
    }
}

TEST(TalkMatrices, ProductsApplyTheFirstThenTheSecond)
{
    Eigen::Matrix4f move = Eigen::Matrix4f::Identity();
    move(0, 3) = 2.0f;
    const Eigen::Matrix4f scale = MatrixScale3(3.0f, 4.0f, 5.0f);
    EXPECT_TRUE(scale.diagonal().isApprox(Eigen::Vector4f(3, 4, 5, 1)));
    EXPECT_TRUE(scale.col(3).head<3>().isZero());
    const Eigen::Vector4f p(1, 1, 1, 1);
    // Scaling first gives x = 1 * 3 + 2 = 5, moving first gives (1 + 2) * 3 = 9. These are column
    // vectors, so the matrix applied first stands on the right and the result equals the second
    // argument times the first.
    EXPECT_TRUE((MatrixMultiply4x4(scale, move) * p).isApprox(Eigen::Vector4f(5, 4, 5, 1)));
    EXPECT_TRUE((MatrixMultiply4x4(move, scale) * p).isApprox(Eigen::Vector4f(9, 4, 5, 1)));

    const Eigen::Matrix4f turn = MatrixRotationY(std::numbers::pi_v<float> / 2.0f);
    // Stored as the rows (cos, 0, sin), (0, 1, 0), (-sin, 0, cos) of row vectors.
    EXPECT_NEAR(turn(0, 0), 0.0f, 1e-6f);
    // Column 0 is (0, 0, 1), so a quarter turn takes the x axis to z. The two sine entries have
    // opposite signs, so a transposed matrix would fail here.
    EXPECT_NEAR(turn(2, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(turn(0, 2), -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(turn(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(turn(3, 3), 1.0f);
    // At a half turn the sine is about 0, so this checks the cosine entries alone. Both x and z
    // change sign, the same turn that the left portrait's matrix shows.
    const Eigen::Matrix4f half = MatrixRotationY(std::numbers::pi_v<float>);
    EXPECT_NEAR(half(0, 0), -1.0f, 1e-6f);
    EXPECT_NEAR(half(2, 2), -1.0f, 1e-6f);
}

} // namespace
