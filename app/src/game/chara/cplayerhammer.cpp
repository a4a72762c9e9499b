// The hammer: charge while the tool button is held, strike on its release;
// the best grade's full charge strikes the whole map behind a fade.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "game/chara/ccharamng.h"
#include "game/chara/charaservices.h"
#include "game/chara/cplayer.h"
#include "render/fade/ctaskfade.h"
#include "render/model/cbone.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"

namespace {

constexpr int32_t kLevels = 7;
constexpr int16_t kChargeFrames = 30;
constexpr int16_t kRowDelay = 9;
constexpr int32_t kFarmMap = 2;
constexpr int32_t kHammerBase = 24;
constexpr int32_t kHammerSkill = 3;
constexpr int32_t kWholeMapHammer = 31;

constexpr uint32_t kWorkSound = 0x4000A;
constexpr uint32_t kStrikeSound = 0x40018;

struct MotionRow {
    int32_t start, hold, swing;
    bool restart;
    float workFrame;
};
constexpr std::array<MotionRow, kLevels> kHammerMotions = {{{77, 78, 79, true, 13.0f},
                                                            {80, 81, 82, true, 14.0f},
                                                            {83, 84, 85, true, 14.0f},
                                                            {84, 84, 85, false, 14.0f},
                                                            {84, 84, 85, false, 14.0f},
                                                            {84, 84, 85, false, 14.0f},
                                                            {84, 84, 85, false, 14.0f}}};
constexpr std::array<std::array<int16_t, 2>, kLevels> kHammerStamina = {
    {{-2, -10}, {-4, -20}, {-5, -25}, {-8, -40}, {-10, -50}, {-15, -75}, {-20, 0}}};
constexpr std::array<int32_t, 8> kLevelsByGrade = {1, 2, 3, 4, 5, 6, 6, 7};

struct HammerWork {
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
    int16_t workedCells;
    int16_t swingEffectDone;
    float previousFrame;
    uint8_t released;
};
static_assert(sizeof(HammerWork) <= CCharaBase::kStateWorkSize);

bool IsMineMap(int32_t map) { return map >= 61 && map <= 572; }

Eigen::Vector3f Facing(float yaw) { return {std::sin(yaw), 0.0f, std::cos(yaw)}; }

Eigen::Vector3f NodeWorld(CCharaBase* body, const char* name, const Eigen::Vector3f& fallback)
{
    const pel::CBone* bone = body != nullptr ? body->FindNode(name) : nullptr;
    return bone != nullptr ? Eigen::Vector3f(bone->m_world.block<3, 1>(0, 3)) : fallback;
}

} // namespace

void CPlayer::HammerState()
{
    HammerWork w;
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
    if (w.step >= 1 && w.step <= 3) w.facing = static_cast<int16_t>(AimTool(level));
    w.rows = level >= 5 ? 9 : 1;
    w.columns = level >= 5 ? 9 : 1;
    const int32_t half = w.columns / 2;
    const int32_t mapId = services->GetRuleMapId();
    const bool mine = IsMineMap(mapId);
    if (mapId == kFarmMap && w.step >= 1 && w.step <= 3 && m_targetCellValid != 0) {
        if (CCharaMng* mng = CCharaMng::GetInstance()) {
            if (level == 6) {
                mng->SetCursorVisible(false);
            } else {
                mng->ShowToolCursor(m_targetCell, {0, -half}, {w.rows - 1, half}, w.facing, false);
            }
        }
    }
    const MotionRow& row = kHammerMotions[static_cast<size_t>(level)];
    const auto swing = [&](bool wholeMap) {
        w.stateMotion = row.swing;
        PlayMotionEx(row.swing, false, 0.0f);
        w.step = wholeMap ? 5 : 4;
        ShowChargeBurst(level);
    };
    switch (w.step) {
    case 0: {
        const int32_t tool = services->GetEquippedToolId();
        m_activeToolId = AttachToolModel(tool);
        m_targetPoint = m_frontPoint;
        const int32_t grade = std::clamp(tool - kHammerBase, 0, 7);
        w.maxLevel = mine ? 1 : kLevelsByGrade[static_cast<size_t>(grade)];
        w.level = 0;
        w.chargeTimer = kChargeFrames;
        w.cellStep = 0;
        w.workedCells = 0;
        w.stateMotion = kHammerMotions[0].start;
        PlayMotionEx(w.stateMotion, false, 0.0f);
        SetMotionSpeed(1.0f);
        w.step = 1;
        break;
    }
    case 1:
        if (IsMotionPlaying(w.stateMotion)) break;
        if (w.released != 0) {
            swing(false);
        } else {
            w.stateMotion = row.hold;
            PlayMotionEx(row.hold, true, 0.0f);
            w.step = 2;
        }
        break;
    case 2:
        if (w.chargeTimer > 0) {
            if (w.released != 0) swing(false);
            break;
        }
        if (w.level < w.maxLevel - 1) {
            ++w.level;
            const MotionRow& raised = kHammerMotions[static_cast<size_t>(w.level)];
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
            swing(m_activeToolId == kWholeMapHammer && !mine);
            SetStateBit(kBitToolInUse);
        }
        break;
    case 4:
    case 5: {
        const float frame = GetMotionFrameOf(w.stateMotion);
        if (w.previousFrame < 3.0f && frame >= 3.0f && w.swingEffectDone == 0) {
            CCharaBase* body = m_bodyModel.get();
            const Eigen::Vector3f here(m_position.x, m_position.y, m_position.z);
            Eigen::Vector3f at = NodeWorld(body, "R_hand", here) + 4.0f * Facing(GetYaw());
            at.y() = NodeWorld(body, "R_shoulder", here).y() - 5.0f;
            SpawnEffectByName("cha_017_longiswing", at, Eigen::Vector3f(m_orientation[0], m_orientation[1], m_orientation[2]),
                              Eigen::Vector4f::Ones(), 1.0f);
            SetMotionSpeed(1.0f);
            w.swingEffectDone = 1;
        }
        w.previousFrame = frame;
        if (frame <= row.workFrame && IsMotionPlaying(w.stateMotion)) break;
        if (level > 0) pel::StartVibration(0, false, 20);
        PlaySe(kWorkSound, 1, 0);
        int32_t i = 0;
        int32_t j = 0;
        if (w.step == 5) {
            w.cellStep = 6;
        } else if (mine) {
            // A mine floor's rock breaks but is not counted.
            if (MineBreakRock(mapId, m_targetPoint)) PlaySe(kStrikeSound, 1, 0);
            w.cellStep = 0;
        } else if (FarmCellAt(m_targetPoint, i, j)) {
            w.cellStep = 1;
        } else {
            if (StrikeRockCell(mapId, m_targetPoint, level)) ++w.workedCells;
            w.cellStep = 0;
        }
        w.step = 11;
        break;
    }
    case 11:
        if (w.cellStep != 0 || IsMotionPlaying(w.stateMotion)) break;
        services->AddToolExperience(kHammerBase, w.workedCells > 0 ? 100 : 50);
        SpendStamina(kHammerStamina[static_cast<size_t>(level)][IsGradeFiveToolEquipped() ? 1 : 0], GetFatigueModifier());
        m_skillLevelPending = GrantPendingSkillLevel(kHammerSkill) ? 1 : 0;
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
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    switch (w.cellStep) {
    case 1:
        w.cellStep = 3;
        w.patternRow = 0;
        w.rowDelay = 0;
        break;
    case 3: {
        bool any = false;
        for (int32_t c = 0; c < w.columns; ++c) {
            const CellOffset turned = RotateCellOffset({w.patternRow, c - half}, w.facing);
            Eigen::Vector3f point = FarmCellCentre(m_targetCell.x + turned.x, m_targetCell.y + turned.y);
            point.y() = 1.0f;
            SpawnCellEffect(point, "cha_007_hammereffect", false);
            if (StrikeRockCell(mapId, point, level)) {
                ++w.workedCells;
                any = true;
            }
        }
        if (any) PlaySe(kStrikeSound + uint32_t(level), 1, 0);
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
    case 6:
        pel::StartScreenFadeEx(0, 10, 31, 31, 0);
        w.cellStep = 7;
        break;
    // Without a fade task there is nothing to wait for.
    case 7:
        if (fade == nullptr || (fade->IsDone() && fade->GetLevel() >= 1.0f)) w.cellStep = 8;
        break;
    case 8:
        if (StrikeWholeMap(mapId, level)) {
            ++w.workedCells;
            PlaySe(kStrikeSound + uint32_t(level), 1, 0);
        }
        pel::StartScreenFade(60);
        w.cellStep = 9;
        break;
    case 9:
        if (fade == nullptr || fade->IsDone()) w.cellStep = 0;
        break;
    default: break;
    }
    if (w.chargeTimer > 0) --w.chargeTimer;
    UpdateChargeEffects();
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}
