// The axe: charge while the tool button is held, chop on its release; the
// best grades' full charge chops the whole map behind a fade, and the
// wearing grade gives way to its successor after its fiftieth use.

#include <cstring>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/toolcharge.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Runs the axe as a per-frame step machine over a record kept in the player's state bytes. Steps
// up to 3 charge the tool, steps 4 and 5 wait for the frame on which the blow lands, and step 11
// waits for the motion and the cell work before settling experience and stamina. A second counter,
// cellStep, runs beside the main step and spreads the chopping over later frames. The record is
// copied out first and written back last, so an early return drops changes made to the copy.
constexpr int32_t kAxeBase = 16;
constexpr int32_t kAxeSkill = 2;
constexpr int32_t kFirstWholeMapAxe = 21;
constexpr int32_t kLastWholeMapAxe = 23;
constexpr int32_t kWearingAxe = 21;
constexpr int32_t kWearingAxeSuccessor = 22;
constexpr int32_t kAxeWornScript = 1456;


constexpr ToolMotionTable kAxeMotions = {{{67, 68, 69, true, 13.0f},
                                          {70, 71, 72, true, 14.0f},
                                          {73, 74, 75, true, 14.0f},
                                          {74, 74, 75, false, 14.0f},
                                          {74, 74, 75, false, 14.0f},
                                          {74, 74, 75, false, 14.0f},
                                          {74, 74, 75, false, 14.0f}}};
// Level 6 costs less than level 5.
constexpr ToolStaminaTable kAxeStamina = {
    {{-2, -10}, {-4, -20}, {-5, -25}, {-8, -40}, {-10, -50}, {-20, -100}, {-10, 0}}};
constexpr ToolKind kAxe = {kAxeBase, kAxeSkill, &kAxeMotions, &kAxeStamina, 1.0f};

struct AxeWork {
    ToolCharge c;
};
// The record is copied into the fixed-size state bytes with memcpy, so a field added to it must
// still fit.
static_assert(sizeof(AxeWork) <= CCharaBase::kStateWorkSize);

} // namespace

void CPlayer::AxeState()
{
    AxeWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    ToolCharge& c = w.c;
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    if (!BeginToolFrame(c)) return;
    // Read before the charge step below, so this frame's cursor, motion row, burst and chops share
    // one level.
    const int32_t level = ToolLevelOf(c);
    const int32_t mapId = mapQueries->GetRuleMapId();
    const bool mine = IsMineFloor(mapId);
    if (mapId == kToolFarmMap && c.step >= 1 && c.step <= 3) {
        if (CCharaMng* mng = CCharaMng::GetInstance()) {
            if (level >= 5) mng->SetCursorVisible(false);
            else mng->ShowToolCursor(m_targetCell, {0, 0}, {0, 0}, c.facing, false);
        }
    }
    const ToolMotionRow& row = kAxeMotions[static_cast<size_t>(level)];
    const bool charging = c.step <= 3;
    if (charging) {
        const ToolSwing swing = StepToolCharge(c, kAxe);
        if (swing != ToolSwing::kNone) {
            c.stateMotion = row.swing;
            PlayMotionEx(row.swing, false, 0.0f);
            // Needs a full charge, a floor outside the mine and a tool from 21 to 23: a full
            // charge with tool 22 gives step 5, with tool 20 or in the mine step 4.
            const bool wholeMap = swing == ToolSwing::kFull && !mine && m_activeToolId >= kFirstWholeMapAxe &&
                                  m_activeToolId <= kLastWholeMapAxe;
            c.step = wholeMap ? 5 : 4;
            ShowChargeBurst(level);
        }
    }
    // A frame that was charging passes -1, so a swing chosen just above waits until the next frame
    // before its blow is tested.
    switch (charging ? -1 : c.step) {
    case 4:
    case 5: {
        if (!ReachToolWorkFrame(c, row, level, SE_SICKLE)) break;
        SwingAtFieldObjects(level);
        // On a farm cell the work is handed to cellStep and done in rows; elsewhere the one cell
        // at the target point is chopped at once.
        if (TargetOnFarmCell()) {
            c.cellStep = 1;
        } else {
            if (ChopWoodCell(mapId, m_targetPoint, level)) ++c.workedCells;
            c.cellStep = 0;
        }
        c.step = 11;
        break;
    }
    case 11: {
        // The use is settled once, after both the cell work and the swing motion have finished.
        if (c.cellStep != 0 || IsMotionPlaying(c.stateMotion)) break;
        fieldWork->AddToolExperience(kAxeBase, c.workedCells > 0 ? 100 : 50);
        SpendToolStamina(kAxe, level);
        // Read before EndToolUse, so the test refers to the tool that made this swing.
        const bool wearing = rucksack->GetEquippedToolId() == kWearingAxe;
        if (EndToolUse(kAxe) || !wearing) return;
        // The wearing grade's fiftieth use hands over to its successor.
        if (rucksack->CountToolUse(kWearingAxe)) {
            rucksack->ReplaceEquippedTool(kWearingAxeSuccessor);
            rucksack->RefreshEquipPanel();
            mapObjects->QueueEventScript(kAxeWornScript, 0, 0);
        }
        return;
    }
    default: break;
    }
    switch (c.cellStep) {
    case 1: StartToolRows(c); break;
    case 3: {
        Eigen::Vector3f point = FarmCellCentre(m_targetCell.x, m_targetCell.y);
        point.y() = 1.0f;
        if (ChopWoodCell(mapId, point, level)) {
            ++c.workedCells;
            PlaySe(SE_AXE + uint32_t(level), 1, 0);
        }
        NextToolRow(c, 1);
        break;
    }
    case 4: WaitToolRow(c); break;
    default:
        // Also reached with cellStep 0, on frames with no row work; the lambda holds the chop
        // itself, and RunWholeMapSteps decides when to call it.
        RunWholeMapSteps(c, [&] {
            const bool hit = ChopWholeMap(mapId, level);
            SwingAtFieldObjects(level);
            if (hit) {
                ++c.workedCells;
                PlaySe(SE_AXE + uint32_t(level), 1, 0);
            }
        });
        break;
    }
    EndToolFrame(c);
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}
