#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "game/field/cbgmodel.h"

// The main game's effect manager sits above the stage models; this starts
// a named effect owned by `owner` (at `at` when given) and answers it, or
// null when the resource or the instance is missing. Without one nothing
// starts.
using StageEffectStarter = pel::CTPeater* (*)(const char* name, const Eigen::Vector3f* at, const void* owner);
void SetStageEffectStarter(StageEffectStarter starter);

// The effect managers sit above the stage models too: this gives every live
// instance that is `effect` or runs under it the colour, and with `draw`
// 0 or 1 its draw flag (-1 leaves it). Without one nothing is tinted.
using StageEffectTinter = void (*)(const pel::CTPeater* effect, const float* rgb, int draw);
void SetStageEffectTinter(StageEffectTinter tinter);

// Starts the effect and attaches it to the model; nothing when none starts.
void StartAttachedEffect(CBgModel& model, const char* name, const Eigen::Vector3f* at);
// Tints the attached effects with material 0's "BaseColor" (key 1); with
// hideAtNight they are drawn only from 06:00. A model without the colour
// tints nothing.
void TintAttachedEffects(CBgModel& model, bool hideAtNight);

// Node lists keep one entry per name, null where the model lacks it, so
// the switches address them by position.
std::vector<pel::CBone*> FindNodeList(CBgModel& model, const std::vector<const char*>& names);

// The switchable villa of the back hill, the beach and the south town: the
// first entry of the villa list (the `_L` light models list the villa's
// light node instead).
class CVillaModel : public CBgModel {
public:
    using CBgModel::CBgModel;
    void ShowVilla(bool standing);
    std::vector<pel::CBone*> villaNodes;
};

class CBackhillModel : public CVillaModel {
public:
    using CVillaModel::CVillaModel;
    void UpdateByGameState() override;
    void ApplyStageView() override;
    void UpdateEffects() override;
    static const char* GetVillaCollisionName() { return "col_backhill_OBJ_villa.ctc"; }
    // Needs all three water nodes.
    void SetWaterfallFlowing(bool flowing);
    std::vector<pel::CBone*> waterNodes;
};

class CBackhillModel_L : public CBackhillModel {
public:
    using CBackhillModel::CBackhillModel;
    void UpdateByGameState() override;
    void ApplyStageView() override {}
    void UpdateEffects() override {}
};

class CBeachModel : public CVillaModel {
public:
    using CVillaModel::CVillaModel;
    void UpdateByGameState() override;
    void ApplyStageView() override;
    // Season 0..3 of the late-night date; spring's file outside summer.
    static const char* GetCollisionName(int season, bool villa);
};

class CBeachModel_L : public CBeachModel {
public:
    using CBeachModel::CBeachModel;
    void UpdateByGameState() override;
    void ApplyStageView() override {}
    void ShowSeaHouseLight(bool on);
    std::vector<pel::CBone*> seaHouseNodes;
};

// Every south town model starts its chimney smoke in winter.
class CSouthtownModel : public CVillaModel {
public:
    CSouthtownModel(pel::zem::Bytes image, bool colorChange);
    void UpdateByGameState() override;
    void UpdateEffects() override { TintAttachedEffects(*this, true); }
    static const char* GetVillaCollisionName() { return "col_southtown_OBJ_villa.ctc"; }
    static const char* GetCollisionName(int season);
};

class CSouthtownModel_L : public CSouthtownModel {
public:
    using CSouthtownModel::CSouthtownModel;
    void UpdateByGameState() override;
    void ApplyStageView() override {}
    void UpdateEffects() override {}
};

// The forest starts its chimney smoke when built.
class CForestModel : public CBgModel {
public:
    CForestModel(pel::zem::Bytes image, bool colorChange);
    void ApplyStageView() override;
    void UpdateEffects() override { TintAttachedEffects(*this, true); }
};

// A door of a door class: its bit of the door mask, node and collision.
struct DoorSpec {
    int id;
    const char* node;
    const char* collision;
};

// The interiors whose doors have their own collision. The collisions are
// the background task's; a door without one keeps its place as null.
class CDoorModel : public CBgModel {
public:
    CDoorModel(pel::zem::Bytes image, bool colorChange, std::vector<DoorSpec> doors);
    void UpdateByGameState() override;
    std::string GetDoorCollisionName(int door) override;
    void AddDoorCollision(int door, CHit* collision) override;
    void SetDoorOpen(int door, bool open) override;
    const std::vector<DoorSpec>& GetDoors() const { return m_doors; }
    std::vector<pel::CBone*> doorNodes;
    std::vector<CHit*> doorCollisions;

private:
    int IndexOf(int door) const;
    std::vector<DoorSpec> m_doors;
};

#define PEL_DOOR_CLASS(Name)                                                                                  \
    class Name : public CDoorModel {                                                                          \
    public:                                                                                                   \
        Name(pel::zem::Bytes image, bool colorChange);                                                        \
    };
PEL_DOOR_CLASS(COrchard2FModel)
PEL_DOOR_CLASS(CHotel1FRearModel)
PEL_DOOR_CLASS(CHotel2FModel)
PEL_DOOR_CLASS(CHospital2FModel)
PEL_DOOR_CLASS(CSmitheryModel)
#undef PEL_DOOR_CLASS

// The model class the stage table builds for a stage's main model (part
// 0), first light (1), after-light (2) or shadow (3); a plain model for the
// others.
constexpr int kShadowPart = 3;
CBgModel* NewStageModel(int32_t stage, int part, pel::zem::Bytes image, bool colorChange);

// The interiors with a fireplace: "obj_004_fireplace" at the class's place
// in the stage, started once while lit.
class CFireplaceModel : public CBgModel {
public:
    CFireplaceModel(pel::zem::Bytes image, bool colorChange, const Eigen::Vector3f& fireplace);
    void SetFireplaceLit(bool lit) override;
    bool fireLit = false;

private:
    Eigen::Vector3f m_fireplace;
};

class CChickenFarmHouse1FModel : public CFireplaceModel {
public:
    CChickenFarmHouse1FModel(pel::zem::Bytes image, bool colorChange);
};

class CHillCottageModel : public CFireplaceModel {
public:
    CHillCottageModel(pel::zem::Bytes image, bool colorChange);
};

class CLibraryHouse2FModel : public CFireplaceModel {
public:
    CLibraryHouse2FModel(pel::zem::Bytes image, bool colorChange);
};

// The screen of a model with a television, over the model's screen fields.
namespace TvScreen {
// Finds "mat_tv_screen" and keeps its texture name of load time.
void Find(CBgModel& model);
void Show(CBgModel& model, int programme);
void Hide(CBgModel& model);
void Step(CBgModel& model);
} // namespace TvScreen

class CTownCottageModel : public CFireplaceModel {
public:
    CTownCottageModel(pel::zem::Bytes image, bool colorChange);
    void UpdateByGameState() override;
    void ShowTvProgramme(int programme) override { TvScreen::Show(*this, programme); }
    void HideTvProgramme() override { TvScreen::Hide(*this); }
    void UpdateMain() override { TvScreen::Step(*this); }
};

// The coop and the barn: their main motion is not started; the upgraded
// (`_M`) buildings show each maker's pair, the first node while absent and
// the second while present.
class CHencoopModel : public CBgModel {
public:
    using CBgModel::CBgModel;
    void StartMotion() override {}
    virtual void ShowMaker1(bool) {}
    virtual void ShowMaker2(bool) {}
};

class CHencoopModel_M : public CHencoopModel {
public:
    using CHencoopModel::CHencoopModel;
    void UpdateByGameState() override;
    void ShowMaker1(bool present) override;
    void ShowMaker2(bool present) override;
    std::vector<pel::CBone*> maker1Nodes;
    std::vector<pel::CBone*> maker2Nodes;
};

class CShedModel : public CBgModel {
public:
    using CBgModel::CBgModel;
    void StartMotion() override {}
    virtual void ShowMaker1(bool) {}
    virtual void ShowMaker2(bool) {}
    virtual void ShowMaker3(bool) {}
};

class CShedModel_M : public CShedModel {
public:
    using CShedModel::CShedModel;
    void UpdateByGameState() override;
    void ShowMaker1(bool present) override;
    void ShowMaker2(bool present) override;
    void ShowMaker3(bool present) override;
    std::vector<pel::CBone*> maker1Nodes;
    std::vector<pel::CBone*> maker2Nodes;
    std::vector<pel::CBone*> maker3Nodes;
};
