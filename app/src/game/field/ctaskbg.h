#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <Eigen/Core>

#include "game/field/cbgmodel.h"
#include "game/field/fieldmap.h"
#include "game/field/scenedata.h"
#include "game/field/scenetable.h"
#include "render/device/cbuffer.h"
#include "sys/task/ctask.h"

class CHit;
class SoundArea;
namespace pel {
class CContext;
}

namespace pel {
class CArc;
class CContext;
class CUICamera;
} // namespace pel

// Stage models and archives leave through the application system's release
// thread, so the renderer never sees them deleted in a frame; it installs
// these. Without them the object is deleted at once.
struct StageReleaser {
    void (*model)(CBgModel* model) = nullptr;
    void (*archive)(pel::CArc* archive) = nullptr;
};
void SetStageReleaser(const StageReleaser& releaser);
const StageReleaser& GetStageReleaser();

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

// The field background task: the 3-D stage of the shown map (its archive,
// models, collision meshes and scene data), the per-frame model steps, the
// draws the render passes call and the characters' footprints. One exists
// per visited map; the constructor makes it the instance and the
// destructor clears that. Tests may also register a fake derived from it.
class CTaskBG : public pel::CTask {
public:
    static constexpr int kTaskId = 11000;
    static constexpr int kAltTaskId = 10000;
    static constexpr int kFootprintCapacity = 256;
    static constexpr float kFootprintSeconds = 3.0f;
    // Every stage collision is loaded with these.
    static constexpr int kCollisionFlags = 11;
    // Values of a hit's flags word.
    static constexpr uint32_t kHitLoaded = 1;
    static constexpr uint32_t kHitChairOff = 2;

    // One footprint in an instance buffer.
    struct STransformBuffer {
        float world[16];
        float colour[4];
        uint8_t unused[16];
    };
    static_assert(sizeof(STransformBuffer) == 96);

    struct Footprint {
        int32_t kind = 0; // 0 the player, 1 the horse
        Eigen::Vector3f position = Eigen::Vector3f::Zero();
        Eigen::Vector4f rotation{0.0f, 0.0f, 0.0f, 1.0f};
        Eigen::Matrix4f world = Eigen::Matrix4f::Identity();
        float scale = 1.0f;
        float remaining = kFootprintSeconds;
    };

    CTaskBG();
    ~CTaskBG() override;

    // Scene factory entries of tasks 10000 and 11000.
    static pel::CTask* Construct();
    static void RegisterSceneTask();

    // Null pointer: no field background task.
    static CTaskBG* GetInstance();
    static void SetInstance(CTaskBG* task);
    // Opens the archive at `path`; a loaded one joins the archive manager and
    // `kept` (released with the stage), one that fails to load is dropped.
    static void KeepStageArchive(const std::string& path, std::vector<pel::CArc*>& kept);

    void Update(float dt) override;

    // Loads the stage; nothing for the stage already shown. A stage whose
    // row, archive or main model is missing is refused with one log line:
    // the field stays empty and the task keeps running.
    void ChangeScene(int32_t stageId);
    // False when the current stage id is not a row of the scene table.
    bool SelectSceneRow();
    bool LoadScene();

    // The draws of the render passes, with the current camera.
    virtual void DrawStage(pel::CContext& context);
    virtual void DrawStageShadow(pel::CContext& context);
    // The sky and distant scenery (the models after the main one) with
    // `camera`; nothing without one.
    void DrawSky(pel::CContext& context, const pel::CUICamera* camera);
    // The "_after_0" light model from 00:00 to 05:59 when the stage has one.
    virtual void DrawLight(pel::CContext& context);
    // Null camera: the main game's field camera, else the current one.
    virtual void DrawFootprints(pel::CContext& context, const pel::CUICamera* camera = nullptr);
    // The light model DrawLight draws at `hour`, or null.
    CBgModel* LightModelAt(int hour) const;
    // Writes the footprints the camera sees into the instance buffers.
    void FillFootprintBuffers(const pel::CUICamera* camera);

    // The stage's main model, or null while none is loaded.
    virtual CBgModel* GetBgModel() { return m_mainModel; }
    // For stand-ins without a stage; not owned.
    void SetMainModel(CBgModel* model) { m_mainModel = model; }
    // Main model first, then sky and distant scenery; null past the end.
    // Virtual so stand-ins can offer models without a stage.
    virtual CBgModel* ModelAt(size_t index) const { return index < m_models.size() ? m_models[index] : nullptr; }
    virtual size_t GetModelCount() const { return m_models.size(); }
    CBgModel* GetLightModel(int index) const { return index == 0 ? m_light : index == 1 ? m_lightAfter : nullptr; }
    CBgModel* GetShadowModel() const { return m_shadow; }
    CHit* GetMainCollision() const { return m_mainCollision; }
    const std::vector<CHit*>& GetChairCollisions() const { return m_chairCollisions; }
    const std::vector<std::unique_ptr<CHit>>& GetCollisions() const { return m_collisions; }
    std::string_view GetSceneName() const { return m_sceneName; }
    std::string_view GetBaseSceneName() const { return m_baseSceneName; }

    // Shows or hides the node of that name in the area's main model, or in
    // every model of the area (the middle name is not used).
    virtual void SetNodeVisible(bool on, const char* node);
    virtual void SetModelNodeVisible(bool on, const char* /*name*/, const char* node) { SetStageNodeVisible(on, node); }
    void SetStageNodeVisible(bool visible, const char* node);
    // Moves every model of the stage (main, sky and distant scenery) by
    // `delta`, as a scrolling world carries the field along.
    void OffsetModels(const Eigen::Vector3f& delta);
    // Shows the node and clears (enabled) or sets (disabled) the chair
    // value of the stage's chair collision of that node.
    void SetChairEnabled(bool enabled, const char* node);
    // Shows the given area of the stage.
    virtual void SwitchArea(int area) { ChangeScene(area); }
    // A collision mesh of the archives as a registered hit; null when the
    // file is not there or its name is not a safe content name.
    virtual CHit* LoadCollisionMesh(const char* file, int flags);
    // Null also when a loaded collision's name is a prefix of `file`.
    CHit* LoadNamedCollision(const char* file, int flags);
    // Stages 41 to 43: the house record on the house model and its
    // furniture collisions.
    virtual void ApplyHouseFurniture();

    // Kind 0 or 1; null for another kind or one without a model. A print
    // within 0.25 of one there is refreshed instead.
    Footprint* AddFootprint(int32_t kind, const Eigen::Vector3f& position, const Eigen::Vector4f& rotation,
                            float scale);
    void ShiftFootprints(const Eigen::Vector3f& offset);
    void ClearFootprints() { m_footprints.clear(); }
    // Newest first.
    const std::vector<Footprint>& GetFootprints() const { return m_footprints; }
    int32_t GetFootprintInstanceCount(int kind) const;
    const STransformBuffer* GetFootprintInstances(int kind) const;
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
    // Every sound area that holds the position, in file order. The areas
    // are shared: an emitter may keep one past the next area load.
    const std::vector<std::shared_ptr<const SoundArea>>& CollectSoundAreas(const WorldPos& p, float yaw);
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

    virtual void SetNightLight(bool /*night*/) {}

private:
    struct Clip;
    struct FootprintKind {
        std::unique_ptr<CAppModel> model;
        std::unique_ptr<pel::CStructuredBuffer<STransformBuffer>> buffer;
        int32_t count = 0;
    };
    using Step = void (CTaskBG::*)(float dt);

    bool ClipOf(const BgAnimEntry& entry, Clip& clip) const;
    void ReadDecoration(std::span<const uint8_t> payload);
    void StepNothing(float) {}
    void StepSkipOnce(float) { m_step = &CTaskBG::StepNormal; }
    void StepNormal(float dt);
    // Builds a model from an archive file; null when it is missing.
    // Stage and part pick the location class (see NewStageModel).
    CBgModel* BuildModel(const std::string& file, bool colorChange, int32_t stageId = -1, int part = 0);
    void BuildStageModels(int32_t stageId);
    // The location models' set-up from the game state, with their villa
    // and seasonal collisions.
    void SetUpLocationModels();
    // The hill top's distant view and sky, the fireworks sky.
    void SetUpSkyModels();
    void AddDoorCollisions(std::span<const int> doors);
    void ReleaseStage();
    void ClearCollisions();
    void DestroyCollision(CHit* hit);
    Eigen::Matrix4f FootprintMatrix(const Footprint& print, const Eigen::Vector3f& at) const;

    Step m_step = &CTaskBG::StepNothing;
    SceneTable m_sceneTable;
    std::span<const uint8_t> m_sceneData;
    bool m_sceneDataRead = false;
    std::string m_sceneName;
    std::string m_baseSceneName;
    std::vector<CBgModel*> m_models;
    CBgModel* m_light = nullptr;
    CBgModel* m_lightAfter = nullptr;
    CBgModel* m_shadow = nullptr;
    std::vector<std::unique_ptr<CHit>> m_collisions;
    CHit* m_mainCollision = nullptr;
    std::vector<CHit*> m_chairCollisions;
    std::vector<pel::CArc*> m_archives;
    std::vector<Footprint> m_footprints;
    std::array<FootprintKind, 2> m_footprintKinds;

    bool m_eventFlag = true;
    CBgModel* m_mainModel = nullptr;
    std::vector<std::unique_ptr<AreaTrigger>> m_triggers;
    std::vector<std::unique_ptr<CAreaFlag>> m_actionAreas;
    std::vector<ScenePoint> m_points;
    std::vector<ScenePoint> m_namedPoints;
    std::vector<std::shared_ptr<const SoundArea>> m_soundAreas;
    std::vector<std::shared_ptr<const SoundArea>> m_activeSounds;
    std::array<CameraArea, CameraArea::kCount> m_cameraAreas{};
    std::vector<BgAnimEntry> m_bgAnims;
};
