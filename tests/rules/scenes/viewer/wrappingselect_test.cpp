/*
 * Plays the wrapping selection with scripted keys and judges it by the texts it asks for, its
 * sounds, its faces, the money and the wrap flags. The first test reaches the selection through a
 * script command on the field scene. The others start from a WrapRun: the game state is set up
 * first, then the face watch and the answer, and the keys last, since Press runs the scene.
 * Results are read afterwards from the game, the body and the driver's list of asked texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "rules/map/mapscene.h"
#include "rules/scenes/viewer/viewerdrive.h"
#include "rules/scenes/viewer/wrappingselectbody.h"
#include "rules/scenes/wrappingselect.h"
#include "rules/script/farm/farmfixture.h"
#include "sys/sound/soundids.h"

using FARMMAIN::ItemRecord;
using FARMMAIN::ToolSlot;
using FARMMAIN::WrappingSelect;
using namespace viewerdrive;
namespace WrapMap = FARMMAIN::MAP;

namespace {

using WrapBody = WrappingSelect::Implement;

// The frame callback keeps this, so a WrapRun must stay where it is once WatchFaces is called, and
// that call has to come before Press. A set is enough, as the tests ask whether a face was shown,
// not for how long.
struct WrapRun : DrivenViewer<WrappingSelect> {
    // Notes every face the body shows, frame by frame.
    void WatchFaces()
    {
        driver.OnFrame([this](int) {
            if (scene) {
                faces.insert(scene->GetBody().GetFace());
            }
        });
    }
    std::set<int32_t> faces;
};

// The ids must stand side by side: std::search finds {2, 3} in {1, 2, 3} but not in {2, 1, 3}.
bool AskedInOrder(const std::vector<uint32_t>& asked, const std::vector<uint32_t>& run)
{
    return std::search(asked.begin(), asked.end(), run.begin(), run.end()) != asked.end();
}

TEST(WrappingSelect, TheFieldsCommandBuildsTheSelectionAndBGoesBackToTheField)
{
    farmtest::FarmGame game;
    WrapMap::MapScene field(&game.Data());
    field.Run();
    {
        // The scripts exist for this block only: command 181 has to run inside it, while its
        // result is picked up afterwards by field.Step().
        const farmtest::ScopedScripts scripts({"call 181\nend"});
        ASSERT_TRUE(game.Player().StartScript(0, 0));
        game.Player().Run();
    }
    std::unique_ptr<SceneGenerator> handed = field.Step();
    ASSERT_NE(dynamic_cast<WrappingSelect::CustomGenerator*>(handed.get()), nullptr);

    // A plain item gives the selection something it could wrap, so the unchanged flag and balance
    // below mean something.
    game.Data().player.rucksack.AddItem(kFood, 1, false);
    const uint32_t balance = game.Data().money.GetBalance();
    scenetest::SceneDriver driver(2000);
    driver.Keys(KeyFrame(0), kPressB);
    const scenetest::SceneRun run = driver.RunGenerated(*handed);
    EXPECT_FALSE(run.stopped);
    const auto* back = dynamic_cast<const WrapMap::MapScene::CustomGenerator*>(run.generator.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStart().kind, 22);
    const std::vector<uint32_t>& asked = driver.Texts().asked;
    EXPECT_EQ(std::count(asked.begin(), asked.end(), WrapBody::kGoodbyeText), 1);
    EXPECT_EQ(game.Data().money.GetBalance(), balance);
    EXPECT_EQ(game.Data().player.rucksack.GetItemSlot(0).GetFlag(), 0);
}

TEST(WrappingSelect, ASmallRucksackShowsItsFourToolsAndTheOtherPlacesOnlyWarn)
{
    WrapRun v;
    // Each slot gets its own count, 1 to 4, so the loop below notices a tool shown in the wrong
    // place; slots 4 to 7 must read 0.
    for (int i = 0; i < 4; ++i) {
        *v.game.player.rucksack.EditToolSlot(i) = ToolSlot::Make(48 + i, i + 1);
    }
    // One kPressA on each of four places gives four warnings, with neither a refusal text nor the
    // question.
    v.Press({kPressDown, kPressA, kPressRight, kPressA, kPressRight, kPressA, kPressRight, kPressA});
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(v.scene->GetBody().GetLeftPage()->GetSlot(i).GetCount(), i < 4 ? static_cast<uint32_t>(i + 1) : 0u)
            << i;
    }
    EXPECT_EQ(v.Sounds(SE_WARNING), 4);
    EXPECT_EQ(v.Asked(WrapBody::kNotWrappable), 0);
    EXPECT_EQ(v.Asked(WrapBody::kYes), 0);
}

TEST(WrappingSelect, WhatMayNotBeWrappedIsRefusedWithItsTextAndFace)
{
    struct Case {
        const char* what;
        std::function<void(WrapRun&)> setup;
        std::vector<uint16_t> keys;
        uint32_t message;
        int32_t face;
    } const cases[] = {
        {"a wrapped item", [](WrapRun& v) { v.PutItem(0, kFood, 1, 1); }, {kPressR, kPressA},
         WrapBody::kNotWrappable, 67},
        {"special goods", [](WrapRun& v) { v.PutItem(0, kSpecialGoods); }, {kPressR, kPressA},
         WrapBody::kNotWrappable, 67},
        {"a held dog", [](WrapRun& v) { v.game.player.held.SetDog(); }, {kPressR, kPressUp, kPressA},
         WrapBody::kDogRefusal, 69},
        {"wrapped hands",
         [](WrapRun& v) { v.game.player.held.Set(ItemRecord::FromItemId(kFood), 1); },
         {kPressR, kPressUp, kPressA}, WrapBody::kNotWrappable, 67},
        {"a tool", [](WrapRun& v) { v.game.player.heldTool = ToolSlot::Make(1, 1); }, {kPressUp, kPressA},
         WrapBody::kNotWrappable, 67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new run for each case, so the counts of texts and sounds start from nothing.
        WrapRun v;
        c.setup(v);
        v.WatchFaces();
        // Read after the setup, because the wrapped item starts with flag 1 and has to keep it.
        const uint8_t flag = v.Item(0).GetFlag();
        v.Press(c.keys);
        EXPECT_EQ(v.Asked(c.message), 1);
        EXPECT_EQ(v.faces.count(c.face), 1u);
        EXPECT_EQ(v.Sounds(SE_WARNING), 1);
        EXPECT_EQ(v.Asked(WrapBody::kYes), 0) << "no question";
        EXPECT_EQ(v.Item(0).GetFlag(), flag);
        EXPECT_EQ(v.game.money.GetBalance(), 500u);
        EXPECT_EQ(v.Asked(WrapBody::kGoodbyeText), 1) << "browsing again before B";
    }
}

TEST(WrappingSelect, TheSecondAnswerKeepsTheItemAndBrowsingGoesOn)
{
    WrapRun v;
    v.PutItem(0, kFood);
    v.WatchFaces();
    // The 1 is the index of kPressA in the keys below, and the 2 picks the second answer.
    v.AnswerAfter(1, 2);
    const scenetest::SceneRun run = v.Press({kPressR, kPressA, 0, 0});
    EXPECT_TRUE(AskedInOrder(v.driver.Texts().asked, {WrapBody::kNo, WrapBody::kYes, WrapBody::kNo}));
    EXPECT_EQ(v.Asked(WrapBody::kKeptText), 1);
    EXPECT_EQ(v.Asked(WrapBody::kGoodbyeText), 1);
    EXPECT_EQ(v.Item(0).GetFlag(), 0);
    EXPECT_EQ(v.game.money.GetBalance(), 500u);
    EXPECT_EQ(run.generator.get(), v.given);
    EXPECT_EQ(v.faces.count(67), 1u);
    EXPECT_EQ(v.scene->GetBody().GetFace(), WrapBody::kNoFace) << "hidden before browsing";
}

TEST(WrappingSelect, TheFirstAnswerWrapsTakesTheFeeIfThereIsOneAndEnds)
{
    // The fee is 100: 500 becomes 400, but 99 cannot cover it and stays 99, and the item is
    // wrapped all the same.
    struct Case {
        const char* what;
        bool hands;
        uint32_t balance;
        uint32_t after;
    } const cases[] = {
        {"a slot", false, 500, 400}, {"a slot with 99", false, 99, 99}, {"the hands", true, 500, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WrapRun v;
        v.game.money.balance = c.balance;
        if (c.hands) {
            v.game.player.held.SetGoods(ItemRecord::FromItemId(kGoods));
        } else {
            v.PutItem(0, kFood);
        }
        // kPressA stands at index 2 in the keys for the hands and at index 1 in those for a slot.
        v.AnswerAfter(c.hands ? 2 : 1, 1);
        const scenetest::SceneRun run =
            c.hands ? v.Press({kPressR, kPressUp, kPressA, 0}, false) : v.Press({kPressR, kPressA, 0}, false);
        EXPECT_FALSE(run.stopped) << "the wrapping ends the scene";
        EXPECT_EQ(run.generator.get(), v.given);
        EXPECT_EQ(v.Asked(WrapBody::kWrappedText), 1);
        EXPECT_EQ(c.hands ? v.game.player.held.GetFlag() : v.Item(0).GetFlag(), 1);
        EXPECT_EQ(v.game.money.GetBalance(), c.after);
    }
}

} // namespace
