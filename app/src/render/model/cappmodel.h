#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include <Eigen/Core>

#include "render/model/cmodel.h"
#include "render/model/motiontrack.h"

// The game's model: the engine model with the game's draw passes, view
// culling, the motion player's tracks and the time-of-day tint.

class CAppCamera;
class CHit;

namespace pel {
class CDepthState;
}

// The main game sits above the models and answers this: true while a main
// game runs, with its field camera (null when it has none). Without an
// answer there is no main game.
using AppModelMainGameQuery = bool (*)(CAppCamera*& fieldCamera);
void SetAppModelMainGameQuery(AppModelMainGameQuery query);

// The hit bodies sit above the models; they make the box body of
// CAppModel::CreateBoxHit, taking the box over. Without a maker none is made.
using AppModelBoxHitMaker = CHit* (*)(const Eigen::Vector3f& lo, const Eigen::Vector3f& hi,
                                      const Eigen::Matrix4f& placement, int group);
void SetAppModelBoxHitMaker(AppModelBoxHitMaker maker);

// A bit vector: 32-bit words and a bit count.
struct ShadowCastBits {
    std::vector<uint32_t> words;
    size_t count = 0;

    void Append(bool bit);
    bool Test(size_t i) const { return i < count && (words[i / 32] >> (i % 32)) & 1u; }
    void Clear()
    {
        words.clear();
        count = 0;
    }
};

class CAppModel : public pel::CModel {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // The fixed block of the mesh draw, then the current camera's shadow
    // texture and top-view matrices and the shadow strength.
    struct ExtendedUniforms {
        pel::CMeshDraw::FixedUniforms base;
        float shadowTexture[16];
        float topView[16];
        float shadowStrength;
    };
    static_assert(sizeof(ExtendedUniforms) == 388);

    CAppModel();
    // The image must outlive the model.
    CAppModel(pel::zem::Bytes image, bool registerColor);
    ~CAppModel() override;

    void DrawWithMatrices(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                          const Eigen::Matrix4f& view) override;
    void UpdateTransforms(const pel::geom::Camera* camera, bool updateRoot) override;
    void UpdateTransformsFromParent(bool updateRoot) override;
    virtual void DrawUnshadowed(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                const Eigen::Matrix4f& view);
    virtual void DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                  const Eigen::Matrix4f& view, bool drawAll);
    virtual void DrawSilhouette(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                const Eigen::Matrix4f& view);
    virtual void DrawAlphaDepth(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                const Eigen::Matrix4f& view);
    virtual void DrawInstancedColor(pel::CContext& context, const pel::geom::Camera& camera,
                                    pel::CBuffer* instanceBuffer, uint32_t instanceCount, bool noDepthWrite);
    virtual void DrawAlphaDepthInstanced(pel::CContext& context, const pel::geom::Camera& camera,
                                         pel::CBuffer* instanceBuffer, uint32_t instanceCount);
    virtual void Update(float /*seconds*/) {}
    // Advances, blends and applies the tracks.
    virtual void UpdateMotion(float seconds);
    // The same with one kept layer (-1 for none), which stays out of the
    // blend weights and is never pruned; `boundedStep` false lets a step
    // pass the last frame before it wraps.
    void UpdateMotionWithLayer(float seconds, int32_t keptLayer, bool boundedStep);
    // Of the first active track; nothing without one.
    virtual void SetMotionFrame(float frame);
    virtual bool IsVisible() const { return visible; }
    // The flag the display bindings set.
    virtual bool GetUserFlag() const { return userFlag; }

    // Whole-model test, cached until a colour pass clears it.
    bool IsOutsideView();
    // Per-mesh tests against the main game's field camera; false without one.
    bool IsMeshOutsideView(const pel::CMeshDraw& mesh) const;
    bool IsMeshOutsideShadowView(const pel::CMeshDraw& mesh) const;
    // One bit per mesh, appended: clear for a node named "…__…NSC…".
    void BuildShadowCastMask();
    // collisionMatrix ← collisionMatrix × (root scale, root world position).
    void BuildScaleTranslateMatrix();
    // The "VER." scale; 1 without the record.
    float ModelScale() const;

    void ShowOnlyNode(std::string_view name);
    void CreateBoxHit(const pel::geom::Aabb& box, int group);
    static void DrawBatch(pel::CContext& context, CAppModel* model, const std::vector<CAppModel*>& models,
                          const Eigen::Matrix4f& viewProjection);
    static void DrawBatchShadowCaster(pel::CContext& context, CAppModel* model, const std::vector<CAppModel*>& models,
                                      const Eigen::Matrix4f& viewProjection);

    // The time-of-day tint.
    // False when the request was dropped.
    static bool RequestColorChange(const float rgba[4]);
    static void WaitChangeColorIdle();
    // The lock the worker takes while it writes; a colour pass holds it.
    static std::unique_lock<std::mutex> LockColorChange();
    void RegisterColorTargets();
    static void RegisterColorTarget(pel::CMaterial* material);
    void UnregisterColorTargets(bool resetToWhite);
    void ResetColorTargets();
    static void ExecChangeColor(int value, void* data);
    // Registry `variant`'s entries, for inspection.
    static size_t ColorTargetCount(int variant);
    static bool IsColorTarget(int variant, const pel::CMaterial* material);
    static bool IsColorChangePending();

    // The motion player. Starting an index outside the animation list does
    // nothing. A blend of 0 or less cuts; otherwise the new track fades in
    // over `blendSeconds` while every older one fades out and goes inactive.
    void PlayMotionEx(int32_t index, bool loop, float blendSeconds);
    void PlayMotion(int32_t index, float blendSeconds) { PlayMotionEx(index, true, blendSeconds); }
    // A looping track laid over the others, which stay as they are.
    void AddMotionTrack(int32_t index);
    // The first non-looping track of that index short of its last frame.
    bool IsMotionPlaying(int32_t index) const;
    bool IsMotionLooping(int32_t index) const;
    void SetMotionSpeed(float speed);
    void SetMotionSpeedOf(int32_t index, float speed);
    // 0 when no track matches.
    float GetMotionFrame() const;
    float GetMotionFrameOf(int32_t index) const;
    // Frame over last frame of the first active track; 0 without one or for
    // a last frame of 0.
    float GetMotionProgress() const;
    // The last frame of animation `index`, which a track of it stops at;
    // 0 outside the list.
    float GetMotionLastFrame(int32_t index) const;
    // The frame of animation `index`'s own track over its last frame (not the
    // first track's, which during a blend is the motion fading out);
    // `missing` when the animation has no length or is not in the list.
    float GetMotionProgressOf(int32_t index, float missing) const;
    // The newest track's, active or not; -1 without tracks.
    int32_t GetMotionIndex() const;
    MotionTrack* GetLastMotionTrack();

    ShadowCastBits shadowCastMask;
    std::vector<MotionTrack> motionTracks; // oldest first
    bool visible = true;
    bool cullEnabled = true;
    bool meshCullEnabled = false;
    bool outsideView = false;
    bool outsideViewValid = false;
    CAppModel* shadowProxy = nullptr;
    Eigen::Vector3f instanceScale = Eigen::Vector3f::Ones();
    CHit* hitBody = nullptr;
    int32_t objectKey = 0;
    bool pendingRemoval = false;
    Eigen::Matrix4f collisionMatrix = Eigen::Matrix4f::Identity();
    uint32_t objectFlags = 0;
    bool userFlag = false;

private:
    MotionTrack* FirstActiveTrack();
    const MotionTrack* FirstActiveTrack() const;
    // Common per-mesh checks: material, node, visible node.
    static bool Drawable(const pel::CMeshDraw& mesh);
    void UploadPalette(pel::CContext& context, pel::CShader* shader);
    // Entries 0-3 of a pass; a skinned mesh takes identity world.
    static void FillBase(pel::CMeshDraw::FixedUniforms& out, const pel::CMeshDraw& mesh, bool skinned,
                         const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view, bool normal);
    // Visibility, then this frame's view result, which the colour passes
    // consume; false when the pass draws nothing.
    bool BeginColourPass();
    // Mesh culling, the common checks and the material's variant; null to skip.
    pel::CShader* ColourShader(const pel::CMeshDraw& mesh, bool skinned) const;
    // Binds, uploads the palette and the block of entries 0-3 and `fifth`.
    void BindFiveEntries(pel::CContext& context, pel::CShader* shader, const pel::CMeshDraw& mesh, bool skinned,
                         const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view,
                         const Eigen::Matrix4f& fifth);
    // Binds, uploads the instanced block, the material's uniforms and textures.
    static void BindInstanced(pel::CContext& context, pel::CShader* shader, const pel::CMeshDraw& mesh,
                              const pel::geom::Camera& camera);
    // Runs the inherited update with the root scaled for version 201 and up.
    template <class Fn>
    void WithModelScale(Fn update);
    // The colour passes' walk: `draw(mesh, skinned, shader, shadowMap)` for
    // each mesh that has a colour shader, once BeginColourPass lets it.
    template <class Fn>
    void ForEachColourMesh(Fn draw);
};

// Held through a draw pass, taken once the colour-change worker is idle, so
// no material colour changes in the middle of the pass.
class CColorPassLock {
public:
    CColorPassLock()
    {
        CAppModel::WaitChangeColorIdle();
        m_lock = CAppModel::LockColorChange();
    }

private:
    std::unique_lock<std::mutex> m_lock;
};

class CDebugModel : public CAppModel {
public:
    CDebugModel() = default;
    explicit CDebugModel(pel::zem::Bytes image) : CAppModel(image, true) {}
    ~CDebugModel() override = default;
    bool IsVisible() const override { return debugVisible; }

    bool debugVisible = false;
};

// The colour-change worker; the application system starts it at start-up
// and stops it at shutdown. Start also makes the silhouette depth state.
void StartChangeColorThread();
void StopChangeColorThread();
// Null outside the period between the two.
pel::CDepthState* GetSilhouetteDepthState();
