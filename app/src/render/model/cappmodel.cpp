// The game's model: colour, shadow, silhouette and depth passes, instancing, culling, box hits.
#include "render/model/cappmodel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "geom/mathkit.h"
#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "render/device/renderstate.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/post/cshadowmap.h"
#include "render/post/csilhouette.h"
#include "render/shader/cshader.h"

namespace {

// Draws a model's meshes in several passes. The single-model passes test visibility and view, then
// for each drawable mesh bind a program, fill and upload its matrix block, set what they need of
// the material and hand over to the mesh. Colour passes run through ForEachColourMesh; instanced
// and batched drawing leave the model's own visibility test to the caller. The whole-model cull
// verdict is cached and shared by passes until a colour pass resets it. Two hooks set from outside
// supply the game camera and make box-hit bodies.
AppModelMainGameQuery g_mainGameQuery = nullptr;
AppModelBoxHitMaker g_boxHitMaker = nullptr;

using Matrix = Eigen::Matrix4f;

// Copies 16 floats in Eigen's default column-major order, so a translation lands in elements
// 12-14.
void Store(float (&out)[16], const Matrix& m) { std::memcpy(out, m.data(), sizeof out); }

// Uploads `size` bytes into a block, padded with zeros when the program's
// block is larger, so the upload never reads past them.
void Upload(pel::CContext& context, pel::CShader* shader, const void* data, size_t size)
{
    // A 320-byte block sent to a program that wants 512 gets 192 zero bytes at its end. When the
    // program wants less, the data goes in unpadded.
    const uint32_t want = pel::UniformBlockSize(shader, pel::CShader::kFixedBlock);
    if (want > size) {
        std::vector<uint8_t> wide(want, 0);
        std::memcpy(wide.data(), data, size);
        shader->UpdateUniformBuffer(context, wide.data(), pel::CShader::kFixedBlock);
    } else {
        shader->UpdateUniformBuffer(context, data, pel::CShader::kFixedBlock);
    }
}

// The five-entry block of the shadow, silhouette and depth passes.
struct FiveEntries {
    pel::CMeshDraw::FixedUniforms base;
    float fifth[16];
};
// Five 4x4 float matrices of 64 bytes each. The check catches padding or a changed base that would
// shift the fifth entry.
static_assert(sizeof(FiveEntries) == 320);

// Entries 4-6 of the extended block; identity without an application camera.
void FillShadowEntries(CAppModel::ExtendedUniforms& block)
{
    const CAppCamera* camera = GetActiveUICamera();
    Store(block.shadowTexture, camera ? camera->m_shadowTexture : Matrix::Identity());
    Store(block.topView, camera ? camera->m_topView : Matrix::Identity());
    const CShadowMap* map = CShadowMap::GetInstance();
    // Without a shadow map the strength is 0, while the matrices are still filled.
    block.shadowStrength = map ? map->m_strength : 0.0f;
}

CAppCamera* FieldCamera(bool& mainGame)
{
    CAppCamera* camera = nullptr;
    // The flag is reported apart from the camera because the query may answer true and leave the
    // camera null. IsOutsideView needs the difference: only outside the main game does it turn to
    // the UI camera.
    mainGame = g_mainGameQuery && g_mainGameQuery(camera);
    return mainGame ? camera : nullptr;
}

bool Skinned(const pel::CMeshDraw& mesh) { return mesh.GetVertexFormat() & pel::zem::VertexStream::kSkinning; }

// Centre and radius of a mesh's box placed by its node.
Eigen::Vector4f MeshSphere(const pel::CMeshDraw& mesh, float scale)
{
    const Eigen::Vector3f c = (mesh.min + mesh.max) * 0.5f;
    const Matrix world = mesh.m_node ? mesh.m_node->m_world : Matrix::Identity();
    const Eigen::Vector4f p = world * Eigen::Vector4f(c.x(), c.y(), c.z(), 1.0f);
    // The radius is the larger full extent in x or z, not half of it, and height plays no part: a
    // box 2 wide, 3 deep and 10 high at scale 1 gives 3. The node's matrix moves the centre but
    // does not change the radius.
    const float r = std::max(mesh.max.z() - mesh.min.z(), mesh.max.x() - mesh.min.x()) * scale;
    return {p.x(), p.y(), p.z(), r};
}

void ApplyDepthEntry(pel::CContext& context, int index)
{
    // When there is no such entry, the depth state already set stays in force.
    if (const pel::CDepthState* d = pel::GetDepthState(index)) d->Apply(context);
}

} // namespace

void SetAppModelMainGameQuery(AppModelMainGameQuery query) { g_mainGameQuery = query; }
void SetAppModelBoxHitMaker(AppModelBoxHitMaker maker) { g_boxHitMaker = maker; }

void ShadowCastBits::Append(bool bit)
{
    // Each word holds 32 bits, so entry 33 is bit 1 of word 1. New words start at zero, which is
    // why a false bit only has to advance the count.
    if (count % 32 == 0) words.push_back(0);
    if (bit) words[count / 32] |= 1u << (count % 32);
    ++count;
}

CAppModel::CAppModel() = default;

CAppModel::CAppModel(pel::zem::Bytes image, bool registerColor) : pel::CModel(image)
{
    if (registerColor) RegisterColorTargets();
}

CAppModel::~CAppModel()
{
    motionTracks.clear();
    shadowCastMask.Clear();
    UnregisterColorTargets(false);
}

float CAppModel::ModelScale() const
{
    const std::optional<pel::zem::VersionRecord> v = GetVersion();
    return v ? v->modelScale : 1.0f;
}

// Runs an update with the file's model scale multiplied into the root, then puts the root's scale
// back, so repeated updates do not compound it. With a root scale of 2 and a model scale of 0.5,
// the update sees 1 and the root reads 2 again afterwards. Files without a version record, or
// below version 201, update with the root as it is.
template <class Fn>
void CAppModel::WithModelScale(Fn update)
{
    const std::optional<pel::zem::VersionRecord> v = GetVersion();
    if (!v || v->version < 201) {
        update();
        return;
    }
    const Eigen::Vector3f kept = m_root.m_scale;
    m_root.m_scale *= v->modelScale;
    update();
    m_root.m_scale = kept;
}

void CAppModel::UpdateTransforms(const pel::geom::Camera* camera, bool updateRoot)
{
    WithModelScale([&] { pel::CModel::UpdateTransforms(camera, updateRoot); });
}

void CAppModel::UpdateTransformsFromParent(bool updateRoot)
{
    WithModelScale([&] { pel::CModel::UpdateTransformsFromParent(updateRoot); });
}

bool CAppModel::Drawable(const pel::CMeshDraw& mesh)
{
    // The passes dereference both material and node after this test, so neither may be dropped
    // from it.
    return mesh.m_material && mesh.m_node && pel::IsNodeVisible(mesh.m_node, true);
}

void CAppModel::UploadPalette(pel::CContext& context, pel::CShader* shader)
{
    // The flag is set before the palette is looked at, so it is raised for this shader even when
    // nothing gets uploaded. A true answer from SetShaderFlag ends the call.
    if (SetShaderFlag(shader, true) || !HasPalette()) return;
    // A block larger than the palette would read past it.
    if (pel::UniformBlockSize(shader, pel::CShader::kSkinningBlock) > kPaletteSize * 64) return;
    shader->UpdateUniformBuffer(context, PaletteData(), pel::CShader::kSkinningBlock);
}

bool CAppModel::BeginColourPass()
{
    if (!IsVisible()) return false;
    // Read before the reset: this pass uses a verdict that an earlier pass may have cached, then
    // clears it so that the next pass to ask tests the view afresh. An invisible model returns
    // earlier and leaves the cache alone.
    const bool outside = IsOutsideView();
    outsideView = false;
    outsideViewValid = false;
    if (outside) return false;
    ClearShaderFlags();
    return true;
}

pel::CShader* CAppModel::ColourShader(const pel::CMeshDraw& mesh, bool skinned) const
{
    // Culling comes before the Drawable test, which works because MeshSphere copes with a mesh
    // that has no node.
    if (meshCullEnabled && IsMeshOutsideView(mesh)) return nullptr;
    if (!Drawable(mesh)) return nullptr;
    // Variant 0 is used for plain meshes and 1 for skinned ones; DrawInstancedColor takes variant
    // 2.
    return mesh.m_material->GetVariant(skinned ? 1 : 0);
}

// Call only for a mesh that passed Drawable, since FillBase reads the node of an unskinned mesh.
// The normal matrix is left as identity here.
void CAppModel::BindFiveEntries(pel::CContext& context, pel::CShader* shader, const pel::CMeshDraw& mesh,
                                bool skinned, const Matrix& viewProjection, const Matrix& view, const Matrix& fifth)
{
    shader->Bind(context);
    if (skinned) UploadPalette(context, shader);
    FiveEntries block;
    FillBase(block.base, mesh, skinned, viewProjection, view, false);
    Store(block.fifth, fifth);
    Upload(context, shader, &block, sizeof block);
}

void CAppModel::BindInstanced(pel::CContext& context, pel::CShader* shader, const pel::CMeshDraw& mesh,
                              const pel::geom::Camera& camera)
{
    shader->Bind(context);
    ExtendedUniforms block;
    FillBase(block.base, mesh, false, camera.m_viewProjection, camera.m_view, true);
    // Replaces the product FillBase stored, which includes the node's world matrix. The node's
    // placement then reaches the program only through the separate world entry.
    Store(block.base.worldViewProjection, camera.m_viewProjection);
    FillShadowEntries(block);
    Upload(context, shader, &block, sizeof block);
    // The program is passed along because it need not be one of the material's variants:
    // DrawAlphaDepthInstanced looks its own up by name.
    mesh.m_material->UpdateUniformsFor(context, shader);
    mesh.m_material->BindTextures(context);
}

void CAppModel::FillBase(pel::CMeshDraw::FixedUniforms& out, const pel::CMeshDraw& mesh, bool skinned,
                         const Matrix& viewProjection, const Matrix& view, bool normal)
{
    Store(out.view, view);
    // Skinned vertices are placed by the bone palette, so the node's matrix must not be applied as
    // well. The normal matrix is identity here whatever `normal` says.
    if (skinned) {
        Store(out.world, Matrix::Identity());
        Store(out.normal, Matrix::Identity());
        Store(out.worldViewProjection, viewProjection);
        return;
    }
    const Matrix& world = mesh.m_node->m_world;
    Store(out.world, world);
    Matrix inverse = Matrix::Identity();
    // The inverse transpose of view times world keeps normals perpendicular to the surface under
    // uneven scale: a stretch of 2 along x scales the normal's x by 0.5.
    if (normal) {
        ::InvertMatrix44(view * world, inverse);
        inverse.transposeInPlace();
    }
    Store(out.normal, inverse);
    Store(out.worldViewProjection, viewProjection * world);
}

bool CAppModel::IsOutsideView()
{
    // One test serves every pass that asks before the next colour pass clears the verdict.
    if (outsideViewValid) return outsideView;
    bool mainGame = false;
    const CAppCamera* camera = FieldCamera(mainGame);
    // In the main game without a camera, the pointer stays null and the model is not culled.
    if (!mainGame) camera = GetActiveUICamera();
    if (camera && cullEnabled) {
        // The sphere sits at the root's translation, not at the centre of the bounds, and its
        // radius comes from the full x width: a width of 2 at scale 1 gives 2.6.
        const float radius = (m_bounds.max.x() - m_bounds.min.x()) * 1.3f * ModelScale();
        const Eigen::Vector3f& c = m_root.m_translation;
        // The verdict is only ever raised here; BeginColourPass is what lowers it again.
        if (!camera->IsInFrustum({c.x(), c.y(), c.z(), radius})) outsideView = true;
    }
    outsideViewValid = true;
    return outsideView;
}

bool CAppModel::IsMeshOutsideView(const pel::CMeshDraw& mesh) const
{
    bool mainGame = false;
    const CAppCamera* camera = FieldCamera(mainGame);
    // There is no fallback to the UI camera: outside the main game no mesh is culled on its own.
    return camera && !camera->IsInFrustum(MeshSphere(mesh, ModelScale()));
}

bool CAppModel::IsMeshOutsideShadowView(const pel::CMeshDraw& mesh) const
{
    bool mainGame = false;
    const CAppCamera* camera = FieldCamera(mainGame);
    // Tests the shadow frustum instead of the view, since a mesh out of sight may still throw a
    // shadow into it.
    return camera && !camera->IsInShadowFrustum(MeshSphere(mesh, ModelScale()));
}

void CAppModel::BuildShadowCastMask()
{
    for (const std::unique_ptr<pel::CMeshDraw>& m : m_meshes) {
        const std::string& name = m->m_node ? m->m_node->GetName() : std::string();
        const size_t at = name.find("__");
        // A mesh casts unless "NSC" appears at or after the first "__" of its node's name:
        // "tree__NSC" does not cast, "NSC_tree" does. A mesh without a node gets a set bit, which
        // keeps bit i matched to mesh i.
        shadowCastMask.Append(at == std::string::npos || name.find("NSC", at) == std::string::npos);
    }
}

void CAppModel::BuildScaleTranslateMatrix()
{
    Matrix s = Matrix::Identity();
    s.diagonal().head<3>() = m_root.m_scale;
    // Takes the scale from the root's own value and the position from its world matrix, leaving
    // rotation out. The result is multiplied onto the collisionMatrix already there, so that
    // matrix's earlier value matters.
    s.block<3, 1>(0, 3) = m_root.m_world.block<3, 1>(0, 3);
    collisionMatrix = collisionMatrix * s;
}

// Calls `draw` only for a drawable mesh with a program, so the callbacks may use node, material
// and shader unchecked. The shadow map it passes can be null.
template <class Fn>
void CAppModel::ForEachColourMesh(Fn draw)
{
    if (!BeginColourPass()) return;
    CShadowMap* map = CShadowMap::GetInstance();
    for (const std::unique_ptr<pel::CMeshDraw>& m : m_meshes) {
        const bool skinned = Skinned(*m);
        pel::CShader* shader = ColourShader(*m, skinned);
        if (shader) draw(*m, skinned, shader, map);
    }
}

void CAppModel::DrawWithMatrices(pel::CContext& context, const Matrix& viewProjection, const Matrix& view)
{
    ForEachColourMesh([&](pel::CMeshDraw& m, bool skinned, pel::CShader* shader, CShadowMap* map) {
        shader->Bind(context);
        if (skinned) UploadPalette(context, shader);
        ExtendedUniforms block;
        FillBase(block.base, m, skinned, viewProjection, view, true);
        FillShadowEntries(block);
        Upload(context, shader, &block, sizeof block);
        m.m_material->UpdateUniforms(context, skinned ? 1 : 0);
        m.m_material->BindTextures(context);
        if (map) map->BindForReceiver(context, 3);
        m.m_material->ApplyStates(context);
        if ((m.m_node->m_flags & pel::CBone::kFlagBillboard) || m.m_material->GetName() == "SHADOW") {
            // Comes after ApplyStates so that this depth entry stands over what the material set.
            ApplyDepthEntry(context, 1);
        }
        m.BindVertexBuffer(context);
    });
}

void CAppModel::DrawUnshadowed(pel::CContext& context, const Matrix& viewProjection, const Matrix& view)
{
    ForEachColourMesh([&](pel::CMeshDraw& m, bool skinned, pel::CShader* shader, CShadowMap* map) {
        const std::string& name = shader->GetName();
        const size_t cut = name.find("_shadow");
        if (cut != std::string::npos) {
            // Cutting at "_shadow" also drops any skinning suffix, so it is added back:
            // "stone_shadow_skinning" becomes "stone_skinning". When no such program exists, only
            // this mesh is skipped.
            shader = pel::FindShader(name.substr(0, cut) + (skinned ? "_skinning" : ""));
            if (!shader) return;
        }
        BindFiveEntries(context, shader, m, skinned, viewProjection, view, Matrix::Identity());
        m.m_material->UpdateUniforms(context, skinned ? 1 : 0);
        m.m_material->BindTextures(context);
        if (map) map->BindForReceiver(context, 1);
        m.m_material->ApplyStates(context);
        m.BindVertexBuffer(context);
    });
}

void CAppModel::DrawShadowCaster(pel::CContext& context, const Matrix& viewProjection, const Matrix& view,
                                 bool drawAll)
{
    if (!IsVisible()) return;
    // With a proxy set, this model's own meshes never cast, even when the proxy is the model
    // itself. The proxy applies its own visibility, mask and culling.
    if (shadowProxy) {
        // A proxy chain that comes back to a model would never end.
        if (shadowProxy != this) shadowProxy->DrawShadowCaster(context, viewProjection, view, drawAll);
        return;
    }
    // Builds the mask on demand: an empty mask on a model with 12 meshes has count 0, so twelve
    // bits are added now and later passes skip the work.
    if (shadowCastMask.count != m_meshes.size()) BuildShadowCastMask();
    if (IsOutsideView()) return;
    const CShadowMap* map = CShadowMap::GetInstance();
    if (!map) return;
    const CAppCamera* camera = GetActiveUICamera();
    for (size_t i = 0; i < m_meshes.size(); ++i) {
        const pel::CMeshDraw& m = *m_meshes[i];
        // `drawAll` overrides only the name-based mask; culling and the Drawable test still apply.
        if (!drawAll && !shadowCastMask.Test(i)) continue;
        if (meshCullEnabled && IsMeshOutsideShadowView(m)) continue;
        if (!Drawable(m)) continue;
        const bool skinned = Skinned(m);
        pel::CShader* shader = map->GetCasterVertex(CShadowMap::CasterIndex(map->GetQuality(), skinned));
        if (!shader) continue;
        BindFiveEntries(context, shader, m, skinned, viewProjection, view,
                        camera ? camera->m_shadowTexture : Matrix::Identity());
        m.m_material->UpdateUniforms(context, skinned ? 1 : 0);
        // The material's states are not applied in this pass, so the blend state is set here
        // rather than inherited from the previous draw.
        pel::ApplyBlendState(0, context);
        m.m_material->BindTextures(context);
        m_meshes[i]->BindVertexBuffer(context);
    }
}

void CAppModel::DrawSilhouette(pel::CContext& context, const Matrix& viewProjection, const Matrix& view)
{
    if (!IsVisible() || IsOutsideView()) return;
    const CSilhouette* silhouette = CSilhouette::GetInstance();
    for (const std::unique_ptr<pel::CMeshDraw>& m : m_meshes) {
        if (!Drawable(*m)) continue;
        const bool skinned = Skinned(*m);
        // Without the silhouette object there is no program, and every mesh is skipped.
        pel::CShader* shader = silhouette ? silhouette->GetProgram(skinned) : nullptr;
        if (!shader) continue;
        BindFiveEntries(context, shader, *m, skinned, viewProjection, view, Matrix::Identity());
        m->m_material->UpdateUniforms(context, skinned ? 1 : 0);
        pel::ApplyBlendState(0, context);
        if (const pel::CDepthState* d = GetSilhouetteDepthState()) d->Apply(context);
        m->m_material->BindTextures(context);
        m->BindVertexBuffer(context);
    }
}

void CAppModel::DrawAlphaDepth(pel::CContext& context, const Matrix& viewProjection, const Matrix& view)
{
    if (!IsVisible() || IsOutsideView()) return;
    for (const std::unique_ptr<pel::CMeshDraw>& m : m_meshes) {
        if (!Drawable(*m)) continue;
        const bool skinned = Skinned(*m);
        // The program is chosen by name and skinning alone, not from the material's variants; the
        // material still supplies uniforms, states and textures.
        pel::CShader* shader = pel::FindShader(skinned ? "VESSIK_map_constant_alpha_depth_skinning"
                                                       : "VESSIK_map_constant_alpha_depth");
        if (!shader) continue;
        BindFiveEntries(context, shader, *m, skinned, viewProjection, view, Matrix::Identity());
        m->m_material->UpdateUniforms(context, skinned ? 1 : 0);
        m->m_material->ApplyStates(context);
        m->m_material->BindTextures(context);
        m->BindVertexBuffer(context);
    }
}

// Tests neither the model's visibility nor its view: the instances may stand anywhere, so choosing
// them is up to the caller. Node visibility still counts for each mesh.
void CAppModel::DrawInstancedColor(pel::CContext& context, const pel::geom::Camera& camera,
                                   pel::CBuffer* instanceBuffer, uint32_t instanceCount, bool noDepthWrite)
{
    CShadowMap* map = CShadowMap::GetInstance();
    for (const std::unique_ptr<pel::CMeshDraw>& m : m_meshes) {
        if (!Drawable(*m)) continue;
        pel::CShader* shader = m->m_material->GetVariant(2);
        if (!shader) continue;
        BindInstanced(context, shader, *m, camera);
        if (map) map->BindForReceiver(context, 3);
        m->m_material->ApplyStates(context);
        // Must follow ApplyStates, or the material's own depth state could replace it.
        if (noDepthWrite) ApplyDepthEntry(context, 1);
        m->DrawIndexed(context, instanceBuffer, instanceCount);
    }
}

void CAppModel::DrawAlphaDepthInstanced(pel::CContext& context, const pel::geom::Camera& camera,
                                        pel::CBuffer* instanceBuffer, uint32_t instanceCount)
{
    for (const std::unique_ptr<pel::CMeshDraw>& m : m_meshes) {
        if (!Drawable(*m)) continue;
        pel::CShader* shader = pel::FindShader("VESSIK_map_constant_alpha_depth_ins");
        if (!shader) continue;
        BindInstanced(context, shader, *m, camera);
        // The material's states are applied after its uniforms and textures, which BindInstanced
        // has already set.
        m->m_material->ApplyStates(context);
        m->DrawIndexed(context, instanceBuffer, instanceCount);
    }
}

void CAppModel::ShowOnlyNode(std::string_view name)
{
    // Everything is hidden first, so an unknown name leaves the whole model hidden.
    for (const std::unique_ptr<pel::CBone>& n : m_nodes) pel::SetNodeVisible(n.get(), false);
    pel::CBone* target = FindOwnNode(name);
    if (!target) return;
    pel::SetNodeVisible(target, true);
    // Cameras and other models may hang here too: only own bones change.
    for (pel::geom::Transform* child : target->GetChildren()) {
        // Only direct children are shown. In a chain body, arm, hand, finger, asking for "arm"
        // shows body, arm and hand, while finger stays hidden. The ownership test is also what
        // makes the cast valid.
        if (IsOwnNode(child)) pel::SetNodeVisible(static_cast<pel::CBone*>(child), true);
    }
    // Shows the ancestors up to the first parent that is not one of this model's bones; their
    // other children stay hidden.
    for (pel::geom::Transform* up = target->GetParent(); IsOwnNode(up); up = up->GetParent()) {
        pel::SetNodeVisible(static_cast<pel::CBone*>(up), true);
    }
}

void CAppModel::CreateBoxHit(const pel::geom::Aabb& box, int group)
{
    // Without the hook, hitBody keeps its earlier value.
    if (!g_boxHitMaker) return;
    // The y range is a fixed -1000 to 1000, so the box's height plays no part. The corners are
    // given in the model's space, with the root's world matrix passed beside them.
    const Eigen::Vector3f lo(0.8f * box.min.x(), -1000.0f, 0.9f * box.min.z());
    const Eigen::Vector3f hi(0.8f * m_bounds.max.x(), 1000.0f, 0.8f * box.max.z());
    hitBody = g_boxHitMaker(lo, hi, m_root.m_world, group);
}

namespace {

// The sphere of a batched model against the current application camera;
// without one nothing is culled.
bool BatchInView(const CAppModel& model)
{
    const CAppCamera* camera = GetActiveUICamera();
    if (!camera) return true;
    const Eigen::Vector3f& c = model.m_root.m_translation;
    // The radius is the bounds' largest x, without the model scale that IsOutsideView applies.
    return camera->IsInFrustum({c.x(), c.y(), c.z(), model.m_bounds.max.x()});
}

// The caller must have bound the shader and set the template's material; only the fixed block and
// the mesh change from draw to draw. The models' own materials are not used, so a mesh without one
// is still drawn.
void DrawBatchWith(pel::CContext& context, pel::CShader* shader, const std::vector<CAppModel*>& models,
                   const Matrix& viewProjection)
{
    const CAppCamera* camera = GetActiveUICamera();
    for (CAppModel* model : models) {
        if (!model || !BatchInView(*model)) continue;
        for (const std::unique_ptr<pel::CMeshDraw>& m : model->m_meshes) {
            if (!m->m_node || !pel::IsNodeVisible(m->m_node, true)) continue;
            CAppModel::ExtendedUniforms block;
            const Matrix identity = Matrix::Identity();
            Store(block.base.view, identity);
            Store(block.base.world, identity);
            Store(block.base.normal, identity);
            // World is identity in this block, so the node's placement reaches the program only
            // through this product.
            Store(block.base.worldViewProjection, viewProjection * m->m_node->m_world);
            Store(block.shadowTexture, camera ? camera->m_shadowTexture : identity);
            Store(block.topView, identity);
            block.shadowStrength = 0.0f;
            Upload(context, shader, &block, sizeof block);
            m->BindVertexBuffer(context);
        }
    }
}

pel::CMaterial* TemplateMaterial(CAppModel* model)
{
    // The first mesh's material stands for the whole batch; a null model or one without meshes
    // gives null, and the batch is not drawn.
    pel::CMeshDraw* first = model ? model->GetMesh(0) : nullptr;
    return first ? first->m_material : nullptr;
}

} // namespace

void CAppModel::DrawBatch(pel::CContext& context, CAppModel* model, const std::vector<CAppModel*>& models,
                          const Matrix& viewProjection)
{
    pel::CMaterial* material = TemplateMaterial(model);
    // The plain variant is used for each mesh, and no bone palette is uploaded, so skinned meshes
    // are not posed here.
    pel::CShader* shader = material ? material->GetVariant(0) : nullptr;
    if (!shader) return;
    shader->Bind(context);
    material->UpdateUniforms(context, 0);
    material->BindTextures(context);
    material->ApplyStates(context);
    DrawBatchWith(context, shader, models, viewProjection);
}

void CAppModel::DrawBatchShadowCaster(pel::CContext& context, CAppModel* model, const std::vector<CAppModel*>& models,
                                      const Matrix& viewProjection)
{
    pel::CMaterial* material = TemplateMaterial(model);
    const CShadowMap* map = CShadowMap::GetInstance();
    pel::CShader* shader = material && map ? map->GetCasterVertex(CShadowMap::CasterIndex(map->GetQuality(), false))
                                           : nullptr;
    if (!shader) return;
    shader->Bind(context);
    // The program belongs to the shadow map, not to the material, so the uniforms are fitted to it
    // explicitly. The material's blend and depth states are not applied; those in force when the
    // call is made remain.
    material->UpdateUniformsFor(context, shader);
    material->BindTextures(context);
    DrawBatchWith(context, shader, models, viewProjection);
}
