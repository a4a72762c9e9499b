#pragma once

// The carpenter as the factory makes it (task 2010) on the counter shops'
// runner: a kind-4 shop table from the writer, the order windows' layouts,
// the preview textures, materials in the rucksack and on the shelf of the
// live record, and the preview archives loading only while the test runs
// the archive manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "countershopfixture.h"
#include "game/scenes/shop/cshopobjwoodwindows.h"
#include "game/scenes/shop/cshopwoodcutterscene.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcloader.h"
#include "shopstock.h"
#include "sys/input/padbits.h"
#include "ui/cuishopmodel.h"

namespace woodcuttertest {

using animalshoptest::Words;
using pel::kPadCancel;
using pel::kPadDecide;
using pel::kPadDown;

constexpr int32_t kBoard = 372;
constexpr int32_t kLumber = 373;
constexpr int32_t kBoardCode = 10;
constexpr int32_t kLumberCode = 11;
constexpr int32_t kCoopExtension = 21;
constexpr int32_t kOrderPrice = 500;
using shoptest::kNoGrade;
// The labels of the order confirmation, by their node's place among its
// text nodes.
constexpr int kWin03TextNodes[] = {4, 7, 11, 14, 23, 26, 33, 36, 43, 52};

inline size_t LabelOfNode(int node)
{
    for (size_t i = 0; i < std::size(kWin03TextNodes); ++i) {
        if (kWin03TextNodes[i] == node) return i;
    }
    return 0;
}

class WoodCutterTest : public countershoptest::CounterShopTest {
protected:
    void SetUp() override
    {
        CounterShopTest::SetUp();
        AddLayout(CShopObj_wood_window_01::kModelName, DetailLayout());
        AddLayout(CShopObj_wood_window_02::kModelName, shopkittest::FlatWindowLayout(12));
        AddLayout(CShopObj_wood_window_03::kModelName,
                  shopkittest::FlatWindowLayout(57, {4, 7, 11, 14, 23, 26, 33, 36, 43, 52}, true));
        for (int i : {5, 6, 0}) AddTexture(GetWoodCutterPreviewName(i));
        CShopWoodCutterScene::RegisterSceneTask();
    }
    void TearDown() override
    {
        tasks.reset();
        pel::UnregisterSceneTask(CShopWoodCutterScene::kTaskId);
        textures.clear();
        CounterShopTest::TearDown();
    }
    static pel::uilayout::Layout DetailLayout()
    {
        pel::uilayout::Layout l;
        const int root = l.AddNode("win_root");
        for (int n = 1; n < 45; ++n) {
            const int node = l.AddNode("item_" + std::to_string(n), root);
            shopkittest::Quad(l, node, {{"BaseAlpha", {1.0f}}},
                              n == CShopObj_wood_window_01::kPreviewNode ? "preview_blank" : std::string{});
        }
        return l;
    }
    void AddTexture(const std::string& name) { shoptest::AddTexture(textures, name); }

    // A building order on tab 1 of display order `order`: goods type,
    // days, preview word and board material count.
    static Words OrderRow(int32_t order, int32_t type, int32_t preview, int32_t boards = 5,
                          int32_t price = kOrderPrice, int32_t days = 3)
    {
        return {{3, 4},  {4, 1},     {6, price},  {7, days}, {10, kBoardCode}, {11, boards},
                {15, order}, {19, 8}, {20, type}, {27, preview}};
    }
    // Opens the carpenter on the tab, loaded.
    CShopWoodCutterScene& Open(int32_t tab)
    {
        OpenKind(CShopWoodCutterScene::kShopKind, tab);
        shop = dynamic_cast<CShopWoodCutterScene*>(grocer);
        EXPECT_NE(shop, nullptr);
        return *shop;
    }
    bool InWoodList() const { return shop->IsInState(&CShopWoodCutterScene::StepList); }
    // Runs the archive manager until every preview has finished.
    void LoadPreviews()
    {
        Pump([this] { return shoptest::AllLoaded(shop->GetPreviewLoaders()); });
    }
    // Decides the cursor row and waits for the order window's choice.
    bool OpenOrderWindow()
    {
        Press(pel::kPadDecide);
        CShopObj_wood_window_03* window = shop->GetOrderConfirm();
        return Until([window] { return window->GetWork().step == CShopObj_wood_window_03::kStepInput; });
    }
    int16_t Carry(int32_t item, int32_t count, bool select = false) { return shoptest::Carry(data, item, count, select); }
    void Shelve(const std::vector<std::pair<int32_t, int32_t>>& stacks) { shoptest::Shelve(data, stacks); }
    // Every place the goods of types 29 to 31 go to taken.
    void TakeAllAnimalPlaces()
    {
        for (auto& place : data.farm.honeyTrees) place.SetKind(1);
    }
    int32_t ShelfCount(int32_t index) const { return data.farm.house.shelf.GetStack(index).GetCount(); }
    int32_t Carried(int32_t item) const { return data.player.rucksack.CountItem(item); }
    std::vector<int32_t>& Said() { return kitTalk->messages; }
    static std::string TextureOn(const CRUIBaseObj& window, int node)
    {
        const pel::CBone* bone = window.GetModel()->GetNode(static_cast<size_t>(node));
        const pel::CTexture* texture = bone->m_meshes.front()->m_material->m_textures.front().texture;
        return texture != nullptr ? texture->m_name : std::string{};
    }

    std::vector<std::unique_ptr<pel::CTexture>> textures;
    CShopWoodCutterScene* shop = nullptr;
};

} // namespace woodcuttertest
