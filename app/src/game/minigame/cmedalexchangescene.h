/*
 * Declares a shop scene that runs as a state machine: m_state points to one of five state methods,
 * each taking the frame's seconds, and m_step is kept beside it. Prizes are described by position
 * in three constant tables of twelve entries, of which ListedPositions picks ten. The scene plugs
 * into the shop base through overrides for buying, counting, touch and list rebuilding. Its
 * windows are held by shared pointers, while the prize in use and the loader are plain pointers.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/minigame/mgmenuwindows.h"
#include "game/scenes/shop/cshopbasescene.h"
#include "ui/crmenudata.h"

// Forward declarations are enough here because shared_ptr members accept incomplete types; source
// that creates these windows or calls into them needs the full definitions.
class CMgObj_zakka_window_02;
class CMgObj_zakka_window_03;
class CShopObj_pp_win_02;
class CShopObj_zakka_window_04;

namespace pel {
class CArcLoader;
} // namespace pel

// Task 4053: exchanges the race medals for prizes, ten at a time, one by
// one through a confirmation or counted through a picker; one prize is
// used on the spot. Its result 0 of the launcher is always -1.
class CMedalExchangeScene : public CShopBaseScene {
public:
    static constexpr int kTaskId = 4053;
    static constexpr int kListed = 10;
    static constexpr const char* kArchive = "resource/minigame/MG_MedalExchange.lzs";
    // The three tables run in step by prize position: position 1 costs 900, is a single and has
    // handler 11. A list that is too short still compiles and is padded with zero or false, so an
    // added or removed position has to be changed in all three.
    static constexpr std::array<int32_t, 12> kMedalPrizePrices = {1000, 900, 42, 35, 30, 20, 18, 14, 10, 4, 250, 150};
    static constexpr std::array<bool, 12> kMedalPrizeSingles = {true,  true,  false, false, false, false,
                                                                false, false, false, false, false, false};
    static constexpr std::array<int32_t, 12> kMedalPrizeHandlers = {3, 11, 3, 3, 3, 3, 3, 3, 1, 3, 3, 3};
    static constexpr int32_t kMedalPrizeCounterVar = 547;
    static constexpr int32_t kItem308SourceVar = 839;
    // Matches one entry of kMedalPrizeHandlers, position 1.
    static constexpr int32_t kUseItemHandler = 11;
    static constexpr int32_t kNotCovered = 6;
    static constexpr size_t kNameUnits = 63;

    using State = void (CMedalExchangeScene::*)(float seconds);

    CMedalExchangeScene();
    ~CMedalExchangeScene() override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();
    static CMedalExchangeScene* GetInstance();

    void Update(float seconds) override;
    void UpdateObjects(float /*seconds*/) override {}
    void OnLoaded() override;
    // A selling scene, as the base tells its windows.
    bool IsSpecialShop() override { return true; }
    int Buy(const ShopBuyRequest& request) override;
    int GetMaxBuyCount(const CRShopSortData* entry) override;
    void OnTouchEvent(int event, int param) override;
    void RebuildList() override;

    void Refresh();
    void Decide();
    // The prize positions listed, in list order.
    static std::array<int, kListed> ListedPositions();
    // How many of the ten stamina sources hold.
    static int32_t StaminaSourceCount();

    void ListState(float seconds);
    void CountState(float seconds);
    void ConfirmState(float seconds);
    void UseItemState(float seconds);
    void EndState(float seconds);

    State GetState() const { return m_state; }
    int32_t GetStep() const { return m_step; }
    const std::vector<AnimalSelectEntry>& GetEntries() const { return m_entries; }
    const std::vector<ShopParamRow>& GetPrizeRows() const { return m_prizeRows; }
    // The window getters lend a raw pointer, null while the window is not held; ownership stays
    // with the shared pointers.
    CMgObj_zakka_window_01* GetListFrame() const { return m_listFrame.get(); }
    CMgObj_zakka_window_02* GetCountPanel() const { return m_countPanel.get(); }
    CMgObj_zakka_window_03* GetConfirmPanel() const { return m_confirmPanel.get(); }
    CMgObj_zakka_menu* GetTitleBar() const { return m_titleBar.get(); }
    const CRShopSortData* CursorPrize();

private:
    void ChangeState(State state);
    void RunPrizeBookkeeping(const CRShopSortData* prize);
    void SetWindowsAlpha(float alpha);
    void ListTouch(bool on);

    std::shared_ptr<CMgObj_zakka_menu> m_titleBar;
    std::shared_ptr<CMgObj_zakka_window_01> m_listFrame;
    std::shared_ptr<CMgObj_zakka_window_02> m_countPanel;
    std::shared_ptr<CMgObj_zakka_window_03> m_confirmPanel;
    std::shared_ptr<CShopObj_zakka_window_04> m_quitWindow;
    std::shared_ptr<CShopObj_pp_win_02> m_detail;
    // Starts null, and calling through a null member pointer is undefined, so a state has to be
    // set before it is run.
    State m_state = nullptr;
    int32_t m_step = 0;
    bool m_eatFlag = false;
    std::vector<ShopParamRow> m_prizeRows;
    std::vector<AnimalSelectEntry> m_entries;
    // A fixed array, so the string objects keep their addresses as long as the scene lives, though
    // assigning to one can still move its characters.
    std::array<std::u16string, kListed> m_names;
    CRUIValueTime m_fade;
    int32_t m_param = 0;
    int32_t m_result = -1;
    // A plain pointer: destroying this member frees nothing, and the entry has to outlive its use
    // here.
    const CRShopSortData* m_usePrize = nullptr;
    pel::CArcLoader* m_loader = nullptr;
};
