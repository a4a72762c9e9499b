/*
 * Covers the main scene on its own, built straight from a record with no driver or entry process.
 * The scene owns the record and a player who refers to it, and publishes itself as the current
 * instance while it lives. The tests also fix its starting values and the order in which queued
 * scripts come out. Because the instance is shared by the whole program, each test must let its
 * scenes go before the next one starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/scenes/farmmain.h"

using FARMMAIN::FarmMain;
using FARMMAIN::FarmMainData;
using FARMMAIN::ScriptQueueEntry;

namespace {

TEST(FarmMainTest, PublishesItselfWhileItLives)
{
    EXPECT_EQ(FarmMain::GetInstance(), nullptr);
    auto first = std::make_unique<FarmMain>(std::make_unique<FarmMainData>());
    EXPECT_EQ(FarmMain::GetInstance(), first.get());
    // A loaded game builds its scene before the old one goes.
    auto second = std::make_unique<FarmMain>(std::make_unique<FarmMainData>());
    EXPECT_EQ(FarmMain::GetInstance(), second.get());
    // The older scene may clear the pointer only if it still names that scene, otherwise loading a
    // game would end with none published.
    first.reset();
    EXPECT_EQ(FarmMain::GetInstance(), second.get());
    second.reset();
    EXPECT_EQ(FarmMain::GetInstance(), nullptr);
}

TEST(FarmMainTest, OwnsTheRecordAndThePlayer)
{
    auto data = std::make_unique<FarmMainData>();
    // Kept to show that the scene holds this very record and not a copy, and that the player
    // refers to the same one.
    FarmMainData* raw = data.get();
    FarmMain main(std::move(data));
    EXPECT_EQ(main.GetFarmMainData(), raw);
    EXPECT_EQ(main.GetPlayer().GetFarmMainData(), raw);
    EXPECT_EQ(main.GetPlayer().GetState(), 0);
    EXPECT_EQ(main.GetPlayer().GetMapScene(), nullptr);
    EXPECT_EQ(main.Run(), nullptr);

    // Without a record the scene makes an empty one of its own, so its users and the player need
    // not expect null.
    FarmMain fresh(nullptr);
    ASSERT_NE(fresh.GetFarmMainData(), nullptr);
    EXPECT_EQ(fresh.GetPlayer().GetFarmMainData(), fresh.GetFarmMainData());
}

TEST(FarmMainTest, StartsWithNothingNotedOrRemembered)
{
    FarmMain main(std::make_unique<FarmMainData>());
    EXPECT_EQ(main.GetNotedItem(), FARMMAIN::kItemNone);
    EXPECT_EQ(main.GetRememberedMap().flag, 0);
    // No bed yet: the house at six.
    EXPECT_EQ(main.GetRememberedMap().mapId, 30);
    EXPECT_EQ(main.GetRememberedMap().hour, 6);
    main.SetNotedItem(17);
    // The fields are the flag, the map, the hour and the minute, in that order.
    main.SetRememberedMap({1, 12, 22, 40});
    EXPECT_EQ(main.GetNotedItem(), 17);
    EXPECT_EQ(main.GetRememberedMap().mapId, 12);
    EXPECT_EQ(main.GetRememberedMap().minute, 40);
}

TEST(FarmMainTest, TemporaryCharacterSlotsStartEmpty)
{
    FarmMain main(std::make_unique<FarmMainData>());
    for (int i = 0; i < FarmMain::kTemporaryCharacterCount; ++i) {
        const FARMMAIN::TemporaryCharacterSlot* slot = main.GetTemporaryCharacterSlot(i);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->mapId, FARMMAIN::kMapNone);
        EXPECT_EQ(slot->x, 0.0f);
        EXPECT_EQ(slot->talkId, 0);
    }
    // An index past either end gives null and does not read outside the slots.
    EXPECT_EQ(main.GetTemporaryCharacterSlot(4), nullptr);
    EXPECT_EQ(main.GetTemporaryCharacterSlot(-1), nullptr);
}

TEST(FarmMainTest, ScriptQueuesDrainInQueueOrder)
{
    FarmMain main(std::make_unique<FarmMainData>());
    // The scripts are queued out of order on purpose. Lower queue numbers are drained first, and
    // within a queue the older entry comes first: 0, then 1 and 2 from queue 1, then 5 from queue
    // 2.
    main.QueueScript({5, 50}, 2);
    main.QueueScript({1, 10}, 1);
    main.QueueScript({2, 20}, 1);
    // There are no queues 3 and -1, so these two entries are dropped and must not turn up in the
    // drained order.
    main.QueueScript({9, 90}, 3);
    main.QueueScript({9, 91}, -1);
    main.QueueScript({0, 0}, 0);
    EXPECT_EQ(main.GetScriptQueue(1).size(), 2u);
    // Asking for a queue that does not exist gives an empty one.
    EXPECT_TRUE(main.GetScriptQueue(3).empty());

    std::vector<ScriptQueueEntry> order;
    ScriptQueueEntry e;
    while (main.TakeQueuedScript(e)) {
        order.push_back(e);
    }
    const std::vector<ScriptQueueEntry> want = {{0, 0}, {1, 10}, {2, 20}, {5, 50}};
    EXPECT_EQ(order, want);
    // Once everything is drained, a further call has to go on returning false.
    EXPECT_FALSE(main.TakeQueuedScript(e));
}

} // namespace
