// The player's house models for each house level: furniture, fireplace, television and spots.
#include "game/field/myhousemodels.h"

#include <initializer_list>

#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/scenegamestate.h"
#include "render/model/cbone.h"

namespace {

// Stands for a piece the house does not have. It differs from an empty name, which marks a value
// outside the table.
constexpr const char* kDummy = "dummy.ctc";
constexpr int kVaseVariants = 6;
// The refrigerator's levels; the middle house has two of the three.
constexpr int kMaxFreezerLevel = 3;
// This and kToneArm are the animation indices StartMotion passes to CTaskBG.
constexpr int kRecordBoard = 1;
constexpr int kToneArm = 2;
constexpr float kToneArmSpeed = 4.0f;

// The list is empty until UpdateByGameState has filled it, and then nothing happens. Its entry may
// be null and is handed on as it is.
void ShowFirst(const std::vector<pel::CBone*>& list, bool visible)
{
    if (!list.empty()) pel::SetNodeVisible(list[0], visible);
}

// Entry level - 1 shown and the others hidden; level 0 hides them all and
// a level above `top` changes nothing.
void ShowLevel(const std::vector<pel::CBone*>& list, int level, int top)
{
    if (level < 0 || level > top) return;
    // Levels count from 1 and indices from 0: level 2 over three nodes shows index 1 and hides 0
    // and 2.
    for (size_t i = 0; i < list.size(); ++i) pel::SetNodeVisible(list[i], int(i) + 1 == level);
}

// Variant 0 keeps the model's own finish; a variant past the list changes
// nothing.
void ShowVariant(const std::vector<pel::CBone*>& list, int variant)
{
    // With three nodes only variants 1 and 2 act. The sign is tested before the cast, since a
    // negative value would turn into a huge size_t.
    if (variant <= 0 || size_t(variant) >= list.size()) return;
    for (pel::CBone* n : list) pel::SetNodeVisible(n, false);
    pel::SetNodeVisible(list[size_t(variant)], true);
}

// Name `level - 1` of the table, empty for none.
std::string LevelName(std::initializer_list<const char*> names, int level)
{
    // With three names, level 3 gives index 2, while levels 0 and 4 give the empty string.
    if (level < 1 || size_t(level) > names.size()) return {};
    return names.begin()[level - 1];
}

} // namespace

// The middle and large houses inherit this constructor, so all three pass the same vector to
// CFireplaceModel.
CMyHouseModel::CMyHouseModel(pel::zem::Bytes image, bool colorChange)
    : CFireplaceModel(image, colorChange, {-115.0f, 4.0f, -38.0f})
{
}

// Fills the lists that the other methods index by position, so it has to run before
// ApplyHouseState, SelectNodeVariant or FindInteriorNode can have an effect. Each list is assigned
// afresh, so a repeated call does not lengthen it.
void CMyHouseModel::UpdateByGameState()
{
    CBgModel::UpdateByGameState();
    vaseNode = FindNodeList(*this, {"OBJ_vase"});
    mirrorNode = FindNodeList(*this, {"OBJ_mirror"});
    clockNode = FindNodeList(*this, {"OBJ_clock"});
    recordNode = FindNodeList(*this, {"OBJ_record"});
    tvBodyNodes = FindNodeList(*this, {"OBJ_tv_body_S", "OBJ_tv_body_M"});
    stockingNodes = FindNodeList(*this, {"sox", "OBJ_sox_OFF", "OBJ_sox_ON"});
    shelfNodes = FindNodeList(*this, {"OBJ_shelf_S", "OBJ_shelf_M"});
    // The order must match kInteriorIds, because FindInteriorNode uses one index for both.
    interiorNodes = FindNodeList(
        *this, {"interior_00", "interior_01", "interior_02", "interior_03", "interior_04", "interior_05"});
    // The plain vase takes index 0, so variant n sits at index n.
    vaseVariantNodes = FindNodeList(
        *this, {"OBJ_vase", "OBJ_vase_00", "OBJ_vase_01", "OBJ_vase_02", "OBJ_vase_03", "OBJ_vase_04", "OBJ_vase_05"});
    TvScreen::Find(*this);
}

// Writes the house record onto the nodes. The calls for bath, bed, rug, freezer, utensils, walls
// and floor are virtual, so a house without such a piece ignores its value through the empty base
// version.
void CMyHouseModel::ApplyHouseState(const HouseFurnishing& house)
{
    ShowBath(house.bath);
    SetFreezerLevel(house.refrigeratorLevel);
    ShowLevel(shelfNodes, house.shelfLevel, int(shelfNodes.size()));
    ShowFirst(recordNode, house.recordShelf);
    ShowBed(house.bed);
    // The size test skips a list not yet filled; after that, exactly one of the two bodies is
    // switched on.
    if (tvBodyNodes.size() == 2) {
        pel::SetNodeVisible(tvBodyNodes[0], !house.largeTv);
        pel::SetNodeVisible(tvBodyNodes[1], house.largeTv);
    }
    ShowRug(house.rug);
    // "OBJ_vase" is also entry 0 of vaseVariantNodes, so the later of this call and
    // SelectNodeVariant decides whether it shows.
    ShowFirst(vaseNode, house.vase);
    ShowFirst(mirrorNode, house.mirror);
    ShowFirst(clockNode, house.clock);
    // The OFF and ON nodes follow stockingFilled even when the house has no stocking; only "sox"
    // follows the stocking flag.
    if (stockingNodes.size() == 3) {
        pel::SetNodeVisible(stockingNodes[0], house.stocking);
        pel::SetNodeVisible(stockingNodes[1], !house.stockingFilled);
        pel::SetNodeVisible(stockingNodes[2], house.stockingFilled);
    }
    ShowMaker(house.maker);
    ShowUtensil0(house.utensils[0]);
    ShowUtensil1(house.utensils[1]);
    ShowUtensil2(house.utensils[2]);
    ShowUtensil3(house.utensils[3]);
    ShowUtensil4(house.utensils[4]);
    ShowUtensil5(house.utensils[5]);
    ShowUtensil6(house.utensils[6]);
    ShowUtensil7(house.utensils[7]);
    SetWallVariant(house.wallVariant);
    SetFloorVariant(house.floorVariant);
}

void CMyHouseModel::SelectNodeVariant(int item)
{
    for (pel::CBone* n : vaseVariantNodes) pel::SetNodeVisible(n, false);
    // Item 258 gives variant 3, "OBJ_vase_02". Items outside 256 to 261 give 0, which brings back
    // the plain "OBJ_vase".
    const int variant = item >= kFirstVaseItem && item < kFirstVaseItem + kVaseVariants ? item - kFirstVaseItem + 1 : 0;
    if (size_t(variant) < vaseVariantNodes.size()) pel::SetNodeVisible(vaseVariantNodes[size_t(variant)], true);
}

// The result points into the bone itself and is not a copy, so it must not be used after the
// model's bones are gone. Code 525 is index 2 and answers with "interior_02"; an unknown code
// gives null.
const Eigen::Vector3f* CMyHouseModel::FindInteriorNode(int32_t obstacle)
{
    for (size_t i = 0; i < kInteriorIds.size(); ++i) {
        if (obstacle != kInteriorIds[i]) continue;
        // The list may still be empty, or hold null for a name the model lacks; both mean the spot
        // has no position.
        if (i >= interiorNodes.size() || interiorNodes[i] == nullptr) return nullptr;
        return &interiorNodes[i]->m_translation;
    }
    return nullptr;
}

void CMyHouseModel::StartMotion()
{
    CBgModel::StartMotion();
    CTaskBG* bg = CTaskBG::GetInstance();
    const SceneGameState* state = GetSceneGameState();
    // The base motion has already started by now, so a missing task or state leaves out just the
    // record player.
    if (bg == nullptr || CTaskMainGame::GetInstance() == nullptr || state == nullptr) return;
    HouseFurnishing house;
    // The furnishing is read only after the query reports success, and both the shelf and a
    // playing record are required.
    if (!state->GetHouseFurnishing(house) || !house.recordShelf || !house.recordPlaying) return;
    bg->SetBgAnimPlaying(kRecordBoard, true);
    bg->SetBgAnimPlaying(kToneArm, true);
    bg->SetBgAnimSpeed(kToneArm, kToneArmSpeed);
}

// The getters are virtual, so the shared switch yields the file of the actual house class. A slot
// outside the enum's pieces, kFurnitureSlots included, gives an empty name.
std::string CMyHouseModel::GetFurnitureCollisionName(int slot, const HouseFurnishing& house)
{
    switch (slot) {
    case kBed: return GetBedCollisionName(house.bed);
    case kClock: return GetClockCollisionName(house.clock);
    case kShelf: return GetShelfCollisionName(house.shelfLevel);
    case kFreezer: return GetFreezerCollisionName(house.refrigeratorLevel);
    case kMaker: return GetMakerCollisionName(house.maker);
    default: return {};
    }
}

std::string CMyHouseModel::GetClockCollisionName(bool clock)
{
    return clock ? "col_farm_myhouse_s_clock.ctc" : kDummy;
}

std::string CMyHouseModel::GetShelfCollisionName(int level)
{
    // Level 0 gives an empty name here, not kDummy as an absent clock does.
    return LevelName({"col_farm_myhouse_s_shelf_S.ctc", "col_farm_myhouse_s_shelf_M.ctc"}, level);
}

void CMyHouseModel_M::UpdateByGameState()
{
    CMyHouseModel::UpdateByGameState();
    // The base call has just reset the list to S and M, so L lands at index 2 and is what level 3
    // shows. Without that reset each call would add another entry.
    shelfNodes.push_back(FindNode("OBJ_shelf_L"));
    freezerNodes = FindNodeList(*this, {"OBJ_freezer_S", "OBJ_freezer_M"});
    // The position in this table is the utensil index of the house record, and the node numbers do
    // not follow it: utensil 1 is "OBJ_cookingtool_03" and utensil 4 is "OBJ_cookingtool_00".
    // Sorting the names would show the wrong tools.
    static const std::array<const char*, 8> kUtensils = {"OBJ_cookingtool_01", "OBJ_cookingtool_03",
                                                         "OBJ_cookingtool_02", "OBJ_cookingtool_05",
                                                         "OBJ_cookingtool_00", "OBJ_cookingtool_04",
                                                         "OBJ_cookingtool_07", "OBJ_cookingtool_06"};
    for (size_t i = 0; i < kUtensils.size(); ++i) utensilNodes[i] = FindNodeList(*this, {kUtensils[i]});
}

void CMyHouseModel_M::ShowUtensil(int utensil, bool on)
{
    if (utensil >= 0 && size_t(utensil) < utensilNodes.size()) ShowFirst(utensilNodes[size_t(utensil)], on);
}

// The large house inherits this; the third node added in its UpdateByGameState is what level 3
// shows there.
void CMyHouseModel_M::SetFreezerLevel(int level) { ShowLevel(freezerNodes, level, kMaxFreezerLevel); }

std::string CMyHouseModel_M::GetClockCollisionName(bool clock)
{
    return clock ? "col_farm_myhouse_m_clock.ctc" : kDummy;
}

std::string CMyHouseModel_M::GetShelfCollisionName(int level)
{
    return LevelName({"col_farm_myhouse_m_shelf_S.ctc", "col_farm_myhouse_m_shelf_M.ctc",
                      "col_farm_myhouse_m_shelf_L.ctc"},
                     level);
}

std::string CMyHouseModel_M::GetFreezerCollisionName(int level)
{
    // The range is tested first, so -1 or 4 gives an empty name and 0 gives kDummy. Levels 1 to 3
    // share one file: the level changes the visible node, not the collision.
    if (level < 0 || level > kMaxFreezerLevel) return {};
    return level == 0 ? kDummy : "col_farm_myhouse_m_freezer_SML.ctc";
}

void CMyHouseModel_L::UpdateByGameState()
{
    // Must come first: it assigns freezerNodes with S and M, and the L node below is appended to
    // make the third level.
    CMyHouseModel_M::UpdateByGameState();
    rugNode = FindNodeList(*this, {"OBJ_rug"});
    freezerNodes.push_back(FindNode("OBJ_freezer_L"));
    bedNode = FindNodeList(*this, {"OBJ_bed_M"});
    bathNode = FindNodeList(*this, {"OBJ_bath"});
    // Index 0 is never picked by ShowVariant, so variant 2 shows "OBJ_wall_02" and variant 0
    // leaves the walls as they are. The floors work the same way.
    wallNodes = FindNodeList(*this, {"OBJ_wall_00", "OBJ_wall_01", "OBJ_wall_02"});
    floorNodes = FindNodeList(*this, {"OBJ_floor_00", "OBJ_floor_01", "OBJ_floor_02"});
}

void CMyHouseModel_L::ShowBath(bool on) { ShowFirst(bathNode, on); }
void CMyHouseModel_L::ShowBed(bool on) { ShowFirst(bedNode, on); }
void CMyHouseModel_L::ShowRug(bool on) { ShowFirst(rugNode, on); }
void CMyHouseModel_L::SetWallVariant(int variant) { ShowVariant(wallNodes, variant); }
void CMyHouseModel_L::SetFloorVariant(int variant) { ShowVariant(floorNodes, variant); }

std::string CMyHouseModel_L::GetBedCollisionName(bool bed) { return bed ? "col_farm_myhouse_l_bed_M.ctc" : kDummy; }

std::string CMyHouseModel_L::GetClockCollisionName(bool clock)
{
    return clock ? "col_farm_myhouse_l_clock.ctc" : kDummy;
}

std::string CMyHouseModel_L::GetShelfCollisionName(int level)
{
    return LevelName({"col_farm_myhouse_l_shelf_S.ctc", "col_farm_myhouse_l_shelf_M.ctc",
                      "col_farm_myhouse_l_shelf_L.ctc"},
                     level);
}

std::string CMyHouseModel_L::GetFreezerCollisionName(int level)
{
    if (level < 0 || level > kMaxFreezerLevel) return {};
    return level == 0 ? kDummy : "col_farm_myhouse_l_freezer_SML.ctc";
}

// Only the large house names a real file for this piece; the other two keep the base's dummy
// whatever the flag says.
std::string CMyHouseModel_L::GetMakerCollisionName(bool maker)
{
    return maker ? "col_farm_myhouse_l_maker.ctc" : kDummy;
}
