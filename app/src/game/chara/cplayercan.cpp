// The watering can: charge while the tool button is held, pour on its
// release row by row until the water runs out; and the refill at water.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/toolcharge.h"
#include "render/model/cbone.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

constexpr int32_t kCanBase = 32;
constexpr int32_t kCanSkill = 4;
constexpr float kCanReach = 8.5f;

constexpr int32_t kRefillMotion = 96;
constexpr float kPourEffectFrame = 20.0f;

// The can works at the end of its motion: the work frames go unused.
constexpr ToolMotionTable kCanMotions = {{{87, 88, 89, true, 13.0f},
                                          {90, 91, 92, true, 14.0f},
                                          {93, 94, 95, true, 14.0f},
                                          {94, 94, 95, false, 14.0f},
                                          {94, 94, 95, false, 14.0f},
                                          {94, 94, 95, false, 14.0f},
                                          {94, 94, 95, false, 14.0f}}};
constexpr ToolStaminaTable kCanStamina = {
    {{-2, -10}, {-4, -20}, {-6, -30}, {-8, -40}, {-10, -50}, {-15, -75}, {-20, 0}}};
constexpr ToolKind kCan = {kCanBase, kCanSkill, &kCanMotions, &kCanStamina, 1.0f};
// Rows and columns are read with the same level: level 0 waters 1 x 1 cell, level 4 waters 3 x 5 =
// 15 and level 6 waters 9 x 9 = 81.
constexpr std::array<int16_t, kToolLevels> kCanRows = {1, 1, 2, 3, 3, 6, 9};
constexpr std::array<int16_t, kToolLevels> kCanColumns = {1, 3, 3, 3, 5, 9, 9};

// Copied byte by byte to and from m_stateWork, so its members must stay trivially copyable and
// within the size checked below.
struct CanWork {
    ToolCharge c;
    int16_t rows;
    int16_t columns;
    int16_t wateredCells;
    int16_t waterUsed;
    // The water in the can when the button is released. The rows stop once waterUsed reaches it;
    // the can itself is charged once, at the end.
    int16_t waterAtPour;
    // Follows the target cell during steps 1 to 3 and is frozen once the pour begins.
    uint8_t targetOnGrid;
    pel::CTPeater* pourEffect;
};
static_assert(sizeof(CanWork) <= CCharaBase::kStateWorkSize);

} // namespace

// Runs once per frame on a local copy of the work. The copy back at the end carries the progress
// to the next frame, and the early returns skip it.
void CPlayer::WateringState()
{
    CanWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    ToolCharge& c = w.c;
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    CharaRecords* records = GetCharaRecords();
    if (!BeginToolFrame(c)) return;
    if (c.step >= 1 && c.step <= 3) w.targetOnGrid = m_targetCellValid != 0 ? 1 : 0;
    const int32_t level = ToolLevelOf(c);
    w.rows = kCanRows[static_cast<size_t>(level)];
    w.columns = kCanColumns[static_cast<size_t>(level)];
    const int32_t mapId = mapQueries->GetRuleMapId();
    // Centres the pattern across the facing: 5 columns give half = 2 and offsets -2 to 2.
    const int32_t half = w.columns / 2;
    // The cursor stays through the pour.
    if (mapId == kToolFarmMap && c.step >= 1 && c.step <= 4) {
        if (CCharaMng* mng = CCharaMng::GetInstance()) {
            mng->ShowToolCursor(m_targetCell, {0, -half}, {w.rows - 1, w.columns - 1 - half}, c.facing, false);
        }
    }
    const ToolMotionRow& row = kCanMotions[static_cast<size_t>(level)];
    // Taken before StepToolCharge can move the step to 4. The switch below then gets -1, and the
    // pour is first handled on the next frame.
    const bool charging = c.step <= 3;
    if (charging && StepToolCharge(c, kCan) != ToolSwing::kNone) {
        c.stateMotion = row.swing;
        PlayMotionEx(row.swing, false, 0.0f);
        if (level == 0) SetMotionSpeed(3.0f);
        PlaySe(SE_POUR + uint32_t(level), 1, 0);
        // The count is kept in 16 bits, so 40000 would be held as 32767.
        w.waterAtPour = static_cast<int16_t>(std::clamp(rucksack->GetCanWater(m_activeToolId), 0, 0x7FFF));
        c.step = 4;
        ShowChargeBurst(level);
    }
    switch (charging ? -1 : c.step) {
    case 4: {
        const bool ended = !IsMotionPlaying(c.stateMotion);
        // The end of the motion counts too, so the effect still comes when the frame is not
        // reached. The flag keeps it to one per pour.
        if (c.swingEffectDone == 0 && (GetMotionFrameOf(c.stateMotion) >= kPourEffectFrame || ended)) {
            if (m_showerPoint != nullptr) {
                const Eigen::Vector3f at = m_showerPoint->m_world.block<3, 1>(0, 3);
                w.pourEffect = SpawnEffectByName("cha_010_watering", at, Eigen::Vector3f(0.0f, GetYaw(), 0.0f),
                                                 Eigen::Vector4f::Ones(), 1.0f);
            }
            if (level > 0) pel::StartVibration(0, false, 20);
            c.swingEffectDone = 1;
        }
        if (!ended) break;
        if (w.targetOnGrid != 0) {
            c.cellStep = 1;
        } else {
            // Off the grid the whole pattern's water is still spent.
            w.waterUsed = static_cast<int16_t>(w.rows * w.columns);
            c.cellStep = 0;
        }
        c.step = 11;
        break;
    }
    case 11:
        // Waits for both the row work and the motion to finish, since the water is settled once
        // for the whole pattern.
        if (c.cellStep != 0 || IsMotionPlaying(c.stateMotion)) break;
        // One cell that took water is enough for 100; a pour that wet nothing gives 50.
        fieldWork->AddToolExperience(kCanBase, w.wateredCells > 0 ? 100 : 50);
        rucksack->UseCanWater(w.waterUsed, m_activeToolId);
        SpendToolStamina(kCan, level);
        EndToolUse(kCan);
        return;
    default: break;
    }
    switch (c.cellStep) {
    case 1: StartToolRows(c); break;
    case 3: {
        // Water can run out within a row: with 5 columns and 7 units, row 0 takes five, row 1
        // takes two and the pour stops. A cell costs its unit even when WaterAt refuses it;
        // wateredCells counts the accepted ones.
        for (int32_t col = 0; col < w.columns && w.waterUsed < w.waterAtPour; ++col) {
            const CellOffset turned = RotateCellOffset({c.patternRow, col - half}, c.facing);
            Eigen::Vector3f point = FarmCellCentre(m_targetCell.x + turned.x, m_targetCell.y + turned.y);
            point.y() = 1.0f;
            if (rucksack->WaterAt(kToolFarmMap, point.x(), point.z())) ++w.wateredCells;
            SpawnCellEffect(point, "cha_028_waterdrop", false);
            ++w.waterUsed;
        }
        PlaySe(SE_POUR, 1, 0);
        NextToolRow(c, w.rows, w.waterUsed < w.waterAtPour);
        break;
    }
    case 4: WaitToolRow(c); break;
    default: break;
    }
    // The pour follows the can's spout while it lives.
    if (w.pourEffect != nullptr) {
        // The effect can end on its own, so the pointer is checked against the manager before it
        // is touched.
        if (!IsLiveEffect(records->GetCommonEffectMng(), w.pourEffect)) {
            w.pourEffect = nullptr;
        } else if (m_showerPoint != nullptr) {
            w.pourEffect->basePosition = m_showerPoint->m_world.block<3, 1>(0, 3);
        }
    }
    EndToolFrame(c);
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

// The first frame checks for water ahead and starts the motion; later frames wait for its end and
// then fill the can. The work is a single step number at the start of m_stateWork.
void CPlayer::RefillCanState()
{
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaRucksack* rucksack = GetCharaRucksack();
    // The shared way out, with or without a refill. It forgets the active tool, so FillCan has to
    // run before it.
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
        // Looks 8.5 units ahead: at yaw 0 the point is (x, z + 8.5).
        const float x = m_position.x + kCanReach * std::sin(yaw);
        const float z = m_position.z + kCanReach * std::cos(yaw);
        if (!mapQueries->IsWaterAt(x, z)) {
            end();
            return;
        }
        SetStateBit(kBitToolInUse);
        StartHandToolMotion(kRefillMotion);
        PlaySe(SE_REFILL, 1, 0);
        step = 1;
        std::memcpy(m_stateWork.data(), &step, sizeof step);
        return;
    }
    if (IsMotionPlaying(kRefillMotion)) return;
    rucksack->FillCan(m_activeToolId);
    end();
}
