// Footsteps: the surface under a foot, its effect and sound, and the feet's ground contacts.
#include <cmath>

#include "effect/ceffectmng.h"
#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/chara/chit.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "geom/collision/ctcollider.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

constexpr int kTestPlain = 0;
constexpr float kStepEffectScale = 2.0f;
constexpr int32_t kWalkerKind = 1;

// A downward ray from 1000 above the point, 3000 long, meets a triangle of
// the mask.
bool GroundBelowHas(const Eigen::Vector3f& at, uint32_t mask)
{
    // The ray covers from 1000 above the point to 2000 below it, so surfaces over the foot count
    // as well as those under it.
    pel::CTSegment down(pel::CTVector(at.x(), at.y() + 1000.0f, at.z(), 1.0f), pel::CTVector(0.0f, -3000.0f, 0.0f, 0.0f));
    pel::CTCollider ray(&down);
    return CHit::SweepAll(mask, ray, kTestPlain, CHit::kCharaGroups) != nullptr;
}

// The translation column of the world matrix, so it is only as recent as the bone's last transform
// update.
Eigen::Vector3f WorldOf(const pel::CBone& bone) { return bone.m_world.block<3, 1>(0, 3); }

// The first material's "BaseColor", white without one.
Eigen::Vector4f BaseColourOf(const CCharaBase& chara)
{
    const pel::CMaterial* material = chara.GetMaterial(0);
    if (material == nullptr) return Eigen::Vector4f::Ones();
    for (const pel::MaterialParameter& p : material->m_parameters) {
        if (p.name != "BaseColor") continue;
        // A parameter of the right name but without three values ends the search, and the result
        // is white.
        if (p.value == nullptr || p.count < 3) break;
        return Eigen::Vector4f(p.value[0], p.value[1], p.value[2], p.count >= 4 ? p.value[3] : 1.0f);
    }
    return Eigen::Vector4f::Ones();
}

bool TintedMap(int32_t mapId) { return (mapId >= 0 && mapId < 10) || mapId == 44; }

} // namespace

// The order of the tests is the priority, because several surfaces can lie on the same ray: a spot
// with both mask 512 and mask 1024 sounds hard, not like a splash. Grass is asked of the map first
// and needs no ray. Where nothing is met, the plain ground sound is used.
uint32_t CCharaBase::FootstepSurface(const Eigen::Vector3f& foot)
{
    if (GetCharaMapQueries()->IsGrassAt(foot.x(), foot.z())) return SE_STEP_GRASS;
    if (GroundBelowHas(foot, 1)) return SE_STEP_GROUND;
    if (GroundBelowHas(foot, 512)) return SE_STEP_HARD;
    if (GroundBelowHas(foot, 1024)) return SE_SPLASH;
    return SE_STEP_GROUND;
}

// Null means no effect, as for the hard surface, which has a sound only.
const char* CCharaBase::FootstepEffectName(uint32_t sound)
{
    switch (sound) {
    case SE_SPLASH: return "cha_028_waterdrop";
    case SE_STEP_GROUND: return "cha_001_run";
    case SE_STEP_GRASS: return "cha_003_rungrass";
    default: return nullptr;
    }
}

// Creates an effect, sets it up and starts it. The result is null when the manager, the name or
// the created effect is missing, so callers that use it have to check.
pel::CTPeater* CCharaBase::SpawnEffectByName(const char* name, const Eigen::Vector3f& position,
                                             const Eigen::Vector3f& rotation, const Eigen::Vector4f& colour,
                                             float scale)
{
    const CharaMapQueries& mapQueries = *GetCharaMapQueries();
    const CharaRecords& records = *GetCharaRecords();
    CEffectMng* mng = records.GetCommonEffectMng();
    if (mng == nullptr || name == nullptr) return nullptr;
    pel::CTPeater* effect = CreateEffect(mng, FindEffectResource(name));
    if (effect == nullptr) return nullptr;
    effect->basePosition.x() = position.x();
    effect->basePosition.y() = position.y();
    effect->basePosition.z() = position.z();
    // Scale and rotation are combined with the values the effect already has. The rotation comes
    // in radians and is added in degrees, 57.29578 being 180 / pi.
    effect->worldScale *= scale;
    effect->rotation += rotation * 57.29578f;
    // On maps outside the tinted set the caller's colour is replaced with white.
    const Eigen::Vector4f tint = TintedMap(mapQueries.GetRuleMapId()) ? colour : Eigen::Vector4f::Ones();
    effect->colour = {tint.x(), tint.y(), tint.z(), tint.w()};
    StartEffect(mng, effect);
    return effect;
}

Eigen::Vector4f CCharaBase::GetBaseColour() const { return BaseColourOf(*this); }

// The sound plays on each call, while the effect needs a field task, an outdoor map and a surface
// with an effect name.
uint32_t CCharaBase::StepFoot(const Eigen::Vector3f& foot)
{
    const uint32_t sound = FootstepSurface(foot);
    const CharaMapQueries& mapQueries = *GetCharaMapQueries();
    const char* name = mapQueries.HasFieldTask() && !mapQueries.IsIndoorMap() ? FootstepEffectName(sound) : nullptr;
    if (name != nullptr) {
        SpawnEffectByName(name, foot, Eigen::Vector3f::Zero(), BaseColourOf(*this), kStepEffectScale);
    }
    PlaySe(sound, 1, 0);
    return sound;
}

bool CCharaBase::UpdateFootEffects()
{
    if (m_kind != kWalkerKind || m_rightFrontFoot == nullptr || m_leftFrontFoot == nullptr) return false;
    const float p = GetMotionProgress();
    const pel::CBone* foot = nullptr;
    // A foot steps when the progress crosses its mark between two calls: from 0.2 to 0.3 is a
    // right step. When the motion wraps from 0.9 to 0.1 neither test holds, and the next cycle
    // starts afresh.
    if (m_footPhase < 0.25f && 0.25f < p) {
        foot = m_rightFrontFoot;
    } else if (m_footPhase < 0.75f && 0.75f < p) {
        foot = m_leftFrontFoot;
    }
    if (foot != nullptr) StepFoot(WorldOf(*foot));
    // Stored even without a step, as the next call measures its crossing from here.
    m_footPhase = p;
    return false;
}

namespace {

constexpr int kFootSlots = 8;
constexpr int kFootRows = 3;
constexpr uint32_t kPrintMask = 512;
constexpr int32_t kHorseCode = 57;

// Right front, left front, right back, left back, then the four again.
constexpr float kBipedSteps[kFootRows][kFootSlots] = {
    {0.2f, 0.2f, 0, 0, 0, 0, 0, 0},
    {0.25f, 0.75f, 0, 0, 0, 0, 0, 0},
    {0.25f, 0.75f, 0, 0, 0, 0, 0, 0},
};
// A foot may touch down twice in a cycle, so the second four slots hold further times for the same
// feet. A zero marks an unused slot.
constexpr float kHorseSteps[kFootRows][kFootSlots] = {
    {0.2f, 0.2f, 0.2f, 0.2f, 0.9f, 0.9f, 0.9f, 0.9f},
    {0.75f, 0.25f, 0.88f, 0.38f, 0, 0, 0, 0},
    {0.17f, 0.27f, 0.43f, 0.41f, 0.70f, 0.76f, 0.92f, 0.90f},
};

} // namespace

void CCharaBase::UpdateFootContacts(int32_t row, bool force) { UpdateFootContactsAt(row, force, GetMotionProgress()); }

void CCharaBase::UpdateFootContactsAt(int32_t row, bool force, float progress)
{
    // The row picks a line of the step tables, so it is checked before any lookup.
    if (!GetUserFlag() || row < 0 || row >= kFootRows) return;
    const float* steps = nullptr;
    float scale = 1.0f;
    bool horse = false;
    // Characters of kinds 1 to 4 use the two front feet only, and kind 3 leaves prints of half
    // size.
    if (m_kind >= 1 && m_kind <= 4 && m_rightFrontFoot != nullptr && m_leftFrontFoot != nullptr) {
        steps = kBipedSteps[row];
        scale = m_kind == 3 ? 0.5f : 1.0f;
    } else if (m_code == kHorseCode && (m_kind == 6 || m_kind == 7 || m_kind == 9)) {
        steps = kHorseSteps[row];
        scale = m_scale.x;
        horse = true;
    } else {
        return;
    }
    // Another row means other step times, so the phase starts again from zero. Steps that the new
    // row has already passed then count at once: at progress 0.5, row 1 of the biped table gives
    // its 0.25 step.
    if (row != m_footContactRow) {
        m_footContactPhase = 0.0f;
        m_footContactRow = row;
    }
    float yaw = GetYaw();
    // A ridden horse's prints take the rider's direction, or its own when there is no active
    // player.
    if (horse && m_isRidden != 0) {
        if (const CPlayer* rider = GetActivePlayer()) yaw = rider->GetYaw();
    }
    const pel::CBone* const feet[kFootSlots] = {m_rightFrontFoot, m_leftFrontFoot, m_rightBackFoot, m_leftBackFoot,
                                                m_rightFrontFoot, m_leftFrontFoot, m_rightBackFoot, m_leftBackFoot};
    Eigen::Vector3f contacts[kFootSlots];
    int count = 0;
    for (int slot = 0; slot < kFootSlots; ++slot) {
        const float t = steps[slot];
        // The span includes the last phase but not the current progress. A step at exactly 0.25
        // with progress 0.25 waits for the next call, where the phase is 0.25, and so is counted
        // once.
        if (t > 0.0f && feet[slot] != nullptr && t >= m_footContactPhase && progress > t) {
            contacts[count++] = WorldOf(*feet[slot]);
        }
    }
    m_footContactPhase = progress;
    CharaRecords& records = *GetCharaRecords();
    for (int i = 0; i < count; ++i) {
        const Eigen::Vector3f& at = contacts[i];
        // Without force, a print is left only where a surface of mask 512 is on the ray.
        if (force || GroundBelowHas(at, kPrintMask)) {
            records.AddFootprint(horse ? 1 : 0, at.x(), at.y(), at.z(), yaw, scale);
        }
    }
}
