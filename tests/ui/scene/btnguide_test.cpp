/*
 * Tests the button guide bar: its stack of guide types, the glyphs and captions its icons show,
 * their layout, the slide and the teardown. The fixture builds small bar and icon layouts in an
 * archive, replaces the key icon manager with one whose offsets encode the requested number, and
 * answers message ids with text made from the id. Pushing a type refreshes the icons, and the
 * tests read the outcome back from node visibility, material parameters and label text. The device
 * has to be chosen before a refresh, because it decides whether pad or key glyphs are drawn. The
 * closing tests check that the guide leaves before the models it points into.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "game/talk/cadvuilabel.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "sys/releasedeferred.h"
#include "sys/string/messagetext.h"
#include "ui/cuishopmodel.h"
#include "scenefixture.h"

namespace scenetest {
namespace {

// Offsets that name the glyph: pad button b at (b / 100, 1), key k at
// (k / 1000, 2).
class RecordingIcons : public CKeyIconMng {
public:
    KeyIconUV GetButtonUV(int button) const override
    {
        // Noting the calls lets a test prove that a guide drawn for the keyboard asked for no pad
        // button, and the other way round for keys.
        buttons.push_back(button);
        return {static_cast<float>(button) / 100.0f, 1.0f};
    }
    KeyIconUV GetKeyUV(int key) const override
    {
        keys.push_back(key);
        return {static_cast<float>(key) / 1000.0f, 2.0f};
    }
    // Mutable because the overridden lookups are const.
    mutable std::vector<int> buttons;
    mutable std::vector<int> keys;
};

// "m" and the id's digits.
std::u16string IdText(uint32_t id, void*)
{
    std::u16string text = u"m";
    for (char c : std::to_string(id)) text.push_back(static_cast<char16_t>(c));
    return text;
}
std::u16string TextOf(uint32_t id) { return IdText(id, nullptr); }

constexpr float kBarY = -4.5f;
const std::vector<pel::uilayout::Parameter> kGlyphParams = {
    {"UTrans", {0.0f}}, {"VTrans", {0.0f}}, {"UScale", {0.0f}}, {"VScale", {0.0f}}};

// The bar: node 0 the bar, node 2 the first slot.
pel::uilayout::Layout BaseLayout()
{
    pel::uilayout::Layout l;
    const int bar = l.AddNode("bar", -1, {0.0f, kBarY, 0.0f});
    l.AddNode("bar_frame", bar);
    // The guide takes this position as its base, so the layout test expects a base of x 0 and y
    // 0.25.
    l.AddNode("slot_0", bar, {0.0f, 0.25f, 0.5f});
    return l;
}

// One icon: node 1 the caption, node 2 its box (1.2 wide, material 0),
// nodes 5, 7, 9, 11 the glyphs (materials 1-4).
pel::uilayout::Layout IconLayout()
{
    pel::uilayout::Layout l;
    const int root = l.AddNode("btn_root");
    // The position in this list decides the node number, with the root as 0. The sp_ names are
    // fillers that keep glyph_0 to glyph_3 on nodes 5, 7, 9 and 11.
    const char* names[] = {"pos_txt_btn", "btn_box", "sp_3", "sp_4",  "glyph_0", "sp_6",
                           "glyph_1",     "sp_8",    "glyph_2", "sp_10", "glyph_3"};
    std::vector<int> nodes = {root};
    for (const char* n : names) nodes.push_back(l.AddNode(n, root));
    l.AddMesh(nodes[2], {-0.6f, -0.2f, 0.0f}, {0.6f, 0.2f, 0.0f}, {{"BaseColor", {1, 1, 1, 1}}});
    // Meshes are added in the order box, then glyphs, which gives the material numbers. The
    // parameters start at 0 and are filled in by the guide.
    for (int g : {5, 7, 9, 11}) l.AddMesh(nodes[size_t(g)], {0, 0, 0}, {0.4f, 0.4f, 0.0f}, kGlyphParams);
    return l;
}

// One shown glyph as its material tells it.
struct Glyph {
    bool pad = false;
    int value = 0;
    bool operator==(const Glyph&) const = default;
};
Glyph PadGlyph(int b) { return {true, b}; }
Glyph KeyGlyph(int k) { return {false, k}; }

class BtnGuideTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The existing instance is removed first, so that the recording one can take its place
        // before a scene or guide asks for icons.
        delete CKeyIconMng::GetInstance();
        keyIcons = new RecordingIcons();
        SetMessageTextSource(&IdText, this);
        scene = std::make_unique<TestScene>();
    }
    void TearDown() override
    {
        // The guide was built on the scene, so it goes first.
        guide.reset();
        scene.reset();
        RemoveMessageTextSource(&IdText, this);
        // The archive manager holds a plain pointer to the archive, which has to be taken out
        // before the archive is destroyed.
        if (layoutArc) pel::CArcMng::GetInstance()->RemoveArc(layoutArc.get());
        layoutArc.reset();
        SceneTest::TearDown();
    }
    // Puts the layouts in a loaded archive; the scene loads them by name.
    void AddLayouts(bool base = true, bool icon = true)
    {
        // Either layout can be left out to test a guide with missing parts. A failed ASSERT in
        // here ends this helper only, not the test that called it.
        pel::tools::ArcBuilder b;
        if (base) {
            ASSERT_TRUE(b.AddData("menu_btn_menubase.zem", 0, BaseLayout().Build()));
        }
        if (icon) {
            ASSERT_TRUE(b.AddData("menu_btn_menu.zem", 0, IconLayout().Build()));
        }
        content_test::WriteBytes(dir / "loose" / "guide.arc", b.Build());
        layoutArc = std::make_unique<pel::CArc>(pel::GetResourcePath("guide.arc", false));
        ASSERT_TRUE(layoutArc->IsLoaded());
        pel::CArcMng::GetInstance()->AddArc(layoutArc.get());
    }
    // Covers both flags of the pad state and then has the manager detect the device. A guide
    // already on show keeps its glyphs until its next refresh.
    void UsePad(bool on)
    {
        Pad().m_padInUse = on;
        Pad().SetConnected(on);
        keyIcons->UpdateDevice();
    }
    CBtnGuide& MakeGuide()
    {
        // On a second call the new guide is constructed before the old one is destroyed, because
        // the assignment comes last.
        guide = std::make_unique<CBtnGuide>(scene.get());
        return *guide;
    }
    // The visible glyphs of an icon from glyph 0 on.
    static std::vector<Glyph> Shown(const CBtnGuideIcon& icon)
    {
        std::vector<Glyph> out;
        for (int k = 0; k < CBtnGuideIcon::kGlyphCount; ++k) {
            // Hidden glyphs are left out, so an index in the result is not a glyph number once
            // there is a gap.
            if (!pel::IsNodeVisible(icon.m_glyphNodes[size_t(k)], false)) continue;
            const pel::CMaterial* m = icon.m_glyphMaterials[size_t(k)];
            // Pad glyphs are drawn with a U scale of 0.65 and keys with 1.0, so 0.9 separates
            // them.
            const bool pad = *pel::FindNamedParameter(m, "UScale", -1) < 0.9f;
            const float u = *pel::FindNamedParameter(m, "UTrans", -1);
            // Reverses the encoding of RecordingIcons: 0.07 times 100 is button 7. Rounding is
            // needed because the float product can fall just short of the whole number.
            out.push_back({pad, static_cast<int>(std::lround(u * (pad ? 100.0f : 1000.0f)))});
        }
        return out;
    }
    static bool IsShown(const CBtnGuideIcon& icon) { return pel::IsNodeVisible(icon.GetModel()->GetNode(0), false); }
    static std::u16string Caption(const CBtnGuideIcon& icon) { return icon.m_label->m_text; }
    float BarY() const { return guide->GetModel()->GetNode(0)->m_translation.y(); }

    RecordingIcons* keyIcons = nullptr;
    std::unique_ptr<TestScene> scene;
    std::unique_ptr<CBtnGuide> guide;
    std::unique_ptr<pel::CArc> layoutArc;
};

// Counts the refreshes the stack operations make.
class CountingRefreshGuide : public CBtnGuide {
public:
    using CBtnGuide::CBtnGuide;
    // Counts and then does the real work, so the stack operations behave as they would in the
    // plain guide.
    void Refresh() override
    {
        ++refreshes;
        CBtnGuide::Refresh();
    }
    int refreshes = 0;
};

TEST_F(BtnGuideTest, TheStackKeepsTenAndRemovesOnlyTheTopTwo)
{
    AddLayouts();
    CountingRefreshGuide g(scene.get());
    EXPECT_EQ(g.m_types, (std::deque<int32_t>{27}));
    // A new guide starts with type 27, which is dropped here so that the limit is measured from an
    // empty stack.
    g.m_types.clear();
    // Eleven pushes for ten places. The newest type is at the front, and the oldest, 2, falls off
    // the back.
    for (int32_t t = 2; t <= 12; ++t) g.PushGuide(t);
    EXPECT_EQ(g.m_types, (std::deque<int32_t>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));

    g.refreshes = 0;
    // Type 10 is third from the top, out of reach, so nothing happens.
    g.RemoveGuide(10);
    EXPECT_EQ(g.m_types.size(), 10u);
    EXPECT_EQ(g.refreshes, 0);
    // The second entry is taken out without a refresh, since the type on show has not changed.
    g.RemoveGuide(11);
    EXPECT_EQ(g.m_types, (std::deque<int32_t>{12, 10, 9, 8, 7, 6, 5, 4, 3}));
    EXPECT_EQ(g.refreshes, 0);
    // Removing the top brings 10 up, and that has to be drawn.
    g.RemoveGuide(12);
    EXPECT_EQ(g.m_types.front(), 10);
    EXPECT_EQ(g.refreshes, 1);
    g.PopGuide();
    EXPECT_EQ(g.m_types.front(), 9);
    EXPECT_EQ(g.refreshes, 2);

    g.m_types = {33};
    // -1 repeats the type on top, or stands for 27 when the stack is empty.
    g.PushGuide(-1);
    EXPECT_EQ(g.m_types, (std::deque<int32_t>{33, 33}));
    g.m_types.clear();
    g.PushGuide(-1);
    EXPECT_EQ(g.m_types, (std::deque<int32_t>{27}));
}

TEST_F(BtnGuideTest, AReplacedTypeDropsTheOldestEntryAndGoesOnTop)
{
    AddLayouts();
    CountingRefreshGuide g(scene.get());
    g.m_types = {25, 27, 3};
    g.refreshes = 0;
    ReplaceGuideType(&g, 40);
    // The entry lost is 3 at the back, not 25, the one that was on show. The stack keeps its size
    // of three.
    EXPECT_EQ(g.m_types, (std::deque<int32_t>{40, 25, 27}));
    EXPECT_EQ(g.refreshes, 1);
    // With an empty stack there is nothing to drop, and the new type is simply added.
    g.m_types.clear();
    ReplaceGuideType(&g, 41);
    EXPECT_EQ(g.m_types, (std::deque<int32_t>{41}));
    // A null guide is accepted and ignored.
    ReplaceGuideType(nullptr, 42);
}

TEST_F(BtnGuideTest, WithAPadTheLastEntryIsRightmost)
{
    AddLayouts();
    UsePad(true);
    CBtnGuide& g = MakeGuide();
    g.PushGuide(62);
    EXPECT_EQ(Shown(*g.m_icons[0]), (std::vector<Glyph>{PadGlyph(0)}));
    EXPECT_EQ(Caption(*g.m_icons[0]), TextOf(28000015));
    EXPECT_EQ(Shown(*g.m_icons[1]), (std::vector<Glyph>{PadGlyph(18)}));
    EXPECT_EQ(Caption(*g.m_icons[1]), TextOf(28000014));
    // Type 62 fills two icons, and the others must be hidden rather than keep what they showed
    // before.
    for (int k = 2; k < CBtnGuide::kIconCount; ++k) EXPECT_FALSE(IsShown(*g.m_icons[size_t(k)])) << k;

    g.PushGuide(57);
    // Listed from icon 0, the rightmost, so the table's last entry comes first here.
    const int32_t captions[] = {28000027, 28000024, 28000043, 28000014, 28000042, 19000020};
    for (int k = 0; k < CBtnGuide::kIconCount; ++k) {
        EXPECT_TRUE(IsShown(*g.m_icons[size_t(k)])) << k;
        EXPECT_EQ(Caption(*g.m_icons[size_t(k)]), TextOf(uint32_t(captions[k]))) << k;
    }
    // One entry can carry two buttons, and they fill the glyphs from glyph 0 on.
    EXPECT_EQ(Shown(*g.m_icons[4]), (std::vector<Glyph>{PadGlyph(7), PadGlyph(6)}));

    // Checks the raw parameters that Shown depends on: the offsets 0.07 and 1.0 are what the
    // recorder returns for button 7.
    const pel::CMaterial* m = g.m_icons[4]->m_glyphMaterials[0];
    EXPECT_FLOAT_EQ(*pel::FindNamedParameter(m, "UScale", -1), 0.65f);
    EXPECT_FLOAT_EQ(*pel::FindNamedParameter(m, "VScale", -1), 7.0f);
    EXPECT_FLOAT_EQ(*pel::FindNamedParameter(m, "UTrans", -1), 0.07f);
    EXPECT_FLOAT_EQ(*pel::FindNamedParameter(m, "VTrans", -1), 1.0f);
    // A pad guide must not look up keys at all.
    EXPECT_TRUE(keyIcons->keys.empty());
}

TEST_F(BtnGuideTest, WithTheKeyboardEntriesShowTheirKeysOrTheirButtonsDefaults)
{
    AddLayouts();
    UsePad(false);
    // Each row gives the type to push, the icon to look at, its caption id and the keys expected
    // from glyph 0 on. A single guide runs through them, so every push also has to replace the
    // previous type's icons.
    const struct {
        int32_t type;
        int icon;
        int32_t caption;
        std::vector<Glyph> glyphs;
    } cases[] = {
        {27, 2, 28000014, {KeyGlyph(58), KeyGlyph(57), KeyGlyph(56), KeyGlyph(44)}},
        {12, 1, 28000024, {KeyGlyph(34), KeyGlyph(37), KeyGlyph(35), KeyGlyph(36)}},
        {6, 0, 28000027, {KeyGlyph(25), KeyGlyph(55)}},
        {57, 4, 28000042, {KeyGlyph(46), KeyGlyph(43)}},
    };
    CBtnGuide& g = MakeGuide();
    for (const auto& c : cases) {
        g.PushGuide(c.type);
        const CBtnGuideIcon& icon = *g.m_icons[size_t(c.icon)];
        EXPECT_EQ(Shown(icon), c.glyphs) << c.type;
        EXPECT_EQ(Caption(icon), TextOf(uint32_t(c.caption))) << c.type;
        EXPECT_TRUE(IsShown(icon)) << c.type;
    }
    // Glyph 1 of the last case, key 43. Keys use a scale of 1 both ways, and the V offset of 2 is
    // the recorder's mark for a key.
    const pel::CMaterial* m = g.m_icons[4]->m_glyphMaterials[1];
    EXPECT_FLOAT_EQ(*pel::FindNamedParameter(m, "UScale", -1), 1.0f);
    EXPECT_FLOAT_EQ(*pel::FindNamedParameter(m, "VScale", -1), 1.0f);
    EXPECT_FLOAT_EQ(*pel::FindNamedParameter(m, "VTrans", -1), 2.0f);
    EXPECT_TRUE(keyIcons->buttons.empty());
}

TEST_F(BtnGuideTest, IconsAreLaidOutFromTheRightByGlyphsAndCaptions)
{
    AddLayouts();
    UsePad(true);
    CBtnGuide& g = MakeGuide();
    EXPECT_FLOAT_EQ(g.m_baseX, 0.0f);
    EXPECT_FLOAT_EQ(g.m_baseY, 0.25f);
    // The width of the box mesh, from -0.6 to 0.6.
    EXPECT_FLOAT_EQ(g.m_icons[0]->m_boxWidth, 1.2f);

    g.PushGuide(6);
    // The caption width is set by hand so that the result does not depend on a font. This has to
    // come after the push, which sets new captions, and before Relayout, which reads the width.
    for (const auto& icon : g.m_icons) icon->m_label->m_measured[2] = 0.5f;
    g.Relayout();
    // Two glyphs at 0.46 plus a fixed 0.141 make 1.061, and the caption's 0.5 brings the total to
    // 1.561.
    EXPECT_NEAR(g.m_icons[0]->m_glyphWidth, 2 * 0.46f + 0.141f, 1e-5f);
    EXPECT_NEAR(g.m_icons[0]->m_totalWidth, 1.061f + 0.5f, 1e-5f);

    g.PushGuide(25);
    for (const auto& icon : g.m_icons) icon->m_label->m_measured[2] = 0.5f;
    g.Relayout();
    // The first slot sits 0.8 right of the base. Each further one here is 0.601 for a single
    // glyph, 0.5 for the caption and 0.34 between icons to the left: 0.8 - 1.441 = -0.641, and
    // again to -2.082.
    EXPECT_NEAR(g.m_slots[0]->m_translation.x(), 0.8f, 1e-5f);
    EXPECT_NEAR(g.m_slots[1]->m_translation.x(), -0.641f, 1e-5f);
    EXPECT_NEAR(g.m_slots[2]->m_translation.x(), -0.641f - 0.601f - 0.34f - 0.5f, 1e-5f);
    // The slots beside the first share its height and depth, under the bar.
    EXPECT_EQ(g.m_slots[3]->GetParent(), g.GetModel()->GetNode(0));
    EXPECT_FLOAT_EQ(g.m_slots[3]->m_translation.y(), 0.25f);
    EXPECT_EQ(g.m_icons[3]->GetModel()->GetNode(0)->GetParent(), g.m_slots[3]);

    // The new base takes effect with the Relayout. It shifts the whole row by 1, and the spacing
    // stays 1.441.
    g.SetBasePosition(1.0f, 0.3f, 0.0f);
    g.Relayout();
    EXPECT_NEAR(g.m_slots[0]->m_translation.x(), 1.8f, 1e-5f);
    EXPECT_NEAR(g.m_slots[1]->m_translation.x(), 0.359f, 1e-5f);
}

TEST_F(BtnGuideTest, TypeZeroSlidesTheBarOutAndOthersBackIn)
{
    AddLayouts();
    CBtnGuide& g = MakeGuide();
    // The resting height is read from the layout when the guide is made, and the slide is measured
    // from it.
    EXPECT_FLOAT_EQ(g.m_barY, kBarY);
    g.PushGuide(0);
    EXPECT_TRUE(g.m_sliding);
    EXPECT_FLOAT_EQ(g.m_slideTarget, 1.0f);
    for (int i = 1; i <= 25; ++i) {
        const float before = g.m_slidePos;
        g.UpdateSlide();
        // Each update covers 17 percent of the distance left, so the steps shrink and the target
        // would never quite be reached this way. After 25 steps about 0.0095 is left, and the next
        // update lands on 1 exactly and ends the slide.
        EXPECT_FLOAT_EQ(g.m_slidePos, before + (1.0f - before) * 0.17f) << i;
        EXPECT_TRUE(g.m_sliding) << i;
    }
    g.UpdateSlide();
    EXPECT_FALSE(g.m_sliding);
    EXPECT_FLOAT_EQ(g.m_slidePos, 1.0f);
    // A slide position of 1 means two units below the resting height.
    EXPECT_NEAR(BarY(), kBarY - 2.0f, 1e-5f);

    g.PushGuide(25);
    EXPECT_FLOAT_EQ(g.m_slideTarget, 0.0f);
    // The limit of 40 keeps the test from hanging if the slide never ended.
    for (int i = 0; i < 40 && g.m_sliding; ++i) g.UpdateSlide();
    EXPECT_FALSE(g.m_sliding);
    EXPECT_NEAR(BarY(), kBarY, 1e-5f);

    // Types past the table change nothing, a negative one included.
    const std::vector<Glyph> shown = Shown(*g.m_icons[1]);
    // 64 is the first number past the table. -2 is not a second way to repeat the top; -1 alone
    // does that.
    for (int32_t type : {64, 200, -2}) {
        g.PushGuide(type);
        EXPECT_FALSE(g.m_sliding) << type;
        EXPECT_FLOAT_EQ(g.m_slideTarget, 0.0f) << type;
        EXPECT_EQ(Shown(*g.m_icons[1]), shown) << type;
    }
    // Put into the stack directly, so no slide has begun. An unknown type on top of a 0 must not
    // start one either.
    g.m_types = {0};
    g.PushGuide(64);
    EXPECT_FALSE(g.m_sliding);
}

// A scene that keeps the guide its base makes.
class GuideScene : public CRUIBaseScene {
public:
    GuideScene() : CRUIBaseScene(Options{1, 0}) {}
};

TEST_F(BtnGuideTest, HidingPutsTheBarDownAtOnce)
{
    AddLayouts();
    GuideScene s;
    // The first update is what gives the scene its guide; it is asked for afterwards.
    s.Update(0.0f);
    CBtnGuide* g = s.GetButtonGuide();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->GetModel(), nullptr);
    s.HideButtonGuide();
    // No UpdateSlide ran in between, so the bar was moved by the call itself.
    EXPECT_NEAR(g->GetModel()->GetNode(0)->m_translation.y(), kBarY - 2.0f, 1e-5f);
    EXPECT_FALSE(g->m_sliding);
}

TEST_F(BtnGuideTest, ADeviceChangeRedrawsTheSameTypeForTheNewDevice)
{
    AddLayouts();
    UsePad(false);
    GuideScene s;
    // The flags change without telling the icon manager, unlike in UsePad, so the scene's own
    // update has to notice the new device and redraw.
    Pad().m_padInUse = true;
    Pad().SetConnected(true);
    s.Update(0.0f);
    CBtnGuide* g = s.GetButtonGuide();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Shown(*g->m_icons[2]), (std::vector<Glyph>{PadGlyph(18)}));
    Pad().m_padInUse = false;
    Pad().SetConnected(false);
    s.Update(0.0f);
    // The redraw must not push anything: the type on top is the same and only the glyphs differ.
    EXPECT_EQ(g->m_types.front(), 27);
    EXPECT_EQ(Shown(*g->m_icons[2]), (std::vector<Glyph>{KeyGlyph(58), KeyGlyph(57), KeyGlyph(56), KeyGlyph(44)}));
}

TEST_F(BtnGuideTest, IconAndGlyphNumbersAreClamped)
{
    AddLayouts();
    UsePad(true);
    CBtnGuide& g = MakeGuide();
    // Starts from blank icons, so that whatever shows afterwards comes from the calls below.
    g.HideAllGlyphs();
    g.SetPadGlyph(1, 7, 5);
    EXPECT_EQ(Shown(*g.m_icons[1]), (std::vector<Glyph>{PadGlyph(5)}));
    // Shown gives the value but not the place, so this confirms that glyph number 7 was taken as
    // 3, the last one.
    EXPECT_TRUE(pel::IsNodeVisible(g.m_icons[1]->m_glyphNodes[3], false));
    EXPECT_TRUE(IsShown(*g.m_icons[1]));
    g.SetKeyGlyph(-2, 0, 9);
    EXPECT_EQ(Shown(*g.m_icons[0]), (std::vector<Glyph>{KeyGlyph(9)}));
    // Icon 9 becomes 5, the last. A glyph number of -1 is not clamped to 0 but means all four
    // glyphs, for setting as well as for hiding.
    g.SetPadGlyph(9, -1, 3);
    EXPECT_EQ(Shown(*g.m_icons[5]), (std::vector<Glyph>{PadGlyph(3), PadGlyph(3), PadGlyph(3), PadGlyph(3)}));
    g.SetGlyphVisibleAt(5, -1, false);
    EXPECT_TRUE(Shown(*g.m_icons[5]).empty());
    g.SetIconMessageAt(-1, 28000040);
    EXPECT_EQ(Caption(*g.m_icons[0]), TextOf(28000040));
}

TEST_F(BtnGuideTest, WithoutItsLayoutTheGuideKeepsOnlyItsStackAndSlide)
{
    // The scene's loader answers null for a layout no archive holds.
    for (const bool base : {false, true}) {
        if (base) AddLayouts(true, false);
        CBtnGuide& g = MakeGuide();
        EXPECT_EQ(g.GetModel() != nullptr, base);
        EXPECT_EQ(g.m_types, (std::deque<int32_t>{27}));
        // The stack works without a model: 0 goes on top of 27, and -1 then repeats the 0.
        g.PushGuide(0);
        g.PushGuide(-1);
        EXPECT_EQ(g.m_types, (std::deque<int32_t>{0, 0, 27}));
        EXPECT_TRUE(g.m_sliding);
        // Thirty updates are more than the 26 a full slide takes.
        for (int i = 0; i < 30; ++i) g.UpdateSlide();
        EXPECT_FLOAT_EQ(g.m_slidePos, 1.0f);
        // Takes off one of the two zeros, and the pop takes the other, so 27 is left at the end.
        g.RemoveGuide(0);
        g.PopGuide();
        // These calls have no material, node or label to write to and must return quietly.
        g.SetPadGlyph(0, 0, 1);
        g.SetKeyGlyph(3, -1, 1);
        g.SetIconMessageAt(2, 28000015);
        g.SetGlyphVisibleAt(1, 1, true);
        g.HideAllGlyphs();
        g.Relayout();
        EXPECT_EQ(g.m_types, (std::deque<int32_t>{27}));
        // Without a bar there are no icon objects either. With one they exist but hold no model
        // and no label.
        if (!base) {
            EXPECT_EQ(g.GetIcon(0), nullptr);
        } else {
            ASSERT_NE(g.GetIcon(0), nullptr);
            EXPECT_EQ(g.GetIcon(0)->GetModel(), nullptr);
            EXPECT_EQ(g.GetIcon(0)->m_label, nullptr);
        }
    }
}

// A guide that says when it goes.
class WatchedGuide : public CBtnGuide {
public:
    using CBtnGuide::CBtnGuide;
    ~WatchedGuide() override { Alive() = false; }
    // A static, because the flag has to be readable after the guide is gone.
    static bool& Alive()
    {
        static bool alive = false;
        return alive;
    }
};

class WatchedGuideScene : public CRUIBaseScene {
public:
    WatchedGuideScene() : CRUIBaseScene(Options{1, 0}) {}
    void OnLoaded() override
    {
        CRUIBaseScene::OnLoaded();
        // Replaces the guide the base class has just made, so the call to the base has to come
        // first.
        SetButtonGuide(std::make_unique<WatchedGuide>(this));
        WatchedGuide::Alive() = true;
    }
};

// A release thread that deletes what it is handed as soon as it can; each
// hand-over notes whether the guide was still alive.
class ReleaseThread {
public:
    ReleaseThread()
    {
        // The instance is set before the releaser is installed, because Hand uses it. The thread
        // starts last, when everything it works with is ready.
        Instance() = this;
        pel::SetDeferredReleaser(&Hand);
        m_thread = std::thread([this] { Run(); });
    }
    ~ReleaseThread()
    {
        // Uninstalled first, so that no new object is handed to a queue that is closing.
        pel::SetDeferredReleaser(nullptr);
        {
            // The flag changes under the mutex. Otherwise the thread could test it, find it false
            // and miss the notification before it begins to wait.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        // The join waits until the queue has been emptied; only then is the instance forgotten.
        m_thread.join();
        Instance() = nullptr;
    }
    std::vector<bool> guideAlive;

private:
    struct Queued {
        void* object;
        void (*destroy)(void*);
    };
    static ReleaseThread*& Instance()
    {
        static ReleaseThread* instance = nullptr;
        return instance;
    }
    static void Hand(const void*, void* object, void (*destroy)(void*))
    {
        ReleaseThread& self = *Instance();
        // Noted at the moment of the hand-over, before the object is queued, so the thread's
        // timing cannot affect it. It is written outside the lock, which requires the hand-overs
        // to come from one thread.
        self.guideAlive.push_back(WatchedGuide::Alive());
        {
            std::lock_guard<std::mutex> lock(self.m_mutex);
            self.m_queue.push_back({object, destroy});
        }
        self.m_wake.notify_one();
    }
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            while (!m_queue.empty()) {
                const Queued q = m_queue.front();
                m_queue.pop_front();
                // The lock is released while an object is destroyed. If its destructor handed over
                // another object, Hand would otherwise wait for the same mutex on the same thread.
                lock.unlock();
                q.destroy(q.object);
                lock.lock();
            }
            // Tested after the queue has been drained, so objects still waiting at shutdown are
            // destroyed and not leaked.
            if (m_stop) return;
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Queued> m_queue;
    bool m_stop = false;
    // Declared last, after the mutex, condition and queue that Run uses.
    std::thread m_thread;
};

TEST_F(BtnGuideTest, ClosingASceneRemovesItsGuideBeforeAnyModelIsHandedOver)
{
    AddLayouts();
    {
        // Made outside the scene's block, so it is still there when the scene's destructor hands
        // over its models.
        ReleaseThread releaser;
        {
            WatchedGuideScene s;
            s.Update(0.0f);
            ASSERT_NE(dynamic_cast<WatchedGuide*>(s.GetButtonGuide()), nullptr);
            ASSERT_TRUE(WatchedGuide::Alive());
        }
        EXPECT_GE(releaser.guideAlive.size(), 7u) << "the bar and six icons";
        // Not one hand-over may see a living guide, since another thread could delete a model
        // while the guide still pointed into it.
        EXPECT_EQ(std::count(releaser.guideAlive.begin(), releaser.guideAlive.end(), true), 0);
    }
    WatchedGuide::Alive() = false;
}

TEST_F(BtnGuideTest, AGoneGuideLeavesNoNodeOfItsOwnInTheModels)
{
    AddLayouts();
    CBtnGuide& g = MakeGuide();
    pel::CBone* bar = g.GetModel()->GetNode(0);
    const size_t barChildren = bar->GetChildren().size();
    std::vector<pel::CBone*> iconRoots;
    // Starts at 1 because icon 0 hangs on slot 0, which belongs to the layout and stays. The other
    // five icons hang on slots the guide added.
    for (int k = 1; k < CBtnGuide::kIconCount; ++k) iconRoots.push_back(g.GetIcon(k)->GetModel()->GetNode(0));
    ASSERT_EQ(barChildren, 2u + 5u) << "the frame, slot 0 and the five own slots";
    // The bar and the icon roots are read after this, so the test relies on the models outliving
    // the guide.
    guide.reset();
    EXPECT_EQ(bar->GetChildren().size(), 2u);
    for (const pel::CBone* root : iconRoots) EXPECT_EQ(root->GetParent(), nullptr);
}

} // namespace
} // namespace scenetest
