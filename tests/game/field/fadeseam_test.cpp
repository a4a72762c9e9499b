/*
 * Checks that the fade's view of the main game follows the CTaskMainGame instance as it is set and
 * cleared.
 */
#include <gtest/gtest.h>

#include "game/field/ctaskmaingame.h"
#include "render/fade/ctaskfade.h"

namespace {

TEST(MainGameFadeSeam, TheFadeSeesTheMainGameTask)
{
    CTaskMainGame game;
    CTaskMainGame::SetInstance(nullptr);
    EXPECT_FALSE(pel::FadeSeesMainGame());
    CTaskMainGame::SetInstance(&game);
    EXPECT_TRUE(pel::FadeSeesMainGame());
    CTaskMainGame::SetInstance(nullptr);
}

} // namespace
