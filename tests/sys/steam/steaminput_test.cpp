/*
 * Checks that GetSteamInputType(0) follows the pad type set in the shared test controls between
 * StartSteam and ShutdownSteam, and is 0 before a type is set and after the shutdown.
 */
#include <gtest/gtest.h>

#include "sys/steam/steamclient.h"
#include "sys/steam/steamservices.h"

namespace {

TEST(SteamInputType, TheTestSettingIsThePadTypeWhileTheServicesRun)
{
    namespace sc = pel::steamclient;
    sc::GetTestControls() = sc::TestControls{};
    pel::StartSteam("KVELDAR");
    EXPECT_EQ(pel::GetSteamInputType(0), 0);
    for (int type : {1, 3, 5}) {
        sc::GetTestControls().inputType = type;
        EXPECT_EQ(pel::GetSteamInputType(0), type);
    }
    pel::ShutdownSteam();
    EXPECT_EQ(pel::GetSteamInputType(0), 0) << "nothing without the services";
    sc::GetTestControls() = sc::TestControls{};
}

} // namespace
