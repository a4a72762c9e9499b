// The pointer marker scene: a small model following the mouse while it is in use.
#include "game/scenes/hud/cuipointingscene.h"

#include <new>

#include <Eigen/Core>

#include "geom/mathkit.h"
#include "render/device/cdevice.h"
#include "storage/scene/scenefactory.h"
#include "sys/app/capplication.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "ui/cuishopmodel.h"

namespace {

bool MouseMovedThisFrame()
{
    pel::CTouch* touch = pel::CTouch::GetInstance();
    return touch != nullptr && (touch->GetSnapshotFlags() & pel::CTouch::kMovePoint) != 0;
}

// The flag is read from the first pad's current word, so a missing pad counts as not held and the
// idle count runs on.
bool IdleCountHeld()
{
    const pel::CControllerOld* pad = pel::GetFirstPad();
    return pad != nullptr && (pad->GetCurrent() & CUIPointingScene::kHoldIdleFlag) != 0;
}

} // namespace

CUIPointingScene::CUIPointingScene() : CRUIBaseScene(Options{}) {}

pel::CTask* CUIPointingScene::Construct() { return new (std::nothrow) CUIPointingScene; }

void CUIPointingScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CUIPointingScene::Construct); }

void CUIPointingScene::OnLoaded()
{
    CRUIBaseScene::OnLoaded();
    // Loaded once the archives are: the scene starts in the first frame,
    // before the resident archives may be in.
    marker = LoadModel(kModelName, 0);
    // A model that fails to load leaves shown false and marker null: the scene keeps updating but
    // neither moves nor draws the marker.
    if (marker == nullptr) return;
    marker->m_root.m_translation = Eigen::Vector3f::Zero();
    marker->m_root.m_scale = Eigen::Vector3f::Constant(kMarkerScale);
    marker->UpdateTransforms(nullptr, true);
    shown = true;
}

void CUIPointingScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    if (IsLoaded() && marker != nullptr) RunStep();
}

// Answers the marker's present place, or the origin without a marker, when there is no device, a
// zero size or a matrix with no inverse. Otherwise pixels become -1 to 1 with y turned upward: on
// a 1280 by 720 device (640, 180) gives (0, 0.5). Just x and y are rewritten, so the marker keeps
// its depth.
Eigen::Vector3f CUIPointingScene::MarkerPositionFor(int32_t x, int32_t y)
{
    Eigen::Vector3f at = marker != nullptr ? marker->m_root.m_translation : Eigen::Vector3f::Zero();
    const pel::CDevice* device = pel::CDevice::GetInstance();
    if (marker == nullptr || device == nullptr || device->m_width == 0 || device->m_height == 0) return at;
    const Eigen::Vector4f ndc(static_cast<float>(x) / static_cast<float>(device->m_width) * 2.0f - 1.0f,
                              1.0f - static_cast<float>(y) / static_cast<float>(device->m_height) * 2.0f, 0.0f,
                              1.0f);
    Eigen::Matrix4f inverse;
    if (!InvertMatrix44(GetCamera().m_viewProjection, inverse)) {
        return at;
    }
    const Eigen::Vector4f world = inverse * ndc;
    const Eigen::Vector3f& box = marker->m_bounds.max;
    const Eigen::Vector3f& scale = marker->m_root.m_scale;
    // The origin is pushed right and down by a share of the scaled box: at scale 0.5 a box maximum
    // of 100 by 100 moves it by 15 and 17.5.
    at.x() = world.x() + box.x() * scale.x() * 0.5f * 0.6f;
    at.y() = world.y() - box.y() * scale.y() * 0.5f * 0.7f;
    return at;
}

void CUIPointingScene::PlaceAt(int32_t x, int32_t y) { marker->m_root.m_translation = MarkerPositionFor(x, y); }

void CUIPointingScene::RunStep()
{
    const bool moved = MouseMovedThisFrame();
    // moved can be true only when the CTouch instance exists, which is why it is used below
    // without a check.
    if (shown && !active && moved) {
        pel::TouchPos pointer;
        if (pel::CTouch::GetInstance()->GetTouch(&pointer, 16, -1, false)) PlaceAt(pointer.x, pointer.y);
        marker->UpdateTransforms(nullptr, true);
        active = true;
    }
    if (!shown || !active) return;

    // Taken before this frame's cursor position is applied, so RestorePosition goes back to where
    // the marker stood at this point.
    savedPosition = marker->m_root.m_translation;
    pel::CApplication& app = pel::GetAppWindow();
    int32_t x = 0;
    int32_t y = 0;
    if (app.TestStateBits(pel::CApplication::kStateFocusLost) == 0 && app.GetCursorClientPos(x, y)) PlaceAt(x, y);
    if (moved) {
        idleCountdown = kMoveCountdown;
        // Each move starts the wait again.
        idleFrames = 0;
    } else if (idleCountdown == 0) {
        // Counted in frames after the last move: nine bring the countdown from 9 to 0, the next
        // 301 raise idleFrames to 301, and the 311th ends the following.
        if (idleFrames >= kIdleFramesLimit) {
            idleFrames = 0;
            active = false;
        } else {
            ++idleFrames;
        }
    }
    marker->UpdateTransforms(nullptr, true);
    // The test uses the value before the decrement. Without the flag a countdown at 0 is put back
    // to 0; with it the value runs to -1 and below, which the test for 0 above misses, so idle
    // frames stop adding up until the flag is let go.
    const int32_t before = idleCountdown;
    --idleCountdown;
    if (before <= 0 && !IdleCountHeld()) idleCountdown = 0;
}

void CUIPointingScene::SetShown(bool value)
{
    // A call made before OnLoaded has set the marker is lost, and OnLoaded then sets shown to
    // true.
    if (marker == nullptr) return;
    if (!value) {
        savedPosition = marker->m_root.m_translation;
        active = false;
    }
    shown = value;
}

void CUIPointingScene::RestorePosition()
{
    if (marker == nullptr) return;
    marker->m_root.m_translation = savedPosition;
    marker->UpdateTransforms(nullptr, true);
}

void CUIPointingScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    if (shown && active) CRUIBaseScene::Draw(context, camera, pass);
}
