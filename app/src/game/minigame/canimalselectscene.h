/*
 * Lets the player pick one animal from a list, confirm it and pass its slot to the launcher task.
 * OnLoaded settles the kind from the task's parameter and builds the windows, then Update runs one
 * state function per call: list, confirmation, quit question or end. RebuildList fills goods and
 * m_entries side by side, so one index finds both the shop row and the animal. The choice is
 * recorded only after a yes, and EndState writes the result before it kills the task.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/minigame/mgmenuwindows.h"
#include "game/scenes/shop/cshopbasescene.h"
#include "ui/gamestate/animalhouseview.h"

class CRUI_ShopAdv;
class CShopObj_zakka_window_04;

namespace pel {
class CArcLoader;
} // namespace pel

// Task 4050: the player chooses one of their animals of a kind for a
// contest. Result 0 of the launcher: the animal's slot (8 + the barn slot
// for a sheep), -1 for none.
class CAnimalSelectScene : public CShopBaseScene {
public:
    static constexpr int kTaskId = 4050;
    static constexpr const char* kArchive = "resource/minigame/MG_ui_common_data.lzs";
    // The row numbers in the tables below and in RebuildList run from 0 to 18.
    static constexpr int kAnimalTypeRows = 19;
    // Indexed by the cow's variant. Refresh subtracts the first entry to get the variant back, so
    // the numbers must stay consecutive.
    static constexpr std::array<int32_t, 4> kAnimalSelectCowRows = {3, 4, 5, 6};
    // Indexed by the pet's number less kFirstPet: pet 58 has row 15 and pet 67 has row 11. Each
    // row may appear only once, since Refresh searches the table in reverse.
    static constexpr std::array<int32_t, 10> kAnimalSelectPetRows = {15, 16, 17, 18, 12, 13, 14, 9, 10, 11};
    static constexpr int32_t kFirstPet = 58;
    static constexpr int32_t kRefusedMessage = 31000129;
    // The highest status still accepted; the comparison is strict.
    static constexpr uint32_t kRefuseAbove = 4;
    static constexpr int32_t kSheepSlotBase = 8;

    using State = void (CAnimalSelectScene::*)(float seconds);

    CAnimalSelectScene();
    ~CAnimalSelectScene() override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();
    static CAnimalSelectScene* GetInstance();
    // The menu characters a kind loads.
    static std::vector<int32_t> MenuCharasOfKind(int32_t kind);

    void Update(float seconds) override;
    void UpdateObjects(float /*seconds*/) override {}
    void OnLoaded() override;
    // A selling scene, as the base tells its windows.
    bool IsSpecialShop() override { return true; }
    void OnTouchEvent(int event, int param) override;
    void RebuildList() override;

    void Refresh();
    void Decide();
    void ListState(float seconds);
    void ConfirmState(float seconds);
    void QuitState(float seconds);
    void EndState(float seconds);

    State GetState() const { return m_state; }
    int32_t GetStep() const { return m_step; }
    int32_t GetKind() const { return m_kind; }
    bool HasPetCheck() const { return m_petCheck; }
    int32_t GetChosen() const { return m_chosen; }
    // The result the scene writes: the chosen animal's slot or -1.
    int32_t GetResultValue() const;
    const std::vector<AnimalSelectEntry>& GetEntries() const { return m_entries; }
    const std::vector<const ShopParamRow*>& GetAnimalTypeRows() const { return m_typeRows; }
    CMgObj_zakka_window_01* GetListFrame() const { return m_listFrame.get(); }
    CMgObj_zakka_window_06* GetConfirmWindow() const { return m_confirm.get(); }
    CShopObj_zakka_window_04* GetQuitWindow() const { return m_quit.get(); }
    CMgObj_chicken_window_01* GetDetailWindow() const { return m_detail.get(); }
    CRUI_ShopAdv* GetClerk() const { return m_clerk.get(); }
    CMgObj_zakka_menu* GetTitleBar() const { return m_titleBar.get(); }
    int CursorIndex() const;

private:
    void ChangeState(State state);
    void ListTouch(bool on);
    void CollectAnimalTypeRows();
    void AddAnimal(const AnimalHouseView::MenuAnimal& animal, AnimalSelectEntry::Kind kind, int32_t row);
    const AnimalSelectEntry* EntryAt(int index) const;

    std::shared_ptr<CMgObj_zakka_menu> m_titleBar;
    // Shared because the scene also passes each window to AddObject while keeping its own pointer
    // for the states.
    std::shared_ptr<CMgObj_zakka_window_01> m_listFrame;
    std::shared_ptr<CMgObj_zakka_window_06> m_confirm;
    std::shared_ptr<CShopObj_zakka_window_04> m_quit;
    std::shared_ptr<CMgObj_chicken_window_01> m_detail;
    std::shared_ptr<CRUI_ShopAdv> m_clerk;
    State m_state = nullptr;
    // The step within the present state, set to 0 by ChangeState. Its numbers mean something
    // different in each state.
    int32_t m_step = 0;
    std::vector<const ShopParamRow*> m_typeRows;
    // Runs parallel to goods, which is why the two are filled and cleared together.
    std::vector<AnimalSelectEntry> m_entries;
    int32_t m_kind = 0;
    // Set for a parameter of 4 or more. It turns on the refusal in ConfirmState and the list rows'
    // Refuse mode.
    bool m_petCheck = false;
    // An index into m_entries, not a slot; GetResultValue does the conversion.
    int32_t m_chosen = -1;
    pel::CArcLoader* m_loader = nullptr;
};
