/*
 * Attaches labels to a small loaded layout and checks where the text lands, how it is clipped and
 * what happens when the model goes away first. Setup hangs a font node under the named anchor node
 * and takes a rectangle from a mesh. Text and colour changes mark the label dirty, Update places
 * the font node by text and alignment and clears the mark, and Draw emits the draw whose scissor
 * the tests read from the headless log. The last tests hand a model over for deferred release with
 * hooks swapped in, which have to be put back afterwards.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "render/draw2d/cbitmapfont.h"
#include "fontparam/fontparamwriter.h"
#include "render/model/cbone.h"
#include "sys/base/log.h"
#include "sys/releasedeferred.h"
#include "sys/string/messagetext.h"
#include "ui/cuilabel.h"
#include "uifixture.h"

namespace uitest {
namespace {

using pel::CUILabel;
using pel::uilayout::Layout;

// "title_frame" holds the first mesh naming "title"; "lonely" has none
// and names no mesh; "last" holds the model's last mesh.
Layout LblLayout()
{
    Layout l;
    l.AddMesh(l.AddNode("other"), {5, 5, 0}, {6, 6, 0});
    const int title = l.AddNode("title");
    // title itself has no mesh; its two children match by name and the first wins. other comes
    // earlier and last later, so taking simply the first or last mesh of the model would give a
    // different rectangle.
    l.AddMesh(l.AddNode("title_frame", title), {0, 0, 0}, {100, 20, 0});
    l.AddMesh(l.AddNode("title_frame2", title), {1, 1, 0}, {2, 2, 0});
    l.AddNode("lonely");
    l.AddMesh(l.AddNode("last"), {-1, -2, 0}, {3, 4, 0});
    return l;
}

std::u16string LblMessage(uint32_t id, void*) { return u"message " + std::u16string(1, char16_t(u'0' + id)); }

class LblTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // One advance of 12 pixels for every glyph: three make 36, 40 with the
        // font's margins.
        std::vector<pel::fontw::Glyph> glyphs;
        for (char16_t c : std::u16string(u"abcdefghijklmnopqrstuvwxyz 0123456789")) {
            // The advance is stored in sixteenths of a pixel: 12 << 4 is 192, which reads back as
            // 12.
            glyphs.push_back({c, 0, 0, 10, 20, 0, 0, 12 << 4});
        }
        fontData = pel::fontw::BuildFontParams(false, glyphs);
        // font holds a bare pointer into fontData, so the vector must stay alive and unchanged
        // while labels use the font.
        font.data = fontData.data();
        font.dataSize = fontData.size();
        font.capacity = 64;
        font.texture = Texture("label_atlas");
        font.compact = 0;
        model = &Load(LblLayout());
    }
    void TearDown() override
    {
        // The source is registered outside the fixture; left in place it would outlast this test
        // and could give text where the message test expects none.
        RemoveMessageTextSource(&LblMessage, nullptr);
        // The label goes before the models: the base TearDown frees them, and the label's font
        // node hangs in one of their trees.
        label.reset();
        UITest::TearDown();
    }
    std::vector<pel::gfx::ScissorRect> LastScissors()
    {
        const auto draws = Log().Draws();
        return draws.empty() ? std::vector<pel::gfx::ScissorRect>{} : draws.back().pipeline.scissors;
    }

    std::vector<uint8_t> fontData;
    pel::BitmapFontDesc font;
    pel::CUIModel* model = nullptr;
    std::unique_ptr<CUILabel> label = std::make_unique<CUILabel>();
};

TEST_F(LblTest, SetupTakesTheFirstMeshNamingTheAnchorElseTheLast)
{
    label->Setup(model, "title", font);
    EXPECT_EQ(label->m_anchorNode, model->FindNode("title"));
    ASSERT_NE(label->m_fontNode, nullptr);
    EXPECT_EQ(label->m_fontNode->GetParent(), model->FindNode("title"));
    EXPECT_EQ(label->m_fontNode->GetName(), "");
    EXPECT_EQ(label->GetNode(), label->m_fontNode);
    EXPECT_FLOAT_EQ(label->m_fontNode->m_translation.z(), -1.0f);
    EXPECT_TRUE(label->IsClipEnabled());
    // The rectangle is x, y, width, height of the mesh box (0,0)-(100,20). The clip rectangle
    // below has y turned over: -(y + height) = -20. In the box test further down the same rule
    // gives -(-0.5 + 1) = -0.5.
    EXPECT_EQ(std::vector<float>(label->m_rect, label->m_rect + 4), (std::vector<float>{0, 0, 100, 20}));
    EXPECT_EQ(std::vector<float>(label->m_fontNode->m_clipRect, label->m_fontNode->m_clipRect + 4),
              (std::vector<float>{0, -20, 100, 20}));

    CUILabel lonely;
    lonely.Setup(model, "lonely", font);
    // No mesh names lonely, so the last mesh is used: (-1,-2)-(3,4) gives width 4 and height 6.
    EXPECT_EQ(std::vector<float>(lonely.m_rect, lonely.m_rect + 4), (std::vector<float>{-1, -2, 4, 6}));
}

TEST_F(LblTest, AModelWithoutMeshesKeepsAZeroRectangle)
{
    Layout bare;
    bare.AddNode("title");
    pel::CUIModel& empty = Load(bare);
    label->Setup(&empty, "title", font);
    ASSERT_NE(label->m_fontNode, nullptr);
    EXPECT_EQ(std::vector<float>(label->m_rect, label->m_rect + 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(LblTest, TheAlignmentPlacesTheTextInItsRectangle)
{
    label->Setup(model, "title", font);
    label->SetTextNarrow("abc"); // 40 wide
    const struct {
        int flags;
        float x;
    } cases[] = {{0x01, 0.0f}, {0x02, 60.0f}, {0x00, 30.0f}};
    // The rectangle is 100 wide and the text 40: 0x01 puts it at the left, 0x02 at 100 - 40 = 60,
    // and with neither bit it is centred at (100 - 40) / 2 = 30. The translation is written by
    // Update, so each case needs one before the check.
    for (const auto& c : cases) {
        label->SetAlign(c.flags);
        label->Update();
        EXPECT_FLOAT_EQ(label->m_fontNode->m_translation.x(), c.x) << c.flags;
        EXPECT_FLOAT_EQ(label->m_fontNode->m_translation.z(), -1.0f);
        EXPECT_FALSE(label->m_labelFlags & CUILabel::kLabelDirty);
    }
    // Vertically: 0x08 at the top, otherwise centred.
    label->SetAlign(0x08);
    label->Update();
    EXPECT_FLOAT_EQ(label->m_fontNode->m_translation.y(), 20.0f);
    label->SetAlign(0x04);
    label->Update();
    const float lineHeight = label->m_fontNode->m_font->m_lineHeight;
    // The text block is the line height plus 4 of margin, and y is its top edge. With a line
    // height of 12, a block of 16 in 20 leaves 4 spare, so the top sits at 18 = (20 + 12 + 4) / 2.
    EXPECT_FLOAT_EQ(label->m_fontNode->m_translation.y(), (20.0f + lineHeight + 4.0f) / 2.0f);
}

TEST_F(LblTest, OwnTextMarksDirtyLineSpacingDoesNot)
{
    label->Setup(model, "title", font);
    label->SetTextW(u"ab");
    label->Update();
    // The label gets its own string back. The text has to survive that, and the label turns dirty
    // though nothing changed.
    label->AssignText(label->m_text);
    EXPECT_TRUE(label->m_labelFlags & CUILabel::kLabelDirty);
    EXPECT_EQ(label->m_text, u"ab");
    label->Update();
    label->SetLineSpacing(4.0f);
    EXPECT_FALSE(label->m_labelFlags & CUILabel::kLabelDirty);
    EXPECT_FLOAT_EQ(label->GetLineHeight(), label->m_fontNode->m_font->m_lineHeight + 4.0f);
    label->SetColor(1, 0, 0, 1);
    EXPECT_TRUE(label->m_labelFlags & CUILabel::kLabelDirty);
    label->Invalidate();
    // Invalidate takes the dirty flag away; SetColor had set it just above.
    EXPECT_FALSE(label->m_labelFlags & CUILabel::kLabelDirty);
}

TEST_F(LblTest, NothingIsDrawnUnderAHiddenAncestorAndClippingOffScissorsTheBackBuffer)
{
    label->Setup(model, "title", font);
    label->SetTextNarrow("abc");
    label->Update();
    pel::SetNodeVisible(model->FindNode("title"), false);
    const size_t before = DrawCount();
    label->Draw(*ctx, camera);
    EXPECT_EQ(DrawCount(), before);
    pel::SetNodeVisible(model->FindNode("title"), true);
    label->SetClipEnabled(false);
    // The scissor is recorded with the draw, so it has to be applied first. With clipping off it
    // covers the whole 1920 x 1080 buffer.
    label->m_fontNode->ApplyScissor(*ctx);
    label->Draw(*ctx, camera);
    ASSERT_EQ(DrawCount(), before + 1);
    const auto scissors = LastScissors();
    ASSERT_EQ(scissors.size(), 1u);
    EXPECT_EQ(scissors[0].left, 0);
    EXPECT_EQ(scissors[0].top, 0);
    EXPECT_EQ(scissors[0].right, 1920);
    EXPECT_EQ(scissors[0].bottom, 1080);
}

TEST_F(LblTest, ABoxSetsTheRectangleAndClippingScissorsItThroughTheCamera)
{
    label->Setup(model, "title", font);
    label->SetTextNarrow("abc");
    label->Update();
    const float box[6] = {-1.0f, -0.5f, 0.0f, 1.0f, 0.5f, 3.0f};
    // The box is min x, y, z and then max x, y, z; z plays no part. Width is 1 - (-1) = 2 and
    // height 0.5 - (-0.5) = 1.
    label->SetRectFromBox(box);
    EXPECT_FLOAT_EQ(label->m_rect[0], -1.0f);
    EXPECT_FLOAT_EQ(label->m_rect[1], -0.5f);
    EXPECT_FLOAT_EQ(label->m_rect[2], 2.0f);
    EXPECT_FLOAT_EQ(label->m_rect[3], 1.0f);
    EXPECT_FLOAT_EQ(label->m_fontNode->m_clipRect[1], -0.5f);
    label->SetClipEnabled(true);
    label->m_fontNode->ApplyScissor(*ctx);
    label->Draw(*ctx, camera);
    const auto scissors = LastScissors();
    ASSERT_EQ(scissors.size(), 1u);
    // 100 pixels a unit about the centre of the 1920 x 1080 back buffer.
    EXPECT_EQ(scissors[0].left, 960 - 100);
    EXPECT_EQ(scissors[0].top, 540 - 50);
    EXPECT_EQ(scissors[0].right, 960 + 100);
    EXPECT_EQ(scissors[0].bottom, 540 + 50);
}

TEST_F(LblTest, AClipPastTheTargetIsCutToItAndANaNClipClipsNothing)
{
    label->Setup(model, "title", font);
    label->SetTextNarrow("abc");
    label->Update();
    label->SetClipEnabled(true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        std::array<float, 6> box;
        int32_t left, top, right, bottom;
    };
    // A NaN in the box opens the whole target. A box growing right and up from the origin starts
    // at the centre, so it covers x 960-1920 and y 0-540. Huge values must be cut to the target
    // before they become int32_t, since converting a float out of that range is undefined.
    for (const Row& row : {Row{{nan, 0, 0, 1, 1, 0}, 0, 0, 1920, 1080}, Row{{0, 0, 0, 1, nan, 0}, 0, 0, 1920, 1080},
                           Row{{0, 0, 0, 1e30f, 1e30f, 0}, 960, 0, 1920, 540},
                           Row{{-1e12f, -1e12f, 0, 1e12f, 1e12f, 0}, 0, 0, 1920, 1080},
                           // Scaled past the float range; an infinite width
                           // meets the parent's zeros and gives NaN.
                           Row{{0, 0, 0, 1e38f, 1, 0}, 960, 440, 1920, 540},
                           Row{{0, 0, 0, inf, 1, 0}, 0, 0, 1920, 1080}}) {
        SCOPED_TRACE(row.box[0]);
        label->SetRectFromBox(row.box.data());
        label->m_fontNode->ApplyScissor(*ctx);
        label->Draw(*ctx, camera);
        const auto scissors = LastScissors();
        ASSERT_EQ(scissors.size(), 1u);
        EXPECT_EQ(scissors[0].left, row.left);
        EXPECT_EQ(scissors[0].top, row.top);
        EXPECT_EQ(scissors[0].right, row.right);
        EXPECT_EQ(scissors[0].bottom, row.bottom);
    }
}

TEST_F(LblTest, SetMessageShowsTheInstalledSourcesText)
{
    label->Setup(model, "title", font);
    label->SetMessage(3);
    EXPECT_EQ(label->m_text, u"");
    SetMessageTextSource(&LblMessage, nullptr);
    label->SetMessage(3);
    EXPECT_EQ(label->m_text, u"message 3");
}

TEST_F(LblTest, ALabelWithoutAModelHasNoFontNode)
{
    label->Setup(nullptr, "title", font);
    // Later calls have to bear the missing font node; the line height then reads 0.
    EXPECT_EQ(label->m_fontNode, nullptr);
    label->SetTextNarrow("x");
    label->Update();
    label->Draw(*ctx, camera);
    EXPECT_FLOAT_EQ(label->GetLineHeight(), 0.0f);
}


// What a deferred releaser is given: the object and the function that deletes it. Keeping both
// lets a test inspect the handed model and delete it at a chosen moment.
struct HandOver {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
};
// The hooks are plain function pointers and cannot capture, so what they record goes into globals
// that must be cleared before they are read.
std::vector<HandOver> g_lblHandOvers;
void LblQueue(const void*, void* object, void (*destroy)(void*)) { g_lblHandOvers.push_back({object, destroy}); }
std::vector<std::string> g_lblStrict;
void LblStrict(const char* tag, const char* text) { g_lblStrict.push_back(std::string(tag) + ": " + text); }
std::vector<std::string> g_lblLines;
void LblCapture(const char* tag, const char* text) { g_lblLines.push_back(std::string(tag) + ": " + text); }

// A model handed over while a label that outlives it still hangs its font
// node there: the hand-over takes the node out on the giving thread, so the
// label's own deletion later touches nothing the release thread deletes.
// The program logs one line; the tests' hook is told, naming the label.
TEST_F(LblTest, AHandOverTakesALiveLabelsNodeOutOfTheModelAndNamesTheLabel)
{
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "under the tests' hook" : "as in the program");
        g_lblHandOvers.clear();
        g_lblStrict.clear();
        g_lblLines.clear();
        auto owned = std::make_unique<pel::CUIModel>(pel::zem::Bytes(*images.back()));
        owned->m_name = "title.zem";
        pel::CUIModel* handed = owned.get();
        auto live = std::make_unique<CUILabel>();
        live->Setup(handed, "title", font);
        live->SetTextNarrow("hello");
        ASSERT_EQ(live->m_fontNode->GetParent(), handed->FindNode("title"));

        pel::SetDeferredReleaser(&LblQueue);
        const pel::log::StrictHook previousHook = pel::log::SetStrictHook(strict ? &LblStrict : nullptr);
        const pel::log::Capture previousCapture = pel::log::SetCapture(&LblCapture);
        // release() gives up ownership, yet handed stays valid: LblQueue only stores the pointer,
        // and the model lives until destroy is called below.
        pel::ReleaseDeferred(owned.release());
        pel::log::SetCapture(previousCapture);
        pel::log::SetStrictHook(previousHook);
        pel::SetDeferredReleaser(nullptr);

        ASSERT_EQ(g_lblHandOvers.size(), 1u);
        // Both directions are checked: the node has no parent, and the parent's child list no
        // longer holds the node. A link left on either side would dangle after the deletions
        // below.
        EXPECT_EQ(live->m_fontNode->GetParent(), nullptr);
        const auto& under = handed->FindNode("title")->GetChildren();
        EXPECT_EQ(std::find(under.begin(), under.end(), live->m_fontNode), under.end());
        EXPECT_EQ(live->m_model, nullptr);
        EXPECT_EQ(live->m_anchorNode, nullptr);
        ASSERT_EQ(g_lblLines.size(), 1u);
        EXPECT_NE(g_lblLines[0].find("the label \"hello\""), std::string::npos) << g_lblLines[0];
        EXPECT_NE(g_lblLines[0].find("\"title\" of \"title.zem\""), std::string::npos) << g_lblLines[0];
        EXPECT_EQ(g_lblStrict.size(), strict ? 1u : 0u);
        if (strict && !g_lblStrict.empty()) EXPECT_NE(g_lblStrict[0].find("the label \"hello\""), std::string::npos);

        // The release thread's deletion, then the label's: neither reaches
        // the other's nodes, and the label still takes text.
        g_lblHandOvers[0].destroy(g_lblHandOvers[0].object);
        // The model is gone by now and the label is still used, so its model and anchor pointers
        // had to be null before this.
        live->SetTextNarrow("after");
        live->Update();
        live.reset();
    }
}

// The tests' own hook fails a test that reaches the fault.
TEST_F(LblTest, TheTestProgramsHookFailsAHandOverThatFindsALiveLabel)
{
    auto owned = std::make_unique<pel::CUIModel>(pel::zem::Bytes(*images.back()));
    CUILabel live;
    live.Setup(owned.get(), "title", font);
    live.SetTextNarrow("kept");
    const pel::log::Capture previousCapture = pel::log::SetCapture(&LblCapture);
    // This test sets no strict hook, so the one the test program installed reports the hand-over
    // as a test failure; the macro swallows it and requires the label's text in the message.
    EXPECT_NONFATAL_FAILURE(pel::ReleaseDeferred(owned.release()), "the label \"kept\"");
    pel::log::SetCapture(previousCapture);
    EXPECT_EQ(live.m_fontNode->GetParent(), nullptr);
}

// A label deleted before the model's hand-over leaves nothing to find.
TEST_F(LblTest, ALabelThatGoesFirstLeavesTheHandOverNothingToTakeOut)
{
    auto owned = std::make_unique<pel::CUIModel>(pel::zem::Bytes(*images.back()));
    auto live = std::make_unique<CUILabel>();
    live->Setup(owned.get(), "title", font);
    live.reset();
    // Earlier tests may have left lines here, and the check is that the hand-over adds none.
    g_lblLines.clear();
    const pel::log::Capture previousCapture = pel::log::SetCapture(&LblCapture);
    pel::ReleaseDeferred(owned.release());
    pel::log::SetCapture(previousCapture);
    EXPECT_TRUE(g_lblLines.empty());
}
} // namespace
} // namespace uitest
