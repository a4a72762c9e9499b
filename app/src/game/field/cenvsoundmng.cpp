// A stage's ambient sounds: the event-sound areas and the voices faded in while inside them.
#include "game/field/cenvsoundmng.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/scenegamestate.h"
#include "geom/mathkit.h"
#include "storage/playdata/cplaydata.h"
#include "sys/sound/ccrosssound.h"

namespace {

// The index is the sound kind: kind 0 plays bank 46 and kind 3 bank 49. GetSoundAreaBank gives -1
// for higher kinds.
constexpr std::array<int32_t, 4> kKindBanks{46, 47, 48, 49};
constexpr unsigned kVolumeCurve = 14;
constexpr float kStartFader = 0.3f;
constexpr float kFadeRate = 0.06f;
constexpr float kVoiceStopSeconds = 0.01f;
constexpr int32_t kSummer = 1;
constexpr int32_t kAutumn = 2;
constexpr int32_t kFirstHour = 6;
constexpr int32_t kLastHour = 19;
constexpr float kFullVolumeDistance = 30.0f;
constexpr float kFadeDistance = 60.0f;

// Insects are heard on summer and autumn days only. Without a game to ask
// nothing says it is such a day.
bool TimeLimitedAudible()
{
    const SceneGameState* state = GetSceneGameState();
    if (state == nullptr) return false;
    const int32_t season = state->GetLateNightSeason();
    const int32_t hour = state->GetClockHour();
    // Both hours are inclusive, so the sounds last through the whole of hour 19 and end when the
    // clock reaches 20.
    return (season == kSummer || season == kAutumn) && hour >= kFirstHour && hour <= kLastHour;
}

// The option's default while no play data exists.
float MusicVolume()
{
    // The option is read on each call, so a changed music volume is heard with the emitter's next
    // update.
    CPlaydata* playdata = GetPlaydata();
    return playdata != nullptr ? playdata->Options().GetBgmVolume() : SystemOption().GetBgmVolume();
}

} // namespace

std::shared_ptr<SoundArea> SoundArea::Create(scenedata::Bytes payload, const scenedata::RecordName& name)
{
    // The size is checked before anything is read. The bytes are then copied, so the getters do
    // not depend on the caller's buffer.
    if (payload.size() < kRead) return nullptr;
    auto s = std::make_shared<SoundArea>();
    std::memcpy(s->m_payload.data(), payload.data(), kRead);
    s->m_name = name;
    s->m_soundKind = uint16_t(scenedata::I16At(payload, 32));
    s->m_angle = scenedata::Radians(scenedata::F32At(payload, 12));
    const float halfX = scenedata::F32At(payload, 16), halfZ = scenedata::F32At(payload, 20);
    s->m_invHalfX = 1.0f / halfX;
    s->m_invHalfZ = 1.0f / halfZ;
    // Half the diagonal of the area's box, the radius of the circle around it: half sizes of 3 and
    // 4 give 5.
    s->m_radius = std::sqrt(halfX * halfX + halfZ * halfZ);
    s->m_attenuated = s->m_soundKind == kAttenuatedKind;
    s->m_timeLimited = s->m_soundKind == kTimeLimitedKind;
    // Season and hour are asked once, when the area is made. An area made at hour 5 does not
    // become audible when the clock reaches 6.
    s->m_audible = !s->m_timeLimited || TimeLimitedAudible();
    return s;
}

uint16_t SoundArea::GetShape() const { return uint16_t(scenedata::I16At(m_payload, 24)); }
WorldPos SoundArea::GetCentre() const
{
    return {scenedata::F32At(m_payload, 0), scenedata::F32At(m_payload, 4), scenedata::F32At(m_payload, 8)};
}
float SoundArea::GetHalfWidth() const { return scenedata::F32At(m_payload, 16); }
float SoundArea::GetHalfDepth() const { return scenedata::F32At(m_payload, 20); }

bool SoundArea::Contains(const WorldPos& p, float yaw, float tolerance) const
{
    // Every shape above 2 is an ellipse, read as the signed field or not.
    const scenedata::Zone zone{
        GetCentre(), GetHalfWidth(), GetHalfDepth(), m_invHalfX, m_invHalfZ, scenedata::I16At(m_payload, 24)};
    return scenedata::ZoneContains(zone, p, yaw, tolerance);
}

int32_t GetSoundAreaBank(uint16_t kind) { return kind < kKindBanks.size() ? kKindBanks[kind] : -1; }

CEnvSoundBase::CEnvSoundBase(std::shared_ptr<const SoundArea> area, int32_t bank)
    : m_area(std::move(area)), m_bank(bank)
{
    // The fade starts at 0.3 instead of silence and heads for full volume.
    m_fader.value = kStartFader;
    m_fader.rate = kFadeRate;
    m_fader.target = 1.0f;
    m_fader.running = true;
    if (m_area != nullptr) {
        m_radius = m_area->GetRadius();
        m_attenuated = m_area->IsAttenuated();
        m_centre = m_area->GetCentre();
    }
    if (m_bank != -1) {
        if (pel::CCrossSound* sound = pel::GetSoundSystem()) {
            const uint32_t voice = sound->PlayBgm(m_bank);
            // The sound system's value for no voice is turned into 0, which the other methods test
            // for. An emitter without a voice still runs its fader and so finishes like the
            // others.
            m_voice = voice == pel::kNoSoundHandle ? 0 : voice;
        }
    }
    ApplyVolume();
}

CEnvSoundBase::~CEnvSoundBase()
{
    // Update sets the voice to 0 once it has stopped it, so a finished emitter does not stop the
    // same handle twice.
    if (m_voice == 0) return;
    if (pel::CCrossSound* sound = pel::GetSoundSystem()) sound->StopByHandle(m_voice, kVoiceStopSeconds);
}

std::shared_ptr<CEnvSoundBase> CEnvSoundBase::Create(std::shared_ptr<const SoundArea> area)
{
    if (area == nullptr) return nullptr;
    const int32_t bank = GetSoundAreaBank(area->GetSoundKind());
    if (bank == -1) return nullptr;
    if (bank == kWaterFallBank) return std::make_shared<CEnvSoundWaterFall>(std::move(area), bank);
    return std::make_shared<CEnvSoundBase>(std::move(area), bank);
}

void CEnvSoundBase::ApplyVolume()
{
    if (m_voice == 0) return;
    const float music = MusicVolume();
    // The volume is sent only when one of its three inputs has changed. Exact comparison works
    // because the last values are plain copies.
    if (m_fader.value == m_lastFader && music == m_lastMusicVolume && m_distanceFactor == m_lastDistanceFactor) {
        return;
    }
    m_lastFader = m_fader.value;
    m_lastMusicVolume = music;
    m_lastDistanceFactor = m_distanceFactor;
    // The curve shapes the product of fade and distance; the music volume scales the result
    // afterwards, outside the curve. A music volume of 0.5 therefore caps the sound at 0.5.
    m_lastVolume = std::clamp(EaseValue(kVolumeCurve, m_fader.value * m_distanceFactor), 0.0f, 1.0f) * music;
    if (pel::CCrossSound* sound = pel::GetSoundSystem()) sound->SetVolume(m_voice, m_lastVolume);
}

void CEnvSoundBase::Update(float /*dt*/)
{
    m_fader.Step();
    ApplyVolume();
    // A value of 0 alone does not finish the emitter: the fader must have come to rest as well, so
    // one just told to fade in again from 0 goes on.
    if (m_finished || m_fader.value > 0.0f || m_fader.running) return;
    if (m_voice != 0) {
        if (pel::CCrossSound* sound = pel::GetSoundSystem()) sound->StopByHandle(m_voice, kVoiceStopSeconds);
        m_voice = 0;
    }
    m_finished = true;
}

void CEnvSoundBase::FadeIn()
{
    // A stop begun by BeginStop is final: an area that is entered again cannot revive this
    // emitter.
    if (m_stopping) return;
    m_fadingOut = false;
    m_fader.target = 1.0f;
    m_fader.running = true;
}

void CEnvSoundBase::FadeOut()
{
    m_fadingOut = true;
    m_fader.target = 0.0f;
    m_fader.running = true;
}

void CEnvSoundBase::BeginStop()
{
    // The fade gets the stop rate in place of the normal one. The flag also freezes a waterfall's
    // distance factor, so only the fader changes the volume from here on.
    m_fader.rate = CEnvSoundMng::kStopRate;
    m_stopping = true;
    FadeOut();
}

// The order of arguments to std::max matters: it returns its first argument when the comparison
// with a NaN is false, here 0.
float CEnvSoundWaterFall::DistanceFactor(float distance)
{
    // A distance that is not a number counts as near.
    const float beyond = std::min(kFadeDistance, std::max(0.0f, distance - kFullVolumeDistance));
    // Full volume up to 30 units, then a straight fall to silence at 90. At 45 units 15 lie
    // beyond, which gives (60 - 15) / 60 = 0.75.
    return (kFadeDistance - beyond) / kFadeDistance;
}

void CEnvSoundWaterFall::Update(float dt)
{
    if (!m_stopping && m_attenuated) {
        // Without an active player the last factor stays.
        if (const CPlayer* player = GetActivePlayer()) {
            const CharaVector& p = player->GetPosition();
            const float dx = p.x - m_centre.x, dy = p.y - m_centre.y, dz = p.z - m_centre.z;
            m_distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            m_distanceFactor = DistanceFactor(m_distance);
        }
    }
    // The base update comes last because it applies the volume, which then already uses this
    // frame's distance factor.
    CEnvSoundBase::Update(dt);
}

void CEnvSoundMng::SetActiveAreas(const SoundAreaList& areas)
{
    // Areas are matched by address, so an equal area loaded anew counts as a different one and
    // gets its own emitter.
    const auto hasEmitter = [this](const SoundArea* area) {
        return std::any_of(m_emitters.begin(), m_emitters.end(),
                           [area](const auto& e) { return e->GetArea().get() == area; });
    };
    for (const auto& area : areas) {
        // An emitter that is fading out or stopping still counts, so an area does not sound twice.
        // One that was stopped must finish and be erased below before a later call can make a new
        // one.
        if (area == nullptr || !area->IsAudible() || hasEmitter(area.get())) continue;
        if (auto emitter = CEnvSoundBase::Create(area)) m_emitters.push_back(std::move(emitter));
    }
    for (const auto& emitter : m_emitters) {
        if (emitter->IsFinished()) continue;
        const SoundArea* own = emitter->GetArea().get();
        const bool listed = std::any_of(areas.begin(), areas.end(), [own](const auto& a) { return a.get() == own; });
        if (listed && own != nullptr && own->IsAudible()) {
            // Only an emitter on its way out is turned round, from the volume it has reached. One
            // that is already playing is left alone.
            if (emitter->IsFadingOut()) emitter->FadeIn();
        } else {
            emitter->FadeOut();
        }
    }
    // Finished emitters are erased here and not in Update, so the list does not change while
    // Update walks through it.
    std::erase_if(m_emitters, [](const auto& e) { return e->IsFinished(); });
}

void CEnvSoundMng::Update(float dt)
{
    for (const auto& emitter : m_emitters) emitter->Update(dt);
}

void CEnvSoundMng::Reset()
{
    // The emitters stay in the list and fade over the following updates, so Update must keep being
    // called for them to finish.
    for (const auto& emitter : m_emitters) emitter->BeginStop();
}
