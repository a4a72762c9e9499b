// The base of every on-screen control: its layout node, flags, hit tests and pointer hooks.
#include "ui/cuicontrol.h"

#include "render/model/cmodel.h"
#include "ui/cuimodel.h"

namespace pel {

namespace {

// BoxTest looks for this text anywhere in a node's name, in the bound node first and then in its
// ancestors.
constexpr std::string_view kMarker = "__MK__";

} // namespace

// The flag alone is not enough: with a query set, both must say yes. The query runs on each call
// once the flag is set.
bool CUIControl::IsVisible() const { return (m_flags & kVisible) != 0 && (!m_visibleQuery || m_visibleQuery()); }

// OnEnableChanged runs only on a real change, after the flag is written, so the hook already reads
// the new state.
void CUIControl::SetEnable(bool enable)
{
    if (enable == IsEnabled()) return;
    SetFlag(kEnabled, enable);
    OnEnableChanged();
}

// A new control starts without kVisible, so it is neither drawn nor given pointer events until
// this or SetEnableVisible turns it on.
void CUIControl::SetVisible(bool visible)
{
    if (visible == IsVisible()) return;
    SetFlag(kVisible, visible);
    OnVisibleChanged();
}

// Nodes in the model keep the visibility they had, because OnVisibleChanged is what passes it on
// to them.
void CUIControl::SetEnableVisible(bool on) { SetFlag(kEnabled | kVisible, on); }

void CUIControl::SetHoverInput(bool on) { SetFlag(kHoverInput, on); }

void CUIControl::SetAlwaysUpdate(bool on) { SetFlag(kAlwaysUpdate, on); }

// A null model clears the node, and from then on BoxTest answers false for every point.
void CUIControl::BindNodeByName(CModel* model, std::string_view name) { SetNode(model ? model->FindNode(name) : nullptr); }

void CUIControl::SetNode(geom::Transform* node) { m_node = node; }

// With a model set, the bound node's projected box decides; without one, the virtual
// TrackProjected or HitTestProjected does, so a subclass can put its own test there. `anyOrder`
// accepts corners that land on the screen in either order, as on a mirrored node.
bool CUIControl::BoxTest(const Eigen::Matrix4f& matrix, float x, float y, bool anyOrder)
{
    if (!m_node) return false;
    const Eigen::Matrix4f& m = TransformPoint(matrix);
    const auto test = anyOrder ? &CUIModel::HitTestNodeProjectedAnyOrder : &CUIModel::HitTestNodeProjected;
    // The marker search needs a layout model; a plain model has no markers.
    if (const auto* layout = dynamic_cast<const CUIModel*>(m_model)) {
        if (!test(m_node, x, y)) return false;
        const geom::Transform* marker = layout->FindNodeUpward(m_node, kMarker);
        // A marker narrows the hit area: the point must lie in the node's box and in the marker's.
        // Without a marker the node's box is enough.
        return !marker || test(marker, x, y);
    }
    if (m_model) return test(m_node, x, y);
    return anyOrder ? TrackProjected(m_node, m, x, y) : HitTestProjected(m_node, m, x, y);
}

// Unlike HitTest, this ignores kHitTestable.
bool CUIControl::HitTestAny(const Eigen::Matrix4f& matrix, float x, float y) { return BoxTest(matrix, x, y, false); }

bool CUIControl::IsBasicControl() const { return true; }

void CUIControl::Update() {}

void CUIControl::Draw(CContext&, const geom::Camera&) {}

bool CUIControl::HitTest(const Eigen::Matrix4f& matrix, float x, float y)
{
    return (m_flags & kHitTestable) != 0 && BoxTest(matrix, x, y, false);
}

bool CUIControl::TrackProjected(geom::Transform* node, const Eigen::Matrix4f&, float x, float y)
{
    return CUIModel::HitTestNodeProjectedAnyOrder(node, x, y);
}

bool CUIControl::HitTestTracking(const Eigen::Matrix4f& matrix, float x, float y)
{
    return (m_flags & kHitTestable) != 0 && BoxTest(matrix, x, y, true);
}

bool CUIControl::HitTestProjected(geom::Transform* node, const Eigen::Matrix4f&, float x, float y)
{
    return CUIModel::HitTestNodeProjectedAnyOrder(node, x, y);
}

geom::Transform* CUIControl::GetNode() const { return m_node; }

const Eigen::Matrix4f& CUIControl::TransformPoint(const Eigen::Matrix4f& matrix) { return matrix; }

void CUIControl::OnPointerDown(int, int) {}
void CUIControl::OnSecondaryInput(int, int) {}
void CUIControl::OnPress(int, int, bool) {}
void CUIControl::OnDrag(int, int) {}
void CUIControl::OnReleaseResult(bool) {}
void CUIControl::OnRelease(int, int) {}
void CUIControl::OnDragEnter(int, int) {}
void CUIControl::OnDragLeave() {}
void CUIControl::OnEnableChanged() {}

// A node that is not a CBone is left alone. Without a model there is no subtree walk, so only the
// bound node changes.
void CUIControl::OnVisibleChanged()
{
    auto* bone = dynamic_cast<CBone*>(m_node);
    if (!bone) return;
    const bool visible = IsVisible();
    if (m_model) {
        m_model->ForEachNodeInSubtree(bone, [visible](CBone* n) { SetNodeVisible(n, visible); });
    } else {
        SetNodeVisible(bone, visible);
    }
}

void CUIControl::PostUpdate() {}

// The flag is set after the hook, so OnPress still sees the pressed state from before this press.
void CUIControl::Press(const Eigen::Matrix4f& matrix, int x, int y, int px, int py, bool topmost)
{
    if (!HitTest(matrix, float(x), float(y))) return;
    OnPress(px, py, topmost);
    m_flags |= kPressed;
}

// The last pressed state and the new hit test pick the hook: in and still in drags, out to in
// enters, in to out leaves, and out and still out calls nothing. Sliding onto a control therefore
// presses it even if the press began elsewhere.
void CUIControl::Drag(const Eigen::Matrix4f& matrix, int x, int y, int px, int py)
{
    const bool was = IsPressed();
    const bool inside = HitTest(matrix, float(x), float(y));
    if (inside && was) {
        OnDrag(px, py);
    } else if (inside) {
        OnDragEnter(px, py);
    } else if (was) {
        OnDragLeave();
    }
    SetFlag(kPressed, inside);
}

// Both hooks run even for a control that was never pressed. kPressed is cleared last, so they can
// still ask IsPressed, while `inside` tells whether the pointer was let go over the control.
void CUIControl::Release(const Eigen::Matrix4f& matrix, int x, int y, int px, int py)
{
    OnRelease(px, py);
    OnReleaseResult(HitTest(matrix, float(x), float(y)));
    m_flags &= ~kPressed;
}

} // namespace pel
