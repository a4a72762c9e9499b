/*
 * Checks what a CObjMng shows, by feeding it a field record held in memory and reading back its
 * instance buffers and draw logs. The fixture builds an archive of box models, installs a fake
 * scene state, map services, game task and camera through global setters, and clears them again in
 * TearDown. A typical test fills cells of the fake record, makes a manager, calls Update to
 * rebuild the buffers, then compares counts and decoded world matrices with numbers worked out
 * from cell coordinates. The drawing tests run a pass on top of that and look at the recorded draw
 * calls or at a global log of names. Results therefore depend on Update running after each change
 * to the record, the map id or the camera.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "support/memoryarc.h"
#include "../../render/model/modelfixture.h"
#include "disc/arcbuilder.h"
#include "game/chara/charaservices.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "game/field/scenegamestate.h"
#include "geom/mathkit.h"
#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "render/device/cbuffer.h"
#include "render/model/cappmodel.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "zem/zemwriter.h"

namespace {

namespace zw = pel::zemw;
using Matrix = Eigen::Matrix4f;

using FieldArc = pel_test::MemoryArc;

// A box of x, z half-width 1 and the given model-data scale, one mesh.
zw::Bytes BoxImage(float dataScale = 1.0f)
{
    zw::NodeDesc root;
    root.name = "root";
    zw::NodeDesc mesh;
    mesh.name = "mesh";
    root.children.push_back(mesh);
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    modl.Add(modeltest::Material("m", "prog"));
    modl.Add(modeltest::Mesh(1, 0));
    return zw::Image({zw::Version(3, dataScale), modl});
}

// An animation of "root" over frames 0..last.
zw::Bytes SwayMotion(int32_t last)
{
    // Both keys carry the same values, so the motion has a length to play through but leaves the
    // node where it is. The tests need only its frame counter and its end.
    const zw::Chunk channel = zw::Channel(0, true, 0, 0, {zw::Key{0, 1, {0, 0, 0}}, zw::Key{last, 1, {0, 0, 0}}});
    return zw::Image({zw::Animation("sway", 0, last, 0, {"root"}, {channel})});
}

// The record as the field reads it.
class FieldView : public SceneGameState {
public:
    bool AddSpawnPoint(std::span<const uint8_t>) override { return false; }
    void ClearSpawnPoints() override {}
    int32_t GetLateNightSeason() const override { return season; }
    int32_t GetHoneySlotState(int32_t) const override { return -1; }
    void SetHoneySlotPosition(int32_t, int16_t, int16_t) override {}
    bool GetFieldCells(std::span<FieldCellState> out) const override
    {
        // Copies every cell, so `out` must have room for the whole field.
        std::copy(cells.begin(), cells.end(), out.begin());
        return true;
    }
    bool GetMineCells(std::vector<int32_t>& values, int32_t& columns, int32_t& rows) const override
    {
        values = mine;
        columns = mineColumns;
        rows = mineRows;
        return true;
    }
    bool GetMapObjectPosition(int32_t index, MapPosition& out) const override
    {
        // An object that was never placed with Stand is reported as absent, and `out` is then left
        // untouched.
        const auto it = objects.find(index);
        if (it == objects.end()) return false;
        out = it->second;
        return true;
    }
    bool GetFieldCellAt(float x, float z, int32_t& column, int32_t& row) const override
    {
        // Cells are 10 units wide and cell (0, 0) starts at (-150, -110). floor matters just
        // outside the edge: x = -151 gives -0.1, which floor turns into -1 and the range check
        // rejects, while a plain cast would give column 0.
        column = int32_t(std::floor((x + 150.0f) / 10.0f));
        row = int32_t(std::floor((z + 110.0f) / 10.0f));
        return column >= 0 && column < 43 && row >= 0 && row < 25;
    }

    // Cells are stored row by row, 43 to a row, so the last one, (42, 24), has index 24 * 43 + 42
    // = 1074. There is no range check. The tests fill a cell in the order soil state, kind, stage.
    FieldCellState& At(int c, int r) { return cells[size_t(r * 43 + c)]; }
    // Map pixels whose world point lies in cell (c, r) (zero origin).
    void Stand(int32_t object, int c, int r, int32_t nudge = 0)
    {
        // Starts from the centre of the cell and divides by 0.625 world units per pixel. For c = 5
        // that is x = -95, or pixel -152, with no remainder lost in the cast. One pixel of nudge
        // moves the object 0.625 units, so nudges up to 5 (3.125 units) stay inside the cell,
        // whose edge is 5 units from its centre.
        const float x = 10.0f * float(c) - 145.0f, z = 10.0f * float(r) - 105.0f;
        objects[object] = MapPosition{2, float(int32_t(x / 0.625f) + nudge), float(int32_t(z / 0.625f))};
    }

    std::vector<FieldCellState> cells = std::vector<FieldCellState>(size_t(kFieldCellCount));
    std::vector<int32_t> mine;
    int32_t mineColumns = 0;
    int32_t mineRows = 0;
    // Map positions by object index, as written by Stand.
    std::map<int32_t, MapPosition> objects;
    int32_t season = 0;
};

// Reports a map id that tests may change between updates. The default, 2, is the map on which the
// field's soil and crops show, and the same id that Stand writes into its positions.
class MapServices : public CharaServices {
public:
    int32_t GetRuleMapId() const override { return mapId; }
    int32_t mapId = 2;
};

// Hands out whichever camera the test sets, without owning it. A null camera is a valid state and
// means that nothing is culled.
class CameraGame : public CTaskMainGame {
public:
    CAppCamera* GetFieldView() override { return camera; }
    CAppCamera* camera = nullptr;
};

// A camera looking straight down from `height` over (x, z), 90 degrees wide.
void LookDown(CAppCamera& camera, float x, float height, float z)
{
    // The matrices are written row by row. The last projection row makes w the distance below the
    // camera, so a ground point is in view while its x and z offsets are no larger than the
    // height: from 20 units up, 20 units to each side.
    camera.m_projection << 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0;
    camera.m_view << 1, 0, 0, -x, 0, 0, -1, z, 0, 1, 0, -height, 0, 0, 0, 1;
    camera.m_viewProjection = camera.m_projection * camera.m_view;
    // Comes last so that the frustum is updated with the new matrices already in place.
    camera.UpdateFrustum();
}

// Shared by all LoggedModel objects, so the entries keep the order of drawing across objects and
// passes. SetUp clears it, and tests clear it again before each run they compare.
std::vector<std::string> g_log;

// A loose object that notes its draws.
class LoggedModel : public CAppModel {
public:
    // The flags go straight into objectFlags, where the manager finds the pass and night bits of a
    // prop.
    explicit LoggedModel(std::string n, uint32_t flags = 0) : name(std::move(n)) { objectFlags = flags; }
    void DrawWithMatrices(pel::CContext&, const Matrix&, const Matrix&) override { g_log.push_back("field " + name); }
    void DrawShadowCaster(pel::CContext&, const Matrix&, const Matrix&, bool) override
    {
        g_log.push_back("shadow " + name);
    }
    void DrawSilhouette(pel::CContext&, const Matrix&, const Matrix&) override { g_log.push_back("silhouette " + name); }
    std::string name;
};

// A mole with a model of its own, so that a test can move or hide it directly.
class HoleMole : public CObjMole {
public:
    CAppModel* GetModel() override { return &model; }
    CAppModel model;
};

// A manager whose mole slot 1 holds a mole.
class MoleField : public CObjMng {
public:
    CObjMole* GetMole(int slot) override { return slot == 1 ? &mole : nullptr; }
    HoleMole mole;
};

// Files put into the archive. Only it_crop_05_00_2 has a "_winter" partner; the season test relies
// on the seedling file it_crop_05_00_0 having none.
const char* const kModels[] = {
    "SHADOW", "it_crop_garden_00_test", "it_crop_garden_01_test", "it_crop_05_00_0", "it_crop_05_00_2",
    "it_crop_05_00_2_winter", "it_crop_15_00_0_nonanim", "it_jammer_004_00", "it_jammer_013_00",
    "it_jammer_011_00", "it_jammer_012_00", "it_common_999_00", "it_crop_15_00_0",
};

// Surrounds each test with the global state that a manager reads: archive, scene state, services,
// game task and UI camera. The setters receive plain pointers to members of the fixture, so
// TearDown has to clear them before the fixture goes away.
class ObjMngTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Registers the plain and the "_ins" programs before any manager exists. The depth pass is
        // later checked against the "_ins" one, as its draws are instanced.
        for (const char* n : {"prog", "prog_ins", "VESSIK_map_constant_alpha_depth",
                              "VESSIK_map_constant_alpha_depth_ins"}) {
            modeltest::ProgramDesc d{n};
            d.fixedSize = 388;
            Program(d);
        }
        // The archive manager exists before the archive is made and outlives it; TearDown releases
        // the two in the opposite order.
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        for (const char* n : kModels) {
            // Just one model gets a data scale of 2, so a test can tell whether that scale reaches
            // the instance matrices.
            ASSERT_TRUE(b.AddData(std::string(n) + ".zem", 0, BoxImage(std::string(n) == "it_crop_05_00_2" ? 2.0f : 1.0f)));
        }
        ASSERT_TRUE(b.AddData("mo_crop.zem", 0, SwayMotion(10)));
        arc = std::make_unique<FieldArc>(b.Build());
        ASSERT_TRUE(arc->IsLoaded());
        SetSceneGameState(&view);
        SetCharaServices(&services);
        // Centres the camera over the field, whose cell centres run from -145 to 275 in x and from
        // -105 to 135 in z. From 1000 units up it sees all of them, so culling plays no part
        // unless a test moves the camera.
        LookDown(camera, 65.0f, 1000.0f, 15.0f);
        game.camera = &camera;
        CTaskMainGame::SetInstance(&game);
        pel::currentUICamera = &camera;
        g_log.clear();
    }
    void TearDown() override
    {
        // The manager goes first, while the archive, the services and the device are still there
        // for its destructor.
        objects.reset();
        pel::currentUICamera = &pel::defaultUICamera;
        CTaskMainGame::SetInstance(nullptr);
        SetCharaServices(nullptr);
        SetSceneGameState(nullptr);
        arc.reset();
        pel::DestroyArcMng();
        ModelTest::TearDown();
    }

    // The fixture owns the manager. The reference stays good until TearDown or another call of
    // Make.
    CObjMng& Make()
    {
        objects = std::make_unique<CObjMng>();
        return *objects;
    }
    // The draws of one pass, from a cleared log.
    template <class Pass>
    std::vector<pel::gfx::headless::DrawCall> Drawn(Pass pass)
    {
        Log().Clear();
        pass(*ctx);
        return Log().Draws();
    }
    // Identifies a model in the draw log by the index buffer of its first mesh. A null model or
    // one without meshes gives 0.
    static uint64_t IndexId(const CAppModel* m)
    {
        return m != nullptr && !m->m_meshes.empty() ? m->m_meshes[0]->m_indexList->m_buffer->m_buffer->GetId() : 0;
    }
    // Instances of a model in the draws: -1 when it is not drawn.
    static int InstancesOf(const std::vector<pel::gfx::headless::DrawCall>& draws, const CAppModel* m)
    {
        for (const auto& d : draws) {
            if (d.pipeline.indexBuffer == IndexId(m)) return int(d.instanceCount);
        }
        return -1;
    }

    std::unique_ptr<FieldArc> arc;
    FieldView view;
    MapServices services;
    CAppCamera camera;
    CameraGame game;
    std::unique_ptr<CObjMng> objects;
};

struct Placed {
    float x, y, z;
    float sx, sy, sz; // lengths of the matrix's axes
    float yawDegrees;
};

// Takes an instance matrix apart: the translation is in elements 12 to 14 and the three axes start
// at 0, 4 and 8. Their lengths are the scales.
Placed Read(const CObjMng::STransformBuffer& b)
{
    const float* m = b.world;
    Placed p;
    p.x = m[12];
    p.y = m[13];
    p.z = m[14];
    p.sx = std::hypot(m[0], m[1], m[2]);
    p.sy = std::hypot(m[4], m[5], m[6]);
    p.sz = std::hypot(m[8], m[9], m[10]);
    // Uses the x axis alone, where a common scale cancels out. An axis of (0, 0, -1) gives
    // atan2(1, 0), or 90 degrees; negative angles are then moved into the range 0 to 360.
    float yaw = std::atan2(-m[2], m[0]) * 180.0f / std::numbers::pi_v<float>;
    if (yaw < 0.0f) yaw += 360.0f;
    p.yawDegrees = yaw;
    return p;
}

// The expected turn of an obstacle, fixed by its cell so that it stays the same from frame to
// frame. Cell (6, 4) gives 105 + 35 * 24 = 945, or 225 after the modulo. Cells in row 0 or column
// 0 all get 105.
float Seed(int c, int r) { return std::fmod(105.0f + 35.0f * float(c) * float(r), 360.0f); }

TEST_F(ObjMngTest, CropsOfAStageFillTheirBufferWithShadows)
{
    const int cells[3][2] = {{0, 0}, {4, 7}, {42, 24}};
    // Soil 1, kind 5, stage 3. Stages count from 1 and model columns from 0, so these land in
    // column 2.
    for (const auto& c : cells) view.At(c[0], c[1]) = {1, 5, 3, 0};
    CObjMng& objs = Make();
    // Mind the argument order: GetCropModel takes set, column, kind, while GetCropCount and
    // GetCropInstances take kind, column.
    ASSERT_EQ(objs.GetCropModel(0, 2, 5)->ModelScale(), 2.0f);
    objs.Update(0.0f);
    ASSERT_EQ(objs.GetCropCount(5, 2), 3u);
    ASSERT_EQ(objs.GetShadowCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Placed p = Read(objs.GetCropInstances(5, 2)[i]);
        EXPECT_FLOAT_EQ(p.x, 10.0f * float(cells[i][0]) - 145.0f);
        EXPECT_FLOAT_EQ(p.y, 0.1f);
        EXPECT_FLOAT_EQ(p.z, 10.0f * float(cells[i][1]) - 105.0f);
        EXPECT_NEAR(p.sx, 2.0f, 1e-5f); // model-data scale times scale 1
        EXPECT_NEAR(p.yawDegrees, 0.0f, 1e-3f);
        // Shadows are written in the same order as their crops. Their size of 1.5 does not pick up
        // the crop model's data scale of 2.
        const Placed s = Read(objs.GetShadowInstances()[i]);
        EXPECT_FLOAT_EQ(s.x, p.x);
        EXPECT_NEAR(s.sx, 1.5f, 1e-5f);
        EXPECT_NEAR(s.sy, 1.0f, 1e-5f);
        EXPECT_NEAR(s.sz, 1.5f, 1e-5f);
    }
    // The user flag marks the set in use: 0 is the normal set and 1 the winter set.
    EXPECT_TRUE(objs.GetCropModel(0, 2, 5)->GetUserFlag());
    EXPECT_FALSE(objs.GetCropModel(1, 2, 5)->GetUserFlag());
}

TEST_F(ObjMngTest, SeedlingsAndGrassCastNoShadowAndWinterGroundHidesCrops)
{
    view.At(1, 1) = {1, 5, 1, 0};  // seedling
    view.At(2, 1) = {0, 23, 5, 0}; // grass
    // Soil state 3 hides whatever grows on it. The stage 1 cell of this row has a seedling too,
    // which is why the count of column 0 must stay at 1, from cell (1, 1) alone.
    for (int stage = 1; stage <= 6; ++stage) view.At(stage, 3) = {3, 5, stage, 0};
    CObjMng& objs = Make();
    objs.Update(0.0f);
    EXPECT_EQ(objs.GetCropCount(5, 0), 1u);
    EXPECT_EQ(objs.GetCropCount(23, 4), 1u);
    EXPECT_EQ(objs.GetShadowCount(), 0u);
    for (int column = 1; column < 6; ++column) EXPECT_EQ(objs.GetCropCount(5, column), 0u) << column;
}

// Kinds 30 to 33 are the four quarters of one obstacle. Only the quarter of kind 30 yields an
// instance, placed on the corner that the four cells share: for cell (6, 4) that is x = -80, 5
// units past the cell's own centre at -85. The shadow takes the same turn, 225 degrees.
TEST_F(ObjMngTest, ALargeObstacleIsDrawnOnceFromItsFirstCell)
{
    const int c = 6, r = 4;
    view.At(c, r) = {0, 30, 8, 0};
    view.At(c + 1, r) = {0, 31, 8, 0};
    view.At(c, r + 1) = {0, 32, 8, 0};
    view.At(c + 1, r + 1) = {0, 33, 8, 0};
    CObjMng& objs = Make();
    objs.Update(0.0f);
    for (int kind = 31; kind <= 33; ++kind) EXPECT_EQ(objs.GetCropCount(kind, 0), 0u);
    ASSERT_EQ(objs.GetCropCount(30, 0), 1u);
    const Placed p = Read(objs.GetCropInstances(30, 0)[0]);
    EXPECT_FLOAT_EQ(p.x, 10.0f * c - 140.0f);
    EXPECT_FLOAT_EQ(p.z, 10.0f * r - 100.0f);
    EXPECT_NEAR(p.yawDegrees, Seed(c, r), 1e-2f);
    ASSERT_EQ(objs.GetShadowCount(), 1u);
    const Placed s = Read(objs.GetShadowInstances()[0]);
    EXPECT_NEAR(s.sx, 3.2f, 1e-5f);
    EXPECT_NEAR(s.sy, 1.0f, 1e-5f);
    EXPECT_NEAR(s.sz, 3.2f, 1e-5f);
    EXPECT_NEAR(s.yawDegrees, Seed(c, r), 1e-2f);
}

TEST_F(ObjMngTest, TilesOutsideTheTablesShowNothing)
{
    // Saves may hold any value: none of these has a model.
    const FieldCellState bad[] = {{0, 60, 3, 0}, {0, 5, 7, 0}, {0, 5, 9, 0}, {0, 5, -1, 0},
                                  {0, -4, 3, 0}, {0, 30, 3, 0}, {0, 24, 2, 0}, {0, 51, 8, 0}};
    // Some values lie outside the tables, such as kind 60 or stage -1, and others are pairs
    // without a model, such as kind 30 at stage 3. The loops below visit every buffer, so a tile
    // that ended up under a wrong kind or column would be noticed.
    for (int i = 0; i < int(std::size(bad)); ++i) view.At(i, 0) = bad[i];
    CObjMng& objs = Make();
    objs.Update(0.0f);
    for (int kind = 0; kind < CObjMng::kCropRows; ++kind) {
        for (int column = 0; column < CObjMng::kStageColumns; ++column) {
            EXPECT_EQ(objs.GetCropCount(kind, column), 0u) << kind << " " << column;
        }
    }
    EXPECT_EQ(objs.GetShadowCount(), 0u);
}

TEST_F(ObjMngTest, SoilShowsTheFirstTwoStatesOnTheFarmOnly)
{
    view.At(3, 2) = {1, 0, 0, 0};
    view.At(4, 2) = {2, 0, 0, 0};
    view.At(5, 2) = {3, 0, 0, 0};
    view.At(6, 2) = {1, 5, 3, 0};
    CObjMng& objs = Make();
    objs.Update(0.0f);
    // Soil state 1 goes to buffer 0 and state 2 to buffer 1; state 3 shows no soil. The second
    // instance in buffer 0 comes from the planted cell (6, 2), since a crop does not replace its
    // soil.
    ASSERT_EQ(objs.GetSoilCount(0), 2u);
    ASSERT_EQ(objs.GetSoilCount(1), 1u);
    EXPECT_EQ(objs.GetSoilCount(2), 0u);
    const Placed p = Read(objs.GetSoilInstances(0)[0]);
    EXPECT_FLOAT_EQ(p.x, 30.0f - 145.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 20.0f - 105.0f);
    EXPECT_FLOAT_EQ(Read(objs.GetSoilInstances(1)[0]).x, 40.0f - 145.0f);

    // Releasing a cell's model changes nothing that shows.
    std::vector<float> before(objs.GetSoilInstances(0)[0].world, objs.GetSoilInstances(0)[0].world + 16);
    // The matrix was copied beforehand because Update rewrites the buffer. A release raises the
    // change flag, and the next Update rebuilds the cells and lowers it.
    objs.ReleaseCellModel(3, 2);
    objs.ReleaseAllCellModels();
    EXPECT_TRUE(objs.GetCellChangeFlag());
    objs.Update(0.0f);
    EXPECT_FALSE(objs.GetCellChangeFlag());
    EXPECT_EQ(objs.GetSoilCount(0), 2u);
    EXPECT_EQ(std::vector<float>(objs.GetSoilInstances(0)[0].world, objs.GetSoilInstances(0)[0].world + 16), before);

    // The record still holds the soil and the crop here; the map id alone makes the next Update
    // empty the buffers.
    for (int map : {0, 3, 61}) {
        services.mapId = map;
        objs.Update(0.0f);
        EXPECT_EQ(objs.GetSoilCount(0) + objs.GetSoilCount(1), 0u) << map;
        EXPECT_EQ(objs.GetCropCount(5, 2), 0u) << map;
    }
}

TEST_F(ObjMngTest, TheDisplaySeasonOfTheRecordChoosesTheSet)
{
    auto data = std::make_unique<FARMMAIN::FarmMainData>();
    FARMMAIN::ScopedLiveGame live(data.get());
    FARMMAIN::LiveSceneGameState liveView;
    // Swaps the fake record for the live one, so that the season comes from the real calendar
    // rules.
    SetSceneGameState(&liveView);
    data->farm.TileAt(2, 2) = FARMMAIN::FieldTile::Make(FARMMAIN::kSoilDry, 5, 3);
    data->farm.TileAt(3, 2) = FARMMAIN::FieldTile::Make(FARMMAIN::kSoilDry, 5, 1);
    CObjMng& objs = Make();
    // No "_winter" file for the seedling: its winter slot is the normal model again.
    ASSERT_NE(objs.GetCropModel(1, 0, 5), nullptr);
    // The winter slot holds a separate model object even when it falls back to the normal file, so
    // each set can carry its own user flag.
    EXPECT_NE(objs.GetCropModel(1, 0, 5), objs.GetCropModel(0, 0, 5));

    struct Case {
        int32_t season, day;
        uint8_t hour, minute;
        bool winter;
    };
    // The displayed season changes at 6:00, not at midnight. At 5:59 on day 0 of season 3 the
    // normal set still shows, and at 5:59 on day 0 of season 0 the winter set does. A day later
    // the same hour belongs to season 0 already.
    const Case cases[] = {{3, 0, 5, 59, false}, {3, 0, 6, 0, true}, {0, 0, 5, 59, true}, {0, 1, 5, 59, false}};
    for (const Case& c : cases) {
        data->calendar.season = c.season;
        data->calendar.day = c.day;
        data->calendar.hour = c.hour;
        data->calendar.minute = c.minute;
        objs.Update(0.0f);
        const int set = c.winter ? 1 : 0;
        EXPECT_TRUE(objs.GetCropModel(set, 2, 5)->GetUserFlag()) << c.season << " " << int(c.hour);
        EXPECT_FALSE(objs.GetCropModel(1 - set, 2, 5)->GetUserFlag()) << c.season << " " << int(c.hour);
        EXPECT_TRUE(objs.GetCropModel(set, 0, 5)->GetUserFlag());
        EXPECT_EQ(objs.GetCropCount(5, 2), 1u);
    }
    // liveView is local to this test, while the manager lives on until TearDown, so the fixture's
    // record is put back first.
    SetSceneGameState(&view);
}

// Every cell holds a hole, 43 * 25 = 1075, and the mole adds one more. The count stays at 1075
// with the mole's hole at index 0, so a cell's hole is what gets left out. Only x and z follow the
// mole: its height of 3 becomes the usual 0.1.
TEST_F(ObjMngTest, TheHoleOfAVisibleMoleComesFirstAndTheBufferHoldsItsCapacity)
{
    for (int c = 0; c < 43; ++c) {
        for (int r = 0; r < 25; ++r) view.At(c, r) = {0, 50, 8, 0};
    }
    auto mole = std::make_unique<MoleField>();
    mole->mole.model.m_root.m_translation = {12.0f, 3.0f, 34.0f};
    mole->Update(0.0f);
    ASSERT_EQ(mole->GetCropCount(50, 0), 1075u);
    const Placed first = Read(mole->GetCropInstances(50, 0)[0]);
    EXPECT_FLOAT_EQ(first.x, 12.0f);
    EXPECT_FLOAT_EQ(first.y, 0.1f);
    EXPECT_FLOAT_EQ(first.z, 34.0f);
    EXPECT_FLOAT_EQ(Read(mole->GetCropInstances(50, 0)[1]).x, -145.0f);

    // Alone, the hole is one instance without a shadow; a hidden mole has none.
    std::fill(view.cells.begin(), view.cells.end(), FieldCellState{});
    mole->Update(0.0f);
    EXPECT_EQ(mole->GetCropCount(50, 0), 1u);
    EXPECT_EQ(mole->GetShadowCount(), 0u);
    // Hiding the model is enough to remove the hole, even though the slot still returns a mole.
    mole->mole.model.visible = false;
    mole->Update(0.0f);
    EXPECT_EQ(mole->GetCropCount(50, 0), 0u);
}

TEST_F(ObjMngTest, AnInstanceOutsideTheFieldCameraIsNotWritten)
{
    // From 20 units above cell (0, 0) the view covers x from -165 to -125 and z from -125 to -85.
    // Cells (0, 0) and (1, 0) lie inside, (42, 24) and (40, 20) far outside. Crops and soil are
    // both culled this way.
    LookDown(camera, -145.0f, 20.0f, -105.0f);
    view.At(0, 0) = {0, 50, 8, 0};
    view.At(42, 24) = {0, 50, 8, 0};
    view.At(1, 0) = {1, 0, 0, 0};
    view.At(40, 20) = {1, 0, 0, 0};
    CObjMng& objs = Make();
    objs.Update(0.0f);
    ASSERT_EQ(objs.GetCropCount(50, 0), 1u);
    EXPECT_FLOAT_EQ(Read(objs.GetCropInstances(50, 0)[0]).x, -145.0f);
    EXPECT_EQ(objs.GetSoilCount(0), 1u);
    // Without a field camera nothing is culled.
    game.camera = nullptr;
    objs.Update(0.0f);
    EXPECT_EQ(objs.GetCropCount(50, 0), 2u);
}

TEST_F(ObjMngTest, MineFloorsShowTheirObjectValues)
{
    services.mapId = 61;
    view.mineColumns = 13;
    view.mineRows = 6;
    view.mine.assign(13 * 6, 0);
    // Takes column, then row, into a floor stored row by row with 13 values to a row.
    auto cell = [&](int j, int i) -> int32_t& { return view.mine[size_t(i * 13 + j)]; };
    cell(2, 1) = 3;
    cell(3, 2) = 4;
    // These three values must give neither an instance nor a shadow. 9 and -2 have no buffer to be
    // counted in, so the shadow total of 2 below is what covers them.
    cell(5, 0) = 6;
    cell(6, 0) = 9;
    cell(7, 0) = -2;
    view.At(0, 0) = {1, 5, 3, 0}; // not the farm: no field
    CObjMng& objs = Make();
    objs.Update(0.0f);
    const WorldPos o = *GetCurrentMapOrigin();
    ASSERT_EQ(objs.GetMineCount(3), 1u);
    const Placed three = Read(objs.GetMineInstances(3)[0]);
    // The floor starts 10 units in x and 35 in z from the map origin. Cell (2, 1) adds 20 and 10,
    // and 5 more on each axis reaches its centre.
    EXPECT_FLOAT_EQ(three.x, o.x + 10.0f + 20.0f + 5.0f);
    EXPECT_FLOAT_EQ(three.y, 0.1f);
    EXPECT_FLOAT_EQ(three.z, o.z + 35.0f + 10.0f + 5.0f);
    EXPECT_NEAR(three.yawDegrees, 0.0f, 1e-3f);
    ASSERT_EQ(objs.GetMineCount(4), 1u);
    // Value 4 is turned by its cell, here 105 + 35 * 6 = 315 degrees, whereas value 3 stays
    // unturned. Their shadows differ as well, 1.5 against 1.85.
    EXPECT_NEAR(Read(objs.GetMineInstances(4)[0]).yawDegrees, Seed(2, 3), 1e-2f);
    for (int v : {0, 1, 2, 5, 6}) EXPECT_EQ(objs.GetMineCount(v), 0u) << v;
    EXPECT_FALSE(objs.GetMineModel(0)->GetUserFlag());
    EXPECT_EQ(objs.GetCropCount(5, 2), 0u);
    ASSERT_EQ(objs.GetShadowCount(), 2u);
    EXPECT_NEAR(Read(objs.GetShadowInstances()[0]).sx, 1.5f, 1e-5f);
    EXPECT_NEAR(Read(objs.GetShadowInstances()[1]).sx, 1.85f, 1e-5f);
    EXPECT_NEAR(Read(objs.GetShadowInstances()[1]).sy, 1.0f, 1e-5f);
}

// Adds a full row of growing grass, 43 cells in row 10, for walkers to stand in.
class GrassTest : public ObjMngTest {
protected:
    void SetUp() override
    {
        ObjMngTest::SetUp();
        for (int c = 0; c < 43; ++c) view.At(c, 10) = {0, 23, 5, 0};
    }
    // Frames until slot's sway has ended; false when it never does.
    bool SwayEnds(CObjMng& objs, int slot)
    {
        // The limit of 120 steps, two seconds of game time, keeps a sway that never stops from
        // hanging the test. The state is read before each step, so a sway that is already over
        // costs no Update.
        for (int i = 0; i < 120; ++i) {
            if (!objs.GetSwayModel(slot)->IsMotionPlaying(0)) return true;
            objs.Update(1.0f / 60.0f);
        }
        return false;
    }
};

TEST_F(GrassTest, AStillWalkerSwaysOnceAndAMovingOneRestartsOnlyAfterTheEnd)
{
    CObjMng& objs = Make();
    view.Stand(0, 5, 10);
    objs.Update(1.0f / 60.0f);
    ASSERT_EQ(objs.GetGrassSways().size(), 1u);
    CAppModel* sway = objs.GetSwayModel(0);
    EXPECT_TRUE(sway->visible);
    EXPECT_TRUE(sway->IsMotionPlaying(0));
    EXPECT_FLOAT_EQ(sway->m_root.m_translation.x(), 50.0f - 145.0f);
    EXPECT_FLOAT_EQ(sway->m_root.m_translation.y(), 0.1f);
    // The swaying cell shows the sway model in place of its static grass.
    EXPECT_EQ(objs.GetCropCount(23, 4), 42u);

    ASSERT_TRUE(SwayEnds(objs, 0));
    objs.Update(1.0f / 60.0f);
    EXPECT_FALSE(sway->IsMotionPlaying(0)) << "standing still starts nothing";

    // A single pixel of movement is enough to start the sway again, even within the same cell.
    view.Stand(0, 5, 10, 1);
    objs.Update(1.0f / 60.0f);
    EXPECT_LT(sway->GetMotionFrame(), 2.0f) << "restarted";
    objs.Update(1.0f / 60.0f);
    const float frame = sway->GetMotionFrame();
    for (int nudge = 2; nudge < 6; ++nudge) {
        view.Stand(0, 5, 10, nudge); // still the same cell, while it sways
        objs.Update(1.0f / 60.0f);
    }
    // Four updates with movement carried the motion on by more than three frames. Had each step
    // restarted it, the frame would have stayed near the beginning.
    EXPECT_GT(sway->GetMotionFrame(), frame + 3.0f);
    EXPECT_EQ(objs.GetGrassSways().size(), 1u);
    EXPECT_EQ(objs.GetGrassWalkers().size(), 1u);
}

// The sway models are used in a ring of 20. Columns 0 to 19 take slots 0 to 19, then column 20
// wraps to slot 0 and pushes out the entry of column 0. That leaves columns 1 to 20 listed and
// slot 1 next in turn.
TEST_F(GrassTest, TheTwentyFirstCellTakesTheOldestSlotAndResetHidesAll)
{
    CObjMng& objs = Make();
    for (int c = 0; c < 21; ++c) {
        view.Stand(0, c, 10);
        objs.Update(1.0f / 60.0f);
    }
    const auto& sways = objs.GetGrassSways();
    ASSERT_EQ(sways.size(), 20u);
    EXPECT_EQ(sways.front().column, 1);
    EXPECT_EQ(sways.back().column, 20);
    EXPECT_EQ(sways.back().slot, 0);
    EXPECT_EQ(objs.GetNextSwaySlot(), 1);
    EXPECT_FLOAT_EQ(objs.GetSwayModel(0)->m_root.m_translation.x(), 200.0f - 145.0f);

    objs.ResetGrassAnimation();
    for (int s = 0; s < CObjMng::kSwayModels; ++s) EXPECT_FALSE(objs.GetSwayModel(s)->visible) << s;
    EXPECT_TRUE(objs.GetGrassSways().empty());
    EXPECT_TRUE(objs.GetGrassWalkers().empty());
    EXPECT_EQ(objs.GetNextSwaySlot(), 0);
}

TEST_F(GrassTest, OnlyGrowingGrassAndTheListedWalkersSway)
{
    view.At(3, 12) = {0, 23, 7, 0};
    view.At(4, 12) = {0, 5, 3, 0};
    CObjMng& objs = Make();
    // Object 1 stands on growing grass, so only its index keeps it from starting a sway. The other
    // two stand on cells that do not sway. All three stay in place when object 83 arrives, and the
    // count of 1 is due to 83 alone.
    view.Stand(1, 5, 10);  // not a walker of the field
    view.Stand(46, 3, 12); // winter grass
    view.Stand(89, 4, 12); // a crop
    objs.Update(1.0f / 60.0f);
    EXPECT_TRUE(objs.GetGrassSways().empty());
    view.Stand(83, 6, 10);
    objs.Update(1.0f / 60.0f);
    EXPECT_EQ(objs.GetGrassSways().size(), 1u);
}

TEST_F(ObjMngTest, DrawGroupsBitsOutsideTheNineDoNothing)
{
    CObjMng& objs = Make();
    for (int bit = 0; bit < 9; ++bit) EXPECT_TRUE(objs.TestFlag(bit));
    // Bit numbers outside 0 to 8 are ignored when set and read as false. The last loop also shows
    // that clearing bit 4 leaves its neighbours on.
    objs.SetFlag(9, false);
    objs.SetFlag(-1, true);
    EXPECT_FALSE(objs.TestFlag(9));
    EXPECT_FALSE(objs.TestFlag(-1));
    objs.SetFlag(4, false);
    EXPECT_FALSE(objs.TestFlag(4));
    for (int bit : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_TRUE(objs.TestFlag(bit));
}

TEST_F(ObjMngTest, TheFieldPassDrawsSoilShadowsCropsAndTheGrassOverItsDepth)
{
    view.At(0, 0) = {1, 5, 3, 0};
    view.At(1, 0) = {0, 23, 5, 0};
    view.At(2, 0) = {0, 30, 8, 0};
    CObjMng& objs = Make();
    objs.Update(0.0f);
    const auto draws = Drawn([&](pel::CContext& c) { objs.Draw(c); });
    // Stops here on a wrong count, because the loop below indexes a list of exactly five models.
    ASSERT_EQ(draws.size(), 5u);
    const CAppModel* order[] = {objs.GetSoilModel(0), objs.GetShadowModel(), objs.GetCropModel(0, 0, 30),
                                objs.GetCropModel(0, 2, 5), objs.GetCropModel(0, 4, 23)};
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].kind, pel::gfx::headless::DrawCall::Kind::DrawIndexedInstanced);
        EXPECT_EQ(draws[i].pipeline.indexBuffer, IndexId(order[i])) << i;
        // The shadow draw holds two instances, for the crop and the obstacle; grass casts none.
        EXPECT_EQ(draws[i].instanceCount, i == 1 ? 2u : 1u) << i;
    }
    // The grass keeps the depth the pre-depth pass wrote.
    EXPECT_NE(draws[4].pipeline.depthStencilState, draws[3].pipeline.depthStencilState);

    const auto depth = Drawn([&](pel::CContext& c) { objs.DrawPreDepth(c); });
    // Only grass is drawn into the depth ahead of the field pass, with the instanced depth
    // program.
    ASSERT_EQ(depth.size(), 1u);
    EXPECT_EQ(depth[0].pipeline.indexBuffer, IndexId(objs.GetCropModel(0, 4, 23)));
    EXPECT_EQ(depth[0].pipeline.stages[0].shader,
              pel::FindShader("VESSIK_map_constant_alpha_depth_ins")->m_vertex->GetId());

    // Switching the crop group off removes obstacles, crops and grass, along with the grass's
    // depth draw. Soil and the shadows already in the buffer are still drawn.
    objs.SetFlag(CObjMng::kGroupCrops, false);
    const auto bare = Drawn([&](pel::CContext& c) { objs.Draw(c); });
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_EQ(bare[1].pipeline.indexBuffer, IndexId(objs.GetShadowModel()));
    EXPECT_EQ(bare[1].instanceCount, 2u);
    EXPECT_TRUE(Drawn([&](pel::CContext& c) { objs.DrawPreDepth(c); }).empty());
}

TEST_F(ObjMngTest, PropsAndThrownItemsFollowGroupFiveAndTheNight)
{
    CObjMng& objs = Make();
    CObjMng::ObjectSets& sets = objs.GetObjectSets();
    sets.festivalProps.push_back(new LoggedModel("lantern", CObjMng::kPropFieldPass | CObjMng::kPropNightOnly));
    sets.festivalProps.push_back(new LoggedModel("stall", CObjMng::kPropFieldPass | CObjMng::kPropSecondPass));
    sets.thrownItems.push_back(new LoggedModel("egg"));
    sets.mapItems.push_back(new LoggedModel("stone"));
    sets.ball = new LoggedModel("ball");
    objs.Update(0.0f);
    // Runs the four passes in a fixed order and returns a copy of the log, so one comparison
    // covers both which objects are drawn and in what order.
    auto all = [&] {
        g_log.clear();
        objs.Draw(*ctx);
        objs.DrawSecondPass(*ctx);
        objs.DrawShadow(*ctx);
        objs.DrawBallSilhouette(*ctx);
        return g_log;
    };
    using V = std::vector<std::string>;
    // By day the night-only lantern is missing from the field and the shadow pass alike. The stall
    // appears twice in the field because it also has the second-pass flag. The shadow pass has an
    // order of its own, with the map item after props and thrown items.
    EXPECT_EQ(all(), (V{"field stone", "field stall", "field egg", "field ball", "field stall", "shadow stall",
                        "shadow egg", "shadow stone", "shadow ball", "silhouette ball"}));
    objs.SetNight(true);
    EXPECT_EQ(all(), (V{"field stone", "field lantern", "field stall", "field egg", "field ball", "field stall",
                        "shadow lantern", "shadow stall", "shadow egg", "shadow stone", "shadow ball",
                        "silhouette ball"}));
    // The group covers props and thrown items in every pass; map items and the ball do not belong
    // to it.
    objs.SetFlag(CObjMng::kGroupProps, false);
    EXPECT_EQ(all(), (V{"field stone", "field ball", "shadow stone", "shadow ball", "silhouette ball"}));

    // Without a camera that carries the light, no shadows.
    pel::CUICamera plain;
    pel::currentUICamera = &plain;
    g_log.clear();
    objs.DrawShadow(*ctx);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ObjMngTest, FinishedObjectsLeaveAtTheNextUpdate)
{
    CObjMng& objs = Make();
    CObjMng::ObjectSets& sets = objs.GetObjectSets();
    auto* done = new LoggedModel("done");
    done->pendingRemoval = true;
    // The finished object sits between two others, so the test also shows that removal closes the
    // gap and keeps the order.
    sets.thrownItems.push_back(new LoggedModel("a"));
    sets.thrownItems.push_back(done);
    sets.thrownItems.push_back(new LoggedModel("b"));
    auto* dropped = new LoggedModel("dropped");
    dropped->pendingRemoval = true;
    sets.groundItems[3] = dropped;
    sets.groundItems[10004] = new LoggedModel("kept");
    objs.Update(0.0f);
    ASSERT_EQ(sets.thrownItems.size(), 2u);
    EXPECT_EQ(static_cast<LoggedModel*>(sets.thrownItems[1])->name, "b");
    ASSERT_EQ(sets.groundItems.size(), 1u);
    EXPECT_EQ(sets.groundItems.begin()->first, 10004);
}

TEST_F(ObjMngTest, RandomFloatStaysBelowItsBound)
{
    SetRandomSeed(1, 2, 3, 4);
    for (int i = 0; i < 1000; ++i) {
        const float f = CObjMng::RandomFloat(480.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 480.0f);
    }
    // The largest raw value is the critical one: as a float, 0xFFFFFFFF rounds up to 2^32, and
    // dividing that by 2^32 would give exactly 1, which is the excluded bound.
    SetRandomSource([] { return 0xFFFFFFFFu; });
    EXPECT_LT(CObjMng::RandomFloat(1.0f), 1.0f);
    SetRandomSource([] { return 0u; });
    EXPECT_EQ(CObjMng::RandomFloat(1.0f), 0.0f);
    // The random source is global, so the lambda must not stay behind for later tests.
    SetRandomSource(nullptr);
}

TEST_F(ObjMngTest, CreateMakesOneManagerAndDestroyOnlyItsOwn)
{
    CObjMng* before = CObjMng::GetInstance();
    // Create keeps an existing instance, as the second call below shows, so the slot has to be
    // emptied before it will make a new one. The earlier pointer is put back at the end.
    CObjMng::SetInstance(nullptr);
    CObjMng::Create();
    CObjMng* made = CObjMng::GetInstance();
    ASSERT_NE(made, nullptr);
    CObjMng::Create();
    EXPECT_EQ(CObjMng::GetInstance(), made);
    CObjMng::Destroy();
    EXPECT_EQ(CObjMng::GetInstance(), nullptr);
    CObjMng::SetInstance(before);
}

} // namespace
