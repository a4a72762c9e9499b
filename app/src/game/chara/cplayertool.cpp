// The player's tools: using and switching them, the target cursor, charge levels and effects.
#include <array>
#include <cmath>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/ccharamng.h"
#include "game/chara/ccommander.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/services/rucksack.h"
#include "render/model/cbone.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Indexed by level - 1, for levels 1 to 6. Level 0 has no charge effect.
constexpr std::array<const char*, 6> kChargeEffectNames = {"cha_020_charge2", "cha_021_charge3", "cha_022_charge4",
                                                           "cha_023_charge5", "cha_024_charge6", "cha_025_charge7"};
constexpr const char* kChargeBurstEffect = "cha_026_chargeburst";

constexpr int32_t kToolFieldColumns = 43;
constexpr int32_t kToolFieldRows = 25;
constexpr float kCanReach = 8.5f;
constexpr float kToolEffectLift = 7.5f;

// The first id of a charged tool's group of eight; any other id is its own
// kind.
int32_t ToolKindOf(int32_t tool) { return tool >= 0 && tool <= 47 ? tool - tool % 8 : tool; }

// The sixth id in each group of eight, so 5 for the first group and 45 for the last; ids 6 and 7
// of a group do not count.
bool IsGradeFive(int32_t tool)
{
    return tool == 5 || tool == 13 || tool == 21 || tool == 29 || tool == 37 || tool == 45;
}

// FarmCellAt results and their neighbours are checked here before use, since a cell next to an
// edge cell may lie outside.
bool InField(int32_t i, int32_t j) { return i >= 0 && i < kToolFieldColumns && j >= 0 && j < kToolFieldRows; }

// Area seeds want soil 1 or 2, whereas the single-cell seed wants soil 0 and is tested by
// IsFrontCellSoil.
bool IsSowable(const CharaMapQueries::FieldTileInfo& tile) { return (tile.soil == 1 || tile.soil == 2) && tile.empty; }

} // namespace

// The common gate for using a tool and for switching it.
bool CPlayer::CanUseTools() const
{
    return !TestStateBit(kBitAirborne) && !TestStateBit(kBitRiding) && !IsPaused() &&
           !GetCharaMapQueries()->IsMapFrozen();
}

// Sets the present yaw as both the target and the commander's reference, so neither still holds an
// older direction when the tool state begins. A player without a commander gets only the first.
void CPlayer::LockFacing()
{
    SetTargetYaw(GetYaw(), true);
    if (m_commander != nullptr) m_commander->referenceYaw = GetYaw();
}

// Answers false off the field. Both UseTool and SowState ask it for tool 75.
bool CPlayer::IsFrontCellSoil(const Eigen::Vector3f& point) const
{
    CharaMapQueries::FieldTileInfo tile;
    if (!GetCharaMapQueries()->GetFieldTileAt(point.x(), point.z(), tile)) return false;
    return tile.soil == 0 && tile.empty;
}

// Picks the state for the equipped tool. The answer says whether the button press is used up:
// false lets later candidates try, and true ends the search even when nothing was started. From
// the moment kBitToolInUse is set, a path either enters a state with the bit still set or goes
// through refuse.
bool CPlayer::UseTool()
{
    // 1.-2.
    if (!CanUseTools()) return false;
    if (!pel::IsButtonTrigger(kButtonTool)) {
        // The call starts a state and still lets the later candidates try.
        if (pel::IsButtonTrigger(kButtonCall)) ChangePlayerState(&CPlayer::CallState);
        return false;
    }
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaRecords* records = GetCharaRecords();
    // 3. What is carried is eaten or drunk, whatever the tool.
    if (TestStateBit(kBitCarrying)) {
        // While something is carried the equipped tool is out of reach: item classes other than 0
        // and 1 end the attempt here.
        const int32_t itemClass = records->GetItemClass(rucksack->GetSelectedItemId());
        if (itemClass != 0 && itemClass != 1) return false;
        ChangePlayerState(&CPlayer::EatHeldItemState);
        SetStateBit(kBitItemUse);
        return true;
    }
    // 4.
    const int32_t tool = rucksack->GetEquippedToolId();
    // Tested before the bit is set, so this way out has nothing to undo.
    if (tool == kNoTool) return false;
    SetStateBit(kBitToolInUse);
    const auto enter = [this](StateFunction state) {
        ChangePlayerState(state);
        return true;
    };
    // No state will follow to clear the bit, so it is cleared here. The argument is passed on as
    // UseTool's own answer.
    const auto refuse = [this](bool answer) {
        ClearStateBit(kBitToolInUse);
        return answer;
    };
    // For tools that work in a fixed direction: the facing is pinned before the state starts.
    const auto lockAndEnter = [&](StateFunction state) {
        LockFacing();
        return enter(state);
    };
    // Ids up to 47 come in groups of eight: tool 21 gives 16 and so the axe. Higher ids keep their
    // own value, match no case and go on to the checks below.
    switch (ToolKindOf(tool)) {
    case 0: return lockAndEnter(&CPlayer::SickleState);
    case 8: return lockAndEnter(&CPlayer::HoeState);
    case 16: return lockAndEnter(&CPlayer::AxeState);
    case 24: return lockAndEnter(&CPlayer::HammerState);
    case 40: return lockAndEnter(&CPlayer::FishingState);
    case 32: {
        // 5. Water ahead refills even a full can.
        const float yaw = GetYaw();
        const float aheadX = m_position.x + kCanReach * std::sin(yaw);
        const float aheadZ = m_position.z + kCanReach * std::cos(yaw);
        if (mapQueries->IsWaterAt(aheadX, aheadZ)) return enter(&CPlayer::RefillCanState);
        // An empty can away from water does nothing, but still uses up the press.
        if (rucksack->GetCanWater(tool) > 0) return enter(&CPlayer::WateringState);
        return refuse(true);
    }
    default: break;
    }
    if (tool >= 48 && tool <= 51) return enter(&CPlayer::AnimalItemState);
    // 9. Any tilled, empty cell of the 3 x 3 around the player.
    if (IsAreaSeed(tool)) {
        int32_t c = 0;
        int32_t r = 0;
        int32_t sowable = 0;
        if (FarmCellAt(Eigen::Vector3f(m_position.x, m_position.y, m_position.z), c, r)) {
            for (int32_t i = c - 1; i <= c + 1; ++i) {
                for (int32_t j = r - 1; j <= r + 1; ++j) {
                    CharaMapQueries::FieldTileInfo tile;
                    if (!InField(i, j) ||
                        !mapQueries->GetFieldTileAt(10.0f * float(i) - 150.0f, 10.0f * float(j) - 110.0f, tile)) {
                        continue;
                    }
                    // One sowable cell is enough to start. The count serves only to refuse when
                    // there is none.
                    if (IsSowable(tile)) ++sowable;
                }
            }
        }
        if (sowable == 0) {
            PlaySe(SE_WARNING, 1, 0);
            return refuse(false);
        }
        // SowState sows this id, so it must be set before the state is entered.
        m_seedItemId = tool;
        return enter(&CPlayer::SowState);
    }
    // 10.
    if (tool == 75) {
        // Unlike the area seeds, this refuses without a warning sound.
        if (!IsFrontCellSoil(m_frontPoint)) return refuse(false);
        m_seedItemId = tool;
        return enter(&CPlayer::SowState);
    }
    // If the clock call leaves these untouched, hour stays -1 and tool 84 counts as out of hours.
    int32_t hour = -1;
    int32_t minute = -1;
    records->GetGameClock(hour, minute);
    switch (tool) {
    case 81: return enter(&CPlayer::BrushState);
    case 82: return enter(&CPlayer::MilkerState);
    case 83: return enter(&CPlayer::ClippersState);
    // Works from 6:00 through 19:59.
    case 84:
        // 6. Out of hours the dispatch still ends here.
        if (hour < 6 || hour > 19) return refuse(true);
        return enter(&CPlayer::CallOutState);
    case 86:
    case 92:
        if (records->IsEventLocked()) return refuse(false);
        return enter(&CPlayer::TalkToolState);
    case 87:
    case 89:
    case 90:
    case 91: return enter(&CPlayer::ShowToolState);
    // Refused during the single minute 5:59. Otherwise the player is paused and set to idle, and
    // the rest is left to a requested action in place of a tool state.
    case 88:
        if (hour == 5 && minute == 59) return refuse(false);
        Pause();
        ChangePlayerState(&CPlayer::IdleState);
        RequestAction(&CPlayer::TravelItemAction);
        return true;
    default: return refuse(false);
    }
}

// Cycles the equipped tool by button or by a touch on the panel, and starts the switch state for
// the new one. Ending on an empty slot still counts as a switch but starts no state.
bool CPlayer::TrySwitchTool()
{
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    if (!CanUseTools() || !hud->IsEquipPanelShown()) return false;
    const int32_t tap = hud->GetEquipPanelTouchRequest();
    int32_t direction = 0;
    // Direction 3 is next and 2 is previous. With both asked for in one frame, next wins.
    if (pel::IsButtonTrigger(kButtonNextTool) || tap == 1) direction = 3;
    else if (pel::IsButtonTrigger(kButtonPrevTool) || tap == 2) direction = 2;
    else return false;
    if (rucksack->CycleEquippedTool(direction) != 0) return false;
    hud->PlayEquipPanelSlide(direction == 3);
    m_pendingToolId = rucksack->GetEquippedToolId();
    if (m_pendingToolId != kNoTool) {
        // A second switch during a running one goes straight to ToolSwitchState, so the opening
        // state is not played again.
        const bool switching = m_playerState == &CPlayer::BeginToolSwitchState || m_playerState == &CPlayer::ToolSwitchState;
        ChangePlayerState(switching ? &CPlayer::ToolSwitchState : &CPlayer::BeginToolSwitchState);
    }
    return true;
}

// Needs a pending skill level and one of the first four axe or fishing ids, 16 to 19 or 40 to 43.
bool CPlayer::TryShowToolResult()
{
    if (m_skillLevelPending == 0) return false;
    const int32_t tool = GetCharaRucksack()->GetEquippedToolId();
    if (!((tool >= 16 && tool <= 19) || (tool >= 40 && tool <= 43))) return false;
    m_activeToolId = tool;
    ChangePlayerState(&CPlayer::ToolResultState);
    return true;
}

bool CPlayer::IsGradeFiveToolEquipped() const { return IsGradeFive(GetCharaRucksack()->GetEquippedToolId()); }

// Skills run from 0 to 5, one for each group of eight: skill 3 is asked for as tool 24. A grade
// five tool in hand holds the level back, whatever skill is asked for.
bool CPlayer::GrantPendingSkillLevel(int32_t skill)
{
    if (skill < 0 || skill > 5 || IsGradeFiveToolEquipped()) return false;
    // The record orders its skills its own way: ask by the kind's first tool.
    return GetCharaRucksack()->RaiseDueToolSkillLevel(skill * 8);
}

// Early returns for a disabled cursor or a special pose leave it as it was; only a front point off
// the field hides it.
void CPlayer::UpdateTargetCursor()
{
    CCharaMng* mng = CCharaMng::GetInstance();
    if (mng == nullptr || !mng->IsCursorEnabled()) return;
    if (TestStateBit(kBitAirborne) || TestStateBit(kBitRiding) || TestStateBit(kBitSpecialPose)) return;
    const CharaMapQueries* mapQueries = GetCharaMapQueries();
    const CharaRucksack* rucksack = GetCharaRucksack();
    int32_t c = 0;
    int32_t r = 0;
    // With an area seed in hand the 3 x 3 that would be sown is marked. Off the farm grid this
    // falls through to the single front tile.
    if (IsAreaSeed(rucksack->GetEquippedToolId()) && FarmCellAt(Eigen::Vector3f(m_position.x, m_position.y, m_position.z), c, r)) {
        mng->ShowToolCursorWorld(FarmCellCentre(c - 1, r - 1), FarmCellCentre(c + 1, r + 1), false);
        mng->SetCursorVisible(true);
        return;
    }
    CharaMapQueries::FieldTileInfo tile;
    if (!mapQueries->GetFieldTileAt(m_frontPoint.x(), m_frontPoint.z(), tile)) {
        mng->SetCursorVisible(false);
        return;
    }
    const Eigen::Vector3f centre = FarmCellCentre(tile.i, tile.j);
    Eigen::Vector3f from = centre;
    Eigen::Vector3f to = centre;
    // A large piece fills four cells, and its code tells which of them is in front. Code 35 gives
    // (35 - 30) % 4 = 1, so the block reaches 10 units towards lower x and 10 towards higher z.
    // Whichever part is faced, the same 2 x 2 is marked.
    if (tile.largeObstacle) {
        // Where the piece sits in its 2 x 2 block.
        switch ((tile.objectCode - 30) % 4) {
        case 0: to += Eigen::Vector3f(10.0f, 0.0f, 10.0f); break;
        case 1:
            from -= Eigen::Vector3f(10.0f, 0.0f, 0.0f);
            to += Eigen::Vector3f(0.0f, 0.0f, 10.0f);
            break;
        case 2:
            from -= Eigen::Vector3f(0.0f, 0.0f, 10.0f);
            to += Eigen::Vector3f(10.0f, 0.0f, 0.0f);
            break;
        default: from -= Eigen::Vector3f(10.0f, 0.0f, 10.0f); break;
        }
    }
    mng->ShowToolCursorWorld(from, to, true);
    mng->SetCursorVisible(true);
}

// The charge display.

pel::CTPeater* CPlayer::ShowChargeLevel(int32_t level)
{
    // Comes before the range check, so a level outside 1 to 6 still silences the previous charge
    // sound.
    StopChargeSound();
    if (level < 1 || level > 6) return nullptr;
    m_chargeSound = PlaySe(SE_CHARGE_FIRST + uint32_t(level - 1), 0, 0);
    m_chargeSoundOn = 1;
    const Eigen::Vector3f at(m_position.x, m_position.y, m_position.z);
    pel::CTPeater* effect = SpawnTintedEffect(kChargeEffectNames[size_t(level - 1)], at, Eigen::Vector3f::Zero(), 1.0f);
    if (effect != nullptr) m_chargeEffects.push_back(effect);
    return effect;
}

void CPlayer::UpdateChargeEffects()
{
    // The manager deletes what has finished: only its live ones are kept.
    CEffectMng* mng = GetCharaRecords()->GetCommonEffectMng();
    // Must come before the loop below, which writes through these pointers.
    std::erase_if(m_chargeEffects, [mng](pel::CTPeater* effect) { return !IsLiveEffect(mng, effect); });
    const pel::CBone* first = GetNode(0);
    if (first == nullptr) return;
    // The effects follow node 0 of the model; without that node they stay where they were.
    const Eigen::Vector3f at = first->m_world.block<3, 1>(0, 3);
    for (pel::CTPeater* effect : m_chargeEffects) effect->basePosition = at;
}

pel::CTPeater* CPlayer::ShowChargeBurst(int32_t level)
{
    // Done before the level check, so a release at level 0 still ends the charge display.
    ClearChargeEffects();
    if (level < 1) return nullptr;
    const Eigen::Vector3f at(m_position.x, m_position.y, m_position.z);
    return SpawnTintedEffect(kChargeBurstEffect, at, Eigen::Vector3f::Zero(), 1.0f);
}

void CPlayer::ClearChargeEffects()
{
    // A player handed over has none left: its release never reaches the
    // live manager.
    if (m_chargeEffects.empty() && m_chargeSoundOn == 0) return;
    CEffectMng* mng = GetCharaRecords()->GetCommonEffectMng();
    // The pointers are of no use once killed, so the list is emptied straight after.
    for (pel::CTPeater* effect : m_chargeEffects) KillEffect(mng, effect);
    m_chargeEffects.clear();
    StopChargeSound();
}

void CPlayer::StopChargeSound()
{
    // The flag, not the handle, says whether a sound is running, which lets this be called at any
    // time.
    if (m_chargeSoundOn == 0) return;
    StopSound(m_chargeSound, 0.0f);
    m_chargeSound = 0;
    m_chargeSoundOn = 0;
}

// With mine set the effect is placed by map pixels, otherwise by the farm grid. Returns null if
// the point cannot be mapped or lies outside the field.
pel::CTPeater* CPlayer::SpawnCellEffect(const Eigen::Vector3f& point, const char* name, bool mine)
{
    const CharaMapQueries* mapQueries = GetCharaMapQueries();
    Eigen::Vector3f at = Eigen::Vector3f::Zero();
    if (mine) {
        float mapX = 0.0f;
        float mapZ = 0.0f;
        float originX = 0.0f;
        float originZ = 0.0f;
        if (!mapQueries->WorldToMapPixel(point.x(), point.z(), mapX, mapZ) ||
            !mapQueries->GetMapOrigin(originX, originZ)) {
            return nullptr;
        }
        const int32_t cellX = static_cast<int32_t>(mapX) / 8;
        const int32_t cellZ = static_cast<int32_t>(mapZ) / 8;
        // The whole-number divisions snap to 16-pixel blocks of 10 units. Pixel x 44 is cell 5,
        // then block 2, giving origin + 25, the middle of the block. Pixel z 28 is cell 3, and (3
        // + 1) * 8 / 16 = 2 gives origin + 20, on a block edge.
        at = {float(cellX * 8 / 16) * 10.0f + originX + 5.0f, GetGroundY(), float((cellZ + 1) * 8 / 16) * 10.0f + originZ};
    } else {
        int32_t i = 0;
        int32_t j = 0;
        if (!FarmCellAt(point, i, j) || !InField(i, j)) return nullptr;
        at = FarmCellCentre(i, j);
    }
    return SpawnTintedEffect(name, at, Eigen::Vector3f::Zero(), 1.0f);
}

// Places the effect on the centre of the farm cell, then draws it towards the camera so that it
// sits in front of what stands there. Without a camera position it stays at the centre.
pel::CTPeater* CPlayer::SpawnToolEffect(const Eigen::Vector3f& point, const char* name)
{
    int32_t i = 0;
    int32_t j = 0;
    if (!FarmCellAt(point, i, j) || !InField(i, j)) return nullptr;
    Eigen::Vector3f at = FarmCellCentre(i, j);
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    if (GetCharaMapQueries()->GetFieldCameraPosition(x, y, z)) {
        const Eigen::Vector3f toward = Eigen::Vector3f(x, y, z) - at;
        const float length = toward.norm();
        // Moves a fixed 7.5 units whatever the distance: a camera at (0, 30, 40) from the cell is
        // 50 away, so the shift is (0, 4.5, 6). The test avoids dividing by zero.
        if (length > 0.0f) at += toward * (kToolEffectLift / length);
    }
    return SpawnEffectByName(name, at, Eigen::Vector3f::Zero(), Eigen::Vector4f::Ones(), 1.0f);
}
