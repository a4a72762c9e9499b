#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/field/scenedata.h"
#include "sys/csingleton.h"
#include "ui/scene/cruibaseobj.h"

// An event-sound area of a stage's scene data: the trigger's test over the
// sound layout's shape field. Whether it can be heard is settled when it is
// made, from the season and hour of that moment.
class SoundArea {
public:
    static constexpr size_t kRead = 36;
    static constexpr uint16_t kAttenuatedKind = 1;
    static constexpr uint16_t kTimeLimitedKind = 3;

    // Null for a payload shorter than the fields read.
    static std::shared_ptr<SoundArea> Create(scenedata::Bytes payload, const scenedata::RecordName& name);

    bool Contains(const WorldPos& p, float yaw, float tolerance) const;
    const scenedata::RecordName& GetName() const { return m_name; }
    const std::array<uint8_t, kRead>& GetPayload() const { return m_payload; }
    uint16_t GetSoundKind() const { return m_soundKind; }
    uint16_t GetShape() const;
    WorldPos GetCentre() const;
    float GetHalfWidth() const;
    float GetHalfDepth() const;
    // The record's angle; no test turns by it.
    float GetAngle() const { return m_angle; }
    float GetRadius() const { return m_radius; }
    bool IsAttenuated() const { return m_attenuated; }
    bool IsTimeLimited() const { return m_timeLimited; }
    bool IsAudible() const { return m_audible; }

private:
    std::array<uint8_t, kRead> m_payload{};
    scenedata::RecordName m_name;
    uint16_t m_soundKind = 0;
    float m_angle = 0.0f;
    float m_invHalfX = 0.0f;
    float m_invHalfZ = 0.0f;
    float m_radius = 0.0f;
    bool m_attenuated = false;
    bool m_timeLimited = false;
    bool m_audible = true;
};

inline std::shared_ptr<SoundArea> CreateSoundArea(scenedata::Bytes payload, const scenedata::RecordName& name)
{
    return SoundArea::Create(payload, name);
}

// The areas are shared with the emitters that still fade out after the
// background has let them go.
using SoundAreaList = std::vector<std::shared_ptr<const SoundArea>>;

// The wave bank of a sound kind; -1 for a kind outside the table.
int32_t GetSoundAreaBank(uint16_t kind);

// One ambient voice of one area, faded in while the player stays inside
// and out once it leaves.
class CEnvSoundBase {
public:
    static constexpr int32_t kWaterFallBank = 47;

    // Starts the bank's first sound (nothing without a bank or a sound
    // system) and applies the first volume.
    CEnvSoundBase(std::shared_ptr<const SoundArea> area, int32_t bank);
    // A voice still playing is stopped: nothing else would.
    virtual ~CEnvSoundBase();
    CEnvSoundBase(const CEnvSoundBase&) = delete;
    CEnvSoundBase& operator=(const CEnvSoundBase&) = delete;

    // Frame time ignored: the fader moves one step per update.
    virtual void Update(float dt);

    // Null for a kind without a bank; the waterfall's bank makes a
    // CEnvSoundWaterFall.
    static std::shared_ptr<CEnvSoundBase> Create(std::shared_ptr<const SoundArea> area);

    void FadeIn();
    void FadeOut();
    // Fades out faster, for good.
    void BeginStop();

    const std::shared_ptr<const SoundArea>& GetArea() const { return m_area; }
    bool IsFadingOut() const { return m_fadingOut; }
    bool IsFinished() const { return m_finished; }
    bool IsStopping() const { return m_stopping; }
    const CRUIValueLerp& GetFader() const { return m_fader; }
    // 0 when none.
    uint32_t GetVoice() const { return m_voice; }
    int32_t GetBank() const { return m_bank; }
    float GetDistanceFactor() const { return m_distanceFactor; }
    float GetDistance() const { return m_distance; }
    float GetLastVolume() const { return m_lastVolume; }

protected:
    // Only on a change of fader value, music volume or distance factor.
    void ApplyVolume();

    float m_distanceFactor = 1.0f;
    float m_distance = 0.0f;
    bool m_stopping = false;
    bool m_attenuated = false;
    float m_radius = 0.0f;
    WorldPos m_centre;

private:
    std::shared_ptr<const SoundArea> m_area;
    bool m_fadingOut = false;
    bool m_finished = false;
    CRUIValueLerp m_fader;
    uint32_t m_voice = 0;
    int32_t m_bank = -1;
    // Below any real value, so the first apply always sets the volume.
    float m_lastFader = -1.0f;
    float m_lastMusicVolume = -1.0f;
    float m_lastDistanceFactor = -1.0f;
    float m_lastVolume = 0.0f;
};

// The waterfall: louder as the active player comes to its centre.
class CEnvSoundWaterFall : public CEnvSoundBase {
public:
    using CEnvSoundBase::CEnvSoundBase;
    void Update(float dt) override;

    // Full within 30 units, silent from 90 on.
    static float DistanceFactor(float distance);
};

// The ambient sound manager: one emitter per heard area the player stands
// in, kept while it fades out. The main game creates it and deletes it.
class CEnvSoundMng : public pel::CSingleton<CEnvSoundMng> {
public:
    static constexpr float kStopRate = 0.12f;

    CEnvSoundMng() = default;

    static CEnvSoundMng* GetInstance() { return pel::CSingleton<CEnvSoundMng>::GetInstance(); }
    // Null: none. Not owned.
    static void SetInstance(CEnvSoundMng* mng) { ReplaceInstance(mng); }

    // Every emitter fades out and none fades back in; each goes once it
    // has finished.
    void Reset();

    // The sound areas the player stands in this frame: new emitters for
    // new heard areas, fading in or out by the list, finished ones removed.
    void SetActiveAreas(const SoundAreaList& areas);
    void Update(float dt);

    // In creation order.
    const std::vector<std::shared_ptr<CEnvSoundBase>>& GetEmitters() const { return m_emitters; }

private:
    std::vector<std::shared_ptr<CEnvSoundBase>> m_emitters;
};
