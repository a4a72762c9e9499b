/*
 * Checks where a name from the name input is stored and which prompt each kind of request gets. A
 * request is a kind and a slot, and StoreNameInput reaches the farm record through the live game
 * the fixture sets up, answering false when it finds no fitting target. The tests go through the
 * animals and the farm, then the player, the child and the horse, and last the case without a main
 * game.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/title/nameinput.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "ui/gamestateview.h"

namespace nameinputtest {

// A record with a cow in barn slot 0, a sheep in slot 1, a hen in coop
// slot 0 and a rabbit in slot 1, behind the live view, with a main game.
class NameStoreTest : public ::testing::Test {
protected:
    // Barn and coop each number their animals from 0 whatever their kind, so the asserted slots
    // tell the tests which animal sits where. fixedCallName starts at 1 so that its clearing can
    // be seen.
    void SetUp() override
    {
        ASSERT_EQ(data.farm.barn.AddCow(FARMMAIN::AnimalRecord{}), 0);
        ASSERT_EQ(data.farm.barn.AddSheep(FARMMAIN::AnimalRecord{}), 1);
        ASSERT_EQ(data.farm.coop.AddHen(FARMMAIN::AnimalRecord{}), 0);
        ASSERT_EQ(data.farm.coop.AddRabbit(FARMMAIN::AnimalRecord{}), 1);
        data.player.fixedCallName = 1;
        SetGameStateView(&view);
        game.emplace(&data);
        CTaskMainGame::SetInstance(&mainGame);
    }
    // Taken down in the reverse order of the set-up, so no global pointer is left to a member
    // about to be destroyed.
    void TearDown() override
    {
        CTaskMainGame::SetInstance(nullptr);
        game.reset();
        SetGameStateView(nullptr);
    }

    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    std::optional<FARMMAIN::ScopedLiveGame> game;
    CTaskMainGame mainGame;
};

// Kinds 2 and 6 both name a sheep. A slot holding another kind of animal, a slot of 99 or -1, and
// a kind of 12 or -1 all refuse the name, and the target read in those rows must keep its old one.
TEST_F(NameStoreTest, EachKindNamesItsOwnTargetOnly)
{
    using Data = FARMMAIN::FarmMainData;
    struct Case {
        int32_t kind;
        int32_t slot;
        bool stored;
        std::function<std::u16string(Data&)> target;
    };
    const auto cow = [](Data& d) { return d.farm.barn.GetCow(0)->GetName(); };
    const auto sheep = [](Data& d) { return d.farm.barn.GetSheep(1)->GetName(); };
    const auto hen = [](Data& d) { return d.farm.coop.GetHen(0)->GetName(); };
    const auto rabbit = [](Data& d) { return d.farm.coop.GetRabbit(1)->GetName(); };
    const auto farm = [](Data& d) { return d.farm.farmName.Get(); };
    const std::vector<Case> cases = {
        {1, 0, true, cow},    {2, 1, true, sheep},   {6, 1, true, sheep}, {2, 0, false, cow},
        {1, 1, false, sheep}, {3, 0, true, hen},     {7, 1, true, rabbit}, {3, 1, false, rabbit},
        {7, 0, false, hen},   {1, 99, false, cow},   {3, -1, false, hen}, {8, 0, true, farm},
        {12, 0, false, farm}, {-1, 0, false, farm},
    };
    for (const Case& c : cases) {
        // Each row starts from the same record. The target functions take a record they may
        // change, so the old name is read from a second copy and not from the constant one.
        const Data before = data;
        Data fresh = before;
        const std::u16string untouched = c.target(fresh);
        EXPECT_EQ(StoreNameInput({c.kind, c.slot}, u"Daisy"), c.stored) << c.kind << " " << c.slot;
        EXPECT_EQ(c.target(data), c.stored ? u"Daisy" : untouched) << c.kind << " " << c.slot;
        data = before;
    }
}

// The child and the horse refuse a name until their presence flag is set; the same call then
// succeeds. Naming the player also clears fixedCallName, so the typed name is the one in use.
TEST_F(NameStoreTest, ThePlayerTheChildAndTheWaitingHorse)
{
    EXPECT_TRUE(StoreNameInput({5, 0}, u"Ann"));
    EXPECT_EQ(data.player.GetCallName(), u"Ann");
    EXPECT_EQ(data.player.GetCallNameString(), u"Ann");
    EXPECT_EQ(data.player.fixedCallName, 0);

    EXPECT_FALSE(StoreNameInput({4, 0}, u"Kit"));
    data.villagers.childPresent = 1;
    EXPECT_TRUE(StoreNameInput({4, 0}, u"Kit"));
    EXPECT_EQ(data.villagers.GetChildRecord()->GetName(), u"Kit");

    EXPECT_FALSE(StoreNameInput({0, 0}, u"Star"));
    data.farm.horsePresent = 1;
    EXPECT_TRUE(StoreNameInput({0, 0}, u"Star"));
    EXPECT_EQ(data.farm.GetHorse()->GetName(), u"Star");
}

// The record and the live view are still there, and only the main game is missing.
TEST_F(NameStoreTest, NothingIsStoredWithoutAMainGame)
{
    CTaskMainGame::SetInstance(nullptr);
    const std::u16string farm = data.farm.farmName.Get();
    EXPECT_FALSE(StoreNameInput({8, 0}, u"Hill"));
    EXPECT_EQ(data.farm.farmName.Get(), farm);
}

// Kinds 0 to 8 have their own entry. Those on either side of the table, such as 9 and -1, get 5,
// the same value as kind 0.
TEST(NameInputKinds, FieldKindsAndTheAnimalPromptForUnknownKinds)
{
    const std::vector<int32_t> expected{5, 27, 43, 75, 91, 93, 59, 83, 4};
    for (int32_t kind = 0; kind < 9; ++kind) EXPECT_EQ(NameInputFieldKind(kind), expected[size_t(kind)]) << kind;
    for (int32_t kind : {9, 12, -1, -100}) EXPECT_EQ(NameInputFieldKind(kind), 5) << kind;
}

} // namespace nameinputtest
