// Every window's layout model: draw order, labels, attached meshes, alpha, backdrop, scroll bar.
#include "ui/cuishopmodel.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "render/device/cdevice.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "sys/base/log.h"
#include "ui/cuilabel.h"
#include "ui/cuiscrollbar.h"

namespace pel {

namespace {

constexpr float kFadeSnap = 0.01f;
// Share of the remaining distance covered per UpdateAnim call, whatever its time step.
constexpr float kFadeStep = 0.2f;

// Missing parameters, or too few components, stay null.
void ParamTargets(const CMaterial& m, std::string_view name, float** out, uint32_t components)
{
    for (const MaterialParameter& p : m.m_parameters) {
        // A parameter of the right name but with too few components is passed over and the search
        // goes on. The targets are filled all together or not at all.
        if (p.name != name || !p.value || p.count < components) continue;
        for (uint32_t i = 0; i < components; ++i) out[i] = p.value + i;
        return;
    }
}

CMeshDraw* FirstMesh(const CBone* node)
{
    return node && !node->m_meshes.empty() ? node->m_meshes.front() : nullptr;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

} // namespace

CUIShopModel::CUIShopModel(zem::Bytes image) : CUIModel(image)
{
    SetupPrimitiveBatch(m_backdropBatch, 1);
    // Slots run parallel to m_meshes; AttachLabel fills them by mesh index.
    m_labelSlots.resize(m_meshes.size());
    m_labelSlotCount = int(m_meshes.size());

    for (const auto& m : m_materials) {
        // A null material also gets its entry, so these vectors share their indices with
        // m_materials.
        std::array<float*, kParamCount> p{};
        std::array<float, kParamCount> initial{};
        if (m) {
            // Writes three entries in a row, so the red, green and blue indices of a colour must
            // stay adjacent in the enum.
            ParamTargets(*m, "AddColor", &p[kAddR], 3);
            ParamTargets(*m, "BaseAlpha", &p[kBaseAlpha], 1);
            ParamTargets(*m, "BaseColor", &p[kBaseR], 3);
            ParamTargets(*m, "UScale", &p[kUScale], 1);
            ParamTargets(*m, "UTrans", &p[kUTrans], 1);
            ParamTargets(*m, "VScale", &p[kVScale], 1);
            ParamTargets(*m, "VTrans", &p[kVTrans], 1);
        }
        for (size_t i = 0; i < kParamCount; ++i) initial[i] = p[i] ? *p[i] : 0.0f;
        m_materialParams.push_back(p);
        m_initialParams.push_back(initial);
    }

    for (const auto& node : m_nodes) {
        if (node && Contains(node->GetName(), "Touch_obj_area")) SetNodeVisible(node.get(), false);
    }

    // Pairs each node named with both "pos_txt" and "FB" with the first "txt_area" node after it,
    // and records that area's AddColor under its material. The search stops at that first area
    // even when it has no mesh or colour, so node order matters.
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const std::string& name = m_nodes[i]->GetName();
        if (!Contains(name, "pos_txt") || !Contains(name, "FB")) continue;
        for (size_t j = i + 1; j < m_nodes.size(); ++j) {
            if (!Contains(m_nodes[j]->GetName(), "txt_area")) continue;
            const CMeshDraw* mesh = FirstMesh(m_nodes[j].get());
            if (mesh && mesh->m_material) {
                float* add[3] = {nullptr, nullptr, nullptr};
                ParamTargets(*mesh->m_material, "AddColor", add, 3);
                // Checking the first pointer is enough, as ParamTargets sets all three or none.
                if (add[0]) m_textAreaColours[mesh->m_material] = UIColor{*add[0], *add[1], *add[2], 1.0f};
            }
            break;
        }
    }

    for (const auto& mesh : m_meshes) m_meshBoxes[mesh.get()] = geom::Aabb(geom::Vec3::Zero(), geom::Vec3::Zero());
    PlayMotionEx(0, true, 0.0f);
}

CUIShopModel::~CUIShopModel() { DestroyPrimitiveBatch(m_backdropBatch); }

// Layouts with a version above 200 carry a model scale that must reach the world matrices without
// staying in the root. It is multiplied in for the update and then taken out; left in, a scale of
// 0.5 would become 0.25 at the second update. Both transform updates go through here.
template <class Update>
void CUIShopModel::WithRootScale(Update update)
{
    const std::optional<zem::VersionRecord> version = GetVersion();
    if (!version || version->version <= 200) {
        update();
        return;
    }
    const Eigen::Vector3f saved = m_root.m_scale;
    m_root.m_scale *= version->modelScale;
    update();
    m_root.m_scale = saved;
}

void CUIShopModel::UpdateTransforms(const geom::Camera* camera, bool updateRoot)
{
    WithRootScale([&] { CUIModel::UpdateTransforms(camera, updateRoot); });
}

void CUIShopModel::UpdateTransformsFromParent(bool updateRoot)
{
    WithRootScale([&] { CUIModel::UpdateTransformsFromParent(updateRoot); });
}

// Clips advance before the transforms, so the matrices show the new frame. The backdrop then eases
// towards its target: from 0 to 1 it passes 0.2, 0.36 and 0.488.
void CUIShopModel::UpdateAnim(float seconds)
{
    UpdateClips(seconds);
    UpdateTransforms(nullptr, true);
    if (!m_backdropFading) return;
    float* colour[4] = {&m_backdropColour.r, &m_backdropColour.g, &m_backdropColour.b, &m_backdropColour.a};
    const float target[4] = {m_backdropTarget.r, m_backdropTarget.g, m_backdropTarget.b, m_backdropTarget.a};
    bool close = true;
    for (size_t i = 0; i < 4; ++i) close = close && std::fabs(*colour[i] - target[i]) <= kFadeSnap;
    // The easing alone only approaches the target, so once all four components are within
    // kFadeSnap the colour is set exactly and the fade ends.
    if (close) {
        m_backdropColour = m_backdropTarget;
        m_backdropFading = 0;
        return;
    }
    for (size_t i = 0; i < 4; ++i) *colour[i] += (target[i] - *colour[i]) * kFadeStep;
}

void CUIShopModel::SetColourTarget(const UIColor& target, bool ease)
{
    // Kept in both modes, because SetColourTargetAlpha builds its next target from it.
    m_backdropTarget = target;
    if (ease) {
        m_backdropFading = 1;
        return;
    }
    m_backdropColour = target;
    m_backdropFading = 0;
}

void CUIShopModel::SetColourTargetAlpha(float alpha, bool ease)
{
    // Starts from the target, not the current colour, so changing the alpha in mid-fade doesn't
    // freeze a half-way red, green or blue.
    UIColor target = m_backdropTarget;
    target.a = alpha;
    SetColourTarget(target, ease);
}

bool CUIShopModel::IsInPass(bool secondPass) const
{
    // For a given state the model belongs to exactly one of the two passes; a disabled model goes
    // to the second.
    const bool second = m_forceSecondPass || m_disabled || (m_secondPassQuery && m_secondPassQuery());
    return second == secondPass;
}

// A mesh has one slot, so a new label replaces the earlier one, and a null label makes DrawMesh
// treat the mesh as plain again. A mesh that isn't in this model is ignored.
void CUIShopModel::AttachLabel(CMeshDraw* mesh, CUILabel* label, bool drawMeshToo)
{
    if (!mesh) return;
    for (size_t i = 0; i < m_meshes.size() && i < m_labelSlots.size(); ++i) {
        if (m_meshes[i].get() == mesh) {
            m_labelSlots[i] = {label, uint8_t(drawMeshToo ? 1 : 0), mesh};
            return;
        }
    }
}

void CUIShopModel::AttachScrollBar(CUIScrollBar* bar)
{
    m_scrollBar = bar;
    // From here on the bar is drawn at the end of this model's Draw, over its meshes.
    if (bar) bar->m_drawSelf = 0;
}

// Adds one group of meshes to be drawn again at the base node. One null node rejects the whole
// group, and the first node must have a mesh; later nodes without one are left out silently.
void CUIShopModel::AddRepGroup(CBone* baseNode, std::initializer_list<CBone*> meshNodes)
{
    for (CBone* n : meshNodes) {
        if (!n) {
            log::Line(nullptr, "CUIShopModel::AddNodeRepMesh pBaseNode = nullptr\n");
            return;
        }
    }
    if (!baseNode || !FirstMesh(*meshNodes.begin())) {
        log::Line(nullptr, "CUIShopModel::AddNodeRepMesh pNode, pMeshs1 = nullptr\n");
        return;
    }
    RepMeshGroup group;
    group.baseNode = baseNode;
    for (CBone* n : meshNodes) {
        // Meshes start shown; SetNodeRepMeshDisp switches them one by one.
        if (CMeshDraw* m = FirstMesh(n)) group.meshes.push_back({m, 1});
    }
    m_repMeshGroups.push_back(std::move(group));
}

void CUIShopModel::AddNodeRepMesh(CBone* baseNode, CBone* mesh1) { AddRepGroup(baseNode, {mesh1}); }
void CUIShopModel::AddNodeRepMesh(CBone* baseNode, CBone* mesh1, CBone* mesh2) { AddRepGroup(baseNode, {mesh1, mesh2}); }
void CUIShopModel::AddNodeRepMesh(CBone* baseNode, CBone* mesh1, CBone* mesh2, CBone* mesh3)
{
    AddRepGroup(baseNode, {mesh1, mesh2, mesh3});
}

void CUIShopModel::SetNodeRepMeshDisp(CBone* baseNode, CBone* meshNode, bool shown)
{
    if (!baseNode || !meshNode) {
        log::Line(nullptr, "CUIShopModel::SetNodeRepMeshDisp pBaseNode = nullptr\n");
        return;
    }
    // Null when the node has no mesh; groups hold no null meshes, so nothing matches then.
    // Otherwise the change reaches every group on this base node.
    const CMeshDraw* mesh = FirstMesh(meshNode);
    for (RepMeshGroup& g : m_repMeshGroups) {
        if (g.baseNode != baseNode) continue;
        for (RepMesh& e : g.meshes) {
            if (e.mesh == mesh) e.shown = shown ? 1 : 0;
        }
    }
}

void CUIShopModel::SetNodeRepMeshFunction(CBone* baseNode, CBone* meshNode, std::function<void(CMeshDraw*)> function)
{
    if (!baseNode || !meshNode) {
        log::Line(nullptr, "CUIShopModel::SetNodeRepMeshFunction pBaseNode = nullptr\n");
        return;
    }
    const CMeshDraw* mesh = FirstMesh(meshNode);
    for (RepMeshGroup& g : m_repMeshGroups) {
        if (g.baseNode != baseNode) continue;
        if (std::any_of(g.meshes.begin(), g.meshes.end(), [&](const RepMesh& e) { return e.mesh == mesh; })) {
            // The function belongs to the group: the mesh only selects it, and Draw calls the
            // function for each shown mesh of that group.
            g.onDraw = function;
        }
    }
}

// Cells count along the rows, from 0. With 4 columns and 2 rows, cell 5 is column 1 of row 1: U
// 0.25 and V -0.5. Anything outside the grid leaves the material alone.
void CUIShopModel::SetMaterialCell(int material, int columns, int rows, int cell)
{
    if (material < 0 || size_t(material) >= m_materials.size() || !m_materials[size_t(material)]) return;
    // The product is taken in 64 bits so that large counts can't overflow.
    if (columns <= 0 || rows <= 0 || cell < 0 || int64_t(cell) >= int64_t(columns) * rows) return;
    CMaterial& m = *m_materials[size_t(material)];
    m.SetParameter("UTrans", float(cell % columns) / float(columns));
    m.SetParameter("VTrans", -float(cell / columns) / float(rows));
}

void CUIShopModel::DrawBackdrop(CContext& context)
{
    CDevice* device = CDevice::GetInstance();
    // A backdrop with zero alpha costs no draw.
    if (m_backdropColour.a <= 0.0f || !device) return;
    const Color4f c{m_backdropColour.r, m_backdropColour.g, m_backdropColour.b, m_backdropColour.a};
    AddBatchLine(m_backdropBatch, Eigen::Vector3f::Zero(),
                 Eigen::Vector3f(float(device->m_width), float(device->m_height), 0.0f), c, c, false);
    m_backdropBatch.matrix = device->m_screenMatrix;
    DrawPrimitiveBatch(m_backdropBatch, context);
}

// The pre-draw hook runs in every case. After it a label wins over a draw override, and the
// override wins over the mesh's own drawing.
void CUIShopModel::DrawMesh(CMeshDraw& mesh, CContext& context, const geom::Camera& camera)
{
    if (mesh.m_preDrawHook) mesh.m_preDrawHook();
    const auto slot = std::find_if(m_labelSlots.begin(), m_labelSlots.end(),
                                   [&](const LabelSlot& s) { return s.mesh == &mesh && s.label; });
    if (slot != m_labelSlots.end()) {
        CFontNode* font = slot->label->m_fontNode;
        // The label's font node is visible only around its own draw and is left hidden afterwards.
        if (font) SetNodeVisible(font, true);
        if (slot->drawMeshToo) mesh.DrawWithCamera(context, camera);
        slot->label->Draw(context, camera);
        if (font) SetNodeVisible(font, false);
    } else if (mesh.m_drawOverride) {
        mesh.m_drawOverride(mesh.m_overrideArgument);
    } else {
        mesh.DrawWithCamera(context, camera);
    }
}

// Draws back to front: backdrop, meshes with their labels, repeated meshes, scroll bar. The tint
// is written straight into the material parameters, so any exit added between the tinting and the
// restoring loop must restore them too.
void CUIShopModel::Draw(CContext& context, const geom::Camera& camera)
{
    // An overlay draw ignores both the visible flag and the filter.
    if (!m_visible && !m_overlayDraw) return;
    if (m_drawFilter && !m_drawFilter() && !m_overlayDraw) return;
    DrawBackdrop(context);

    // BaseAlpha 1 with model alpha 0.5, a queried 0.8 and a dim alpha of 0.5 is drawn at 0.2.
    const float factor = m_modelAlpha * (m_alphaQuery ? m_alphaQuery() : 1.0f);
    const bool dimmed = IsDrawnDimmed();
    const float dim[4] = {m_dimColour.r, m_dimColour.g, m_dimColour.b, m_dimColour.a};
    constexpr int kTinted[4] = {kBaseR, kBaseG, kBaseB, kBaseAlpha};
    // Holds the values as they are now rather than m_initialParams, so changes made since loading
    // survive the draw.
    std::vector<std::array<float, 4>> saved(m_materialParams.size());
    for (size_t i = 0; i < m_materialParams.size(); ++i) {
        for (size_t c = 0; c < 4; ++c) {
            float* value = m_materialParams[i][kTinted[c]];
            if (value == nullptr) continue;
            saved[i][c] = *value;
            if (dimmed) *value *= dim[c];
        }
        // Comes after the loop above, which has already saved the untouched alpha.
        if (float* a = m_materialParams[i][kBaseAlpha]) *a *= factor;
    }

    ClearShaderFlags();
    if (m_sortByDepth) {
        // The order is computed once and reused while m_depthSorted is set, so later depth changes
        // don't reorder the meshes. Lower world z is drawn first, a mesh without a node counts as
        // 0, and ties keep their layout order.
        if (!m_depthSorted) {
            m_sortedMeshes.clear();
            for (const auto& m : m_meshes) m_sortedMeshes.push_back(m.get());
            std::stable_sort(m_sortedMeshes.begin(), m_sortedMeshes.end(), [](const CMeshDraw* a, const CMeshDraw* b) {
                return (a->m_node ? a->m_node->m_world(2, 3) : 0.0f) < (b->m_node ? b->m_node->m_world(2, 3) : 0.0f);
            });
            m_depthSorted = 1;
        }
        for (CMeshDraw* m : m_sortedMeshes) DrawMesh(*m, context, camera);
    } else {
        for (const auto& m : m_meshes) DrawMesh(*m, context, camera);
    }

    for (RepMeshGroup& g : m_repMeshGroups) {
        for (RepMesh& e : g.meshes) {
            if (!e.shown || !e.mesh) continue;
            // Called before the node is swapped, so the function still sees the mesh under its own
            // node.
            if (g.onDraw) g.onDraw(e.mesh);
            CBone* owner = e.mesh->m_node;
            // The mesh borrows the base node for one draw and gets its own back, which lets
            // several groups share a mesh.
            e.mesh->m_node = g.baseNode;
            e.mesh->DrawWithCamera(context, camera);
            e.mesh->m_node = owner;
        }
    }

    // The bar has its own model and materials, so the tint above doesn't reach it; DrawBar applies
    // the bar's own alpha.
    if (m_scrollBar) m_scrollBar->DrawBar(context, camera);

    // Without this the tint would pile up: a dim factor of 0.5 would leave 0.25 after two draws.
    for (size_t i = 0; i < m_materialParams.size(); ++i) {
        for (size_t c = 0; c < 4; ++c) {
            if (float* value = m_materialParams[i][kTinted[c]]) *value = saved[i][c];
        }
    }
}

bool CUIShopModel::IsDrawnDimmed() const
{
    return m_dimmed != 0 || m_disabled != 0 || (m_disabledQuery && m_disabledQuery());
}

void CUIShopModel::DrawOverlay(CContext& context, const geom::Camera& camera)
{
    // Raised for this one call only, so the next ordinary Draw obeys the visible flag and the
    // filter again.
    m_overlayDraw = 1;
    Draw(context, camera);
    m_overlayDraw = 0;
}

} // namespace pel
