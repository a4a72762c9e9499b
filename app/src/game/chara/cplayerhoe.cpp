// The hoe: charge while the tool button is held, swing on its release,
// till the pattern of the level row by row, and the once-only find.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "game/chara/ccharamng.h"
#include "game/chara/ccommander.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/toolcharge.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

constexpr int32_t kHoeBase = 8;
constexpr int32_t kHoeSkill = 1;

constexpr int32_t kFindLiftMotion = 15;
constexpr int32_t kFindShowMotion = 27;
constexpr int32_t kFoundItemModel = 28;
constexpr int32_t kTreasureItem = 420;

constexpr ToolMotionTable kHoeMotions = {{{57, 58, 59, true, 13.0f},
                                          {60, 61, 62, true, 14.0f},
                                          {63, 64, 65, true, 14.0f},
                                          {64, 64, 65, false, 14.0f},
                                          {64, 64, 65, false, 14.0f},
                                          {64, 64, 65, false, 14.0f},
                                          {64, 64, 65, false, 14.0f}}};
constexpr ToolStaminaTable kHoeStamina = {
    {{-2, -10}, {-3, -15}, {-4, -20}, {-5, -25}, {-7, -35}, {-15, -75}, {-40, 0}}};
constexpr ToolKind kHoe = {kHoeBase, kHoeSkill, &kHoeMotions, &kHoeStamina, 1.0f};
// Levels 4 and 5 both reach 6 rows; what level 5 adds is width.
constexpr std::array<int16_t, kToolLevels> kHoeRows = {1, 2, 3, 4, 6, 6, 9};
// Bit c is column c - 7 across the facing.
constexpr std::array<int16_t, kToolLevels> kHoeColumns = {0x80, 0x80, 0x80, 0x80, 0x80, 0x3E0, 0xFF8};

// The work the hoe keeps in the state work area.
struct HoeWork {
    ToolCharge c;
    int16_t rows;
    int16_t columns;
    // The mask the row loop reads. It is copied from columns when the swing starts and again when
    // the rows start.
    int16_t workColumns;
    // Set while tilling but acted on only in step 11, so the find waits until all rows and the
    // swing are done.
    int16_t findPending;
    // Handle of the playing fanfare, which step 15 polls to learn when it ends.
    uint32_t fanfare;
};
static_assert(sizeof(HoeWork) <= CCharaBase::kStateWorkSize);

Eigen::Vector3f Facing(float yaw) { return {std::sin(yaw), 0.0f, std::cos(yaw)}; }

} // namespace

// Sets the target point and cell and returns the facing as direction bits, which the cell patterns
// are turned by.
int32_t CPlayer::AimTool(int32_t level)
{
    // Outside the slow walk the player first turns to the commander's reference yaw, so the aim
    // below starts from that.
    if (!TestStateBit(kBitSlowWalk) && m_commander != nullptr) SetYaw(m_commander->referenceYaw);
    int32_t facing = 0;
    float aim = GetYaw();
    // An uncharged tool aims along the exact yaw. A charged one snaps the aim to its direction, so
    // that the target point agrees with the facing its pattern is turned by.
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
    // Outside the farm cells the old target cell is kept, so check m_targetCellValid before
    // relying on it.
    if (m_targetCellValid != 0) m_targetCell = {i, j};
    return facing;
}

// Step runs the charge, swing and find show, while cellStep works the ground alongside it. Step 11
// waits for cellStep to return to 0 before it moves on.
void CPlayer::HoeState()
{
    HoeWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    ToolCharge& c = w.c;
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    CharaRecords* records = GetCharaRecords();
    // 1.-4.
    if (!BeginToolFrame(c)) return;
    const int32_t level = ToolLevelOf(c);
    // 5.
    w.rows = kHoeRows[static_cast<size_t>(level)];
    // A bit mask, not a count as the rows are. 0x80 is bit 7, the centre alone; 0x3E0 is bits 5 to
    // 9, offsets -2 to 2; 0xFF8 is bits 3 to 11, offsets -4 to 4.
    w.columns = kHoeColumns[static_cast<size_t>(level)];
    // 6.
    const int32_t mapId = mapQueries->GetRuleMapId();
    const bool mine = IsMineFloor(mapId);
    // 7.
    if (mapId == kToolFarmMap && c.step >= 1 && c.step <= 3) {
        if (CCharaMng* mng = CCharaMng::GetInstance()) {
            // The cursor's half width must match the column masks: 2 for level 5, 4 for level 6.
            const int32_t h = level == 5 ? 2 : level == 6 ? 4 : 0;
            mng->ShowToolCursor(m_targetCell, {0, -h}, {w.rows - 1, h}, c.facing, false);
        }
    }
    const ToolMotionRow& row = kHoeMotions[static_cast<size_t>(level)];
    // 8.
    const bool charging = c.step <= 3;
    if (charging) {
        if (StepToolCharge(c, kHoe) != ToolSwing::kNone) {
            c.stateMotion = row.swing;
            PlayMotionEx(row.swing, false, 0.0f);
            w.workColumns = w.columns;
            c.step = 4;
            ShowChargeBurst(level);
        }
    }
    // The swing starts next frame.
    switch (charging ? -1 : c.step) {
    case 4: {
        const float frame = GetMotionFrameOf(c.stateMotion);
        // The flag keeps the swing effect to one per use.
        if (CrossedFrame(c, frame, 7.0f) && c.swingEffectDone == 0) {
            SpawnLongSwing(7.0f);
            c.swingEffectDone = 1;
        }
        c.previousFrame = frame;
        // A motion that stops before its work frame still does its work, so the state cannot hang
        // here.
        if (frame > row.workFrame || !IsMotionPlaying(c.stateMotion)) {
            if (level > 0) pel::StartVibration(0, false, 20);
            PlaySe(SE_HOE + uint32_t(level), 1, 0);
            // With neither a farm cell nor a mine floor the cell work is skipped and step 11 waits
            // for the motion alone.
            c.cellStep = TargetOnFarmCell() || mine ? 1 : 0;
            c.step = 11;
        }
        break;
    }
    case 11:
        if (c.cellStep != 0 || IsMotionPlaying(c.stateMotion)) break;
        fieldWork->AddToolExperience(kHoeBase, c.workedCells > 0 ? 100 : 50);
        SpendToolStamina(kHoe, level);
        // The find leaves before EndToolUse, so step 17 has to do its own closing work.
        if (w.findPending == 1) {
            c.step = 13;
            break;
        }
        EndToolUse(kHoe);
        return;
    case 13:
        DetachToolModels();
        SetHeldItemModel(kFoundItemModel);
        // Kept because step 16 turns the player toward yaw 0, and step 17 turns back to this.
        m_savedRotation = m_orientation;
        c.stateMotion = kFindLiftMotion;
        PlayMotionEx(kFindLiftMotion, false, 0.3f);
        SetMotionSpeed(2.0f);
        PlaySe(SE_HOLD_UP, 1, 0);
        c.step = 14;
        break;
    case 14:
        if (IsMotionPlaying(kFindLiftMotion)) break;
        // The flag now serves as a countdown of ten frames, and in step 16 as the once-only mark
        // for the second sound.
        c.swingEffectDone = 10;
        w.fanfare = PlaySe(SE_FANFARE, 1, 0);
        c.step = 15;
        break;
    case 15: {
        if (c.swingEffectDone > 0) --c.swingEffectDone;
        pel::CCrossSound* sound = pel::GetSoundSystem();
        // Without a sound system the fanfare counts as over, so only the countdown holds the
        // player here.
        const bool playing = sound != nullptr && sound->IsPlayingHandle(w.fanfare);
        if (c.swingEffectDone == 0 && !playing) {
            c.stateMotion = kFindShowMotion;
            PlayMotionEx(kFindShowMotion, false, 0.3f);
            SetMotionSpeed(1.0f);
            PlaySe(SE_EAT, 1, 0);
            c.swingEffectDone = 0;
            c.step = 16;
        }
        break;
    }
    case 16: {
        // Covers a fifth of the remaining angle each frame, which slows the turn as it nears yaw
        // 0.
        SetYaw(GetYaw() + 0.2f * AngleDelta(GetYaw(), 0.0f));
        const float frame = GetMotionFrameOf(kFindShowMotion);
        const bool ended = !IsMotionPlaying(kFindShowMotion);
        if (c.swingEffectDone == 0 && (frame >= 35.0f || ended)) {
            PlaySe(SE_EAT, 1, 0);
            c.swingEffectDone = 1;
        }
        // A shorter motion still ends the show.
        if (frame >= 50.0f || ended) {
            ClearHeldItemModels();
            fieldWork->AddStaminaStep();
            fieldWork->ResetHeroGaugeAppear();
            c.step = 17;
        }
        break;
    }
    case 17: {
        const float saved = m_savedRotation[1];
        // A gap of 1.0 shrinks to 0.7, then 0.49, and after seven frames falls under the 0.1 at
        // which the step ends.
        SetYaw(GetYaw() + 0.3f * (saved - GetYaw()));
        if (std::fabs(saved - GetYaw()) > 0.1f) break;
        c.step = 12;
        m_heldCommonModel = -1;
        m_skillLevelPending = GrantPendingSkillLevel(kHoeSkill) ? 1 : 0;
        ClearStateBit(kBitToolInUse);
        // Once set, later tilling no longer marks a find as pending.
        fieldWork->SetFarmFindFlag();
        // The result state takes over if a found tool or a new skill level is still to be shown;
        // only the plain path goes idle and clears the active tool.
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
    switch (c.cellStep) {
    case 1:
        // The farm goes on to the rows and a mine to its single dig, in either case from the next
        // frame.
        c.cellStep = mine ? 5 : 3;
        w.workColumns = w.columns;
        c.patternRow = 0;
        c.rowDelay = 0;
        break;
    case 3: {
        bool any = false;
        for (int32_t col = 0; col < 15; ++col) {
            if ((w.workColumns & (1 << col)) == 0) continue;
            // The row counts away along the facing and bit 7 is the centre column, so bit 5
            // becomes offset -2.
            const CellOffset turned = RotateCellOffset({c.patternRow, col - 7}, c.facing);
            Eigen::Vector3f point = FarmCellCentre(m_targetCell.x + turned.x, m_targetCell.y + turned.y);
            point.y() = 1.0f;
            if (!IsWorkableFarmCell(point)) continue;
            const int32_t result = fieldWork->TillAt(kToolFarmMap, point.x(), point.z());
            // A result of 0 adds neither effect nor count, and a swing with no counted cell earns
            // 50 experience instead of 100.
            if (result == 0) continue;
            SpawnToolEffect(point, "cha_006_hoeeffect");
            ++c.workedCells;
            any = true;
            if (result == 2) {
                // A remainder of 0 gives 5 items and one of 15 gives 20.
                const int32_t times = records->RuntimeRand() % 16 + 5;
                for (int32_t k = 0; k < times; ++k) fieldWork->SpawnPopItem(kTreasureItem, point.x(), point.y(), point.z());
            } else if (result == 4 && !fieldWork->GetFarmFindFlag()) {
                w.findPending = 1;
            }
        }
        if (any) PlaySe(SE_HOE + uint32_t(level), 1, 0);
        fieldWork->SpawnQueuedMoles();
        NextToolRow(c, w.rows);
        break;
    }
    case 4: WaitToolRow(c); break;
    case 5:
        // A mine floor gets one dig at the target point whatever the level, and it does not raise
        // the count of worked cells.
        if (MineDig(mapId, m_targetPoint)) PlaySe(SE_HOE, 1, 0);
        c.cellStep = 0;
        break;
    default: break;
    }
    // 10.
    EndToolFrame(c);
    // Must come last, since changes made to the local copy after this would be lost.
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}
