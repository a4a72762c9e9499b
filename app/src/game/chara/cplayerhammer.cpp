// The hammer: charge while the tool button is held, strike on its release;
// the best grade's full charge strikes the whole map behind a fade.

#include <cstring>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/toolcharge.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

constexpr int32_t kHammerBase = 24;
constexpr int32_t kHammerSkill = 3;
constexpr int32_t kWholeMapHammer = 31;


// Indexed by the charge level. The rows for levels 3 to 6 are identical, so those levels differ in
// reach and cost but not in motion.
constexpr ToolMotionTable kHammerMotions = {{{77, 78, 79, true, 13.0f},
                                             {80, 81, 82, true, 14.0f},
                                             {83, 84, 85, true, 14.0f},
                                             {84, 84, 85, false, 14.0f},
                                             {84, 84, 85, false, 14.0f},
                                             {84, 84, 85, false, 14.0f},
                                             {84, 84, 85, false, 14.0f}}};
constexpr ToolStaminaTable kHammerStamina = {
    {{-2, -10}, {-4, -20}, {-5, -25}, {-8, -40}, {-10, -50}, {-15, -75}, {-20, 0}}};
constexpr ToolKind kHammer = {kHammerBase, kHammerSkill, &kHammerMotions, &kHammerStamina, 1.0f};

// Lives as raw bytes in the state work area between frames, so it must stay trivially copyable and
// within the size asserted below.
struct HammerWork {
    ToolCharge c;
    int16_t rows;
    int16_t columns;
};
static_assert(sizeof(HammerWork) <= CCharaBase::kStateWorkSize);

} // namespace

// Each call is one frame. The step drives the charge and swing, and the cell step drives the work
// on the ground; both are kept in the work that is loaded here and saved at the end.
void CPlayer::HammerState()
{
    HammerWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    ToolCharge& c = w.c;
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    if (!BeginToolFrame(c)) return;
    const int32_t level = ToolLevelOf(c);
    // Levels 5 and 6 cover 9 by 9 cells, lower ones a single cell. Half is then 4 or 0, which
    // centres the columns on the target.
    w.rows = level >= 5 ? 9 : 1;
    w.columns = level >= 5 ? 9 : 1;
    const int32_t half = w.columns / 2;
    const int32_t mapId = mapQueries->GetRuleMapId();
    const bool mine = IsMineFloor(mapId);
    if (mapId == kToolFarmMap && c.step >= 1 && c.step <= 3 && m_targetCellValid != 0) {
        if (CCharaMng* mng = CCharaMng::GetInstance()) {
            // Level 6 hides the cursor instead of drawing a pattern.
            if (level == 6) {
                mng->SetCursorVisible(false);
            } else {
                mng->ShowToolCursor(m_targetCell, {0, -half}, {w.rows - 1, half}, c.facing, false);
            }
        }
    }
    const ToolMotionRow& row = kHammerMotions[static_cast<size_t>(level)];
    // Taken before the step can change, so a swing begun in this frame reaches the switch below
    // only in the next one.
    const bool charging = c.step <= 3;
    if (charging) {
        const ToolSwing swing = StepToolCharge(c, kHammer);
        if (swing != ToolSwing::kNone) {
            c.stateMotion = row.swing;
            PlayMotionEx(row.swing, false, 0.0f);
            // Only a full charge with tool 31 outside a mine goes to step 5; every other swing
            // goes to step 4.
            c.step = swing == ToolSwing::kFull && m_activeToolId == kWholeMapHammer && !mine ? 5 : 4;
            ShowChargeBurst(level);
        }
    }
    switch (charging ? -1 : c.step) {
    case 4:
    case 5: {
        // Until the work frame is reached, nothing is struck and the step stays as it is.
        if (!ReachToolWorkFrame(c, row, level, SE_SICKLE)) break;
        if (mine) {
            // A mine floor's rock breaks but is not counted.
            if (MineBreakRock(mapId, m_targetPoint)) PlaySe(SE_HAMMER, 1, 0);
            c.cellStep = 0;
        } else if (TargetOnFarmCell()) {
            // On the farm the strike is handed to the row steps below, which begin in this same
            // frame; off the farm one rock cell is struck at once.
            c.cellStep = 1;
        } else {
            if (StrikeRockCell(mapId, m_targetPoint, level)) ++c.workedCells;
            c.cellStep = 0;
        }
        c.step = 11;
        break;
    }
    case 11:
        // The tool is not put away until both the cell work and the swing motion are over.
        if (c.cellStep != 0 || IsMotionPlaying(c.stateMotion)) break;
        fieldWork->AddToolExperience(kHammerBase, c.workedCells > 0 ? 100 : 50);
        SpendToolStamina(kHammer, level);
        EndToolUse(kHammer);
        // Leaves without saving the work, as the use of the tool is finished.
        return;
    default: break;
    }
    switch (c.cellStep) {
    case 1: StartToolRows(c); break;
    case 3: {
        bool any = false;
        for (int32_t col = 0; col < w.columns; ++col) {
            // With 9 columns, col runs 0 to 8 and gives offsets -4 to 4 across the facing.
            const CellOffset turned = RotateCellOffset({c.patternRow, col - half}, c.facing);
            Eigen::Vector3f point = FarmCellCentre(m_targetCell.x + turned.x, m_targetCell.y + turned.y);
            point.y() = 1.0f;
            // The effect appears on each cell of the row, with or without a rock; the sound plays
            // once for the row, and only if something was struck.
            SpawnCellEffect(point, "cha_007_hammereffect", false);
            if (StrikeRockCell(mapId, point, level)) {
                ++c.workedCells;
                any = true;
            }
        }
        if (any) PlaySe(SE_HAMMER + uint32_t(level), 1, 0);
        NextToolRow(c, w.rows);
        break;
    }
    case 4: WaitToolRow(c); break;
    default:
        RunWholeMapSteps(c, [&] {
            if (StrikeWholeMap(mapId, level)) {
                // A strike on the whole map adds one to the count, however many rocks it reached.
                ++c.workedCells;
                PlaySe(SE_HAMMER + uint32_t(level), 1, 0);
            }
        });
        break;
    }
    EndToolFrame(c);
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}
