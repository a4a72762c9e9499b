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
} // namespace pel

// An effect manager over one effect file image (which must outlive it):
// the textures, model names and named effects the image holds, the camera
// its effects face, and the effects' instances. The image is loaded once,
// by the constructor. Every manager alive is in one global list, oldest
// first. Instances are made through CreateEffect and live once StartEffect
// moved them into the live list.
class CEffectMng {
public:
    explicit CEffectMng(std::span<const uint8_t> image);
    virtual ~CEffectMng();
    CEffectMng(const CEffectMng&) = delete;
    CEffectMng& operator=(const CEffectMng&) = delete;

    std::span<const uint8_t> GetImage() const { return m_image; }
    // `frames` steps of 1/60 s: finished instances without live children
    // end, the others advance unless the manager stopped.
    virtual void UpdateEffects(float frames);

    static const std::vector<CEffectMng*>& GetManagers();

    // In file order; each knows its index.
    const std::vector<std::unique_ptr<CEffectResource>>& GetEffects() const { return m_resources; }
    // The textures the cache holds, numbered in file order.
    const std::vector<std::unique_ptr<CEffectTexture>>& GetTextures() const { return m_textures; }
    // The model names of the "MDLL" chunks, without extension.
    const std::vector<std::string_view>& GetModelNames() const { return m_modelNames; }
    // This manager's first effect of that exact name; null when none has it.
    const CEffectResource* FindResource(std::string_view name) const;

    // Made and not yet started; started.
    pel::CTPeater* AddCreated(const CEffectResource* resource);
    // False when the instance is not one this manager made and holds
    // unstarted.
    bool MoveToLive(pel::CTPeater* effect);
    const std::vector<std::unique_ptr<pel::CTPeater>>& GetLiveEffects() const { return m_live; }
    std::size_t GetCreatedCount() const { return m_created.size(); }

    std::vector<std::unique_ptr<pel::CTPeaterModel>> m_models;
    pel::geom::Camera* m_camera = nullptr; // not owned; its view orders the draws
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
    void Load();
    void LoadNameChunks(std::span<const uint8_t> payload);
    // Null when the blob finder has no blob of that name.
    pel::CTPeaterModel* LoadModelResource(const std::string& fileName);

    std::span<const uint8_t> m_image;
    std::vector<std::unique_ptr<CEffectResource>> m_resources;
    std::vector<std::unique_ptr<CEffectTexture>> m_textures;
    std::vector<std::string_view> m_modelNames;
    std::vector<std::unique_ptr<pel::CTPeater>> m_created;
    std::vector<std::unique_ptr<pel::CTPeater>> m_live;
};

// The loaded effect of that exact name over every manager alive, oldest
// first; null when none has it.
const CEffectResource* FindEffectResource(std::string_view name);
// A new instance registered with the manager; null without a manager or a
// resource.
pel::CTPeater* CreateEffect(CEffectMng* mng, const CEffectResource* resource);
// Advances the instance by 0 and makes it live; from then on the manager
// steps, draws and finally deletes it. An instance the manager does not
// hold unstarted is left alone.
void StartEffect(CEffectMng* mng, pel::CTPeater* effect);
// Whether the manager still steps the instance (it deletes finished ones).
bool IsLiveEffect(const CEffectMng* mng, const pel::CTPeater* effect);
// Marks a live instance of the manager and its chain finished; one the
// manager no longer holds is left alone.
void KillEffect(CEffectMng* mng, pel::CTPeater* effect);

// The effect system's shared shader table and sampler: made once, deleted
// by the shutdown.
void InitEffectSystem();
void ShutdownEffectSystem();
bool IsEffectSystemReady();
