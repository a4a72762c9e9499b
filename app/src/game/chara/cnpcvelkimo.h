#pragma once

#include <cstdint>

#include "game/chara/cnpcbase.h"
#include "render/model/motiontrack.h"

// The villager with a motion of its own laid over every other for good.
class CNpcVelkimo : public CNpcBase {
public:
    static constexpr const char* kLayerFile = "ch_032_00_motion.zem";

    CNpcVelkimo(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);

    // The model's blend, with the frame advance left unclamped and the own
    // layer out of the weight sum, never dropped.
    void UpdateMotion(float seconds) override;

    int32_t GetOwnMotionLayer() const { return m_ownMotionLayer; }

private:
    int32_t m_ownMotionLayer = -1;
    // The layer as it last stood; a cut that cleared the tracks brings it
    // back from here.
    MotionTrack m_layer;
};
