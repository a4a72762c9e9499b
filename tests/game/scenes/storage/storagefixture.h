#pragma once

// The cooking windows and the recipe notice over the scene runner: a
// recipe table from the table writer, the play data, a live record with
// the rucksack, the refrigerator and the utensils, the layouts of the
// windows, a main game that opens scenes at once and a conversation scene
// that counts what it was asked and closes over a few updates.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/shopkit/kitfixture.h"
#include "game/scenes/storage/recipesetscene.h"
#include "menudata/menudatawriter.h"
#include "rules/state/itemtable.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "sys/task/ctaskmng.h"
#include "ui/crmenudata.h"
#include "ui/cuishopmodel.h"

namespace storagetest {

using shopkittest::Layout;
using shopkittest::Quad;

// The main game: every scene it is asked for is created at once.
class NoticeGame : public CTaskMainGame {
public:
    struct Call {
        int32_t taskId;
        int32_t param;
        bool createNow;
    };
    pel::CTask* OpenSceneWithFade(int32_t taskId, int32_t param, bool createNow, bool /*drawQuad*/) override
    {
        calls.push_back({taskId, param, createNow});
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, 100);
    }
    std::vector<Call> calls;
};

// The conversation: open once asked, closed `closeUpdates` updates after
// Close.
class NoticeTalk : public shopkittest::KitTalk {
public:
    void Open() override
    {
        ++opens;
        open = true;
    }
    void Close() override
    {
        ++closes;
        closing = closeUpdates;
        if (closing == 0) open = false;
    }
    bool IsOpen() const override { return open; }
    void Update(float) override
    {
        ++updates;
        if (closing > 0 && --closing == 0) open = false;
    }
    void SetSubstitution(int32_t slot, std::u16string_view text) override
    {
        plates.emplace_back(slot, std::u16string(text));
    }
    void ResetChoiceWindow() override { ++choiceResets; }
    void ShowChoiceBase() override { ++choiceShows; }
    bool open = false;
    int closing = 0;
    int closeUpdates = 3;
    int choiceResets = 0;
    int choiceShows = 0;
    std::vector<std::pair<int32_t, std::u16string>> plates;
};

// Nodes 1-31 with a quad each; 14 and 17 the row's labels.
inline Layout SelectLayout()
{
    Layout l;
    const int root = l.AddNode("sel_root");
    for (int n = 1; n <= 31; ++n) {
        const std::string name = n == 14 ? "pos_txt_name" : n == 17 ? "pos_txt_count" : "sel_" + std::to_string(n);
        Quad(l, l.AddNode(name, root), {{"BaseAlpha", {1.0f}}, {"BaseColor", {1.0f, 1.0f, 1.0f}}});
    }
    return l;
}

// A window of `nodes` nodes with a quad each.
inline Layout WindowLayout(const std::string& prefix, int nodes)
{
    Layout l;
    const int root = l.AddNode(prefix + "_root");
    for (int n = 1; n <= nodes; ++n) Quad(l, l.AddNode(prefix + "_" + std::to_string(n), root));
    return l;
}

// The card: node 3 its name label, 6 the item panel's anchor, one clip
// track over frames 0-40.
inline Layout CardLayout()
{
    Layout l;
    const int root = l.AddNode("card_root");
    const int moving = l.AddNode("card_1", root);
    l.AddTranslation(l.AddAnimation("card", 0, 40, 0), moving, {{0, {0, 0, 0}}, {40, {0, 1, 0}}});
    l.AddNode("card_2", root);
    Quad(l, l.AddNode("pos_txt_dish", root));
    l.AddNode("card_4", root);
    l.AddNode("card_5", root);
    l.AddNode("card_6", root);
    return l;
}

// A recipe: id = its row, the dish, ingredient codes of slots 0.., then
// the given words.
struct Recipe {
    int32_t dish = 200;
    std::vector<int32_t> ingredients;
    std::vector<std::pair<int, int32_t>> words;
};

class StorageTest : public shopkittest::KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        kitTalk.reset();
        kitTalk = std::make_unique<NoticeTalk>();
        playdata = std::make_unique<CPlaydata>();
        for (int bit = 0; bit < 256; ++bit) {
            playdata->SetFlag(2, bit, false);
            playdata->SetFlag(3, bit, false);
        }
        menu = std::make_unique<CRMenuData>();
        // Items with names and icons of their own.
        std::vector<FARMMAIN::ItemRow> rows(kItemRows);
        for (int32_t id = 0; id < kItemRows; ++id) {
            rows[size_t(id)].nameId = kFirstItemName + id;
            rows[size_t(id)].iconName = "icon_" + std::to_string(id);
        }
        items = std::make_unique<FARMMAIN::ItemTable>(std::move(rows));
        FARMMAIN::ItemTable::Use(items.get());
        CTaskMainGame::SetInstance(&mainGame);
        CRecipeSetScene::RegisterSceneTask();
        ClearRecipeSetRequests();
    }
    void TearDown() override
    {
        tasks.reset();
        CTaskMainGame::SetInstance(nullptr);
        menu.reset();
        KitTest::TearDown();
        FARMMAIN::ItemTable::Use(nullptr);
        items.reset();
        playdata.reset();
        pel::GetPlaydataLinks() = {};
        ClearRecipeSetRequests();
    }
    NoticeTalk& Talk() { return static_cast<NoticeTalk&>(*kitTalk); }

    // Rows 0.. of the recipe table.
    void SetRecipes(const std::vector<Recipe>& recipes)
    {
        pel::menuw::Table table;
        for (size_t r = 0; r < recipes.size(); ++r) {
            std::vector<std::pair<int, int32_t>> set = {{0, int32_t(r)}, {1, 0}, {2, recipes[r].dish}};
            for (size_t s = 0; s < recipes[r].ingredients.size(); ++s) {
                set.emplace_back(22 + 2 * int(s), recipes[r].ingredients[s]);
            }
            for (const auto& w : recipes[r].words) set.push_back(w);
            table.rows.push_back(pel::menuw::CookRow(pel::menuw::Words(51, set)));
        }
        const pel::menuw::Bytes bytes = pel::menuw::Build(table);
        menu->ReadCookParam(bytes);
    }
    const CookParamRow& RecipeRow(int row) const { return *menu->GetRecipeRow(row); }

    void AddLayouts(bool card = true)
    {
        AddLayout(CShopObj_zakka_select::kModelName, SelectLayout());
        AddLayout("cook_window_01.zem", WindowLayout("w1", 29));
        AddLayout("cook_window_02.zem", WindowLayout("w2", 16));
        if (card) AddLayout("cook_window_04.zem", CardLayout());
    }

    // Stock in the rucksack (grade 255: no variant) and the refrigerator.
    void ToRucksack(int32_t item, int32_t n, uint8_t grade = 255)
    {
        FARMMAIN::ItemRecord record = FARMMAIN::ItemRecord::FromItemId(item);
        record.grade = grade;
        data.player.rucksack.AddItemRecord(record, n, false);
    }
    void ToFridge(int32_t item, int32_t n, uint8_t grade = 0)
    {
        if (data.farm.house.GetRefrigeratorLevel() == 0) data.farm.house.RaiseRefrigeratorLevel();
        data.farm.house.refrigerator.AddItemWithGrade(item, n, grade);
    }
    bool Known(int row) { return playdata->TestFlag(2, row); }
    bool MarkedNew(int row) { return playdata->TestFlag(3, row); }
    uint16_t Counter(int value) { return playdata->Work().cookCounters[size_t(value)]; }
    uint16_t& CounterRef(int value) { return playdata->Work().cookCounters[size_t(value)]; }
    int Count(uint32_t id) const
    {
        int n = 0;
        for (uint32_t s : sound.Ids()) n += s == id ? 1 : 0;
        return n;
    }

    std::unique_ptr<CPlaydata> playdata;
    static constexpr int32_t kItemRows = 422;
    static constexpr int32_t kFirstItemName = 40000000;
    std::unique_ptr<CRMenuData> menu;
    std::unique_ptr<FARMMAIN::ItemTable> items;
    NoticeGame mainGame;
};

} // namespace storagetest
