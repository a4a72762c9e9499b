#pragma once

#include <vector>

#include "game/field/cbgmodel.h"

// The farm stage: one file holds every form of the player's buildings as
// separate nodes, and the model shows one node of each building. The light
// and shadow models make the same choice over their own node names.
class CFarmModel : public CBgModel {
public:
    using CBgModel::CBgModel;

    // Fills the node lists and hides the two unused silo nodes.
    void UpdateByGameState() override;
    void ApplyStageView() override;

    // Each shows the one entry of its list the value picks and hides the
    // others; a value outside the list hides them all.
    virtual void SelectHouse(int level, int variant);
    virtual void SelectCoop(int level);
    virtual void SelectBarn(int level);
    virtual void SelectWaterMill(int level);
    virtual void SelectSilo(int level);
    virtual void SelectPost(int variant);

    // The building's collision file for its level; null outside the table.
    static const char* GetHouseCollisionName(int level);
    static const char* GetCoopCollisionName(int level);
    static const char* GetBarnCollisionName(int level);
    static const char* GetSiloCollisionName(int level);

    // One entry per name, null where the model lacks the node.
    std::vector<pel::CBone*> houseNodes;
    std::vector<pel::CBone*> coopNodes;
    std::vector<pel::CBone*> barnNodes;
    std::vector<pel::CBone*> waterMillNodes;
    std::vector<pel::CBone*> siloNodes;
    std::vector<pel::CBone*> postNodes;

    static constexpr int kHouseVariants = 3;
};

// "farm_light.zem".
class CFarmModel_L : public CFarmModel {
public:
    using CFarmModel::CFarmModel;
    void UpdateByGameState() override;
    void ApplyStageView() override {}
};

// The buildings' shadows, "shadow_farm_spring.zem" or, in winter,
// "shadow_farm_winter.zem".
class CFarmModel_S : public CFarmModel {
public:
    using CFarmModel::CFarmModel;
    void UpdateByGameState() override;
    void ApplyStageView() override {}
    // Season 0..3 of the late-night date.
    static const char* GetFileName(int season);
};

// The map views sit above the stage models: the background task shows the
// farm's buildings through this. Without one the lists are only filled.
using FarmStateApplier = void (*)(CFarmModel& model);
void SetFarmStateApplier(FarmStateApplier applier);
void ApplyFarmState(CFarmModel& model);
