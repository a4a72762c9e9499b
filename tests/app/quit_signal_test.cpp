// The game program stopped from outside: a quit signal takes the ordered
// shutdown, as closing the window does, and the system save is written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ownxserver.h"

namespace {

namespace fs = std::filesystem;

// A run of the game with no content, in a folder of its own; stderr is
// read back so the signal can wait for start-up to begin.
class GameRun {
public:
    explicit GameRun(const fs::path& home, const std::string& display = {})
    {
        int fds[2];
        if (::pipe(fds) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(fds[1], 2);
            ::close(fds[0]);
            ::close(fds[1]);
            if (::chdir(home.c_str()) != 0) ::_exit(126);
            ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent", 1);
            // Under the leak checker: SDL keeps a small block per thread it
            // did not start and never frees it; that is SDL's, not ours.
            const std::string lsan = std::string(std::getenv("LSAN_OPTIONS") ? std::getenv("LSAN_OPTIONS") : "") +
                                     ":suppressions=" + (home / "lsan.supp").string();
            ::setenv("LSAN_OPTIONS", lsan.c_str(), 1);
            if (display.empty()) {
                ::unsetenv("DISPLAY");
                ::unsetenv("WAYLAND_DISPLAY");
                ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            } else {
                ::setenv("DISPLAY", display.c_str(), 1);
                ::setenv("SDL_VIDEODRIVER", "x11", 1);
            }
            // The signal path, not the GPU: with no Vulkan driver the game
            // draws headless in its X window. The CPU driver leaves blocks
            // behind at unload that the leak checker cannot place, and the
            // present path has tests of its own.
            ::setenv("VK_ICD_FILENAMES", "/nonexistent.json", 1);
            ::setenv("VK_DRIVER_FILES", "/nonexistent.json", 1);
            ::execl(PEL_GAME_BINARY, PEL_GAME_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        m_err = fds[0];
    }
    ~GameRun()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_err >= 0) ::close(m_err);
    }

    // Reads stderr until `text` shows or the child ends; false on neither
    // within a minute.
    bool WaitFor(const std::string& text)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_text.find(text) == std::string::npos) {
            if (!ReadSome(end)) return false;
        }
        return true;
    }

    // Drains stderr to the end and reaps the child: its wait status, or -1
    // when it did not end within a minute.
    int Finish()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ReadSome(end)) {
        }
        int status = -1;
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return status;
            }
            ::usleep(10000);
        }
        return -1;
    }

    pid_t Pid() const { return m_pid; }
    const std::string& Text() const { return m_text; }

private:
    bool ReadSome(std::chrono::steady_clock::time_point end)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (m_err < 0 || left.count() <= 0) return false;
        pollfd p{m_err, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(m_err, buf, sizeof buf);
        if (n <= 0) return false;
        m_text.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_err = -1;
    std::string m_text;
};

class QuitSignalTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pel_quitsignal_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_home = pattern;
        std::ofstream(m_home / "lsan.supp") << "leak:libSDL2\n";
        // An empty content folder where the user's goes: the run goes on.
        fs::create_directories(m_home / "data" / "KVELDAR" / "disc_test");
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }

    // Runs until start-up has begun, sends the signal and checks the end.
    void RunAndStop(const std::string& display)
    {
        GameRun run(m_home, display);
        ASSERT_GT(run.Pid(), 0);
        // Printed by the game thread, after the window is up.
        ASSERT_TRUE(run.WaitFor("start-up: content is read from")) << run.Text();
        ASSERT_EQ(::kill(run.Pid(), GetParam()), 0);
        const int status = run.Finish();
        ASSERT_NE(status, -1) << "the game did not end\n" << run.Text();
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << run.Text();
        }
        EXPECT_TRUE(fs::exists(m_home / "data/KVELDAR/0000000000000000/SystemSave")) << run.Text();
    }

    fs::path m_home;
};

TEST_P(QuitSignalTest, HeadlessRunShutsDownInOrder) { RunAndStop({}); }

// With no content anywhere and no display for the error box, the run says
// so in its log and stays up, as a headless run does, until stopped; it
// then ends the ordered way, like any other run.
TEST_P(QuitSignalTest, HeadlessRunWithoutContentWaitsAndShutsDownInOrder)
{
    fs::remove_all(m_home / "data" / "KVELDAR");
    GameRun run(m_home);
    ASSERT_GT(run.Pid(), 0);
    ASSERT_TRUE(run.WaitFor("start-up: no game content found")) << run.Text();
    ::usleep(200000);
    ASSERT_EQ(::waitpid(run.Pid(), nullptr, WNOHANG), 0) << "it ended by itself\n" << run.Text();
    ASSERT_EQ(::kill(run.Pid(), GetParam()), 0);
    const int status = run.Finish();
    ASSERT_NE(status, -1) << "the game did not end\n" << run.Text();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.Text();
}

TEST_P(QuitSignalTest, RunUnderXShutsDownInOrder)
{
    testsupport::OwnXServer server;
    std::string why;
    if (!server.Start(why)) GTEST_SKIP() << "no X server: " << why;
    RunAndStop(server.display);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Term" : "Int");
                         });

} // namespace
