/*
 * Hangs one small icon model under a node of another model and shows it in one of two looks.
 * Create builds the model, links it to the anchor and looks up the two look nodes; the setters and
 * Draw work through those pointers and return early while they are null. Release, which Create and
 * the destructor also run, unhooks the model before giving it away.
 */
#include "game/scenes/shopkit/smenutabicon.h"

#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "sys/releasedeferred.h"
#include "ui/cuimodel.h"

namespace {
constexpr const char* kIconMaterials[] = {"mat_icon", "mat_icon_select"};
constexpr size_t kNormalNode = 1;
constexpr size_t kSelectedNode = 2;
} // namespace

SMenuTabIcon::~SMenuTabIcon() { Release(); }

void SMenuTabIcon::Create(pel::zem::Bytes data, pel::geom::Transform* anchor, float u, float v)
{
    Release();
    if (data.empty()) return;
    model = new pel::CUIModel(data);
    model->m_name = "menu_icon.zem";
    if (pel::CBone* root = model->GetNode(0); root != nullptr && anchor != nullptr) {
        pel::geom::AddGuestNode(anchor, root, this);
    }
    normalNode = model->GetNode(kNormalNode);
    selectedNode = model->GetNode(kSelectedNode);
    // Both looks get the same offsets, so selecting the icon keeps its atlas cell. Cell 6, for
    // example, has CellU 0.5 (column 2) and CellV -0.25 (row 1).
    for (const char* name : kIconMaterials) {
        if (pel::CMaterial* material = model->FindMaterial(name)) {
            material->SetParameter("UTrans", u);
            material->SetParameter("VTrans", v);
        }
    }
}

std::string SMenuTabIcon::DescribeGuest() const { return "the tab icon \"" + (model ? model->m_name : "") + "\""; }

// The icon's tree is its own; only the anchor went.
void SMenuTabIcon::OnGuestDetached(pel::geom::Transform* /*node*/) {}

void SMenuTabIcon::SetSelected(bool selected)
{
    // With one look missing the other keeps its visibility, so the icon can't vanish by being
    // switched.
    if (normalNode == nullptr || selectedNode == nullptr) return;
    pel::SetNodeVisible(selectedNode, selected);
    pel::SetNodeVisible(normalNode, !selected);
}

void SMenuTabIcon::SetLookParameter(std::string_view name, float value)
{
    if (model == nullptr) return;
    for (const char* materialName : kIconMaterials) {
        if (pel::CMaterial* material = model->FindMaterial(materialName)) material->SetParameter(name, value);
    }
}

void SMenuTabIcon::SetNodeTexture(size_t node, const std::string& name)
{
    pel::CBone* bone = model != nullptr ? model->GetNode(node) : nullptr;
    if (bone == nullptr || bone->m_meshes.empty() || bone->m_meshes.front()->m_material == nullptr) return;
    pel::CMaterial* material = bone->m_meshes.front()->m_material;
    if (material->m_textures.empty()) return;
    // The cache answers its fallback for a name it lacks.
    pel::CTexture* texture = pel::FindTexture(name);
    // The fallback counts as a miss unless it was asked for by its own name.
    if (texture == nullptr || (texture == pel::GetTextureFallback() && texture->m_name != name)) return;
    material->m_textures.front().texture = texture;
}

void SMenuTabIcon::Draw(pel::CContext& context, const Eigen::Matrix4f& matrix, const Eigen::Matrix4f& view)
{
    if (model == nullptr) return;
    model->DrawWithMatrices(context, matrix * model->m_root.m_world, view);
}

void SMenuTabIcon::Release()
{
    if (model == nullptr) return;
    // The anchor's model may outlive this one on the release thread.
    if (pel::CBone* root = model->GetNode(0); root != nullptr && root->GetParent() != nullptr) {
        pel::geom::RemoveChildNode(root->GetParent(), root);
    }
    // Clearing the pointers lets a second Release, such as the destructor's, return at once.
    pel::ReleaseDeferred(model);
    model = nullptr;
    normalNode = nullptr;
    selectedNode = nullptr;
}
