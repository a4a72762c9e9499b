/*
 * Tests how CKeyIconMng chooses between the keyboard atlas and a pad atlas and writes a glyph's
 * cell into a node's material. The fixture registers small textures under the atlas names, so a
 * test can compare the bound pointer with the cached one. Plug scripts the pad and the type the
 * platform reports; the manager takes this in when it is constructed or when UpdateDevice runs, so
 * a test that changes the pad later calls UpdateDevice before it checks the result. SetGlyph is
 * then judged by the material's parameters and texture and by the node's scale.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/steam/steamclient.h"
#include "sys/steam/steamservices.h"
#include "ui/ckeyiconmng.h"
#include "ui/uifixture.h"

namespace {

// Height of one key row in texture space. The expected key offsets fit sixteen keys to a row: key
// 17 is row 1, column 1, which gives (1/16, -1/7).
constexpr float kSeventh = 1.0f / 7.0f;

// The atlases in the texture cache, pad 0 scripted through its connected
// flag and the platform services' controller type.
class KeyIconTest : public uitest::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        const std::vector<uint8_t> white(4, 255);
        for (const char* name : {"keyboard_01", "btn_xbox_01", "btn_xbox_02", "btn_steam_01", "btn_ps4_01",
                                 "layout_picture"}) {
            textures.push_back(pel::MakeTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name));
            pel::RegisterTextureName(textures.back().get(), name);
        }
        peripheral = std::make_unique<pel::CPeripheral>();
        // These controls are global, so they are reset before the services start; a type left by
        // an earlier test would otherwise carry over.
        pel::steamclient::GetTestControls() = pel::steamclient::TestControls{};
        pel::StartSteam("KVELDAR");
    }
    void TearDown() override
    {
        // The manager hands out pointers to the atlases, so it goes before the textures do.
        icons.reset();
        pel::ShutdownSteam();
        pel::steamclient::GetTestControls() = pel::steamclient::TestControls{};
        peripheral.reset();
        textures.clear();
        UITest::TearDown();
    }
    // Changes the scripted state and nothing else. A manager that already exists keeps its device
    // until UpdateDevice is called.
    void Plug(bool connected, int type = 0)
    {
        peripheral->GetPadState(0)->SetConnected(connected);
        pel::steamclient::GetTestControls().inputType = type;
    }
    pel::CTexture* Texture(const char* name) { return pel::FindTexture(name); }
    // A glyph node whose mesh covers (eu, ev) of its texture.
    pel::CBone* GlyphNode(float eu, float ev)
    {
        pel::uilayout::Layout l;
        // The four parameters start at 9, a value none of the expected results has, so a test can
        // tell a parameter that SetGlyph wrote from one it left alone.
        l.AddMesh(l.AddNode("glyph"), {0, 0, 0}, {1, 1, 0},
                  {{"UTrans", {9.0f}}, {"VTrans", {9.0f}}, {"UScale", {9.0f}}, {"VScale", {9.0f}}}, "layout_picture");
        l.AddNode("bare");
        pel::CUIModel& m = Load(l);
        pel::CBone* node = m.FindNode("glyph");
        // SetGlyph divides the cell size by this extent, so the test sets the divisor itself
        // instead of relying on the one that loading gave.
        node->m_meshes.front()->m_uvExtent[0] = eu;
        node->m_meshes.front()->m_uvExtent[1] = ev;
        return node;
    }
    static float Param(const pel::CBone* node, const char* name)
    {
        // The result is dereferenced unchecked, so the name must be one the glyph's mesh was given
        // in GlyphNode.
        return *pel::FindNamedParameter(node->m_meshes.front()->m_material, name, -1);
    }
    static pel::CTexture* Bound(const pel::CBone* node)
    {
        return node->m_meshes.front()->m_material->m_textures.front().texture;
    }

    std::vector<std::unique_ptr<pel::CTexture>> textures;
    std::unique_ptr<pel::CPeripheral> peripheral;
    std::unique_ptr<CKeyIconMng> icons;
};

TEST_F(KeyIconTest, WithoutAPadAtStartEveryGlyphComesFromTheKeyboardAtlas)
{
    Plug(false);
    icons = std::make_unique<CKeyIconMng>();
    EXPECT_EQ(icons->GetDeviceType(), CKeyIconMng::kKeyboard);
    EXPECT_EQ(icons->GetPadAtlas(), nullptr);
    EXPECT_EQ(icons->GetKeyAtlas(), Texture("keyboard_01"));
    EXPECT_FLOAT_EQ(icons->GetKeyScaleU(), 1.25f);
    EXPECT_FLOAT_EQ(icons->GetKeyScaleV(), 0.14285715f);
    pel::CBone* node = GlyphNode(0.5f, 0.25f);
    icons->SetGlyph(node, 3, 1.0f, 1.2f);
    EXPECT_EQ(Bound(node), Texture("keyboard_01"));
    // The binding holds a name beside the pointer, and both have to change from layout_picture.
    EXPECT_EQ(std::string(node->m_meshes.front()->m_material->m_textures.front().textureName), "keyboard_01");
}

TEST_F(KeyIconTest, ThePadAtlasFollowsThePadTypeAndStaysWhenThePadGoes)
{
    // In these cases the reported number is also the device type, except that 0 becomes 2. Types 2
    // and 7 share one atlas.
    const struct {
        int reported;
        int32_t type;
        const char* atlas;
    } cases[] = {{0, 2, "btn_xbox_01"}, {1, 1, "btn_steam_01"}, {3, 3, "btn_xbox_02"},
                 {5, 5, "btn_ps4_01"},  {7, 7, "btn_xbox_01"}};
    // Starting unplugged means that every pad atlas below arrives through UpdateDevice and none
    // through the constructor.
    Plug(false);
    icons = std::make_unique<CKeyIconMng>();
    pel::CBone* node = GlyphNode(0.5f, 0.25f);
    for (const auto& c : cases) {
        Plug(true, c.reported);
        icons->UpdateDevice();
        EXPECT_EQ(icons->GetDeviceType(), c.type) << c.reported;
        EXPECT_STREQ(icons->GetPadAtlasName(), c.atlas);
        EXPECT_EQ(icons->GetPadAtlas(), Texture(c.atlas));
        icons->SetGlyph(node, 0, 1.0f, 1.2f);
        EXPECT_EQ(Bound(node), Texture(c.atlas)) << c.reported;
    }
    // Unplugged: the keyboard, with the last pad's atlas still loaded.
    Plug(false, 5);
    icons->UpdateDevice();
    EXPECT_EQ(icons->GetDeviceType(), CKeyIconMng::kKeyboard);
    // Type 5 is still reported here, but without a connected pad it must not bring in its atlas.
    // The one from the last case, type 7, stays.
    EXPECT_EQ(icons->GetPadAtlas(), Texture("btn_xbox_01"));
    icons->SetGlyph(node, 0, 1.0f, 1.2f);
    EXPECT_EQ(Bound(node), Texture("keyboard_01"));
}

TEST_F(KeyIconTest, TheFaceButtonsOfTypeFiveHaveTheirOwnOrder)
{
    Plug(true, 5);
    icons = std::make_unique<CKeyIconMng>();
    ASSERT_EQ(icons->GetDeviceType(), 5);
    EXPECT_STREQ(icons->GetPadAtlasName(), "btn_ps4_01");
    // Cells are 0.04 wide, so buttons 0 to 5 read cells 3, 0, 1, 2, 4 and 5.
    const float type5[] = {0.12f, 0.0f, 0.04f, 0.08f, 0.16f, 0.2f};
    for (int b = 0; b < 6; ++b) EXPECT_FLOAT_EQ(icons->GetButtonUV(b).u, type5[b]) << b;
    // The same manager changes type, which shows that the special order is chosen by the current
    // device and does not stick.
    Plug(true, 3);
    icons->UpdateDevice();
    for (int b = 0; b < 6; ++b) EXPECT_FLOAT_EQ(icons->GetButtonUV(b).u, 0.04f * float(b)) << b;
}

TEST_F(KeyIconTest, GlyphsAndKeysAreClampedAndPlacedByTheirTables)
{
    Plug(true, 0);
    icons = std::make_unique<CKeyIconMng>();
    for (int b = 0; b <= 15; ++b) EXPECT_FLOAT_EQ(icons->GetButtonUV(b).u, 0.04f * float(b)) << b;
    // The last three buttons are out of line with their cells: 16 reads cell 17 (17 * 0.04 =
    // 0.68), 17 reads cell 18 and 18 reads cell 16.
    EXPECT_FLOAT_EQ(icons->GetButtonUV(16).u, 0.68f);
    EXPECT_FLOAT_EQ(icons->GetButtonUV(17).u, 0.72f);
    EXPECT_FLOAT_EQ(icons->GetButtonUV(18).u, 0.64f);
    // Numbers above 18 are treated as 18, and negative ones as 0.
    EXPECT_FLOAT_EQ(icons->GetButtonUV(23).u, icons->GetButtonUV(18).u);
    EXPECT_FLOAT_EQ(icons->GetButtonUV(-4).u, icons->GetButtonUV(0).u);
    EXPECT_FLOAT_EQ(icons->GetButtonUV(7).v, 0.0f);

    EXPECT_FLOAT_EQ(icons->GetKeyUV(17).u, 0.0625f);
    EXPECT_FLOAT_EQ(icons->GetKeyUV(17).v, -kSeventh);
    // Key 102 is the last one. It lies in row 6 (102 / 16), hence the offset of -6/7 below.
    EXPECT_FLOAT_EQ(icons->GetKeyUV(200).u, icons->GetKeyUV(102).u);
    EXPECT_FLOAT_EQ(icons->GetKeyUV(200).v, icons->GetKeyUV(102).v);
    EXPECT_FLOAT_EQ(icons->GetKeyUV(102).v, -6.0f * kSeventh);
    EXPECT_FLOAT_EQ(icons->GetKeyUV(-1).u, 0.0f);

    // Bindings clamp the same way as cells: -3 gives the keys of glyph 0 and 25 those of glyph 18.
    const struct {
        int glyph;
        std::vector<int32_t> keys;
    } bindings[] = {{0, {55}}, {-3, {55}}, {10, {56, 57, 58, 44}}, {18, {36, 35, 37, 34}}, {25, {36, 35, 37, 34}}};
    for (const auto& c : bindings) EXPECT_EQ(icons->GetKeyBinding(c.glyph), c.keys) << c.glyph;
}

TEST(KeyIconMasks, EachPadBitHasItsGlyphAndAnythingElseNone)
{
    // The mask must match one bit exactly. Two bits together, such as 0x800 | 0x400, give 19, the
    // same answer as an empty or unknown mask, and not the glyph of the first bit found.
    const struct {
        uint32_t mask;
        int glyph;
    } cases[] = {{0x800, 0},       {0x400, 1},       {0x8000, 2},  {0x1000, 3},       {0x1, 4},
                 {0x8, 5},         {0x100, 6},       {0x200, 7},   {0x40000000, 8},   {0x80000000, 9},
                 {0x10000000, 10}, {0x20000000, 11}, {0x10, 12},   {0x20, 13},        {0x40, 14},
                 {0x80, 15},       {0x2, 19},        {0x4, 19},    {0x800 | 0x400, 19}, {0, 19}};
    for (const auto& c : cases) EXPECT_EQ(ButtonMaskToGlyphIndex(c.mask), c.glyph) << std::hex << c.mask;
}

TEST_F(KeyIconTest, SetGlyphPlacesTheCellOverTheMeshExtentAndScalesTheNode)
{
    Plug(false);
    icons = std::make_unique<CKeyIconMng>();
    pel::CBone* node = GlyphNode(0.5f, 0.25f);
    // Button 10 draws its first key, 56.
    icons->SetGlyph(node, 10, 1.0f, 1.2f);
    // Key 56 is row 3, column 8: 8 / 16 = 0.5 across and three rows down.
    EXPECT_FLOAT_EQ(Param(node, "UTrans"), 0.5f);
    EXPECT_FLOAT_EQ(Param(node, "VTrans"), -3.0f * kSeventh);
    // The scale is the cell size over the mesh's extent, 0.0625 / 0.5 = 0.125, so that the mesh
    // spans exactly one cell.
    EXPECT_FLOAT_EQ(Param(node, "UScale"), 0.0625f / 0.5f);
    EXPECT_FLOAT_EQ(Param(node, "VScale"), 0.14285715f / 0.25f);
    // The last argument of SetGlyph is the node scale for keyboard glyphs, and the one before it
    // the scale for pad glyphs.
    EXPECT_FLOAT_EQ(node->m_scale.x(), 1.2f);
    EXPECT_FLOAT_EQ(node->m_scale.y(), 1.2f);

    Plug(true, 0);
    icons->UpdateDevice();
    icons->SetGlyph(node, 10, 1.0f, 1.2f);
    // With a pad, button 10 is cell 10 of a single row, so the offset is 10 * 0.04 and the cell
    // takes the full height.
    EXPECT_FLOAT_EQ(Param(node, "UTrans"), 0.4f);
    EXPECT_FLOAT_EQ(Param(node, "VTrans"), 0.0f);
    EXPECT_FLOAT_EQ(Param(node, "UScale"), 0.04f / 0.5f);
    EXPECT_FLOAT_EQ(Param(node, "VScale"), 1.0f / 0.25f);
    EXPECT_FLOAT_EQ(node->m_scale.x(), 1.0f);
    EXPECT_FLOAT_EQ(node->m_scale.y(), 1.0f);
}

TEST_F(KeyIconTest, ANodeWithoutAMeshOrAMeshWithoutExtentKeepsItsValues)
{
    Plug(false);
    icons = std::make_unique<CKeyIconMng>();
    pel::CBone* node = GlyphNode(0.0f, 0.5f);
    pel::CBone* bare = models.back()->FindNode("bare");
    // A scale that neither argument below would produce, so a write to the node would show.
    bare->m_scale.x() = 3.0f;
    icons->SetGlyph(bare, 10, 1.0f, 1.2f);
    icons->SetGlyph(nullptr, 10, 1.0f, 1.2f);
    EXPECT_FLOAT_EQ(bare->m_scale.x(), 3.0f);

    // A zero extent would give an infinite scale: that one stays.
    icons->SetGlyph(node, 10, 1.0f, 1.2f);
    EXPECT_FLOAT_EQ(Param(node, "UScale"), 9.0f);
    EXPECT_FLOAT_EQ(Param(node, "VScale"), 0.14285715f / 0.5f);
    // The two axes are handled apart, and the offset is written even where the scale is skipped.
    EXPECT_FLOAT_EQ(Param(node, "UTrans"), 0.5f);
}

} // namespace
