// The farm map's 3-D picture: the farm at noon with its objects, and the panning camera.
#include "game/scenes/mapview/ctaskfarmmapview.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "game/field/farmmodel.h"
#include "game/field/fieldmap.h"
#include "game/field/skymodels.h"
#include "game/scenes/mapview/cmapviewobjmng.h"
#include "game/scenes/mapview/ctaskfarmmapscene.h"
#include "game/scenes/mapview/ctaskmapviewbg.h"
#include "game/talk/cadvbitmapfont.h"
#include "render/device/cdevice.h"
#include "render/manager/crendermanager.h"
#include "render/model/canimation.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/postchain.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/scenefactory.h"
#include "sys/base/log.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "ui/gamestate/fieldview.h"

namespace {

// Shadow strength by hour, indexed 0..23; ApplyLightForHour blends an entry with the next, and
// hour 23 with hour 0.
constexpr float kShadowFactors[CTaskFarmMapView::kHours] = {1.0f,   0.883f,  0.766f, 0.649f, 0.532f, 0.415f,
                                                            0.3f,   0.2667f, 0.2334f, 0.2f,  0.1668f, 0.1335f,
                                                            0.1f,   0.08f,   0.06f,  0.04f,  0.02f,  0.0f,
                                                            0.3f,   0.6f,    0.68f,  0.76f,  0.84f,  0.92f};
constexpr float kOutdoorClear[4] = {0.19608f, 0.6f, 0.8f, 1.0f};
constexpr float kIndoorClear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// Column of the colour table used as the models' tint. It matches the light, since ResetView asks
// for hour 12 with fraction 1, the very start of hour 13.
constexpr int kTintEntry = 13;
// The animation holds both rows one after the other: row 0 reads frames 0..23 and row 1 frames
// 30..53.
constexpr int kSecondRowFirstFrame = 30;

const Eigen::Vector3f& LightKey(int index)
{
    static const Eigen::Vector3f kKeys[4] = {{-200.0f, 500.0f, 300.0f},
                                             {-100.0f, 500.0f, 300.0f},
                                             {400.0f, 500.0f, 300.0f},
                                             {-200.0f, 500.0f, 0.0f}};
    // The mask wraps the index, so the key after 3 is key 0 and callers may pass start + 1
    // unchecked.
    return kKeys[index & 3];
}

pel::CScreenRender* Screen() { return pel::GetPostChain().screen; }

void SetClear(const float (&colour)[4])
{
    if (pel::CScreenRender* screen = Screen()) std::memcpy(screen->m_clearColor, colour, sizeof colour);
}

bool DeviceReady() { return pel::HasDevice() && pel::GetDevice()->IsReady(); }

} // namespace

// Takes over the pad's repeat settings and asks the background for its area before Setup, because
// Setup reads the colour table through the background's farm model.
CTaskFarmMapView::CTaskFarmMapView()
{
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        m_savedRepeatDelay = pad->GetKeyRepeatDelay();
        m_savedRepeatInterval = pad->GetKeyRepeatInterval();
        m_savedHorizontalSign = pad->m_horizontalSign;
        // Tells the destructor that the saved values are real; without a pad here, a pad found
        // later is left alone.
        m_inputSaved = true;
        pad->SetKeyRepeatDelay(6);
        pad->SetKeyRepeatInterval(0);
        pad->m_horizontalSign = true;
    }
    GetFieldView()->ReloadScriptTable();
    m_readiness = 0;
    if (CTaskMapViewBG* bg = CTaskMapViewBG::GetInstance()) bg->LoadArea(0);
    Setup();
}

CTaskFarmMapView::~CTaskFarmMapView()
{
    // The registered callbacks capture this, so they must be removed before the view is gone.
    if (CRenderManager* render = CRenderManager::GetInstance(); render != nullptr && m_passesRegistered) {
        for (uint32_t key : kPassKeys) render->RemoveRenderFunc(key);
    }
    // Restores the earlier camera only if this view's camera is still current, so one installed by
    // other code in the meantime is kept. The default stands in when none was saved.
    if (pel::currentUICamera == &m_camera) {
        pel::currentUICamera = m_savedCamera != nullptr ? m_savedCamera : &pel::defaultUICamera;
    }
    // ResetView set the outdoor colour, so leaving picks the colour again for the map the player
    // is on.
    SetClear(IsIndoorMap() ? kIndoorClear : kOutdoorClear);
    // Opened from the field menu, the menu would otherwise repeat every frame.
    if (pel::CControllerOld* pad = pel::GetFirstPad(); pad != nullptr && m_inputSaved) {
        pad->SetKeyRepeatDelay(m_savedRepeatDelay);
        pad->SetKeyRepeatInterval(m_savedRepeatInterval);
        pad->m_horizontalSign = m_savedHorizontalSign;
    }
}

pel::CTask* CTaskFarmMapView::Construct() { return new CTaskFarmMapView(); }

void CTaskFarmMapView::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CTaskFarmMapView::Construct); }

CTaskFarmMapView* CTaskFarmMapView::GetInstance() { return pel::CSingleton<CTaskFarmMapView>::GetInstance(); }

void CTaskFarmMapView::Setup()
{
    m_camera.Setup(1920, 1080, pel::CUICamera::kModePerspective);
    constexpr float kUpAngle = 0.8f;
    // Tilts the up vector 0.8 radians, about 46 degrees, from the y axis towards x, giving roughly
    // (0.72, 0.70, 0).
    m_camera.m_up = Eigen::Vector3f(std::sin(kUpAngle), std::cos(kUpAngle), 0.0f);
    m_camera.m_near = 100.0f;
    m_camera.m_far = 1000.0f;
    m_camera.m_fov = 30.0f;
    m_camera.SetDistanceNow(640.0f);
    m_camera.SetAngleNow(-1.3f);
    m_camera.SetYaw(-3.1415927f);
    // Must be read before the next line replaces it, or the destructor would have no earlier
    // camera to return to.
    m_savedCamera = pel::currentUICamera;
    pel::currentUICamera = &m_camera;
    CreateMessageFont();
    m_camera.m_lightDirection = Eigen::Vector3f(-200.0f, 500.0f, 300.0f).normalized();
    if (CRenderManager* render = CRenderManager::GetInstance()) {
        using Pass = void (CTaskFarmMapView::*)(pel::CContext&);
        static constexpr Pass kPasses[4] = {&CTaskFarmMapView::DrawShadowPass, &CTaskFarmMapView::DrawShadowBlurPass,
                                            &CTaskFarmMapView::DrawScenePass, &CTaskFarmMapView::DrawPostPass};
        for (size_t i = 0; i < kPassKeys.size(); ++i) {
            const Pass pass = kPasses[i];
            // The member pointer is captured by value because it is local to one turn of the loop.
            // The device is checked on every call, so a pass is skipped while the device is not
            // ready.
            render->SetRenderFunc(
                [this, pass] {
                    if (DeviceReady()) (this->*pass)(*pel::GetDevice()->GetContext());
                },
                kPassKeys[i]);
        }
        m_passesRegistered = true;
    }
    // Comes last because it replaces the light direction set above with the one for the hour, and
    // starts the viewing state.
    ResetView(true);
}

// Fills two rows of 24 colours by sampling the time animation at whole frames. It needs the
// archive entry, the background's farm model and a readable animation; if one is missing it
// returns before m_colorsRead is set, and ResetView then leaves the tint alone.
void CTaskFarmMapView::ReadColorTable()
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(kColorFile) : std::span<const uint8_t>{};
    CTaskMapViewBG* bg = CTaskMapViewBG::GetInstance();
    CFarmModel* farm = bg != nullptr ? bg->GetFarmModel() : nullptr;
    if (farm == nullptr || image.empty()) return;
    const std::unique_ptr<pel::CAnimation> animation = ReadTimeAnimation(*farm, image, "map colour table");
    if (!animation) return;
    for (size_t row = 0; row < 2; ++row) {
        const int first = row == 0 ? 0 : kSecondRowFirstFrame;
        for (int hour = 0; hour < kHours; ++hour) {
            Eigen::Vector4f& entry = m_colors[row][static_cast<size_t>(hour)];
            for (size_t c = 0; c < 3; ++c) {
                float value[4] = {};
                // Channels 0 to 2 supply one colour component each, taken from the first value;
                // the entry's fourth component is not written. Hour 13 reads frame 13 for row 0
                // and frame 43 for row 1.
                animation->EvaluateChannel(c, static_cast<float>(first + hour), value);
                entry[static_cast<Eigen::Index>(c)] = value[0];
            }
        }
    }
    m_colorsRead = true;
}

void CTaskFarmMapView::ResetView(bool startViewing)
{
    if (CShadowMap* shadow = CShadowMap::GetInstance()) shadow->m_extraTexture = pel::FindTexture("cloud_none");
    ReadColorTable();
    SetClear(kOutdoorClear);
    if (CTaskMapViewBG* bg = CTaskMapViewBG::GetInstance()) {
        if (CFarmModel_L* light = bg->GetLightModel()) light->userFlag = false;
    }
    // An unread table is all zero: a black tint would hide the farm.
    if (m_colorsRead) {
        m_tint = m_colors[0][kTintEntry];
        m_tintRequested = true;
        CAppModel::RequestColorChange(m_tint.data());
    } else {
        pel::log::Line("map view", "\"%s\" gave no colour table; the models keep their colours", kColorFile);
    }
    ApplyLightForHour(12, 1.0f);
    if (startViewing) SetState(&CTaskFarmMapView::OnViewing);
}

bool CTaskFarmMapView::GetRequestedTint(Eigen::Vector4f& tint) const
{
    // The output is left untouched when no tint was requested, so callers must check the result
    // before using it.
    if (!m_tintRequested) return false;
    tint = m_tint;
    return true;
}

// Sets the shadow strength and light direction for a point between two hours, with fraction
// running from 0 at the hour to 1 at the next. For hour 12 and fraction 1 the strength is 0.1 +
// (0.08 - 0.1) = 0.08. The weight is 1/6 between keys 1 and 2, giving about (-16.7, 500, 300)
// before normalizing.
void CTaskFarmMapView::ApplyLightForHour(int hour, float fraction)
{
    // The second modulo handles negative hours: -1 becomes 23, and 24 becomes 0. The table lookups
    // below rely on this range.
    hour = ((hour % kHours) + kHours) % kHours;
    const float from = kShadowFactors[hour];
    const float to = kShadowFactors[(hour + 1) % kHours];
    if (CShadowMap* shadow = CShadowMap::GetInstance()) shadow->m_strength = from + (to - from) * fraction;
    // The day has four six-hour spans, each moving from its start key to the following one; hours
    // 0..5 go from key 3 round to key 0.
    static constexpr int kStartKey[4] = {3, 0, 1, 2};
    const int start = kStartKey[hour / 6];
    const float weight = (static_cast<float>(hour % 6) + fraction) / 6.0f;
    const Eigen::Vector3f direction = (1.0f - weight) * LightKey(start) + weight * LightKey(start + 1);
    m_camera.m_lightDirection = direction.normalized();
}

void CTaskFarmMapView::SetState(StateFn fn)
{
    m_state = fn;
    // Clears the scratch memory so that a new state does not see values left by the one before.
    std::memset(m_work, 0, sizeof m_work);
}

void CTaskFarmMapView::Update(float seconds)
{
    if (m_state != nullptr) (this->*m_state)(seconds);
}

void CTaskFarmMapView::OnViewing(float seconds)
{
    if (CShadowMap* shadow = CShadowMap::GetInstance(); shadow != nullptr && shadow->GetQuality() > 0) {
        shadow->UpdateScroll();
    }
    if (CMapViewObjMng* objects = CMapViewObjMng::GetInstance()) objects->Update(seconds);
    m_camera.UpdateControls();
    const CTaskMapViewBG* bg = CTaskMapViewBG::GetInstance();
    if (bg != nullptr && bg->IsLoaded()) {
        // Counts updates since the background finished loading, which the scene's IsViewReady
        // waits on. Once past 10 the count is set back, so it moves between 10 and 11 and cannot
        // overflow however long the map stays open.
        const int32_t before = m_readiness++;
        if (before > 10) m_readiness = 10;
    }
}

// Drawing stops as soon as the scene is closed, even if this task still exists. With no scene at
// all the passes do run.
bool CTaskFarmMapView::PassOpen() const
{
    const CTaskFarmMapScene* scene = CTaskFarmMapScene::GetInstance();
    return scene == nullptr || !scene->IsClosed();
}

void CTaskFarmMapView::DrawShadowPass(pel::CContext& context)
{
    if (!PassOpen()) return;
    // A false result means no shadow pass was begun, so nothing may be drawn into it.
    if (!pel::BeginShadowPass(context)) return;
    if (CTaskMapViewBG* bg = CTaskMapViewBG::GetInstance()) bg->DrawShadow(context);
    if (CMapViewObjMng* objects = CMapViewObjMng::GetInstance()) objects->DrawShadow(context);
}

void CTaskFarmMapView::DrawShadowBlurPass(pel::CContext& context)
{
    if (!PassOpen()) return;
    const pel::PostChain chain = pel::GetPostChain();
    // The shadow map is finished before the scene is begun, because DrawScenePass draws into what
    // BeginOwnerScene sets up. DrawPostPass names the same owner.
    pel::FinishShadowMap(context, chain, pel::ChainOwner::MapView);
    pel::BeginOwnerScene(context, chain, pel::ChainOwner::MapView);
}

void CTaskFarmMapView::DrawScenePass(pel::CContext& context)
{
    if (!PassOpen()) return;
    // Held until the function returns, so it covers all the drawing below, including the late
    // objects.
    const CColorPassLock lock;
    CMapViewObjMng* objects = CMapViewObjMng::GetInstance();
    if (CTaskMapViewBG* bg = CTaskMapViewBG::GetInstance()) bg->DrawModels(context);
    if (objects != nullptr) objects->Draw(context);
    // The scene's window models are drawn with this view's camera, over the background and the
    // objects.
    if (CTaskFarmMapScene* scene = CTaskFarmMapScene::GetInstance()) scene->DrawWindowModels(context, m_camera);
    pel::ReleaseShadowBlur(pel::GetPostChain());
    // The late objects come after the shadow blur is released, so their drawing must not depend on
    // it.
    if (objects != nullptr) objects->DrawLate(context);
}

void CTaskFarmMapView::DrawPostPass(pel::CContext& context)
{
    if (!PassOpen()) return;
    pel::RunPostChain(context, pel::GetPostChain(), pel::ChainOwner::MapView);
}
