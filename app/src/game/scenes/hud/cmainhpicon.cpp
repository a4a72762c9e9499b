// One stamina icon of the hero gauge: its empty part and the pending gain or loss layers.
#include "game/scenes/hud/cmainhpicon.h"

#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "ui/cuimodel.h"

namespace {

// Shows how full a 15-point icon is by sliding overlay nodes across its model and shifting their
// textures to match. Build records each layer's rest position and width, and PlaceLayer turns a
// fraction into an offset from them. SetGain and SetLoss measure from the fill that SetFill
// stored, so the fill has to be set first. Setters that move a layer end with UpdateModel, because
// PlaceLayer writes only the node's own translation. Blinking runs beside this: StepClips advances
// the clips, and EndBlink goes back to "Default" once a stop was requested.
struct LayerSlot {
    int node;
    int material;
};
// A, B, C.
constexpr LayerSlot kLayerSlots[CMainHpIcon::kLayerCount] = {{4, 3}, {7, 4}, {8, 5}};

// The three clips meet at frame 50: "Appear" ends there, "Blink" starts there and "Default" stays
// there, so a change of clip starts from the rest pose.
const pel::UIClipDef kIconClips[] = {
    {"Appear", 0.0f, 50.0f, 0, 0, CMainHpIcon::kModelName},
    {"Default", 50.0f, 50.0f, 0, 0, CMainHpIcon::kModelName},
    {"Blink", 50.0f, 130.0f, 1, 0, CMainHpIcon::kModelName},
};

constexpr float kRestFrame = 50.0f;

// 6 points give 0.4. Nothing is clamped, so sums above 15 give more than 1 and negative points
// give a negative fraction.
float Fraction(int32_t points) { return static_cast<float>(points) / CMainHpIcon::kPoints; }

} // namespace

// Constructor and destructor are defined here because the header only forward-declares CUIModel,
// and unique_ptr needs the complete type to delete it.
CMainHpIcon::CMainHpIcon() = default;

CMainHpIcon::~CMainHpIcon()
{
    // The root leaves its parent before the member is destroyed; otherwise the anchor would keep a
    // child that no longer exists.
    if (m_model != nullptr && m_model->m_root.GetParent() != nullptr) {
        pel::geom::RemoveChildNode(m_model->m_root.GetParent(), &m_model->m_root);
    }
}

void CMainHpIcon::Build(pel::zem::Bytes image, pel::geom::Transform* anchor, bool shown)
{
    m_model = std::make_unique<pel::CUIModel>(image);
    m_model->m_name = kModelName;
    // The rest pose has to be applied before the loop below reads the translations, since every
    // later placement is measured from them.
    if (pel::CAnimation* first = m_model->GetAnimation(0)) first->Apply(kRestFrame, 1.0f);
    if (anchor != nullptr) pel::geom::AddChildNode(anchor, &m_model->m_root);
    m_model->UpdateTransformsFromParent(true);
    SetShown(shown);

    for (int i = 0; i < kLayerCount; ++i) {
        Layer& layer = m_layers[static_cast<size_t>(i)];
        layer = Layer{};
        layer.material = m_model->GetMaterial(static_cast<size_t>(kLayerSlots[i].material));
        layer.node = m_model->GetNode(static_cast<size_t>(kLayerSlots[i].node));
        if (layer.material != nullptr) layer.material->SetParameter("UTrans", 0.0f);
        if (layer.node != nullptr) {
            layer.rest = layer.node->m_translation;
            if (!layer.node->m_meshes.empty() && layer.node->m_meshes.front() != nullptr) {
                const pel::CMeshDraw& mesh = *layer.node->m_meshes.front();
                layer.width = mesh.max.x() - mesh.min.x();
                layer.height = mesh.max.y() - mesh.min.y();
                layer.box = static_cast<const pel::geom::Aabb&>(mesh);
            }
        }
        ShowLayer(i, false);
    }
    m_model->PlayMotionEx(0, true, 0.0f);
    m_model->SetClipTable(kIconClips, static_cast<int>(std::size(kIconClips)));
    PlayClip("Default");
}

bool CMainHpIcon::IsShown() const
{
    if (m_model == nullptr) return false;
    for (const std::unique_ptr<pel::CBone>& node : m_model->m_nodes) {
        if (node != nullptr && node->GetParent() == &m_model->m_root && pel::IsNodeVisible(node.get(), false)) {
            return true;
        }
    }
    return false;
}

// The icon's top nodes: a hidden icon draws nothing.
void CMainHpIcon::SetShown(bool shown)
{
    if (m_model == nullptr) return;
    for (const std::unique_ptr<pel::CBone>& node : m_model->m_nodes) {
        if (node != nullptr && node->GetParent() == &m_model->m_root) pel::SetNodeVisible(node.get(), shown);
    }
}

void CMainHpIcon::PlaceLayer(int layer, float fraction)
{
    Layer& l = m_layers[static_cast<size_t>(layer)];
    if (l.material != nullptr) l.material->SetParameter("UTrans", 0.5f * fraction);
    if (l.node != nullptr) l.node->m_translation.x() = l.rest.x() + fraction * l.width;
}

void CMainHpIcon::ShowLayer(int layer, bool shown)
{
    if (pel::CBone* node = m_layers[static_cast<size_t>(layer)].node) pel::SetNodeVisible(node, shown);
}

bool CMainHpIcon::IsLayerShown(int layer) const
{
    const pel::CBone* node = m_layers[static_cast<size_t>(layer)].node;
    return node != nullptr && pel::IsNodeVisible(node, false);
}

float CMainHpIcon::LayerFraction(int layer) const
{
    const Layer& l = m_layers[static_cast<size_t>(layer)];
    // A layer without a mesh keeps width 0, which would otherwise be divided by here.
    if (l.node == nullptr || l.width == 0.0f) return 0.0f;
    return (l.node->m_translation.x() - l.rest.x()) / l.width;
}

void CMainHpIcon::HideChange()
{
    ShowLayer(kLayerB, false);
    ShowLayer(kLayerC, false);
}

void CMainHpIcon::ShowWholeChange()
{
    ShowLayer(kLayerB, true);
    PlaceLayer(kLayerB, 0.0f);
    ShowLayer(kLayerC, false);
    UpdateModel();
}

void CMainHpIcon::UpdateModel()
{
    if (m_model != nullptr) m_model->UpdateTransformsFromParent(true);
}

void CMainHpIcon::SetFill(uint16_t fill)
{
    if (fill == m_fill) {
        // A new icon has fill 0 but all its layers hidden, so a first SetFill(0) still has to show
        // layer A although the value is unchanged.
        if (fill == 0) {
            ShowLayer(kLayerA, true);
            PlaceLayer(kLayerA, 0.0f);
            UpdateModel();
        }
        return;
    }
    m_fill = fill;
    ShowLayer(kLayerA, true);
    // A full icon has no empty part to cover. For 6 points layer A moves right by 0.4 of its width
    // and "UTrans" becomes 0.2.
    if (fill >= kPoints) {
        ShowLayer(kLayerA, false);
        HideChange();
    } else {
        PlaceLayer(kLayerA, Fraction(fill));
    }
    UpdateModel();
}

void CMainHpIcon::SetGain(int32_t gain, bool first)
{
    ShowLayer(kLayerB, true);
    bool stretch = false;
    if (gain <= 0) {
        ShowLayer(kLayerB, false);
    } else if (gain >= kPoints) {
        PlaceLayer(kLayerB, 0.0f);
    } else if (first) {
        // With fill 6 and gain 4, B starts at 0.4 and C at 10 / 15, so the gain shows between
        // them.
        PlaceLayer(kLayerB, Fraction(m_fill));
        PlaceLayer(kLayerC, Fraction(gain + m_fill));
        stretch = true;
    } else {
        // A later icon fills from its left edge: gain 4 puts B at -11 / 15, leaving 4 / 15 of its
        // width inside the icon.
        PlaceLayer(kLayerB, -Fraction(kPoints - gain));
    }
    ShowLayer(kLayerC, stretch);
    UpdateModel();
}

void CMainHpIcon::SetLoss(int32_t loss, bool first)
{
    ShowLayer(kLayerB, true);
    bool stretch = false;
    if (loss >= 0) {
        ShowLayer(kLayerB, false);
    } else if (loss <= -static_cast<int32_t>(kPoints)) {
        PlaceLayer(kLayerB, 0.0f);
    } else {
        // The loss is negative and the fill is the one before it: fill 10 and loss -4 put B at 0.4
        // and, on the first icon, C at 10 / 15.
        PlaceLayer(kLayerB, Fraction(loss + m_fill));
        if (first) {
            PlaceLayer(kLayerC, Fraction(m_fill));
            stretch = true;
        }
    }
    ShowLayer(kLayerC, stretch);
    UpdateModel();
}

void PlayOnlyClip(pel::CUIModel* model, std::string& stored, std::string_view name)
{
    stored = std::string(name);
    if (model == nullptr) return;
    model->StopAllClips();
    model->PlayClip(name);
    model->SetClipActive(name, true);
}

void CMainHpIcon::PlayClip(std::string_view name)
{
    PlayOnlyClip(m_model.get(), m_clipName, name);
    if (name == "Default") ShowLayer(kLayerB, false);
}

void CMainHpIcon::StepClips(float seconds)
{
    if (m_model == nullptr) return;
    m_model->UpdateClips(seconds);
    UpdateModel();
}

void CMainHpIcon::EndBlink()
{
    // m_blinkStopped lets the stop happen once; ClearBlinkStop has to reset it before another
    // request can take effect.
    if (m_model == nullptr || !m_stopRequested || m_blinkStopped || m_model->FindClip("Blink") == nullptr) return;
    if (m_waitForEnd && !(m_model->GetClipProgress("Blink") > 0.99f)) return;
    PlayClip("Default");
    ShowLayer(kLayerB, false);
    m_blinkStopped = true;
}
