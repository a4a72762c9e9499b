/*
 * Works on the nodes, materials, labels and clips of one layout model for a scene object, and
 * copes with an absent model, scene or node. Visibility, disabling and alpha come from walking up
 * the parents; labels and the scroll bar made here ask for the first two through callbacks that
 * hold the object's address. Text setters lead to ShowText, which finds the label through the
 * scene's UI manager, while texture setters end in the first sampler of a material. The pulses,
 * fades and lerps advance by one step a call, so their speed follows the caller's rate.
 */
#include "ui/scene/cruibaseobj.h"

#include <algorithm>
#include <cmath>

#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "geom/mathkit.h"
#include "render/device/cdevice.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "sys/base/log.h"
#include "sys/string/strconv.h"
#include "ui/cruisortbase.h"
#include "ui/cuimanager.h"
#include "ui/cuiscrollbar.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestateview.h"
#include "ui/scene/cruibasescene.h"
#include "ui/stockqueries.h"

namespace {

// FindOwnedTool's answer when nothing is owned. It lies outside the ids in kOwnedTools, which end
// at 47, so it cannot be mistaken for a tool.
constexpr int32_t kNoTool = 103;
// The empty text that stands for no item.
constexpr int32_t kEmptyMessage = 28000000;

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
// AnimalIconName uses one row number for both tables, so a row added to or moved in one needs the
// same change in the other. The check catches a difference in length, not in order.
static_assert(std::size(kAnimalIcons) == std::size(kAnimalIconNames));

// The six tool ids of each tool kind, lowest grade first.
constexpr int32_t kOwnedTools[6][6] = {
    {8, 9, 10, 11, 12, 15},  {0, 1, 2, 3, 4, 7},     {16, 17, 18, 19, 20, 23},
    {24, 25, 26, 27, 28, 31}, {32, 33, 34, 35, 36, 39}, {40, 41, 42, 43, 44, 47},
};

// Index -1 may be passed for "no node": a negative index or a null model gives null before the
// cast to size_t could turn it into a huge number.
pel::CBone* NodeAt(pel::CUIShopModel* model, int node)
{
    return model != nullptr && node >= 0 ? model->GetNode(static_cast<size_t>(node)) : nullptr;
}

pel::CMeshDraw* FirstMeshOf(const pel::CBone* bone)
{
    return bone == nullptr || bone->m_meshes.empty() ? nullptr : bone->m_meshes.front();
}

pel::CMaterial* FirstMaterialOf(const pel::CBone* bone)
{
    pel::CMeshDraw* mesh = FirstMeshOf(bone);
    return mesh != nullptr ? mesh->m_material : nullptr;
}

// The cache answers its fallback for a name it does not hold; that is no
// texture of that name.
pel::CTexture* CachedTexture(const std::string& name)
{
    pel::CTexture* texture = pel::FindTexture(name);
    if (texture == nullptr) return nullptr;
    if (texture == pel::GetTextureFallback() && texture->m_name != name) return nullptr;
    return texture;
}

// The pointer leads into the material's own list, so a write through it changes the material
// itself, and with it whatever other mesh uses that material. It holds only until that list is
// resized.
pel::MaterialSampler* FirstBindingOf(pel::CMaterial* material)
{
    return material != nullptr && !material->m_textures.empty() ? &material->m_textures.front() : nullptr;
}

// The first `count` values of the material's parameter, or null when it
// has fewer.
float* ParamValues(const pel::CMaterial* material, std::string_view name, uint32_t count)
{
    // The result points at the material's live values, even though the material is const here;
    // CreateLabel relies on that to clear AddColor in place. A parameter of the right name but
    // with too few values is passed over, so callers may index up to count - 1.
    if (material == nullptr) return nullptr;
    for (const pel::MaterialParameter& p : material->m_parameters) {
        if (p.name == name && p.value != nullptr && p.count >= count) return p.value;
    }
    return nullptr;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

pel::Color4f ToColor4f(const pel::UIColor& c) { return {c.r, c.g, c.b, c.a}; }

std::u16string MessageText(int32_t messageId)
{
    CMessage* store = CMessage::GetInstance();
    // Without a message store the text is empty, so a label is blanked rather than left with its
    // former words.
    return store != nullptr ? store->GetText(static_cast<uint32_t>(messageId)) : std::u16string();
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
    // The flag lives in the model, so an object without one ignores the call and keeps following
    // its ancestors in IsVisibleInTree.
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

// Objects without a model have no flag of their own and are skipped. From the nearest model
// upwards, one hidden model hides everything below it; a branch with no model at all counts as
// visible.
bool CRUIBaseObj::IsVisibleInTree() const
{
    const CRUIBaseObj* at = FirstWithModel(this);
    if (at == nullptr) return true;
    if (at->m_model->m_visible == 0) return false;
    return at->m_parent == nullptr || at->m_parent->IsVisibleInTree();
}

// Mirrors IsVisibleInTree with the opposite default: one disabled model on the way up is enough,
// and a branch without models counts as enabled.
bool CRUIBaseObj::IsDisabledInTree() const
{
    const CRUIBaseObj* at = FirstWithModel(this);
    if (at == nullptr) return false;
    if (at->m_model->m_disabled != 0) return true;
    return at->m_parent != nullptr && at->m_parent->IsDisabledInTree();
}

float CRUIBaseObj::GetAlphaInTree() const
{
    // Alphas multiply down the tree: an object at 0.5 under a parent at 0.5 is drawn at 0.25.
    return m_parent != nullptr ? m_alpha * m_parent->GetAlphaInTree() : m_alpha;
}

bool CRUIBaseObj::IsDrawnInPass(int pass) const
{
    return m_model != nullptr && m_model->IsInPass(pass != 0);
}

void CRUIBaseObj::ApplyAlphaToLabels()
{
    if (m_labels.empty()) return;
    const float alpha = GetAlphaInTree();
    // The last alpha handed out is remembered, so labels are touched only when the product along
    // the parents has changed, including when only an ancestor faded.
    if (alpha == m_appliedAlpha) return;
    for (CAdvUILabel* label : m_labels) label->SetAlpha(alpha);
    m_appliedAlpha = alpha;
}

void CRUIValueTime::Start(float newTarget, float frames)
{
    target = newTarget;
    running = true;
    // The change is spread evenly: from 0 to 1 in 4 frames gives a step of 0.25. A frame count of
    // zero or less falls back to defaultFrames, which also keeps the division away from zero.
    step = (target - value) / (frames <= 0.0f ? defaultFrames : frames);
    // The direction is fixed here because Step must know on which side of the target the value has
    // arrived. When value equals target, rising is false and the first Step already ends the run.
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
    // Each call covers a share of the remaining distance, so the value would approach the target
    // without reaching it; within 0.01 it is set to the target exactly. From 0 to 1 at rate 0.5 it
    // goes 0.5, 0.75, 0.875 and on to about 0.992 on the seventh call, and the eighth sets 1.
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
    // The run ends only when all four channels are within 0.01, and then they are set together. A
    // channel that is already close keeps moving with the others until then.
    bool close = true;
    for (int i = 0; i < 4; ++i) close = close && std::fabs(color[i] - targetColor[i]) <= 0.01f;
    if (close) {
        std::copy(std::begin(targetColor), std::end(targetColor), std::begin(color));
        running = false;
        return;
    }
    for (int i = 0; i < 4; ++i) color[i] += (targetColor[i] - color[i]) * rate;
}

CRUIColorLerp::~CRUIColorLerp() { pel::DestroyPrimitiveBatch(batch); }

// Nothing is drawn at zero alpha or without a device. The batch is set up on the first draw that
// gets past that test and is kept for later ones; the destructor releases it.
void CRUIColorLerp::Draw(pel::CContext& context, const Eigen::Matrix4f& matrix)
{
    pel::CDevice* device = pel::CDevice::GetInstance();
    if (color[3] <= 0.0f || device == nullptr) return;
    if (batch.capacity == 0) pel::SetupPrimitiveBatch(batch, 1);
    // Half sizes put the two corners evenly around the origin of the matrix: a 1280 by 720 device
    // gives (-640, -360) and (640, 360).
    const float w = static_cast<float>(device->m_width) * 0.5f;
    const float h = static_cast<float>(device->m_height) * 0.5f;
    const pel::Color4f c{color[0], color[1], color[2], color[3]};
    pel::AddBatchLine(batch, Eigen::Vector3f(-w, -h, 0.0f), Eigen::Vector3f(w, h, 0.0f), c, c, false);
    batch.matrix = matrix;
    pel::DrawPrimitiveBatch(batch, context);
}

// The object's own model is checked first and the parents through IsVisibleInTree; an object
// without a model is judged by its parents alone. Both selection flags must be set as well, so
// either one can take it out of selection.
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

// Turns the requested state into one OnShow or OnHide call per change; repeated calls with the
// same request do nothing. m_isShown is updated after the hook, so inside the hook it still holds
// the former state.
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

namespace {

// The diagnostic lines below are the engine's own words, written once a
// run. They do not say what is missing, so the line before them does; both
// go out in one write, so no other thread's line comes between.
void SayOnce(const char* line, const CRUIBaseObj& obj, const char* fault)
{
    // The check is keyed by the engine line alone, not by object or layout, so after the first
    // report a second window with the same fault stays silent.
    if (!pel::log::FirstMissing(line)) return;
    if (!obj.GetMissingLayout().empty()) {
        pel::log::Line("interface", "layout %s is missing: %s\n%s", obj.GetMissingLayout().c_str(), fault, line);
    } else if (obj.GetModel() != nullptr) {
        pel::log::Line("interface", "layout %s lacks a node asked for: %s\n%s", obj.GetModel()->m_name.c_str(), fault,
                       line);
    } else {
        pel::log::Line("interface", "a window without a layout: %s\n%s", fault, line);
    }
}

} // namespace

// A null node is reported, while a missing scene gives null without a word. Callers must handle
// null in both cases.
pel::CUIControl* CRUIBaseObj::GetControl(const pel::geom::Transform* node) const
{
    if (node == nullptr) {
        // A node its layout lacks, or a layout that is missing.
        SayOnce("CRUIBaseObj::GetControl nullptr", *this, "its texts and controls are not shown");
        return nullptr;
    }
    return m_scene != nullptr ? m_scene->GetUIManager().FindControl(node) : nullptr;
}

// Builds a label on a text node of the model, takes its colours from neighbouring nodes, and
// registers it with the model and the UI manager. Returns null, with nothing created, when the
// model, scene or text node is absent.
CAdvUILabel* CRUIBaseObj::CreateLabel(const SLabelDesc& desc, std::function<bool()> visibleQuery,
                                      std::function<bool()> disabledQuery)
{
    constexpr float kOutlineWidth = 0.05f;
    constexpr float kOutlineSize = 30.0f;
    constexpr uint32_t kOutlinedSizeFactor = 4;

    pel::CUIShopModel* model = desc.model;
    const int32_t i = desc.textNodeIndex;
    const int32_t s = desc.nodeStep;
    pel::CBone* textNode = desc.textNode != nullptr ? desc.textNode : NodeAt(model, i);
    // A missing layout was said when it was loaded; a node it lacks leaves
    // the label out.
    if (model == nullptr || m_scene == nullptr || textNode == nullptr) return nullptr;
    // Neighbours are found by their distance from textNodeIndex, even when textNode itself was
    // given. With index 10 and step 0 the colour node is 11 and the background 13; with step 2
    // they are 13 and 15. Nodes set in the description take precedence.
    pel::CBone* colorNode = desc.colorNode != nullptr ? desc.colorNode : NodeAt(model, i + s + 1);
    const std::string& textName = textNode->GetName();
    const bool outlined = Contains(textName, "FB");
    // "FB" in the text node's name marks outlined text, which is set up at four times the size
    // option: 256 becomes 1024.
    const uint32_t size = outlined ? desc.sizeOption * kOutlinedSizeFactor : desc.sizeOption;
    pel::CBone* background = desc.backgroundNode;
    if (background == nullptr) {
        pel::CBone* candidate = NodeAt(model, i + s + 3);
        // The node at this distance may be something unrelated, so it is taken as background only
        // if its name says so.
        if (candidate != nullptr && Contains(candidate->GetName(), "obj_txt_bg")) background = candidate;
    }

    auto* label = new CAdvUILabel();
    label->Setup(model, textName, false, static_cast<int>(size), false);
    label->SetClipEnabled(desc.clip != 0);
    label->SetVisible(true);
    if (desc.align != -1) label->SetAlign(desc.align);

    pel::Color4f modelColour;
    pel::Color4f outlineColour;
    if (pel::CMaterial* material = FirstMaterialOf(colorNode)) {
        if (const float* base = ParamValues(material, "BaseColor", 3)) {
            modelColour = {base[0], base[1], base[2], 1.0f};
            label->SetColor(base[0], base[1], base[2], 1.0f);
        }
        if (outlined) {
            float* add = ParamValues(material, "AddColor", 3);
            // AddColor is cleared below, so a second label on the same material would read black
            // as its outline colour. The first label therefore stores the tint in the model under
            // the material, and later ones take it from there.
            auto kept = model->m_textAreaColours.find(material);
            if (kept == model->m_textAreaColours.end()) {
                // Kept as the model keeps its text areas' colours: the tint
                // the node gives its mesh.
                const pel::UIColor tint = add != nullptr ? pel::UIColor{add[0], add[1], add[2], 1.0f} : pel::UIColor{};
                kept = model->m_textAreaColours.emplace(material, tint).first;
            }
            outlineColour = ToColor4f(kept->second);
            if (add != nullptr) add[0] = add[1] = add[2] = 0.0f;
        }
    }
    if (outlined) {
        label->SetEdgeEnable(true);
        label->SetOutline(0, pel::Color4f{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, kOutlineSize, true);
        label->SetOutline(1, outlineColour, kOutlineWidth, kOutlineSize, true);
    }

    label->SetMessage(static_cast<uint32_t>(desc.messageId));
    // The model draws the label in its node's place, never the manager.
    label->SetVisible(false);
    // The default queries capture this object, so the label must not call them once the object is
    // gone. Queries passed in replace them, and then the parents are no longer consulted unless
    // the caller's query does so.
    label->m_visibleQuery = visibleQuery ? std::move(visibleQuery) : std::function<bool()>([this] {
        return IsVisibleInTree();
    });
    label->m_overlayQuery = disabledQuery ? std::move(disabledQuery) : std::function<bool()>([this] {
        return IsDisabledInTree();
    });

    // The background stands in for the colour node when there is one, and the last argument tells
    // the model which of the two it got. The node is made visible here.
    if (pel::CBone* shown = background != nullptr ? background : colorNode) {
        pel::SetNodeVisible(shown, true);
        model->AttachLabel(FirstMeshOf(shown), label, background != nullptr);
    }

    m_scene->GetUIManager().AddControl(label);
    m_labels.push_back(label);
    // Pushed in step with m_labels, even when the material had no BaseColor, so that one index
    // fits both lists in GetLabelModelColor.
    m_labelModelColours.push_back(modelColour);
    return label;
}

// The returned function keeps this object's address and must not be called after it is destroyed.
// A model that is not a CUIShopModel becomes null in the cast, and CreateLabel then makes nothing.
std::function<void(pel::CUIModel&, const pel::UITextLabelBinding&)> CRUIBaseObj::LabelMaker()
{
    return [this](pel::CUIModel& model, const pel::UITextLabelBinding& binding) {
        SLabelDesc desc;
        desc.model = dynamic_cast<pel::CUIShopModel*>(&model);
        desc.textNodeIndex = binding.node;
        desc.nodeStep = 0;
        desc.messageId = binding.messageId;
        desc.align = binding.align;
        desc.sizeOption = 256;
        CreateLabel(desc);
    };
}

pel::Color4f CRUIBaseObj::GetLabelModelColor(size_t index) const
{
    // An index past the end gives a default colour instead of reading outside the list.
    return index < m_labelModelColours.size() ? m_labelModelColours[index] : pel::Color4f{};
}

void CRUIBaseObj::SetOutlineColor(CAdvUILabel* label, const pel::UIColor& colour)
{
    constexpr float kOutlineWidth = 0.05f;
    constexpr float kOutlineSize = 30.0f;
    // Only a label with its edge switched on is recoloured; CreateLabel does that for outlined
    // text. Width and size are the same values as there, so the colour alone changes.
    if (label != nullptr && label->GetEdgeEnable()) {
        label->SetOutline(1, ToColor4f(colour), kOutlineWidth, kOutlineSize, true);
    }
}

void CRUIBaseObj::SetEdgeColor(CAdvUILabel* label, const pel::Color4f& colour)
{
    const CAdvBitmapFont* font = label != nullptr ? label->GetFont() : nullptr;
    if (font == nullptr) return;
    // Unlike SetOutlineColor, this keeps the radius, angle step and enabled state the font's edge
    // layer already has, and does not ask whether the edge is on.
    const OutlineLayer& edge = font->m_outlines[1];
    label->SetOutline(1, colour, edge.radius, edge.angleStep, edge.enabled);
}

pel::CUILabel* CRUIBaseObj::LabelAt(const pel::geom::Transform* node) const
{
    // A control that is not a label gives null as well, so text calls aimed at, say, a button's
    // node do nothing.
    return dynamic_cast<pel::CUILabel*>(GetControl(node));
}

const pel::geom::Transform* CRUIBaseObj::NodeOf(int nodeIndex) const { return NodeAt(m_model, nodeIndex); }

// The common end of the text setters. A null colour leaves the label's colour as it is, and
// refresh updates the label at once.
void CRUIBaseObj::ShowText(const pel::geom::Transform* node, std::u16string text, bool markup,
                           const pel::UIColor* colour, bool refresh)
{
    pel::CUILabel* label = LabelAt(node);
    if (label == nullptr) return;
    if (markup) {
        // Runs left from the former text are cleared before the new markup is applied. A label of
        // another class has no markup runs and simply receives the text.
        if (auto* adv = dynamic_cast<CAdvUILabel*>(label)) {
            adv->ClearMarkupRuns();
            adv->ApplyMarkup(text, nullptr);
        }
    }
    label->SetTextW(text);
    if (colour != nullptr) label->SetColor(colour->r, colour->g, colour->b, colour->a);
    if (refresh) label->Update();
}

void CRUIBaseObj::SetControlTextById(int32_t messageId, const pel::geom::Transform* node, const pel::UIColor* colour,
                                     bool refresh)
{
    // Checked before the message is looked up, so no text is fetched for a node without a label.
    // ShowText finds the label again for itself.
    if (LabelAt(node) == nullptr) return;
    ShowText(node, MessageText(messageId), true, colour, refresh);
}

void CRUIBaseObj::SetItemTextById(int32_t messageId, int nodeIndex, const pel::UIColor* colour, bool refresh)
{
    SetControlTextById(messageId, NodeOf(nodeIndex), colour, refresh);
}

void CRUIBaseObj::SetControlText(const std::u16string& text, const pel::geom::Transform* node,
                                 const pel::UIColor* colour, bool refresh)
{
    ShowText(node, text, false, colour, refresh);
}

void CRUIBaseObj::SetItemText(const std::u16string& text, int nodeIndex, const pel::UIColor* colour, bool refresh)
{
    SetControlText(text, NodeOf(nodeIndex), colour, refresh);
}

void CRUIBaseObj::SetControlTextNarrow(std::string_view text, const pel::geom::Transform* node,
                                       const pel::UIColor* colour, bool refresh)
{
    ShowText(node, pel::MultiByteToWide(text), true, colour, refresh);
}

void CRUIBaseObj::SetItemTextNarrow(std::string_view text, int nodeIndex, const pel::UIColor* colour, bool refresh)
{
    SetControlTextNarrow(text, NodeOf(nodeIndex), colour, refresh);
}

void CRUIBaseObj::SetControlNumber(int32_t value, const pel::geom::Transform* node)
{
    const std::string digits = std::to_string(value);
    // The digits and the minus sign are plain ASCII, so widening each char gives the right UTF-16
    // text: -12 becomes the three units "-12".
    ShowText(node, std::u16string(digits.begin(), digits.end()), false, nullptr, false);
}

void CRUIBaseObj::SetControlItemName(std::optional<int32_t> item, const pel::geom::Transform* node)
{
    // No item shows the empty message rather than keeping the former name, so a cleared slot does
    // not go on naming its last item.
    SetControlTextById(item ? GetGameStateView()->GetItemNameMessage(*item) : kEmptyMessage, node);
}

void CRUIBaseObj::SetControlItemDesc(std::optional<int32_t> item, const pel::geom::Transform* node)
{
    SetControlTextById(item ? GetGameStateView()->GetItemDescriptionMessage(*item) : kEmptyMessage, node);
}

void CRUIBaseObj::SetControlColorAt(const pel::geom::Transform* node, const pel::UIColor& colour)
{
    if (pel::CUILabel* label = LabelAt(node)) label->SetColor(colour.r, colour.g, colour.b, colour.a);
}

void CRUIBaseObj::SetControlMarkupEnabled(int nodeIndex, bool on) { SetControlMarkupEnabledAt(NodeOf(nodeIndex), on); }

void CRUIBaseObj::SetControlMarkupEnabledAt(const pel::geom::Transform* node, bool on)
{
    if (auto* label = dynamic_cast<CAdvUILabel*>(GetControl(node))) label->m_markupEnabled = on;
}

// Replaces the list's scroll bar and returns the new one, which this object keeps and deletes on
// the next call. Without a model or scene it returns null and leaves an existing bar alone.
pel::CUIScrollBar* CRUIBaseObj::SetScrollBar(int nodeIndex, CRUISortBase* sorter)
{
    if (m_model == nullptr || m_scene == nullptr) return nullptr;
    pel::CUIManager& manager = m_scene->GetUIManager();
    if (m_scrollBar != nullptr) {
        // The old bar must leave the manager and the model before it is deleted, or they would
        // keep a dangling pointer. The model's pointer is cleared only if it still names this bar.
        manager.RemoveControl(m_scrollBar);
        if (m_model->m_scrollBar == m_scrollBar) m_model->m_scrollBar = nullptr;
        delete m_scrollBar;
        m_scrollBar = nullptr;
    }
    pel::CUIScrollBar* bar = pel::CUIScrollBar::CreateForList(m_model, nodeIndex, true, &manager, sorter);
    // The bar asks for its state through this object, so it must not be queried after the object
    // is destroyed.
    bar->m_visibleQuery = [this] { return IsVisibleInTree(); };
    bar->m_alphaQuery = [this] { return GetAlphaInTree(); };
    bar->m_overlayQuery = [this] { return IsDisabledInTree(); };
    m_model->AttachScrollBar(bar);
    m_scrollBar = bar;
    return bar;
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
    // The order of rows matters: a row with a minimum must come before the -1 row of its kind,
    // which would otherwise match first. Kind 72 with value 25 takes "barnpet_animal_15", with
    // value 20 "barnpet_animal_16". An unlisted kind gives null.
    for (size_t r = 0; r < std::size(kAnimalIcons); ++r) {
        const AnimalIconRow& row = kAnimalIcons[r];
        if (row.kind == kind && (row.minimum == -1 || row.minimum <= value)) return kAnimalIconNames[r];
    }
    return nullptr;
}

// True means that the kind has an icon name, not that the picture changed: the node may lack a
// sampler or the texture may not be loaded.
bool CRUIBaseObj::SetAnimalIcon(int32_t kind, int32_t value, int node)
{
    const char* name = AnimalIconName(kind, value);
    if (name == nullptr) return false;
    SetItemTexture(name, node);
    return true;
}

// Returns the sampler even when the texture is not in the cache; the former texture then stays.
// Null means that the node has no mesh, material or sampler to write to.
pel::MaterialSampler* CRUIBaseObj::SetItemTexture(const std::string& name, int node)
{
    pel::MaterialSampler* binding = FirstBindingOf(FirstMaterialOf(NodeAt(m_model, node)));
    if (binding == nullptr) return nullptr;
    if (pel::CTexture* texture = CachedTexture(name)) binding->texture = texture;
    return binding;
}

pel::CTexture* CRUIBaseObj::FindLoadedTexture(const std::string& name) { return CachedTexture(name); }

pel::MaterialSampler* CRUIBaseObj::SetMaterialTexture(const std::string& name, int material)
{
    if (m_model == nullptr || material < 0) return nullptr;
    pel::MaterialSampler* binding = FirstBindingOf(m_model->GetMaterial(static_cast<size_t>(material)));
    if (binding == nullptr) return nullptr;
    if (pel::CTexture* texture = CachedTexture(name)) binding->texture = texture;
    return binding;
}

void CRUIBaseObj::SetNodeTextureName(pel::CTexture* texture, int node)
{
    pel::MaterialSampler* binding = FirstBindingOf(FirstMaterialOf(NodeAt(m_model, node)));
    if (binding != nullptr && texture != nullptr) binding->texture = texture;
}

void CRUIBaseObj::SetItemIconByName(std::optional<int32_t> item, int node)
{
    // An empty item sets the texture "tofu", so the node does not keep the icon of its former
    // item.
    SetItemTexture(item ? GetGameStateView()->GetItemIconName(*item) : std::string("tofu"), node);
}

void CRUIBaseObj::SetToolIcon(int32_t toolKind, int node, int32_t n)
{
    const int32_t tool = FindOwnedTool(toolKind, n);
    // With no tool of the kind in stock the node keeps its present picture.
    if (tool == kNoTool) return;
    SetItemTexture(GetGameStateView()->GetToolIconName(tool), node);
}

void CRUIBaseObj::SetNodeBoxScale(int node, float factor)
{
    pel::CMeshDraw* mesh = FirstMeshOf(NodeAt(m_model, node));
    if (mesh == nullptr) return;
    const auto stored = m_model->m_meshBoxes.find(mesh);
    if (stored == m_model->m_meshBoxes.end()) return;
    // The model starts every stored box empty; the first scaling keeps the
    // mesh's own box there, so scalings never compound.
    pel::geom::Aabb& box = stored->second;
    // Example: a box reaching to 10 and scaled by 1.2 reaches to 12; a later factor of 0.5 gives
    // 5, not 6, because it starts from the stored box. Factor 1 restores the original.
    if (box.min.isZero() && box.max.isZero()) {
        box.min = mesh->min;
        box.max = mesh->max;
    }
    mesh->min = box.min * factor;
    mesh->max = box.max * factor;
}

// Returns the owned tool at place n, counting from 0 and skipping those out of stock; a negative n
// takes the first. If fewer are owned, the last one found is the answer. For kind 1 with tools 0,
// 2 and 7 in stock, n = 1 gives 2 and n = 5 gives 7.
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

// Swells a node and lets it shrink again, with all progress held in the caller's variables;
// setting step to 1 starts it. With 4 frames, t climbs by 0.25 to 1 in four calls and falls back
// to 0 in four more. The next call clears lockCounter, and the one after sets node to -1, which
// ends the pulse.
void CRUIBaseObj::PulseNode(float frames, int32_t& lockCounter, int32_t& node, int32_t& step, float& t)
{
    const float increment = frames > 0.0f ? 1.0f / frames : 1.0f;
    switch (step) {
    case 1:
        lockCounter = 10;
        t = 0.0f;
        step = 2;
        // The first call already moves t, so the start costs no extra frame.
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

// Fades the listed nodes out and back in for as long as it is called: when t returns to 0, step
// goes to 0 and the next call starts over. With 4 frames a round takes eight calls. All nodes
// share one t, and so one alpha.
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
    // Tested after the step, so the cycle keeps time even while there is nothing to fade.
    if (m_model == nullptr || nodes == nullptr) return;
    const float alpha = 1.0f - EaseValue(13, t);
    for (int i = 0; i < count; ++i) m_model->SetNodeAlpha(nodes[i], alpha);
}

pel::UIClipState* CRUIBaseObj::SetAnimation(std::string_view clip, bool running)
{
    if (m_model == nullptr) {
        // The four clip methods share this one key, so whichever first meets a missing model
        // writes the report and the others stay silent.
        SayOnce("CRUIBaseObj::SetAnimation nullptr", *this, "it plays no clip");
        return nullptr;
    }
    return m_model->SetClipActive(clip, running);
}

void CRUIBaseObj::SetAnimationReverse(std::string_view clip, bool reverse)
{
    if (m_model == nullptr) {
        SayOnce("CRUIBaseObj::SetAnimation nullptr", *this, "it plays no clip");
        return;
    }
    m_model->SetClipReverse(clip, reverse);
}

float CRUIBaseObj::GetAnimationRate(std::string_view clip)
{
    if (m_model == nullptr) {
        SayOnce("CRUIBaseObj::SetAnimation nullptr", *this, "it plays no clip");
        return 1.0f;
    }
    return m_model->GetClipProgress(clip);
}

pel::UIClipState* CRUIBaseObj::FindAnimation(std::string_view clip)
{
    if (m_model == nullptr) {
        SayOnce("CRUIBaseObj::SetAnimation nullptr", *this, "it plays no clip");
        return nullptr;
    }
    return m_model->FindClip(clip);
}

void CRUIBaseObj::MenuSePlay(uint32_t soundId)
{
    // Outside a scene the sound is dropped, and only the first such call is logged, with its sound
    // id.
    if (m_scene == nullptr) {
        if (pel::log::FirstMissing("CRUIBaseObj::MenuSePlay nullptr")) {
            pel::log::Line("interface", "a window outside any scene: sound %u is not played\n%s", soundId,
                           "CRUIBaseObj::MenuSePlay nullptr");
        }
        return;
    }
    m_scene->PlaySe(soundId);
}

int CRUIBaseObj::GetMoney() { return m_scene != nullptr ? m_scene->GetMoney() : 0; }

// Without a scene nothing can be paid: the answer is false, in line with GetMoney giving 0, and
// AddMoney drops the amount.
bool CRUIBaseObj::SpendMoney(int amount) { return m_scene != nullptr && m_scene->SpendMoney(amount); }

void CRUIBaseObj::AddMoney(int amount)
{
    if (m_scene != nullptr) m_scene->AddMoney(amount);
}
