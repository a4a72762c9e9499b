// A tree stump the player's tools chop, and the honey tree's slot.
#include "game/field/cobjtree.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/chit.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "game/field/scenegamestate.h"
#include "geom/mathkit.h"
#include "render/model/cbone.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Strength taken by each power, indexed by power. From power 4 up one blow takes 8, the full
// strength.
constexpr std::array<int32_t, 8> kDamage = {1, 2, 3, 4, 8, 8, 8, 8};
constexpr int32_t kMaxStrength = 8;
// About 50 degrees to either side, in radians.
constexpr float kFacingCone = 0.87266463f;
constexpr float kSmallChips = 0.65f;
constexpr float kLargeChips = 1.6f;
constexpr const char* kChipsEffect = "cha_019_stumpchip";
constexpr int32_t kSoundedPowers = 5;
constexpr float kShakeFrames = 16.0f;
constexpr float kBurstFrames = 120.0f;
constexpr float kShakeSwell = 0.1f;
constexpr unsigned kRiseCurve = 29;
constexpr unsigned kFallCurve = 13;
constexpr float kTurnAt = 0.5f;
// Compared with the eased value of the shake's fall, not with time: a breaking stump bursts once
// its swell drops below 1.08.
constexpr float kBreakAt = 0.8f;

CEffectMng* FieldEffects()
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    return game != nullptr ? game->GetCommonEffectMng() : nullptr;
}

} // namespace

CObjTree::CObjTree(pel::zem::Bytes image, std::span<const uint8_t> record, CHit* hit, bool registerColor)
    : CAppModel(image, registerColor), m_hit(hit), m_node(GetNode(0))
{
    // Copies at most 24 bytes; the rest of a short record stays zero, which reads as no stump.
    std::copy_n(record.begin(), std::min(record.size(), kRecordSize), m_record.begin());
    const uint16_t flags = uint16_t(m_record[20] | (m_record[21] << 8));
    // Bytes 20 and 21 form a little-endian word whose bits 4 to 7 hold the index plus one. Bytes
    // 0x30, 0x00 give 3, so index 2; a zero field gives -1.
    m_stumpIndex = int32_t((flags >> 4) & 0xF) - 1;
}

CObjTree::~CObjTree()
{
    if (m_destroyCallback) m_destroyCallback();
}

// The four-bit field can give up to 14, so the upper bound is needed as well as the test for -1.
bool CObjTree::HasStump() const { return m_stumpIndex >= 0 && m_stumpIndex < CObjMng::kHoneySlots; }

bool CObjTree::IsFacing(const Eigen::Vector3f& point, float facing, float& distance) const
{
    if (!HasStump()) return false;
    const Eigen::Vector3f& at = m_root.m_translation;
    const float dx = (point.x() - at.x()) * m_reachX;
    const float dz = (point.z() - at.z()) * m_reachZ;
    // The offsets are scaled by 1/17, so the reach is a circle of 17 units on the ground, its edge
    // excluded. `distance` is written only when the answer is true.
    if (dz * dz + dx * dx >= 1.0f) return false;
    const float toStump = std::atan2(at.z() - point.z(), at.x() - point.x());
    // atan2 measures from +x while `facing` measures from +z, hence pi/2 - facing. The remainder
    // brings the difference into -pi to pi, so -3.1 against 3.1 counts as a turn of about 0.08,
    // not 6.2.
    float turn = std::remainder(toStump - (std::numbers::pi_v<float> / 2.0f - facing), 2.0f * std::numbers::pi_v<float>);
    if (std::fabs(turn) >= kFacingCone) return false;
    distance = (at - point).norm();
    return true;
}

void CObjTree::Hit(int32_t power)
{
    // The power check also keeps the index into kDamage in range.
    if (!HasStump() || power < 0 || power >= int32_t(kDamage.size())) return;
    SceneGameState* view = GetSceneGameState();
    // The scene state numbers stumps from 1, the honey slots from 0.
    const int32_t slot = m_stumpIndex + 1;
    const int32_t strength = view != nullptr ? view->GetStumpStrength(slot) : -1;
    // Without a scene state the strength is -1, so past this line `view` is not null.
    if (strength < 0) return;
    if (strength == 0) {
        // A stump with no strength left bursts without a shake, and only from idle, so further
        // blows cannot restart a burst under way.
        if (m_step == kIdle) m_step = kBurstStart;
        return;
    }
    m_hitPoint = m_root.m_translation;
    view->AddStumpStrength(slot, -kDamage[size_t(power)]);
    // Worked out from the strength read before the blow: 3 left and power 3, which takes 4, gives
    // -1, clamped to 0, and the stump breaks.
    const int32_t left = std::clamp(strength - kDamage[size_t(power)], 0, kMaxStrength);
    float chips = kSmallChips;
    if (left == 0) {
        chips = kLargeChips;
        m_breaking = true;
    }
    CEffectMng* mng = FieldEffects();
    pel::CTPeater* effect = CreateEffect(mng, FindEffectResource(mng, kChipsEffect));
    m_chipsId = 0;
    if (effect != nullptr) {
        effect->basePosition = m_hitPoint;
        effect->worldScale *= chips;
        effect->colour.r = effect->colour.g = effect->colour.b = 1.0f;
        StartEffect(mng, effect);
        m_chipsId = effect->id;
    }
    if (power < kSoundedPowers) PlaySe(SE_AXE + uint32_t(power), 1, 0);
    // A blow during a shake starts the shake over.
    m_step = kShakeStart;
}

void CObjTree::SetNodeScale(float scale)
{
    // A model without a node still runs through all its steps, just without the swelling.
    if (m_node != nullptr) m_node->m_scale = Eigen::Vector3f::Constant(scale);
}

void CObjTree::Update(float /*seconds*/)
{
    switch (m_step) {
    case kShakeStart:
        m_shake.defaultFrames = kShakeFrames;
        m_shake.value = 0.0f;
        m_shake.Start(1.0f, 0.0f);
        m_step = kShakeRise;
        break;
    case kShakeRise:
        m_shake.Step();
        SetNodeScale(1.0f + kShakeSwell * EaseValue(kRiseCurve, m_shake.value));
        // Halfway up, the timer is set to 1 and run back to 0, so the fall starts from the top of
        // its own curve.
        if (m_shake.value > kTurnAt) {
            m_shake.value = 1.0f;
            m_shake.Start(0.0f, 0.0f);
            m_step = kShakeFall;
        }
        break;
    case kShakeFall: {
        m_shake.Step();
        const float e = EaseValue(kFallCurve, m_shake.value);
        SetNodeScale(1.0f + kShakeSwell * e);
        // A breaking stump does not finish the shake; it goes straight to kBursting, past
        // kBurstStart.
        if (m_breaking && e < kBreakAt) {
            m_shake.value = 0.0f;
            m_step = kBursting;
        } else if (!m_shake.running) {
            SetNodeScale(1.0f);
            m_step = kShaken;
        }
        break;
    }
    case kBurstStart:
        m_shake.defaultFrames = kBurstFrames;
        m_shake.value = 0.0f;
        m_shake.Start(1.0f, 0.0f);
        m_step = kBursting;
        [[fallthrough]];
    case kBursting:
        // The burst takes two updates: the first unblocks the ground and clears the stump's
        // records, the second scatters the wood and hides the model.
        if (!m_burstPrepared) {
            // The stump stops blocking the moment it bursts.
            if (m_hit != nullptr) m_hit->m_flags |= CHit::kFlagDoorOpen;
            // The scene state takes the slot counted from 1, the object manager the index from 0.
            if (SceneGameState* view = GetSceneGameState()) view->ClearStump(m_stumpIndex + 1);
            if (CObjMng* objects = CObjMng::GetInstance()) objects->ClearHoneySlot(m_stumpIndex);
            m_burstPrepared = true;
        } else {
            const Eigen::Vector3f& at = m_root.m_translation;
            if (CObjMng* objects = CObjMng::GetInstance()) {
                for (int i = 0; i < kWoodPieces; ++i) objects->SpawnPopItem(kWoodItem, -1, {at.x(), at.y(), at.z()}, false);
            }
            SetNodeScale(0.0f);
            visible = false;
            m_step = kGone;
        }
        break;
    case kGone:
        m_removing = true;
        break;
    default:
        break;
    }
    // The countdown starts at 0, so the removal flag is set in the same update that reaches
    // kGone's case, one after the wood is scattered.
    if (m_removing && --m_removeCountdown < 1) pendingRemoval = true;
}
