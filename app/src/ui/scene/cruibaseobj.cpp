#include "ui/scene/cruibaseobj.h"

#include <algorithm>
#include <cmath>

#include "geom/mathkit.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "sys/base/log.h"
#include "ui/cuimanager.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"
#include "ui/stockqueries.h"

namespace {

constexpr int32_t kNoTool = 103;

struct AnimalIconRow {
    int32_t kind;
    int32_t minimum;
};
// Row r names "barnpet_animal_<r + 1>"; the first row whose kind matches
// and whose minimum is -1 or not above the value is taken.
constexpr AnimalIconRow kAnimalIcons[] = {
    {58, -1}, {59, -1}, {60, -1}, {61, -1}, {62, -1}, {63, -1}, {64, -1}, {65, -1}, {66, -1}, {67, -1}, {70, -1},
    {68, -1}, {71, -1}, {69, -1}, {72, 21}, {72, -1}, {73, -1}, {74, 21}, {74, -1}, {75, -1}, {76, 21}, {76, -1},
    {77, -1}, {78, 21}, {78, -1}, {79, -1}, {80, 10}, {80, -1}, {82, 14}, {82, -1}, {81, 14}, {81, -1}, {57, -1},
};
constexpr const char* kAnimalIconNames[] = {
    "barnpet_animal_01", "barnpet_animal_02", "barnpet_animal_03", "barnpet_animal_04", "barnpet_animal_05",
    "barnpet_animal_06", "barnpet_animal_07", "barnpet_animal_08", "barnpet_animal_09", "barnpet_animal_10",
    "barnpet_animal_11", "barnpet_animal_12", "barnpet_animal_13", "barnpet_animal_14", "barnpet_animal_15",
    "barnpet_animal_16", "barnpet_animal_17", "barnpet_animal_18", "barnpet_animal_19", "barnpet_animal_20",
    "barnpet_animal_21", "barnpet_animal_22", "barnpet_animal_23", "barnpet_animal_24", "barnpet_animal_25",
    "barnpet_animal_26", "barnpet_animal_27", "barnpet_animal_28", "barnpet_animal_29", "barnpet_animal_30",
    "barnpet_animal_31", "barnpet_animal_32", "barnpet_animal_33",
};
static_assert(std::size(kAnimalIcons) == std::size(kAnimalIconNames));

// The six tool ids of each tool kind, lowest grade first.
constexpr int32_t kOwnedTools[6][6] = {
    {8, 9, 10, 11, 12, 15},  {0, 1, 2, 3, 4, 7},     {16, 17, 18, 19, 20, 23},
    {24, 25, 26, 27, 28, 31}, {32, 33, 34, 35, 36, 39}, {40, 41, 42, 43, 44, 47},
};

pel::CBone* NodeAt(pel::CUIShopModel* model, int node)
{
    return model != nullptr && node >= 0 ? model->GetNode(static_cast<size_t>(node)) : nullptr;
}

pel::CMaterial* FirstMaterialOf(const pel::CBone* bone)
{
    if (bone == nullptr || bone->m_meshes.empty() || bone->m_meshes.front() == nullptr) return nullptr;
    return bone->m_meshes.front()->m_material;
}

// The object itself or the nearest ancestor that has a model; null when
// none up to the root has one.
const CRUIBaseObj* FirstWithModel(const CRUIBaseObj* object)
{
    while (object != nullptr && object->GetModel() == nullptr) object = object->GetParent();
    return object;
}

} // namespace

void CRUIBaseObj::DrawModel(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (m_model != nullptr) m_model->DrawOverlay(context, camera);
}

void CRUIBaseObj::SetVisible(bool visible)
{
    if (m_model != nullptr) m_model->m_visible = visible ? 1 : 0;
}

void CRUIBaseObj::SetDisabled(bool disabled)
{
    if (m_model != nullptr) m_model->m_disabled = disabled ? 1 : 0;
}

Eigen::Vector4f CRUIBaseObj::GetDisabledColor() const
{
    return {192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f};
}

bool CRUIBaseObj::IsVisibleInTree() const
{
    const CRUIBaseObj* at = FirstWithModel(this);
    if (at == nullptr) return true;
    if (at->m_model->m_visible == 0) return false;
    return at->m_parent == nullptr || at->m_parent->IsVisibleInTree();
}

bool CRUIBaseObj::IsDisabledInTree() const
{
    const CRUIBaseObj* at = FirstWithModel(this);
    if (at == nullptr) return false;
    if (at->m_model->m_disabled != 0) return true;
    return at->m_parent != nullptr && at->m_parent->IsDisabledInTree();
}

float CRUIBaseObj::GetAlphaInTree() const
{
    return m_parent != nullptr ? m_alpha * m_parent->GetAlphaInTree() : m_alpha;
}

bool CRUIBaseObj::IsDrawnInPass(int pass) const
{
    return m_model != nullptr && m_model->IsInPass(pass != 0);
}

void CRUIBaseObj::ApplyAlphaToLabels()
{
    // The object's labels come with the window labels; with none there is
    // nothing to give the alpha to.
}

void CRUIValueTime::Start(float newTarget, float frames)
{
    target = newTarget;
    running = true;
    step = (target - value) / (frames <= 0.0f ? defaultFrames : frames);
    rising = value < target;
}

bool CRUIValueTime::Step()
{
    value += step;
    if ((rising && value >= target) || (!rising && value <= target)) {
        running = false;
        value = 1.0f;
    }
    return !running;
}

void CRUIValueLerp::Step()
{
    if (!running) return;
    if (std::fabs(value - target) > 0.01f) {
        value += (target - value) * rate;
    } else {
        value = target;
        running = false;
    }
}

void CRUIColorLerp::Step()
{
    if (!running) return;
    bool close = true;
    for (int i = 0; i < 4; ++i) close = close && std::fabs(color[i] - targetColor[i]) <= 0.01f;
    if (close) {
        std::copy(std::begin(targetColor), std::end(targetColor), std::begin(color));
        running = false;
        return;
    }
    for (int i = 0; i < 4; ++i) color[i] += (targetColor[i] - color[i]) * rate;
}

bool CRUIBaseObj::IsSelectable() const
{
    bool visible = true;
    if (m_model != nullptr) visible = m_model->m_visible != 0;
    if (m_parent != nullptr) visible = visible && m_parent->IsVisibleInTree();
    return visible && m_canSelect && m_selectable;
}

void CRUIBaseObj::SetSecondPass(bool on)
{
    if (m_model != nullptr) m_model->m_forceSecondPass = on ? 1 : 0;
}

bool CRUIBaseObj::IsSecondPass() const { return m_model != nullptr && m_model->m_forceSecondPass != 0; }

void CRUIBaseObj::UpdateShown()
{
    if (m_showRequest == m_isShown) return;
    if (m_showRequest) {
        OnShow();
    } else {
        OnHide();
    }
    m_isShown = m_showRequest;
}

pel::CUIControl* CRUIBaseObj::GetControl(const pel::geom::Transform* node) const
{
    if (node == nullptr) {
        pel::log::Line(nullptr, "CRUIBaseObj::GetControl nullptr");
        return nullptr;
    }
    return m_scene != nullptr ? m_scene->GetUIManager().FindControl(node) : nullptr;
}

void CRUIBaseObj::SetItemPosition(int node, float x, float y, float z)
{
    if (pel::CBone* bone = NodeAt(m_model, node)) bone->m_translation = Eigen::Vector3f(x, y, z);
}

void CRUIBaseObj::SetMaterialFrame(int material, int columns, int rows, int frame)
{
    if (m_model != nullptr) m_model->SetMaterialCell(material, columns, rows, frame);
}

const char* CRUIBaseObj::AnimalIconName(int32_t kind, int32_t value)
{
    for (size_t r = 0; r < std::size(kAnimalIcons); ++r) {
        const AnimalIconRow& row = kAnimalIcons[r];
        if (row.kind == kind && (row.minimum == -1 || row.minimum <= value)) return kAnimalIconNames[r];
    }
    return nullptr;
}

bool CRUIBaseObj::SetAnimalIcon(int32_t kind, int32_t value, int node)
{
    const char* name = AnimalIconName(kind, value);
    if (name == nullptr) return false;
    pel::CMaterial* material = FirstMaterialOf(NodeAt(m_model, node));
    pel::CTexture* texture = pel::FindTexture(name);
    if (material != nullptr && texture != nullptr && !material->m_textures.empty()) {
        material->m_textures.front().texture = texture;
    }
    return true;
}

int32_t CRUIBaseObj::FindOwnedTool(int32_t toolKind, int32_t n)
{
    if (toolKind < 0 || toolKind >= 6) return kNoTool;
    int32_t found = kNoTool;
    int32_t seen = 0;
    for (int32_t tool : kOwnedTools[toolKind]) {
        if (GetToolStockCount(true, tool, false) == 0) continue;
        found = tool;
        if (n < 0 || seen++ == n) break;
    }
    return found;
}

void CRUIBaseObj::PulseNode(float frames, int32_t& lockCounter, int32_t& node, int32_t& step, float& t)
{
    const float increment = frames > 0.0f ? 1.0f / frames : 1.0f;
    switch (step) {
    case 1:
        lockCounter = 10;
        t = 0.0f;
        step = 2;
        [[fallthrough]];
    case 2:
        t = std::min(1.0f, t + increment);
        if (t >= 1.0f) step = 3;
        break;
    case 3:
        t = std::max(0.0f, t - increment);
        if (t <= 0.0f) step = 4;
        break;
    case 4:
        lockCounter = 0;
        step = 5;
        break;
    case 5:
        node = -1;
        break;
    default:
        break;
    }
    if (node < 0) return;
    if (pel::CBone* bone = NodeAt(m_model, node)) {
        const float s = 1.0f + 0.3f * EaseValue(23, t);
        bone->m_scale = Eigen::Vector3f(s, s, s);
    }
}

void CRUIBaseObj::FadeNodes(float frames, float& t, int32_t& step, const int32_t* nodes, int count)
{
    const float increment = frames > 0.0f ? 1.0f / frames : 1.0f;
    if (step == 0) {
        t = 0.0f;
        step = 1;
    }
    if (step == 1) {
        t = std::min(1.0f, t + increment);
        if (t >= 1.0f) step = 2;
    } else if (step == 2) {
        t = std::max(0.0f, t - increment);
        if (t <= 0.0f) step = 0;
    }
    if (m_model == nullptr || nodes == nullptr) return;
    const float alpha = 1.0f - EaseValue(13, t);
    for (int i = 0; i < count; ++i) m_model->SetNodeAlpha(nodes[i], alpha);
}

pel::UIClipState* CRUIBaseObj::SetAnimation(std::string_view clip, bool running)
{
    if (m_model == nullptr) {
        pel::log::Line(nullptr, "CRUIBaseObj::SetAnimation nullptr");
        return nullptr;
    }
    return m_model->SetClipActive(clip, running);
}

void CRUIBaseObj::SetAnimationReverse(std::string_view clip, bool reverse)
{
    if (m_model == nullptr) {
        pel::log::Line(nullptr, "CRUIBaseObj::SetAnimation nullptr");
        return;
    }
    m_model->SetClipReverse(clip, reverse);
}

float CRUIBaseObj::GetAnimationRate(std::string_view clip)
{
    if (m_model == nullptr) {
        pel::log::Line(nullptr, "CRUIBaseObj::SetAnimation nullptr");
        return 1.0f;
    }
    return m_model->GetClipProgress(clip);
}

pel::UIClipState* CRUIBaseObj::FindAnimation(std::string_view clip)
{
    if (m_model == nullptr) {
        pel::log::Line(nullptr, "CRUIBaseObj::SetAnimation nullptr");
        return nullptr;
    }
    return m_model->FindClip(clip);
}

void CRUIBaseObj::MenuSePlay(uint32_t soundId)
{
    if (m_scene == nullptr) {
        pel::log::Line(nullptr, "CRUIBaseObj::MenuSePlay nullptr");
        return;
    }
    m_scene->PlaySe(soundId);
}

int CRUIBaseObj::GetMoney() { return m_scene != nullptr ? m_scene->GetMoney() : 0; }

bool CRUIBaseObj::SpendMoney(int amount) { return m_scene != nullptr && m_scene->SpendMoney(amount); }

void CRUIBaseObj::AddMoney(int amount)
{
    if (m_scene != nullptr) m_scene->AddMoney(amount);
}
