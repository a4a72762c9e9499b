#include "game/chara/cnpcvelkimo.h"

#include <algorithm>
#include <optional>
#include <span>

#include "geom/mathkit.h"
#include "render/model/canimation.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"

namespace {

struct FrameRange {
    float first = 0.0f;
    float last = 0.0f;
    float fps = 0.0f;
};

FrameRange RangeOf(const pel::CAnimation& anim)
{
    const std::optional<pel::zem::AnimationHeader>& h = anim.GetHeader();
    if (!h) return {0.0f, 0.0f, pel::AnimFrameRate(0)};
    return {float(h->firstFrame), float(h->lastFrame), pel::AnimFrameRate(h->rateCode)};
}

// The model's advance without its bound on the step.
void AdvanceUnclamped(MotionTrack& t, const FrameRange& r, float seconds)
{
    t.frame += seconds * r.fps * t.speed;
    if (t.frame > r.last) t.frame = t.loop ? t.frame - r.last : r.last;
    if (t.frame < r.first) t.frame = t.loop ? r.last + t.frame : r.first;
}

} // namespace

CNpcVelkimo::CNpcVelkimo(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    Construct(code, variant, spawn, charaId, true);
    m_ownMotionLayer = -1;
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image =
        archives != nullptr ? archives->FindEntry(kLayerFile) : std::span<const uint8_t>();
    if (image.empty()) {
        pel::log::Line("chara", "CNpcVelkimo: no motion item %s", kLayerFile);
        return;
    }
    const int32_t first = static_cast<int32_t>(m_animations.size());
    if (LoadZemAnimations(image) < first) return;
    m_ownMotionLayer = first;
    AddMotionTrack(first);
    if (!motionTracks.empty()) m_layer = motionTracks.back();
}

void CNpcVelkimo::UpdateMotion(float seconds)
{
    const auto isLayer = [this](const MotionTrack& t) { return m_ownMotionLayer >= 0 && t.animIndex == m_ownMotionLayer; };
    if (m_ownMotionLayer >= 0 && std::none_of(motionTracks.begin(), motionTracks.end(), isLayer)) {
        // A cut cleared it: back under the others, where it was.
        m_layer.active = false;
        motionTracks.insert(motionTracks.begin(), m_layer);
    }
    if (motionTracks.empty() || m_animations.empty()) return;
    for (MotionTrack& t : motionTracks) {
        if (const pel::CAnimation* anim = GetAnimation(static_cast<uint32_t>(t.animIndex))) {
            AdvanceUnclamped(t, RangeOf(*anim), seconds);
        }
        t.weight = std::min(1.0f, t.weight + seconds * t.weightRate);
    }

    float sum = 0.0f;
    size_t kept = 0;
    for (size_t i = 0; i < motionTracks.size(); ++i) {
        const MotionTrack& t = motionTracks[i];
        if (isLayer(t)) {
            // Out of the sum, and never dropped.
        } else if (t.weight > 0.0f) {
            sum += t.weight;
        } else if (!t.active) {
            continue;
        }
        if (kept != i) motionTracks[kept] = t;
        ++kept;
    }
    motionTracks.resize(kept);

    const float factor = sum > 0.0f ? 1.0f / sum : 1.0f;
    for (auto it = motionTracks.rbegin(); it != motionTracks.rend(); ++it) {
        const float w = it->active || isLayer(*it) ? 1.0f : EaseInOutQuad(factor * it->weight);
        if (pel::CAnimation* anim = GetAnimation(static_cast<uint32_t>(it->animIndex))) anim->Apply(it->frame, w);
    }
    for (const MotionTrack& t : motionTracks) {
        if (isLayer(t)) m_layer = t;
    }
}
