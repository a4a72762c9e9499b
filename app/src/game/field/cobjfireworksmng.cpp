// The fireworks: one firework's launch, rise, burst and fade, and the manager of volleys.
#include "game/field/cobjfireworksmng.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "effect/effectmath.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldrandom.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Runs a fireworks show one frame at a time. The manager counts down to a volley, adds its
// fireworks to a list and steps them; each waits, launches an effect with a sound, bursts, fades
// and is then dropped. The effects live in the field's effect manager, so a firework holds just an
// id and looks it up again at each use. Sounds go through the manager, whose short history keeps
// several fireworks from starting the same one together. The global pointer owns the manager.
CObjFireWorksMng* g_fireworks = nullptr;

constexpr std::array<const char*, 3> kEffects{"environ_009_fireworks1", "environ_009_fireworks2",
                                              "environ_009_fireworks3"};
constexpr std::array<float, CObjFireWorksMng::kColumns> kColumnOffsets{-240.0f, -180.0f, -120.0f, -60.0f, 0.0f,
                                                                       60.0f,   120.0f,  180.0f,  240.0f};
const Eigen::Vector3f kBasePoint(-17.5f, 0.0f, -1020.0f);
constexpr float kFirstSize = 5.0f;
constexpr float kLargeSize = 4.0f;
constexpr int kFireworksSeCategory = 1;

CEffectMng* FieldEffects()
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    return game != nullptr ? game->GetCommonEffectMng() : nullptr;
}

pel::CTPeater* FindLive(const std::optional<int32_t>& id)
{
    return id ? FindEffectById(FieldEffects(), *id) : nullptr;
}

} // namespace

// ---- one firework ----

CObjFireWorksBase::CObjFireWorksBase(const Eigen::Vector3f& launch, int32_t index, int32_t variant, bool first)
    : m_launchDelay(8 * index + RandomBelow(5)), m_launch(launch), m_position(launch), m_variant(variant),
      m_first(first)
{
}

void CObjFireWorksBase::Update(CObjFireWorksMng& owner)
{
    switch (m_state) {
    case kWaiting:
        // The delay is tested after the decrement: 0 launches on the first update, and 19 (place 2
        // in the volley with 3 drawn) on the 20th.
        if (--m_launchDelay >= 0) return;
        Launch(owner);
        break;
    case kFlying: Fly(owner); break;
    case kFading:
        // A launch that made no effect also ends here, two updates later: Fly finds nothing and
        // switches to fading, then this lookup finds nothing either.
        if (FindLive(m_effectId) != nullptr) return;
        StopSound(m_sound, kSoundFade);
        m_finished = true;
        break;
    }
}

void CObjFireWorksBase::Launch(CObjFireWorksMng& owner)
{
    // Later sizes run from 2 up to 6; a draw of 1.5 gives 4.
    m_size = m_first ? kFirstSize : 2.0f + 4.0f * (RandomOneToTwo() - 1.0f);
    CEffectMng* mng = FieldEffects();
    const size_t variant = static_cast<size_t>(std::clamp(m_variant, 0, static_cast<int32_t>(kEffects.size()) - 1));
    pel::CTPeater* effect = CreateEffect(mng, FindEffectResource(mng, kEffects[variant]));
    if (effect != nullptr) {
        effect->basePosition = m_launch;
        effect->worldScale *= m_size;
        effect->colour.r = effect->colour.g = effect->colour.b = 1.0f;
        StartEffect(mng, effect);
        m_effectId = effect->id;
    }
    m_position = m_launch;
    m_sound = owner.PlaySound(SE_FIREWORK_RISE);
    // The big ones burst no later than the 60th frame.
    if (pel::CTPeater* live = FindLive(m_effectId)) {
        // The first firework has size 5, so the cap covers it too. It is applied before Fly reads
        // the register: 75 becomes 60, while 45 stays.
        if (m_size > kLargeSize && ChannelToInt(live->registers[0].x()) > kBigBurstFrame) {
            live->registers[0].x() = static_cast<float>(kBigBurstFrame);
        }
    }
    m_state = kFlying;
}

void CObjFireWorksBase::Fly(CObjFireWorksMng& owner)
{
    const pel::CTPeater* effect = FindLive(m_effectId);
    // An effect that ends before its burst frame skips the burst sound and the rumble; the fading
    // state then stops the rise sound.
    if (effect == nullptr) {
        m_state = kFading;
        return;
    }
    m_position = effect->worldMatrix.col(3);
    if (!m_burst) {
        ++m_framesFlown;
        if (m_framesFlown >= ChannelToInt(effect->registers[0].x())) {
            StopSound(m_sound, kSoundFade);
            m_sound = owner.PlaySound(SE_FIREWORK_BURST);
            m_burst = true;
        }
        return;
    }
    // The burst frame returned above, so the counter is still 0 on the next update. The test holds
    // once, on the 21st update after the burst.
    if (m_framesSinceBurst++ == kRumbleAfter) pel::StartVibration(kRumbleStrength, false, kRumbleFrames);
}

// ---- the manager ----

CObjFireWorksMng* CObjFireWorksMng::GetInstance() { return g_fireworks; }

void CObjFireWorksMng::SetInstance(CObjFireWorksMng* mng)
{
    // Without this test, installing the current manager again would delete it and keep a dangling
    // pointer.
    if (g_fireworks != mng) {
        delete g_fireworks;
        g_fireworks = mng;
    }
}

void CObjFireWorksMng::Create()
{
    if (g_fireworks == nullptr) g_fireworks = new (std::nothrow) CObjFireWorksMng;
}

void CObjFireWorksMng::Command(int code)
{
    switch (code) {
    case kCreate: Create(); break;
    case kStopLaunching:
    case kStartLaunching:
        if (g_fireworks != nullptr) g_fireworks->SetLaunching(code == kStartLaunching);
        break;
    case kDestroy:
        delete g_fireworks;
        g_fireworks = nullptr;
        break;
    default: break;
    }
}

CObjFireWorksMng::~CObjFireWorksMng()
{
    for (const std::shared_ptr<CObjFireWorksBase>& f : m_fireworks) {
        if (pel::CTPeater* effect = FindLive(f->GetEffectId())) KillEffect(FieldEffects(), effect);
    }
    if (g_fireworks == this) g_fireworks = nullptr;
}

bool CObjFireWorksMng::IsRocketRunning() const
{
    const CEffectMng* mng = FieldEffects();
    if (mng != nullptr && mng->m_stopped != 0) return false;
    return std::any_of(m_fireworks.begin(), m_fireworks.end(),
                       [](const std::shared_ptr<CObjFireWorksBase>& f) { return !f->IsFinished(); });
}

uint32_t CObjFireWorksMng::PlaySound(uint32_t soundId)
{
    for (const auto& [id, left] : m_soundHistory) {
        if (id == soundId) return 0;
    }
    const uint32_t handle = PlaySe(soundId, kFireworksSeCategory, 0);
    m_soundHistory.emplace_back(soundId, kSoundHold);
    return handle;
}

Eigen::Vector3f CObjFireWorksMng::NextLaunchPosition()
{
    // The opening firework rises from the base point itself; this relies on the count being raised
    // only after the position is taken.
    if (m_launchedCount == 0) return kBasePoint;
    return NextShowLaunch(kBasePoint, kColumnOffsets, m_lastColumn, Eigen::Vector3f(30.0f, 5.0f, 120.0f));
}

void CObjFireWorksMng::LaunchVolley()
{
    // A draw of 1.6 gives 3.4, cut to 3 fireworks; the result stays within 1 to 4.
    const int32_t count = m_launchedCount == 0 ? 1 : static_cast<int32_t>(4.0f * (RandomOneToTwo() - 1.0f) + 1.0f);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t variant = RandomBelow(3);
        m_launchPosition = NextLaunchPosition();
        m_fireworks.push_back(std::make_shared<CObjFireWorksBase>(m_launchPosition, i, variant, m_launchedCount == 0));
        ++m_launchedCount;
    }
}

void CObjFireWorksMng::Update(float /*dt*/)
{
    size_t kept = 0;
    // The value is tested before it is lowered, so an entry of 3 is kept as 2, 1 and 0 and dropped
    // on the fourth update, when the sound may start again.
    for (std::pair<uint32_t, int32_t> entry : m_soundHistory) {
        if (entry.second-- >= 1) m_soundHistory[kept++] = entry;
    }
    m_soundHistory.resize(kept);
    // The starting delay of 30 brings the first volley on the 31st update. The delay is redrawn
    // (40 to 99) even while launching is off, so switching it on waits out the current count.
    if (--m_volleyDelay < 0) {
        m_volleyDelay = RandomBelow(60) + 40;
        if (m_launching) LaunchVolley();
    }
    // New fireworks are stepped in the same update, so one with delay 0 launches at once. Stepping
    // must not add to or remove from this list, which is why finished ones are erased afterwards.
    for (const std::shared_ptr<CObjFireWorksBase>& f : m_fireworks) {
        if (!f->IsFinished()) f->Update(*this);
    }
    std::erase_if(m_fireworks, [](const std::shared_ptr<CObjFireWorksBase>& f) { return f->IsFinished(); });
}
