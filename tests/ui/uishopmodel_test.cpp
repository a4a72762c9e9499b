/*
 * Checks the shop model by drawing a small layout and comparing the number of draw calls, the live
 * material parameters and the captured log text. Shop() builds a layout image, keeps it,
 * constructs the model on it and updates the transforms once, so a test starts with valid world
 * matrices. The tests then set the model's fields directly, draw, and look at what was drawn and
 * at what was put back afterwards. Temporary changes such as multiplied alphas, moved mesh nodes
 * or the root scale must not outlast the call that makes them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/draw2d/cbitmapfont.h"
#include "fontparam/fontparamwriter.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/shader/cshader.h"
#include "sys/base/log.h"
#include "ui/cuilabel.h"
#include "ui/cuishopmodel.h"
#include "uifixture.h"

namespace uitest {
namespace {

using pel::CUIShopModel;
using pel::uilayout::Layout;

// Global because the log capture is a plain function pointer. The text is copied into a string, so
// it does not depend on the logger's buffer.
std::vector<std::string> g_shopLog;
void ShopCapture(const char*, const char* text) { g_shopLog.push_back(text); }

// Three meshes (alpha 0.8) on "a", "b" and "c"; "c" is at x 2 under the
// root; a touch area; and "base", where meshes of other layouts go.
Layout ShopLayout(uint32_t version = 3, float scale = 1.0f)
{
    Layout l;
    // The three meshes share one parameter set: the alpha is for the fading tests, and the two
    // translations are what the atlas cell test moves.
    const std::vector<pel::uilayout::Parameter> p = {{"BaseAlpha", {0.8f}}, {"UTrans", {0.0f}}, {"VTrans", {0.0f}},
                                                     {"AddColor", {0.1f, 0.2f, 0.3f, 0.0f}}};
    const int root = l.AddNode("root");
    l.AddMesh(l.AddNode("a", root), {0, 0, 0}, {1, 1, 0}, p);
    l.AddMesh(l.AddNode("b", root), {0, 0, 0}, {1, 1, 0}, p);
    l.AddMesh(l.AddNode("c", root, {2, 0, 0}), {0, 0, 0}, {1, 1, 0}, p);
    l.AddNode("Touch_obj_area_1", root);
    l.AddNode("base", root, {0, 3, 0});
    l.SetVersion(version, scale);
    return l;
}

Layout ShopIcons()
{
    Layout l;
    l.AddMesh(l.AddNode("icon1"), {0, 0, 0}, {1, 1, 0});
    l.AddMesh(l.AddNode("icon2"), {0, 0, 0}, {1, 1, 0});
    return l;
}

class ShopTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        g_shopLog.clear();
        // The earlier capture is kept and put back in TearDown, so that other tests in the same
        // run log as before.
        previousCapture = pel::log::SetCapture(&ShopCapture);
    }
    void TearDown() override
    {
        pel::log::SetCapture(previousCapture);
        // The models go before the base fixture is torn down, while what they were built on still
        // exists.
        shops.clear();
        UITest::TearDown();
    }
    CUIShopModel& Shop(const Layout& layout)
    {
        // Both vectors hold pointers, so neither an image nor a returned model moves when a later
        // call makes the vector grow. A test may therefore keep the reference from one call across
        // another.
        images.push_back(std::make_unique<pel::zemw::Bytes>(layout.Build()));
        shops.push_back(std::make_unique<CUIShopModel>(pel::zem::Bytes(*images.back())));
        shops.back()->UpdateTransforms(nullptr, true);
        return *shops.back();
    }
    // Reads through the pointer to the live parameter. The entry must exist: a parameter that the
    // material lacks is stored as null, as the text area test shows for kAddR.
    static float Alpha(const CUIShopModel& m, size_t material) { return *m.m_materialParams.at(material)[CUIShopModel::kBaseAlpha]; }

    std::vector<std::unique_ptr<CUIShopModel>> shops;
    pel::log::Capture previousCapture = nullptr;
};

TEST_F(ShopTest, AHiddenModelDrawsOnlyAsOverlay)
{
    CUIShopModel& m = Shop(ShopLayout());
    EXPECT_EQ(m.m_labelSlotCount, 3);
    EXPECT_EQ(m.m_meshBoxes.size(), 3u);
    m.m_visible = 0;
    const size_t before = DrawCount();
    m.Draw(*ctx, camera);
    EXPECT_EQ(DrawCount(), before);
    // The overlay pass ignores m_visible and draws the three meshes. Its flag is back at 0
    // afterwards, so a later normal draw is not taken for an overlay.
    m.DrawOverlay(*ctx, camera);
    EXPECT_EQ(DrawCount(), before + 3);
    EXPECT_EQ(m.m_overlayDraw, 0);
    // A filter saying no stops the normal pass too.
    m.m_visible = 1;
    m.m_drawFilter = [] { return false; };
    m.Draw(*ctx, camera);
    EXPECT_EQ(DrawCount(), before + 3);
    // The pass test.
    EXPECT_TRUE(m.IsInPass(false));
    m.m_disabled = 1;
    EXPECT_TRUE(m.IsInPass(true));
}

TEST_F(ShopTest, TheBackdropFadesByAFifthAndSnapsOnTheTwentiethUpdate)
{
    CUIShopModel& m = Shop(ShopLayout());
    m.m_backdropTarget.a = 0.6f;
    m.m_backdropFading = 1;
    for (int i = 0; i < 19; ++i) m.UpdateAnim(1.0f / 60.0f);
    // Each update closes a fifth of the gap, so from 0 the alpha after 19 is 0.6 * (1 - 0.8^19),
    // about 0.5914. The steps alone would never reach 0.6 exactly, hence the snap on the
    // twentieth.
    EXPECT_NEAR(m.m_backdropColour.a, 0.5914f, 1e-4f);
    EXPECT_TRUE(m.m_backdropFading);
    m.UpdateAnim(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(m.m_backdropColour.a, 0.6f);
    EXPECT_FALSE(m.m_backdropFading);
    // A further update must leave the finished fade alone.
    m.UpdateAnim(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(m.m_backdropColour.a, 0.6f);
    // The backdrop is one more draw.
    const size_t before = DrawCount();
    m.Draw(*ctx, camera);
    EXPECT_EQ(DrawCount(), before + 4);
}

TEST_F(ShopTest, AHiddenReplacementMeshIsSkippedWhileTheOthersDrawAtTheBaseNode)
{
    CUIShopModel& m = Shop(ShopLayout());
    pel::CUIModel& icons = Load(ShopIcons());
    pel::CBone* base = m.FindNode("base");
    pel::CBone* icon1 = icons.FindNode("icon1");
    pel::CBone* icon2 = icons.FindNode("icon2");
    m.AddNodeRepMesh(base, icon1, icon2);
    ASSERT_EQ(m.m_repMeshGroups.size(), 1u);
    // Hides icon1 below this base node alone; the icons model itself is not touched.
    m.SetNodeRepMeshDisp(base, icon1, false);
    std::vector<pel::CMeshDraw*> seen;
    m.SetNodeRepMeshFunction(base, icon2, [&](pel::CMeshDraw* mesh) { seen.push_back(mesh); });
    const size_t before = DrawCount();
    m.Draw(*ctx, camera);
    // The model's own three meshes and icon2; icon1 is skipped.
    EXPECT_EQ(DrawCount(), before + 4);
    EXPECT_EQ(seen, (std::vector<pel::CMeshDraw*>{icon2->m_meshes[0]}));
    // The mesh belongs to another model and is pointed at the base node just for the draw. If it
    // stayed there, its own model would draw it in the wrong place.
    EXPECT_EQ(icon2->m_meshes[0]->m_node, icon2); // restored
    // The last draw, icon2's, had the base node's world matrix (y 3).
    pel::CShader* program = icon2->m_meshes[0]->m_material->GetVariant(0);
    ASSERT_NE(program, nullptr);
    EXPECT_FLOAT_EQ(modeltest::Floats(BlockBytes(program, pel::CShader::kFixedBlock), 29, 1)[0], 3.0f);

    // Null nodes add nothing and say so.
    m.AddNodeRepMesh(base, icon1, nullptr);
    m.AddNodeRepMesh(nullptr, icon1);
    m.SetNodeRepMeshDisp(nullptr, icon1, true);
    m.SetNodeRepMeshFunction(base, nullptr, {});
    EXPECT_EQ(m.m_repMeshGroups.size(), 1u);
    // Compared as a whole, so the order, the exact text and the absence of further messages are
    // all checked.
    EXPECT_EQ(g_shopLog, (std::vector<std::string>{"CUIShopModel::AddNodeRepMesh pBaseNode = nullptr\n",
                                                   "CUIShopModel::AddNodeRepMesh pNode, pMeshs1 = nullptr\n",
                                                   "CUIShopModel::SetNodeRepMeshDisp pBaseNode = nullptr\n",
                                                   "CUIShopModel::SetNodeRepMeshFunction pBaseNode = nullptr\n"}));
}

TEST_F(ShopTest, APreDrawHookSeesTheAlphaMultipliedAndItIsRestoredExactly)
{
    CUIShopModel& m = Shop(ShopLayout());
    m.m_modelAlpha = 0.5f;
    m.m_alphaQuery = [] { return 0.3f; };
    const float original = Alpha(m, 0);
    float seen = -1.0f;
    // The hook runs in the middle of the draw, the one moment when the multiplied value can be
    // seen: 0.8 * 0.5 * 0.3 = 0.12.
    m.m_meshes[0]->m_preDrawHook = [&] { seen = Alpha(m, 0); };
    m.Draw(*ctx, camera);
    EXPECT_FLOAT_EQ(seen, original * 0.15f);
    // An exact comparison, as the saved value has to come back and not one recomputed by division.
    EXPECT_EQ(Alpha(m, 0), original);
}

TEST_F(ShopTest, TouchAreasAreHiddenAndTextAreasKeepTheirColour)
{
    Layout l = ShopLayout();
    l.AddNode("pos_txt_FB");
    l.AddMesh(l.AddNode("txt_area_1"), {0, 0, 0}, {1, 1, 0}, {{"AddColor", {0.5f, 0.25f, 0.125f, 0.0f}}});
    l.AddNode("pos_txt_FB_2");
    l.AddMesh(l.AddNode("txt_area_2"), {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}}); // no colour
    CUIShopModel& m = Shop(l);
    EXPECT_FALSE(pel::IsNodeVisible(m.FindNode("Touch_obj_area_1"), false));
    EXPECT_TRUE(pel::IsNodeVisible(m.FindNode("a"), false));
    // Only txt_area_1 gets an entry, because txt_area_2 has no AddColor to remember.
    ASSERT_EQ(m.m_textAreaColours.size(), 1u);
    const pel::UIColor& c = m.m_textAreaColours.at(m.FindNode("txt_area_1")->m_meshes[0]->m_material);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.125f);
    // The layout gives this colour a fourth component of 0, yet the remembered colour is opaque.
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // A material without an alpha keeps none to multiply.
    EXPECT_EQ(m.m_materialParams.back()[CUIShopModel::kAddR], nullptr);
    m.m_modelAlpha = 0.5f;
    // Passes if the draw gets by materials that lack a BaseAlpha or an AddColor.
    m.Draw(*ctx, camera);
}

TEST_F(ShopTest, AVersionAbove200ScalesTheTreeByItsRootScale)
{
    const struct {
        uint32_t version;
        // Node "c" is at x 2 and the root scale is 0.5: version 201 applies it and gives 1,
        // version 200 ignores it and leaves 2.
        float x;
    } cases[] = {{201, 1.0f}, {200, 2.0f}};
    for (const auto& c : cases) {
        CUIShopModel& m = Shop(ShopLayout(c.version, 0.5f));
        // A second update after the one in Shop(). If the scale were left in the root, it would be
        // applied twice and x would be 0.5.
        m.UpdateTransforms(nullptr, true);
        EXPECT_FLOAT_EQ(m.FindNode("c")->m_world(0, 3), c.x) << c.version;
        EXPECT_FLOAT_EQ(m.FindNode("c")->m_world(0, 0), c.version > 200 ? 0.5f : 1.0f) << c.version;
        EXPECT_EQ(m.m_root.m_scale, Eigen::Vector3f::Ones()) << c.version;
        m.UpdateTransformsFromParent(true);
        EXPECT_FLOAT_EQ(m.FindNode("c")->m_world(0, 3), c.x) << c.version;
        EXPECT_EQ(m.m_root.m_scale, Eigen::Vector3f::Ones()) << c.version;
    }
}

TEST_F(ShopTest, ALabelSlotDrawsTheLabelInPlaceOfItsMesh)
{
    CUIShopModel& m = Shop(ShopLayout());
    std::vector<pel::fontw::Glyph> glyphs = {{u'x', 0, 0, 10, 20, 0, 0, 10 << 4}};
    const std::vector<uint8_t> data = pel::fontw::BuildFontParams(false, glyphs);
    pel::BitmapFontDesc font;
    // The description points into data without owning it, so data is declared before the label and
    // outlives it.
    font.data = data.data();
    font.dataSize = data.size();
    font.capacity = 8;
    font.texture = Texture("shop_font");
    pel::CUILabel label;
    label.Setup(&m, "b", font);
    label.SetTextNarrow("x");
    label.Update();
    // The label's own node is hidden, so the draw counted below can come only from the slot. The
    // node must be hidden again afterwards.
    pel::SetNodeVisible(label.m_fontNode, false);
    m.AttachLabel(m.m_meshes[1].get(), &label, false);
    // A null mesh has no slot; the call must change nothing.
    m.AttachLabel(nullptr, &label, true);
    size_t before = DrawCount();
    m.Draw(*ctx, camera);
    EXPECT_EQ(DrawCount(), before + 3); // a, the label, c
    EXPECT_FALSE(pel::IsNodeVisible(label.m_fontNode, false));
    // With true the mesh is drawn as well as its label, which makes four draws instead of three.
    m.AttachLabel(m.m_meshes[1].get(), &label, true);
    before = DrawCount();
    m.Draw(*ctx, camera);
    EXPECT_EQ(DrawCount(), before + 4);
}

TEST_F(ShopTest, SetMaterialCellPicksOneCellOfTheAtlas)
{
    CUIShopModel& m = Shop(ShopLayout());
    auto u = [&] { return *m.m_materialParams[1][CUIShopModel::kUTrans]; };
    auto v = [&] { return *m.m_materialParams[1][CUIShopModel::kVTrans]; };
    // Cells count along the rows: 5 in a 4 by 2 atlas is column 5 % 4 = 1 and row 5 / 4 = 1, so u
    // is 1/4 and v is -1/2.
    m.SetMaterialCell(1, 4, 2, 5);
    EXPECT_FLOAT_EQ(u(), 0.25f);
    EXPECT_FLOAT_EQ(v(), -0.5f);
    const struct {
        int material, columns, rows, cell;
    } ignored[] = {{1, 4, 2, 8}, {1, 0, 2, 0}, {1, 4, 0, 0}, {1, -4, -2, 1}, {1, 4, 2, -1}, {-1, 4, 2, 1}, {3, 4, 2, 1}};
    for (const auto& c : ignored) {
        m.SetMaterialCell(c.material, c.columns, c.rows, c.cell);
        EXPECT_FLOAT_EQ(u(), 0.25f) << c.columns << " " << c.cell;
        EXPECT_FLOAT_EQ(v(), -0.5f) << c.columns << " " << c.cell;
    }
}

} // namespace
} // namespace uitest
