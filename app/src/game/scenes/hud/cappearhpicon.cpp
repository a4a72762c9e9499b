// The HP icon scene: the new stamina icon appearing on the HUD's gauge and filling up.
#include "game/scenes/hud/cappearhpicon.h"

#include <algorithm>
#include <new>

#include "game/scenes/hud/cmainherogauge.h"
#include "game/scenes/hud/cmainscene.h"
#include "storage/scene/scenefactory.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuimodel.h"
#include "ui/gamestate/playerview.h"

CAppearHpIcon::CAppearHpIcon()
{
    // Without a HUD m_gauge stays null, and the first Update then ends the task.
    if (CMainScene* hud = CMainScene::GetInstance()) m_gauge = hud->GetHeroGauge();
}

pel::CTask* CAppearHpIcon::Construct() { return new (std::nothrow) CAppearHpIcon; }

void CAppearHpIcon::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CAppearHpIcon::Construct); }

void CAppearHpIcon::Update(float seconds)
{
    // Without the HUD's gauge there is nothing to show.
    if (m_gauge == nullptr || !m_gauge->IsBuilt()) {
        pel::CTaskMng::KillTask(this);
        return;
    }
    // These three calls come before the step, so what a step sets on the gauge is taken up by them
    // only in the next update.
    m_gauge->Refresh();
    m_gauge->Update(seconds);
    m_gauge->UpdateLabels();

    switch (m_step) {
    case 0: {
        // The icon count for the new maximum gives the last index: a count of 5 makes icon 4 the
        // new one, and a count of 0 is lifted to 1 first, so the index is 0 and not -1.
        const int32_t maximum = GetPlayerView()->GetPlayerMaxStamina();
        // The gauge has no 21st icon: a larger maximum grows the last one.
        m_newIcon = std::max(CMainHeroGauge::CountIcons(maximum, true), 1) - 1;
        CMainHpIcon& icon = m_gauge->GetIcon(m_newIcon);
        icon.SetShown(true);
        icon.PlayClip("Appear");
        icon.StepClips(seconds);
        m_gauge->AllowIconRefresh(true);
        const PlayerView* view = GetPlayerView();
        m_gauge->SetStaminaDisplay(view->GetPlayerStamina(), maximum, true);
        ++m_step;
        break;
    }
    case 1: {
        CMainHpIcon& icon = m_gauge->GetIcon(m_newIcon);
        // A missing model or clip counts as a finished one, so the step does not wait for an
        // animation that cannot run.
        const pel::UIClipState* appear = icon.GetModel() != nullptr ? icon.GetModel()->FindClip("Appear") : nullptr;
        if (appear != nullptr && appear->running != 0) break;
        m_gauge->SetLastFatigue(0);
        m_gauge->StartChange(CMainHpIcon::kPoints, 0);
        m_gauge->ResetIcons();
        m_gauge->SetIconState(false);
        for (int i = 0; i < m_gauge->GetIconsInUse(); ++i) m_gauge->GetIcon(i).EndBlink();
        m_gauge->SetClipName("Appear");
        ++m_step;
        break;
    }
    default:
        // The change started in step 1 is over once the gauge has no step function left; until
        // then the task stays and keeps driving the gauge.
        if (!m_gauge->HasStepFunction()) {
            m_gauge->PlayClip("Default");
            pel::CTaskMng::KillTask(this);
        }
        break;
    }
}
