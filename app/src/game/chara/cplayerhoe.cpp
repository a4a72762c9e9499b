// The hoe: charge while the tool button is held, swing on its release,
// till the pattern of the level row by row, and the once-only find.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "game/chara/ccharamng.h"
#include "game/chara/ccommander.h"
#include "game/chara/charaservices.h"
#include "game/chara/cplayer.h"
#include "render/model/cbone.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"

namespace {

constexpr int32_t kLevels = 7;
constexpr int16_t kChargeFrames = 30;
constexpr int16_t kRowDelay = 9;
constexpr int32_t kFarmMap = 2;
constexpr int32_t kHoeBase = 8;
constexpr int32_t kHoeSkill = 1;

constexpr uint32_t kTillSound = 0x40011;
constexpr uint32_t kFindLiftSound = 0x40005;
constexpr uint32_t kFindFanfare = 0x40084;
constexpr uint32_t kFindShowSound = 0x40000;
constexpr int32_t kFindLiftMotion = 15;
constexpr int32_t kFindShowMotion = 27;
constexpr int32_t kFoundItemModel = 28;
constexpr int32_t kTreasureItem = 420;

struct MotionRow {
    int32_t start, hold, swing;
    bool restart;
    float workFrame;
};
constexpr std::array<MotionRow, kLevels> kHoeMotions = {{{57, 58, 59, true, 13.0f},
                                                         {60, 61, 62, true, 14.0f},
                                                         {63, 64, 65, true, 14.0f},
                                                         {64, 64, 65, false, 14.0f},
                                                         {64, 64, 65, false, 14.0f},
                                                         {64, 64, 65, false, 14.0f},
                                                         {64, 64, 65, false, 14.0f}}};
// Stamina by level: the normal and the grade-5 cost.
constexpr std::array<std::array<int16_t, 2>, kLevels> kHoeStamina = {
    {{-2, -10}, {-3, -15}, {-4, -20}, {-5, -25}, {-7, -35}, {-15, -75}, {-40, 0}}};
constexpr std::array<int16_t, kLevels> kHoeRows = {1, 2, 3, 4, 6, 6, 9};
// Bit c is column c - 7 across the facing.
constexpr std::array<int16_t, kLevels> kHoeColumns = {0x80, 0x80, 0x80, 0x80, 0x80, 0x3E0, 0xFF8};
// Levels by grade 0..7.
constexpr std::array<int32_t, 8> kLevelsByGrade = {1, 2, 3, 4, 5, 6, 6, 7};

// The work the hoe keeps in the state work area.
struct HoeWork {
    int16_t step;
    int16_t cellStep;
    int32_t stateMotion;
    int32_t maxLevel;
    int16_t level;
    int16_t chargeTimer;
    int16_t rows;
    int16_t columns;
    int16_t workColumns;
    int16_t patternRow;
    int16_t rowDelay;
    int16_t facing;
    int16_t workedCells;
    int16_t findPending;
    int16_t swingEffectDone;
    float previousFrame;
    uint8_t released;
    uint32_t fanfare;
};
static_assert(sizeof(HoeWork) <= CCharaBase::kStateWorkSize);

bool IsMineMap(int32_t map) { return map >= 61 && map <= 572; }

Eigen::Vector3f Facing(float yaw) { return {std::sin(yaw), 0.0f, std::cos(yaw)}; }

Eigen::Vector3f NodeWorld(CCharaBase* body, const char* name, const Eigen::Vector3f& fallback)
{
    const pel::CBone* bone = body != nullptr ? body->FindNode(name) : nullptr;
    return bone != nullptr ? Eigen::Vector3f(bone->m_world.block<3, 1>(0, 3)) : fallback;
}

} // namespace

int32_t CPlayer::AimTool(int32_t level)
{
    if (!TestStateBit(kBitSlowWalk) && m_commander != nullptr) SetYaw(m_commander->referenceYaw);
    int32_t facing = 0;
    float aim = GetYaw();
    if (level == 0) {
        facing = AngleToDirectionBits8(aim);
    } else {
        facing = AngleToDirectionBits(aim);
        aim = DirectionBitsToAngle(facing);
    }
    m_targetPoint = Eigen::Vector3f(m_position.x, m_position.y, m_position.z) + m_reachDistance * Facing(aim);
    int32_t i = 0;
    int32_t j = 0;
    m_targetCellValid = FarmCellAt(m_targetPoint, i, j) ? 1 : 0;
    if (m_targetCellValid != 0) m_targetCell = {i, j};
    return facing;
}

void CPlayer::HoeState()
{
    HoeWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    CharaServices* services = GetCharaServices();
    // 1. Before the swing the tool can still be put away.
    services->ClearActionGuide();
    if (w.step <= 3 && (pel::IsButtonTrigger(kButtonStow) || TakePendingForcedEvent())) {
        ClearChargeEffects();
        ClearStateBit(kBitToolInUse);
        BackToIdle();
        m_activeToolId = kNoTool;
        DetachToolModels();
        return;
    }
    // 2.
    if (w.released == 0 && !pel::IsButtonHold(kButtonTool)) w.released = 1;
    // 3.
    int32_t ownI = 0;
    int32_t ownJ = 0;
    if (FarmCellAt(Eigen::Vector3f(m_position.x, m_position.y, m_position.z), ownI, ownJ)) m_ownCell = {ownI, ownJ};
    const int32_t level = std::clamp<int32_t>(w.level, 0, kLevels - 1);
    // 4.
    if (w.step >= 1 && w.step <= 3) w.facing = static_cast<int16_t>(AimTool(level));
    // 5.
    w.rows = kHoeRows[static_cast<size_t>(level)];
    w.columns = kHoeColumns[static_cast<size_t>(level)];
    // 6.
    const int32_t mapId = services->GetRuleMapId();
    const bool mine = IsMineMap(mapId);
    // 7.
    if (mapId == kFarmMap && w.step >= 1 && w.step <= 3) {
        if (CCharaMng* mng = CCharaMng::GetInstance()) {
            const int32_t h = level == 5 ? 2 : level == 6 ? 4 : 0;
            mng->ShowToolCursor(m_targetCell, {0, -h}, {w.rows - 1, h}, w.facing, false);
        }
    }
    const MotionRow& row = kHoeMotions[static_cast<size_t>(level)];
    const auto swing = [&] {
        w.stateMotion = row.swing;
        PlayMotionEx(row.swing, false, 0.0f);
        w.workColumns = w.columns;
        w.step = 4;
        ShowChargeBurst(level);
    };
    // 8.
    switch (w.step) {
    case 0: {
        const int32_t tool = services->GetEquippedToolId();
        m_activeToolId = AttachToolModel(tool);
        m_targetPoint = m_frontPoint;
        const int32_t grade = std::clamp(tool - kHoeBase, 0, 7);
        w.maxLevel = mine ? 1 : kLevelsByGrade[static_cast<size_t>(grade)];
        w.level = 0;
        w.chargeTimer = kChargeFrames;
        w.cellStep = 0;
        w.workedCells = 0;
        w.findPending = 0;
        w.stateMotion = kHoeMotions[0].start;
        PlayMotionEx(w.stateMotion, false, 0.0f);
        SetMotionSpeed(1.0f);
        w.step = 1;
        break;
    }
    case 1:
        if (IsMotionPlaying(w.stateMotion)) break;
        if (w.released != 0) {
            swing();
        } else {
            w.stateMotion = row.hold;
            PlayMotionEx(row.hold, true, 0.0f);
            w.step = 2;
        }
        break;
    case 2:
        if (w.chargeTimer > 0) {
            if (w.released != 0) swing();
            break;
        }
        if (w.level < w.maxLevel - 1) {
            ++w.level;
            const MotionRow& raised = kHoeMotions[static_cast<size_t>(w.level)];
            if (raised.restart) {
                w.stateMotion = raised.start;
                PlayMotionEx(raised.start, false, 0.0f);
                SetMotionSpeed(1.0f);
                w.step = 1;
            }
            ShowChargeLevel(w.level);
        }
        w.chargeTimer = kChargeFrames;
        // Full charge wins over the restart.
        if (w.level >= w.maxLevel - 1) w.step = 3;
        break;
    case 3:
        if (w.released != 0) {
            swing();
            SetStateBit(kBitToolInUse);
        }
        break;
    case 4: {
        const float frame = GetMotionFrameOf(w.stateMotion);
        if (w.previousFrame < 7.0f && frame >= 7.0f && w.swingEffectDone == 0) {
            CCharaBase* body = m_bodyModel.get();
            const Eigen::Vector3f here(m_position.x, m_position.y, m_position.z);
            Eigen::Vector3f at = NodeWorld(body, "R_hand", here) + 7.0f * Facing(GetYaw());
            at.y() = NodeWorld(body, "R_shoulder", here).y() - 5.0f;
            SpawnEffectByName("cha_017_longiswing", at, Eigen::Vector3f(m_orientation[0], m_orientation[1], m_orientation[2]),
                              Eigen::Vector4f::Ones(), 1.0f);
            SetMotionSpeed(1.0f);
            w.swingEffectDone = 1;
        }
        w.previousFrame = frame;
        if (frame > row.workFrame || !IsMotionPlaying(w.stateMotion)) {
            if (level > 0) pel::StartVibration(0, false, 20);
            PlaySe(kTillSound + uint32_t(level), 1, 0);
            int32_t i = 0;
            int32_t j = 0;
            w.cellStep = FarmCellAt(m_targetPoint, i, j) || mine ? 1 : 0;
            w.step = 11;
        }
        break;
    }
    case 11:
        if (w.cellStep != 0 || IsMotionPlaying(w.stateMotion)) break;
        services->AddToolExperience(kHoeBase, w.workedCells > 0 ? 100 : 50);
        SpendStamina(kHoeStamina[static_cast<size_t>(level)][IsGradeFiveToolEquipped() ? 1 : 0], GetFatigueModifier());
        if (w.findPending == 1) {
            w.step = 13;
            break;
        }
        m_skillLevelPending = GrantPendingSkillLevel(kHoeSkill) ? 1 : 0;
        ClearStateBit(kBitToolInUse);
        if (m_toolFoundPending != 0 || m_skillLevelPending != 0) {
            ChangePlayerState(&CPlayer::ToolResultState);
        } else {
            BackToIdle();
            m_activeToolId = kNoTool;
            DetachToolModels();
        }
        return;
    case 13:
        DetachToolModels();
        SetHeldItemModel(kFoundItemModel);
        m_savedRotation = m_orientation;
        w.stateMotion = kFindLiftMotion;
        PlayMotionEx(kFindLiftMotion, false, 0.3f);
        SetMotionSpeed(2.0f);
        PlaySe(kFindLiftSound, 1, 0);
        w.step = 14;
        break;
    case 14:
        if (IsMotionPlaying(kFindLiftMotion)) break;
        w.swingEffectDone = 10;
        w.fanfare = PlaySe(kFindFanfare, 1, 0);
        w.step = 15;
        break;
    case 15: {
        if (w.swingEffectDone > 0) --w.swingEffectDone;
        pel::CCrossSound* sound = pel::GetSoundSystem();
        const bool playing = sound != nullptr && sound->IsPlayingHandle(w.fanfare);
        if (w.swingEffectDone == 0 && !playing) {
            w.stateMotion = kFindShowMotion;
            PlayMotionEx(kFindShowMotion, false, 0.3f);
            SetMotionSpeed(1.0f);
            PlaySe(kFindShowSound, 1, 0);
            w.swingEffectDone = 0;
            w.step = 16;
        }
        break;
    }
    case 16: {
        SetYaw(GetYaw() + 0.2f * AngleDelta(GetYaw(), 0.0f));
        const float frame = GetMotionFrameOf(kFindShowMotion);
        const bool ended = !IsMotionPlaying(kFindShowMotion);
        if (w.swingEffectDone == 0 && (frame >= 35.0f || ended)) {
            PlaySe(kFindShowSound, 1, 0);
            w.swingEffectDone = 1;
        }
        // A shorter motion still ends the show.
        if (frame >= 50.0f || ended) {
            ClearHeldItemModels();
            services->AddStaminaStep();
            services->ResetHeroGaugeAppear();
            w.step = 17;
        }
        break;
    }
    case 17: {
        const float saved = m_savedRotation[1];
        SetYaw(GetYaw() + 0.3f * (saved - GetYaw()));
        if (std::fabs(saved - GetYaw()) > 0.1f) break;
        w.step = 12;
        m_heldCommonModel = -1;
        m_skillLevelPending = GrantPendingSkillLevel(kHoeSkill) ? 1 : 0;
        ClearStateBit(kBitToolInUse);
        services->SetFarmFindFlag();
        if (m_toolFoundPending != 0 || m_skillLevelPending != 0) {
            ChangePlayerState(&CPlayer::ToolResultState);
        } else {
            ChangePlayerState(&CPlayer::IdleState);
            PlayMotionSynced(kMotionStand, 0.1f);
            m_activeToolId = kNoTool;
            DetachToolModels();
        }
        return;
    }
    default: break;
    }
    // 9. The cells, in the same frame.
    switch (w.cellStep) {
    case 1:
        w.cellStep = mine ? 5 : 3;
        w.workColumns = w.columns;
        w.patternRow = 0;
        w.rowDelay = 0;
        break;
    case 3: {
        bool any = false;
        for (int32_t c = 0; c < 15; ++c) {
            if ((w.workColumns & (1 << c)) == 0) continue;
            const CellOffset turned = RotateCellOffset({w.patternRow, c - 7}, w.facing);
            Eigen::Vector3f point = FarmCellCentre(m_targetCell.x + turned.x, m_targetCell.y + turned.y);
            point.y() = 1.0f;
            if (!IsWorkableFarmCell(point)) continue;
            const int32_t result = services->TillAt(kFarmMap, point.x(), point.z());
            if (result == 0) continue;
            SpawnToolEffect(point, "cha_006_hoeeffect");
            ++w.workedCells;
            any = true;
            if (result == 2) {
                const int32_t times = services->RuntimeRand() % 16 + 5;
                for (int32_t k = 0; k < times; ++k) services->SpawnPopItem(kTreasureItem, point.x(), point.y(), point.z());
            } else if (result == 4 && !services->GetFarmFindFlag()) {
                w.findPending = 1;
            }
        }
        if (any) PlaySe(kTillSound + uint32_t(level), 1, 0);
        services->SpawnQueuedMoles();
        ++w.patternRow;
        if (w.patternRow < w.rows) {
            w.cellStep = 4;
            w.rowDelay = kRowDelay;
        } else {
            w.cellStep = 0;
        }
        break;
    }
    case 4:
        if (w.rowDelay > 0) --w.rowDelay;
        else w.cellStep = 3;
        break;
    case 5:
        if (MineDig(mapId, m_targetPoint)) PlaySe(kTillSound, 1, 0);
        w.cellStep = 0;
        break;
    default: break;
    }
    // 10.
    if (w.chargeTimer > 0) --w.chargeTimer;
    UpdateChargeEffects();
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}
