// The villager with a motion layer of its own that no cut of its other motions removes.
#include "game/chara/cnpcvelkimo.h"

#include <algorithm>
#include <span>

#include "render/model/canimation.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"

// Adds one extra motion from its own file as a track of its own, and keeps it among the tracks.
// UpdateMotion restores the track from m_layer if it is gone, blends, then saves it again. If the
// file is missing or fails to load, m_ownMotionLayer stays -1 and nothing is restored.
CNpcVelkimo::CNpcVelkimo(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    Construct(code, variant, spawn, charaId, true);
    m_ownMotionLayer = -1;
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image =
        archives != nullptr ? archives->FindEntry(kLayerFile) : std::span<const uint8_t>();
    if (image.empty()) {
        pel::log::MissingLine(kLayerFile, "chara", "CNpcVelkimo: no motion item %s", kLayerFile);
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
    UpdateMotionWithLayer(seconds, m_ownMotionLayer, false);
    // Saved after the blend, so a later cut brings the layer back as it stood at the last update
    // and not from its start.
    for (const MotionTrack& t : motionTracks) {
        if (isLayer(t)) m_layer = t;
    }
}
