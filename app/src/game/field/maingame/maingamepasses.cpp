// The field's frame passes: the task draws nothing in its own draw; the
// render manager runs these under the task's keys, and a minigame swaps
// three of them for its own while it runs.

#include <array>
#include <mutex>
#include <vector>

#include "effect/ceffectmng.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cbgmodel.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/minigame/cminigamemng.h"
#include "game/scenes/hud/cautosavingscene.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/hud/cposticonscene.h"
#include "game/scenes/hud/fieldoverlays.h"
#include "game/talk/cadvscene.h"
#include "geom/mathkit.h"
#include "render/camera/cuicamera.h"
#include "render/device/cdevice.h"
#include "render/draw2d/primitivebatch.h"
#include "render/draw2d/spriterenderer.h"
#include "render/drawmovieshader.h"
#include "render/manager/crendermanager.h"
#include "render/model/cappmodel.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postchain.h"
#include "render/texture/ctexture.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "sys/appsystem/cpelappsystem.h"
#include "ui/scene/cruibasescene.h"

namespace {

using Pass = CMainGameTask::RenderPass;

constexpr uint32_t kShadowKey = 0x100C8;
constexpr uint32_t kPreDepthKey = 0x200C8;
constexpr uint32_t kSceneKey = 0x300C8;
constexpr uint32_t kPostKey = 0x400C8;
constexpr uint32_t kOverlayKey = 0x500C8;
constexpr uint32_t kEventTalkKey = 0x700C8;
// Any nonzero value would do: the stencil is cleared to 0 first, the circle writes this, and the
// cover skips it.
constexpr uint8_t kIrisStencil = 254;
constexpr int32_t kFadeQuadRects = 4;

struct PassPair {
    uint32_t key;
    Pass field;
    Pass minigame;
};

// The order the minigame swap walks.
constexpr std::array<PassPair, 3> kSwapped = {{
    {kSceneKey, &CMainGameTask::DrawFieldPass, &CMainGameTask::DrawMinigamePass},
    {kShadowKey, &CMainGameTask::DrawShadowPass, &CMainGameTask::DrawMinigameShadowPass},
    {kOverlayKey, &CMainGameTask::DrawOverlayPass, &CMainGameTask::DrawMinigameScenePass},
}};

// Order matters: the device is dereferenced only once it is known to exist.
bool DeviceReady() { return pel::HasDevice() && pel::GetDevice()->IsReady(); }

// Without the application system, whatever chain source is installed.
pel::PostChain Chain()
{
    const CPelAppSystem* app = CPelAppSystem::GetInstance();
    return app != nullptr ? app->GetPostChain() : pel::GetPostChain();
}

Eigen::Matrix4f UiMatrix()
{
    return pel::currentUICamera != nullptr ? pel::currentUICamera->m_viewProjection : Eigen::Matrix4f::Identity();
}

// The iris descriptions in the device layer's codes: compare 7 always,
// 5 not-equal; stencil op 2 replace, 0 keep.
pel::DepthDesc CircleDesc()
{
    // Depth and stencil tests pass everywhere, so each pixel drawn marks the stencil with 254.
    // Front and back are set alike, so the quad's winding does not matter.
    pel::DepthDesc d;
    d.depthTest = 1;
    d.depthWrite = 1;
    d.depthCompare = 7;
    d.stencilTest = 1;
    d.frontPass = 2;
    d.frontCompare = 7;
    d.backPass = 2;
    d.backCompare = 7;
    d.stencilRef = kIrisStencil;
    return d;
}

pel::DepthDesc CoverDesc()
{
    // Draws where the stencil is not 254, which leaves the circle open.
    pel::DepthDesc d;
    d.depthCompare = 7;
    d.stencilTest = 1;
    d.frontCompare = 5;
    d.backCompare = 5;
    d.stencilRef = kIrisStencil;
    return d;
}


// The running minigame's interface with `camera` current, then the camera
// that was.
void DrawMinigameUI(pel::CContext& context, pel::CUICamera& camera)
{
    CMinigameMng* mng = CMinigameMng::GetInstance();
    if (mng == nullptr) return;
    pel::CUICamera* previous = pel::currentUICamera;
    pel::currentUICamera = &camera;
    mng->DrawUI(context, camera.m_viewProjection);
    pel::currentUICamera = previous;
}

} // namespace

// GPU objects for the fade quads and the iris, created on the first DrawTransition with a ready
// device.
struct CMainGameTask::IrisResources {
    IrisResources()
    {
        pel::CreateSpriteRenderer(&sprite);
        circle.Create(CircleDesc());
        cover.Create(CoverDesc());
        pel::InitPrimitiveBatch(&quads, kFadeQuadRects);
    }
    ~IrisResources()
    {
        pel::DestroySpriteRendererAt(&sprite);
        pel::DestroyPrimitiveBatch(quads);
    }
    // The destructor frees the sprite renderer and the batch, so a copy would free them twice.
    IrisResources(const IrisResources&) = delete;
    IrisResources& operator=(const IrisResources&) = delete;

    pel::SpriteRenderer sprite;
    pel::CDepthState circle;
    pel::CDepthState cover;
    pel::PrimitiveBatch quads;
};

// Puts a pass under a render key and notes it in m_passes for GetRenderPass. The stored function
// captures this, so it must be removed from the render manager before the task goes away. The old
// function is removed first, so the new pass replaces it.
void CMainGameTask::SetPass(uint32_t key, RenderPass pass)
{
    CRenderManager* render = CRenderManager::GetInstance();
    if (render == nullptr) return;
    render->RemoveRenderFunc(key);
    render->SetRenderFunc(
        [this, pass] {
            // Tested on each call, so a frame without a ready device is skipped.
            if (DeviceReady()) (this->*pass)(*pel::GetDevice()->GetContext());
        },
        key);
    // A key outside kRenderKeys is installed but not noted, so GetRenderPass returns null for it.
    for (size_t i = 0; i < kRenderKeys.size(); ++i) {
        if (kRenderKeys[i] == key) m_passes[i] = pass;
    }
}

CMainGameTask::RenderPass CMainGameTask::GetRenderPass(uint32_t key) const
{
    for (size_t i = 0; i < kRenderKeys.size(); ++i) {
        if (kRenderKeys[i] == key) return m_passes[i];
    }
    return nullptr;
}

// Installs the field's versions, so a minigame has to call EnableMinigamePasses after this, not
// before.
void CMainGameTask::RegisterRenderPasses()
{
    if (CRenderManager::GetInstance() == nullptr) return;
    SetPass(kShadowKey, &CMainGameTask::DrawShadowPass);
    SetPass(kPreDepthKey, &CMainGameTask::DrawPreDepthPass);
    SetPass(kSceneKey, &CMainGameTask::DrawFieldPass);
    SetPass(kPostKey, &CMainGameTask::DrawPostPass);
    SetPass(kOverlayKey, &CMainGameTask::DrawOverlayPass);
    SetPass(kEventTalkKey, &CMainGameTask::DrawEventTalkPass);
}

// Swaps the scene, shadow and overlay passes; pre-depth, post and event talk stay as registered,
// so their chain work goes on during a minigame.
void CMainGameTask::EnableMinigamePasses()
{
    if (CRenderManager::GetInstance() == nullptr) return;
    for (const PassPair& p : kSwapped) SetPass(p.key, p.minigame);
}

void CMainGameTask::EnableFieldPasses()
{
    if (CRenderManager::GetInstance() == nullptr) return;
    for (const PassPair& p : kSwapped) SetPass(p.key, p.field);
}

// Draws the shadow casters into the shadow map once BeginShadowPass accepts. Indoor maps cast the
// ground plane in place of the stage; outdoors the plane is added if the background model asks for
// it. DrawPreDepthPass finishes the map.
void CMainGameTask::DrawShadowPass(pel::CContext& context)
{
    if (IsStopped(kStopDraw)) return;
    if (!pel::BeginShadowPass(context)) return;
    CTaskBG* bg = CTaskBG::GetInstance();
    if (IsIndoorMap()) {
        DrawGroundPlaneShadow(context);
    } else {
        const CBgModel* main = bg != nullptr ? bg->GetBgModel() : nullptr;
        if (main != nullptr && main->groundShadow) DrawGroundPlaneShadow(context);
        if (bg != nullptr) bg->DrawStageShadow(context);
    }
    if (CObjMng* objects = CObjMng::GetInstance()) objects->DrawShadow(context);
    if (CCharaMng* charas = CCharaMng::GetInstance()) charas->DrawShadowMap(context);
}

void CMainGameTask::DrawMinigameShadowPass(pel::CContext& context)
{
    if (IsStopped(kStopDraw)) return;
    if (!pel::BeginShadowPass(context)) return;
    DrawGroundPlaneShadow(context);
    if (CMinigameMng* mng = CMinigameMng::GetInstance()) mng->DrawShadow(context);
}

// Casts with the light matrices of the active UI camera; without it or the plane nothing is drawn.
void CMainGameTask::DrawGroundPlaneShadow(pel::CContext& context)
{
    const CAppCamera* app = GetActiveUICamera();
    if (m_groundPlane == nullptr || app == nullptr) return;
    m_groundPlane->DrawShadowCaster(context, app->m_lightViewProjection, app->m_lightView, true);
}

// Ends the shadow map and then opens the field's scene, in that order, and lays down the depth of
// the objects before the colour pass.
void CMainGameTask::DrawPreDepthPass(pel::CContext& context)
{
    if (IsStopped(kStopDraw)) return;
    const pel::PostChain chain = Chain();
    pel::FinishShadowMap(context, chain, pel::ChainOwner::Field);
    pel::BeginOwnerScene(context, chain, pel::ChainOwner::Field, [](pel::CContext& c) {
        if (CObjMng* objects = CObjMng::GetInstance()) objects->DrawPreDepth(c);
    });
}

// The order is the layering: characters, stage, mail icon and objects first, then footprints,
// second passes and light, then effects, and silhouettes last.
void CMainGameTask::DrawFieldPass(pel::CContext& context)
{
    if (IsStopped(kStopDraw)) return;
    // Named so that it lives until the pass ends; an unnamed temporary would be gone at once.
    const CColorPassLock lock;
    CCharaMng* charas = CCharaMng::GetInstance();
    CTaskBG* bg = CTaskBG::GetInstance();
    CObjMng* objects = CObjMng::GetInstance();
    if (charas != nullptr) charas->DrawCharacters(context);
    if (bg != nullptr) bg->DrawStage(context);
    if (CPostIconScene* mail = CPostIconScene::GetInstance()) mail->DrawIcon(context);
    if (objects != nullptr) objects->Draw(context);
    if (bg != nullptr) bg->DrawFootprints(context);
    if (charas != nullptr) charas->DrawSecondPass(context);
    if (bg != nullptr) bg->DrawLight(context);
    if (objects != nullptr) objects->DrawSecondPass(context);
    const pel::PostChain chain = Chain();
    DrawEffectPasses(context, chain, m_effectManagers);
    pel::ReleaseShadowBlur(chain);
    pel::BeginSilhouettePass(context, chain);
    if (charas != nullptr) charas->DrawSilhouettes(context);
    if (objects != nullptr) objects->DrawBallSilhouette(context);
}

void CMainGameTask::DrawEffectPasses(pel::CContext& context, const pel::PostChain& chain,
                                     const std::vector<std::unique_ptr<CEffectMng>>& managers)
{
    for (const std::unique_ptr<CEffectMng>& mng : managers) mng->m_camera = pel::currentUICamera;
    DrawEffects(context, 1);
    // Soft effects sample the device's scene depth at slot 2; it is never
    // the screen render's depth target bound here, which would unbind it.
    if (chain.screen != nullptr) chain.screen->BeginScene(context, false, false);
    DrawEffects(context, 0);
}

// Gives the minigame the view and projection current at the time, or identity. The chain steps
// after it run even without a minigame manager, as at the end of DrawFieldPass, since DrawPostPass
// is shared by both versions.
void CMainGameTask::DrawMinigamePass(pel::CContext& context)
{
    const CColorPassLock lock;
    if (CMinigameMng* mng = CMinigameMng::GetInstance()) {
        const pel::CUICamera* camera = pel::currentUICamera;
        const Eigen::Matrix4f vp = camera != nullptr ? camera->m_viewProjection : Eigen::Matrix4f::Identity();
        const Eigen::Matrix4f view = camera != nullptr ? camera->m_view : Eigen::Matrix4f::Identity();
        mng->DrawScene(context, vp, view);
    }
    const pel::PostChain chain = Chain();
    pel::ReleaseShadowBlur(chain);
    pel::BeginSilhouettePass(context, chain);
}

void CMainGameTask::DrawPostPass(pel::CContext& context)
{
    if (IsStopped(kStopDraw)) return;
    const Eigen::Matrix4f ui = UiMatrix();
    // The callback keeps ui by reference, so it has to run before RunPostChain returns.
    pel::RunPostChain(context, Chain(), pel::ChainOwner::Field,
                      [&ui](pel::CContext& c) { DrawFieldOverlayScenes(c, ui); });
}

void CMainGameTask::DrawOverlayPass(pel::CContext& context)
{
    if (IsStopped(kStopDraw)) return;
    CCharaMng* charas = CCharaMng::GetInstance();
    if (charas != nullptr && !charas->IsCursorInCharaPass()) {
        if (context.m_depthView) {
            // Clears depth to the far value, so the scene does not hide the cursor, and the
            // stencil with it.
            context.GetContext()->ClearDepthStencilView(context.m_depthView,
                                                        pel::gfx::kClearDepth | pel::gfx::kClearStencil, 1.0f, 0);
        }
        charas->DrawToolCursorOverlay(context);
    }
    // The HUD and the overlays face the UI camera; the open scenes and the
    // iris the camera that was current.
    pel::CUICamera* const previous = pel::currentUICamera;
    pel::currentUICamera = &m_uiCamera;
    if (CMainScene* hud = CMainScene::GetInstance()) hud->DrawParts(context, m_uiCamera);
    // During an event the talk is left to DrawEventTalkPass, which tests the opposite, so it is
    // drawn once a frame.
    if (!InEventMode()) {
        if (CAdvScene* adv = CAdvScene::GetInstance()) adv->Draw(context);
    }
    DrawMinigameUI(context, m_uiCamera);
    if (CAutoSavingScene* mark = CAutoSavingScene::GetInstance()) mark->Render();
    pel::currentUICamera = previous;
    DrawOpenScenes(context);
    DrawTransition(context);
}

void CMainGameTask::DrawMinigameScenePass(pel::CContext& context)
{
    DrawMinigameUI(context, m_uiCamera);
    DrawOpenScenes(context);
    DrawTransition(context);
}

void CMainGameTask::DrawEventTalkPass(pel::CContext& context)
{
    if (IsStopped(kStopDraw) || !InEventMode()) return;
    if (CAdvScene* adv = CAdvScene::GetInstance()) adv->Draw(context);
}

// Works on plain pointers: the copy protects the walk, not the scenes, so a scene closed meanwhile
// must stay alive until the walk ends. Stopped scenes are skipped.
void CMainGameTask::DrawOpenScenes(pel::CContext& /*context*/)
{
    // A scene may close while another draws: walk a copy of the list.
    const std::vector<CRUIBaseScene*> scenes(m_openScenes.begin(), m_openScenes.end());
    for (CRUIBaseScene* scene : scenes) {
        if (scene != nullptr && !scene->IsStopped(kStopDraw)) scene->RenderOverlay();
    }
}

// Two effects share this: full-screen black quads from m_fadeQuads, and the iris, a black cover
// with a hole that shrinks as m_transition grows. The iris runs when m_transition is above 0.
void CMainGameTask::DrawTransition(pel::CContext& context)
{
    if (!DeviceReady()) return;
    if (!m_iris) m_iris = std::make_shared<IrisResources>();
    const pel::CDevice& device = *pel::GetDevice();
    const float w = device.m_widthF;
    const float h = device.m_heightF;

    for (const float alpha : m_fadeQuads) {
        pel::AddBatchLine(m_iris->quads, Eigen::Vector3f(0, 0, 0), Eigen::Vector3f(w, h, 0),
                          pel::Color4f{0, 0, 0, alpha}, pel::Color4f{0, 0, 0, alpha}, false);
    }
    // A queued quad lasts one frame; whoever wants the fade to stay must queue it again.
    m_fadeQuads.clear();
    if (m_iris->quads.count > 0) {
        m_iris->quads.matrix = device.m_screenMatrix;
        pel::DrawPrimitiveBatch(m_iris->quads, context);
    }

    m_irisSize = Eigen::Vector2f::Zero();
    if (m_transition <= 0.0f) return;
    if (context.m_depthView) {
        // A 254 left over from earlier drawing would leave a hole in the cover, so the stencil
        // goes back to 0.
        context.GetContext()->ClearDepthStencilView(context.m_depthView,
                                                    pel::gfx::kClearDepth | pel::gfx::kClearStencil, 1.0f, 0);
    }
    m_irisCentre = Eigen::Vector2f(w * 0.5f, h * 0.5f);
    Eigen::Vector3f head;
    const CPlayer* player = GetActivePlayer();
    // The hole follows the player's head; without a player, a camera or a head position, or with
    // m_irisScreenCentred set, it stays at the screen centre.
    if (player != nullptr && pel::currentUICamera != nullptr && !m_irisScreenCentred && player->GetHeadPosition(head)) {
        Eigen::Vector4f at;
        pel::currentUICamera->WorldToScreen(at, head);
        m_irisCentre = at.head<2>();
    }
    const float t = EaseValue(static_cast<unsigned>(m_irisEase), m_transition);
    const float vw = device.m_letterboxWidth > 0.0f ? device.m_letterboxWidth : w;
    const float vh = device.m_letterboxHeight > 0.0f ? device.m_letterboxHeight : h;
    // Height is corrected for the letterbox: scaling w to vw and h to vh makes both sides equally
    // long, so the hole stays round. With w = vw = 1280, h = vh = 720, m_irisScale 2 and t 0.25
    // both sides are 2 * 1280 * 0.75 = 1920.
    m_irisSize = Eigen::Vector2f(m_irisScale * w * (1.0f - t), m_irisScale * vw * (1.0f - t) * h / vh);

    Eigen::Matrix4f circle;
    MakeScaleTranslateMatrix(Eigen::Vector3f(m_irisCentre.x(), m_irisCentre.y(), 0.0f), circle,
                             Eigen::Vector3f(m_irisSize.x(), m_irisSize.y(), 0.0f));
    // The circle goes first and is there for its stencil mark; its colour and alpha are 0. The
    // cover then fills the rest of the screen.
    pel::SetSpriteDepthState(m_iris->sprite, &m_iris->circle);
    pel::DrawSprite(m_iris->sprite, context, pel::FindTexture("area_change_fade"), pel::Color4f{0, 0, 0, 0},
                    device.m_screenMatrix * circle);
    Eigen::Matrix4f fill;
    MakeScaleTranslateMatrix(Eigen::Vector3f(w * 0.5f, h * 0.5f, 0.0f), fill, Eigen::Vector3f(w, h, 1.0f));
    pel::SetSpriteDepthState(m_iris->sprite, &m_iris->cover);
    pel::DrawSprite(m_iris->sprite, context, pel::FindTexture("area_change_fill"), pel::Color4f{0, 0, 0, 1},
                    device.m_screenMatrix * fill);
    // Back to the preset, so the next sprite does not inherit the cover's stencil test.
    pel::SetSpriteDepthPreset(m_iris->sprite, 0);
}
