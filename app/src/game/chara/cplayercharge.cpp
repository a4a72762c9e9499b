// The steps the five charged tools share: the cancel, the release latch,
// the aim, the charge up to the grade's top level, the long swing's trail
// and the end of a use.

#include <cmath>

#include "game/chara/cplayer.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/toolcharge.h"
#include "sys/sound/gamesound.h"
#include "render/fade/ctaskfade.h"
#include "render/model/cbone.h"
#include "sys/input/cperipheral.h"

namespace {

// Carries a charged tool from the first motion to the end of its use, with all progress kept in
// ToolCharge. BeginToolFrame handles the cancel and latches the button release, StepToolCharge
// acts on that latch in steps 0 to 3, and EndToolFrame counts down the timer that the charge waits
// on. ReachToolWorkFrame then finds the moment the swing takes effect, or hands a step 5 swing
// over to the fade sequence in RunWholeMapSteps. EndToolUse closes the use, either in the idle
// state or in ToolResultState.
Eigen::Vector3f NodeWorld(CCharaBase* body, const char* name, const Eigen::Vector3f& fallback)
{
    const pel::CBone* bone = body != nullptr ? body->FindNode(name) : nullptr;
    return bone != nullptr ? Eigen::Vector3f(bone->m_world.block<3, 1>(0, 3)) : fallback;
}

} // namespace

// Returns false when the tool was put away; the player is then already idle, so the charge must
// not be stepped further that frame.
bool CPlayer::BeginToolFrame(ToolCharge& c)
{
    GetCharaHud()->ClearActionGuide();
    // Before the swing the tool can still be put away.
    if (c.step <= 3 && (pel::IsButtonTrigger(kButtonStow) || TakePendingForcedEvent())) {
        ClearChargeEffects();
        ClearStateBit(kBitToolInUse);
        BackToIdle();
        m_activeToolId = kNoTool;
        DetachToolModels();
        return false;
    }
    // Once set, the latch stays set, so letting go during the first motion is remembered and
    // pressing again does not undo it.
    if (c.released == 0 && !pel::IsButtonHold(kButtonTool)) c.released = 1;
    int32_t i = 0;
    int32_t j = 0;
    if (FarmCellAt(Eigen::Vector3f(m_position.x, m_position.y, m_position.z), i, j)) m_ownCell = {i, j};
    // The aim follows the player only in steps 1 to 3; after that the facing stays fixed for the
    // swing.
    if (c.step >= 1 && c.step <= 3) c.facing = static_cast<int16_t>(AimTool(ToolLevelOf(c)));
    return true;
}

// kEarly reports a release before full charge, kFull a release after it, and kNone means there is
// nothing to do yet. Steps above 3 are left to the caller.
ToolSwing CPlayer::StepToolCharge(ToolCharge& c, const ToolKind& kind)
{
    const ToolMotionTable& motions = *kind.motions;
    switch (c.step) {
    case 0: {
        CharaMapQueries* mapQueries = GetCharaMapQueries();
        CharaRucksack* rucksack = GetCharaRucksack();
        const int32_t tool = rucksack->GetEquippedToolId();
        m_activeToolId = AttachToolModel(tool);
        m_targetPoint = m_frontPoint;
        // The distance from the kind's base id is the tool's grade. Mine floors allow a single
        // level whatever the grade.
        c.maxLevel = IsMineFloor(mapQueries->GetRuleMapId()) ? 1 : ToolLevelsOfGrade(tool - kind.base);
        c.level = 0;
        c.chargeTimer = kToolChargeFrames;
        c.cellStep = 0;
        c.workedCells = 0;
        c.stateMotion = motions[0].start;
        PlayMotionEx(c.stateMotion, false, 0.0f);
        SetMotionSpeed(1.0f);
        c.step = 1;
        return ToolSwing::kNone;
    }
    case 1:
        // The release is looked at only after the motion ends, so even a quick tap plays it in
        // full.
        if (IsMotionPlaying(c.stateMotion)) return ToolSwing::kNone;
        if (c.released != 0) return ToolSwing::kEarly;
        c.stateMotion = motions[static_cast<size_t>(ToolLevelOf(c))].hold;
        PlayMotionEx(c.stateMotion, true, 0.0f);
        c.step = 2;
        return ToolSwing::kNone;
    case 2:
        if (c.chargeTimer > 0) return c.released != 0 ? ToolSwing::kEarly : ToolSwing::kNone;
        // Levels count from 0: with a maxLevel of 3 the level climbs to 1, then 2, and step 3
        // follows. With a maxLevel of 1 it stays at 0 and one timer run leads straight to step 3.
        if (c.level < c.maxLevel - 1) {
            ++c.level;
            const ToolMotionRow& raised = motions[static_cast<size_t>(ToolLevelOf(c))];
            if (raised.restart) {
                c.stateMotion = raised.start;
                PlayMotionEx(raised.start, false, 0.0f);
                SetMotionSpeed(kind.restartSpeed);
                // Returns to step 1 so that the new start motion finishes before its hold motion
                // begins.
                c.step = 1;
            }
            ShowChargeLevel(c.level);
        }
        c.chargeTimer = kToolChargeFrames;
        // Full charge wins over the restart.
        if (c.level >= c.maxLevel - 1) c.step = 3;
        return ToolSwing::kNone;
    case 3:
        if (c.released == 0) return ToolSwing::kNone;
        SetStateBit(kBitToolInUse);
        return ToolSwing::kFull;
    default: return ToolSwing::kNone;
    }
}

void CPlayer::EndToolFrame(ToolCharge& c)
{
    if (c.chargeTimer > 0) --c.chargeTimer;
    UpdateChargeEffects();
}

void CPlayer::SpendToolStamina(const ToolKind& kind, int32_t level)
{
    // The level is clamped to the table's rows; the second column is for grade five tools.
    const auto& row = (*kind.stamina)[static_cast<size_t>(level < 0 ? 0 : level >= kToolLevels ? kToolLevels - 1 : level)];
    SpendStamina(row[IsGradeFiveToolEquipped() ? 1 : 0], GetFatigueModifier());
}

// Returns true when a found tool or a skill level must be shown first; the tool model and active
// id are then left in place. Otherwise the player goes idle with empty hands.
bool CPlayer::EndToolUse(const ToolKind& kind)
{
    m_skillLevelPending = GrantPendingSkillLevel(kind.skill) ? 1 : 0;
    ClearStateBit(kBitToolInUse);
    if (m_toolFoundPending != 0 || m_skillLevelPending != 0) {
        ChangePlayerState(&CPlayer::ToolResultState);
        return true;
    }
    BackToIdle();
    m_activeToolId = kNoTool;
    DetachToolModels();
    return false;
}

pel::CTPeater* CPlayer::SpawnLongSwing(float reach)
{
    CCharaBase* body = m_bodyModel.get();
    const Eigen::Vector3f here(m_position.x, m_position.y, m_position.z);
    const float yaw = GetYaw();
    // Starts at the right hand and moves reach units along the yaw; a yaw of 0 points along +Z. A
    // missing node falls back to the player's position.
    Eigen::Vector3f at = NodeWorld(body, "R_hand", here) + reach * Eigen::Vector3f(std::sin(yaw), 0.0f, std::cos(yaw));
    at.y() = NodeWorld(body, "R_shoulder", here).y() - 5.0f;
    pel::CTPeater* effect = SpawnEffectByName("cha_017_longiswing", at,
                                              Eigen::Vector3f(m_orientation[0], m_orientation[1], m_orientation[2]),
                                              Eigen::Vector4f::Ones(), 1.0f);
    SetMotionSpeed(1.0f);
    return effect;
}

// Runs cellStep 6 to 9 over several frames, one step per call, and sets it to 0 when finished.
void RunWholeMapSteps(ToolCharge& c, const std::function<void()>& work)
{
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    switch (c.cellStep) {
    case 6:
        pel::StartScreenFadeEx(0, 10, 31, 31, 0);
        c.cellStep = 7;
        break;
    // Without a fade task there is nothing to wait for.
    case 7:
        if (fade == nullptr || (fade->IsDone() && fade->GetLevel() >= 1.0f)) c.cellStep = 8;
        break;
    case 8:
        // Runs once, only after the fade has reached full level, so the map changes while the
        // screen is covered.
        work();
        pel::StartScreenFade(60);
        c.cellStep = 9;
        break;
    case 9:
        if (fade == nullptr || fade->IsDone()) c.cellStep = 0;
        break;
    default: break;
    }
}

bool CPlayer::ReachToolWorkFrame(ToolCharge& c, const ToolMotionRow& row, int32_t level, uint32_t workSound)
{
    const float frame = GetMotionFrameOf(c.stateMotion);
    if (CrossedFrame(c, frame, 3.0f) && c.swingEffectDone == 0) {
        SpawnLongSwing(4.0f);
        c.swingEffectDone = 1;
    }
    // Must stay after the CrossedFrame call, which would otherwise receive the current frame as
    // the previous one.
    c.previousFrame = frame;
    // A motion that has ended also counts as reached, so a swing whose last frame falls short of
    // workFrame cannot wait forever.
    if (frame <= row.workFrame && IsMotionPlaying(c.stateMotion)) return false;
    if (level > 0) pel::StartVibration(0, false, 20);
    PlaySe(workSound, 1, 0);
    if (c.step != 5) return true;
    // A step 5 swing returns false even at its work frame: cellStep 6 is where RunWholeMapSteps
    // begins its fade.
    c.cellStep = 6;
    c.step = 11;
    return false;
}

bool CPlayer::TargetOnFarmCell() const
{
    int32_t i = 0;
    int32_t j = 0;
    return FarmCellAt(m_targetPoint, i, j);
}
