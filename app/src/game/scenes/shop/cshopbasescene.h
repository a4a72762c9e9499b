#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/scenes/menu/crmenuchara.h"
#include "game/scenes/menu/crmenupetcamera.h"
#include "sys/string/widename.h"
#include "ui/crshopsortdata.h"
#include "ui/cruisortshop.h"
#include "ui/gamestate/gamestatetypes.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/shopbuyrequest.h"

struct ShopParamRow;
class CRUI_ShopAdv;
class CShopObj_pp_win_02;
class CShopObj_zakka_menu;
class CShopObj_zakka_window_01;
class CShopObj_zakka_window_02;
class CShopObj_zakka_window_03;
class CShopObj_zakka_window_04;

namespace pel {
class CBone;
} // namespace pel

// An animal the player owns, as a preview shows it.
struct ShopOwnedAnimal {
    enum class Kind : int32_t { None, Hen, Rabbit, Cow, Sheep, Pet };
    Kind kind = Kind::None;
    // The hen's breed, the cow's colour, the sheep's variant or the pet's
    // kind (its menu character id).
    int32_t variant = 0;
    // The growth stage: 0 the first; a grown cow is at stage 2.
    int32_t stage = 0;
};

// What a purchase gives.
enum ShopBuyResult : int32_t {
    kBuyDone = 0,               // everything in the rucksack
    kBuyRestInRefrigerator = 1,
    kBuyRestOnShelf = 2,
    kBuyRestInToolBox = 3,
    kBuyNoRoom = 4,             // refrigerator full, or no animal place
    kBuyShelfFull = 5,
    kBuyToolBoxFull = 6,
    kBuyAnimalAccepted = 7,
    kBuyRestInFeedStock = 8,
    kBuyFeedStockFull = 9,
    // The money does not cover it, the count is out of range, the work
    // order has nothing to order or the handler is unknown: nothing moves.
    kBuyNotPayable = 10,
    kBuyBirthsExpected = 11,
    kBuyEggIncubating = 12,
    kBuyBirthsAndEgg = 13,
};

// False for the refusals 4, 5, 6, 9, 10, 11, 12 and 13.
bool IsPurchaseAccepted(int32_t result);

// The base of every list-and-buy screen: when its layouts are loaded it
// lists the shop table's rows of its shop kind whose unlock condition
// holds, sorted by their display order, and runs the purchase handlers
// of the rows. The shops replace the state function with their own flows
// and build their windows in OnLoaded.
class CShopBaseScene : public CRUIBaseScene {
public:
    using StateFunc = void (*)(CShopBaseScene& scene, float seconds);
    static constexpr int kListRows = 5;
    static constexpr int kListColumns = 1;
    static constexpr int kStateWorkSize = 128;
    static constexpr int32_t kRepeatDelay = 24;
    static constexpr int32_t kRepeatInterval = 2;
    static constexpr int32_t kHandlerCount = 14;
    // The title bars' shop name: this plus the shop kind.
    static constexpr int32_t kTitleMessageBase = 30000124;

    // Reads the tab and flag stored for the next shop scene and sets the
    // input auto-repeat the shops use (the base puts it back).
    explicit CShopBaseScene(const Options& options = {});
    ~CShopBaseScene() override;

    // Task slots.
    void Update(float seconds) override;
    void Draw() override { Render(); }
    // Pass 0 without the base's depth state and camera switch.
    void Render();
    // The clerk box lies on top.
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;
    void UpdateObjects(float seconds) override;
    void OnLoaded() override;
    CRUISortBase* GetSort() override { return goodsList.get(); }
    int Buy(const ShopBuyRequest& request) override;
    int GetAnimalCount(int type) override;
    int GetAnimalTotal(int which) override;
    int HasIncubatingEgg() override;
    int CountPregnantAnimals() override;
    // Poses menu character `id` at a visible node: plays the motion (-1
    // keeps it) and draws it there turned by `turn` radians, scaled by
    // `size`. Nothing for id 0, a hidden node or a missing model.
    virtual void PoseMenuChara(int32_t id, pel::CBone* node, float turn, int32_t motion, float size = 1.0f);
    // The preview of a goods entry, or of the owned animal it stands for.
    virtual void UpdatePreviewKind(const CRShopSortData* entry, const ShopOwnedAnimal* owned);
    // Rebuilds the goods and their list: 5 rows, 1 column, tab 0.
    virtual void RebuildList();

    // An owned animal's preview: the variant parts of its stage, scaled by
    // the size of its id and stage.
    void PoseOwnedAnimal(int32_t id, int32_t stage, pel::CBone* node, float turn, int32_t motion, float size = 1.0f);
    // Unlocks what the animals bought and the pets held have earned.
    void CheckAnimalAchievements();

    // How a menu character sits in a preview: its scale and its offset
    // from the node.
    struct PreviewTransform {
        float scale = 1.0f;
        float x = 0.0f;
        float y = 0.0f;
    };
    static PreviewTransform GetPreviewTransform(int32_t id);
    // The size of an owned animal's preview by its id and stage; 1.0 when
    // neither is listed.
    static float GetOwnedAnimalSize(int32_t id, int32_t stage);
    // The menu character of a row's preview word (word 24); 88 outside
    // the table.
    static int32_t GetPreviewKindOfWord(int32_t word);
    // The menu character an owned animal shows.
    static int32_t GetOwnedPreviewKind(const ShopOwnedAnimal& owned);
    // How every goods list's cursor answers the keys.
    static ListCursorOptions GoodsListCursor();

    CRMenuCharaList& GetMenuCharas() { return menuCharas; }
    CRMenuPetCamera& GetPetCamera() { return petCamera; }

    // The row is of this shop's kind and its condition holds.
    bool IsEntryForShop(const ShopParamRow& row) const;
    // The entry at a list position: null past the goods or the list's
    // valid count; without a list the goods entry at that index.
    CRShopSortData* GetListItem(int position);
    // The goods index of the same lookup; 0 when out of range.
    int GetListItemIndex(int position);
    CRShopSortData* GetItem(int index);
    static CRShopSortData CreateSortData(const ShopParamRow* row) { return CRShopSortData(row); }
    // The handler a purchase runs: the override, else the row's word 19,
    // else the goods' storage code (0 nothing, 1 refrigerator, 2 tool,
    // 3 shelf).
    static int32_t GetPurchaseHandler(const ShopParamRow& row, int32_t handlerOverride);

    // The test and store halves of the tool and shelf handlers, for the
    // facility goods that hand items or a tool over. The checks give 0, 3
    // or 6 (tools) and 0, 2 or 5 (shelf); the stores give the units that
    // found a place.
    int CheckTool(int32_t tool, int32_t count) const;
    int32_t StoreTool(int32_t tool, int32_t count);
    int CheckItemIntoShelf(int32_t item, int32_t count) const;
    int32_t StoreItemIntoShelf(int32_t item, int32_t count);

    // The goods windows and the clerk box of the shops that build them;
    // null elsewhere.
    CShopObj_zakka_menu* GetTitleBar() const { return m_titleBar.get(); }
    CShopObj_zakka_window_01* GetListFrame() const { return m_listFrame.get(); }
    CShopObj_zakka_window_02* GetPurchasePanel() const { return m_purchase.get(); }
    CShopObj_zakka_window_03* GetConfirmPanel() const { return m_confirm.get(); }
    CShopObj_zakka_window_04* GetTwoChoice() const { return m_twoChoice.get(); }
    CShopObj_pp_win_02* GetItemPanel() const { return m_itemPanel.get(); }
    CRUI_ShopAdv* GetClerk() const { return m_clerk.get(); }

    int32_t GetShopKindField() const { return shopKind; }
    int32_t GetInitialTab() const { return initialTab; }
    int32_t GetPreviewKind() const { return previewKind; }
    const std::vector<CRShopSortData>& GetGoods() const { return goods; }

    // The touch codes the shop layouts send.
    static constexpr int32_t kTabTouchBase = 0x41F20000;
    static constexpr int32_t kRowTouchBase = 0x41F30000;
    static constexpr int32_t kChoiceTouchBase = 0x41F50000;
    static constexpr int32_t kPickerTouchBase = 0x41FD0000;

protected:
    // What the shops' touch routing differs by.
    struct ShopTouchRoute {
        // Tabs and rows answer only in a list: a tap behind an open panel
        // would start a second purchase.
        bool inList = false;
        int rows = kListRows;
        // The tabs the touches switch between; 0 for the tab count. A
        // scene may show more layouts by touch than its pad tabs.
        int32_t tabs = 0;
        // Shows a tab picked by the tab toggle (direct false) or a tab's
        // own touch (direct true).
        std::function<void(int32_t tab, bool direct)> showTab;
        // After a row touch moved the cursor: the windows' refresh, then
        // the row's decision.
        std::function<void()> refresh;
        std::function<void()> decide;
        CShopObj_zakka_window_02* purchase = nullptr;
        CShopObj_zakka_window_03* confirm = nullptr;
        CShopObj_zakka_window_04* twoChoice = nullptr;
        // A choice touch while none of the three panels shows.
        std::function<void(int32_t choice)> otherChoice;
    };
    // Routes the tab, row, choice and picker touches; false for any other
    // event.
    bool RouteShopTouch(int event, const ShopTouchRoute& route);

    // The title bar of `tabs` tabs named by `tabTexts` with the shop icon
    // `iconKey`, the shop's name by its kind; not added to the scene.
    std::shared_ptr<CShopObj_zakka_menu> MakeTitleBar(int32_t tabs, const std::array<int32_t, 3>& tabTexts,
                                                      int32_t iconKey,
                                                      const std::array<float, 3>& tabU = {0.0f, 0.25f, 0.5f});
    // The list frame over the first of `listed` rows (at most kListRows),
    // added to the scene.
    std::shared_ptr<CShopObj_zakka_window_01> AddListFrame(int listed);
    // The item detail panel and the purchase panel over `first`, added to
    // the scene.
    std::shared_ptr<CShopObj_pp_win_02> AddItemPanel(CRShopSortData* first);
    std::shared_ptr<CShopObj_zakka_window_02> AddPurchasePanel(CRShopSortData* first);
    // The animal tab's layout (the animal panel, the list to its left) or
    // the goods tab's (the item panel, the list in its place).
    void ShowAnimalLayout(bool animals, CRUIBaseObj* animalPanel);
    // One frame of leaving: the clerk's conversation closed, when the scene
    // closes it, and waited for, then the task ends. `step` is 0 on entry.
    // `untilReady` waits for the conversation to be ready, else only until
    // it is no longer open.
    void StepLeaveShop(int32_t& step, float seconds, bool untilReady);

    // Whether a panel has finished opening; the panel is told when it has.
    template <typename Panel>
    static bool PanelOpened(Panel& panel)
    {
        if (!panel.IsOpenDone()) return false;
        panel.OnOpenDone();
        return true;
    }
    // One frame of a panel's opening: `next` once it has finished.
    template <typename Panel>
    static void StepPanelOpening(Panel& panel, int32_t& step, int32_t next)
    {
        if (PanelOpened(panel)) step = next;
    }

    static void BaseStep(CShopBaseScene& scene, float seconds);
    void SetStateFunc(StateFunc func);
    // The preview models' step of every update.
    void StepPreviews(float seconds);
    // Draws a model at a node with the pet camera: turned, offset and
    // scaled by its preview transform times `size`.
    void DrawMenuCharaAtNode(CRMenuChara& model, const pel::CBone& node, float turn, float size);

    // The goods index at a list position; -1 when there is none.
    int FindListItemIndex(int position) const;

    // The handlers by index.
    int BuyNothing(const ShopBuyRequest& request);
    int BuyIntoRefrigerator(const ShopBuyRequest& request);
    int BuyTool(const ShopBuyRequest& request);
    int BuyIntoShelf(const ShopBuyRequest& request);
    int BuyBarnFodder(const ShopBuyRequest& request);
    int BuyCoopFeed(const ShopBuyRequest& request);
    int BuyWorkOrder(const ShopBuyRequest& request);
    // The animal and pet handlers.
    int BuyBarnAnimal(const ShopBuyRequest& request);
    int BuyCoopAnimal(const ShopBuyRequest& request);
    int BuyBarnPet(const ShopBuyRequest& request);

    StateFunc stateFunc = nullptr;
    std::array<uint8_t, kStateWorkSize> stateWork{};
    int32_t shopKind = 0;
    std::vector<CRShopSortData> goods;
    std::unique_ptr<CRUISortShop> goodsList;
    int32_t initialTab = 0;
    int32_t tabIndex = -1;
    int32_t tabCount = 1;
    CRMenuPetCamera petCamera;
    CRMenuCharaList menuCharas;
    int32_t previewKind = 0;

    // Drops the goods windows, the item panel first and the title bar
    // last; the shops' destructors call it after their own windows.
    void ReleaseGoodsWindows();

    std::shared_ptr<CShopObj_zakka_menu> m_titleBar;
    std::shared_ptr<CShopObj_zakka_window_01> m_listFrame;
    std::shared_ptr<CShopObj_zakka_window_02> m_purchase;
    std::shared_ptr<CShopObj_zakka_window_03> m_confirm;
    std::shared_ptr<CShopObj_zakka_window_04> m_twoChoice;
    std::shared_ptr<CShopObj_pp_win_02> m_itemPanel;
    std::shared_ptr<CRUI_ShopAdv> m_clerk;

private:
    // Rucksack first, the rest into a feed stock: 0, 8 or 9.
    int BuyIntoFeed(const ShopBuyRequest& request, AnimalHouse house);
    int RunHandler(int32_t handler, const ShopBuyRequest& request);
    // The barn's or the coop's animal handler.
    int BuyAnimal(const ShopBuyRequest& request, bool coop);
    // The capacity test of the barn or coop handler: 0, 4, 7, 11, 12, 13.
    int TestAnimalRoom(const ShopBuyRequest& request, bool coop);
    // The store step: 0, or 4 when no animal was added.
    int AddBoughtAnimal(const ShopBuyRequest& request, bool coop);
    // The sale of the request's slot; whether an animal left.
    bool SellAnimal(const ShopBuyRequest& request, bool coop);
    // Set by the animal and pet handlers on a sale, with whether an animal
    // left: their sales pay only for an animal that left.
    bool animalSale = false;
    bool animalSold = false;
};

// The shops' unlock condition of a shop row (word 23). Nothing lists
// without a game record, and a row the table left unfilled never lists.
bool IsShopEntryListed(const ShopParamRow& row);
// Whether the proposal item may be offered (condition 13).
bool CanOfferProposalItem();
