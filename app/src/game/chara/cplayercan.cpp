// The watering can: charge while the tool button is held, pour on its
// release row by row until the water runs out; and the refill at water.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/ccharamng.h"
#include "game/chara/charaservices.h"
#include "game/chara/cplayer.h"
#include "render/model/cbone.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"

namespace {

constexpr int32_t kLevels = 7;
constexpr int16_t kChargeFrames = 30;
constexpr int16_t kRowDelay = 9;
constexpr int32_t kFarmMap = 2;
constexpr int32_t kCanBase = 32;
constexpr int32_t kCanSkill = 4;
constexpr float kCanReach = 8.5f;

constexpr uint32_t kPourSound = 0x40026;
constexpr uint32_t kRefillSound = 0x4002D;
constexpr int32_t kRefillMotion = 96;
constexpr float kPourEffectFrame = 20.0f;

struct MotionRow {
    int32_t start, hold, swing;
    bool restart;
};
constexpr std::array<MotionRow, kLevels> kCanMotions = {{{87, 88, 89, true},
                                                         {90, 91, 92, true},
                                                         {93, 94, 95, true},
                                                         {94, 94, 95, false},
                                                         {94, 94, 95, false},
                                                         {94, 94, 95, false},
                                                         {94, 94, 95, false}}};
constexpr std::array<std::array<int16_t, 2>, kLevels> kCanStamina = {
    {{-2, -10}, {-4, -20}, {-6, -30}, {-8, -40}, {-10, -50}, {-15, -75}, {-20, 0}}};
constexpr std::array<int16_t, kLevels> kCanRows = {1, 1, 2, 3, 3, 6, 9};
constexpr std::array<int16_t, kLevels> kCanColumns = {1, 3, 3, 3, 5, 9, 9};
constexpr std::array<int32_t, 8> kLevelsByGrade = {1, 2, 3, 4, 5, 6, 6, 7};

struct CanWork {
    int16_t step;
    int16_t cellStep;
    int32_t stateMotion;
    int32_t maxLevel;
    int16_t level;
    int16_t chargeTimer;
    int16_t rows;
    int16_t columns;
    int16_t patternRow;
    int16_t rowDelay;
    int16_t facing;
    int16_t wateredCells;
    int16_t waterUsed;
    int16_t waterAtPour;
    int16_t pourEffectDone;
    uint8_t released;
    uint8_t targetOnGrid;
    pel::CTPeater* pourEffect;
};
static_assert(sizeof(CanWork) <= CCharaBase::kStateWorkSize);

bool IsMineMap(int32_t map) { return map >= 61 && map <= 572; }

} // namespace

void CPlayer::WateringState()
{
    CanWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    CharaServices* services = GetCharaServices();
    services->ClearActionGuide();
    if (w.step <= 3 && (pel::IsButtonTrigger(kButtonStow) || TakePendingForcedEvent())) {
        ClearChargeEffects();
        ClearStateBit(kBitToolInUse);
        BackToIdle();
        m_activeToolId = kNoTool;
        DetachToolModels();
        return;
    }
    if (w.released == 0 && !pel::IsButtonHold(kButtonTool)) w.released = 1;
    int32_t ownI = 0;
    int32_t ownJ = 0;
    if (FarmCellAt(Eigen::Vector3f(m_position.x, m_position.y, m_position.z), ownI, ownJ)) m_ownCell = {ownI, ownJ};
    const int32_t level = std::clamp<int32_t>(w.level, 0, kLevels - 1);
    if (w.step >= 1 && w.step <= 3) {
        w.facing = static_cast<int16_t>(AimTool(level));
        w.targetOnGrid = m_targetCellValid != 0 ? 1 : 0;
    }
    w.rows = kCanRows[static_cast<size_t>(level)];
    w.columns = kCanColumns[static_cast<size_t>(level)];
    const int32_t mapId = services->GetRuleMapId();
    const int32_t half = w.columns / 2;
    // The cursor stays through the pour.
    if (mapId == kFarmMap && w.step >= 1 && w.step <= 4) {
        if (CCharaMng* mng = CCharaMng::GetInstance()) {
            mng->ShowToolCursor(m_targetCell, {0, -half}, {w.rows - 1, w.columns - 1 - half}, w.facing, false);
        }
    }
    const MotionRow& row = kCanMotions[static_cast<size_t>(level)];
    const auto swing = [&] {
        w.stateMotion = row.swing;
        PlayMotionEx(row.swing, false, 0.0f);
        if (level == 0) SetMotionSpeed(3.0f);
        PlaySe(kPourSound + uint32_t(level), 1, 0);
        w.waterAtPour = static_cast<int16_t>(std::clamp(services->GetCanWater(m_activeToolId), 0, 0x7FFF));
        w.step = 4;
        ShowChargeBurst(level);
    };
    switch (w.step) {
    case 0: {
        const int32_t tool = services->GetEquippedToolId();
        m_activeToolId = AttachToolModel(tool);
        m_targetPoint = m_frontPoint;
        const int32_t grade = std::clamp(tool - kCanBase, 0, 7);
        w.maxLevel = IsMineMap(mapId) ? 1 : kLevelsByGrade[static_cast<size_t>(grade)];
        w.level = 0;
        w.chargeTimer = kChargeFrames;
        w.cellStep = 0;
        w.wateredCells = 0;
        w.waterUsed = 0;
        w.pourEffect = nullptr;
        w.stateMotion = kCanMotions[0].start;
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
            const MotionRow& raised = kCanMotions[static_cast<size_t>(w.level)];
            if (raised.restart) {
                w.stateMotion = raised.start;
                PlayMotionEx(raised.start, false, 0.0f);
                SetMotionSpeed(1.0f);
                w.step = 1;
            }
            ShowChargeLevel(w.level);
        }
        w.chargeTimer = kChargeFrames;
        if (w.level >= w.maxLevel - 1) w.step = 3;
        break;
    case 3:
        if (w.released != 0) {
            swing();
            SetStateBit(kBitToolInUse);
        }
        break;
    case 4: {
        const bool ended = !IsMotionPlaying(w.stateMotion);
        if (w.pourEffectDone == 0 && (GetMotionFrameOf(w.stateMotion) >= kPourEffectFrame || ended)) {
            if (m_showerPoint != nullptr) {
                const Eigen::Vector3f at = m_showerPoint->m_world.block<3, 1>(0, 3);
                w.pourEffect = SpawnEffectByName("cha_010_watering", at, Eigen::Vector3f(0.0f, GetYaw(), 0.0f),
                                                 Eigen::Vector4f::Ones(), 1.0f);
            }
            if (level > 0) pel::StartVibration(0, false, 20);
            w.pourEffectDone = 1;
        }
        if (!ended) break;
        if (w.targetOnGrid != 0) {
            w.cellStep = 1;
        } else {
            // Off the grid the whole pattern's water is still spent.
            w.waterUsed = static_cast<int16_t>(w.rows * w.columns);
            w.cellStep = 0;
        }
        w.step = 11;
        break;
    }
    case 11:
        if (w.cellStep != 0 || IsMotionPlaying(w.stateMotion)) break;
        services->AddToolExperience(kCanBase, w.wateredCells > 0 ? 100 : 50);
        services->UseCanWater(w.waterUsed, m_activeToolId);
        SpendStamina(kCanStamina[static_cast<size_t>(level)][IsGradeFiveToolEquipped() ? 1 : 0], GetFatigueModifier());
        m_skillLevelPending = GrantPendingSkillLevel(kCanSkill) ? 1 : 0;
        ClearStateBit(kBitToolInUse);
        if (m_toolFoundPending != 0 || m_skillLevelPending != 0) {
            ChangePlayerState(&CPlayer::ToolResultState);
        } else {
            BackToIdle();
            m_activeToolId = kNoTool;
            DetachToolModels();
        }
        return;
    default: break;
    }
    switch (w.cellStep) {
    case 1:
        w.cellStep = 3;
        w.patternRow = 0;
        w.rowDelay = 0;
        break;
    case 3: {
        for (int32_t c = 0; c < w.columns && w.waterUsed < w.waterAtPour; ++c) {
            const CellOffset turned = RotateCellOffset({w.patternRow, c - half}, w.facing);
            Eigen::Vector3f point = FarmCellCentre(m_targetCell.x + turned.x, m_targetCell.y + turned.y);
            point.y() = 1.0f;
            if (services->WaterAt(kFarmMap, point.x(), point.z())) ++w.wateredCells;
            SpawnCellEffect(point, "cha_028_waterdrop", false);
            ++w.waterUsed;
        }
        PlaySe(kPourSound, 1, 0);
        ++w.patternRow;
        if (w.patternRow < w.rows && w.waterUsed < w.waterAtPour) {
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
    default: break;
    }
    // The pour follows the can's spout while it lives.
    if (w.pourEffect != nullptr) {
        if (!IsLiveEffect(services->GetCommonEffectMng(), w.pourEffect)) {
            w.pourEffect = nullptr;
        } else if (m_showerPoint != nullptr) {
            w.pourEffect->basePosition = m_showerPoint->m_world.block<3, 1>(0, 3);
        }
    }
    if (w.chargeTimer > 0) --w.chargeTimer;
    UpdateChargeEffects();
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

void CPlayer::RefillCanState()
{
    CharaServices* services = GetCharaServices();
    const auto end = [&] {
        BackToIdle();
        m_activeToolId = kNoTool;
        DetachToolModels();
        ClearStateBit(kBitToolInUse);
    };
    int16_t step = 0;
    std::memcpy(&step, m_stateWork.data(), sizeof step);
    if (step == 0) {
        const float yaw = GetYaw();
        const float x = m_position.x + kCanReach * std::sin(yaw);
        const float z = m_position.z + kCanReach * std::cos(yaw);
        if (!services->IsWaterAt(x, z)) {
            end();
            return;
        }
        SetStateBit(kBitToolInUse);
        m_activeToolId = AttachToolModel(services->GetEquippedToolId());
        PlayMotionEx(kRefillMotion, false, 0.0f);
        SetMotionSpeed(1.0f);
        PlaySe(kRefillSound, 1, 0);
        step = 1;
        std::memcpy(m_stateWork.data(), &step, sizeof step);
        return;
    }
    if (IsMotionPlaying(kRefillMotion)) return;
    services->FillCan(m_activeToolId);
    end();
}
