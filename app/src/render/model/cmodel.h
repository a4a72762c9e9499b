#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <Eigen/Core>
#include <Eigen/StdVector>

#include "geom/primitive/primitive.h"
#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/model/transform.h"
#include "render/model/zem2.h"

// The engine's 3-D model: a root node with a tree of bones, the meshes and
// materials that draw it, its animations and the skinning palette.

namespace pel {

class CBuffer;
class CContext;
class CShader;

namespace geom {
class Camera;
}

class CModel {
public:
    // Room of the skinning palette, the most a program's skinning block holds.
    static constexpr size_t kPaletteSize = 256;

    // Empty: name "no name", a zero box.
    CModel();
    // Reads `image`. Materials, meshes and the version record keep pointers
    // into the image's bytes, so the image must outlive the model.
    explicit CModel(zem::Bytes image);
    virtual ~CModel();
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;

    virtual void Draw(CContext& context, const geom::Camera& camera);
    virtual void DrawWithMatrices(CContext& context, const Eigen::Matrix4f& viewProjection,
                                  const Eigen::Matrix4f& view);
    virtual void DrawInstanced(CContext& context, const geom::Camera& camera, CBuffer* instanceBuffer,
                               uint32_t instanceCount);
    virtual CMaterial* GetMaterial(size_t index) const;
    virtual void UpdateTransforms(const geom::Camera* camera, bool updateRoot);
    virtual void UpdateTransformsFromParent(bool updateRoot);

    // A "ZEM2" image or a legacy one; the image must outlive the model.
    // True when a "MODL" or "ANI3" chunk was read from a "ZEM2" image.
    bool LoadZem(zem::Bytes image);
    // False when the chunk is no "MODL".
    bool ReadModelChunk(const zem::Chunk& modl);

    CBone* FindNode(std::string_view name);
    // The first of this model's own bones of that name in pre-order; what
    // hangs on them (another model, a camera, a free node) is not searched.
    CBone* FindOwnNode(std::string_view name);
    bool IsOwnNode(const geom::Transform* node) const;
    // Index 0 is the first "NODE" chunk; null at and past the count.
    CBone* GetNode(size_t index) const;
    int64_t GetNodeIndex(const CBone* node) const;
    // Calls `visit` on the node, then on each node of this model whose parent
    // it is (in node order), each followed by its own subtree. Nothing for
    // null.
    void ForEachNodeInSubtree(CBone* node, const std::function<void(CBone*)>& visit) const;
    CMaterial* FindMaterial(std::string_view name) const;
    CMeshDraw* GetMesh(size_t index) const;
    CAnimation* GetAnimation(size_t index) const;
    CAnimation* FindAnimation(std::string_view name) const;
    // Appends an animation, bound to the nodes and materials there are now,
    // for every top-level "ANI3" of a "ZEM2" image, which must outlive the
    // model. Answers the last one's index; -1 for any other image or none.
    int LoadZemAnimations(zem::Bytes image);

    // palette[i] = world · inverse bind of the node of entry i; an entry
    // naming no node gets identity.
    void UpdateSkinMatrices();
    // Stores the flag of a program that is a key and answers the previous
    // one; false, and nothing stored, for any other program.
    bool SetShaderFlag(CShader* shader, bool value);
    void ClearShaderFlags();
    void RebuildShaderFlags();

    bool HasPalette() const { return !m_palette.empty(); }
    const float* PaletteData() const { return HasPalette() ? m_palette[0].data() : nullptr; }
    // The "VER." record; nullopt without one.
    std::optional<zem::VersionRecord> GetVersion() const;
    // Drops the loaded nodes, meshes, materials, animations and palette.
    void ClearLoaded();
    // The hand-over's step on the giving thread (PrepareHandOver below); a
    // model that reaches live objects when it goes lets them go here too,
    // then calls this.
    virtual void PrepareForHandOver();

    std::string m_name;
    geom::Transform m_root;
    geom::Aabb m_bounds;
    std::vector<std::unique_ptr<CBone>> m_nodes;
    std::vector<std::unique_ptr<CMeshDraw>> m_meshes;
    std::vector<std::unique_ptr<CMaterial>> m_materials;
    std::vector<std::unique_ptr<CAnimation>> m_animations;
    std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>> m_palette;
    std::vector<uint16_t> m_paletteNodes;
    std::map<CShader*, bool> m_shaderFlags;
    zem::Bytes m_version; // empty without "VER."

private:
    void ReadPaletteChunk(const zem::Chunk& dbpl);
};

// Run by ReleaseDeferred on the giving thread before the model leaves it:
// its tree, and each of its nodes hung in another's tree, comes out of that
// tree, and every guest node in it comes out of it (geom::DetachForHandOver).
inline void PrepareHandOver(CModel& model) { model.PrepareForHandOver(); }

} // namespace pel
