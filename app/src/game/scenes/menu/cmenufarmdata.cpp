// The field menu's ranch data page and the scene of its ranch information window.
#include "game/scenes/menu/cmenufarmdata.h"

#include <algorithm>
#include <iterator>

#include "game/scenes/menu/cfarmobjranch.h"

CFarmInfoScene::CFarmInfoScene() : CRUIBaseScene(Options{1, 0})
{
    SFarmObjDesc desc;
    m_window = std::make_shared<CFarmObj_ranch_window_01>(this, desc);
    AddObject(m_window);
}

// The singleton base clears the instance pointer; the window stays in the
// object list until the base scene has dropped the labels that reach it.
CFarmInfoScene::~CFarmInfoScene() { m_window.reset(); }

void CFarmInfoScene::Update(float seconds)
{
    if (!m_active) return;
    CRUIBaseScene::Update(seconds);
    UpdateObjects(seconds);
    if (m_stateFn != nullptr) m_stateFn(*this, seconds);
}

void CFarmInfoScene::SetStateFn(StateFn fn)
{
    m_stateFn = fn;
    std::fill(std::begin(m_stateWork), std::end(m_stateWork), uint8_t{0});
}

void CFarmInfoScene::Render()
{
    if (m_active) CRUIBaseScene::Render();
}

CMenuFarmData::CMenuFarmData(CMenuScene* scene, pel::CUIModel* model, int tab)
    : CMenuBase(scene, model, tab), m_info(std::make_shared<CFarmInfoScene>())
{
}

CMenuFarmData::~CMenuFarmData() { m_info.reset(); }

void CMenuFarmData::Build()
{
    if (CFarmObj_ranch_window_01* window = m_info->GetRanchWindow()) window->Refresh();
}

void CMenuFarmData::Update(float seconds) { m_info->Update(seconds); }

void CMenuFarmData::Draw(pel::CContext& context, const pel::geom::Camera& camera) { m_info->Draw(context, camera, 0); }

void CMenuFarmData::OnSelect() { m_info->SetActive(true); }

void CMenuFarmData::OnDeselect() { m_info->SetActive(false); }

void CMenuFarmData::OnShown()
{
    if (m_scene != nullptr) m_scene->ReplaceGuide(CMenuScene::kMenuGuide);
}
