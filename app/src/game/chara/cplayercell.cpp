// One field cell at a time for the tools: the map manager's answer turned
// into chips, popped items, sounds and the mine's finds.

#include <array>
#include <cmath>

#include "game/chara/cplayer.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/services/rucksack.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Turns the outcome codes of the field-work service into popped items, effects and sounds. On the
// farm map, HitWholeMap sends each cell through the same chop or strike function that handles a
// single cell, while other maps get one bulk call. Mine work goes through WorkMineCell, which
// passes the find code on to HandleMineFind, and that may pop items, hand over a tool or queue a
// script. The remaining functions answer questions about the cell, animal or area in front of the
// player.
constexpr int32_t kFarmMap = 2;
constexpr int32_t kWinter = 3;
constexpr int32_t kFieldColumns = 43;
constexpr int32_t kFieldRows = 25;
constexpr int32_t kNoAnimalKey = 116;
constexpr int32_t kAnimalKind = 6;
// Map pixels per mine cell; WorkMineCell turns each 16 pixels into 10 world units.
constexpr float kMineCell = 16.0f;


constexpr int32_t kFodderItem = 375;
constexpr int32_t kWoodItem = 372;
constexpr int32_t kStoneItem = 373;
constexpr int32_t kOreStoneItem = 374;
constexpr int32_t kMineTreasureItem = 420;
constexpr int32_t kGrassFindFallback = 75;
constexpr int32_t kBuriedToolScript = 1445;

// Weights are percentages and each table adds up to 100. A row with weight 0 is padding and must
// not be drawn.
struct Find {
    int32_t item;
    int32_t weight;
};
// The seeds a cut may turn up, by season; winter has none.
constexpr std::array<Find, 4> kSpringFinds = {{{75, 34}, {78, 33}, {79, 33}, {0, 0}}};
constexpr std::array<Find, 4> kSummerFinds = {{{75, 25}, {77, 25}, {76, 25}, {80, 25}}};
constexpr std::array<Find, 4> kAutumnFinds = {{{77, 34}, {76, 33}, {81, 33}, {0, 0}}};

// The top-grade tools and the travel tool that the mine may hold.
constexpr std::array<int32_t, 7> kFoundTools = {5, 13, 21, 29, 37, 45, 88};

// Every copy spawns at the same point; a count of zero or less spawns nothing.
void Pop(int32_t item, const Eigen::Vector3f& at, int32_t times = 1)
{
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    for (int32_t i = 0; i < times; ++i) fieldWork->SpawnPopItem(item, at.x(), at.y(), at.z());
}

} // namespace

// Returns true whenever grass was cut, even if no seed turns up, and false for any result other
// than 1 or 2.
bool CPlayer::CutGrassAt(const Eigen::Vector3f& point)
{
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    CharaRecords* records = GetCharaRecords();
    // 1.
    const int32_t result = fieldWork->CutGrassAt(mapQueries->GetRuleMapId(), point.x(), point.z());
    // Percent chance of a seed: a chance of 5 lets rolls 0 to 4 through.
    int32_t chance = 0;
    if (result == 1) {
        Pop(kFodderItem, point);
        chance = 5;
    } else if (result == 2) {
        SpawnCellEffect(point, "cha_005_grassfalls", false);
        chance = 10;
    } else {
        return false;
    }
    // 2.
    const int32_t season = records->GetDisplaySeason();
    if (season == kWinter) return true;
    // 3.
    if (records->RuntimeRand() % 100 >= chance) return true;
    // 4.
    const std::array<Find, 4>& finds = season == 0 ? kSpringFinds : season == 1 ? kSummerFinds : kAutumnFinds;
    // A second, separate roll picks which seed. With weights adding up to 100, a roll of 0 to 99
    // always lands on a row, so the fallback item matters only if a table falls short.
    const int32_t draw = records->RuntimeRand() % 100;
    int32_t item = kGrassFindFallback;
    int32_t sum = 0;
    for (const Find& f : finds) {
        // Running total of the weights. In autumn the totals are 34, 67 and 100, so a draw of 50
        // passes the first row and stops at item 76.
        sum += f.weight;
        if (f.weight > 0 && draw < sum) {
            item = f.item;
            break;
        }
    }
    Pop(item, point);
    return true;
}

// True means wood was popped. A hit that only chips the stump returns false, although it still
// plays a sound and an effect.
bool CPlayer::ChopWoodCell(int32_t mapId, const Eigen::Vector3f& point, int32_t toolLevel)
{
    // The rules take the level as a 16-bit value.
    const int32_t result =
        GetCharaFieldWork()->ChopWoodAt(mapId, point.x(), point.z(), static_cast<int16_t>(toolLevel));
    switch (result) {
    case 1:
        SpawnCellEffect(point, "cha_009_woodchip", true);
        Pop(kWoodItem, point);
        return true;
    case 3:
    case 6:
        SpawnCellEffect(point, "cha_019_stumpchip", true);
        // Result 3 yields six pieces of wood, result 6 yields eight.
        Pop(kWoodItem, point, result == 3 ? 6 : 8);
        return true;
    case 2:
    case 5:
        PlaySe(SE_AXE, 1, 0);
        SpawnCellEffect(point, "cha_019_stumpchip", true);
        return false;
    default: return false;
    }
}

bool CPlayer::StrikeRockCell(int32_t mapId, const Eigen::Vector3f& point, int32_t toolLevel)
{
    const int32_t result = GetCharaFieldWork()->StrikeRockAt(mapId, point.x(), point.z(), toolLevel);
    switch (result) {
    case 3:
        SpawnCellEffect(point, "cha_008_stonefrag", true);
        Pop(kStoneItem, point);
        return true;
    case 4: Pop(kOreStoneItem, point); return true;
    // These count as a success, but nothing is popped or shown here.
    case 5:
    case 6: return true;
    case 12:
    case 18:
    case 24:
        SpawnCellEffect(point, "cha_018_bigstonefrag", true);
        // The code carries the yield: 12 gives 4 stones, 18 gives 6 and 24 gives 8.
        Pop(kStoneItem, point, result / 3);
        return true;
    default:
        // The codes between the payouts are hits without a yield: sound and fragments, but the
        // cell reports false.
        if ((result >= 7 && result <= 11) || (result >= 13 && result <= 17) || (result >= 19 && result <= 23)) {
            PlaySe(SE_HAMMER, 1, 0);
            SpawnCellEffect(point, "cha_018_bigstonefrag", true);
        }
        return false;
    }
}

// Returns true if at least one cell gave a success; strike selects rocks, otherwise wood is
// chopped.
bool CPlayer::HitWholeMap(int32_t mapId, int32_t toolLevel, bool strike)
{
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    if (mapId == kFarmMap) {
        bool any = false;
        for (int32_t j = 0; j < kFieldRows; ++j) {
            for (int32_t i = 0; i < kFieldColumns; ++i) {
                const Eigen::Vector3f at = FarmCellCentre(i, j);
                // The |= evaluates its right side for every cell. A short-circuiting || would stop
                // working the field after the first success.
                any |= strike ? StrikeRockCell(kFarmMap, at, toolLevel) : ChopWoodCell(kFarmMap, at, toolLevel);
            }
        }
        return any;
    }
    if (!IsMapIdUnderTen()) return false;
    return strike ? fieldWork->StrikeAllRocks(mapId, toolLevel) : fieldWork->ChopAllWood(mapId, toolLevel);
}

bool CPlayer::ChopWholeMap(int32_t mapId, int32_t toolLevel) { return HitWholeMap(mapId, toolLevel, false); }

bool CPlayer::StrikeWholeMap(int32_t mapId, int32_t toolLevel) { return HitWholeMap(mapId, toolLevel, true); }

// Returns false, with no effect or sound, when the point has no map pixel or the service reports
// no reaction. Otherwise the effect comes first and the find is handled last.
bool CPlayer::WorkMineCell(int32_t mapId, const Eigen::Vector3f& point, bool dig)
{
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    float mapX = 0.0f;
    float mapZ = 0.0f;
    if (!mapQueries->WorldToMapPixel(point.x(), point.z(), mapX, mapZ)) return false;
    int32_t find = 0;
    const bool reacted =
        dig ? fieldWork->DigMineAt(mapId, mapX, mapZ, find) : fieldWork->StrikeMineAt(mapId, mapX, mapZ, find);
    if (!reacted) return false;
    float originX = 0.0f;
    float originZ = 0.0f;
    mapQueries->GetMapOrigin(originX, originZ);
    // Snaps the effect to the cell grid. X is cut down to its cell and moved to the middle, while
    // Z is rounded to the nearest ten: map pixel 40 on both axes gives 20 + 5 in X and 30 in Z,
    // plus the origin.
    const Eigen::Vector3f at(std::trunc(mapX / kMineCell) * 10.0f + originX + 5.0f, 0.0f,
                             std::trunc(mapZ / kMineCell + 0.5f) * 10.0f + originZ);
    SpawnEffectByName(dig ? "cha_006_hoeeffect" : "cha_008_stonefrag_1", at, Eigen::Vector3f::Zero(),
                      Eigen::Vector4f::Ones(), 1.0f);
    if (dig) PlaySe(SE_HOE, 1, 0);
    // The find is placed at the original point, not at the snapped effect position. A find left at
    // 0 matches no branch and gives nothing.
    HandleMineFind(find, point);
    return true;
}

bool CPlayer::MineDig(int32_t mapId, const Eigen::Vector3f& point) { return WorkMineCell(mapId, point, true); }

bool CPlayer::MineBreakRock(int32_t mapId, const Eigen::Vector3f& point) { return WorkMineCell(mapId, point, false); }

// Each code range maps to its own run of items; codes outside all branches, such as 0 and 1, are
// ignored.
void CPlayer::HandleMineFind(int32_t code, const Eigen::Vector3f& point)
{
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaRecords* records = GetCharaRecords();
    if (code == 2) {
        // Pops 5 to 20 pieces.
        Pop(kMineTreasureItem, point, 5 + records->RuntimeRand() % 16);
    } else if (code == 3) {
        // The tool in hand is put away fully before the event script is queued.
        m_activeToolId = kNoTool;
        DetachToolModels();
        ClearStateBit(kBitToolInUse);
        mapObjects->QueueEventScript(kBuriedToolScript, 0, 0);
    } else if (code >= 4 && code <= 10) {
        // Code 4 picks the first entry and code 10 the seventh, so the table length and this range
        // must change together.
        const int32_t tool = kFoundTools[static_cast<size_t>(code - 4)];
        SetActionCode(tool);
        // EndToolUse reads this flag and then enters ToolResultState instead of going idle.
        m_toolFoundPending = 1;
        rucksack->AddTool(tool, 1);
        rucksack->UpdateEquipCarousel();
    } else if (code == 11) {
        Pop(82, point);
    } else if (code >= 12 && code <= 33) {
        // Codes 12 to 33 become items 286 to 307.
        Pop(286 + (code - 12), point);
    } else if (code == 34) {
        Pop(320, point);
    } else if (code >= 35 && code <= 39) {
        Pop(396 + (code - 35), point);
    } else if (code >= 40 && code <= 44) {
        // These items, 391 to 395, sit directly below the 396 to 400 of the previous branch,
        // although their codes are higher.
        Pop(391 + (code - 40), point);
    }
}

bool CPlayer::IsWorkableFarmCell(const Eigen::Vector3f& point) const
{
    const CharaMapQueries* mapQueries = GetCharaMapQueries();
    if (mapQueries->GetRuleMapId() != kFarmMap) return false;
    CharaMapQueries::CellTile tile;
    if (!mapQueries->GetCellTile(kFarmMap, point.x(), point.z(), tile)) return false;
    if (tile.soil > 2) return false;
    // Stages 0 and 1 pass for any kind. At later stages kinds 24 to 50 are refused, both ends
    // included: stage 3 with kind 30 fails, with kind 51 it passes.
    return tile.stage == 0 || tile.stage == 1 || tile.kind < 24 || tile.kind > 50;
}

// Gives the map object index of the animal in front, or kNoAnimalKey when nobody is there or the
// character is of another type.
int32_t CPlayer::GetFacingAnimalKey()
{
    const CCharaBase* chara = FindFacingCharacter();
    if (chara == nullptr || chara->GetCharaType() != kAnimalKind) return kNoAnimalKey;
    return chara->GetMapObjectIndex();
}

void CPlayer::SwingAtFieldObjects(int32_t kind)
{
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    if (mapQueries->GetRuleMapId() != kFarmMap) return;
    fieldWork->HitSwingTarget(kind, m_position.x, m_position.y, m_position.z, GetYaw());
}

// The offset is turned by the facing before it is added, so one offset serves every direction.
Eigen::Vector3f TileToWorld(int32_t column, int32_t row, int32_t offsetColumn, int32_t offsetRow, int32_t facing)
{
    const CellOffset turned = RotateCellOffset({offsetColumn, offsetRow}, facing);
    return CCharaBase::FarmCellCentre(column + turned.x, row + turned.y);
}

// Positions are fixed point with 16 fraction bits, which the shift drops. The area is 16 deep and
// 12 wide: at x 100, z 50 with facing 2 it spans x 84 to 100 and z 44 to 56. An unknown facing
// gives a default rectangle.
MapRect16 FrontRect(int32_t mapX, int32_t mapZ, int32_t facing)
{
    const int32_t x = mapX >> 16;
    const int32_t z = mapZ >> 16;
    switch (facing) {
    case 0: return {x - 6, z, x + 6, z + 16};
    case 1: return {x - 6, z - 16, x + 6, z};
    case 2: return {x - 16, z - 6, x, z + 6};
    case 3: return {x, z - 6, x + 16, z + 6};
    default: return {};
    }
}
