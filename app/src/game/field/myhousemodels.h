#pragma once

#include <array>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "game/field/locationmodels.h"

// The player's house, one class per house level: the small house (stage
// 41), the middle one (42) and the large one (43). Each shows the
// furniture of the house record, burns the fireplace, plays the
// television, starts the record player and answers the interior spots.
// Node lists keep one place per name (null where the model lacks it); a
// level or variant with no place in its list changes no node.
class CMyHouseModel : public CFireplaceModel {
public:
    // The furniture collisions in load order.
    enum FurnitureSlot : int { kBed = 0, kClock, kShelf, kFreezer, kMaker, kFurnitureSlots };
    // The map-cell codes of the six interior spots, in list order.
    static constexpr std::array<int, 6> kInteriorIds = {523, 524, 525, 526, 527, 528};
    // The vase's first variant item; 256..261 pick "OBJ_vase_00".."_05".
    static constexpr int kFirstVaseItem = 256;

    CMyHouseModel(pel::zem::Bytes image, bool colorChange);

    void ShowTvProgramme(int programme) override { TvScreen::Show(*this, programme); }
    void HideTvProgramme() override { TvScreen::Hide(*this); }
    void UpdateMain() override { TvScreen::Step(*this); }
    void UpdateByGameState() override;
    // Also starts the record player's animations when a record is on.
    void StartMotion() override;
    const Eigen::Vector3f* FindInteriorNode(int32_t obstacle) override;
    void ApplyHouseState(const HouseFurnishing& house) override;
    void SelectNodeVariant(int item) override;
    std::string GetFurnitureCollisionName(int slot, const HouseFurnishing& house) override;

    // What each house has of the furniture; the small house has none of
    // these.
    virtual void ShowBath(bool) {}
    virtual void ShowUtensil(int /*utensil*/, bool) {}
    virtual void SetFreezerLevel(int) {}
    virtual void ShowBed(bool) {}
    virtual void ShowRug(bool) {}
    virtual void ShowMaker(bool) {}
    virtual void SetWallVariant(int) {}
    virtual void SetFloorVariant(int) {}
    void ShowUtensil0(bool on) { ShowUtensil(0, on); }
    void ShowUtensil1(bool on) { ShowUtensil(1, on); }
    void ShowUtensil2(bool on) { ShowUtensil(2, on); }
    void ShowUtensil3(bool on) { ShowUtensil(3, on); }
    void ShowUtensil4(bool on) { ShowUtensil(4, on); }
    void ShowUtensil5(bool on) { ShowUtensil(5, on); }
    void ShowUtensil6(bool on) { ShowUtensil(6, on); }
    void ShowUtensil7(bool on) { ShowUtensil(7, on); }

    // Collision files of the furniture; empty for a value outside the
    // class's table, which loads nothing.
    virtual std::string GetBedCollisionName(bool) { return "dummy.ctc"; }
    virtual std::string GetClockCollisionName(bool clock);
    virtual std::string GetShelfCollisionName(int level);
    virtual std::string GetFreezerCollisionName(int) { return "dummy.ctc"; }
    virtual std::string GetMakerCollisionName(bool) { return "dummy.ctc"; }

    std::vector<pel::CBone*> vaseNode;
    std::vector<pel::CBone*> mirrorNode;
    std::vector<pel::CBone*> clockNode;
    std::vector<pel::CBone*> recordNode;
    std::vector<pel::CBone*> tvBodyNodes;
    std::vector<pel::CBone*> stockingNodes;
    std::vector<pel::CBone*> shelfNodes;
    std::vector<pel::CBone*> interiorNodes;
    std::vector<pel::CBone*> vaseVariantNodes;
};

class CMyHouseModel_M : public CMyHouseModel {
public:
    using CMyHouseModel::CMyHouseModel;
    void UpdateByGameState() override;
    void ShowUtensil(int utensil, bool on) override;
    void SetFreezerLevel(int level) override;
    std::string GetClockCollisionName(bool clock) override;
    std::string GetShelfCollisionName(int level) override;
    std::string GetFreezerCollisionName(int level) override;

    std::vector<pel::CBone*> freezerNodes;
    std::array<std::vector<pel::CBone*>, 8> utensilNodes;
};

class CMyHouseModel_L : public CMyHouseModel_M {
public:
    using CMyHouseModel_M::CMyHouseModel_M;
    void UpdateByGameState() override;
    void ShowBath(bool on) override;
    void ShowBed(bool on) override;
    void ShowRug(bool on) override;
    void SetWallVariant(int variant) override;
    void SetFloorVariant(int variant) override;
    std::string GetBedCollisionName(bool bed) override;
    std::string GetClockCollisionName(bool clock) override;
    std::string GetShelfCollisionName(int level) override;
    std::string GetFreezerCollisionName(int level) override;
    std::string GetMakerCollisionName(bool maker) override;

    std::vector<pel::CBone*> bedNode;
    std::vector<pel::CBone*> rugNode;
    std::vector<pel::CBone*> bathNode;
    std::vector<pel::CBone*> wallNodes;
    std::vector<pel::CBone*> floorNodes;
};
