#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "game/field/cbgmodel.h"
#include "game/field/fieldmap.h"
#include "game/field/scenedata.h"

class CHit;
class SoundArea;

// One prop animation of a stage: an animation of the stage's main model
// played under control of the player's actions and the map manager.
struct BgAnimEntry {
    int32_t animation = 0;
    float frame = 0.0f;
    // Negative plays backwards.
    float speed = 1.0f;
    // Eased before the animation is applied.
    float weight = 1.0f;
    bool loop = false;
    int32_t seekAnimation = 0;
    bool playing = false;
};

// The field background task: the stage's area lists from its scene data,
// the queries on them and the stage's prop animations. Until the task's
// stage loading is built the rest is its seam: no instance exists, so
// callers skip it. Tests register a fake derived from it.
class CTaskBG {
public:
    CTaskBG();
    virtual ~CTaskBG();

    // Null pointer: no field background task.
    static CTaskBG* GetInstance();
    static void SetInstance(CTaskBG* task);

    // The stage's main model, or null while none is loaded.
    virtual CBgModel* GetBgModel() { return m_mainModel; }
    // The stage loader hands over the main model; not owned here.
    void SetMainModel(CBgModel* model) { m_mainModel = model; }
    // The stage's background models in load order (0 the main one); null
    // past the last.
    virtual int GetModelCount() const { return 0; }
    virtual CAppModel* ModelAt(int /*index*/) { return nullptr; }

    // Shows or hides the node of that name in the area's main model, or in
    // every model of the area (the middle name is not used).
    virtual void SetNodeVisible(bool /*on*/, const char* /*node*/) {}
    virtual void SetModelNodeVisible(bool /*on*/, const char* /*name*/, const char* /*node*/) {}
    // Shows the given area of the stage.
    virtual void SwitchArea(int /*area*/) {}
    // A collision mesh of the archives as a registered hit; null when the
    // file is not there.
    virtual CHit* LoadCollisionMesh(const char* /*file*/, int /*flags*/) { return nullptr; }
    // The event flag byte of the background.
    virtual void SetEventFlag(bool on) { m_eventFlag = on; }
    bool GetEventFlag() const { return m_eventFlag; }

    // The area lists, built once per task from the stage's scene data. A
    // bad record is left out; a bad file gives what came before the fault.
    bool ParseSceneData(std::span<const uint8_t> data);
    // Also empties the running game's spawn points.
    void ClearAreaLists();

    // The first in file order that holds the position, or null.
    const AreaTrigger* FindAreaTrigger(const WorldPos& p, float yaw) const;
    const CAreaFlag* FindActionArea(const WorldPos& p, float yaw) const;
    // Every sound area that holds the position, in file order.
    const std::vector<const SoundArea*>& CollectSoundAreas(const WorldPos& p, float yaw);
    // The first named point ("POIR"; "POIN" for FindPoint) whose name is a
    // prefix of `name`, or null. Points without a name never match.
    const ScenePoint* FindNamedPoint(std::string_view name) const;
    const ScenePoint* FindPoint(std::string_view name) const;
    const std::array<CameraArea, CameraArea::kCount>& GetCameraAreas() const { return m_cameraAreas; }

    // The arrival of the trigger with the event id in the scene data of
    // row `row`, or of rows 0, 1, ... (at most 100) with -1. Matches count
    // from 0 over the search; the one numbered `occurrence` is taken, else
    // the last of the first file with any. Outputs are written only when
    // one is found.
    static bool FindEntryPoint(int32_t eventId, scenedata::Pose* pose, int32_t* kind, int32_t occurrence,
                               int32_t row = -1);
    static bool FindEntryPointInRow(int32_t eventId, scenedata::Pose* pose, int32_t* kind, int32_t occurrence,
                                    int32_t row);

    // Prop animations. An index without an entry is ignored.
    void SetBgAnimPlaying(int index, bool playing);
    void SetBgAnimSpeed(int index, float speed);
    // Stores the frame and applies the seek animation there at once.
    void SetBgAnimFrame(int index, float frame);
    // Whether one more step of `seconds` would pass the end (or the start
    // when playing backwards).
    bool BgAnimReachesEnd(int index, float seconds) const;
    void UpdateBgAnimations(float seconds);
    // The stage's files, in order; a missing file is left out.
    void LoadStagePropAnimations(int32_t stageId);
    // Adds the file's animations to the main model and an entry for its
    // first; false (nothing added) when the file or the model is missing.
    bool AddBgAnimation(std::string_view file, bool loop);
    // The same over an image already found; it must outlive the model.
    bool AddBgAnimationImage(std::span<const uint8_t> image, bool loop);
    const std::vector<BgAnimEntry>& GetBgAnimations() const { return m_bgAnims; }

private:
    struct Clip;
    bool ClipOf(const BgAnimEntry& entry, Clip& clip) const;
    void ReadDecoration(std::span<const uint8_t> payload);

    bool m_eventFlag = false;
    CBgModel* m_mainModel = nullptr;
    std::vector<std::unique_ptr<AreaTrigger>> m_triggers;
    std::vector<std::unique_ptr<CAreaFlag>> m_actionAreas;
    std::vector<ScenePoint> m_points;
    std::vector<ScenePoint> m_namedPoints;
    std::vector<std::unique_ptr<SoundArea>> m_soundAreas;
    std::vector<const SoundArea*> m_activeSounds;
    std::array<CameraArea, CameraArea::kCount> m_cameraAreas{};
    std::vector<BgAnimEntry> m_bgAnims;
};
