// The farm map's field objects over the running game's record: crop icons
// facing the camera, obstacles with their yaw and blob shadow, the soil
// slots, the season set and the instanced draws of the headless device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <Eigen/Geometry>

#include "../../../render/model/modelfixture.h"
#include "disc/arcbuilder.h"
#include "game/field/cobjmng.h"
#include "game/field/scenegamestate.h"
#include "game/scenes/mapview/cmapviewobjmng.h"
#include "game/scenes/mapview/cviewcamera.h"
#include "render/camera/cuicamera.h"
#include "render/post/cshadowmap.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "storage/arc/carcmng.h"
#include "support/memoryarc.h"
#include "zem/zemwriter.h"

namespace mapviewobjtest {
namespace {

namespace zw = pel::zemw;
using FARMMAIN::FieldTile;

// A box with one mesh and the given file scale; a sampled material's
// texture is "icon_own".
zw::Bytes BoxImage(float fileScale, bool sampled = false)
{
    // Two nodes, a root and one child carrying the mesh. The file scale is written into the
    // version chunk, apart from the node scales, which lets a test tell the two factors apart.
    zw::NodeDesc root;
    root.name = "root";
    zw::NodeDesc mesh;
    mesh.name = "mesh";
    root.children.push_back(mesh);
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    std::vector<zw::Chunk> sampler;
    if (sampled) sampler.push_back(modeltest::SamplerChunk("tex", "icon_own", 0, 0));
    modl.Add(modeltest::Material("m", "prog", std::move(sampler)));
    modl.Add(modeltest::Mesh(1, 0));
    return zw::Image({zw::Version(3, fileScale), modl});
}

// The four scales differ from one another and from the 1.0 of the other rows, so a length read
// from an instance matrix shows which image it came from.
constexpr float kCropScale = 2.0f;    // row 3's file scale
constexpr float kWinterScale = 3.0f;  // row 3's winter image
constexpr float kObstacleScale = 1.5f; // row 30's
constexpr float kSoilScale = 0.5f;    // slot 0's

// The fixture owns the whole world the manager reads: the game record, the live view on it, the
// archive with its images and the current camera. Tests edit tiles first, call Make once, then
// build or draw.
class MapViewObjTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        for (const char* n : {"prog", "prog_ins"}) {
            modeltest::ProgramDesc d{n};
            d.fixedSize = 388;
            Program(d);
        }
        // A shadow map that exists already is used as it is. Only one made here is owned, so
        // TearDown cannot delete somebody else's.
        if (CShadowMap::GetInstance() == nullptr) ownShadowMap.reset(new CShadowMap);
        pel::CreateArcMng();
        live = std::make_unique<FARMMAIN::ScopedLiveGame>(data.get());
        SetSceneGameState(&liveView);
        // An ordinary noon in season 1, away from winter and from the hours before six, so the
        // plain model set is in use unless a test changes the date.
        data->calendar.season = 1;
        data->calendar.day = 3;
        data->calendar.hour = 12;
        camera.m_view = Eigen::Matrix4f::Identity();
        // A turned view on a skew axis. With an identity view an icon that ignored the camera
        // would give the same matrix as one that faces it.
        camera.m_view.topLeftCorner<3, 3>() =
            Eigen::AngleAxisf(0.7f, Eigen::Vector3f(1, 2, 3).normalized()).toRotationMatrix();
        pel::currentUICamera = &camera;
    }
    void TearDown() override
    {
        // The manager goes first: its models were built from the archive's images and it draws
        // with the camera, both of which are dropped below.
        objects.reset();
        // The current camera is a global pointer to a member of this fixture, so it is set back
        // before the member dies.
        pel::currentUICamera = &pel::defaultUICamera;
        SetSceneGameState(nullptr);
        live.reset();
        arc.reset();
        pel::DestroyArcMng();
        ownShadowMap.reset();
        ModelTest::TearDown();
    }

    // Every image of the table except the rows in `missing` and the files
    // in `missingFiles`.
    CMapViewObjMng& Make(const std::set<int>& missing = {}, const std::set<std::string>& missingFiles = {})
    {
        pel::tools::ArcBuilder b;
        auto add = [&](const std::string& name, float scale) {
            if (missingFiles.count(name) != 0) return;
            ASSERT_TRUE(b.AddData(name, 0, BoxImage(scale, name == "allmap_item_0000.zem")));
        };
        add("SHADOW.zem", 1.0f);
        add("allmap_item_0000.zem", 1.0f);
        add("it_crop_garden_00_test.zem", kSoilScale);
        add("it_crop_garden_01_test.zem", 4.0f);
        std::set<std::string> names;
        for (int row = 0; row < CMapViewObjMng::kRows; ++row) {
            const std::string name = CObjMng::CropModelName(row, 0);
            // Rows can share an image, and a name already added is passed over so that the archive
            // gets it once. A missing row is skipped before its name is noted, so another row with
            // the same name would still add it.
            if (missing.count(row) != 0 || !names.insert(name).second) continue;
            add(name + ".zem", row == 3 ? kCropScale : row == 30 ? kObstacleScale : 1.0f);
        }
        add(CObjMng::CropModelName(3, 0) + "_winter.zem", kWinterScale);
        // The archive has to be mounted before the manager is built, since the tests read its
        // models directly after construction.
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        objects = std::make_unique<CMapViewObjMng>();
        return *objects;
    }
    FieldTile& Tile(int c, int r) { return data->farm.TileAt(c, r); }
    // The draws of one scene pass, from a cleared log.
    std::vector<pel::gfx::headless::DrawCall> Drawn()
    {
        Log().Clear();
        objects->Draw(*ctx);
        return Log().Draws();
    }
    static uint64_t IndexId(const CAppModel* m)
    {
        // The index buffer's id stands for a model in the draw log. A null model or one without
        // meshes gives 0, so two such models cannot be told apart.
        return m != nullptr && !m->m_meshes.empty() ? m->m_meshes[0]->m_indexList->m_buffer->m_buffer->GetId() : 0;
    }
    static Eigen::Matrix4f World(const CMapViewObjMng::InstanceBuffer* buffer, uint32_t index)
    {
        // Sixteen floats are read from axisX on as a column-major matrix: three axis columns, then
        // the position. The result is a copy, so it stays valid when the buffer is rebuilt.
        return Eigen::Map<const Eigen::Matrix4f>(&buffer->Elements()[index].axisX[0]);
    }

    std::unique_ptr<FARMMAIN::FarmMainData> data = std::make_unique<FARMMAIN::FarmMainData>();
    std::unique_ptr<FARMMAIN::ScopedLiveGame> live;
    FARMMAIN::LiveSceneGameState liveView;
    std::unique_ptr<pel_test::MemoryArc> arc;
    std::unique_ptr<CShadowMap> ownShadowMap;
    pel::CUICamera camera;
    std::unique_ptr<CMapViewObjMng> objects;
};

void ExpectNear(const Eigen::Matrix4f& a, const Eigen::Matrix4f& b)
{
    // The elements run column by column, so a failure at 12, 13 or 14 is the position's x, y or z
    // and the lower numbers are rotation and scale.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.data()[i], b.data()[i], 1e-4f) << "element " << i;
}

TEST_F(MapViewObjTest, ACropIsAnIconFacingTheCameraWithoutShadow)
{
    Tile(5, 7) = FieldTile::Make(FARMMAIN::kSoilDry, 3, 3);
    CMapViewObjMng& objs = Make();
    // An uneven root scale shows that the model's own scale and the file scale are multiplied: (1,
    // 1.5, 0.5) times 2 gives (2, 3, 1).
    objs.GetKindModel(0, 3)->m_root.m_scale = Eigen::Vector3f(1.0f, 1.5f, 0.5f);
    objs.BuildObjectInstances();

    ASSERT_EQ(objs.GetKindCount(3), 1u);
    EXPECT_EQ(objs.GetShadowCount(), 0u);
    // The user flag marks the model set in use. Only the plain set's row carries it here; the
    // winter model of the same row must not.
    EXPECT_TRUE(objs.GetKindModel(0, 3)->GetUserFlag());
    EXPECT_FALSE(objs.GetKindModel(1, 3)->GetUserFlag());
    Eigen::Matrix4f expected = Eigen::Matrix4f::Identity();
    const Eigen::Vector3f s = Eigen::Vector3f(1.0f, 1.5f, 0.5f) * kCropScale;
    // The transpose of a rotation is its inverse, so this turn undoes the view's and the icon ends
    // up square to the camera. The scale is applied first, in the icon's own axes.
    expected.topLeftCorner<3, 3>() = camera.m_view.topLeftCorner<3, 3>().transpose() * s.asDiagonal();
    // A tile is 10 units wide, with tile (0, 0) at x -145 and z -105. Tile (5, 7) is therefore at
    // 50 - 145 = -95 and 70 - 105 = -35.
    expected.block<3, 1>(0, 3) = Eigen::Vector3f(-95.0f, 2.1f, -35.0f);
    ExpectNear(World(objs.GetKindBuffer(3), 0), expected);
    EXPECT_EQ(objs.GetKindBuffer(3)->m_uploadPending, 1);
}

TEST_F(MapViewObjTest, ALargeObstacleIsOneRecordAtItsBlockCentreWithItsShadow)
{
    // Rows 30 to 33 are the four corners of one block, laid on tiles (2, 3), (3, 3), (2, 4) and
    // (3, 4). Only the first corner makes a record.
    for (int i = 0; i < 4; ++i) Tile(2 + i % 2, 3 + i / 2) = FieldTile::Make(FARMMAIN::kSoilUntilled, 30 + i, 8);
    CMapViewObjMng& objs = Make();
    objs.BuildObjectInstances();

    for (int row = 31; row <= 33; ++row) EXPECT_EQ(objs.GetKindCount(row), 0u) << row;
    ASSERT_EQ(objs.GetKindCount(30), 1u);
    ASSERT_EQ(objs.GetShadowCount(), 1u);
    const float yaw = 315.0f * std::numbers::pi_v<float> / 180.0f;
    const Eigen::Matrix3f turn = Eigen::AngleAxisf(yaw, Eigen::Vector3f::UnitY()).toRotationMatrix();
    auto placed = [&](const Eigen::Vector3f& scale) {
        Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
        m.topLeftCorner<3, 3>() = turn * scale.asDiagonal();
        // Tile (2, 3) is at (-125, -75); half a tile further on each axis gives the block's
        // centre, (-120, -70).
        m.block<3, 1>(0, 3) = Eigen::Vector3f(-120.0f, 0.1f, -70.0f);
        return m;
    };
    ExpectNear(World(objs.GetKindBuffer(30), 0), placed(Eigen::Vector3f::Constant(kObstacleScale)));
    // The shadow shares the obstacle's position and yaw and widens only in the ground plane: 3.2 *
    // 1.5 = 4.8 in x and z, 1.5 in y.
    ExpectNear(World(objs.GetShadowBuffer(), 0), placed(Eigen::Vector3f(3.2f, 1.0f, 3.2f) * kObstacleScale));
}

TEST_F(MapViewObjTest, WinterGroundHidesACropButNotAnObstacle)
{
    // Same ground under a crop row and an obstacle row: the crop leaves no record at all, while
    // the obstacle keeps both its record and its shadow.
    Tile(0, 0) = FieldTile::Make(FARMMAIN::kSoilWinter, 3, 3);
    Tile(1, 0) = FieldTile::Make(FARMMAIN::kSoilWinter, 24, 8);
    CMapViewObjMng& objs = Make();
    objs.BuildObjectInstances();
    EXPECT_EQ(objs.GetKindCount(3), 0u);
    EXPECT_EQ(objs.GetKindCount(24), 1u);
    EXPECT_EQ(objs.GetShadowCount(), 1u);
}

TEST_F(MapViewObjTest, SoilStatesOneAndTwoFillTheFirstTwoSlots)
{
    Tile(0, 0).soil = FARMMAIN::kSoilDry;
    Tile(4, 2).soil = FARMMAIN::kSoilWatered;
    Tile(5, 2).soil = FARMMAIN::kSoilWatered;
    Tile(6, 2).soil = FARMMAIN::kSoilWinter;
    CMapViewObjMng& objs = Make();
    // The root scale of all three slots is slot 0's, even though slot 1's image has a file scale
    // of 4. The instance matrix below is where slot 1's own 4 appears.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_FLOAT_EQ(objs.GetSoilModel(slot)->m_root.m_scale.x(), kSoilScale) << slot;
    }
    objs.BuildSoilInstances();
    EXPECT_EQ(objs.GetSoilCount(0), 1u);
    EXPECT_EQ(objs.GetSoilCount(1), 2u);
    EXPECT_EQ(objs.GetSoilCount(2), 0u);
    Eigen::Matrix4f expected = Eigen::Matrix4f::Identity();
    expected.topLeftCorner<3, 3>() *= 4.0f; // that slot's own file scale
    // The first watered tile in the walk is (4, 2): 40 - 145 = -105 and 20 - 105 = -85. Soil lies
    // on the ground at height 0, below the 0.1 of obstacles and shadows.
    expected.block<3, 1>(0, 3) = Eigen::Vector3f(-105.0f, 0.0f, -85.0f);
    ExpectNear(World(objs.GetSoilBuffer(1), 0), expected);
}

TEST_F(MapViewObjTest, AFullFieldOfCropsFillsTheBufferExactly)
{
    // 43 columns of 25 tiles make 1075 records, one for each tile, so a capacity any smaller would
    // lose crops and this is the largest count a single row can reach.
    for (int c = 0; c < 43; ++c) {
        for (int r = 0; r < 25; ++r) Tile(c, r) = FieldTile::Make(FARMMAIN::kSoilDry, 0, 3);
    }
    CMapViewObjMng& objs = Make();
    objs.BuildObjectInstances();
    ASSERT_EQ(objs.GetKindCount(0), CMapViewObjMng::kCapacity);
    // Column-major walk: the last record is the far corner.
    const Eigen::Matrix4f last = World(objs.GetKindBuffer(0), CMapViewObjMng::kCapacity - 1);
    EXPECT_FLOAT_EQ(last(0, 3), 10.0f * 42 - 145.0f);
    EXPECT_FLOAT_EQ(last(2, 3), 10.0f * 24 - 105.0f);
}

TEST_F(MapViewObjTest, TheLateNightSeasonChoosesTheWinterSet)
{
    Tile(1, 1) = FieldTile::Make(FARMMAIN::kSoilDry, 3, 3);
    Tile(2, 1) = FieldTile::Make(FARMMAIN::kSoilDry, 4, 3);
    CMapViewObjMng& objs = Make();
    EXPECT_FLOAT_EQ(objs.GetKindModel(1, 3)->ModelScale(), kWinterScale);
    // No winter image: the plain one again.
    ASSERT_NE(objs.GetKindModel(1, 4), nullptr);
    EXPECT_FLOAT_EQ(objs.GetKindModel(1, 4)->ModelScale(), objs.GetKindModel(0, 4)->ModelScale());

    struct Case {
        int32_t season, day;
        uint8_t hour, minute;
        int set;
    };
    // Before six the previous day's season counts. At 5:59 on day 0 of season 0 that is the last
    // day of winter, so set 1 is used; at 6:00 it is spring. On day 1 the day before is spring
    // too, so 5:59 gives set 0.
    const Case cases[] = {{0, 0, 5, 59, 1}, {0, 0, 6, 0, 0}, {3, 4, 12, 0, 1}, {0, 1, 5, 59, 0}};
    for (const Case& c : cases) {
        data->calendar.season = c.season;
        data->calendar.day = c.day;
        data->calendar.hour = c.hour;
        data->calendar.minute = c.minute;
        const auto draws = Drawn();
        EXPECT_TRUE(objs.GetKindModel(c.set, 3)->GetUserFlag()) << int(c.hour) << ":" << int(c.minute);
        EXPECT_FALSE(objs.GetKindModel(1 - c.set, 3)->GetUserFlag()) << int(c.hour) << ":" << int(c.minute);
        EXPECT_EQ(draws.size(), 3u); // the soil and the two icons, once each
    }
    // The last case went back to the plain set, and the record's length is 2 again and not the
    // winter image's 3: each Draw rebuilds the instances from the chosen set.
    const Eigen::Matrix4f icon = World(objs.GetKindBuffer(3), 0);
    EXPECT_NEAR((icon.block<3, 1>(0, 0).norm()), kCropScale, 1e-4f); // the spring set's scale again
}

TEST_F(MapViewObjTest, ThePassDrawsSoilThenShadowsThenObjectsAndIcons)
{
    // Two dry tiles share one soil draw, and the two obstacles, rows 25 and 50, share one shadow
    // draw. The crops of rows 3 and 23 add no shadow, which gives the instance counts 2, 2, 1, 1,
    // 1, 1.
    Tile(0, 0) = FieldTile::Make(FARMMAIN::kSoilDry, 3, 3);
    Tile(1, 0) = FieldTile::Make(FARMMAIN::kSoilDry, 25, 8);
    Tile(2, 0) = FieldTile::Make(FARMMAIN::kSoilUntilled, 50, 8);
    Tile(3, 0) = FieldTile::Make(FARMMAIN::kSoilUntilled, 23, 5);
    CMapViewObjMng& objs = Make();
    const auto draws = Drawn();
    // Crops are drawn through their row's icon model and obstacles through the kind model. Shadows
    // come before the obstacles they lie under, and soil comes before everything.
    const CAppModel* order[] = {objs.GetSoilModel(0),    objs.GetShadowModel(),   objs.GetIconModel(3),
                                objs.GetIconModel(23),   objs.GetKindModel(0, 25), objs.GetKindModel(0, 50)};
    ASSERT_EQ(draws.size(), std::size(order));
    const uint32_t counts[] = {2, 2, 1, 1, 1, 1};
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].kind, pel::gfx::headless::DrawCall::Kind::DrawIndexedInstanced) << i;
        EXPECT_EQ(draws[i].pipeline.indexBuffer, IndexId(order[i])) << i;
        EXPECT_EQ(draws[i].instanceCount, counts[i]) << i;
    }
}

TEST_F(MapViewObjTest, OutOfTableTilesAndMissingImagesAreSkipped)
{
    // An id past the table, a good row and a row whose image is missing lie side by side on
    // untilled ground, so no soil draw hides a wrong count.
    Tile(0, 0) = FieldTile::Make(FARMMAIN::kSoilUntilled, 60, 8);
    Tile(1, 0) = FieldTile::Make(FARMMAIN::kSoilUntilled, 24, 8);
    Tile(2, 0) = FieldTile::Make(FARMMAIN::kSoilUntilled, 26, 8);
    CMapViewObjMng& objs = Make({26});
    EXPECT_EQ(objs.GetKindModel(0, 26), nullptr);
    EXPECT_EQ(objs.GetKindModel(1, 26), nullptr);
    const auto draws = Drawn();
    for (int row = 0; row < CMapViewObjMng::kRows; ++row) {
        // The row without an image gets no record at all, so its count stays 0 and it casts no
        // shadow either.
        EXPECT_EQ(objs.GetKindCount(row), row == 24 ? 1u : 0u) << row;
    }
    // The blob shadow and row 24: nothing of row 26 nor of the id 60.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].pipeline.indexBuffer, IndexId(objs.GetKindModel(0, 24)));
    EXPECT_EQ(objs.GetShadowCount(), 1u);
}

TEST_F(MapViewObjTest, EveryRowAndSoilDrawsOnceWithinFiftyFiveDraws)
{
    for (int row = 0; row < CMapViewObjMng::kRows; ++row) {
        // Rows 0 to 42 go along tile row 0 and rows 43 to 50 along tile row 5. Rows below 24 are
        // crops, the others obstacles.
        Tile(row % 43, row / 43 * 5) = FieldTile::Make(FARMMAIN::kSoilDry, uint32_t(row), row < 24 ? 3 : 8);
    }
    Tile(0, 20).soil = FARMMAIN::kSoilWatered;
    CMapViewObjMng& objs = Make();
    const auto draws = Drawn();
    EXPECT_LE(draws.size(), 55u);
    // Soil 0 and 1, the shadows, 24 icons, and the obstacles less the 15
    // corners a large one draws from its first.
    EXPECT_EQ(draws.size(), 2u + 1u + 24u + 27u - 15u);
    std::set<uint64_t> seen;
    for (const auto& d : draws) EXPECT_TRUE(seen.insert(d.pipeline.indexBuffer).second);
    for (int row = 0; row < CMapViewObjMng::kRows; ++row) {
        // The winter models have index buffers of their own even where they repeat the plain
        // image, so a draw from the wrong set would be seen here.
        EXPECT_EQ(seen.count(IndexId(objs.GetKindModel(1, row))), 0u) << row;
        const CAppModel* drawn = row < 24 ? static_cast<const CAppModel*>(objs.GetIconModel(row))
                                          : objs.GetKindModel(0, row);
        // Within rows 30 to 49 only each fourth one from 30 on is a first corner: 30, 34, 38, 42
        // and 46 are drawn, the rest are not.
        const bool large = row >= 30 && row <= 49 && (row - 30) % 4 != 0;
        EXPECT_EQ(seen.count(IndexId(drawn)), large ? 0u : 1u) << row;
    }
}

TEST_F(MapViewObjTest, IconsTakeTheirRowsTextureFromTheCache)
{
    const std::vector<uint8_t> white(4, 255);
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    for (const char* name : {"menu_map_icon_039", "menu_map_icon_061", "sundries_051_00"}) {
        textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name));
        // The names must be registered before Make, because the icon models pick up their textures
        // while the manager is built.
        pel::RegisterTextureName(textures.back().get(), name);
    }
    CMapViewObjMng& objs = Make();
    auto first = [&](int row) {
        const pel::CMaterial* m = objs.GetIconModel(row)->GetMaterial(0);
        return m != nullptr && !m->m_textures.empty() ? m->m_textures.front().texture : nullptr;
    };
    ASSERT_EQ(first(3), textures[0].get());
    EXPECT_EQ(objs.GetIconModel(3)->GetMaterial(0)->m_textures.front().textureName, "menu_map_icon_039");
    EXPECT_EQ(first(17), textures[1].get());
    EXPECT_EQ(first(26), textures[2].get());
    // Not in the cache: the model's own.
    const CAppModel own(pel::CArcMng::GetInstance()->FindEntry("allmap_item_0000.zem"), false);
    ASSERT_FALSE(own.GetMaterial(0)->m_textures.empty());
    EXPECT_EQ(first(4), own.GetMaterial(0)->m_textures.front().texture);
    EXPECT_EQ(objs.GetIconModel(4)->GetMaterial(0)->m_textures.front().textureName, "icon_own");
    // The textures are locals and die at the end of this body, before TearDown runs. The manager
    // whose materials point at them is dropped first.
    objects.reset();
}

TEST_F(MapViewObjTest, AMissingShadowSoilOrIconImageOnlySkipsItsDraws)
{
    Tile(0, 0) = FieldTile::Make(FARMMAIN::kSoilDry, 3, 3);
    Tile(1, 0) = FieldTile::Make(FARMMAIN::kSoilWatered, 25, 8);
    CMapViewObjMng& objs = Make({}, {"SHADOW.zem", "it_crop_garden_00_test.zem", "allmap_item_0000.zem"});
    EXPECT_EQ(objs.GetShadowModel(), nullptr);
    EXPECT_EQ(objs.GetSoilModel(0), nullptr);
    // Slot 2 is empty along with slot 0 when the first soil image is missing, while slot 1, with
    // an image of its own, is not affected.
    EXPECT_EQ(objs.GetSoilModel(2), nullptr);
    EXPECT_EQ(objs.GetIconModel(3), nullptr);
    const auto draws = Drawn();
    // Left are the watered soil and the obstacle. The crop on the dry tile loses both its soil and
    // its icon, and neither gap stops the rest of the pass.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].pipeline.indexBuffer, IndexId(objs.GetSoilModel(1)));
    EXPECT_EQ(draws[1].pipeline.indexBuffer, IndexId(objs.GetKindModel(0, 25)));
    EXPECT_EQ(objs.GetShadowCount(), 1u); // the record is kept; nothing draws it
}

} // namespace
} // namespace mapviewobjtest
