#pragma once

#include <Eigen/Core>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "effect/ceffectresource.h"
#include "effect/ceffecttexture.h"
#include "effect/ctpeater.h"
#include "render/model/cmodel.h"

namespace pel {
class CContext;
namespace geom {
class Camera;
}

// One model an effect file draws with: the archive entry of its name, its
// place in the manager's model list, and what the effect draws need of its
// first mesh. The image must outlive it.
class CTPeaterModel : public CModel {
public:
    CTPeaterModel(std::string name, std::span<const uint8_t> image, int32_t index);
    ~CTPeaterModel() override;

    const std::string& GetName() const { return m_name; }
    std::span<const uint8_t> GetImage() const { return m_image; }
    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }

    // The world matrix of the first mesh's node (identity without meshes).
    Eigen::Matrix4f m_baseMatrix = Eigen::Matrix4f::Identity();
    // 0 position and texture, 1 with colour, 2 with normal, 3 with both,
    // 4 any other format; -1 without meshes.
    int32_t m_vertexKind = -1;
    bool m_hasNormals = false;

private:
    std::span<const uint8_t> m_image;
    int32_t m_index = -1;
};

// Finds a named blob for the effect models: empty when there is none. The
// application system sets it; without it no model loads.
using EffectBlobFinder = std::span<const uint8_t> (*)(const char* name);
void SetEffectBlobFinder(EffectBlobFinder finder);
EffectBlobFinder GetEffectBlobFinder();

// An unstarted instance going away leaves the list of those awaiting
// their start.
void ForgetUnstartedEffect(const CTPeater* effect);
} // namespace pel

// An effect manager over one effect file image (which must outlive it):
// the textures, models and named effects the image holds, the camera its
// effects face, and the live instances it advances, draws and deletes.
// The image is loaded once, by the constructor, which also puts the
// manager at the end of the global list; only listed managers are
// searched, advanced and drawn.
class CEffectMng {
public:
    explicit CEffectMng(std::span<const uint8_t> image);
    ~CEffectMng();
    CEffectMng(const CEffectMng&) = delete;
    CEffectMng& operator=(const CEffectMng&) = delete;

    std::span<const uint8_t> GetImage() const { return m_image; }

    // The listed managers, in the order they joined.
    static const std::vector<CEffectMng*>& GetManagers();
    // Out of the list the manager keeps its instances but nothing reaches
    // them; put back it comes last.
    void RemoveFromList();
    void AddToList();
    bool IsListed() const;

    // In file order; each knows its index.
    const std::vector<std::unique_ptr<CEffectResource>>& GetEffects() const { return m_resources; }
    // The textures the cache holds, numbered in file order.
    const std::vector<std::unique_ptr<CEffectTexture>>& GetTextures() const { return m_textures; }
    // The model names of the "MDLL" chunks, without extension.
    const std::vector<std::string_view>& GetModelNames() const { return m_modelNames; }
    // This manager's first effect of that exact name; null when none has it.
    const CEffectResource* FindResource(std::string_view name) const;

    // The started instances, in the order they joined; the manager owns them.
    const std::vector<std::unique_ptr<pel::CTPeater>>& GetLiveEffects() const { return m_live; }
    // A live instance of effect `index` of `mng` under `parent` (none for a
    // root, which also takes a serial and a first advance by 0); null when
    // the index is outside the manager's effects or the manager holds as
    // many instances as it may.
    static pel::CTPeater* CreateChildEffect(CEffectMng* mng, int32_t index, pel::CTPeater* parent);
    // Serials run 0 .. modulus - 1 and round again.
    int32_t NextSerial();

    // Bound on live instances: a cycle of effects that emit each other
    // would otherwise grow until memory runs out.
    static constexpr std::size_t kMaxLiveEffects = 65536;

    std::vector<std::unique_ptr<pel::CTPeaterModel>> m_models;
    pel::geom::Camera* m_camera = nullptr; // not owned; set by the owner before every update
    int32_t m_alphaExemptDefault = 0;   // copied into each new instance without parent
    int32_t m_serialCounter = 0;
    float m_alpha = 1.0f;
    float m_screenRotation = 0.0f; // turns screen-space effects about the view axis
    int32_t m_serialModulus = 3;
    uint8_t m_stopped = 0; // child effects nested too deep: no longer advanced
    // The camera's billboard rotations, turning sprites to face it; the
    // upright one turns about the vertical only.
    Eigen::Matrix4f m_billboard = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_uprightBillboard = Eigen::Matrix4f::Identity();

private:
    friend void StartEffect(CEffectMng*, pel::CTPeater*);
    friend bool UpdateEffects(float);
    friend bool UpdateEffectTree(float, pel::CTPeater*);

    void Load();
    void LoadNameChunks(std::span<const uint8_t> payload);
    // Null when the blob finder has no blob of that name.
    pel::CTPeaterModel* LoadModelResource(const std::string& fileName);
    void AppendLive(std::unique_ptr<pel::CTPeater> effect);
    // One step of every live instance (of `only`'s chain when given),
    // including those appended meanwhile; false once the manager stopped.
    bool AdvanceLive(float step, const pel::CTPeater* only);
    // Deletes the finished instances without live children.
    void Sweep();
    void NoteStopped();

    std::span<const uint8_t> m_image;
    std::vector<std::unique_ptr<CEffectResource>> m_resources;
    std::vector<std::unique_ptr<CEffectTexture>> m_textures;
    std::vector<std::string_view> m_modelNames;
    std::vector<std::unique_ptr<pel::CTPeater>> m_live;
    std::vector<std::unique_ptr<pel::CTPeater>> m_dying; // reused by every sweep
    bool m_stopLogged = false;
};

// The effect calls. Their manager argument is ignored where the call
// works over the listed managers or the instance's own manager.

// The first effect of that exact name over the listed managers, in list
// order and each manager's file order; null when none has it.
const CEffectResource* FindEffectResource(CEffectMng* mng, std::string_view name);
const CEffectResource* FindEffectResource(std::string_view name);
// A new, unstarted instance of `effect`, which belongs to the caller until
// it is started; its serial comes from `mng`. Null for a null effect.
pel::CTPeater* CreateEffect(CEffectMng* mng, const CEffectResource* effect);
// Advances an unstarted instance by 0 and hands it to its effect's
// manager, which steps, draws and finally deletes it. Anything else (an
// instance already started, one not made by CreateEffect) is left alone.
void StartEffect(CEffectMng* mng, pel::CTPeater* effect);
// Marks the instance and every live descendant finished; the next sweeps
// delete them, children first. True when a live instance was marked. An
// instance that is neither live nor awaiting its start (deleted already)
// is not touched.
bool KillEffect(CEffectMng* mng, pel::CTPeater* effect);
// Marks every live instance of an effect of that name, with its
// descendants; true when any matched.
bool KillEffectsNamed(CEffectMng* mng, std::string_view name);
// The first live instance with that id; null when none lives.
pel::CTPeater* FindEffectById(CEffectMng* mng, int32_t id);
// Advances every listed manager by `frames` (at most 4), then sweeps them.
// A manager without camera is skipped, a stopped one too: then false.
bool UpdateEffects(float frames);
// As UpdateEffects, but advances only the instance's chain; null advances
// nothing and answers true. The sweep always runs.
bool UpdateEffectTree(float frames, pel::CTPeater* effect);
// Draws the live instances of one pass, far to near: pass non-zero the
// ones drawn first (`drawFirst` or kind 13), pass 0 the others. At most
// kMaxDrawnEffects per pass.
void DrawEffects(pel::CContext& context, int32_t pass);
constexpr std::size_t kMaxDrawnEffects = 3000;
// Whether the manager still steps the instance (it deletes finished ones).
bool IsLiveEffect(const CEffectMng* mng, const pel::CTPeater* effect);
// The next instance takes id 0 again (tests only).
void ResetEffectIdCounter();

// The effect system's shared shader table and sampler: made once, deleted
// by the shutdown.
void InitEffectSystem();
void ShutdownEffectSystem();
bool IsEffectSystemReady();
