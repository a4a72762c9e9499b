// The fill gauge under a tool of the equipment carousel, and its "empty" animation.
#include "game/scenes/hud/cmainwatergauge.h"

#include <algorithm>

#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "storage/arc/carcmng.h"
#include "ui/cuimodel.h"

namespace {

// Builds the gauge model from the archive and drives it as a small state machine over public
// fields that the carousel writes. Update either moves the value one step per call or plays the
// "empty" animation, depending on state. A value step runs through ApplyFill, which sizes the bar,
// and then UpdateEmptyMark, which decides whether the empty animation takes over. The bone
// pointers all point into the model, so they are valid only while the gauge holds it.
const pel::CMeshDraw* FirstMesh(const pel::CBone* node)
{
    return node != nullptr && !node->m_meshes.empty() ? node->m_meshes.front() : nullptr;
}

} // namespace

CMainWaterGauge::CMainWaterGauge() = default;

CMainWaterGauge::~CMainWaterGauge() = default;

std::unique_ptr<pel::CUIModel> CMainWaterGauge::TakeModel()
{
    // These point into the model, so they are cleared before it leaves; ApplyFill and
    // ApplyAnimation then return early.
    root = area = bar = emptyMark = node4 = nullptr;
    return std::move(model);
}

void CMainWaterGauge::ApplyAnimation(float time)
{
    if (model == nullptr) return;
    if (pel::CAnimation* first = model->GetAnimation(0)) first->Apply(time, 1.0f);
    model->UpdateTransformsFromParent(true);
}

void CMainWaterGauge::Build()
{
    if (model != nullptr) return;
    // 1.
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(kModelName) : std::span<const uint8_t>{};
    if (image.empty()) return;
    model = std::make_unique<pel::CUIModel>(pel::zem::Bytes(image.data(), image.size()));
    model->m_name = kModelName;
    position = -1;
    value = capacity = 0.0f;
    animTime = 0.0f;
    emptying = emptyShown = false;
    emptyMarkEnabled = true;

    // 2.
    root = model->GetNode(0);
    area = model->GetNode(2);
    bar = model->GetNode(3);
    emptyMark = model->GetNode(5);
    node4 = model->GetNode(4);
    // Poses the model at time 0 before the bar's X and Z scales are read below.
    ApplyAnimation(0.0f);

    // 3.
    if (const pel::CMeshDraw* box = FirstMesh(area)) areaBox = static_cast<const pel::geom::Aabb&>(*box);
    const pel::CMeshDraw* barMesh = FirstMesh(bar);
    // A bar without height gives no ratio rather than an endless one.
    barRatio = barMesh != nullptr && barMesh->max.y() != 0.0f ? areaBox.max.y() / barMesh->max.y() : 0.0f;
    if (bar != nullptr) {
        barScaleX = bar->m_scale.x();
        barScaleZ = bar->m_scale.z();
    }
    if (const pel::CAnimation* first = model->GetAnimation(0)) animEndTime = pel::FrameRangeOf(*first).last;

    // 4.
    UpdateEmptyMark();
    state = kEmptyAnimation;
}

void CMainWaterGauge::Reset()
{
    position = -1;
    value = capacity = 0.0f;
    animTime = 0.0f;
    emptying = emptyShown = false;
    emptyMarkEnabled = true;
    ApplyAnimation(0.0f);
}

void CMainWaterGauge::ApplyFill()
{
    if (area == nullptr || bar == nullptr) return;
    // Empty after a reset until the carousel gives the tool's capacity.
    if (!(capacity > 0.0f)) return;
    // The bar shows the used-up share, not the remainder: 25 of 100 gives 0.75, and a full gauge
    // gives 0.
    const float e = 1.0f - value / capacity;
    const pel::CMeshDraw* barMesh = FirstMesh(bar);
    const float height = barMesh != nullptr ? barMesh->max.y() - barMesh->min.y() : 0.0f;
    bar->m_scale = Eigen::Vector3f(barScaleX, e * barRatio, barScaleZ);
    // Keeps the bar's top edge at the area's top for a mesh centred on its node. With area top 30
    // and a bar from -10 to 10, the ratio is 3; at e = 0.5 the bar is 30 high, centred at 15, and
    // spans 0 to 30.
    bar->m_translation.y() = areaBox.max.y() - e * barRatio * height * 0.5f;
    if (model != nullptr) model->UpdateTransformsFromParent(true);
}

void CMainWaterGauge::UpdateEmptyMark()
{
    if (!emptying && !emptyShown && value <= 0.0f) {
        emptying = true;
        pel::SetNodeVisible(emptyMark, true);
        animTime = 0.0f;
        state = kEmptyAnimation;
    } else if (value > 0.0f) {
        emptying = emptyShown = false;
        pel::SetNodeVisible(emptyMark, false);
    } else if (emptying) {
        emptyShown = false;
        pel::SetNodeVisible(emptyMark, true);
        state = kEmptyAnimation;
    } else if (emptyShown) {
        emptying = false;
        pel::SetNodeVisible(emptyMark, true);
    }
    // The switch overrides visibility only; emptying and emptyShown keep running underneath.
    if (!emptyMarkEnabled) pel::SetNodeVisible(emptyMark, false);
}

void CMainWaterGauge::Update(float seconds)
{
    if (state == kValueAnimation) {
        // Counted per call, not by time: step 2 with frameCount 5 takes 20 down to 10 in five
        // updates. A negative step fills.
        value -= step;
        value = value < 0.0f ? 0.0f : std::min(value, capacity);
        ApplyFill();
        if (++stepCounter >= frameCount) {
            stepCounter = 0;
            // Set before UpdateEmptyMark, which may replace it with kEmptyAnimation; the other
            // order would lose that switch.
            state = kIdle;
        }
        UpdateEmptyMark();
    } else if (state == kEmptyAnimation && emptying) {
        animTime += seconds * 60.0f;
        if (animTime >= emptyEndTime) {
            animTime = emptyEndTime;
            emptying = false;
            emptyShown = true;
        }
        ApplyAnimation(animTime);
    } else if (state == kEmptyAnimation && emptyShown && value <= 0.0f) {
        // Runs on past emptyEndTime to the animation's last frame and holds there while the value
        // stays at 0.
        animTime = std::min(animTime + seconds * 60.0f, animEndTime);
        ApplyAnimation(animTime);
    }
}
