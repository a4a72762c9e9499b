// The sickle: charge while the tool button is held, cut on the end of the
// swing in rings around the player; the top levels spin and slash.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/toolcharge.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

constexpr int32_t kSickleBase = 0;
constexpr int32_t kSickleSkill = 0;

// Levels 4 and up chain these three: 52 for the swing, 53 for one spin or more, then 54 to come
// out of the spin.
constexpr int32_t kSpinSwingMotion = 52;
constexpr int32_t kSpinMotion = 53;
constexpr int32_t kSpinEndMotion = 54;
constexpr float kSpinSpeed = 2.2f;
constexpr float kSpinEndFrame = 12.0f;
constexpr int32_t kFirstSpinLevel = 4;

// The sickle works at the end of its swing: the work frames go unused.
constexpr ToolMotionTable kSickleMotions = {{{40, 41, 42, true, 13.0f},
                                             {44, 45, 46, true, 14.0f},
                                             {48, 49, 50, true, 14.0f},
                                             {49, 49, 50, false, 14.0f},
                                             {49, 49, 50, false, 14.0f},
                                             {49, 49, 50, false, 14.0f},
                                             {49, 49, 50, false, 14.0f}}};
constexpr ToolStaminaTable kSickleStamina = {
    {{-2, -10}, {-3, -15}, {-5, -25}, {-7, -35}, {-10, -50}, {-15, -75}, {-20, 0}}};
constexpr ToolKind kSickle = {kSickleBase, kSickleSkill, &kSickleMotions, &kSickleStamina, 1.2f};
// Rows or rings cut at each level, also used for the cursor. From level 3 the cursor reaches rings
// - 1 cells each way, so 2 gives 3 x 3 and 5 gives 9 x 9.
constexpr std::array<int16_t, kToolLevels> kSickleRings = {1, 1, 2, 2, 3, 4, 5};

// Lives in m_stateWork between frames and is moved with memcpy, so it must stay trivially
// copyable. The state does not own spinEffect: the effect manager may delete it, so it is checked
// for life before use.
struct SickleWork {
    ToolCharge c;
    int16_t rings;
    int16_t spinsLeft;
    pel::CTPeater* spinEffect;
};
static_assert(sizeof(SickleWork) <= CCharaBase::kStateWorkSize);

} // namespace

// Two step machines share each frame. c.step runs the motions: up to 3 charging, 4 the swing, 6
// and 7 the spins, 11 the wait for the end. c.cellStep runs the cutting, and begins only once the
// swing is over. Both work on a local copy that must be written back at the bottom to last into
// the next frame.
void CPlayer::SickleState()
{
    SickleWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    ToolCharge& c = w.c;
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    CharaRecords* records = GetCharaRecords();
    // Leaving here skips the copy back, so changes made to the local work this frame are dropped.
    if (!BeginToolFrame(c)) return;
    const int32_t level = ToolLevelOf(c);
    // Looked up again each frame, because the level can still rise while charging.
    w.rings = kSickleRings[static_cast<size_t>(level)];
    const int32_t mapId = mapQueries->GetRuleMapId();
    if (mapId == kToolFarmMap && c.step >= 1 && c.step <= 3) {
        if (CCharaMng* mng = CCharaMng::GetInstance()) {
            const int32_t r = w.rings - 1;
            // Offsets are given as ahead, then across, and are turned to the facing. Level 0 marks
            // the target cell alone, level 1 three cells across it, and level 2 the player's own
            // row and the next, three cells wide.
            if (level <= 1) {
                const int32_t h = level;
                mng->ShowToolCursor(m_targetCell, {0, -h}, {0, h}, c.facing, false);
            } else if (level == 2) {
                mng->ShowToolCursor(m_ownCell, {0, -1}, {1, 1}, c.facing, false);
            } else {
                mng->ShowToolCursor(m_ownCell, {-r, -r}, {r, r}, c.facing, false);
            }
        }
    }
    const bool spinLevel = level >= kFirstSpinLevel;
    // Starts one slash and remembers it in place of the last one. The size grows with the level:
    // 1.2 at level 4, 1.6 at level 5 and 2.0 at level 6.
    const auto spinEffect = [&] {
        w.spinEffect = SpawnTintedEffect("cha_027_kamarot",
                                         Eigen::Vector3f(m_position.x, m_position.y + 4.0f, m_position.z),
                                         Eigen::Vector3f::Zero(), float(level - 3) * 0.4f + 0.8f);
    };
    // Taken before the charge is stepped. On the frame that sets step 4 the switch below still
    // gets -1, so the swing is first looked at one frame after its motion was started.
    const bool charging = c.step <= 3;
    if (charging) {
        const ToolSwing swing = StepToolCharge(c, kSickle);
        if (swing != ToolSwing::kNone) {
            c.stateMotion = spinLevel ? kSpinSwingMotion : kSickleMotions[static_cast<size_t>(level)].swing;
            PlayMotionEx(c.stateMotion, false, 0.0f);
            // An earlier release keeps the speed the charge left.
            if (swing == ToolSwing::kFull) SetMotionSpeed(kSpinSpeed);
            if (level > 0) pel::StartVibration(0, false, 20);
            c.step = 4;
            // Called at level 0 too: no burst appears then, but the charge effects and the charge
            // sound are still cleared.
            ShowChargeBurst(level);
        }
    }
    switch (charging ? -1 : c.step) {
    case 4: {
        const float frame = GetMotionFrameOf(c.stateMotion);
        // Only the plain swings show this effect. The flag keeps it to one per use.
        if (level <= 3 && CrossedFrame(c, frame, 3.0f) && c.swingEffectDone == 0) {
            const float yaw = GetYaw();
            const Eigen::Vector3f at(m_position.x + 3.0f * std::sin(yaw), m_position.y + 4.5f,
                                     m_position.z + 3.0f * std::cos(yaw));
            SpawnEffectByName("cha_016_sideswing", at, Eigen::Vector3f(0.0f, yaw, std::numbers::pi_v<float>),
                              Eigen::Vector4f::Ones(), 1.0f);
            c.swingEffectDone = 1;
        }
        c.previousFrame = frame;
        // This leaves only the switch. The cell work, the effect and the copy back below still
        // run.
        if (IsMotionPlaying(c.stateMotion)) break;
        PlaySe(SE_SICKLE + uint32_t(level), 1, 0);
        // Off the farm grid this stays 0: nothing is cut and step 11 has no cells to wait for.
        // When it is 1, the second switch starts the rows in this same frame.
        c.cellStep = TargetOnFarmCell() ? 1 : 0;
        if (spinLevel) {
            c.stateMotion = kSpinMotion;
            PlayMotionEx(kSpinMotion, false, 0.1f);
            SetMotionSpeed(kSpinSpeed);
            // Counts the spins after the one just started. Level 4 gets 0 and spins once; level 6
            // gets 2, so motion 53 plays three times before the end motion.
            w.spinsLeft = static_cast<int16_t>(level - kFirstSpinLevel);
            spinEffect();
            c.step = 6;
        } else {
            c.step = 11;
        }
        break;
    }
    case 6:
        if (IsMotionPlaying(kSpinMotion)) break;
        if (w.spinsLeft > 0) {
            PlayMotionEx(kSpinMotion, false, 0.0f);
            SetMotionSpeed(kSpinSpeed);
            spinEffect();
            c.step = 7;
        } else {
            c.stateMotion = kSpinEndMotion;
            PlayMotionEx(kSpinEndMotion, false, 0.1f);
            SetMotionSpeed(kSpinSpeed);
            SetMotionFrame(kSpinEndFrame);
            spinEffect();
            c.step = 11;
        }
        --w.spinsLeft;
        break;
    // Puts a frame between restarting the spin motion and asking again whether it has ended.
    case 7: c.step = 6; break;
    case 11:
        // The use ends only when the rows are done and the motion is over. For levels 0 to 3
        // stateMotion is the finished swing, so only the rows can hold it up.
        if (c.cellStep != 0 || IsMotionPlaying(c.stateMotion)) break;
        // Even a swing that cut nothing earns half the experience.
        fieldWork->AddToolExperience(kSickleBase, c.workedCells > 0 ? 100 : 50);
        SpendToolStamina(kSickle, level);
        EndToolUse(kSickle);
        return;
    default: break;
    }
    switch (c.cellStep) {
    case 1: StartToolRows(c); break;
    case 3: {
        // Takes an absolute farm cell and counts it only if something was cut there; workedCells
        // later decides the experience.
        const auto cut = [&](CellOffset cell) {
            Eigen::Vector3f point = FarmCellCentre(cell.x, cell.y);
            point.y() = 1.0f;
            if (CutGrassAt(point)) ++c.workedCells;
        };
        const int32_t r = c.patternRow;
        if (level == 0) {
            if (CutGrassAt(m_targetPoint)) ++c.workedCells;
        } else if (level <= 2) {
            // Three cells across: at the target, or on the own row and the
            // one ahead.
            const CellOffset from = level == 1 ? m_targetCell : m_ownCell;
            for (int32_t col = -1; col <= 1; ++col) {
                // At level 2, row 1 gives (1,-1), (1,0) and (1,1), which are then turned to the
                // facing to lie ahead of the player.
                const CellOffset turned = RotateCellOffset({r, col}, c.facing);
                cut({from.x + turned.x, from.y + turned.y});
            }
        } else {
            // The square ring whose larger offset is r.
            for (int32_t dz = -r; dz <= r; ++dz) {
                for (int32_t dx = -r; dx <= r; ++dx) {
                    // Ring 0 is the player's own cell, ring 1 the 8 cells around it and ring 2 the
                    // next 16, so no cell is cut twice.
                    if (std::max(std::abs(dx), std::abs(dz)) == r) cut({m_ownCell.x + dx, m_ownCell.y + dz});
                }
            }
        }
        NextToolRow(c, w.rings);
        break;
    }
    case 4: WaitToolRow(c); break;
    default: break;
    }
    // The spin's slash runs at twice its pace.
    if (w.spinEffect != nullptr && (c.step == 6 || c.step == 7 || c.step == 11)) {
        // The effect may have ended on its own. Dropping the dead pointer keeps later frames from
        // touching it.
        if (IsLiveEffect(records->GetCommonEffectMng(), w.spinEffect)) w.spinEffect->Advance(1.0f);
        else w.spinEffect = nullptr;
    }
    EndToolFrame(c);
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}
