/*
 * Checks that a crop written straight into the farm record shows up in the field drawing after a
 * single update. The fixture puts one crop model in an in-memory archive, creates the object
 * manager from it and runs a real main game over live scene and character services. The test then
 * compares the instances drawn with that model before and after sowing a tile near the camera's
 * target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/memoryarc.h"
#include "../../../render/model/modelfixture.h"
#include "disc/arcbuilder.h"
#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/charaservices.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/scenegamestate.h"
#include "render/camera/cappcamera.h"
#include "render/manager/crendermanager.h"
#include "render/texture/ctexture.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/livecharaservices.h"
#include "rules/map/mapscene.h"
#include "rules/script/scripttable.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livescenestate.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/scriptglobals.h"
#include "zem/zemwriter.h"

namespace {

namespace zw = pel::zemw;

using RoadArc = pel_test::MemoryArc;

// The smallest model the loader needs for a draw: a box, a root with one mesh node, one material
// and one mesh. The material names "prog", which SetUp registers, together with "prog_ins", before
// the model is read.
zw::Bytes RoadModel()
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
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// A running main game with the rules' own views, the manager the
// application system makes and a crop model in the archives.
class MainRoadTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        for (const char* n : {"prog", "prog_ins"}) {
            modeltest::ProgramDesc d{n};
            d.fixedSize = 388;
            Program(d);
        }
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        const std::vector<uint8_t> white(4, 255);
        for (const char* name : {"area_change_fade", "area_change_fill"}) {
            pel::CTexture* t = pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name);
            pel::RegisterTextureName(t, name);
        }
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData("it_crop_05_00_2.zem", 0, RoadModel()));
        // The archive must be open before CObjMng::Create, or the crop model would not be found.
        arc = std::make_unique<RoadArc>(b.Build());
        SetSceneGameState(&sceneState);
        SetCharaServices(&charaServices);
        CCharaMng::Create();
        CreateRenderManager();
        CTaskBG::SetInstance(&stage);
        pel::ScriptGlobalVars[2] = 0;
        playdata.Profile().newGame = 1;
        // Drops a manager left in the global pointer, so that Create makes a new one over this
        // archive.
        CObjMng::SetInstance(nullptr);
        CObjMng::Create();
        game = std::make_unique<CMainGameTask>();
    }
    void TearDown() override
    {
        // Game and objects are destroyed before the archive and its manager, and the service
        // pointers are cleared only after the game that uses them is gone.
        game.reset();
        CObjMng::Destroy();
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        SetCharaServices(nullptr);
        SetSceneGameState(nullptr);
        arc.reset();
        pel::DestroyArcMng();
        ModelTest::TearDown();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) game->Update(1.0f / 60.0f);
    }
    // Draws one full frame and finds the crop by its index buffer, which no other model shares.
    // The result is the instance count of the first matching draw, so one tile gives 1, and 0
    // means the model was not drawn.
    int CropDraws(const CAppModel* crop)
    {
        Log().Clear();
        CRenderManager::GetInstance()->DrawAll();
        const uint64_t id = crop->m_meshes[0]->m_indexList->m_buffer->m_buffer->GetId();
        for (const auto& d : Log().Draws()) {
            if (d.pipeline.indexBuffer == id) return int(d.instanceCount);
        }
        return 0;
    }

    pel::CTaskMng tasks;
    CPlaydata playdata;
    CTaskBG stage;
    FARMMAIN::LiveSceneGameState sceneState;
    FARMMAIN::MAP::LiveCharaServices charaServices;
    std::unique_ptr<RoadArc> arc;
    std::unique_ptr<CMainGameTask> game;
};

TEST_F(MainRoadTest, ACropSownInTheRecordIsInTheNextFieldPass)
{
    CObjMng* objects = CObjMng::GetInstance();
    ASSERT_NE(objects, nullptr);
    // The arguments match the file name it_crop_05_00_2 as 00, 2 and 05: crop 5 comes last.
    const CAppModel* crop = objects->GetCropModel(0, 2, 5);
    ASSERT_NE(crop, nullptr);
    auto& map = *game->GetMapScene()->GetMapManager();
    // Changes the map only when the game did not start on the farm; the frames that follow let the
    // change settle before the crops are counted.
    if (map.GetMapId() != CObjMng::kFarmMap) map.ChangeMap({CObjMng::kFarmMap, 400.0f, 300.0f, 0}, false);
    Frames(3);
    ASSERT_EQ(map.GetMapId(), CObjMng::kFarmMap);
    EXPECT_EQ(CropDraws(crop), 0);

    // The cell under the field camera's target.
    const CAppCamera* view = game->GetFieldView();
    ASSERT_NE(view, nullptr);
    // Cells are 10 units wide with the origin at x = -150, z = -110, so a target at x = 0, z = 0
    // gives column 15 and row 11. The clamp keeps a target beyond the field on its edge. A tile
    // near the target is in view, so culling cannot hide it.
    const int c = std::clamp(int((view->m_target.x() + 150.0f) / 10.0f), 0, 42);
    const int r = std::clamp(int((view->m_target.z() + 110.0f) / 10.0f), 0, 24);
    // Writes the record directly and tells the object manager nothing; the next update has to pick
    // the tile up by itself.
    game->GetFarmMainData()->farm.TileAt(c, r) = FARMMAIN::FieldTile::Make(FARMMAIN::kSoilDry, 5, 3);
    Frames(1);
    // The count shows that the record was read, and the draw below that the field pass used it.
    ASSERT_EQ(objects->GetCropCount(5, 2), 1u);
    EXPECT_EQ(CropDraws(crop), 1);
}

} // namespace
