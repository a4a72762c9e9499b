#include "ui/scene/cruibaseobj.h"

#include "ui/cuishopmodel.h"

namespace {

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
