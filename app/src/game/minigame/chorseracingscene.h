#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/minigame/horseracesim.h"
#include "game/scenes/shop/cshopbasescene.h"
#include "sys/input/padbits.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibaseobj.h"

class CMgObj_zakka_menu;
class CShopObj_zakka_btn;
class CShopObj_zakka_window_04;
namespace pel {
class CUIShopModel;
} // namespace pel

// The ticket counter of one runner row: its count, the coin clips and the
// two arrows that send the scene their events.
class CMgObj_hr_namepanel : public CRUIBaseObj {
public:
    static constexpr int32_t kArrowUp = 0x41F7E000;
    static constexpr int32_t kArrowDown = 0x41F7E001;
    static constexpr int32_t kTicketFormat = 31000209;

    class CHRArrowBtn : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    CMgObj_hr_namepanel(CRUIBaseScene* scene, pel::CBone* parentNode, int32_t row, int32_t tickets);
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    void SetTouchEnable(bool enable) override;

    void Select(bool selected);
    // Rewrites the count; a rise restarts "CoinL", a fall "CoinR".
    void ShowCount(int32_t tickets, int32_t change);
    bool IsSelected() const { return m_selected; }
    int32_t GetRow() const { return m_row; }
    CHRArrowBtn* GetArrow(int i) const { return m_arrows[size_t(i & 1)].get(); }

private:
    int32_t m_row = 0;
    bool m_selected = false;
    std::array<std::shared_ptr<CHRArrowBtn>, 2> m_arrows;
};

// The betting window: four runner rows with their ticket counters, the
// money before and now, and the two buttons (bet, cancel the bets).
class CMgObj_hr_window_01 : public CRUIBaseObj {
public:
    static constexpr int32_t kRowTouchBase = 0x41F90000;
    static constexpr int kButtonRow = 4;
    static constexpr uint32_t kUp = pel::kPadUp | pel::kPadWheelUp;
    static constexpr uint32_t kDown = pel::kPadDown | pel::kPadWheelDown;

    class CNamePanelObjTouch : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    CMgObj_hr_window_01(CRUIBaseScene* scene, const HorseRaceBoard& board);
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override { m_frameTime = seconds; }
    void SetTouchEnable(bool enable) override;

    void Refresh();
    void ShowMoney(const HorseRaceBoard& board);
    // One frame of the pad over the board: the cursor, the button choice
    // and the tickets. True when anything changed (the scene sounds it).
    bool HandlePad(HorseRaceBoard& board, uint32_t held, uint32_t pressed, uint32_t repeated);
    // The cursor row's tickets by `delta` with the money rule.
    bool ChangeTickets(HorseRaceBoard& board, int32_t delta);
    void SetCursor(int32_t cursor);
    void SetChoice(int32_t choice) { m_choice = choice & 1; }

    int32_t GetCursor() const { return m_cursor; }
    int32_t GetChoice() const { return m_choice; }
    float GetHoldTimer() const { return m_holdTimer; }
    CMgObj_hr_namepanel* GetPanel(int i) const { return m_panels[size_t(i & 3)].get(); }
    CShopObj_zakka_btn* GetButton(int i) const { return m_buttons[size_t(i & 1)].get(); }
    CNamePanelObjTouch* GetRowTouch(int i) const { return m_rowTouches[size_t(i & 3)].get(); }
    // The repeat interval the pad should run at (2 while a horizontal
    // direction is held, else 4).
    int32_t GetRepeatInterval() const { return m_repeatInterval; }

private:
    int32_t m_cursor = 0;
    int32_t m_choice = 0;
    float m_holdTimer = 0.0f;
    float m_frameTime = 0.0f;
    int32_t m_repeatInterval = 4;
    std::array<std::shared_ptr<CMgObj_hr_namepanel>, 4> m_panels;
    std::array<std::shared_ptr<CShopObj_zakka_btn>, 2> m_buttons;
    std::array<std::shared_ptr<CNamePanelObjTouch>, 4> m_rowTouches;
};

// The result windows: with the payout (window 2) and without (window 3).
class CMgObj_hr_window_02 : public CRUIBaseObj {
public:
    CMgObj_hr_window_02(CRUIBaseScene* scene, const HorseRaceBoard& board, bool withPayout);
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    void ShowCount(const HorseRaceBoard& board);
};
class CMgObj_hr_window_03 : public CMgObj_hr_window_02 {
public:
    CMgObj_hr_window_03(CRUIBaseScene* scene, const HorseRaceBoard& board) : CMgObj_hr_window_02(scene, board, false) {}
};

// Task 4052: the betting (mode 0) and result (modes 1 with payout, 2
// without) screen of the horse race. The numbers live in the board of the
// running race, looked up through the live task every frame: with the race
// gone the scene shows nothing and closes on decide or cancel.
class CHorseRacingScene : public CShopBaseScene {
public:
    static constexpr int kTaskId = 4052;
    static constexpr int32_t kRaceTaskId = 4002;
    static constexpr float kFade = 0.2f;
    static constexpr float kMedalSeconds = 0.1333f;

    using State = void (CHorseRacingScene::*)(float seconds);

    CHorseRacingScene();
    ~CHorseRacingScene() override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();
    static CHorseRacingScene* GetInstance();

    void Update(float seconds) override;
    void UpdateObjects(float /*seconds*/) override {}
    void OnLoaded() override;
    void OnTouchEvent(int event, int param) override;
    void RebuildList() override {}

    // The board of the live race, or null.
    static HorseRaceBoard* FindBoard();

    int32_t GetMode() const { return m_mode; }
    // Fading out or being killed: the race may read the board.
    bool IsClosing() const;
    float GetAlpha() const { return m_alpha; }
    State GetState() const { return m_state; }
    int32_t GetStep() const { return m_step; }
    CMgObj_hr_window_01* GetBettingWindow() const { return m_betting.get(); }
    CMgObj_hr_window_02* GetResultWindow() const { return m_result.get(); }
    CShopObj_zakka_window_04* GetConfirmWindow() const { return m_confirm.get(); }
    CMgObj_zakka_menu* GetTitleBar() const { return m_titleBar.get(); }

    void FadeInState(float seconds);
    void MainState(float seconds);
    void ConfirmState(float seconds);
    void FadeOutState(float seconds);
    void KillState(float seconds);

private:
    void ChangeState(State state);
    void BetMain(HorseRaceBoard& board, uint32_t pressed);
    void ResultMain(HorseRaceBoard* board, uint32_t pressed, float seconds);
    void ApplyAlpha();

    int32_t m_mode = 0;
    std::shared_ptr<CMgObj_zakka_menu> m_titleBar;
    std::shared_ptr<CMgObj_hr_window_01> m_betting;
    std::shared_ptr<CMgObj_hr_window_02> m_result;
    std::shared_ptr<CShopObj_zakka_window_04> m_confirm;
    int32_t m_cursor = 0;
    float m_alpha = 0.0f;
    float m_countTimer = 0.0f;
    State m_state = nullptr;
    int32_t m_step = 0;
};
