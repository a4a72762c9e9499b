/*
 * Tests that a fault on an engine thread writes a crash report and still ends the process by its
 * signal. A death test crashes a child process; the parent then looks for exactly one report in a
 * fresh folder and checks its text for the signal, the thread's name and a backtrace.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "sys/crash/crashreport.h"
#include "sys/thread/cthreadbase.h"

namespace {

namespace fs = std::filesystem;

// raise signals the calling thread, so the fault belongs to CrashProbe, whose name the report must
// hold.
void RaiseOnThisThread(int, void*) { ::raise(SIGSEGV); }

// In the child: a named engine thread faults.
void CrashOnAThread(const std::string& folder)
{
    pel::InstallCrashHandler(folder);
    pel::CThreadBase thread;
    thread.Create("CrashProbe", &RaiseOnThisThread, 0, 0);
    thread.Start(0, nullptr);
    thread.Join();
}

TEST(CrashReport, FileNameFollowsThePattern)
{
    EXPECT_EQ(pel::CrashReportFileName(2026, 3, 7, 9, 5, 1), "Clash_2026_03_07_09_05_01.dmp");
}

TEST(CrashReport, SegfaultOnAThreadWritesTheReportAndEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test runs this body again in a re-executed child; the
    // folder is handed down through the environment.
    if (std::getenv("PEL_CRASH_TEST_DIR") == nullptr) {
        // The process id keeps separate runs apart, and the folder must start empty because the
        // reports in it are counted later.
        const fs::path fresh = fs::temp_directory_path() / ("pel_crash_" + std::to_string(::getpid()));
        fs::remove_all(fresh);
        fs::create_directories(fresh);
        ::setenv("PEL_CRASH_TEST_DIR", fresh.c_str(), 1);
    }
    const fs::path dir = std::getenv("PEL_CRASH_TEST_DIR");

    EXPECT_EXIT(CrashOnAThread(dir.string()), ::testing::KilledBySignal(SIGSEGV), "crash: report written");

    std::vector<fs::path> reports;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("Clash_", 0) == 0 && e.path().extension() == ".dmp") reports.push_back(e.path());
    }
    ASSERT_EQ(reports.size(), 1u);
    // The time in the name varies, but its fields are zero-padded, so the length is fixed.
    EXPECT_EQ(reports[0].filename().string().size(), std::string("Clash_2026_03_07_09_05_01.dmp").size());
    std::ifstream in(reports[0]);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    EXPECT_NE(text.find("signal: 11 SIGSEGV"), std::string::npos) << text;
    EXPECT_NE(text.find("thread: CrashProbe"), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace:\n"), std::string::npos) << text;
    // The header is 11 characters long, so at least two more must follow it.
    EXPECT_GT(text.size(), text.find("backtrace:\n") + 12) << "no frames";
    fs::remove_all(dir);
    ::unsetenv("PEL_CRASH_TEST_DIR");
}

} // namespace
