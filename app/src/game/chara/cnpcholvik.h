#pragma once

#include <cstdint>

#include "game/chara/cnpcbase.h"

// The carpenter: at the end of a scheduled walk he works on the building
// with his hammer, up to four times before he moves again, and the hammer
// sounds fainter the further the player is.
class CNpcHolvik : public CNpcBase {
public:
    static constexpr int32_t kMaxWorks = 4;

    CNpcHolvik();
    CNpcHolvik(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);
    ~CNpcHolvik() override;

    void Update(float dt) override;
    void IdleState() override;
    void TalkFaceState() override;
    void WorkState();

    // The share of the effect volume the hammer plays at a distance.
    static float HammerVolumeShare(float distance);

    bool IsWorking() const { return m_working != 0; }
    uint32_t GetWorkSound() const { return m_workSound; }
    int32_t GetWorkCount() const { return m_workCount; }

private:
    void StopWorkSound();

    uint8_t m_working = 0;
    uint32_t m_workSound = 0;
    int32_t m_workCount = 0;
};
