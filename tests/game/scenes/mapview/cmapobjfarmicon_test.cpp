// The map icons on a map scene: the picture, frame and node of every kind,
// the player's face, the flat place on the town map pinned to the map, and
// the standing place in the farm view, which the scene's own drawing skips.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/field/fieldmap.h"
#include "mapscenefixture.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "ui/cuishopmodel.h"

namespace mapicontest {
namespace {

using mapscenetest::MapSceneTest;

// The pictures that exist for these tests. A kind whose picture is missing here cannot change its
// material, which the table of kinds uses as a case of its own.
constexpr const char* kTextures[] = {
    "icon_blank",        "null_tofu",         "menu_map_icon_001_A", "menu_map_icon_012", "menu_map_icon_015",
    "menu_map_icon_005", "menu_map_icon_053", "menu_map_icon_055",   "menu_map_icon_057", "menu_map_icon_059",
    "face_000_04_C",     "face_000_01_A",
};

class MapIconTest : public MapSceneTest {
protected:
    void SetUp() override
    {
        MapSceneTest::SetUp();
        // One white pixel serves for every name, because the tests compare texture names and not
        // what is drawn.
        const std::vector<uint8_t> white(4, 255);
        for (const char* name : kTextures) {
            textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name));
            pel::RegisterTextureName(textures.back().get(), name);
        }
        OpenToIdle();
    }
    void TearDown() override
    {
        // The fixture gives up its share of the icons first, then the scene with its window list
        // goes, and the textures last, since the icons' materials point at them.
        icons.clear();
        pel::CTaskMng::KillTasksById(mapscenetest::TestMapScene::kTaskId);
        pel::CTaskMng::Sweep();
        textures.clear();
        MapSceneTest::TearDown();
    }

    // An icon of the scene, flat (town map) or standing (farm map).
    CMapObj_map_farmicon& Icon(int32_t kind, bool flat, int32_t x = 10, int32_t y = 20)
    {
        // The description holds a plain pointer to the placement. Each placement is allocated on
        // its own, so its address stays valid when the vector grows with the next icon.
        placements.push_back(std::make_unique<SMapIconPlacement>(SMapIconPlacement{x, y, kind, 0}));
        SMapIconDesc desc;
        desc.mode = flat ? 1 : 0;
        desc.placement = placements.back().get();
        return Keep(desc);
    }
    // The icon is shared between the scene's window list and the fixture, so the returned
    // reference stays good until TearDown even if the scene drops it.
    CMapObj_map_farmicon& Keep(const SMapIconDesc& desc)
    {
        icons.push_back(std::make_shared<CMapObj_map_farmicon>(Scene(), desc));
        Scene()->GetWindowList().push_back(icons.back());
        return *icons.back();
    }
    // Gives the name of the material's first texture, or a marker when the model, the material or
    // the texture is missing, so a broken icon fails the comparison instead of crashing the test.
    static std::string MaterialTexture(const CMapObj_map_farmicon& icon, size_t material)
    {
        const pel::CMaterial* m = icon.GetModel() != nullptr ? icon.GetModel()->GetMaterial(material) : nullptr;
        if (m == nullptr || m->m_textures.empty() || m->m_textures.front().texture == nullptr) return "<none>";
        return m->m_textures.front().texture->m_name;
    }
    // Unlike MaterialTexture this needs an icon that has a model.
    static bool NodeShown(const CMapObj_map_farmicon& icon) { return pel::IsNodeVisible(icon.GetModel()->GetNode(1), false); }
    static Eigen::Vector3f At(const CMapObj_map_farmicon& icon) { return icon.GetModel()->m_root.m_translation; }

    std::vector<std::unique_ptr<pel::CTexture>> textures;
    std::vector<std::unique_ptr<SMapIconPlacement>> placements;
    std::vector<std::shared_ptr<CMapObj_map_farmicon>> icons;
};

TEST_F(MapIconTest, FlatIconsArePlacedOnTheTownMapAndPinnedToIt)
{
    struct Case {
        int32_t x, y;
        float px, py;
    };
    // The map reaches from -9 to 9 across and from -4.8 to 4.8 upwards, and a growing cell y moves
    // the icon down. Cell (1000, -100) lies past the right and top edges and is held at (9, 4.8);
    // cell (-50, 200) is held at the opposite corner.
    const Case cases[] = {
        {0, 0, -9.0f, 4.8f},
        {100, 40, -0.69905f, 1.1975f},
        {1000, -100, 9.0f, 4.8f},
        {-50, 200, -9.0f, -4.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.x << ", " << c.y);
        const CMapObj_map_farmicon& icon = Icon(45, true, c.x, c.y);
        EXPECT_NEAR(At(icon).x(), c.px, 1e-5f);
        EXPECT_NEAR(At(icon).y(), c.py, 1e-5f);
        EXPECT_EQ(At(icon).z(), 0.0f);
        EXPECT_FALSE(icon.Is3D());
        // A flat icon is left to the scene's own drawing, unlike a standing one.
        EXPECT_EQ(icon.GetModel()->m_visible, 1);
    }
}

TEST_F(MapIconTest, ADescriptionWithoutPlacementShowsTheDefaultPictureAtTheCorner)
{
    // The placement stays null. The icon then takes kind -1, the default picture and the same
    // corner as cell (0, 0).
    SMapIconDesc desc;
    desc.mode = 1;
    const CMapObj_map_farmicon& icon = Keep(desc);
    EXPECT_EQ(icon.GetKind(), -1);
    EXPECT_EQ(MaterialTexture(icon, 1), "menu_map_icon_001_A");
    EXPECT_TRUE(NodeShown(icon));
    EXPECT_NEAR(At(icon).x(), -9.0f, 1e-6f);
    EXPECT_NEAR(At(icon).y(), 4.8f, 1e-6f);
}

TEST_F(MapIconTest, EachKindShowsItsPictureAndNode)
{
    struct Case {
        int32_t kind;
        const char* frame;
        const char* picture;
        bool shown;
    };
    // Picture and visibility are separate: kinds 49, 71, 72 and 77 have a picture but a hidden
    // node. Kinds 75 and 79 and the negative one fall back to the default picture and are shown.
    const Case cases[] = {
        {1, "null_tofu", "null_tofu", false},
        {38, "null_tofu", "null_tofu", false},
        {39, "icon_blank", "menu_map_icon_012", true},
        {45, "icon_blank", "menu_map_icon_005", true},
        {49, "icon_blank", "menu_map_icon_015", false},
        {71, "icon_blank", "menu_map_icon_053", false},
        {72, "icon_blank", "menu_map_icon_055", false},
        {75, "icon_blank", "menu_map_icon_001_A", true},
        {77, "icon_blank", "menu_map_icon_059", false},
        {79, "icon_blank", "menu_map_icon_001_A", true},
        {-3, "icon_blank", "menu_map_icon_001_A", true},
        // Not in this test's cache: the material stays as it was.
        {40, "icon_blank", "icon_blank", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        const CMapObj_map_farmicon& icon = Icon(c.kind, true);
        // Material 0 is the frame and material 1 the picture on it.
        EXPECT_EQ(MaterialTexture(icon, 0), c.frame);
        EXPECT_EQ(MaterialTexture(icon, 1), c.picture);
        EXPECT_EQ(NodeShown(icon), c.shown);
    }
}

TEST_F(MapIconTest, KindZeroShowsThePlayersFace)
{
    // The player's data is set before the icon is made, because the face is chosen from gender,
    // face type and body type. The first icon is read before the data changes for the second.
    data.player.gender = 1;
    data.player.faceType = 1;
    data.player.bodyType = 2;
    EXPECT_EQ(MaterialTexture(Icon(0, true), 1), "face_000_04_C");
    data.player.gender = 0;
    data.player.faceType = 0;
    data.player.bodyType = 0;
    const CMapObj_map_farmicon& icon = Icon(0, false);
    EXPECT_EQ(MaterialTexture(icon, 1), "face_000_01_A");
    EXPECT_TRUE(NodeShown(icon));
}

TEST_F(MapIconTest, StandingIconsAreScaledAndRaisedInTheFarmViewOnly)
{
    struct Case {
        int32_t kind;
        float scale;
    };
    // Kind 0 has no picture of its own in the table but still has the common scale of 40.
    for (const Case c : {Case{72, 30.0f}, Case{77, 60.0f}, Case{45, 40.0f}, Case{0, 40.0f}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        const CMapObj_map_farmicon& icon = Icon(c.kind, false, 160, 96);
        const WorldPos ground = MapToWorldPos(0, 160, 96);
        EXPECT_TRUE(icon.Is3D());
        // Only width and height are scaled; the depth stays at 1.
        EXPECT_EQ(icon.GetModel()->m_root.m_scale, Eigen::Vector3f(c.scale, c.scale, 1.0f));
        // The icon stands 5 units above the ground point of its cell, so the height follows the
        // terrain and is not a fixed value.
        EXPECT_EQ(At(icon), Eigen::Vector3f(ground.x, ground.y + 5.0f, ground.z));
        // The scene's own drawing skips it.
        EXPECT_EQ(icon.GetModel()->m_visible, 0);
        // Both nodes turn towards the camera, so frame and picture stay together from any view.
        for (size_t node : {1u, 2u}) EXPECT_NE(icon.GetModel()->GetNode(node)->m_flags & pel::CBone::kFlagBillboard, 0u);
    }
    // All four icons share one cell, so after an update they must still stand in the same place
    // whatever their kind and scale.
    Step();
    EXPECT_EQ(At(*icons.front()), At(*icons.back()));
}

TEST_F(MapIconTest, TheKindTableHoldsItsScales)
{
    // The kinds checked sit at the edges of the scale groups: 71 and 74 have 30, 75 has 40, and 76
    // and 78 have 60.
    EXPECT_EQ(MapIconLookOf(71).scale, 30.0f);
    EXPECT_EQ(MapIconLookOf(74).scale, 30.0f);
    EXPECT_EQ(MapIconLookOf(75).scale, 40.0f);
    EXPECT_EQ(MapIconLookOf(76).scale, 60.0f);
    EXPECT_EQ(MapIconLookOf(78).scale, 60.0f);
    // The number in a picture's name does not follow from the kind, as kind 70 uses 033 and kind
    // 56 uses 060, so a new kind needs its own entry.
    EXPECT_STREQ(MapIconLookOf(70).texture, "menu_map_icon_033");
    EXPECT_STREQ(MapIconLookOf(56).texture, "menu_map_icon_060");
    // Kind 0 has a null texture because its picture comes from the player's face, so code that
    // reads the table has to allow for null.
    EXPECT_EQ(MapIconLookOf(0).texture, nullptr);
}

} // namespace
} // namespace mapicontest
