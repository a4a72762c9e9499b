#include <gtest/gtest.h>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "render/fade/ctaskfade.h"

namespace {

TEST(CharaFadeCentre, TheWipeFindsTheActivePlayersRoot)
{
    Eigen::Vector3f root(9, 9, 9);
    EXPECT_FALSE(pel::FadePlayerRoot(root)) << "no manager";
    CCharaMng mng;
    EXPECT_FALSE(pel::FadePlayerRoot(root)) << "no player";
    CPlayer player;
    player.SetPosition(CharaVector{1.0f, 2.0f, 3.0f, 1.0f});
    mng.SetActivePlayer(&player);
    ASSERT_TRUE(pel::FadePlayerRoot(root));
    EXPECT_EQ(root, Eigen::Vector3f(1.0f, 2.0f, 3.0f));
    mng.SetActivePlayer(nullptr);
}

} // namespace
