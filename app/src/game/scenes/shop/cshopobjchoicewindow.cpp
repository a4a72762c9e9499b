// The base of the order confirmations: two buttons, the choice, and the shade behind the talk.
#include "game/scenes/shop/cshopobjchoicewindow.h"

#include "game/scenes/shopkit/shopwindowclips.h"
#include "render/model/cbone.h"
#include "sys/sound/soundids.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cshopobjzakkabtn.h"

// Keeps the choice between two buttons for the windows built on it. SetChoice stores 0 or 1 and
// ShowChoice passes it to the buttons, which stay null until the derived class makes them. ShadeTo
// only sets a goal for the fade; the derived class has to step and draw the shade.
CShopObjChoiceWindow::CShopObjChoiceWindow(CRUIBaseScene* scene) : CRUIShopObj(scene) {}

// The buttons stay in the scene's list, which may be going itself.
CShopObjChoiceWindow::~CShopObjChoiceWindow() = default;

bool CShopObjChoiceWindow::IsSelling() const { return m_scene != nullptr && m_scene->IsSpecialShop(); }

CShopObj_zakka_btn* CShopObjChoiceWindow::GetButton(int index) const
{
    return index == 0 || index == 1 ? m_buttons[static_cast<size_t>(index)].get() : nullptr;
}

void CShopObjChoiceWindow::ShowNode(int node, bool shown)
{
    if (m_model == nullptr) return;
    if (pel::CBone* bone = m_model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, shown);
}

void CShopObjChoiceWindow::SetVisible(bool visible)
{
    CRUIBaseObj::SetVisible(visible);
    // The buttons are objects of their own in the scene, so hiding the window alone would leave
    // them on screen.
    shopwindow::SetButtonsVisible(m_buttons, visible);
}

void CShopObjChoiceWindow::SetTouchEnable(bool enable)
{
    shopwindow::SetShownButtonsTouch(m_buttons, enable);
}

void CShopObjChoiceWindow::ShowChoice()
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons[i]) continue;
        m_buttons[i]->RequestShow(static_cast<int32_t>(i) == m_choice);
        m_buttons[i]->UpdateBlink();
    }
}

void CShopObjChoiceWindow::SetChoice(int32_t choice)
{
    // Other values are ignored and the old choice stays.
    if (choice != 0 && choice != 1) return;
    // The sound plays only on a real change, but the buttons are brought up to date either way.
    if (choice != m_choice) MenuSePlay(SE_CURSOR_MOVE);
    m_choice = choice;
    ShowChoice();
}

void CShopObjChoiceWindow::ShadeTo(float alpha)
{
    m_shade.targetColor[3] = alpha;
    m_shade.running = true;
}
