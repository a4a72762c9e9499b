// The letter icon blinking over the farm's mailbox while unread mail waits.
#include "game/scenes/hud/cposticonscene.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <span>

#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "render/device/cdevice.h"
#include "render/model/cappmodel.h"
#include "storage/arc/carcmng.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/houseview.h"
#include "ui/scene/uiscenelinks.h"

namespace {

// Shows a camera-facing icon at the mailbox that fades in and out while mail is pending on the
// farm map. The constructor prepares the model and a buffer for one instance, and either may be
// absent. Update decides visibility anew each time and fills the instance; DrawIcon only submits
// what Update left, so Update has to run first in a frame.
CAppCamera* FieldCamera()
{
    const auto camera = GetUiSceneLinks().fieldCamera;
    return camera != nullptr ? camera() : nullptr;
}

} // namespace

CPostIconScene::CPostIconScene() : CRUIBaseScene(Options{})
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(kModelName) : std::span<const uint8_t>{};
    if (!image.empty()) m_icon = std::make_unique<CAppModel>(image, false);
    if (pel::HasDevice()) {
        auto buffer = std::make_unique<pel::CStructuredBuffer<STransformBuffer>>(1, nullptr);
        // Kept only when its elements can be written, so Update needs to test just the buffer
        // pointer.
        if (buffer->Elements() != nullptr) m_transforms = std::move(buffer);
    }
}

CPostIconScene::~CPostIconScene() = default;

Eigen::Vector3f CPostIconScene::PositionOfChoice(int32_t choice)
{
    switch (choice) {
    case 1: return {-147.7f, 14.0f, -172.0f};
    case 2: return {-148.0f, 16.5f, -175.0f};
    default: return {-148.0f, 12.5f, -173.0f};
    }
}

void CPostIconScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    const FieldView* fieldView = GetFieldView();
    const CalendarLetterView* calendarView = GetCalendarLetterView();
    const HouseView* houseView = GetHouseView();
    m_visible = fieldView->GetCurrentMapId() == kFarmMap && calendarView->AnyMailPending() && m_icon != nullptr &&
                m_transforms != nullptr;
    // The blink clock also runs while the icon is hidden, so the icon may reappear in the middle
    // of a blink.
    m_blinkTime += seconds;
    if (m_blinkTime >= kBlinkPeriod) m_blinkTime -= kBlinkPeriod;
    if (!m_visible) return;

    const Eigen::Vector3f at = PositionOfChoice(houseView->GetHouseChoice(kMailboxChoice));
    // Without the field camera there is nothing to face nor to test against.
    const CAppCamera* camera = FieldCamera();
    const pel::geom::Aabb& box = m_icon->m_bounds;
    // A culling radius wider than the scaled model: a box 2 units wide gives 7 * 1.3 * 2 = 18.2.
    const float radius = kScale * kCullMargin * (box.max.x() - box.min.x());
    if (camera == nullptr || !camera->IsInFrustum(Eigen::Vector4f(at.x(), at.y(), at.z(), radius))) {
        m_visible = false;
        return;
    }
    Eigen::Matrix4f world = Eigen::Matrix4f::Identity();
    // Only the rotation part is scaled; the position is written separately, so kScale does not
    // move the icon away from the mailbox.
    world.topLeftCorner<3, 3>() = kScale * camera->m_fullBillboard.topLeftCorner<3, 3>();
    world.topRightCorner<3, 1>() = at;

    STransformBuffer& out = m_transforms->Elements()[0];
    std::memcpy(out.world, world.data(), sizeof out.world);
    out.colour[0] = out.colour[1] = out.colour[2] = 1.0f;
    // Half a sine wave per period: 0 at the start, 1 at about 0.67 seconds and back towards 0 at
    // 1.333. Keeping the clock below the period keeps this from going negative.
    out.colour[3] = std::sin(m_blinkTime / kBlinkPeriod * std::numbers::pi_v<float>);
    m_transforms->MarkForUpload();
}

void CPostIconScene::DrawIcon(pel::CContext& context)
{
    if (!m_visible || m_icon == nullptr || m_transforms == nullptr || pel::currentUICamera == nullptr) return;
    m_icon->DrawInstancedColor(context, *pel::currentUICamera, m_transforms.get(), 1, false);
}
