#pragma once

#include <cstdint>

class CHit;

namespace FARMMAIN {
struct HouseState;
}

// A point of a stage's scene data in world units, with a yaw in radians.
struct AreaPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;
};

// A location's background model as the rules reach it: it shows the
// location's state, such as its scenery switches.
class CBgModel {
public:
    virtual ~CBgModel() = default;

    // Shows or hides scenery switch `index` of the current area.
    virtual void SetScenerySwitch(int, bool, int) {}
    // Stops the event animation of the area's main model.
    virtual void StopEventAnimation() {}
    // Turns the location's clock hands to the time.
    virtual void SetClock(int /*hour*/, int /*minute*/) {}
    virtual void SetFireplaceLit(bool /*lit*/) {}
    virtual void ShowTvProgramme(int /*programme*/) {}
    virtual void HideTvProgramme() {}
    // The player's house: its furniture from the house record, and the
    // vase's variant for an item.
    virtual void ApplyHouseState(const FARMMAIN::HouseState&) {}
    virtual void SelectNodeVariant(int /*item*/) {}
};

// The field background task as the rules reach it. Until the task itself
// is built this is its seam: no instance exists, so callers skip it. Tests
// register a fake derived from it.
class CTaskBG {
public:
    virtual ~CTaskBG() = default;

    // Null pointer: no field background task.
    static CTaskBG* GetInstance();
    static void SetInstance(CTaskBG* task);

    // The loaded background model, or null while none is loaded.
    virtual CBgModel* GetBgModel() { return nullptr; }

    // Background animation `entry`: playing or not, speed (negative plays
    // backwards), current frame.
    virtual void SetBgAnimPlaying(int /*entry*/, bool /*on*/) {}
    virtual void SetBgAnimSpeed(int /*entry*/, float /*speed*/) {}
    virtual void SetBgAnimFrame(int /*entry*/, float /*frame*/) {}
    // Shows or hides the node of that name in the area's main model, or in
    // every model of the area (the middle name is not used).
    virtual void SetNodeVisible(bool /*on*/, const char* /*node*/) {}
    virtual void SetModelNodeVisible(bool /*on*/, const char* /*name*/, const char* /*node*/) {}
    // Shows the given area of the stage.
    virtual void SwitchArea(int /*area*/) {}
    // A collision mesh of the archives as a registered hit; null when the
    // file is not there.
    virtual CHit* LoadCollisionMesh(const char* /*file*/, int /*flags*/) { return nullptr; }
    // The arrival point of entry `eventId` in the scene data (the
    // `occurrence`-th match, in row `row` or, for -1, in every row) and its
    // arrival kind; nothing is written when there is no match.
    virtual void FindEntryPoint(int32_t /*eventId*/, AreaPoint* /*at*/, int32_t* /*kind*/, int32_t /*occurrence*/,
                                int32_t /*row*/)
    {
    }
    // The event flag byte of the background.
    virtual void SetEventFlag(bool on) { m_eventFlag = on; }
    bool GetEventFlag() const { return m_eventFlag; }

private:
    bool m_eventFlag = false;
};
