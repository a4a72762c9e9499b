/*
 * Checks the ball, the basket and the hill top, which sit on top of records owned by the caller.
 * The ball and basket tests change an object, end its life in an inner block and then read the
 * record to see what was stored. Three global hooks are involved: the field object registry, the
 * ball carrier query and the background task. The fixture resets the first two, while the hill top
 * test sets and clears the background itself.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "objectfixture.h"
#include "rules/map/mapprops.h"
#include "rules/state/farmmaindata.h"

namespace objecttest {
namespace {

using FARMMAIN::BallPosition;
using FARMMAIN::MapLocation;
using FARMMAIN::MAP::BallObject;
using FARMMAIN::MAP::BasketObject;
using FARMMAIN::MAP::MapObject;
using FARMMAIN::MAP::TopHillObject;

// A manager whose dog slot 53 holds `dog`.
class DogManager : public ShowingManager {
public:
    using ShowingManager::ShowingManager;
    // Replaces the inherited lookup completely, so slot 115 gives null here and requests are not
    // logged in asked.
    MapObject* GetObject(int index) override { return index == 53 ? dog : nullptr; }
    MapObject* dog = nullptr;
};

// Stands in for the field object registry and turns ball calls into text, so tests can compare
// both the calls and their order.
class BallLog : public CObjMng {
public:
    void ReleaseBall() override { log.push_back("release"); }
    void SpawnBall(int mapId, const WorldPos& at, const WorldPos&) override
    {
        // Logs just the map id and the whole part of y; x and the second vector are left out of
        // the entry.
        log.push_back("spawn " + std::to_string(mapId) + " " + std::to_string(static_cast<int>(at.y)));
    }
    std::vector<std::string> log;
};

// The destructor body runs before the objects member is destroyed, so the global pointer is
// cleared while its target still exists. Resetting the carrier query keeps one test's lambda from
// answering in the next.
class PropTest : public ::testing::Test {
protected:
    PropTest() { CObjMng::SetInstance(&objects); }
    ~PropTest() override
    {
        CObjMng::SetInstance(nullptr);
        FARMMAIN::MAP::SetBallCarrierQuery(nullptr);
    }
    BallLog objects;
};

TEST_F(PropTest, AThrowSetsDistanceHeightAndMoving)
{
    ShowingManager manager(2);
    BallPosition record{2, 40, 50};
    BallObject ball(&manager, &record);
    EXPECT_FALSE(ball.IsMoving());
    EXPECT_EQ(ball.GetAnimation(), 49);
    ball.StartThrow(3);
    EXPECT_TRUE(ball.IsMoving());
    // In 16.16 fixed point these are 21 pixels of distance and 3 pixels of height.
    EXPECT_EQ(ball.GetThrowDistance(), 0x150000);
    EXPECT_EQ(ball.GetThrowHeight(), 0x30000);
    EXPECT_EQ(ball.GetThrowDirection(), 3);
    ball.StopMoving();
    EXPECT_FALSE(ball.IsMoving());
}

TEST_F(PropTest, ABallBuiltWhileADogHoldsItStartsCarried)
{
    DogManager manager(2);
    TestCharacter dog(&manager, MapLocation{2, 70.0f, 80.0f, 2}, 868);
    manager.dog = &dog;
    // Both parts are needed for a carried start: a dog in slot 53 and a query that says it holds
    // the ball.
    FARMMAIN::MAP::SetBallCarrierQuery([](const MapObject&) { return true; });
    BallPosition record{2, 10, 10};
    {
        BallObject ball(&manager, &record);
        EXPECT_TRUE(ball.IsCarried());
        // Base 29 belongs to the dog's animation 868, and the dog's direction 2 is added to it.
        // The position also comes from the dog, hence x 70 and not the record's 10.
        EXPECT_EQ(ball.GetAnimation(), 2 + 29);
        EXPECT_EQ(ball.GetPixelX(), 70);
        EXPECT_EQ(objects.log, std::vector<std::string>{"release"});
        ball.Drop();
        EXPECT_FALSE(ball.IsCarried());
        EXPECT_EQ(ball.GetAnimation(), 49);
        EXPECT_EQ(objects.log.back(), "spawn 2 3");
    }
    EXPECT_EQ(record.x, 70) << "written back";

    // The dog still stands in slot 53, so the missing query alone makes the difference here.
    FARMMAIN::MAP::SetBallCarrierQuery(nullptr);
    BallObject lying(&manager, &record);
    EXPECT_FALSE(lying.IsCarried()) << "no dog answers without the query";
}

TEST_F(PropTest, BallBasesFollowTheDogsAnimation)
{
    // From 864 to 880 both columns climb in steps of 4, but 921 and 925 give 45 and 21, so a
    // single offset can't replace the mapping.
    const std::pair<int32_t, uint16_t> bases[] = {{864, 25}, {868, 29}, {872, 33}, {876, 37},
                                                  {880, 41}, {921, 45}, {925, 21}};
    for (const auto& [dog, base] : bases) {
        EXPECT_EQ(BallObject::BallBase(dog), base) << dog;
    }
    ShowingManager manager(2);
    BallPosition record{2, 0, 0};
    BallObject ball(&manager, &record);
    ball.AttachToDog(5, 6, 880, 1);
    // 880 maps to base 41 and direction 1 makes 42; below, 864 maps to 25 and direction 3 makes
    // 28.
    EXPECT_EQ(ball.GetAnimation(), 42);
    ball.SetCarriedAnimation(864, 3);
    EXPECT_EQ(ball.GetAnimation(), 28);
}

TEST_F(PropTest, TheBasketTakesEntriesAndFlashesWhileShown)
{
    ShowingManager manager(2);
    FARMMAIN::PlacedRecord record;
    record.SetPosition({2, 30, 40});
    {
        BasketObject basket(&manager, &record);
        // The flash counter lives in the display, so the display has to exist before PutIn for the
        // flash to be seen.
        basket.RefreshDisplay();
        basket.PutIn(FARMMAIN::ItemRecord::FromItemId(1));
        EXPECT_EQ(record.GetCount(), 1);
        auto* display = static_cast<BasketObject::DisplayObject*>(basket.GetDisplay());
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->GetFlash(), 10);
        basket.Update(nullptr);
        EXPECT_EQ(display->GetFlash(), 9);
        const FARMMAIN::MAP::MapRect r = basket.GetRectSmall();
        // The small rectangle reaches 7 pixels left of x 30 and 5 below y 40.
        EXPECT_EQ(r.left, 23);
        EXPECT_EQ(r.bottom, 45);
        basket.SetPosition(2, 31, 41);
    }
    EXPECT_EQ(record.GetPosition().x, 31);
}

// Logs the model indices asked for and returns no model, so the test can tell "not asked" from
// "asked and got nothing".
class SkyBackground : public CTaskBG {
public:
    int GetModelCount() const override { return 3; }
    CAppModel* ModelAt(int index) override
    {
        asked.push_back(index);
        return nullptr;
    }
    std::vector<int> asked;
};

TEST_F(PropTest, TheHillTopIsDoneWhenNotShown)
{
    FARMMAIN::EventRecord events;
    SkyBackground background;
    CTaskBG::SetInstance(&background);
    ShowingManager elsewhere(2);
    TopHillObject hidden(&elsewhere, &events);
    hidden.RefreshDisplay();
    EXPECT_EQ(hidden.GetMapId(), 8);
    hidden.PlayTopHillAnimation();
    EXPECT_TRUE(background.asked.empty());
    EXPECT_TRUE(hidden.IsTopHillAnimationDone());
    EXPECT_TRUE(background.asked.empty());

    ShowingManager hill(8);
    TopHillObject shown(&hill, &events);
    shown.RefreshDisplay();
    shown.PlayTopHillAnimation();
    // Index 2 is the last of the three models. A null model counts as a finished animation, so a
    // caller waiting for the end is not left hanging.
    EXPECT_EQ(background.asked, std::vector<int>{2});
    EXPECT_TRUE(shown.IsTopHillAnimationDone());
    EXPECT_FALSE(shown.HasTopHillSprites());
    CTaskBG::SetInstance(nullptr);
}

} // namespace
} // namespace objecttest
