#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <Eigen/Core>

#include "effect/ctpeater.h"

#include "game/field/ctaskbg.h"

namespace FARMMAIN {
struct FarmMainData;
namespace MAP {
class MapScene;
}
}
namespace pel {
class CTask;
class CUICamera;
}
class CAppCamera;
class CFieldCamera;
class CEffectMng;

// The single in-field game task as the rest of the program reaches it.
// Until the task itself is built this is its seam: nothing registers an
// instance, so every caller takes its "no in-field game" path. Tests
// register a fake derived from it.
class CTaskMainGame {
public:
    virtual ~CTaskMainGame() = default;

    // Null pointer: no in-field game.
    static CTaskMainGame* GetInstance();
    static void SetInstance(CTaskMainGame* task);

    // After a window resize.
    virtual void OnResize() {}
    // Appends a tutorial id to the task's queue.
    virtual void QueueTutorial(int) {}

    // Set when the town map placed the player with an arrival event.
    virtual uint8_t HasArrivalEvent() const { return 0; }
    // Map cell and facing code of the stored arrival position.
    virtual int32_t GetArrivalCellX() const { return 0; }
    virtual int32_t GetArrivalCellY() const { return 0; }
    virtual int32_t GetArrivalFacing() const { return 0; }
    // Reloads the current area after a map change; `music` lets the area's
    // music change with it.
    virtual void LoadArea(bool /*fromRules*/, bool /*music*/) {}
    // True while the task runs its event phase.
    virtual bool IsInEventPhase() const { return false; }
    // Moves the event phase to its closing step.
    virtual void EndEventPhase() {}
    // Resumes every character while the event phase runs.
    virtual void ResumeCharactersInEvent() {}
    // Stores the target map cell and moves the camera target there.
    virtual void SetMapPosition(int32_t /*x*/, int32_t /*y*/) {}
    // Moves the player to `stage` through the area-change phase, at
    // `arrival` (null: the stage's entry point), with the iris when `fade`;
    // the stage shown again only when forced.
    virtual void RequestAreaChange(int32_t /*stage*/, const scenedata::Pose* /*arrival*/, bool /*fade*/,
                                   bool /*force*/)
    {
    }
    // Makes `stage` current with its arrival point and queues `scriptId`,
    // which moves the player; the phase stays.
    virtual void SetCurrentMap(int32_t /*stage*/, const scenedata::Pose* /*arrival*/, int32_t /*scriptId*/) {}

    // The area music: fades out the playing track and starts `soundId`;
    // fades the area music out over `seconds`.
    virtual void SetBgm(int32_t /*soundId*/) {}
    virtual void FadeOutBgm(float /*seconds*/) {}
    // Whether an area song is playing.
    virtual bool HasAreaBgm() const { return false; }
    // The phase that loads and starts a day runs.
    virtual bool IsStartOfDayPhase() const { return false; }
    // The 3-D stage the task shows; -1 before the first.
    virtual int32_t GetCurrentStage() const { return -1; }
    // The stage a map change of the rules moves the task to.
    virtual void StoreCurrentStage(int32_t /*stage*/) {}
    // The field camera; null while the task has none. The areas below the
    // camera reach it only as a view or through the call below.
    virtual CFieldCamera* GetFieldCamera() { return nullptr; }
    virtual CAppCamera* GetFieldView() { return nullptr; }
    // The interface camera of the field's screens, made current again when
    // a map scene ends; null while the task has none.
    virtual pel::CUICamera* GetUICamera() { return nullptr; }
    // Puts the field camera at once at this distance, pitch, height and
    // field of view (degrees); nothing without one.
    virtual void PlaceFieldCamera(float /*distance*/, float /*pitch*/, float /*height*/, float /*fieldOfView*/) {}
    // The field scene of the game rules; null while there is none.
    virtual FARMMAIN::MAP::MapScene* GetMapScene() { return nullptr; }
    // The field's common effect manager; null while there is none.
    virtual CEffectMng* GetCommonEffectMng() const { return nullptr; }
    // Ball: the task's effect managers, in their order; empty without any.
    virtual std::vector<CEffectMng*> GetEffectManagerList() const { return {}; }
    // Leaves the field for the title once the overlays have closed.
    virtual void RequestEndGame() {}
    // Set while an event hides the field's markers.
    virtual void SetEventDisplayFlag(bool /*on*/) {}
    virtual bool GetEventDisplayFlag() const { return false; }

    // Pauses the characters, dims the field and opens the scene of task
    // `taskId` with `param` (priority 100): once the dimming has reached
    // 0.6, or at once with `createNow`, when the task is returned. The
    // field brightens again and resumes when no task of the id is left.
    virtual pel::CTask* OpenSceneWithFade(int32_t /*taskId*/, int32_t /*param*/, bool /*createNow*/,
                                          bool /*drawQuad*/)
    {
        return nullptr;
    }

    // Brightens the field behind an open scene by one step; the level
    // before the step (0 without a game).
    virtual float StepFade() { return 0.0f; }
    // One frame of the field's characters, sounds, HUD and effects while
    // an open scene holds the rest of the field.
    virtual void UpdateWorldOnly(float /*dt*/) {}

    // Copies the running game into play-data slot `slot` and asks the slot
    // save object to write its file "DPlaydata_<slot>". False when this
    // request was refused: the save object's status may still belong to
    // an earlier write.
    virtual bool SaveToSlot(int32_t /*slot*/) { return false; }
    // The same; the slot becomes the play data's current one once its file
    // has been written (here: once the request was taken).
    virtual bool SaveToSlotAsCurrent(int32_t slot);
    // The save slot the start-of-day phase loads.
    virtual void SetLoadSlot(int /*slot*/) {}
    // Starts loading the load slot again from the first step.
    virtual void RestartFromSlot() {}

    // Set while a map view has placed the field's map; an event's end
    // clears it.
    bool IsMapSetByView() const { return m_mapSetByView; }
    void SetMapSetByView(bool on) { m_mapSetByView = on; }
    // Run by the area-change phase once a frame until it answers true,
    // then dropped; while one is set the phase resumes no character.
    using AfterAreaChange = std::function<bool()>;
    void SetAfterAreaChange(AfterAreaChange call) { m_afterAreaChange = std::move(call); }
    bool HasAfterAreaChange() const { return static_cast<bool>(m_afterAreaChange); }
    // True when none is set or the one set has just answered true.
    bool RunAfterAreaChange();
    // What the task keeps for one day only, reset at the day change.
    virtual void ResetForNewDay() {}
    // Where the 3-D player is placed next.
    const scenedata::Pose& GetStoredPlayerPosition() const { return m_storedPosition; }
    void SetStoredPlayerPosition(const scenedata::Pose& at) { m_storedPosition = at; }

    // The area trigger the player faces (on the horse: ahead of it) that
    // counts now; null for none.
    virtual const AreaTrigger* FindPlayerTrigger() const { return nullptr; }
    // The task runs its field phase.
    virtual bool IsInFieldPhase() const { return false; }
    // The task runs the fade around a scene opened by OpenSceneWithFade.
    virtual bool IsInOverlaySceneFadePhase() const { return false; }
    // Pushes an event script with its parameter onto request queue 0..2 of
    // the field scene; nothing while there is none.
    virtual void QueueFieldScript(int32_t /*script*/, int32_t /*param*/, int32_t /*queue*/) {}

    // What a minigame asks of the field while it runs and when it ends.
    // Lights the field by the weather and the hour (and the hour's
    // fraction), at noon when forced.
    virtual void UpdateLighting(int /*weather*/, int /*hour*/, float /*fraction*/, bool /*forceNoon*/) {}
    // Today's weather and the game clock.
    virtual void UpdateLightingOnly() {}
    // The three render passes a minigame draws in, and the field's again.
    virtual void EnableMinigamePasses() {}
    virtual void EnableFieldPasses() {}
    virtual int32_t SelectAreaBgm() const { return -1; }
    virtual void SetIrisScreenCentred(bool /*on*/) {}
    // The weather and season effects of the current map.
    virtual void SwitchEnvironment() {}

private:
    bool m_mapSetByView = false;
    scenedata::Pose m_storedPosition;
    AfterAreaChange m_afterAreaChange;
};

// The diary's and the start screen's requests to the running game; each
// also works without one. Saving copies the running game into play-data
// slot `slot` and asks for its file, and answers false when the save was
// refused (no running game, another write in flight, nothing packed); the
// slot becomes the play data's current one once its file is written.
// Selecting makes the slot the one the next start of day loads, the
// current one, and clears the play data's new-game mark. Resetting sends
// the task back to its start-of-day phase, which loads the current slot.
bool SaveGameToSlot(int slot);
void SelectSaveSlot(int slot);
void ResetMainGameState();

// Whether the player may change the camera mode in the current 3-D area
// (script global variable 4098): not in the minigames' area 99.
bool IsCameraModeArea();

// Starts the named effect in the running game's common effect manager, at
// `at` when given, owned by `owner` and, when given, in `colour`; the
// instance, or null without a game, a manager or the effect.
pel::CTPeater* StartFieldEffect(const char* name, const Eigen::Vector3f* at, const void* owner,
                                const pel::CTPeater::Colour* colour = nullptr);
