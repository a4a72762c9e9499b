/*
 * Points the process-wide settings that the application system reads at start-up to test values,
 * and puts them back after each test so that none leaks into the next.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/talk/cmessage.h"
#include "storage/savefile/savefolder.h"
#include "sys/appsystem/cpelappsystem.h"

namespace appsystem_test {

// A private save folder, short start-up limits and a fixed random seed;
// the application system is made by each test.
class AppSystemFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/pel_appsystem_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        pel::SetSaveFolderOverride(m_dir);
        CPelAppSystem::StartupLimits limits;
        limits.messageWaitMs = 100;
        limits.slotReadMs = 500;
        CPelAppSystem::SetStartupLimits(limits);
        // Each test gets a new counter, so the first draws are 1, 2, 3 and so on.
        CPelAppSystem::SetEntropySource([n = 0u]() mutable { return ++n; });
    }
    void TearDown() override
    {
        CPelAppSystem::SetEntropySource(nullptr);
        CPelAppSystem::SetStartupLimits({});
        pel::SetSaveReadHook(nullptr);
        pel::SetSaveFolderOverride("");
        delete CMessage::GetInstance();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string m_dir;
};

} // namespace appsystem_test
