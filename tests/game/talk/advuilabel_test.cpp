/*
 * Exercises CAdvUILabel from building on a layout model, through placing and measuring text, to
 * expanding markup and ruby in a string. The fixture supplies a generated font archive, a texture
 * page, a language store and, on request, a live game record, so a label finds what it needs
 * without real game data. Tests choose the language before building a label, then check the
 * label's fields, its font node and the lists kept in its font. Markup runs in two steps:
 * ApplyMarkup edits the text and reports the ranges it inserted, and SetRubyText takes that text
 * and those ranges to turn the remaining bracket groups into ruby.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "fontparam/fontparamwriter.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "ui/gamestateview.h"
#include "ui/uifixture.h"

namespace {

using pel::uilayout::Layout;
using pel::uilayout::Parameter;

// The language decides which markup elements are replaced: Ja converts ruby groups, Fr handles
// gender, l and cap, and Kr handles PATCHIM. Us is the counter-case in which those elements stay
// as typed.
constexpr int kLabelJa = 0;
constexpr int kLabelUs = 1;
constexpr int kLabelFr = 2;
constexpr int kLabelKr = 9;
// The file every kind falls back to when its own is missing.
constexpr const char* kLabelFontFile = "FOT-SeuratCapiePro-EB_param.bin";
constexpr const char* kLabelFontPage = "FOT-SeuratCapiePro-EB_0";

// The store in a language, ready or not, without any archive.
class LabelStore : public CMessage {
public:
    // m_language is inherited, so it can't go in the initialiser list and is assigned in the body.
    LabelStore(int language, bool ready) : m_answer(ready) { m_language = language; }
    bool IsReady() override { return m_answer; }

private:
    bool m_answer;
};

// An archive that lives in memory. It owns its bytes in m_block while the inherited m_table points
// into them, so the block must not be resized or replaced after construction.
class LabelArc : public pel::CArc {
public:
    explicit LabelArc(std::vector<uint8_t> block) : m_block(std::move(block))
    {
        m_table = m_block.data();
        m_tableSize = m_block.size();
        // A block that can't be parsed leaves m_table null, but the archive is still added to the
        // manager below.
        if (!CreateObjects(m_block.data(), m_block.size(), false)) m_table = nullptr;
        // The manager receives a raw pointer to this object, so CreateArcMng has to run before a
        // LabelArc is built.
        pel::CArcMng::GetInstance()->AddArc(this);
    }
    // m_block is destroyed after this body and before the base destructor, so the pointer is
    // cleared first and the base never sees freed bytes.
    ~LabelArc() override { m_table = nullptr; }

private:
    std::vector<uint8_t> m_block;
};

// Glyphs 10 pixels wide; 'A' is 46 high, so the line height is 48.
std::vector<pel::fontw::Glyph> LabelGlyphs()
{
    std::vector<pel::fontw::Glyph> glyphs;
    // Digits, the space and accented letters are left out on purpose of the filter tests, which
    // expect them to be dropped. The angle brackets do have glyphs, so their removal there comes
    // from markup handling and not from a missing glyph.
    for (char16_t c : std::u16string(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz<>")) {
        // The last field holds the advance in sixteenths of a pixel: 10 shifted left by 4 is 160,
        // and "ABC" then measures 30 pixels.
        glyphs.push_back({c, 0, 0, 8, uint8_t(c == u'A' ? 46 : 20), 0, 0, 10 << 4});
    }
    return glyphs;
}

// The tolerance is far below one colour step, 1/255 or about 0.0039, so neighbouring channel
// values still compare as different.
bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

class AdvLabelTest : public uitest::UITest {
protected:
    // The order matters: the manager must exist before LabelArc registers with it, and the archive
    // and texture page must be in place before a test builds a label, since the label gets its
    // font during construction or Setup.
    void SetUp() override
    {
        UITest::SetUp();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(kLabelFontFile, 0, pel::fontw::BuildFontParams(false, LabelGlyphs())));
        arc = std::make_unique<LabelArc>(b.Build());
        page = std::make_unique<pel::CTexture>();
        ASSERT_EQ(page->CreatePlain(64, 64, 28, kLabelFontPage), pel::gfx::kOk);
        Speak(kLabelUs);
    }
    // Labels go first, while the page, archive and manager they were built against still exist.
    // The live game scope ends before the view is uninstalled, and the manager goes only after the
    // archive registered in it.
    void TearDown() override
    {
        labels.clear();
        game.reset();
        // The view is a member of the fixture, so the global pointer to it must not outlive the
        // test.
        SetGameStateView(nullptr);
        store.reset();
        page.reset();
        arc.reset();
        pel::DestroyArcMng();
        UITest::TearDown();
    }

    void Speak(int language, bool ready = true)
    {
        // Without this reset, make_unique would construct the new store before the assignment
        // destroyed the old one, and two stores would exist for a moment.
        store.reset();
        store = std::make_unique<LabelStore>(language, ready);
    }
    // The rule-layer record as the live game, read through the live view.
    void Live()
    {
        // Both halves are needed for names to resolve. With the view installed but no
        // ScopedLiveGame, the tags behave as they do with no view at all.
        SetGameStateView(&view);
        game.emplace(&data);
    }
    CAdvUILabel& Make(pel::CModel* model, const std::string& item, bool baseColour = false)
    {
        // Labels are held by pointer so that the reference returned here stays valid when a later
        // call makes the vector grow. A null model is allowed: the label then has a font but no
        // font node.
        labels.push_back(std::make_unique<CAdvUILabel>());
        labels.back()->Setup(model, item, false, 64, baseColour);
        return *labels.back();
    }
    // A label on no model with the markup switch on.
    CAdvUILabel& Markup()
    {
        CAdvUILabel& l = Make(nullptr, "pos_txt_DEF_msg");
        // The switch is off in a new label, and ApplyMarkup then leaves the text alone.
        l.m_markupEnabled = true;
        return l;
    }
    // The item with a "txt_size" child at `offset` whose box is 24 high.
    static Layout SizedItem(std::array<float, 3> offset)
    {
        Layout l;
        const int item = l.AddNode("pos_txt_DEF_a");
        // The box runs from -12 to 12. Against the font's line height of 48 that gives a text
        // scale of 24 / 48 = 0.5, while the child's offset selects the alignment.
        l.AddMesh(l.AddNode("txt_size_a", item, offset), {-50, -12, 0}, {50, 12, 0});
        return l;
    }

    std::unique_ptr<LabelArc> arc;
    std::unique_ptr<pel::CTexture> page;
    std::unique_ptr<LabelStore> store;
    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    std::optional<FARMMAIN::ScopedLiveGame> game;
    // Cleared explicitly in TearDown rather than left to member destruction, which would come
    // after the manager is gone.
    std::vector<std::unique_ptr<CAdvUILabel>> labels;
};

TEST_F(AdvLabelTest, TheFirstKindMarkerOfTheItemNameChoosesTheFont)
{
    struct Case {
        const char* name;
        int kind;
    };
    // The marker that appears first wins, so DEF followed by K3 gives kind 0. A name with no
    // marker also gives 0. All kinds end up with a font because the archive holds the one file
    // they fall back to.
    const Case cases[] = {{"pos_txt_DEF_day", 0},
                          {"pos_txt_K3_day", 3},
                          {"pos_txt_DEF_K3_day", 0},
                          {"pos_txt_day", 0},
                          {"pos_txt_K1_x", 1},
                          {"pos_txt_Debug2_x", 6}};
    for (const Case& c : cases) {
        Layout l;
        l.AddNode(c.name);
        CAdvUILabel& label = Make(&Load(l), c.name);
        EXPECT_EQ(label.m_fontKind, c.kind) << c.name;
        EXPECT_FLOAT_EQ(label.m_nominalSize, 40.0f) << c.name;
        ASSERT_NE(label.GetFont(), nullptr);
        EXPECT_EQ(label.GetFontNode()->GetFont(), label.GetFont()) << c.name;
        // The font node hangs under the anchor, so it moves with the item in the layout.
        EXPECT_EQ(label.GetFontNode()->GetParent(), label.m_anchorNode) << c.name;
        EXPECT_EQ(label.GetNode(), label.GetFontNode());
    }
}

TEST_F(AdvLabelTest, TheSizeBoxSetsScaleRatioAndAlignmentFromItsOffset)
{
    struct Case {
        std::array<float, 3> offset;
        int align;
    };
    // The sign of the offset picks the side: negative x is left, positive x is right, negative y
    // is top and positive y is vertically centred. Tiny offsets count as zero: 0.005 sets no flag,
    // while 0.02 does.
    const Case cases[] = {{{-1, 0, 0}, CAdvUILabel::kAlignLeft},
                          {{0, 0.005f, 0}, 0},
                          {{0.02f, -0.02f, 0}, CAdvUILabel::kAlignRight | CAdvUILabel::kAlignTop},
                          {{0, 0.5f, 0}, CAdvUILabel::kAlignCentreV}};
    for (const Case& c : cases) {
        pel::CUIModel& model = Load(SizedItem(c.offset));
        CAdvUILabel& label = Make(&model, "pos_txt_DEF_a");
        ASSERT_FLOAT_EQ(label.GetFont()->m_lineHeight, 48.0f);
        EXPECT_FLOAT_EQ(label.m_textScaleX, 0.5f);
        EXPECT_FLOAT_EQ(label.m_textScaleY, 0.5f);
        // The ratio is the nominal size over the line height, 40 / 48, and doesn't depend on the
        // height of the box.
        EXPECT_FLOAT_EQ(label.m_sizeRatio, 40.0f / 48.0f);
        // The low four bits carry the alignment; the mask keeps other flags, such as the dirty
        // bit, out of the comparison.
        EXPECT_EQ(label.m_labelFlags & 0x0F, c.align) << c.offset[0] << " " << c.offset[1];
        EXPECT_FLOAT_EQ(label.m_textBox[1], -12.0f);
        EXPECT_FLOAT_EQ(label.m_textBox[3], 12.0f);
        // The marker is only a measuring aid for the layout, so Setup hides it after reading it.
        EXPECT_FALSE(pel::IsNodeVisible(model.FindNode("txt_size_a"), false));
    }
}

TEST_F(AdvLabelTest, WithoutMarkersTheScaleAndRatioStayOne)
{
    Layout l;
    l.AddNode("pos_txt_DEF_a");
    CAdvUILabel& label = Make(&Load(l), "pos_txt_DEF_a");
    EXPECT_FLOAT_EQ(label.m_textScaleX, 1.0f);
    EXPECT_FLOAT_EQ(label.m_sizeRatio, 1.0f);
    EXPECT_FLOAT_EQ(label.m_rect[2], 0.0f);
}

TEST_F(AdvLabelTest, TheRectangleIsStoredUpwardAndTheTextPlacedByAlignment)
{
    Layout l;
    l.AddNode("pos_txt_DEF_a");
    CAdvUILabel& label = Make(&Load(l), "pos_txt_DEF_a");
    label.SetRect(10, 20, 100, 30);
    const float* clip = label.GetFontNode()->m_clipRect;
    EXPECT_FLOAT_EQ(clip[0], 10);
    // The node's y axis runs the other way, so the clip stores the negated far edge: -(20 + 30) =
    // -50. m_rect keeps the y that was passed in.
    EXPECT_FLOAT_EQ(clip[1], -50);
    EXPECT_FLOAT_EQ(clip[2], 100);
    EXPECT_FLOAT_EQ(clip[3], 30);
    EXPECT_FLOAT_EQ(label.m_rect[1], 20);

    label.SetText(u"ABC");
    struct Case {
        int align;
        float x;
    };
    // "ABC" is 30 wide. Left alignment starts at the rectangle's x, 10, and right alignment at 10
    // + 100 - 30 = 80. With no flag the text is centred on the node's origin, -30 / 2 = -15, and
    // the rectangle plays no part.
    for (const Case& c : {Case{CAdvUILabel::kAlignLeft, 10}, Case{CAdvUILabel::kAlignRight, 80}, Case{0, -15}}) {
        label.SetAlign(c.align);
        // SetAlign only records the choice; the node's translation is read after Update has placed
        // the text again.
        label.Update();
        EXPECT_FLOAT_EQ(label.GetTextWidth(), 30.0f);
        EXPECT_FLOAT_EQ(label.GetFontNode()->m_translation.x(), c.x) << c.align;
        EXPECT_FLOAT_EQ(label.GetFontNode()->m_translation.z(), 1.0f);
    }
}

TEST_F(AdvLabelTest, TheVerticalOffsetTakesTheMarginTermAndTheSizeRatio)
{
    CAdvUILabel& label = Make(&Load(SizedItem({0, 0, 0})), "pos_txt_DEF_a");
    label.SetRect(10, 20, 100, 30);
    label.SetText(u"AB");
    // The margin term is scaled by the size ratio, giving about 10.017. Centred text is expected 3
    // above this value and top-aligned text 3 below it.
    const float base = 12.02f * 40.0f / 48.0f;
    label.SetAlign(CAdvUILabel::kAlignCentreV);
    label.Update();
    EXPECT_NEAR(label.GetFontNode()->m_translation.y(), base + 3.0f, 1e-4f);
    label.SetAlign(CAdvUILabel::kAlignTop);
    label.Update();
    EXPECT_NEAR(label.GetFontNode()->m_translation.y(), base - 3.0f, 1e-4f);
    // Neither: half the measured height over the box.
    label.SetAlign(0);
    label.Update();
    // 24 is the height of the size box, so text measuring exactly 24 would sit at the base offset,
    // and taller text moves by half of the excess.
    EXPECT_NEAR(label.GetFontNode()->m_translation.y(), base + (label.GetTextHeight() - 24.0f) / 2.0f, 1e-4f);
}

TEST_F(AdvLabelTest, TheAreaGivesTheRectangleAndOnRequestItsBaseColour)
{
    Layout l;
    const int item = l.AddNode("pos_txt_DEF_a");
    // The corners become an origin and a size: x -40, y -10, width 60 - (-40) = 100 and height 20
    // - (-10) = 30.
    l.AddMesh(l.AddNode("txt_area_a", item), {-40, -10, 0}, {60, 20, 0}, {Parameter{"BaseColor", {0.2f, 0.4f, 0.6f, 0.5f}}});
    pel::CUIModel& model = Load(l);
    CAdvUILabel& plain = Make(&model, "pos_txt_DEF_a");
    EXPECT_FLOAT_EQ(plain.m_rect[0], -40);
    EXPECT_FLOAT_EQ(plain.m_rect[1], -10);
    EXPECT_FLOAT_EQ(plain.m_rect[2], 100);
    EXPECT_FLOAT_EQ(plain.m_rect[3], 30);
    EXPECT_FALSE(plain.IsClipEnabled());
    EXPECT_FLOAT_EQ(plain.m_colour[0], 1.0f);
    EXPECT_FALSE(pel::IsNodeVisible(model.FindNode("txt_area_a"), false));

    // The second label reads the colour from a marker that the first one has already hidden, so
    // hiding must not stop the lookup.
    CAdvUILabel& coloured = Make(&model, "pos_txt_DEF_a", true);
    EXPECT_FLOAT_EQ(coloured.m_colour[0], 0.2f);
    EXPECT_FLOAT_EQ(coloured.m_colour[1], 0.4f);
    EXPECT_FLOAT_EQ(coloured.m_colour[2], 0.6f);
    // Only red, green and blue are taken from the parameter. Its alpha of 0.5 is ignored and the
    // label stays opaque.
    EXPECT_FLOAT_EQ(coloured.m_colour[3], 1.0f);
}

TEST_F(AdvLabelTest, AnAreaMarkerWithoutAnAreaKeepsTheRectangle)
{
    Layout l;
    const int item = l.AddNode("pos_txt_DEF_a");
    l.AddNode("txt_area_a", item);
    pel::CUIModel& model = Load(l);
    // Base colour is requested, but the marker has no mesh to take it from, so the label keeps
    // white and an empty rectangle. The marker is hidden all the same.
    CAdvUILabel& label = Make(&model, "pos_txt_DEF_a", true);
    EXPECT_FLOAT_EQ(label.m_rect[2], 0.0f);
    EXPECT_FLOAT_EQ(label.m_colour[0], 1.0f);
    EXPECT_FALSE(pel::IsNodeVisible(model.FindNode("txt_area_a"), false));
}

TEST_F(AdvLabelTest, RubyTakesTheRubyBoxAsTextBoxAndItsHeightAsLineSpacing)
{
    Layout l;
    l.AddNode("pos_txt_DEF_a");
    l.AddMesh(l.AddNode("size_rubi_a"), {0, 0, 0}, {10, 6, 0});
    CAdvUILabel& label = Make(&Load(l), "pos_txt_DEF_a");
    label.SetRuby(true);
    EXPECT_TRUE(label.GetFont()->m_rubyOn);
    EXPECT_FLOAT_EQ(label.GetFont()->m_lineSpacing, 6.0f);
    // The ruby box is 6 high and is added to the font's line height: 48 + 6 = 54.
    EXPECT_FLOAT_EQ(label.GetLineHeight(), 54.0f);
    EXPECT_FLOAT_EQ(label.m_textBox[3], 6.0f);
}

TEST_F(AdvLabelTest, TheSettersReachTheFont)
{
    CAdvUILabel& label = Make(nullptr, "x");
    EXPECT_EQ(label.GetFontNode(), nullptr);
    label.SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(label.GetFont()->m_globalAlpha, 0.25f);
    label.SetEdgeEnable(true);
    EXPECT_TRUE(label.GetEdgeEnable());
    label.SetOutline(1, pel::Color4f{1, 0, 0, 1}, 3.0f, 30.0f, true);
    EXPECT_FLOAT_EQ(label.GetFont()->m_outlines[1].radius, 3.0f);
    label.SetGradient(true);
    EXPECT_TRUE(label.GetFont()->m_gradientOn);
    label.SetTextScale(2, 3);
    EXPECT_FLOAT_EQ(label.m_textScaleY, 3.0f);
    // Setters mark the label dirty, and the next Update clears the mark, even for a label that has
    // no node to place.
    EXPECT_NE(label.m_labelFlags & CAdvUILabel::kLabelDirty, 0);
    // Without a node the text is still measured.
    label.SetText(u"AB");
    label.Update();
    EXPECT_EQ(label.m_labelFlags & CAdvUILabel::kLabelDirty, 0);
}

TEST_F(AdvLabelTest, TheHitNodeAndTheTextEndFollowTheModel)
{
    Layout l;
    l.AddNode("pos_txt_DEF_a");
    const int other = l.AddNode("hit", -1, {5, 0, 0});
    pel::CUIModel& model = Load(l);
    CAdvUILabel& label = Make(&model, "pos_txt_DEF_a");
    // SetHitNode takes an index into the model, so the layout's own node number is translated
    // first.
    label.SetHitNode(int(l.NodeIndex(other)));
    EXPECT_EQ(label.GetNode(), model.FindNode("hit"));
    const Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    EXPECT_FLOAT_EQ(label.TransformPoint(m)(0, 3), model.FindNode("hit")->m_world(0, 3));
    // An index outside the model drops the hit node, and GetNode goes back to the font node
    // instead of returning null.
    label.SetHitNode(99);
    EXPECT_EQ(label.GetNode(), label.GetFontNode());

    label.SetAlign(CAdvUILabel::kAlignLeft);
    label.SetText(u"ABCD");
    label.Update();
    Eigen::Matrix4f end;
    label.GetTextEndMatrix(end);
    // Four glyphs of 10 pixels put the end 40 to the right of the left-aligned font node.
    EXPECT_FLOAT_EQ(end(0, 3), label.GetFontNode()->m_world(0, 3) + 40.0f);
}

TEST_F(AdvLabelTest, SetAnchorNodeMovesTheFontNodeThere)
{
    Layout l;
    l.AddNode("pos_txt_DEF_a");
    l.AddNode("caret_here", -1, {7, 0, 0});
    pel::CUIModel& model = Load(l);
    CAdvUILabel& label = Make(&model, "pos_txt_DEF_a");
    ASSERT_EQ(label.GetFontNode()->GetParent(), model.FindNode("pos_txt_DEF_a"));
    pel::CBone* other = model.FindNode("caret_here");
    label.SetAnchorNode(other);
    EXPECT_EQ(label.m_anchorNode, other);
    EXPECT_EQ(label.GetFontNode()->GetParent(), other);
    EXPECT_NE(label.m_labelFlags & CAdvUILabel::kLabelDirty, 0);
    // A null anchor is accepted and detaches the font node from its parent.
    label.SetAnchorNode(nullptr);
    EXPECT_EQ(label.GetFontNode()->GetParent(), nullptr);
}

TEST_F(AdvLabelTest, FilterFontTextKeepsWhatTheFontDrawsUpToTheLength)
{
    CAdvUILabel& label = Make(nullptr, "pos_txt_DEF_a");
    ASSERT_TRUE(label.GetFont()->Params().Usable());
    // In the markup row the head and the y after it are removed, then z is kept, the closing
    // bracket is dropped although the font has a glyph for it, and w is kept. Line breaks are
    // dropped too. A limit of zero or less yields an empty string.
    const struct {
        std::u16string text;
        int maxLength;
        std::u16string expected;
    } rows[] = {
        {u"Anna", 8, u"Anna"},
        {u"Annabelle", 8, u"Annabell"},
        // No glyph for digits, the space or the accented letter.
        {u"Jo 42\u00E9", 8, u"Jo"},
        {u"A\nB\rC", 8, u"ABC"},
        // A markup head goes with the character after it.
        {u"x<CSyz>w", 8, u"xzw"},
        {u"Anna", 0, u""},
        {u"Anna", -3, u""},
        {u"", 8, u""},
    };
    for (const auto& row : rows) {
        // The old content shows that the output is replaced, even when the result is empty.
        std::u16string out = u"stale";
        FilterFontText(label.GetFont(), row.text, out, row.maxLength);
        EXPECT_EQ(out, row.expected) << row.maxLength;
    }
}

TEST_F(AdvLabelTest, FilterFontTextWithoutAUsableFontOnlyCuts)
{
    // The archive has to go before the label is built, so that its font finds no parameters. The
    // second reset in TearDown then has nothing to do.
    arc.reset();
    CAdvUILabel& label = Make(nullptr, "pos_txt_DEF_a");
    ASSERT_FALSE(label.GetFont()->Params().Usable());
    // Without glyph data nothing is filtered, but two limits remain. The text ends at a zero
    // character, and a surrogate pair is never split: seven letters plus a pair make nine units,
    // so a cut at 8 would halve the pair and only the seven letters are kept.
    const struct {
        CAdvBitmapFont* font;
        std::u16string text;
        int maxLength;
        std::u16string expected;
    } rows[] = {
        {label.GetFont(), u"Jo 42<>", 8, u"Jo 42<>"},
        {nullptr, u"Annabelle", 8, u"Annabell"},
        {nullptr, std::u16string(u"An\0na", 5), 8, u"An"},
        {nullptr, u"abcdefg\U0001F600", 8, u"abcdefg"},
        {nullptr, u"abc", -1, u""},
    };
    for (const auto& row : rows) {
        std::u16string out;
        FilterFontText(row.font, row.text, out, row.maxLength);
        EXPECT_EQ(out, row.expected) << row.maxLength;
    }
}

TEST_F(AdvLabelTest, EveryLabelStartsWithDummySubstitutionsAndSetsTheRubyLanguage)
{
    Speak(kLabelJa);
    CAdvUILabel ja;
    EXPECT_TRUE(CAdvUILabel::IsRubyLanguage());
    EXPECT_EQ(ja.GetSubstitution(9), u"Dummy");
    // Slot 9 is the last one filled; an index past it returns an empty string.
    EXPECT_EQ(ja.GetSubstitution(10), u"");
    Speak(kLabelUs);
    CAdvUILabel us;
    // The query is static, so there is one answer for all labels at a time, including the Japanese
    // one built earlier.
    EXPECT_FALSE(CAdvUILabel::IsRubyLanguage());
    EXPECT_FALSE(us.m_markupEnabled);
}

// A row without a run still expects ApplyMarkup to add a list, only an empty one.
struct MarkupCase {
    int language;
    std::u16string text;
    std::u16string result;
    // start, end, red, green, blue; none when start is -1.
    ColourRun run{-1, -1, 0, 0, 0, 0};
};

ColourRun Rgb(int start, int end, int r, int g, int b)
{
    // Channels are given as 0 to 255 and stored as 0 to 1, so 44 becomes about 0.1725.
    return ColourRun{start, end, float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f};
}

void ExpectMarkup(CAdvUILabel& label, const MarkupCase& c)
{
    std::u16string text = c.text;
    const std::size_t lists = label.GetFont()->m_colourRunLists.size();
    label.ApplyMarkup(text, nullptr);
    // Each UTF-16 unit is narrowed to a char, so Korean or Japanese text is garbled in failure
    // messages. The comparison itself uses the full strings.
    const std::string where(c.text.begin(), c.text.end());
    EXPECT_TRUE(text == c.result) << where;
    const auto& runLists = label.GetFont()->m_colourRunLists;
    // One call adds exactly one list, with or without colours. The count is compared with the one
    // before the call, so the helper also works on a label that already has lists.
    ASSERT_EQ(runLists.size(), lists + 1) << where;
    const std::vector<ColourRun>& runs = runLists.back();
    if (c.run.start < 0) {
        EXPECT_TRUE(runs.empty()) << where;
        return;
    }
    ASSERT_EQ(runs.size(), 1u) << where;
    EXPECT_EQ(runs[0].start, c.run.start) << where;
    EXPECT_EQ(runs[0].end, c.run.end) << where;
    EXPECT_TRUE(Near(runs[0].red, c.run.red) && Near(runs[0].green, c.run.green) && Near(runs[0].blue, c.run.blue))
        << where << " " << runs[0].red << " " << runs[0].green << " " << runs[0].blue;
    EXPECT_FLOAT_EQ(runs[0].alpha, 1.0f) << where;
}

TEST_F(AdvLabelTest, EachMarkupElementIsReplacedWithItsColour)
{
    Live();
    data.player.name.Set(u"Alex");
    // The alternative name contains the placeholder for the player's name, and the n tag then
    // yields just "Alex". A plain alternative name, "Pal" at the end of this test, is shown as it
    // is.
    data.player.SetName(u"Dear <playername>");
    data.player.gender = 0;
    // A run's end is exclusive: "Farm" after "Go " covers 3 to 7, and hex 2c7aca is 44, 122, 202.
    // PATCHIM looks at the final consonant of the syllable before it. U+AC00 has none and takes B,
    // U+AC01 has one and takes A, and U+AC08, which ends in rieul, gets U+B85C whatever the
    // arguments are. With nothing before it, B is used.
    const MarkupCase cases[] = {
        {kLabelUs, u"<CBHello>", u"Hello", Rgb(0, 5, 0, 0, 0)},
        {kLabelUs, u"Go <CC2c7acaFarm>!", u"Go Farm!", Rgb(3, 7, 44, 122, 202)},
        {kLabelUs, u"<CSAx>", u"x", Rgb(0, 1, 204, 86, 0)},
        {kLabelUs, u"<CSHx>", u"x", Rgb(0, 1, 208, 64, 111)},
        {kLabelUs, u"<CSNx>", u"x", Rgb(0, 1, 27, 144, 0)},
        {kLabelUs, u"<CSYx>", u"x", Rgb(0, 1, 44, 122, 202)},
        {kLabelUs, u"<CPRose>", u"Rose", ColourRun{0, 4, 0.73725f, 0.56078f, 0.56078f, 1}},
        {kLabelUs, u"a\u2200b", u"a\u2665b", Rgb(1, 2, 255, 0, 0)},
        {kLabelFr, u"<gender>(\"il\",\"elle\") part", u"il part"},
        {kLabelUs, u"<gender>(\"il\",\"elle\")", u"<gender>(\"il\",\"elle\")"},
        {kLabelKr, u"\uAC08{PATCHIM(A,B)}", u"\uAC08\uB85C"},
        {kLabelKr, u"\uAC00{PATCHIM(A,B)}", u"\uAC00B"},
        {kLabelKr, u"\uAC01{PATCHIM(A,B)}", u"\uAC01A"},
        {kLabelKr, u"{PATCHIM(A,B)}", u"B"},
        {kLabelUs, u"\uAC01{PATCHIM(A,B)}", u"\uAC01{PATCHIM(A,B)}"},
        {kLabelFr, u"<l><string0>", u"apple"},
        {kLabelUs, u"<l><string0>", u"<l>Apple"},
        {kLabelFr, u"<cap><string2>", u"Pear"},
        {kLabelFr, u"<l><cap><string0><string2>", u"applePear"},
        {kLabelUs, u"<string1>", u"<CBx>"},
        {kLabelUs, u"<string3>", u"Dummy"},
        {kLabelUs, u"<qux>", u"<qux>"},
        {kLabelUs, u"<n>", u"Alex"},
        {kLabelUs, u"Hi <pl>", u"Hi Alex"},
    };
    for (const MarkupCase& c : cases) {
        Speak(c.language);
        CAdvUILabel& label = Markup();
        // The l tag lowers the first letter of the next substitution and cap raises it. When both
        // are waiting, l is spent on "Apple" and cap on "pear", which gives "applePear".
        label.SetSubstitution(0, u"Apple");
        // Substituted text is not scanned again, so this colour tag must come out literally and
        // without a run.
        label.SetSubstitution(1, u"<CBx>");
        label.SetSubstitution(2, u"pear");
        ExpectMarkup(label, c);
    }
    // The gender is read when the markup is applied, so changing the record is enough to switch to
    // the second form.
    data.player.gender = 1;
    Speak(kLabelFr);
    ExpectMarkup(Markup(), {kLabelFr, u"<gender>(\"il\",\"elle\")", u"elle"});
    data.player.SetName(u"Pal");
    ExpectMarkup(Markup(), {kLabelFr, u"<n>", u"Pal"});
}

TEST_F(AdvLabelTest, TheGameNamesComeFromTheLiveRecord)
{
    Live();
    data.player.name.Set(u"Alex");
    data.villagers.childPresent = 1;
    data.villagers.child.SetName(u"Kit");
    data.farm.farmName.Set(u"Acre");
    FARMMAIN::AnimalRecord horse;
    horse.SetName(u"Bolt");
    data.farm.StoreHorse(horse);
    CAdvUILabel& label = Markup();
    std::u16string text = u"<ch>,<mxf>,<mxh>,<pl>";
    label.ApplyMarkup(text, nullptr);
    EXPECT_TRUE(text == u"Kit,Acre,Bolt,Alex");
}

TEST_F(AdvLabelTest, ATagAddsTheRangeOfItsReplacement)
{
    Live();
    data.player.name.Set(u"Alex");
    CAdvUILabel& label = Markup();
    std::u16string text = u"Hi<pl>!<l>";
    std::vector<MarkupRange> ranges;
    label.ApplyMarkup(text, &ranges);
    EXPECT_TRUE(text == u"HiAlex!<l>");
    ASSERT_EQ(ranges.size(), 1u);
    // Ranges are inclusive at both ends, unlike colour runs: "Alex" occupies 2 to 5. The l tag is
    // not replaced in this language and so adds no range.
    EXPECT_EQ(ranges[0].first, 2);
    EXPECT_EQ(ranges[0].last, 5);
}

TEST_F(AdvLabelTest, WithoutALiveGameTheAnimalAndChildNamesVanishAndThePlayerTagsStay)
{
    // The second pass installs the view without a live game and must give the same text as no
    // view.
    for (bool installed : {false, true}) {
        if (installed) SetGameStateView(&view);
        CAdvUILabel& label = Markup();
        std::u16string text = u"a<ch>b<mxf><mxh>c<pl>d<n>";
        label.ApplyMarkup(text, nullptr);
        EXPECT_TRUE(text == u"abc<pl>d<n>") << installed;
    }
}

TEST_F(AdvLabelTest, WhileTheStoreIsNotReadyNoLanguageRuleApplies)
{
    Speak(kLabelFr, false);
    // The colour tag still works because it depends on no language. Its run starts at 24: 3
    // characters for the l tag, 8 for the gender tag and 13 for the bracketed choices.
    ExpectMarkup(Markup(), {kLabelFr, u"<l><gender>(\"il\",\"elle\")<CBok>", u"<l><gender>(\"il\",\"elle\")ok",
                            Rgb(24, 26, 0, 0, 0)});
}

TEST_F(AdvLabelTest, WithTheMarkupSwitchOffTheTextStaysAndNoRunsAreAdded)
{
    CAdvUILabel& label = Make(nullptr, "x");
    std::u16string text = u"<CBHello> \u2200";
    std::vector<MarkupRange> ranges;
    label.ApplyMarkup(text, &ranges);
    EXPECT_TRUE(text == u"<CBHello> \u2200");
    // With the switch off not even an empty list is added, in contrast to a call that finds no
    // markup.
    EXPECT_TRUE(label.GetFont()->m_colourRunLists.empty());
    EXPECT_TRUE(ranges.empty());
}

TEST_F(AdvLabelTest, MalformedMarkupStaysAsTyped)
{
    Live();
    // Hex colours are read up to the first character that isn't a digit. "zz0000" yields no
    // number, so the tag goes but no run is made, while "2cZZZZ" reads as 0x2c, which lands in the
    // blue channel. Broken Japanese brackets count as ordinary characters, so a run after five of
    // them starts at 5.
    const MarkupCase cases[] = {
        {kLabelUs, u"<CBok>a<b", u"oka<b", Rgb(0, 2, 0, 0, 0)},
        {kLabelUs, u"<", u"<"},
        {kLabelUs, u"x<s>", u"x<s>"},
        {kLabelUs, u"<string>", u"<string>"},
        {kLabelUs, u"<stringX>", u"<stringX>"},
        {kLabelUs, u"<CXy>", u"<CXy>"},
        {kLabelUs, u"<CSQy>", u"<CSQy>"},
        {kLabelUs, u"<CS>", u"<CS>"},
        {kLabelUs, u"<CC12>", u"<CC12>"},
        {kLabelUs, u"<CCzz0000x>", u"x"},
        {kLabelUs, u"<CC2cZZZZx>", u"x", Rgb(0, 1, 0, 0, 0x2c)},
        {kLabelKr, u"\uAC00{PATCHIM(A", u"\uAC00{PATCHIM(A"},
        {kLabelKr, u"\uAC00{PATCHIM(A,B", u"\uAC00{PATCHIM(A,B"},
        {kLabelKr, u"\uAC00{PATCHIM(A,B)", u"\uAC00{PATCHIM(A,B)"},
        {kLabelKr, u"{PATCH", u"{PATCH"},
        {kLabelFr, u"<gender>(il\",\"elle\")", u"<gender>(il\",\"elle\")"},
        {kLabelFr, u"<gender>(\"il\"\"elle\")", u"<gender>(\"il\"\"elle\")"},
        {kLabelFr, u"<gender>(\"il\",\"elle\"", u"<gender>(\"il\",\"elle\""},
        {kLabelFr, u"<gender>(\"il", u"<gender>(\"il"},
        {kLabelFr, u"<gender>", u"<gender>"},
        {kLabelFr, u"<l><string0>", u"\u00C9lan"},
        {kLabelJa, u"[ab]]<CBx>", u"[ab]]x", Rgb(5, 6, 0, 0, 0)},
        {kLabelJa, u"[a[b]<CBx>", u"[a[b]x", Rgb(5, 6, 0, 0, 0)},
        {kLabelJa, u"[a[b", u"[a[b"},
    };
    for (const MarkupCase& c : cases) {
        Speak(c.language);
        CAdvUILabel& label = Markup();
        // The accented capital is left unchanged by the l tag, although the tag itself is
        // consumed.
        label.SetSubstitution(0, u"\u00C9lan");
        ExpectMarkup(label, c);
        std::u16string text = c.result;
        std::vector<MarkupRange> none;
        // The ruby step must leave the same malformed text alone too, while still adding its one
        // empty list.
        label.SetRubyText(text, none);
        EXPECT_TRUE(text == c.result);
        EXPECT_TRUE(label.GetFont()->m_rubyLists.back().empty());
    }
}

TEST_F(AdvLabelTest, TheScanEndsAtAZeroCharacter)
{
    CAdvUILabel& label = Markup();
    std::u16string text = u"<CBa>";
    // The zero is appended separately because a string built from a literal would end at it.
    text += u'\0';
    text += u"<CBb>";
    label.ApplyMarkup(text, nullptr);
    std::u16string expected = u"a";
    expected += u'\0';
    expected += u"<CBb>";
    EXPECT_TRUE(text == expected);
}

TEST_F(AdvLabelTest, RubyGroupsShiftLaterRunsAndBecomeBaseAndReading)
{
    Speak(kLabelJa);
    CAdvUILabel& label = Markup();
    std::u16string text = u"[\u6F22[\u304B\u3093]]<CBx>";
    std::vector<MarkupRange> ranges;
    label.ApplyMarkup(text, &ranges);
    EXPECT_TRUE(text == u"[\u6F22[\u304B\u3093]]x");
    const std::vector<ColourRun>& runs = label.GetFont()->m_colourRunLists.back();
    ASSERT_EQ(runs.size(), 1u);
    // Run positions already refer to the text after ruby conversion, although the brackets are
    // still present: one base character and two reading characters put x at 3, not at 7.
    EXPECT_EQ(runs[0].start, 3);
    EXPECT_EQ(runs[0].end, 4);
    ASSERT_EQ(ranges.size(), 1u);

    // This must get the ranges from the ApplyMarkup call on the same text. It shifts them as it
    // removes the brackets.
    label.SetRubyText(text, ranges);
    EXPECT_TRUE(text == u"\u6F22\u304B\u3093x");
    const std::vector<RubyGroup>& groups = label.GetFont()->m_rubyLists.back();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].baseStart, 0);
    EXPECT_EQ(groups[0].baseEnd, 1);
    EXPECT_EQ(groups[0].readingStart, 1);
    EXPECT_EQ(groups[0].readingEnd, 3);
    EXPECT_EQ(groups[0].readingLength, 2);
    EXPECT_TRUE(groups[0].reading == u"\u304B\u3093");
    // The run's range follows the text it now stands in.
    EXPECT_EQ(ranges[0].first, 3);
    EXPECT_EQ(ranges[0].last, 3);
    EXPECT_EQ(text[std::size_t(runs[0].start)], u'x');
}

TEST_F(AdvLabelTest, InsertedTextIsNotTurnedIntoRuby)
{
    Speak(kLabelJa);
    CAdvUILabel& label = Markup();
    label.SetSubstitution(0, u"[p[q]]");
    std::u16string text = u"<string0>[a[b]]";
    std::vector<MarkupRange> ranges;
    label.ApplyMarkup(text, &ranges);
    label.SetRubyText(text, ranges);
    EXPECT_TRUE(text == u"[p[q]]ab");
    const std::vector<RubyGroup>& groups = label.GetFont()->m_rubyLists.back();
    ASSERT_EQ(groups.size(), 1u);
    // The inserted text fills positions 0 to 5 and keeps its brackets. The typed group follows
    // with its base at 6 and its reading from 7 to 8, end exclusive.
    EXPECT_EQ(groups[0].baseStart, 6);
    EXPECT_EQ(groups[0].readingEnd, 8);
}

TEST_F(AdvLabelTest, AGroupReachingIntoInsertedTextStaysAsTyped)
{
    Speak(kLabelJa);
    Live();
    data.player.name.Set(u"a[b]]");
    CAdvUILabel& label = Markup();
    std::u16string text = u"[x<pl>";
    std::vector<MarkupRange> ranges;
    label.ApplyMarkup(text, &ranges);
    EXPECT_TRUE(text == u"[xa[b]]");
    // The combined text has the shape of a group, but its closing brackets came from the player's
    // name. A group may not cross into an inserted range, so both text and range stay unchanged.
    label.SetRubyText(text, ranges);
    EXPECT_TRUE(text == u"[xa[b]]");
    EXPECT_TRUE(label.GetFont()->m_rubyLists.back().empty());
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].first, 2);
    EXPECT_EQ(ranges[0].last, 6);
}

TEST_F(AdvLabelTest, TheNameTextsRubyGroupIsCountedAndConverted)
{
    Speak(kLabelJa);
    Live();
    data.player.SetName(u"[\u7530[\u305F]]");
    data.player.fixedCallName = 1;
    CAdvUILabel& label = Markup();
    std::u16string text = u"<n><CBx>";
    std::vector<MarkupRange> ranges;
    label.ApplyMarkup(text, &ranges);
    EXPECT_TRUE(text == u"[\u7530[\u305F]]x");
    EXPECT_EQ(label.GetFont()->m_colourRunLists.back().at(0).start, 2);
    // The single range belongs to the coloured x. The n tag adds none, which is why the group
    // inside the name is still converted, unlike one inserted by a string or pl tag.
    ASSERT_EQ(ranges.size(), 1u);
    label.SetRubyText(text, ranges);
    EXPECT_TRUE(text == u"\u7530\u305Fx");
    EXPECT_EQ(label.GetFont()->m_rubyLists.back().size(), 1u);
}

TEST_F(AdvLabelTest, OutsideJapaneseRubyGroupsStayAndTheListIsEmpty)
{
    CAdvUILabel& label = Markup();
    std::u16string text = u"[a[b]]<CBx>";
    std::vector<MarkupRange> ranges;
    label.ApplyMarkup(text, &ranges);
    // Since the brackets will stay in this language, they count towards the position: six
    // characters come before the x.
    EXPECT_EQ(label.GetFont()->m_colourRunLists.back().at(0).start, 6);
    label.SetRubyText(text, ranges);
    EXPECT_TRUE(text == u"[a[b]]x");
    // An empty list is added even when nothing is converted, so each text has one ruby list beside
    // its one colour list.
    ASSERT_EQ(label.GetFont()->m_rubyLists.size(), 1u);
    EXPECT_TRUE(label.GetFont()->m_rubyLists.back().empty());
    label.ClearMarkupRuns();
    EXPECT_TRUE(label.GetFont()->m_rubyLists.empty());
    EXPECT_TRUE(label.GetFont()->m_colourRunLists.empty());
}

TEST_F(AdvLabelTest, TheLiveViewReadsTheMarkupNames)
{
    // With no view installed the getter still returns a usable object, one that answers with empty
    // names and gender 0, so callers need no null check.
    GameStateView* none = GetGameStateView();
    EXPECT_TRUE(none->GetPlayerName().empty());
    EXPECT_EQ(none->GetPlayerGender(), 0);
    Live();
    data.player.name.Set(u"Alex");
    data.player.gender = 1;
    // This writes a different name from the one set through name.Set above; the view exposes the
    // two separately.
    data.player.SetName(u"Al");
    EXPECT_TRUE(view.GetPlayerName() == u"Alex");
    EXPECT_TRUE(view.GetPlayerAltName() == u"Al");
    EXPECT_EQ(view.GetPlayerGender(), 1);
    EXPECT_FALSE(view.GetPlayerAltNameRuby());
    EXPECT_TRUE(view.GetPendingAnimalName().empty());
    EXPECT_TRUE(view.GetChildName() == data.villagers.GetName(35));
}

} // namespace
