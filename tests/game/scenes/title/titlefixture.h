#pragma once

// The title's 3-D background over the headless device: "titlemap.lzs" in a
// loose content folder, loaded by the scene's own loader, with scenery
// whose draws tell apart by their index counts (sky layer i draws 3 i,
// ground 30, trees 33), a ground collision square at height 2 under each
// tile, characters the test makes, a scripted random source, the shadow
// map and the screen composite behind the post-chain source.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ctc/ctcwriter.h"
#include "disc/arcbuilder.h"
#include "game/chara/ccharamng.h"
#include "game/chara/chit.h"
#include "game/chara/cnpcbase.h"
#include "game/scenes/title/ctitle3dscene.h"
#include "game/scenes/title/ctitlebgmodel.h"
#include "geom/mathkit.h"
#include "render/camera/cappcamera.h"
#include "render/manager/crendermanager.h"
#include "render/model/modelfixture.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/postchain.h"
#include "storage/arc/carcmng.h"
#include "storage/content/content_fixture.h"
#include "sys/sound/ccrosssound.h"
#include "zem/zemwriter.h"

namespace titletest {

namespace zw = pel::zemw;

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint32_t kGroundCount = 30;
constexpr uint32_t kTreeCount = 33;

// A mesh on `node` whose draw uses `indices` indices.
inline zw::Chunk CountedMesh(uint32_t node, uint32_t indices)
{
    std::vector<uint16_t> list;
    for (uint32_t i = 0; i < indices; ++i) list.push_back(uint16_t(i % 3));
    return zw::Chunk("MESH", {},
                     {zw::String("NAME", "mesh"), zw::MeshPlacement(node, 0), modeltest::Triangle(),
                      zw::Indices16(3, list)});
}

// "_root_" and `layers` nodes under it; node i carries a mesh of `count(i)`
// indices (none for 0).
template <class Count>
zw::Bytes SceneryImage(int layers, Count count)
{
    zw::NodeDesc root;
    root.name = "_root_";
    for (int i = 1; i <= layers; ++i) {
        zw::NodeDesc n;
        n.name = "layer" + std::to_string(i);
        root.children.push_back(n);
    }
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    modl.Add(modeltest::Material("mat", "prog"));
    for (int i = 1; i <= layers; ++i) {
        const uint32_t n = count(i);
        if (n != 0) modl.Add(CountedMesh(uint32_t(i), n));
    }
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// A square of ground 600 wide and 200 deep at height 2.
inline std::vector<uint8_t> TileCollision()
{
    pel::ctc::Writer w;
    w.AddAttr("COL_FLOOR_GROUND");
    pel::ctc::Part floor;
    pel::ctc::AddQuad(floor, {-300, 2, -100}, {-300, 2, 100}, {300, 2, 100}, {300, 2, -100}, 0);
    w.AddPart(floor);
    return w.Build();
}

// A motion file of `count` animations named after it.
inline zw::Bytes MotionImage(const std::string& name, int count)
{
    std::vector<zw::Chunk> top;
    for (int i = 0; i < count; ++i) {
        const zw::Chunk channel = zw::Channel(0, true, 0, 0, {zw::Key{0, 1, {0, 0, 0}}, zw::Key{10, 1, {0, 0, 0}}});
        top.push_back(zw::Animation(name, 0, 10, 0, {"head"}, {channel}));
    }
    return zw::Image(top);
}

// A townsperson without a model that notes the shadow texture its draw
// saw.
class TitleChara : public CNpcBase {
public:
    void DrawWithLightParams(pel::CContext&, const Eigen::Matrix4f&, const Eigen::Matrix4f&) override
    {
        const CShadowMap* map = CShadowMap::GetInstance();
        drawnShadow = map != nullptr ? map->GetShadowTexture() : nullptr;
        ++draws;
    }
    pel::CTexture* drawnShadow = nullptr;
    int draws = 0;
};

// The music the scene starts and stops.
class TitleSound : public pel::CCrossSound {
public:
    uint32_t PlayBgm(int bankId) override
    {
        bgm.push_back(bankId);
        return 7;
    }
    bool StopByHandle(uint32_t handle, float seconds) override
    {
        stops.emplace_back(handle, seconds);
        return true;
    }
    std::vector<int> bgm;
    std::vector<std::pair<uint32_t, float>> stops;
};

struct Loose : content_test::ContentTest {
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
    using ContentTest::m_loose;
};

inline pel::PostChain* g_chain = nullptr;

class TitleTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        modeltest::ProgramDesc d{"prog"};
        d.fixedSize = 388;
        Program(d);
        tofu = Texture("tofu");
        cloud = Texture("CLOUD");
        content.Open();
        pel::CreateArcMng();
        CHit::InitLock();
        CreateRenderManager();
        new CShadowMap;
        screen = std::make_unique<pel::CScreenRender>(0);
        chain.screen = screen.get();
        g_chain = &chain;
        pel::SetPostChainSource([] { return *g_chain; });
        CCharaMng::Create();
        CCharaMng::GetInstance()->SetFactory([this](int32_t code, int32_t type) {
            auto made = std::make_unique<TitleChara>();
            made->SetCharaCode(code, type);
            codes.push_back(code);
            return made;
        });
        SetRandomSource([this] { return draw; });
        pel::SetSoundSystem(&sound);
    }
    void TearDown() override
    {
        pel::SetSoundSystem(nullptr);
        SetRandomSource({});
        CHit::ClearAllLists();
        delete CCharaMng::GetInstance();
        pel::SetPostChainSource(nullptr);
        g_chain = nullptr;
        screen.reset();
        delete CShadowMap::GetInstance();
        delete CRenderManager::GetInstance();
        CHit::ReleaseLock();
        content.Close();
        ModelTest::TearDown();
    }

    // The archive the scene loads; `withCollision` false leaves the mesh out.
    void WriteArchive(bool withCollision = true)
    {
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CTitle3DScene::kGroundImage, 0, SceneryImage(1, [](int) { return kGroundCount; })));
        ASSERT_TRUE(b.AddData(CTitle3DScene::kSkyImage, 0, SceneryImage(4, [](int i) { return uint32_t(3 * i); })));
        ASSERT_TRUE(b.AddData(CTitle3DScene::kTreeImage, 0, SceneryImage(1, [](int) { return kTreeCount; })));
        if (withCollision) {
            ASSERT_TRUE(b.AddData(CTitle3DScene::kGroundCollision, 0, TileCollision()));
        }
        // Code 7's record motion is its 22nd: the file brings all of them.
        ASSERT_TRUE(b.AddData("mo_medium_tanemaki.zem", 0, MotionImage("tanemaki", 22)));
        ASSERT_TRUE(b.AddData("mo_medium_jouromakiLV1_loop.zem", 0, MotionImage("jouromakiLV1", 1)));
        content_test::WriteBytes(content.m_loose / "resource" / "map" / "titlemap.lzs", b.BuildLzs());
    }

    // A scene made as the title makes it, loaded by its own loader.
    std::unique_ptr<CTitle3DScene> Loaded(bool returned = false)
    {
        auto scene = std::make_unique<CTitle3DScene>();
        scene->SetReturned(returned);
        for (int i = 0; i < 2000 && !scene->IsLoaded(); ++i) {
            pel::CArcMng::GetInstance()->Update();
            scene->Update(kFrame);
            if (!scene->IsLoaded()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(scene->IsLoaded());
        return scene;
    }

    static TitleChara& Chara(const CTitle3DScene& scene, size_t i)
    {
        return *static_cast<TitleChara*>(scene.GetCharacters().at(i));
    }
    // Index counts of the draws since the log was cleared.
    std::vector<uint32_t> DrawCounts()
    {
        std::vector<uint32_t> counts;
        for (const auto& d : Log().Draws()) counts.push_back(d.count);
        return counts;
    }

    Loose content;
    TitleSound sound;
    pel::PostChain chain;
    std::unique_ptr<pel::CScreenRender> screen;
    pel::CTexture* tofu = nullptr;
    pel::CTexture* cloud = nullptr;
    std::vector<int32_t> codes;
    uint32_t draw = 0;
};

} // namespace titletest
