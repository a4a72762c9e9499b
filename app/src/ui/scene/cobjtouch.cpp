// Touch objects: buttons whose tap on one layout node sends an event up the window tree.
#include "ui/scene/cobjtouch.h"

#include "render/model/cbone.h"
#include "ui/cuibutton.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Depth first: the node's own first mesh, else its descendants'.
pel::CBone* FirstMeshNode(pel::CBone* node)
{
    // A null argument ends the search here, which also covers a child that is not a CBone, since
    // the cast below then yields null.
    if (node == nullptr) return nullptr;
    if (!node->m_meshes.empty()) return node;
    for (pel::geom::Transform* child : node->GetChildren()) {
        if (pel::CBone* found = FirstMeshNode(dynamic_cast<pel::CBone*>(child))) return found;
    }
    return nullptr;
}

SObjTouchDesc Copy(const SObjTouchDesc& desc) { return desc; }

} // namespace

// CreateTapButton is virtual, but a call from this constructor runs CObjTouch's own version,
// whatever a derived class overrides.
CObjTouch::CObjTouch(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, const SObjTouchDesc& desc)
    : CUIButtonObj(scene, parentWindow_, Copy(desc).window), eventId(desc.eventId)
{
    touchNode = desc.touchNode;
    // A node given directly wins over the index. With neither, as when NodeTouchDesc gets a null
    // node and sets index -1, no tap button is made.
    if (touchNode == nullptr && m_model != nullptr && desc.touchNodeIndex >= 0) {
        touchNode = m_model->GetNode(static_cast<size_t>(desc.touchNodeIndex));
    }
    if (touchNode != nullptr) {
        FindTapMesh();
        CreateTapButton(tapMesh);
    }
}

CObjTouch::~CObjTouch()
{
    // The manager was given a bare pointer, so it must drop it before the unique_ptr frees the
    // button.
    if (tapButton && m_scene != nullptr) m_scene->GetUIManager().RemoveControl(tapButton.get());
}

std::shared_ptr<CRUIBaseObj> CObjTouch::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                               const SObjTouchDesc& desc)
{
    return std::make_shared<CObjTouch>(scene, parentWindow_, desc);
}

void CObjTouch::FindTapMesh()
{
    m_tapNode = FirstMeshNode(touchNode);
    tapMesh = m_tapNode != nullptr ? m_tapNode->m_meshes.front() : nullptr;
}

void CObjTouch::CreateTapButton(pel::CMeshDraw* mesh)
{
    // A null mesh leaves an earlier button in place and registered.
    if (mesh == nullptr) return;
    if (tapButton && m_scene != nullptr) m_scene->GetUIManager().RemoveControl(tapButton.get());
    tapButton = std::make_unique<pel::CUITapButton>();
    tapButton->SetEnableVisible(true);
    tapButton->SetClickCallback([this] { OnTap(); }, 1);
    tapButton->SetNode(m_tapNode);
    if (m_scene != nullptr) m_scene->GetUIManager().AddControl(tapButton.get());
}

void CObjTouch::BindTapNode()
{
    FindTapMesh();
    CreateTapButton(tapMesh);
}

void CObjTouch::SetActive(bool value)
{
    CUIWindowObj::SetActive(value);
    SetTapEnable(value);
}

int32_t CObjTouch::OnTap()
{
    // The event may destroy this object: nothing of it is read after.
    const int32_t id = eventId;
    // Event id -1 sends nothing.
    if (id != -1 && m_tapNode != nullptr && pel::IsNodeVisible(m_tapNode, true)) SendEvent(id, 0);
    return id;
}

void CObjTouch::SetTapEnable(bool enable)
{
    if (tapButton) tapButton->SetEnableVisible(enable);
}

void CObjTouch::DestroyTapButton()
{
    if (!tapButton) return;
    // Without a scene the button is freed at once. Otherwise release() hands it to the scene for
    // later deletion, and the empty tapButton keeps the destructor from removing it again.
    if (m_scene == nullptr) {
        tapButton.reset();
        return;
    }
    m_scene->GetUIManager().RemoveControl(tapButton.get());
    m_scene->DeleteControlLater(tapButton.release());
}
