#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/talk/cmessage.h"
#include "message/msgbuilder.h"
#include "storage/arc/carcmng.h"
#include "storage/content/content_fixture.h"
#include "sys/base/log.h"

namespace talktest {

// The group file of "Hi" and "" (count 2).
inline std::vector<uint8_t> HiGroupFile()
{
    return {0x08, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x48, 0x00, 0x69, 0x00, 0x00, 0x00, 0x00, 0x00};
}

// Message archives in a fresh loose-file root, an archive manager, and the
// log lines of the store.
class MessageArchiveTest : public content_test::ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        pel::CreateArcMng();
        {
            std::lock_guard<std::mutex> lock(s_mutex);
            s_lines.clear();
        }
        pel::log::SetCapture([](const char* tag, const char* text) {
            std::lock_guard<std::mutex> lock(s_mutex);
            s_lines.push_back(std::string(tag) + ": " + text);
        });
    }
    void TearDown() override
    {
        pel::log::SetCapture(nullptr);
        ContentTest::TearDown();
    }

    // Writes the archive of `language` where the resource path mapping
    // finds it.
    void WriteArchive(int language, const std::map<int, std::vector<uint8_t>>& groups)
    {
        std::vector<uint8_t> lzs;
        ASSERT_TRUE(pel::tools::BuildMessageArchive(groups, lzs));
        content_test::WriteBytes(m_loose / CMessage::ArchiveName(language), lzs);
    }

    // Runs the archive manager until the store's loader is done, without
    // asking the store.
    static void PumpLoaders()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (!pel::CArcMng::GetInstance()->IsAllLoaded() && std::chrono::steady_clock::now() < end);
        pel::CArcMng::GetInstance()->Update();
    }

    // The start-up wait: the manager's update until the store is ready.
    static bool WaitReady(CMessage& store)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!store.IsReady()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static std::vector<std::string> StoreLines()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        std::vector<std::string> out;
        for (const std::string& line : s_lines) {
            if (line.rfind("CMessage: ", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    static inline std::mutex s_mutex;
    static inline std::vector<std::string> s_lines;
};

} // namespace talktest
