#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "render/model/cappmodel.h"

class CHit;

namespace FARMMAIN {
struct HouseState;
}

namespace pel {
class CBone;
class CMaterial;
class CTPeater;
} // namespace pel

// What the house models show of the house record: its flags, levels,
// utensils and the wall and floor choices. The rules build it from their
// record (the converting constructor is theirs), so the models read no
// record of their own.
struct HouseFurnishing {
    HouseFurnishing() = default;
    HouseFurnishing(const FARMMAIN::HouseState& house);

    bool bath = false;
    bool bed = false;
    bool rug = false;
    bool vase = false;
    bool mirror = false;
    bool clock = false;
    bool stocking = false;
    // An item is displayed in the stocking.
    bool stockingFilled = false;
    bool maker = false;
    bool largeTv = false;
    bool recordShelf = false;
    // The shelf holds a record.
    bool recordPlaying = false;
    int32_t refrigeratorLevel = 0;
    int32_t shelfLevel = 0;
    std::array<bool, 8> utensils{};
    int32_t wallVariant = 0;
    int32_t floorVariant = 0;
};

// What the default stage view sets: the field camera's clips, distance,
// pitch, height and shadow ranges, and three composite parameters.
struct StageView {
    float nearClip = 20.0f;
    float farClip = 250.0f;
    float distance = 156.0f;
    float angle = -0.76f;
    float height = 0.0f;
    // Degrees; 0 leaves the camera's.
    float fieldOfView = 0.0f;
    float shadowRange[2] = {175.0f, 175.0f};
    float composite[3] = {1.15f, 2.1f, 0.6f};
};

// The field camera and the composite pass sit above the stage models; the
// main game applies a stage view through this. Without one nothing is
// applied.
using StageViewApplier = void (*)(const StageView& view);
void SetStageViewApplier(StageViewApplier applier);

// The effects sit above the stage models; this marks every live instance
// whose owner is the model killed, after setting the owner of the attached
// ones. Without one the attached list is only emptied.
using AttachedEffectStopper = void (*)(const void* owner, const std::vector<pel::CTPeater*>& attached);
void SetAttachedEffectStopper(AttachedEffectStopper stopper);

// A model of a field stage: the game model with the stage's hooks, the
// clock hands, the television fields and the effects started for it. The
// base implements the common hooks; each location overrides the others.
class CBgModel : public CAppModel {
public:
    // An empty model, for stand-ins.
    CBgModel();
    // The image must outlive the model. Culls mesh by mesh.
    CBgModel(pel::zem::Bytes image, bool colorChange);
    ~CBgModel() override;

    // Shows or hides scenery switch `index` of the current area.
    virtual void SetScenerySwitch(int, bool, int) {}
    // Stops the event animation of the area's main model.
    virtual void StopEventAnimation() {}

    virtual void UpdateEffects() {}
    virtual void SetFireplaceLit(bool /*lit*/) {}
    virtual void ShowTvProgramme(int /*programme*/) {}
    virtual void HideTvProgramme() {}
    // The player's house: its furniture from the house record, and the
    // vase's variant for an item.
    virtual void ApplyHouseState(const HouseFurnishing&) {}
    virtual void SelectNodeVariant(int /*item*/) {}
    virtual void UpdateMain() {}
    virtual void SetDoorOpen(int /*door*/, bool /*open*/) {}
    virtual void AddDoorCollision(int /*door*/, CHit* /*collision*/) {}
    virtual std::string GetDoorCollisionName(int /*door*/) { return "Dummy"; }
    // The collision file of furniture slot 0..4 for the house record; empty
    // for none.
    virtual std::string GetFurnitureCollisionName(int /*slot*/, const HouseFurnishing&) { return {}; }
    // Finds the clock hands ("tansin" the hour, "chosin" the minute).
    virtual void UpdateByGameState();
    // The default camera and light, while a main game runs.
    virtual void ApplyStageView();
    virtual void StartMotion() { PlayMotion(0, 0.1f); }
    virtual void StopAttachedEffects();
    // On the game thread when the stage lets the model go; the model may
    // be deleted later on another thread.
    virtual void OnStageReleased() {}
    // The local translation of the fixed interior spot a map cell's
    // obstacle code stands for; null for none.
    virtual const Eigen::Vector3f* FindInteriorNode(int32_t /*obstacle*/) { return nullptr; }

    // Turns both hands about their local z; nothing when either is missing.
    void SetClock(int hour, int minute);
    // The default view for the stage shown now.
    static StageView DefaultStageView();
    // Hands a view to the main game's applier; nothing without a main game.
    static void ApplyView(const StageView& view);

    // Not owned: the effect manager deletes the instances.
    void AttachEffect(pel::CTPeater* effect) { attachedEffects.push_back(effect); }

    bool groundShadow = false;
    std::vector<pel::CBone*> clockHands;
    pel::CMaterial* tvScreen = nullptr;
    std::string tvTextureName;
    int32_t tvFrame = 0;
    int32_t tvPicture = -1;
    int32_t tvProgramme = -1;
    std::vector<pel::CTPeater*> attachedEffects;
};
