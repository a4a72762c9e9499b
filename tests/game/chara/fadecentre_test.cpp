/*
 * Checks that the fade's lookup of the player's position fails without a manager or a player and
 * otherwise gives that position.
 */
#include <gtest/gtest.h>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "render/fade/ctaskfade.h"
#include "spawnplayer.h"

namespace {

TEST(CharaFadeCentre, TheWipeFindsTheActivePlayersRoot)
{
    // Differs from the expected position, so an untouched result would show.
    Eigen::Vector3f root(9, 9, 9);
    EXPECT_FALSE(pel::FadePlayerRoot(root)) << "no manager";
    CCharaMng mng;
    EXPECT_FALSE(pel::FadePlayerRoot(root)) << "no player";
    CPlayer* player = charatest::SpawnPlayer(&mng);
    player->SetPosition(CharaVector{1.0f, 2.0f, 3.0f, 1.0f});
    ASSERT_TRUE(pel::FadePlayerRoot(root));
    EXPECT_EQ(root, Eigen::Vector3f(1.0f, 2.0f, 3.0f));
}

} // namespace
