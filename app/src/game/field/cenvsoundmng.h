#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/field/scenedata.h"

// An event-sound area of a stage's scene data: the trigger's test over the
// sound layout's shape field.
class SoundArea {
public:
    static constexpr size_t kRead = 36;
    static constexpr size_t kCopy = 32;

    // Null for a payload shorter than the fields read.
    static std::unique_ptr<SoundArea> Create(scenedata::Bytes payload, const scenedata::RecordName& name);

    bool Contains(const WorldPos& p, float yaw, float tolerance) const;
    const scenedata::RecordName& GetName() const { return m_name; }
    int32_t GetSoundKind() const { return m_soundKind; }

private:
    std::array<uint8_t, kCopy> m_payload{};
    scenedata::RecordName m_name;
    int32_t m_soundKind = 0;
    float m_invHalfX = 0.0f;
    float m_invHalfZ = 0.0f;
};

inline std::unique_ptr<SoundArea> CreateSoundArea(scenedata::Bytes payload, const scenedata::RecordName& name)
{
    return SoundArea::Create(payload, name);
}

// The ambient sound manager as the field reaches it. The main game creates
// one; until the manager itself is built it plays nothing. Tests register a
// fake derived from it.
class CEnvSoundMng {
public:
    virtual ~CEnvSoundMng() = default;

    // Null pointer: no ambient sound manager.
    static CEnvSoundMng* GetInstance();
    static void SetInstance(CEnvSoundMng* mng);

    // Stops the ambient sounds of the area left.
    virtual void Reset() {}

    // The sound areas the player stands in this frame.
    virtual void SetActiveAreas(const std::vector<const SoundArea*>& /*areas*/) {}
    virtual void Update(float /*dt*/) {}
};
