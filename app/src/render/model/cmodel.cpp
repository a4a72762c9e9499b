// The engine's 3-D model: reading its image, the bone tree, meshes, materials and animations.
#include "render/model/cmodel.h"

#include <algorithm>
#include <unordered_map>

#include "render/camera/camera.h"
#include "sys/string/strconv.h"

namespace pel {

namespace {

void ZeroBox(geom::Aabb& box)
{
    box.min.setZero();
    box.max.setZero();
}

} // namespace

CModel::CModel() : m_name("no name")
{
    m_root.SetName("_root_");
    ZeroBox(m_bounds);
}

CModel::CModel(zem::Bytes image)
{
    m_root.SetName("_root_");
    ZeroBox(m_bounds);
    LoadZem(image);
}

CModel::~CModel()
{
    ClearLoaded();
}

void CModel::ClearLoaded()
{
    m_shaderFlags.clear();
    m_paletteNodes.clear();
    m_palette.clear();
    m_animations.clear();
    m_materials.clear();
    m_meshes.clear();
    // Last first: each bone then leaves its parent's list from the back.
    while (!m_nodes.empty()) m_nodes.pop_back();
}

bool CModel::LoadZem(zem::Bytes bytes)
{
    m_version = {};
    const zem::Image image = zem::OpenImage(bytes);
    if (image.kind == zem::ImageKind::Zem2) {
        bool read = false;
        for (const zem::Chunk& c : image.top) {
            if (c.tag == zem::kTagVer) {
                m_version = c.payload;
            } else if (c.tag == zem::kTagModl) {
                if (!ReadModelChunk(c)) break;
                read = true;
            } else if (c.tag == zem::kTagAni3) {
                m_animations.push_back(std::make_unique<CAnimation>(this, c));
                read = true;
            }
        }
        UpdateTransformsFromParent(true);
        UpdateSkinMatrices();
        return read;
    }
    if (image.kind == zem::ImageKind::Legacy) {
        std::unique_ptr<CBone> bone = CBone::CBoneUnderRoot(&m_root);
        CBone* node = bone.get();
        m_nodes.push_back(std::move(bone));
        m_meshes.push_back(CMeshDraw::CMeshDrawFromParts(image.legacyModel, node));
    }
    return false;
}

bool CModel::ReadModelChunk(const zem::Chunk& modl)
{
    if (modl.tag != zem::kTagModl) return false;
    ZeroBox(m_bounds);
    geom::PreOrderIndex order(&m_root);
    for (const zem::Chunk& c : zem::Children(modl)) {
        if (c.tag == zem::kTagAabb) {
            if (const std::optional<geom::Aabb> box = zem::ReadBox(c.payload)) {
                m_bounds.min = box->min;
                m_bounds.max = box->max;
            }
        } else if (c.tag == zem::kTagNode) {
            m_nodes.push_back(CBone::CBoneFromNode(c, &m_root, &order));
        } else if (c.tag == zem::kTagMesh) {
            m_meshes.push_back(std::make_unique<CMeshDraw>(c, this));
        } else if (c.tag == zem::kTagMatr) {
            m_materials.push_back(std::make_unique<CMaterial>(c));
        } else if (c.tag == zem::kTagDbpl) {
            ReadPaletteChunk(c);
        }
    }
    RebuildShaderFlags();
    return true;
}

void CModel::ReadPaletteChunk(const zem::Chunk& dbpl)
{
    std::optional<zem::PaletteRecord> r = zem::ReadPalette(dbpl.payload);
    if (!r && dbpl.payload.size() >= 2 + 2 * kPaletteSize && zem::ReadU16(dbpl.payload.data()) > kPaletteSize) {
        // Longer than the palette: only the entries that fit count.
        r = zem::PaletteRecord{uint16_t(kPaletteSize), dbpl.payload.subspan(2, 2 * kPaletteSize)};
    }
    if (!r) return;
    m_paletteNodes.clear();
    for (size_t i = 0; i < r->count; ++i) m_paletteNodes.push_back(r->Entry(i));
    m_palette.resize(kPaletteSize, Eigen::Matrix4f::Zero());
}

void CModel::UpdateSkinMatrices()
{
    const size_t n = std::min(m_paletteNodes.size(), m_palette.size());
    for (size_t i = 0; i < n; ++i) {
        const CBone* b = GetNode(m_paletteNodes[i]);
        m_palette[i] = b ? Eigen::Matrix4f(b->m_world * b->m_inverseBind) : Eigen::Matrix4f::Identity();
    }
}

CBone* CModel::FindNode(std::string_view name)
{
    // Every node below the root is a bone of this model or one hung on it.
    if (auto* found = dynamic_cast<CBone*>(geom::FindNodeByName(&m_root, name))) return found;
    // A node of this model hung under another model's is still this model's.
    for (const std::unique_ptr<CBone>& node : m_nodes) {
        if (node && node->GetName() == name) return node.get();
    }
    return nullptr;
}

bool CModel::IsOwnNode(const geom::Transform* node) const
{
    const auto* bone = dynamic_cast<const CBone*>(node);
    return bone && bone->m_modelRoot == &m_root;
}

CBone* CModel::FindOwnNode(std::string_view name)
{
    const uint64_t hash = HashFnv1a64(name);
    std::vector<geom::Transform*> stack(m_root.GetChildren().rbegin(), m_root.GetChildren().rend());
    while (!stack.empty()) {
        geom::Transform* n = stack.back();
        stack.pop_back();
        if (!IsOwnNode(n)) continue;
        if (n->GetNameHash() == hash && n->GetName() == name) return static_cast<CBone*>(n);
        stack.insert(stack.end(), n->GetChildren().rbegin(), n->GetChildren().rend());
    }
    return nullptr;
}

CBone* CModel::GetNode(size_t index) const { return index < m_nodes.size() ? m_nodes[index].get() : nullptr; }

int64_t CModel::GetNodeIndex(const CBone* node) const
{
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].get() == node) return int64_t(i);
    }
    return -1;
}

CMaterial* CModel::FindMaterial(std::string_view name) const
{
    const uint64_t hash = HashFnv1a64(name);
    for (const std::unique_ptr<CMaterial>& m : m_materials) {
        if (m->GetNameHash() == hash && m->GetName() == name) return m.get();
    }
    return nullptr;
}

CMaterial* CModel::GetMaterial(size_t index) const
{
    return index < m_materials.size() ? m_materials[index].get() : nullptr;
}

CMeshDraw* CModel::GetMesh(size_t index) const { return index < m_meshes.size() ? m_meshes[index].get() : nullptr; }

CAnimation* CModel::GetAnimation(size_t index) const
{
    return index < m_animations.size() ? m_animations[index].get() : nullptr;
}

int CModel::LoadZemAnimations(zem::Bytes bytes)
{
    const zem::Image image = zem::OpenImage(bytes);
    if (image.kind != zem::ImageKind::Zem2) return -1;
    int last = -1;
    for (const zem::Chunk& c : image.top) {
        if (c.tag != zem::kTagAni3) continue;
        m_animations.push_back(std::make_unique<CAnimation>(this, c));
        last = int(m_animations.size() - 1);
    }
    return last;
}

CAnimation* CModel::FindAnimation(std::string_view name) const
{
    const uint64_t hash = HashFnv1a64(name);
    for (const std::unique_ptr<CAnimation>& a : m_animations) {
        if (a->GetNameHash() == hash && a->GetName() == name) return a.get();
    }
    return nullptr;
}

bool CModel::SetShaderFlag(CShader* shader, bool value)
{
    auto it = m_shaderFlags.find(shader);
    if (it == m_shaderFlags.end()) return false;
    const bool was = it->second;
    it->second = value;
    return was;
}

void CModel::ClearShaderFlags()
{
    for (auto& [shader, flag] : m_shaderFlags) flag = false;
}

void CModel::RebuildShaderFlags()
{
    m_shaderFlags.clear();
    for (const std::unique_ptr<CMaterial>& m : m_materials) {
        for (CShader* s : m->m_variants) {
            if (s) m_shaderFlags.emplace(s, false);
        }
    }
}

std::optional<zem::VersionRecord> CModel::GetVersion() const
{
    if (m_version.empty()) return std::nullopt;
    return zem::ReadVersion(m_version);
}

void CModel::Draw(CContext& context, const geom::Camera& camera)
{
    ClearShaderFlags();
    for (const std::unique_ptr<CMeshDraw>& m : m_meshes) m->DrawWithCamera(context, camera);
}

void CModel::DrawWithMatrices(CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view)
{
    ClearShaderFlags();
    for (const std::unique_ptr<CMeshDraw>& m : m_meshes) m->Draw(context, viewProjection, view);
}

void CModel::DrawInstanced(CContext& context, const geom::Camera& camera, CBuffer* instanceBuffer,
                           uint32_t instanceCount)
{
    for (const std::unique_ptr<CMeshDraw>& m : m_meshes) m->DrawInstanced(context, camera, instanceBuffer, instanceCount);
}

void CModel::ForEachNodeInSubtree(CBone* node, const std::function<void(CBone*)>& visit) const
{
    if (!node || !visit) return;
    // Children by parent in node order, then a walk with a stack of our own:
    // a deep chain must not run out of call stack.
    std::unordered_map<const geom::Transform*, std::vector<CBone*>> children;
    for (const std::unique_ptr<CBone>& n : m_nodes) {
        if (n && n->GetParent()) children[n->GetParent()].push_back(n.get());
    }
    std::vector<CBone*> stack = {node};
    while (!stack.empty()) {
        CBone* n = stack.back();
        stack.pop_back();
        visit(n);
        const auto it = children.find(n);
        if (it != children.end()) stack.insert(stack.end(), it->second.rbegin(), it->second.rend());
    }
}

void CModel::UpdateTransforms(const geom::Camera* camera, bool updateRoot)
{
    m_root.UpdateTree(camera, 0, updateRoot);
}

void CModel::UpdateTransformsFromParent(bool updateRoot) { m_root.UpdateTreeFromParent(updateRoot); }

void CModel::PrepareForHandOver()
{
    // Another model hung on one of this one's nodes (a prop in a hand, a
    // grid under an anchor) comes off too: its owner deletes it, and the
    // release thread must not write its parent link.
    const auto isOwn = [](const geom::Transform* node, const void* tree) {
        const auto* model = static_cast<const CModel*>(tree);
        if (node == &model->m_root) return true;
        const auto* bone = dynamic_cast<const CBone*>(node);
        if (bone == nullptr) return false;
        if (bone->m_modelRoot != nullptr) return bone->m_modelRoot == &model->m_root;
        // A bone made in code names no tree: it is this model's only if the
        // model holds it. One its maker keeps (a guide's slot) comes off, or
        // the release thread's deletion would write its parent link.
        for (const std::unique_ptr<CBone>& own : model->m_nodes) {
            if (own.get() == bone) return true;
        }
        return false;
    };
    // Own nodes hung in another's tree (a tab icon under its anchor, a prop
    // under a hand) come out of it as well.
    // So does what hangs under an own node that another model's hand-over
    // took off (it then hangs nowhere, and the root's walk misses it).
    for (const std::unique_ptr<CBone>& node : m_nodes) {
        geom::Transform* parent = node ? node->GetParent() : nullptr;
        if (node && parent != &m_root && (parent == nullptr || !IsOwnNode(parent))) {
            geom::DetachForHandOver(node.get(), m_name, isOwn, this);
        }
    }
    geom::DetachForHandOver(&m_root, m_name, isOwn, this);
}

} // namespace pel
