/*
 * Builds a live two-grid scene for tests: a rucksack window as grid 1 and a box window over the
 * refrigerator as grid 2. SetUp fills the item table, the layouts and the task registration. A
 * test then writes slots and stacks straight into the save data and calls Open, which creates the
 * scene and runs frames until it has loaded. From there input goes in as pad presses or touch
 * events, and results are read back through the game state view. Each scene takes its mode at
 * construction, so a test sets that before Open.
 */
#pragma once

// The container scene base run by the scene runner: the rucksack side and
// a fixture container grid over the live record's refrigerator (72
// stacks), the layouts of a test archive, a recording player.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/scenes/menu/itemkittest.h"
#include "game/scenes/scenerunner.h"
#include "game/scenes/storage/cboxbasescene.h"
#include "game/scenes/storage/cboxbasewindow.h"
#include "game/scenes/storage/citemwindowrewindow01.h"
#include "game/scenes/storage/crefhceckwrappingiwinow.h"
#include "game/scenes/menu/ctotalselwindow.h"
#include "rules/state/itemtable.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/padbits.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/scene/cbtnguide.h"

namespace boxtest {

using scenerunner::Layout;

constexpr int kTask = 1003;
// SetUp prices every row at 100. The food ids keep the default class, kGoods gets the goods class
// and kFree a price of 0, so each id differs from plain food in one point.
constexpr int32_t kFood = 1;
constexpr int32_t kFood2 = 2;
constexpr int32_t kFood3 = 3;
constexpr int32_t kGoods = 7;
constexpr int32_t kFree = 9;
// Its table row is the same as a food row, so when shipping refuses it, neither price nor class
// can be the reason.
constexpr int32_t kNeverShipped = 322;

// The container side: the refrigerator's stacks, 24 a page.
class FixtureBoxWindow : public CBoxBaseWindow {
public:
    FixtureBoxWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex) : CBoxBaseWindow(partnerGrid, gridIndex)
    {
        // Build runs here and not in the base constructor, because virtual calls made during base
        // construction would not reach the overrides of this class.
        Build();
    }
    void Refill() override { RefreshCells(); }
    void RefreshCells() override
    {
        totalCells = static_cast<uint16_t>(GetGameStateView()->GetStoreStackCount(kStore));
        // Whole pages only: 72 stacks over 24 cells give 3. A store without stacks gives 0, which
        // the paging code has to cope with.
        pageCount = totalCells / cellCount;
        pagingOn = true;
        RefreshVisibleCells();
    }
    void RefreshVisibleCells() override
    {
        for (size_t i = 0; i < cells.size(); ++i) {
            // Cells are numbered within the page and stacks across the store: cell 6 of page 1
            // shows stack 24 + 6 = 30.
            const int32_t index = FirstIndexOfPage() + static_cast<int32_t>(i);
            cells[i]->SetHighlightNodeVisible(false);
            cells[i]->SetBaseNodeVisible(true);
            if (index < totalCells) {
                cells[i]->SetStoredItem(kStore, index);
            } else {
                cells[i]->Clear();
            }
        }
    }
    bool HasItemAtCursor() override
    {
        const StockSlot s = GetStack(static_cast<int32_t>(absoluteCursorIndex));
        // Both tests count: ids from kNoItem up mean no item, and a valid id with a count of 0 is
        // empty too.
        return s.id < GameStateView::kNoItem && s.count > 0;
    }
    StockSlot GetStack(int32_t index) const override { return GetGameStateView()->GetStoreStack(kStore, index); }
    void TakeCount(int32_t index, int32_t n) override { GetGameStateView()->TakeStoreCount(kStore, index, n); }
    // Asks for room for one piece only, so a yes does not promise that the whole stack fits. The
    // caller has to use what PutRecord returns.
    bool CanAcceptItem(const StockSlot& item) override { return GetGameStateView()->HasStoreRoom(kStore, item.id, 1); }
    int32_t PutRecord(const StockSlot& item, int32_t count, int32_t& target) override
    {
        // Returns the pieces that found no place, not those stored. With refusePuts the full count
        // comes back and target stays -1, although CanAcceptItem may have said yes just before.
        target = -1;
        if (refusePuts) return count;
        return GetGameStateView()->PutStoreItem(kStore, item.id, item.variant, count, target);
    }
    // Only counts the request. The stacks keep their order, so a test can see that a sort was
    // asked for while the contents stay comparable.
    void SortContents() override { ++sorts; }
    static constexpr HouseStore kStore = HouseStore::Refrigerator;
    int sorts = 0;
    // Accepts, then finds no room.
    bool refusePuts = false;
};

class FixtureBoxScene : public CBoxBaseScene {
public:
    // Static because Construct takes no arguments. It is read once, in the constructor, so
    // changing it does nothing to a scene that is already open.
    static inline int32_t mode = CItemWindow_re_window_01::kFridge;
    FixtureBoxScene() : CBoxBaseScene(Options{1, 1}, true)
    {
        auto player = std::make_unique<CItemWindow_re_window_01>(NextGridIndex(), mode);
        // The box window needs its partner's address, so it is taken before the pointer is moved.
        // Moving a unique_ptr leaves the window where it is, and the address stays good while the
        // scene owns it.
        CBoxBaseWindow* side = player.get();
        auto box = std::make_unique<FixtureBoxWindow>(side, NextGridIndex());
        AttachGrids(std::move(player), std::move(box));
        RefreshItemDetail();
    }
    static pel::CTask* Construct() { return new FixtureBoxScene; }
    FixtureBoxWindow* Box() const { return static_cast<FixtureBoxWindow*>(Grid2()); }
    CItemWindow_re_window_01* Side() const { return static_cast<CItemWindow_re_window_01*>(Grid1()); }
};

// What ClearHeldItem was asked.
class RecordingPlayer : public CPlayer {
public:
    void ClearHeldItem() override
    {
        // Counts the call, then lets the real player drop the item, so the recording does not
        // change the behaviour under test.
        ++drops;
        CPlayer::ClearHeldItem();
    }
    int drops = 0;
};

inline Layout Flat(const std::string& root, const std::vector<std::string>& names)
{
    return itemkit::FlatLayout(root, names);
}

// A layout whose nodes 0..count-1 carry those names (the rest numbered),
// with an animation of 60 frames so that clips run.
inline Layout Indexed(const std::string& prefix, int count, const std::vector<std::pair<int, std::string>>& names = {})
{
    Layout l;
    // Node 0 is always named prefix_0. The loop starts at 1, so an entry for 0 in names has no
    // effect.
    const int root = l.AddNode(prefix + "_0");
    l.AddMesh(root, {0, 0, 0}, {1, 1, 0}, itemkit::Colour(1, 1, 1));
    for (int n = 1; n < count; ++n) {
        std::string name = prefix + "_" + std::to_string(n);
        for (const auto& [at, given] : names) {
            if (at == n) name = given;
        }
        l.AddMesh(l.AddNode(name, root), {0, 0, 0}, {1, 1, 0}, itemkit::Colour(1, 1, 1));
    }
    // Moves node 1 from y 0 to 1 over the 60 frames, so count has to be at least 2.
    l.AddTranslation(l.AddAnimation(prefix, 0, 60, 0), 1, {{0, {0, 0, 0}}, {60, {0, 1, 0}}});
    return l;
}

// The title bar's icon: root, plain and selected plates, each material
// with the four texture placement values (at 9 until set).
inline Layout IconLayout()
{
    Layout l;
    std::vector<itemkit::Parameter> placement = itemkit::Colour(1, 1, 1);
    // Any UTrans already among the colour parameters goes first, otherwise the list below would
    // leave the material with two of that name.
    placement.erase(std::remove_if(placement.begin(), placement.end(), [](const auto& p) { return p.name == "UTrans"; }),
                    placement.end());
    for (const char* name : {"UTrans", "UScale", "VTrans", "VScale"}) placement.push_back({name, {9.0f}});
    const int root = l.AddNode("icon_0");
    l.AddMesh(root, {0, 0, 0}, {1, 1, 0}, placement);
    for (int n = 1; n < 3; ++n) l.AddMesh(l.AddNode("icon_" + std::to_string(n), root), {0, 0, 0}, {1, 1, 0}, placement);
    return l;
}

class BoxTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
        for (FARMMAIN::ItemRow& row : rows) row.price = 100;
        rows[kGoods].itemClass = FARMMAIN::kItemClassGoods;
        rows[kFree].price = 0;
        items = std::make_unique<FARMMAIN::ItemTable>(rows);
        // The table is used through a plain pointer while items keeps ownership, so TearDown has
        // to unset it before the fixture is destroyed.
        FARMMAIN::ItemTable::Use(items.get());
        CCharaMng::Create();
        pel::RegisterSceneTask(kTask, &FixtureBoxScene::Construct);
        // The mode is static and outlives a test, so it is set back here.
        FixtureBoxScene::mode = CItemWindow_re_window_01::kFridge;
        // Level 1 gives the 72 stacks; level 0 gives none.
        data.farm.house.refrigeratorLevel = 1;
        Level(1);
        AddLayout(CListDisp_pp_item::kLayoutName, itemstest::PpItemLayout());
        AddLayout(CItemDetailPanel::kLayoutName, itemstest::PpWin02Layout());
        AddLayout(CTotalTrashSelWindow::kLayout,
                  itemkit::PickerLayout("pos_pp_assign_trash", {"pos_txt_DEF_slash", "pos_txt_DEF_some"},
                                        CTotalTrashSelWindow::kNodes));
        AddLayout(CBoxBaseWindow::kFrameLayout,
                  Indexed("frame", 18, {{15, "pos_txt_DEF_list"}, {17, "pos_txt_DEF_page"}}));
        Layout column;
        const int row = column.AddNode("column_root");
        for (const std::string& name : itemkit::Numbered("pos_item_", 8)) column.AddNode(name, row);
        AddLayout(CBoxBaseWindow::kRowLayout, column);
        AddLayout(CBoxBaseScene::kPositionLayout1, Indexed("pos", 2));
        AddLayout(CBoxBaseScene::kPositionLayout2, Indexed("pos2", 2));
        AddLayout(CRefhCeckWrappingIWinow::kLayout, Indexed("check", 5, {{4, "pos_txt_question"}}));
        AddLayout(CRefhCeckWrappingIWinow::kOptionLayout, Indexed("option", 9, {{4, "pos_txt_option"}}));
        // The first name becomes the node that the animation moves. It rises 2 units over 2 frames
        // and so stands at y = 1 at time 1.
        Layout bar = Flat("menu", {"pos_icon_01_3", "pos_icon_02_3", "pos_icon_03_3", "pos_icon_01_2", "pos_icon_02_2",
                                   "pos_txt_DEF_title", "pos_txt_K1_icon_36"});
        // The first icon anchor rises one unit a frame.
        bar.AddTranslation(bar.AddAnimation("menu", 0, 2, 0), 1, {{0, {0, 0, 0}}, {2, {0, 2, 0}}});
        AddLayout(CBoxTopMenu::kBarLayout, bar);
        AddLayout(CBoxTopMenu::kIconLayout, IconLayout());
    }
    void TearDown() override
    {
        // Tasks go first, so the scene is destroyed while the character manager and the item table
        // still exist.
        tasks.reset();
        delete CCharaMng::GetInstance();
        FARMMAIN::ItemTable::Use(nullptr);
        SceneRunner::TearDown();
    }
    void Level(int level)
    {
        // Starts from a new rucksack, so slots and the held index set earlier are lost. Call it
        // before Put and Hold.
        data.player.rucksack = FARMMAIN::Rucksack{};
        for (int i = 0; i < level; ++i) data.player.rucksack.Enlarge();
    }
    void Put(int index, int32_t item, uint16_t count, uint8_t wrapped = 0)
    {
        FARMMAIN::RucksackSlot& slot = FARMMAIN::SaveAccess::Items(data.player.rucksack)[static_cast<size_t>(index)];
        // Replaces the whole slot, so the wrapped mark has to be written afterwards. The count is
        // not held to the slot limit of 9.
        slot = FARMMAIN::RucksackSlot::FromItemRecord(FARMMAIN::ItemRecord::FromItemId(item), 255, count);
        slot.wrapped = wrapped;
    }
    void Stack(int index, int32_t item, uint16_t count)
    {
        *data.farm.house.refrigerator.MutableStack(index) =
            FARMMAIN::ItemStack::Make(FARMMAIN::ItemRecord::FromItemId(item), count);
    }
    void Hold(int index) { FARMMAIN::SaveAccess::Selected(data.player.rucksack) = static_cast<int16_t>(index); }
    StockSlot Slot(int index) { return view.GetRucksackSlot(index); }
    StockSlot Box(int index) { return view.GetStoreStack(HouseStore::Refrigerator, index); }

    FixtureBoxScene& Open()
    {
        // Loads once, so a test may open several scenes in turn.
        if (!arc) LoadLayouts();
        scene = static_cast<FixtureBoxScene*>(Create(kTask));
        for (int n = 0; n < 10 && !scene->IsLoaded(); ++n) Frame();
        // An ASSERT cannot be used here because the function returns a value.
        EXPECT_TRUE(scene->IsLoaded());
        sound.plays.clear();
        return *scene;
    }
    // The sounds since the last call.
    std::vector<uint32_t> Sounds()
    {
        std::vector<uint32_t> ids = sound.Ids();
        sound.plays.clear();
        return ids;
    }
    bool Played(uint32_t id)
    {
        // Reading also empties the record, so a second call sees only sounds played after this
        // one.
        const std::vector<uint32_t> ids = Sounds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    uint32_t LastGuide() const
    {
        CBtnGuide* guide = scene->GetButtonGuide();
        // Gives 0 both without a guide and for a guide with no entries.
        return guide != nullptr && !guide->m_types.empty() ? static_cast<uint32_t>(guide->m_types.front()) : 0;
    }
    // Grid 2 gets the focus.
    void FocusBox() { Press(pel::kPadR1); }
    // Frames until the check window takes input.
    void UntilChoosing()
    {
        // The limit of 200 frames turns a window that never gets there into a failed test instead
        // of an endless loop. The ASSERT leaves only this helper; the calling test runs on.
        for (int n = 0; n < 200 && scene->checkWindow->state != &CRefhCeckWrappingIWinow::Choosing; ++n) Frame();
        ASSERT_EQ(scene->checkWindow->state, &CRefhCeckWrappingIWinow::Choosing);
    }
    // Frames until the scene browses again.
    void UntilBrowsing()
    {
        for (int n = 0; n < 200 && !scene->InState(&CBoxBaseScene::Browse); ++n) Frame();
        ASSERT_TRUE(scene->InState(&CBoxBaseScene::Browse));
    }

    std::unique_ptr<FARMMAIN::ItemTable> items;
    // Not owned by the fixture. Once the scene has closed, the pointer must not be used.
    FixtureBoxScene* scene = nullptr;
};

} // namespace boxtest
