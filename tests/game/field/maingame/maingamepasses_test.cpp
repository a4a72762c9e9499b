#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effect/ceffectmng.h"
#include "effect/ceffectshadertable.h"
#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "disc/arcbuilder.h"
#include "fxo/fxowriter.h"
#include "game/scenes/hud/cautosavingscene.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/hud/cposticonscene.h"
#include "render/shader/cshader.h"
#include "storage/arc/carcmng.h"
#include "support/memoryarc.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestateview.h"
#include "zem/uilayout.h"
#include "zem/zemwriter.h"
#include "geom/mathkit.h"
#include "render/camera/cuicamera.h"
#include "render/devicefixture.h"
#include "peb/pebwriter.h"
#include "render/manager/crendermanager.h"
#include "render/manager/crtmanager.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postchain.h"
#include "render/texture/ctexture.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/script/scripttable.h"
#include "rules/state/farmmaindata.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/scriptglobals.h"
#include "support/effectprograms.h"
#include "ui/cuicontrol.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/uiscenelinks.h"

namespace {

std::vector<std::string> g_drawn;

// A marker in the device's record, so that draws of other parts can be
// placed among the steps of a pass.
void Mark(const char* what)
{
    // Does nothing on a device that is not the headless one, which has no record to write to.
    if (auto* hd = pel::gfx::headless::AsHeadless(pel::GetDevice()->GetGfxDevice())) hd->GetLog().Add("Mark", what);
}

class DrawnCharas : public CCharaMng {
public:
    void DrawSilhouettes(pel::CContext&) override { Mark("silhouettes"); }
    void DrawCharacters(pel::CContext&) override { g_drawn.push_back("characters"); }
    void DrawToolCursorOverlay(pel::CContext&) override { g_drawn.push_back("cursors"); }
};

class DrawnStage : public CTaskBG {
public:
    void DrawStage(pel::CContext&) override { g_drawn.push_back("stage"); }
    void DrawFootprints(pel::CContext&, const pel::CUICamera*) override { g_drawn.push_back("footprints"); }
    void DrawLight(pel::CContext&) override { g_drawn.push_back("light"); }
};

// The camera current while the HUD drew.
const pel::CUICamera* g_hudCamera = nullptr;

// Notes which UI camera was current during the draw, since the overlay pass switches it for the
// HUD and puts the old one back.
class DrawnHud : public CMainScene {
public:
    void DrawParts(pel::CContext&, const pel::geom::Camera&) override
    {
        g_drawn.push_back("hud");
        g_hudCamera = pel::currentUICamera;
    }
    // Starts at -1, an amount no purse holds, so a HUD that was never told can be recognised.
    void SetMoneyValue(int32_t amount) override { money = amount; }
    int32_t money = -1;
};

// A menu scene with one control of its second pass.
class OpenScene : public CRUIBaseScene {
public:
    OpenScene() : CRUIBaseScene({}) { GetUIManager().AddControl(&overlay); }
    struct OverlayControl : pel::CUIControl {
        OverlayControl()
        {
            SetVisible(true);
            // Answering true puts the control in the scene's second pass, the one the main game
            // draws over the field.
            m_overlayQuery = [] { return true; };
        }
        void Draw(pel::CContext&, const pel::geom::Camera&) override { g_drawn.push_back("open scene"); }
    };
    // The control is a member and dies before the base class with its UI manager, so it must be
    // taken off the list first.
    ~OpenScene() override { GetUIManager().RemoveControl(&overlay); }
    OverlayControl overlay;
};

class MarkedObjects : public CObjMng {
public:
    void DrawSecondPass(pel::CContext&) override { Mark("objects second pass"); }
};

class HeadPlayer : public CPlayer {
public:
    // Reports a fixed head position and always succeeds, so the iris centre can be computed
    // without a model or skeleton.
    bool GetHeadPosition(Eigen::Vector3f& out) const override
    {
        out = head;
        return true;
    }
    Eigen::Vector3f head{40.0f, 20.0f, 10.0f};
};

using P = CMainGameTask;

class RenderPassTest : public rendertest::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        const std::vector<uint8_t> white(4, 255);
        for (const char* name : {"area_change_fade", "area_change_fill"}) {
            pel::CTexture* t = pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name);
            pel::RegisterTextureName(t, name);
        }
        // The twin of the player's map object tells where its head is.
        charatest::MakePlayersAs<HeadPlayer>(new DrawnCharas());
        // Not kept in a member: it is reached through CMainScene::GetInstance and belongs to the
        // game, which deletes it.
        new DrawnHud();
        CreateRenderManager();
        CTaskBG::SetInstance(&stage);
        pel::ScriptGlobalVars[2] = 0;
        playdata.Profile().newGame = 1;
        game = std::make_unique<CMainGameTask>();
        // Cleared last, so anything drawn while the game was being set up does not count in the
        // tests.
        g_drawn.clear();
    }
    void TearDown() override
    {
        game.reset();
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        DeviceTest::TearDown();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) game->Update(1.0f / 60.0f);
    }
    void DrawAll() { CRenderManager::GetInstance()->DrawAll(); }
    // A closed iris: the area-change phase holds L = 1 after ten frames.
    void CloseIris()
    {
        game->RequestAreaChange(7, nullptr, true, true);
        Frames(10);
        ASSERT_FLOAT_EQ(game->GetTransitionLevel(), 1.0f);
        ASSERT_EQ(game->GetIrisEase(), 17);
    }
    // Keeps just the calls an iris makes, stencil clears and draws, and drops the state changes
    // between them.
    std::vector<pel::gfx::headless::Record> IrisRecords()
    {
        std::vector<pel::gfx::headless::Record> seen;
        for (const auto& r : Log().Records()) {
            if (r.call == "ClearDepthStencilView" || r.call == "Draw" || r.call == "DrawIndexed") seen.push_back(r);
        }
        return seen;
    }

    DrawnStage stage;
    CPlaydata playdata;
    std::unique_ptr<CMainGameTask> game;
};

TEST_F(RenderPassTest, MinigameSwapsExactlyThreeKeys)
{
    struct Key {
        uint32_t key;
        P::RenderPass field;
        P::RenderPass minigame;
    };
    // Each row names the pass under the field set and under the minigame set. The shadow, field
    // and overlay rows differ; the other three must be the same in both.
    const Key keys[] = {
        {0x100C8, &P::DrawShadowPass, &P::DrawMinigameShadowPass},
        {0x200C8, &P::DrawPreDepthPass, &P::DrawPreDepthPass},
        {0x300C8, &P::DrawFieldPass, &P::DrawMinigamePass},
        {0x400C8, &P::DrawPostPass, &P::DrawPostPass},
        {0x500C8, &P::DrawOverlayPass, &P::DrawMinigameScenePass},
        {0x700C8, &P::DrawEventTalkPass, &P::DrawEventTalkPass},
    };
    for (const Key& k : keys) EXPECT_TRUE(game->GetRenderPass(k.key) == k.field) << std::hex << k.key;
    game->EnableMinigamePasses();
    for (const Key& k : keys) EXPECT_TRUE(game->GetRenderPass(k.key) == k.minigame) << std::hex << k.key;
    // Swapping replaces the pass under a key and does not add one, so the count stays at six.
    EXPECT_EQ(CRenderManager::GetInstance()->GetPassCount(), 6u);
    DrawAll();
    EXPECT_TRUE(g_drawn.empty()) << "the minigame set draws no field";
    game->EnableFieldPasses();
    for (const Key& k : keys) EXPECT_TRUE(game->GetRenderPass(k.key) == k.field) << std::hex << k.key;
    // Nothing was drawn since SetUp cleared the list, so it holds exactly one field frame: the
    // world first, then the cursors, then the HUD on top.
    DrawAll();
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"characters", "stage", "footprints", "light", "cursors", "hud"}));
}

TEST_F(RenderPassTest, StoppedDrawStopsEveryFieldPass)
{
    // The iris is closed first so that it would surely be drawn; the empty log then comes from the
    // stop flag and not from an open iris.
    CloseIris();
    game->SetStopFlags(pel::CTask::kStopDraw);
    Log().Clear();
    DrawAll();
    EXPECT_TRUE(g_drawn.empty());
    EXPECT_TRUE(IrisRecords().empty());
    // Clearing the flag is enough to bring the drawing back, as the passes stay registered while
    // stopped.
    game->ClearStopFlags(pel::CTask::kStopDraw);
    DrawAll();
    EXPECT_FALSE(g_drawn.empty());
    EXPECT_FALSE(IrisRecords().empty());
}

TEST_F(RenderPassTest, OpenIrisDrawsNothing)
{
    ASSERT_FLOAT_EQ(game->GetTransitionLevel(), 0.0f);
    pel::BindBackBuffer(*ctx, false);
    // Cleared after the back buffer is bound, so the log holds only what DrawTransition does.
    Log().Clear();
    game->DrawTransition(*ctx);
    EXPECT_TRUE(IrisRecords().empty());
}

TEST_F(RenderPassTest, ClosedIrisCoversTheWholeScreen)
{
    CloseIris();
    pel::BindBackBuffer(*ctx, false);
    Log().Clear();
    game->DrawTransition(*ctx);
    // A level of 1 shrinks the circle to nothing, so no part of the picture stays open.
    EXPECT_TRUE(game->GetIrisCircleSize().isZero());
    const auto seen = IrisRecords();
    // A stencil clear, the circle and the cover, in that order. Circle and cover share reference
    // 254 but use different depth-stencil states, so the first can mark the opening and the second
    // can test for it.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].call, "ClearDepthStencilView");
    ASSERT_TRUE(seen[1].draw && seen[2].draw);
    const auto& circle = seen[1].draw->pipeline;
    const auto& cover = seen[2].draw->pipeline;
    EXPECT_EQ(circle.stencilRef, 254u);
    EXPECT_EQ(cover.stencilRef, 254u);
    EXPECT_NE(circle.depthStencilState, cover.depthStencilState);
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

TEST_F(RenderPassTest, IrisCentresOnTheHeadUnlessScreenCentred)
{
    HeadPlayer* player = charatest::ActivePlayerAs<HeadPlayer>();
    ASSERT_NE(player, nullptr);
    pel::CUICamera camera;
    camera.Setup(1280, 720, pel::CUICamera::kModePerspective);
    camera.m_eye = Eigen::Vector3f(0, 100, -300);
    camera.UpdateAll();
    pel::CUICamera* previous = pel::currentUICamera;
    pel::currentUICamera = &camera;
    Eigen::Vector4f atHead;
    camera.WorldToScreen(atHead, player->head);
    // If the head fell on the screen's centre, (640, 360), the two cases below could not be told
    // apart.
    ASSERT_FALSE(atHead.head<2>().isApprox(Eigen::Vector2f(640, 360)));

    game->RequestAreaChange(7, nullptr, true, true);
    // Three frames leave the iris partly closed, with a level above 0 and a circle that still has
    // a size; after ten it would be shut.
    Frames(3);
    ASSERT_GT(game->GetTransitionLevel(), 0.0f);
    game->DrawTransition(*ctx);
    EXPECT_TRUE(game->GetIrisCentre().isApprox(atHead.head<2>()));
    EXPECT_GT(game->GetIrisCircleSize().x(), 0.0f);
    // Only the flag changes between the two draws, so the centre is worked out anew in each
    // DrawTransition.
    game->SetIrisScreenCentred(true);
    game->DrawTransition(*ctx);
    EXPECT_TRUE(game->GetIrisCentre().isApprox(Eigen::Vector2f(640, 360)));

    // The camera is a local variable, so the global pointer must not keep it after the test.
    pel::currentUICamera = previous;
}

TEST_F(RenderPassTest, AStartedSceneDrawsItsSecondPassOverTheFieldUntilItGoes)
{
    auto scene = std::make_unique<OpenScene>();
    // Starting is what registers the scene with the main game; making the object alone does not.
    scene->Start();
    ASSERT_EQ(game->GetOpenScenes().size(), 1u);
    EXPECT_EQ(game->GetOpenScenes().front(), scene.get());
    scene->Update(1.0f / 60.0f);
    ASSERT_TRUE(scene->IsDrawable());
    // The scene's own depth state serves as its fingerprint in the log, since its control issues
    // no device draw.
    const uint64_t stateId = scene->GetDepthState().m_state->GetId();
    const auto boundTheScene = [&] {
        for (const auto& r : Log().Records()) {
            // The detail has to begin with the id followed by a space, so that id 12 does not
            // match a record of id 123.
            if (r.call == "SetDepthStencilState" && r.detail.rfind(std::to_string(stateId) + " ", 0) == 0) return true;
        }
        return false;
    };
    Log().Clear();
    DrawAll();
    EXPECT_TRUE(boundTheScene());
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"characters", "stage", "footprints", "light", "cursors", "hud",
                                                 "open scene"}));
    // A scene whose draw is stopped is left out.
    scene->SetStopFlags(pel::CTask::kStopDraw);
    g_drawn.clear();
    Log().Clear();
    DrawAll();
    EXPECT_FALSE(boundTheScene());
    EXPECT_EQ(std::count(g_drawn.begin(), g_drawn.end(), "open scene"), 0);
    // Destroying the scene takes it off the list, so the passes cannot meet a dead pointer.
    scene.reset();
    EXPECT_TRUE(game->GetOpenScenes().empty());

    // Without a main game nothing is registered.
    game.reset();
    EXPECT_EQ(GetUiSceneLinks().addOpenScene, nullptr);
    OpenScene alone;
    // With the link gone, Start has nobody to register with and must simply carry on.
    alone.Start();
}

TEST_F(RenderPassTest, TheOverlayPassDrawsTheRealHud)
{
    delete CMainScene::GetInstance();
    auto* hud = new CMainScene(); // the game deletes it
    hud->Hide();
    // Hide does not touch last frame's flag. It changes only when the HUD is drawn, so the flag
    // proves that the overlay pass reached the HUD.
    EXPECT_TRUE(hud->IsShownLastFrame());
    DrawAll();
    EXPECT_FALSE(hud->IsShownLastFrame()) << "the overlay pass drew the HUD and carried its flag";
    hud->Show();
    DrawAll();
    EXPECT_TRUE(hud->IsShownLastFrame());
}

TEST_F(RenderPassTest, TheOverlayPassDrawsTheHudWithTheUiCameraAndPutsTheCurrentOneBack)
{
    // A camera different from the game's own, so the switch and the way back can both be seen.
    pel::CUICamera field;
    pel::CUICamera* const previous = pel::currentUICamera;
    pel::currentUICamera = &field;
    g_hudCamera = nullptr;
    game->DrawOverlayPass(*ctx);
    EXPECT_EQ(g_hudCamera, game->GetUICamera());
    EXPECT_EQ(pel::currentUICamera, &field);
    pel::currentUICamera = previous;
}

TEST_F(RenderPassTest, SpendingShowsTheMoneyLeftOnTheHud)
{
    auto* hud = static_cast<DrawnHud*>(CMainScene::GetInstance());
    FARMMAIN::FarmMoney& money = game->GetFarmMainData()->money;
    // Spends the whole balance first, so the sums below do not depend on the money a new game
    // starts with.
    ASSERT_TRUE(money.Spend(money.GetBalance()));
    money.Earn(100);
    OpenScene scene;
    EXPECT_EQ(scene.GetMoney(), 100);
    EXPECT_TRUE(scene.SpendMoney(30));
    EXPECT_EQ(hud->money, 70);
    // One more than the 70 left: the purchase is refused, and neither the balance nor the HUD
    // moves.
    EXPECT_FALSE(scene.SpendMoney(71));
    EXPECT_EQ(hud->money, 70);
    scene.AddMoney(5);
    // 70 + 5 = 75, so income reaches the HUD as well as spending does.
    EXPECT_EQ(hud->money, 75);
    EXPECT_EQ(money.GetBalance(), 75u);
}


// Effects of their own manager, drawn by the field pass: a sprite of the
// first pass, a soft sprite of the second.
class EffectPassTest : public RenderPassTest {
protected:
    void SetUp() override
    {
        RenderPassTest::SetUp();
        pel::CreateDepthStates();
        pel::CreateBlendStates();
        effecttest::RegisterStandInPrograms();
        // The table takes the programs it finds when it is made.
        ShutdownEffectSystem();
        InitEffectSystem();
        texture = new pel::CTexture();
        ASSERT_EQ(texture->CreatePlain(4, 4, 28, "fx_pass0"), pel::gfx::kOk);
        using namespace pel::pebw;
        // Builds an effect of a single node; the two effects differ in the parameters handed in,
        // and one more is added to both.
        const auto sprite = [](const char* name, std::vector<Parameter> more) {
            Effect e;
            e.name = name;
            more.push_back({0, 78, 0, -1.0f});
            e.nodes = {MakeNode(1, 2, 0, std::move(more))};
            return e;
        };
        image = File({Texture("fx_pass0", 0, false, false), EffectChunk(sprite("fx_first", {{0, 35, 0, 1.0f}, {0, 52, 0, 1.0f}})),
                      EffectChunk(sprite("fx_soft", {{0, 35, 0, 2.0f}, {0, 54, 0, 1.0f}}))});
        effects = std::make_unique<CEffectMng>(image);
        // A camera of its own, so a test can see whether the main game replaces it.
        effects->m_camera = &camera;
        for (const char* name : {"fx_first", "fx_soft"}) {
            pel::CTPeater* e = CreateEffect(effects.get(), FindEffectResource(name));
            ASSERT_NE(e, nullptr);
            StartEffect(effects.get(), e);
        }
    }
    void TearDown() override
    {
        // The effects are released while the device and the effect programs of the base fixture
        // still exist.
        effects.reset();
        RenderPassTest::TearDown();
    }
    // The pivot quad of each effect draw (kind k from vertex 4k) and the
    // marks, in record order.
    std::vector<std::string> Steps() const
    {
        // Only plain draws of four vertices count as effects. The start vertex divided by four is
        // the kind, so a draw from vertex 4 is "kind 1" and one from vertex 8 is "kind 2".
        std::vector<std::string> out;
        for (const auto& r : hd->GetLog().Records()) {
            if (r.call == "Mark") out.push_back(r.detail);
            if (r.draw != nullptr && r.draw->count == 4 && r.draw->kind == pel::gfx::headless::DrawCall::Kind::Draw) {
                out.push_back("kind " + std::to_string(r.draw->start / 4));
            }
        }
        return out;
    }

    pel::CTexture* texture = nullptr;
    pel::pebw::Bytes image;
    pel::geom::Camera camera;
    std::unique_ptr<CEffectMng> effects;
};

TEST_F(EffectPassTest, TheFieldPassDrawsBothEffectPassesBetweenTheObjectsAndTheSilhouettes)
{
    // Used through nothing but its construction, which makes it the current object manager; its
    // mark in the expected steps confirms that.
    MarkedObjects objects;
    Log().Clear();
    DrawAll();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"objects second pass", "kind 1", "kind 2", "silhouettes"}));
    EXPECT_EQ(effects->m_camera, &camera) << "only the task's own managers face its camera";
    // The game's common manager is given the current camera in the same frame, while the test's
    // manager keeps the one it had.
    EXPECT_EQ(game->GetCommonEffectMng()->m_camera, pel::currentUICamera);
}

TEST_F(EffectPassTest, TheSecondEffectPassDrawsOnTheSceneTargetsAndReadsTheSoftDepth)
{
    CRTManager pool;
    pel::CScreenRender screen(0);
    pel::PostChain chain;
    chain.screen = &screen;
    Log().Clear();
    // Called directly with a chain made here, so the log holds the two effect passes and nothing
    // of the surrounding field pass.
    CMainGameTask::DrawEffectPasses(*ctx, chain, game->GetEffectManagers());
    for (const auto& r : Log().Records()) {
        // A refused call or a warning means wrong bindings, for example a depth buffer bound for
        // writing and reading at once.
        if (r.refused || r.warning) ADD_FAILURE() << r.call << " " << r.detail;
    }
    std::vector<std::string> calls;
    const pel::gfx::headless::DrawCall* soft = nullptr;
    for (const auto& r : Log().Records()) {
        if (r.call == "SetRenderTargets") calls.push_back("targets");
        if (r.draw != nullptr) {
            calls.push_back("draw");
            // Overwritten by each draw, so after the loop it is the last one, the soft sprite.
            soft = r.draw.get();
        }
    }
    // The render targets are bound again between the two draws, as the second pass needs its own
    // binding.
    EXPECT_EQ(calls, (std::vector<std::string>{"draw", "targets", "draw"}));
    ASSERT_NE(soft, nullptr);
    const auto& targets = soft->pipeline.renderTargets;
    ASSERT_FALSE(targets.empty());
    // The soft sprite still draws to the scene's colour and depth, although it also reads a depth
    // texture.
    EXPECT_EQ(targets[0], screen.GetSceneColor()->m_targetView->GetId());
    EXPECT_EQ(soft->pipeline.depthStencil, screen.GetSceneDepth()->m_depthView->GetId());
    const auto& slots = soft->pipeline.stages[static_cast<std::size_t>(pel::gfx::ShaderStage::Pixel)].shaderResources;
    // Guards the access to slot 2 below, where the pixel program expects the scene depth.
    ASSERT_GT(slots.size(), 2u);
    EXPECT_EQ(slots[2], pel::GetDevice()->GetSceneDepth()->m_resourceView->GetId()) << "the soft depth stays bound";
}

// The mail icon and the auto-saving mark with their own layouts, drawn
// by the task's passes among marks of the stage, the objects and the
// conversation overlay.
class MarkedStage : public CTaskBG {
public:
    void DrawStage(pel::CContext&) override { Mark("stage"); }
};

class FieldObjects : public CObjMng {
public:
    void Draw(pel::CContext&) override { Mark("objects"); }
};

class MarkedTalk : public CAdvScene {
public:
    void Draw(pel::CContext&) override { Mark("talk"); }
};

// Map 2 with mail pending is the state in which the icon wants to be shown.
class MailWaiting : public GameStateView {
public:
    int32_t GetCurrentMapId() const override { return 2; }
    bool AnyMailPending() const override { return true; }
};

// A program of the given name as the model code reads it.
pel::CShader* MakeProgram(const std::string& name, uint32_t fixedSize, std::vector<pel::gfx::ReflectedVariable> uniforms,
                          uint32_t uniformSize)
{
    namespace fxo = pel::fxo;
    // Writes vertex and pixel stages with the block and input names that the model code looks up.
    // The sizes come from the caller, because the model program and the layout program differ in
    // them.
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    vs.blocks = {fxo::Block("FixedUniformBuffer", {{"uView", 0, fixedSize, 0}})};
    vs.blocks.push_back(fxo::Block("SkinningMatricesUniformBuffer", {{"uBones", 0, 16384, 0}}));
    pel::gfx::ReflectedBlock b = fxo::Block("UniformBuffer", uniforms);
    // Set by hand, since the block may be larger than its last variable needs: for the plain
    // program they end at byte 20 of 32.
    b.size = uniformSize;
    vs.blocks.push_back(b);
    fxo::Object ps;
    ps.stage = pel::gfx::ShaderStage::Pixel;
    ps.bindings = {fxo::Sampler("g_tex", 3), fxo::Texture("g_texture", 3)};
    auto* s = new pel::CShader();
    const auto v = fxo::Build(vs), p = fxo::Build(ps);
    EXPECT_EQ(s->CreateVertexStage(v.data(), v.size(), nullptr, 0), pel::gfx::kOk);
    EXPECT_EQ(s->CreatePixelStage(p.data(), p.size()), pel::gfx::kOk);
    // The name is what materials and FindShader go by, so the program is unknown until this line.
    s->SetName(name);
    return s;
}

// A model of one triangle with corners (0, 0), (1, 1) and (2, 0), twelve bytes per vertex. Its
// material asks for "prog", one of the programs made in SetUp.
pel::zemw::Bytes IconImage()
{
    namespace zw = pel::zemw;
    zw::NodeDesc root;
    root.name = "root";
    zw::NodeDesc mesh;
    mesh.name = "mesh";
    root.children.push_back(mesh);
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    modl.Add(zw::Chunk("MATR", {}, {zw::String("NAME", "m"), zw::String("SNAM", "prog")}));
    zw::Record tri;
    for (int v = 0; v < 3; ++v) tri.Floats({float(v), float(v % 2), 0.0f});
    modl.Add(zw::Chunk("MESH", {},
                       {zw::String("NAME", "mesh"), zw::MeshPlacement(1, 0), zw::VertexStream(3, 12, 1, tri.bytes()),
                        zw::Indices16(3, {0, 1, 2})}));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// The main game made its icon and saving scenes while no archive was open, so SetUp adds the
// layouts and then makes those scenes again.
class FieldOverlayTest : public RenderPassTest {
protected:
    void SetUp() override
    {
        RenderPassTest::SetUp();
        const std::vector<pel::gfx::ReflectedVariable> plain = {{"BaseColor", 0, 16, 0}, {"BaseAlpha", 16, 4, 0}};
        // The programs come before the archive and the scenes, so they can be found by name while
        // the models load.
        for (const char* n : {"prog", "prog_ins"}) programs.push_back(MakeProgram(n, 388, plain, 32));
        programs.push_back(MakeProgram("ui_layout", 256,
                                       {{"BaseColor", 0, 16, 0}, {"BaseAlpha", 16, 4, 0}, {"AddColor", 32, 16, 0},
                                        {"UTrans", 48, 4, 0}, {"VTrans", 52, 4, 0}, {"UScale", 56, 4, 0},
                                        {"VScale", 60, 4, 0}},
                                       64));
        pel::uilayout::Layout mark;
        for (const char* name : {"root", "pos_txt_DEF_saving"}) {
            const int node = mark.AddNode(name);
            mark.AddMesh(node, {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}});
        }
        mark.AddAnimation("auto_save", 0, 160, 0);
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CPostIconScene::kModelName, 0, IconImage()));
        ASSERT_TRUE(b.AddData(CAutoSavingObj::kModelName, 0, mark.Build()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        SetGameStateView(&mail);
        CTaskBG::SetInstance(&markedStage);
        // The task's own scenes again, now that their layouts are there.
        delete CPostIconScene::GetInstance();
        // Each old scene is deleted before its successor is made, because the pair shares one
        // global instance.
        new CPostIconScene();
        delete CAutoSavingScene::GetInstance();
        new CAutoSavingScene();
        delete CAdvScene::GetInstance();
        new MarkedTalk();
        // Fails early if the layout was not found; otherwise the drawing tests would only report a
        // missing step.
        ASSERT_NE(CPostIconScene::GetInstance()->GetIcon(), nullptr);
        // Made last and held in an optional, so TearDown can end it before the base fixture takes
        // down the game and the managers.
        objects.emplace();
    }
    void TearDown() override
    {
        objects.reset();
        RenderPassTest::TearDown();
        SetGameStateView(nullptr);
        arc.reset();
        pel::DestroyArcMng();
    }
    // The marks and the draws of the icon's and the mark's programs, each
    // run of one kind once.
    std::vector<std::string> Steps()
    {
        // The icon is recognised by the vertex stage of "prog_ins", though its material names
        // "prog", and the saving mark by that of "ui_layout".
        const uint64_t icon = pel::FindShader("prog_ins")->m_vertex->GetId();
        const uint64_t layout = pel::FindShader("ui_layout")->m_vertex->GetId();
        std::vector<std::string> out;
        for (const auto& r : Log().Records()) {
            std::string step;
            if (r.call == "Mark") step = r.detail;
            if (r.draw != nullptr && r.draw->pipeline.stages[0].shader == icon) step = "mail icon";
            if (r.draw != nullptr && r.draw->pipeline.stages[0].shader == layout) step = "saving mark";
            // A scene may need several draws; neighbours of the same kind are folded into one
            // step, so "saving mark" twice in the list means two separate runs.
            if (!step.empty() && (out.empty() || out.back() != step)) out.push_back(step);
        }
        return out;
    }
    void OpenMark()
    {
        CAutoSavingScene* saving = CAutoSavingScene::GetInstance();
        saving->Show();
        // 90 frames are 1.5 seconds, long enough for the opening to finish; the assertion confirms
        // that the window is active.
        for (int i = 0; i < 90; ++i) saving->Update(1.0f / 60.0f);
        ASSERT_TRUE(saving->GetWindow()->IsActive());
    }

    std::unique_ptr<pel_test::MemoryArc> arc;
    std::vector<pel::CShader*> programs;
    MailWaiting mail;
    MarkedStage markedStage;
    std::optional<FieldObjects> objects;
};

TEST_F(FieldOverlayTest, TheFieldPassDrawsTheMailIconBetweenTheStageAndTheObjects)
{
    CAppCamera* camera = game->GetFieldView();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(GetUiSceneLinks().fieldCamera(), camera) << "the icon faces and tests the field camera";
    // Straight down on the mailbox.
    camera->m_projection << 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0;
    camera->m_view << 1, 0, 0, 148, 0, 0, -1, -173, 0, 1, 0, -1000, 0, 0, 0, 1;
    // The matrices were written directly, so the frustum has to be rebuilt before the icon is
    // tested against it.
    camera->UpdateFrustum();
    CPostIconScene::GetInstance()->Update(0.3f);
    ASSERT_TRUE(CPostIconScene::GetInstance()->IsIconVisible());
    Log().Clear();
    DrawAll();
    const auto steps = Steps();
    ASSERT_GE(steps.size(), 3u);
    // Only the first three steps are compared; what follows the objects is left to other tests.
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 3),
              (std::vector<std::string>{"stage", "mail icon", "objects"}));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "saving mark"), 0) << "closed";
}

TEST_F(FieldOverlayTest, TheOverlayPassDrawsTheSavingMarkAfterTheConversation)
{
    OpenMark();
    Log().Clear();
    DrawAll();
    const auto steps = Steps();
    const auto talk = std::find(steps.begin(), steps.end(), "talk");
    ASSERT_NE(talk, steps.end());
    // Both checks are needed before talk + 1 is read: the first rules out a missing conversation,
    // the second a conversation that is the last step.
    ASSERT_NE(talk + 1, steps.end());
    EXPECT_EQ(*(talk + 1), "saving mark");
    // Exactly one run, so no other pass draws the mark a second time.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "saving mark"), 1);
}

TEST_F(FieldOverlayTest, AnAreaLoadClosesAnOpenMark)
{
    OpenMark();
    CAutoSavingScene* saving = CAutoSavingScene::GetInstance();
    // No update of the saving scene comes between the load and the checks, so the closing clip
    // must have been started by LoadArea itself.
    game->LoadArea(true, false);
    // At once with its close clip, before any status read could close it.
    EXPECT_TRUE(saving->GetWindow()->GetModel()->FindClip(CAutoSavingObj::kLeaveClip)->running);
    // Still fully opaque at this moment: the mark leaves through its clip and does not vanish with
    // the load.
    EXPECT_FLOAT_EQ(saving->GetWindow()->GetAlpha(), 1.0f);
    // 45 frames, three quarters of a second, let the closing clip run out; then the window is
    // inactive and no longer drawn.
    for (int i = 0; i < 45; ++i) saving->Update(1.0f / 60.0f);
    EXPECT_FALSE(saving->GetWindow()->IsActive());
    Log().Clear();
    DrawAll();
    const auto steps = Steps();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "saving mark"), 0);
}

} // namespace
