// The diary's slot requests through the main game seam: with and without
// a main game task.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "storage/playdata/cplaydata.h"

namespace {

// Answers every save as successful and writes down each call, with its slot where it has one, so
// that order and arguments can be compared together.
class SlotCallsGame : public CTaskMainGame {
public:
    bool SaveToSlot(int32_t slot) override
    {
        calls.push_back("save " + std::to_string(slot));
        return true;
    }
    void SetLoadSlot(int slot) override { calls.push_back("load slot " + std::to_string(slot)); }
    void RestartFromSlot() override { calls.push_back("restart"); }
    std::vector<std::string> calls;
};

TEST(SaveSlotSeam, WithoutAMainGameOnlyTheProfileChanges)
{
    CPlaydata playdata;
    CTaskMainGame::SetInstance(nullptr);
    playdata.Profile().newGame = 1;
    EXPECT_FALSE(SaveGameToSlot(4)) << "nothing saved";
    EXPECT_EQ(playdata.Profile().currentSlot, 0) << "a slot not written does not become the current one";
    EXPECT_EQ(playdata.Profile().newGame, 1);
    // Selecting needs no main game: the slot and the newGame mark change in the profile itself.
    SelectSaveSlot(6);
    EXPECT_EQ(playdata.Profile().currentSlot, 6);
    EXPECT_EQ(playdata.Profile().newGame, 0);
    // With no instance set there is nothing to restart, and the call only has to return.
    ResetMainGameState();
}

class RefusingGame : public CTaskMainGame {
public:
    bool SaveToSlot(int32_t) override { return false; }
};

TEST(SaveSlotSeam, ARefusedSaveIsAnsweredAndLeavesTheCurrentSlot)
{
    CPlaydata playdata;
    RefusingGame game;
    CTaskMainGame::SetInstance(&game);
    // Slot 2 differs from the refused slot 6, so a slot stored despite the refusal would show.
    playdata.Profile().currentSlot = 2;
    EXPECT_FALSE(SaveGameToSlot(6));
    EXPECT_EQ(playdata.Profile().currentSlot, 2);
    CTaskMainGame::SetInstance(nullptr);
}

TEST(SaveSlotSeam, TheMainGameSavesSelectsAndRestarts)
{
    CPlaydata playdata;
    SlotCallsGame game;
    CTaskMainGame::SetInstance(&game);
    SaveGameToSlot(5);
    SelectSaveSlot(3);
    ResetMainGameState();
    // The game is a local, so the instance pointer is cleared before it goes out of scope.
    CTaskMainGame::SetInstance(nullptr);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"save 5", "load slot 3", "restart"}));
    // The later selection of 3 stands at the end, not the saved slot 5.
    EXPECT_EQ(playdata.Profile().currentSlot, 3);
}

} // namespace
