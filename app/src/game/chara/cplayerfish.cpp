// Fishing: the rod charges like the other tools, casts a float 30 units
// ahead, waits for a bite with the rules' timings, lets the player strike
// in the bite's window, reels in and hands the catch to the rules and to
// the player's hands. The float flies, bobs and splashes on its own.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "game/chara/ccharamng.h"
#include "game/chara/ccommander.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/services/types.h"
#include "game/chara/toolcharge.h"
#include "game/talk/cmentaliconscene.h"
#include "storage/arc/carcmng.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Rod ids count up from here, and the difference is the grade: rod 45 has grade 5.
constexpr int32_t kRodBase = 40;
constexpr int32_t kRodSkill = 5;
constexpr int32_t kWearingRod = 45;
constexpr int32_t kWearingRodSuccessor = 46;
// GetAreaValueAt returns this for a point that is off the grid or not on water, so callers compare
// with it to tell a cast on land.
constexpr int32_t kNoArea = 8;
constexpr int32_t kRareArea = 0;

constexpr int32_t kMotionWait = 106;
constexpr int32_t kMotionStrike = 107;
constexpr int32_t kMotionReel = 108;
// Serves two motions: the reel motion starts from this frame, and the cast motion sounds its
// splash once it gets here.
constexpr float kReelFromFrame = 25.0f;
constexpr int32_t kMotionHoldUp = 15;
constexpr int32_t kMotionThrow = 16;
constexpr int32_t kMotionEat = 27;


constexpr int32_t kScriptRare = 1135;
constexpr int32_t kScriptCatch = 1437;
constexpr int32_t kScriptMissed = 1438;
constexpr int32_t kScriptRodWorn = 1456;
constexpr int32_t kMessageRucksackFull = 27000006;
constexpr int32_t kMessageTask = 10001;
constexpr int32_t kMoodBite = 2;
constexpr int32_t kSpecialModelItem = 191;
constexpr int32_t kStaminaModel = 28;

constexpr float kCastReach = 30.0f;
constexpr float kArcHeight = 20.0f;
// Negative because it is spent. The stamina table repeats it in every row, so charging the rod
// higher costs no more.
constexpr int16_t kCastStamina = -2;
constexpr int32_t kBiteChance = 60;
constexpr int32_t kBiteChanceTop = 80;
constexpr int32_t kTopLevel = 6;
constexpr float kCellSize = 5.0f;
// A ground cell is 5 world units wide and 8 map pixels wide, so column 3 begins at pixel 24.
constexpr int32_t kMapPixelsPerCell = 8;
constexpr float kTurnShare = 0.2f;

constexpr const char* kFloatModel = "it_common_051_00.zem";
constexpr const char* kRipple = "cha_011_fishingripple";
constexpr const char* kWaterDrop = "cha_028_waterdrop";

// The rod's rows: start, looping hold, cast; the first three restart their
// start motion when reached.
constexpr ToolMotionTable kRodMotions = {{{97, 98, 99, true, 0.0f},
                                          {100, 101, 102, true, 0.0f},
                                          {103, 104, 105, true, 0.0f},
                                          {104, 104, 105, false, 0.0f},
                                          {104, 104, 105, false, 0.0f},
                                          {104, 104, 105, false, 0.0f},
                                          {104, 104, 105, false, 0.0f}}};
constexpr ToolStaminaTable kRodStamina = {{{kCastStamina, kCastStamina},
                                           {kCastStamina, kCastStamina},
                                           {kCastStamina, kCastStamina},
                                           {kCastStamina, kCastStamina},
                                           {kCastStamina, kCastStamina},
                                           {kCastStamina, kCastStamina},
                                           {kCastStamina, kCastStamina}}};
constexpr ToolKind kRod = {kRodBase, kRodSkill, &kRodMotions, &kRodStamina, 1.0f};

// The state's memory between frames. It is copied to and from the character's state work as raw
// bytes, so it must stay trivially copyable and fit in that buffer.
struct FishWork {
    ToolCharge c;
    float target[3];
    float tilt[3];
    // Holds back the end of reeling in. Step 4 sets it to 1, and the ends of three frames take it
    // through 2 and 4 to 0.
    int16_t guard;
    int16_t waitFrames;
    int16_t biteFrames;
    // Set when the player struck in time but the roll gave nothing. Reeling in early leaves it 0.
    uint8_t missed;
    uint8_t caught;
    uint8_t splash;
    uint8_t eatSounds;
    uint8_t rare;
    // Set once the item thrown back has landed, or at once if it could not be thrown. It keeps the
    // landing from being handled twice.
    uint8_t landed;
    int32_t wait;
    int32_t window;
    int32_t area;
    // Area under the landing point, taken at the cast. kNoArea means the float came down on land.
    int32_t castArea;
    float savedYaw;
};

// Returns a copy, so changes take effect only when WriteFishWork stores them again.
FishWork ReadFishWork(const CCharaBase& chara)
{
    FishWork w;
    std::memcpy(&w, chara.GetStateWork(), sizeof w);
    return w;
}

void WriteFishWork(CCharaBase& chara, const FishWork& w) { std::memcpy(chara.GetStateWork(), &w, sizeof w); }

// A rod's levels are its grade's, on every map.
int32_t RodLevels(int32_t rod) { return ToolLevelsOfGrade(rod - kRodBase); }

// Truncates toward zero and clamps, since converting an out-of-range float to int is undefined.
// -3.7 gives -3, 1e10 gives 2147483647, and NaN fails the first comparison and gives the lowest
// int.
int32_t TruncToInt(float v)
{
    const double t = std::trunc(double(v));
    if (!(t >= -2147483648.0)) return t > 0.0 ? 2147483647 : -2147483647 - 1;
    return t > 2147483647.0 ? 2147483647 : static_cast<int32_t>(t);
}

// False as well when there is no sound system, so a step waiting for a sound goes on and does not
// hang.
bool IsSoundStillPlaying(uint32_t id)
{
    pel::CCrossSound* sound = pel::GetSoundSystem();
    return sound != nullptr && sound->IsPlayingId(id);
}

void HideMood(const CPlayer& player)
{
    if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) icons->HideIcon(player.GetCharaKey());
}

void ShowBiteMood(const CPlayer& player)
{
    if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) {
        icons->ShowIcon(player.GetCharaCode(), player.GetCharaKey(), kMoodBite, true, -1.0f, false);
    }
}

Eigen::Vector3f Forward(float yaw) { return {std::sin(yaw), 0.0f, std::cos(yaw)}; }

} // namespace

// Turns a world point into a ground cell, then asks the records for the area at that cell's map
// pixel. kNoArea comes back if the map has no origin or grid, or the cell is off the grid or dry.
int32_t CPlayer::GetAreaValueAt(int32_t mapId, const Eigen::Vector3f& point) const
{
    const CharaMapQueries* mapQueries = GetCharaMapQueries();
    const CharaRecords* records = GetCharaRecords();
    float ox = 0.0f;
    float oz = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    if (!mapQueries->GetMapOrigin(ox, oz) || !mapQueries->GetGroundGridSize(width, height)) return kNoArea;
    // The offset is cut to whole units before the division: 37.9 units from the origin becomes 37,
    // then 7.4, then column 7, which is pixel 56. Offsets below zero are clamped to column 0.
    const int32_t column = std::max(0, TruncToInt(float(TruncToInt(point.x() - ox)) / kCellSize));
    const int32_t row = std::max(0, TruncToInt(float(TruncToInt(point.z() - oz)) / kCellSize));
    CharaMapQueries::GroundCell cell;
    // The bounds are tested first, so GetGroundCell is asked only for cells inside the grid.
    if (column >= width || row >= height || !mapQueries->GetGroundCell(column, row, cell) || cell.water == 0) {
        return kNoArea;
    }
    return records->FindFishingArea(mapId, column * kMapPixelsPerCell, row * kMapPixelsPerCell);
}

// Replaces any line still out and prepares a float in phase 0; the flight itself begins in
// UpdateFishingLine. The rare argument is only ever set to 1 here, so the caller must have cleared
// it, as step 0 of FishingState does.
void CPlayer::CreateFishingLine(const Eigen::Vector3f& start, const Eigen::Vector3f& landing,
                                const Eigen::Vector3f& tilt, float arcHeight, uint8_t& rare)
{
    // 1.
    ReleaseFishingLine();
    m_fishingLine = std::make_unique<FishingLine>();
    FishingLine& line = *m_fishingLine;
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image =
        archives != nullptr ? archives->FindEntry(kFloatModel) : std::span<const uint8_t>();
    // If the archive or its entry is missing, an empty model stands in. The line then still runs
    // through its phases, which step 11 of FishingState waits for.
    line.model = image.empty() ? std::make_unique<CAppModel>() : std::make_unique<CAppModel>(image, false);
    line.model->m_root.m_translation = start;
    line.model->m_root.m_scale = Eigen::Vector3f::Ones();
    // 2.
    line.start = start;
    line.current = start;
    line.landing = landing;
    line.tilt = tilt;
    line.phase = 0;
    line.timer = 0.0f;
    // Length of the flight out and of the flight back, in calls of UpdateFishingLine. The bobbing
    // uses its inverse too.
    line.flightFrames = 30;
    line.arcHeight = arcHeight;
    line.rare = 0;
    // 3.
    line.reelEnd = start + 5.0f * Forward(GetYaw());
    // 4. A rare cast is only made on water of area 0.
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaRecords* records = GetCharaRecords();
    const int32_t area = GetAreaValueAt(mapQueries->GetRuleMapId(), landing);
    // On land this is 0, which keeps the ripples and the reel-in splash from showing.
    line.onWater = area == kNoArea ? 0 : 1;
    // The masked value runs from 0 to 255 and two of those values pass, so about 1 cast in 128 is
    // rare. A draw of 16 gives 1 and passes, while 48 gives 3 and fails. The random number is
    // drawn only if the area fits and rare catches are not blocked.
    if (area == kRareArea && !records->IsRareCatchBlocked() && ((records->RuntimeRand() >> 4) & 255) < 2) {
        line.rare = 1;
        rare = 1;
    }
}

// Runs the float by phase: 0 launches it, 1 flies it out, 2 bobs, 3 bobs fast during a bite, 4
// launches the return, 5 flies it back and 6 hides it. FishingState sets 3 and 2, and StartReelIn
// sets 4. The timer counts calls and ignores dt, which only drives the model's motion.
void CPlayer::UpdateFishingLine(float dt)
{
    if (!m_fishingLine || !m_fishingLine->model) return;
    FishingLine& line = *m_fishingLine;
    const auto startFlight = [&line](const Eigen::Vector3f& from, const Eigen::Vector3f& to) {
        // A flight length of zero or less would break the divisions below, so it becomes 10.
        if (line.flightFrames <= 0) line.flightFrames = 10;
        line.current = from;
        line.step = (to - from) / float(line.flightFrames);
        line.inverseFrames = 1.0f / float(line.flightFrames);
        line.timer = 0.0f;
    };
    const auto fly = [&line](const Eigen::Vector3f& from) {
        line.timer += 1.0f;
        line.current = from + line.step * line.timer;
        // Half a sine wave lifts the straight path. With 30 frames and a height of 20 the float is
        // 20 above the line at frame 15 and back on it at frame 30.
        line.current.y() += std::sin(line.timer * line.inverseFrames * kPi) * line.arcHeight;
    };
    // The flight's last frame puts the line at `end` and moves to `next`.
    const auto landed = [&line](const Eigen::Vector3f& end, int next) {
        if (line.timer < float(line.flightFrames)) return false;
        line.current = end;
        line.timer = 0.0f;
        line.phase = next;
        return true;
    };
    const auto bob = [&line] {
        line.current = line.landing;
        // With the inverse of 30 frames, a timer of 60 is one full wave, so resetting it there
        // causes no jump. Phase 2 adds 0.5 a call and needs 120 calls for a wave; phase 3 adds 3
        // and needs 20.
        line.current.y() += std::sin(line.timer * line.inverseFrames * kPi) * 0.5f;
    };
    // A rare cast makes no ripple on landing or reeling in, even on water.
    const bool splashes = line.onWater != 0 && line.rare == 0;
    const Eigen::Vector3f surface(0.0f, 0.15f, 0.0f);
    switch (line.phase) {
    case 0:
        startFlight(line.start, line.landing);
        line.phase = 1;
        break;
    case 1:
        fly(line.start);
        // landed must come first in the condition, because it also places the float and changes
        // the phase, whether or not a ripple follows.
        if (landed(line.landing, 2) && splashes) SpawnTintedEffect(kRipple, line.current + surface, line.tilt, 2.0f);
        break;
    case 2:
        line.timer += 0.5f;
        bob();
        if (line.timer >= 60.0f) line.timer = 0.0f;
        break;
    case 3:
        line.timer += 3.0f;
        bob();
        // The timer carries over from phase 2, so the first splash of a bite can come sooner than
        // the 20 calls between later ones.
        if (line.timer >= 60.0f) {
            if (line.rare == 0) {
                SpawnTintedEffect(kWaterDrop, line.current, line.tilt, 1.0f);
                PlaySe(SE_SPLASH, 1, 0);
            }
            line.timer = 0.0f;
        }
        break;
    case 4:
        startFlight(line.landing, line.reelEnd);
        line.phase = 5;
        if (splashes) {
            SpawnTintedEffect(kRipple, line.landing + surface, line.tilt, 2.0f);
            PlaySe(SE_SPLASH, 1, 0);
        }
        break;
    case 5:
        fly(line.landing);
        landed(line.reelEnd, 6);
        break;
    // The float stays hidden here until the line is released. Step 11 of FishingState takes a
    // phase above 5 as the sign that the float is back.
    case 6: line.model->visible = false; break;
    default: break;
    }
    // The new position has to be in the root before the transforms are updated, or the model would
    // show last frame's place.
    line.model->m_root.m_translation = line.current;
    line.model->UpdateMotion(dt);
    line.model->UpdateTransformsFromParent(true);
    line.model->UpdateSkinMatrices();
}

// Writes step 11 straight into the stored work. FishingState works on its own copy and stores that
// at the end of the frame, so its reelIn wrapper sets the step there as well; otherwise the old
// step would overwrite this one.
void CPlayer::StartReelIn()
{
    HideMood(*this);
    PlayMotionEx(kMotionReel, false, 0.1f);
    SetMotionFrame(kReelFromFrame);
    FishWork w = ReadFishWork(*this);
    w.c.step = 11;
    WriteFishWork(*this, w);
    // Phase 4 takes effect on the next UpdateFishingLine, which flies the float back from its
    // landing point.
    if (m_fishingLine) m_fishingLine->phase = 4;
}

// One call per frame, driven by the step: 0 sets up, 1 to 3 charge and aim, 4 casts, 8 waits, 9 is
// the bite, 10 the strike, 11 the reel-in. 12 to 14 show the catch; 15 to 17 throw it back, 18 to
// 20 put it away, 21 to 23 eat it. 24 and 25 report a full rucksack, 26 is the rare cast, 27 ends.
// The work is read into w at the start and stored only at the end.
void CPlayer::FishingState()
{
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    CharaRecords* records = GetCharaRecords();
    // 1.
    hud->ClearActionGuide();
    FishWork w = ReadFishWork(*this);
    const auto putAway = [&] {
        ClearChargeEffects();
        ClearStateBit(kBitToolInUse);
        ChangePlayerState(&CPlayer::IdleState);
        PlayMotionEx(kMotionStand, true, 0.1f);
        m_activeToolId = kNoTool;
        DetachToolModels();
    };
    // 2. Until the cast the rod can be put away.
    if (w.c.step < 4 && pel::IsButtonTrigger(kButtonStow)) {
        putAway();
        return;
    }
    // 3.
    if (w.c.released == 0 && !pel::IsButtonHold(kButtonTool)) w.c.released = 1;
    // 4. Aiming: the float's landing 30 ahead on the ground, the surface's tilt.
    if (w.c.step >= 1 && w.c.step <= 3) {
        // The player turns with the commander's reference yaw while aiming, and keeps the present
        // yaw without a commander.
        SetYaw(m_commander != nullptr ? m_commander->referenceYaw : GetYaw());
        Eigen::Vector3f target = Eigen::Vector3f(m_position.x, m_position.y, m_position.z) + kCastReach * Forward(GetYaw());
        Eigen::Vector3f n = Eigen::Vector3f::UnitY();
        target.y() = GroundHeightBelow(target, &n);
        // Target and tilt are kept in the work because they are computed only while aiming; later
        // steps use the last values from before the cast.
        std::memcpy(w.target, target.data(), sizeof w.target);
        // Level ground has the normal (0, 1, 0) and gives no tilt. A normal leaning equally toward
        // y and z gives a quarter of pi about x.
        const Eigen::Vector3f tilt(std::atan2(n.z(), n.y()), 0.0f, -std::atan2(n.x(), n.y()));
        std::memcpy(w.tilt, tilt.data(), sizeof w.tilt);
    }
    const Eigen::Vector3f target(w.target[0], w.target[1], w.target[2]);
    const Eigen::Vector3f tilt(w.tilt[0], w.tilt[1], w.tilt[2]);
    const Eigen::Vector3f here(m_position.x, m_position.y, m_position.z);
    const auto reelIn = [&] {
        StartReelIn();
        w.c.step = 11;
    };
    const auto cast = [&] {
        const ToolMotionRow& row = kRodMotions[static_cast<size_t>(ToolLevelOf(w.c))];
        w.c.stateMotion = row.swing;
        PlayMotionEx(row.swing, false, 0.0f);
        w.c.step = 4;
        w.splash = 0;
        w.castArea = GetAreaValueAt(mapQueries->GetRuleMapId(), target);
        // The line starts 10 units above the player's position. w.rare may come back as 1, which
        // step 4 reads when the cast motion ends.
        CreateFishingLine(here + Eigen::Vector3f(0.0f, 10.0f, 0.0f), target, tilt, kArcHeight, w.rare);
        ShowChargeBurst(w.c.level);
        if (w.c.level > 0) pel::StartVibration(0, false, 10);
        // The level is added to the sound id, so the cast sounds must have consecutive ids in
        // order of level.
        PlaySe(SE_CAST + uint32_t(w.c.level), 1, 0);
    };
    // Goes to the idle state first; a pending tool find or skill level then replaces that with
    // ToolResultState.
    const auto endOfUse = [&] {
        ChangePlayerState(&CPlayer::IdleState);
        PlayIdleMotion(0.1f);
        SetMotionSpeed(1.0f);
        m_activeToolId = rucksack->GetEquippedToolId();
        // The wearing rod gives way to its successor at its use limit.
        if (m_activeToolId == kWearingRod && rucksack->CountToolUse(kWearingRod)) {
            rucksack->ReplaceEquippedTool(kWearingRodSuccessor);
            rucksack->RefreshEquipPanel();
            GetCharaMapObjects()->QueueEventScript(kScriptRodWorn, 0, 0);
        }
        // Returning here leaves the tool attached and kBitToolInUse set while ToolResultState
        // takes over.
        if (m_toolFoundPending != 0 || m_skillLevelPending != 0) {
            ChangePlayerState(&CPlayer::ToolResultState);
            return;
        }
        m_activeToolId = kNoTool;
        DetachToolModels();
        m_heldItemId = rucksack->GetSelectedItemId();
        m_heldItemFlag = 0;
        hud->RefreshItemBarCursor();
        ClearStateBit(kBitToolInUse);
    };
    // 5.
    switch (w.c.step) {
    case 0: {
        StepToolCharge(w.c, kRod);
        w.c.maxLevel = RodLevels(rucksack->GetEquippedToolId());
        w.guard = 0;
        w.waitFrames = 0;
        w.biteFrames = 0;
        w.missed = w.caught = w.splash = w.eatSounds = w.rare = w.landed = 0;
        SetStateBit(kBitToolInUse);
        HideMood(*this);
        // Overrides whatever step the charge call left. Without an empty slot the rod is never
        // cast: step 24 shows the message and 25 waits until it is closed.
        w.c.step = rucksack->FindEmptyRucksackSlot() < 0 ? 24 : 1;
        break;
    }
    case 1:
    case 2:
    case 3:
        if (StepToolCharge(w.c, kRod) != ToolSwing::kNone) cast();
        break;
    case 4:
        // The splash flag makes this sound once per cast, and a cast on land stays silent.
        if (w.splash == 0 && GetMotionFrame() >= kReelFromFrame) {
            w.splash = 1;
            if (w.castArea != kNoArea) PlaySe(SE_SPLASH, 1, 0);
        }
        if (IsMotionPlaying(w.c.stateMotion)) break;
        // Stamina is spent only once the cast motion is over. This branch leaves without storing
        // w, as the state has already changed.
        if (SpendStamina(kCastStamina, GetFatigueModifier())) {
            // Too tired to go on: the rod is put away and the line comes in.
            putAway();
            ReleaseFishingLine();
            fieldWork->AddToolExperience(kRodBase, 50);
            m_skillLevelPending = GrantPendingSkillLevel(kRodSkill) ? 1 : 0;
            ClearStateBit(kBitToolInUse);
            return;
        }
        if (w.rare != 0) {
            w.caught = 0;
            // Order matters: reelIn hides the mood icon and sets step 11. The icon is therefore
            // shown afterwards, and the step moved to 26, which goes on to 11 once the motion
            // ends.
            reelIn();
            PlaySe(SE_PUT_DOWN, 1, 0);
            ShowBiteMood(*this);
            w.c.step = 26;
        } else if (w.castArea != kNoArea) {
            w.guard = 1;
            w.waitFrames = 0;
            w.biteFrames = 0;
            PlayMotionEx(kMotionWait, true, 0.1f);
            float px = 0.0f;
            float pz = 0.0f;
            int32_t x = 0;
            int32_t z = 0;
            if (mapQueries->WorldToMapPixel(target.x(), target.z(), px, pz)) {
                // Snaps down to the start of a cell: pixel 45.6 is 5.7 cells, cut to 5, so 40. If
                // the conversion fails, both coordinates stay 0.
                x = std::max(0, TruncToInt(px / float(kMapPixelsPerCell))) * kMapPixelsPerCell;
                z = std::max(0, TruncToInt(pz / float(kMapPixelsPerCell))) * kMapPixelsPerCell;
            }
            int32_t hour = 0;
            int32_t minute = 0;
            records->GetGameClock(hour, minute);
            const CharaRecords::BiteTiming timing = records->RollBiteTiming(mapQueries->GetRuleMapId(), x, z, hour);
            w.wait = timing.wait;
            w.window = timing.window;
            w.area = timing.area;
            // Clears the catch of an earlier cast, so reeling in before a strike leaves an empty
            // one for step 11 to record.
            m_fishCatch = {};
            w.c.step = 8;
        } else {
            w.caught = 0;
            reelIn();
        }
        break;
    case 8:
        if (w.waitFrames < w.wait) {
            ++w.waitFrames;
            // Pressing the tool button before any bite gives up the wait and brings the line in
            // empty.
            if (pel::IsButtonTrigger(kButtonTool)) {
                w.caught = 0;
                reelIn();
            }
            break;
        }
        w.waitFrames = 0;
        w.biteFrames = 0;
        // Decides whether the end of a wait brings a bite. A remainder of 59 bites at any level,
        // while 60 bites only from level 6 up. Without a bite the step stays 8 and the same wait
        // is counted again from zero.
        if (records->RuntimeRand() % 100 < (w.c.level >= kTopLevel ? kBiteChanceTop : kBiteChance)) {
            w.c.step = 9;
            if (m_fishingLine) m_fishingLine->phase = 3;
            if (w.rare == 0) {
                SpawnTintedEffect(kRipple, target + Eigen::Vector3f(0.0f, 0.15f, 0.0f),
                                  m_fishingLine ? m_fishingLine->tilt : tilt, 2.0f);
                ShowBiteMood(*this);
                pel::StartVibration(3, false, 20);
            }
        }
        break;
    case 9:
        if (w.biteFrames < w.window) {
            ++w.biteFrames;
            // Only a fresh press strikes, so holding the button down through the bite does
            // nothing.
            if (!pel::IsButtonTrigger(kButtonTool)) break;
            // The catch is rolled at the strike, from the area and the charge level, and can still
            // come out as nothing.
            m_fishCatch = records->RollCatch(w.area, w.c.level);
            if (m_fishCatch.IsNothing()) {
                w.missed = 1;
                w.caught = 0;
                reelIn();
            } else {
                HideMood(*this);
                w.caught = 1;
                PlayMotionEx(kMotionStrike, false, 0.1f);
                w.c.step = 10;
            }
            break;
        }
        // Not struck in time: the fish is gone, a fresh wait begins.
        HideMood(*this);
        // The wait and window rolled at the cast are kept; only the counters start over.
        w.waitFrames = 0;
        w.biteFrames = 0;
        w.c.step = 8;
        if (m_fishingLine) m_fishingLine->phase = 2;
        break;
    case 10:
        if (!IsMotionPlaying(kMotionStrike)) reelIn();
        break;
    case 11:
        // Three things must be over: the guard, the reel motion, and the float's return, which
        // phase 6 marks. If there is no line, its part of the test is skipped.
        if (w.guard != 0 || IsMotionPlaying(kMotionReel) || (m_fishingLine && m_fishingLine->phase <= 5)) break;
        fieldWork->AddToolExperience(kRodBase, w.caught != 0 ? 100 : 50);
        m_skillLevelPending = GrantPendingSkillLevel(kRodSkill) ? 1 : 0;
        records->SetPlayerCatchRecord(m_fishCatch);
        ReleaseFishingLine();
        if (w.caught != 0) {
            w.c.step = 12;
        } else {
            // The script plays only for a strike that rolled nothing. Both ways of coming in empty
            // go straight to the end.
            if (w.missed != 0) GetCharaMapObjects()->QueueEventScript(kScriptMissed, 0, 0);
            w.c.step = 27;
        }
        break;
    case 12:
        // The rod and anything in the hands are cleared away before the catch is shown there.
        m_activeToolId = kNoTool;
        DetachToolModels();
        rucksack->EmptyHands();
        hud->ClearRuckCellSelection();
        ClearHeldItemModels();
        // The order sets the priority: a special catch wins over a stamina item, and that over an
        // ordinary item. Step 14 tests them in the same order.
        if (m_fishCatch.special != 0) {
            ShowHeldItemModel(kSpecialModelItem, 0, false);
        } else if (m_fishCatch.staminaItem != 0) {
            SetHeldItemModel(kStaminaModel);
        } else if (m_fishCatch.HoldsItem()) {
            const CharaServiceTypes::ItemStack& item = m_fishCatch.item;
            // A negative result means the rucksack did not take the item, so it is dropped at the
            // player's feet. It is held up for show in both cases.
            if (rucksack->AddItemToRucksack(item.item, item.variant) < 0) {
                fieldWork->SpawnPopItem(item.item, m_position.x, m_position.y, m_position.z);
            }
            hud->RefreshItemBarCells();
            ShowHeldItemModel(item.item, item.flag, false);
        } else {
            // A catch that holds no item is only displayed; nothing goes into the rucksack.
            ShowHeldItemModel(m_fishCatch.displayItem, 0, false);
        }
        PlayMotionEx(kMotionHoldUp, false, 0.1f);
        SetMotionSpeed(2.0f);
        PlaySe(SE_HOLD_UP, 1, 0);
        w.c.step = 13;
        break;
    case 13:
        if (IsMotionPlaying(kMotionHoldUp)) break;
        // Value 3 tells the message task which item to show. Value 4 is set to 0 before the script
        // is queued, and step 14 waits for it to change.
        if (pel::CTask* task = pel::CTaskMng::FindTask(kMessageTask)) {
            task->SetValue(3, m_fishCatch.displayItem);
            task->SetValue(4, 0);
        }
        SetStateBit(kBitCarrying);
        GetCharaMapObjects()->QueueEventScript(kScriptCatch, 0, 0);
        w.c.step = 14;
        break;
    case 14: {
        pel::CTask* task = pel::CTaskMng::FindTask(kMessageTask);
        // If the task does not exist, there is nothing to wait for and the step goes on at once.
        if (task != nullptr && task->GetValue(4) == 0) break;
        if (m_fishCatch.special != 0) {
            w.c.step = 15;
        } else if (m_fishCatch.staminaItem != 0) {
            PlaySe(SE_FANFARE, 1, 0);
            w.c.step = 21;
        } else {
            w.c.step = 18;
        }
        break;
    }
    case 15: {
        // Back into the water; its landing ends the throw.
        const int32_t id = GetCharaKey();
        const Eigen::Vector3f from = here + Eigen::Vector3f(0.0f, 20.0f, 0.0f);
        const Eigen::Vector3f along = Forward(GetYaw());
        const bool thrown = fieldWork->SpawnThrownItem(
            kSpecialModelItem, mapQueries->GetRuleMapId(), {from.x(), from.y(), from.z()},
            {along.x(), along.y(), along.z()}, [id](const CharaServiceTypes::Point3&) {
                // The landing may come many frames later, so the callback holds only the
                // character's id and looks the player up again. It does nothing if the player is
                // gone, no longer fishing, or has already had a landing.
                CCharaMng* mng = CCharaMng::GetInstance();
                auto* player = mng != nullptr ? dynamic_cast<CPlayer*>(mng->FindByCharaId(id)) : nullptr;
                if (player == nullptr || !player->IsFishing()) return;
                FishWork landedWork = ReadFishWork(*player);
                if (landedWork.landed != 0) return;
                landedWork.c.step = 17;
                landedWork.landed = 1;
                // Changes the stored work and not the w of a running FishingState, which is why
                // the end of that method compares the two.
                WriteFishWork(*player, landedWork);
            });
        ClearHeldItemModels();
        PlayMotionEx(kMotionThrow, false, 0.1f);
        w.c.step = 16;
        // Nothing flies without the field objects: no landing will come.
        if (!thrown) {
            w.c.step = 17;
            w.landed = 1;
        }
        break;
    }
    // Nothing to do here: the landing callback moves the step on to 17.
    case 16: break;
    case 17:
        // Both the landing and the throwing motion must be over before the player is released.
        if (IsMotionPlaying(kMotionThrow)) break;
        ClearStateBit(kBitCarrying);
        w.c.step = 27;
        break;
    case 18:
        ClearHeldItemModels();
        PlayMotionEx(kMotionStand, true, 0.0f);
        SetMotionSpeed(2.0f);
        w.c.step = 20;
        [[fallthrough]];
    case 20:
        // The carrying bit is held until a quarter of the standing motion has played. Step 18
        // falls through to here, so the first test is made in the same frame.
        if (GetMotionProgress() >= 0.25f) {
            ClearStateBit(kBitCarrying);
            w.c.step = 27;
        }
        break;
    case 21:
        if (IsSoundStillPlaying(SE_FANFARE)) break;
        // Step 22 turns the player toward yaw 0 to eat, and step 23 uses this value to turn back.
        w.savedYaw = GetYaw();
        PlayMotionEx(kMotionEat, false, 0.1f);
        SetMotionSpeed(1.0f);
        PlaySe(SE_EAT, 1, 0);
        w.c.step = 22;
        break;
    case 22: {
        // Turns by a fifth of the remaining angle each frame: a gap of 1 radian shrinks to 0.8,
        // then 0.64, fast at first and then gently.
        SetYaw(WrapAngle(GetYaw() + kTurnShare * AngleDelta(GetYaw(), 0.0f)));
        const float frame = GetMotionFrame();
        if (w.eatSounds == 0 && frame >= 35.0f) {
            w.eatSounds = 1;
            PlaySe(SE_EAT, 1, 0);
        }
        // At frame 50 the item leaves the hands and the stamina step is granted. Moving to step 23
        // at once keeps that from happening twice.
        if (frame >= 50.0f) {
            ClearHeldItemModels();
            fieldWork->AddStaminaStep();
            fieldWork->ResetHeroGaugeAppear();
            w.c.step = 23;
        }
        break;
    }
    case 23:
        SetYaw(WrapAngle(GetYaw() + kTurnShare * AngleDelta(GetYaw(), w.savedYaw)));
        // The turn only approaches its goal, so a gap under 0.1 counts as arrived. From 1 radian
        // away that takes 11 frames.
        if (std::fabs(AngleDelta(GetYaw(), w.savedYaw)) < 0.1f) {
            ClearStateBit(kBitCarrying);
            w.c.step = 27;
        }
        break;
    case 24:
        hud->ShowFieldMessage(kMessageRucksackFull);
        w.c.step = 25;
        break;
    case 25:
        if (hud->IsFieldMessageClosed()) w.c.step = 27;
        break;
    case 26:
        // Asks about whichever motion is current, here the reel motion started by reelIn.
        if (IsMotionPlaying(GetMotionIndex())) break;
        w.c.step = 11;
        GetCharaMapObjects()->QueueEventScript(kScriptRare, 0, 0);
        break;
    case 27: endOfUse(); break;
    default: break;
    }
    // 6.
    if (m_playerState != &CPlayer::FishingState) {
        // Once another state has taken over, w is not stored, so it cannot overwrite that state's
        // work.
        UpdateChargeEffects();
        return;
    }
    // The landing callback may have moved the step meanwhile.
    const FishWork now = ReadFishWork(*this);
    // If the landing was reported during this call, the stored work says step 17 while w still
    // says 16. Without this merge, storing w would lose the landing and step 16 would wait
    // forever.
    if (now.landed != 0 && w.landed == 0) {
        w.landed = 1;
        w.c.step = now.c.step;
    }
    // Advances once per frame, so a guard set in step 4 is already 2 at the end of that frame and
    // reaches 0 two frames later.
    w.guard = w.guard == 1 ? 2 : w.guard == 2 ? 4 : 0;
    EndToolFrame(w.c);
    WriteFishWork(*this, w);
}
