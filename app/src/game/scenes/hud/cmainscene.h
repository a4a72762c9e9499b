#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/hud/hudforward.h"
#include "game/talk/cadvuilabel.h"
#include "sys/csingleton.h"
#include "ui/cuimanager.h"
#include "ui/gamestate/gamestatetypes.h"
#include "ui/scene/cruibasescene.h"

class CMainEquipPanel;
class CMainItemBar;
class CMainHeroGauge;
class CMainUnderPanel;
class CMoney;

// The date panel of the field HUD: season name and icon (the festival icon
// on event days), day and weekday, the clock with its blinking colon, and
// the weather icon. Texts come from the game state through its view.
class CMainSeasonPanel {
public:
    static constexpr const char* kModelName = "main_season_base.zem";
    static constexpr const char* kWeatherNode = "obj_weather_icon";
    static constexpr int kWeatherKinds = 5;
    static constexpr int kSeasonIcons = 5;
    static constexpr int kFestivalIcon = 4;
    static constexpr const char* kWeatherTextures[kWeatherKinds] = {"w_icon_sun", "w_icon_rain", "w_icon_snow",
                                                                    "w_icon_storm", "w_icon_blizzard"};
    static constexpr const char* kSeasonTextures[kSeasonIcons] = {"s_icon_spring", "s_icon_summer", "s_icon_fall",
                                                                  "s_icon_winter", "s_icon_fes"};
    static constexpr uint32_t kTextColour = 0xFF421C04;
    static constexpr float kLoopFrames = 100.0f;
    static constexpr uint8_t kNoTime = 0xFF;
    enum LabelIndex : int { kSeasonLabel, kDayLabel, kHourLabel, kClockLabel, kLabelCount };

    CMainSeasonPanel();
    ~CMainSeasonPanel();
    CMainSeasonPanel(const CMainSeasonPanel&) = delete;
    CMainSeasonPanel& operator=(const CMainSeasonPanel&) = delete;

    // The HUD's layout model is kept, not owned; without
    // "main_season_base.zem" the labels exist but show nothing.
    void Build(pel::CUIModel* hudModel);
    void Update(float seconds);
    void Draw(pel::CContext& context, const pel::geom::Camera& camera);

    // Season, day text, then the clock (not forced, the colon by the
    // minute's lowest bit).
    void SetDate(const CalendarDate& date);
    void SetSeason(int32_t season, int32_t day);
    void SetDayText(const CalendarDate& date);
    // Nothing while the time and minute are the last shown and `force` is
    // not set.
    void SetTimeText(int32_t hour, int32_t minute, bool force, bool colon);
    // Weather 0..4; any other index shows the sun.
    void SetWeatherIcon(int32_t weather);

    CAdvUILabel* GetLabel(int index) const
    {
        return index >= 0 && index < kLabelCount ? m_labels[static_cast<size_t>(index)].get() : nullptr;
    }
    pel::CUIModel* GetModel() const { return m_model; }
    pel::CMaterial* GetWeatherMaterial() const { return m_weatherMaterial; }
    pel::CMaterial* GetSeasonMaterial(int index) const { return m_seasonMaterials[static_cast<size_t>(index & 1)]; }
    const CalendarDate& GetDate() const { return m_date; }
    float GetAnimationTime() const { return m_time; }
    bool IsColonShown() const { return m_colonShown; }
    int32_t GetWeatherIndex() const { return m_weather; }

private:
    void SetLabelText(int index, std::u16string text);

    std::array<std::unique_ptr<CAdvUILabel>, kLabelCount> m_labels;
    std::unique_ptr<pel::CUIManager> m_ui;
    pel::CUIModel* m_hudModel = nullptr;
    pel::CUIModel* m_model = nullptr;
    pel::CMaterial* m_weatherMaterial = nullptr;
    std::array<pel::CMaterial*, 2> m_seasonMaterials{};
    std::array<pel::CTexture*, kWeatherKinds> m_weatherTextures{};
    std::array<pel::CTexture*, kSeasonIcons> m_seasonTextures{};
    pel::Color4f m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    CalendarDate m_date{};
    uint8_t m_lastHour = kNoTime;
    uint8_t m_lastMinute = kNoTime;
    bool m_colonShown = true;
    int32_t m_weather = 0;
    float m_time = 0.0f;
};

// The field HUD: the hero gauge, the tool carousel, the rucksack strip,
// the date panel, the money and the mine-floor panel over one layout
// model. One instance, owned by the main game, which updates and draws it;
// it is no task of the task manager. Hiding stops its updates at once and
// its drawing from the next draw. Its global pointer is null while there is
// no HUD; the operations callers reach are virtual, so tests may derive
// fakes.
class CMainScene : public CRUIBaseScene, public pel::CSingleton<CMainScene> {
public:
    static constexpr const char* kModelName = "main.zem";
    static constexpr int32_t kItemTouchEvent = 0x41F30000;
    static constexpr int32_t kItemTouchIds = 100;
    static constexpr int32_t kNextToolEvent = 0x41F90000;
    static constexpr int32_t kPreviousToolEvent = 0x41F90001;

    // Builds every panel; without the layouts the panels are empty but
    // everything still runs.
    CMainScene();
    ~CMainScene() override;

    using CRUIBaseScene::Draw;
    // The task draw: Render.
    void Draw() override;
    // The panels with the scene's own camera; answers the shown flag the
    // next draw tests.
    virtual bool Render();
    // The panels while they were shown at the last draw, then the shown
    // flag is carried over.
    virtual void DrawParts(pel::CContext& context, const pel::geom::Camera& camera);
    // One frame under the scene's camera; the panels only while shown.
    // 0 makes changes show at once.
    void UpdateObjects(float seconds) override;
    // Cell taps of the strip (0x41F30000 + cell) and the carousel's two
    // switches; other ids are ignored.
    void OnTouchEvent(int event, int param) override;

    // Null while the HUD shows no date panel.
    virtual CMainSeasonPanel* GetSeasonPanel() { return m_seasonPanel.get(); }
    // Rebuilds the item bar, its cursor and the equipment panel from the
    // rucksack after a script changed them.
    virtual void RefreshItems();
    // The mine floor panel: the floor (clamped to 1..255) and whether it
    // shows.
    virtual void SetMineFloor(int32_t floor, bool visible);
    // Hidden from the next frame while an event runs, and shown again.
    virtual void Hide() { m_shown = false; }
    virtual void Show()
    {
        m_shown = true;
        m_shownLastFrame = true;
    }
    virtual bool IsShown() const { return m_shown; }
    bool IsShownLastFrame() const { return m_shownLastFrame; }
    // Whether a live control of the HUD holds the screen point.
    virtual bool ContainsPoint(int x, int y) const;
    // Shows the amount on the money counter at once.
    virtual void SetMoneyValue(int32_t amount);
    // The stamina and fatigue gauge; null while the HUD has none.
    virtual CMainHeroGauge* GetHeroGauge() { return m_heroGauge.get(); }
    // The held-tool carousel; null while the HUD has none.
    virtual CMainEquipPanel* GetEquipPanel() { return m_equipPanel.get(); }
    // The rucksack strip; null while the HUD has none.
    virtual CMainItemBar* GetItemBar() { return m_itemBar.get(); }

    // Other screens draw the money or step and draw the gauge inside their
    // own windows.
    void DrawMoney(pel::CContext& context, const pel::geom::Camera& camera);
    void UpdateHeroGauge(float seconds);
    void DrawHeroGauge(pel::CContext& context, const pel::geom::Camera& camera);

    // Keys of those who asked the HUD to stay hidden; nothing reads them,
    // visibility is the shown flag alone.
    void AddHideRequest(uint32_t key) { m_hideRequests.push_back(key); }
    // The first entry equal to the key; nothing when there is none.
    void RemoveHideRequest(uint32_t key);
    const std::vector<uint32_t>& GetHideRequests() const { return m_hideRequests; }

    pel::CUIModel* GetLayoutModel() const { return m_model.get(); }
    CMoney* GetMoneyDisplay() const { return m_money.get(); }
    CMainUnderPanel* GetUnderPanel() const { return m_underPanel.get(); }

private:
    std::unique_ptr<pel::CUIModel> m_model;
    std::unique_ptr<CMainHeroGauge> m_heroGauge;
    std::unique_ptr<CMainEquipPanel> m_equipPanel;
    std::unique_ptr<CMainItemBar> m_itemBar;
    std::unique_ptr<CMainSeasonPanel> m_seasonPanel;
    std::unique_ptr<CMoney> m_money;
    std::unique_ptr<CMainUnderPanel> m_underPanel;
    std::vector<uint32_t> m_hideRequests;
    bool m_shown = true;
    bool m_shownLastFrame = true;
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
