#pragma once

#include <cstdint>

#include "sys/csingleton.h"

class CMainEquipPanel;
class CMainItemBar;
class CMainHeroGauge;

namespace FARMMAIN {
struct CalendarRecord;
}
namespace pel {
class CContext;
}

// The date panel of the field HUD: season, day, time and weather.
class CMainSeasonPanel {
public:
    virtual ~CMainSeasonPanel() = default;

    virtual void SetDate(const FARMMAIN::CalendarRecord& /*calendar*/, int32_t /*weather*/) {}
    // The clock; `colon` shows its colon.
    virtual void SetTimeText(int32_t /*hour*/, int32_t /*minute*/, bool /*force*/, bool /*colon*/) {}
    // Weather 0..4.
    virtual void SetWeatherIcon(int32_t /*weather*/) {}
};

// The field HUD, reached through its global pointer, which is null while
// there is no HUD. Until the HUD is built nothing creates one, so the day
// rollover skips it; tests derive a fake.
class CMainScene : public pel::CSingleton<CMainScene> {
public:
    CMainScene() = default;
    ~CMainScene() override = default;

    // Null while the HUD shows no date panel.
    virtual CMainSeasonPanel* GetSeasonPanel() { return nullptr; }
    // One frame of the HUD; 0 makes changes show at once.
    virtual void Update(float /*frameTime*/) {}
    // Rebuilds the item bar, its cursor and the equipment panel from the
    // rucksack after a script changed them.
    virtual void RefreshItems() {}
    // The mine floor panel: the floor (1..255) and whether it shows.
    virtual void SetMineFloor(int32_t /*floor*/, bool /*visible*/) {}
    // Hidden from the next frame while an event runs, and shown again.
    virtual void Hide() {}
    virtual void Show() {}
    virtual bool IsShown() const { return true; }
    // Whether a control of the HUD holds the screen point.
    virtual bool ContainsPoint(int /*x*/, int /*y*/) const { return false; }
    virtual void Draw(pel::CContext& /*context*/) {}
    // Shows the amount on the money counter.
    virtual void SetMoney(int32_t /*amount*/) {}
    // The stamina and fatigue gauge; null while the HUD has none.
    virtual CMainHeroGauge* GetHeroGauge() { return nullptr; }
    // The held-tool carousel; null while the HUD has none.
    virtual CMainEquipPanel* GetEquipPanel() { return nullptr; }
    // The rucksack strip; null while the HUD has none.
    virtual CMainItemBar* GetItemBar() { return nullptr; }
};

// The HUD's rucksack strip, or null without a HUD or a strip.
inline CMainItemBar* GetHudItemBar()
{
    CMainScene* hud = CMainScene::GetInstance();
    return hud != nullptr ? hud->GetItemBar() : nullptr;
}

// The HUD's carousel, or null without a HUD or a carousel.
inline CMainEquipPanel* GetHudEquipPanel()
{
    CMainScene* hud = CMainScene::GetInstance();
    return hud != nullptr ? hud->GetEquipPanel() : nullptr;
}

// RefreshItems on the HUD when there is one.
inline void RefreshHudItems()
{
    if (CMainScene* hud = CMainScene::GetInstance()) {
        hud->RefreshItems();
    }
}
