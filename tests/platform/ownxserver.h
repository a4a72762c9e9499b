#pragma once

// An X server of a test's own, for tests that need a real display, and the
// environment guard they set their display variables under.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace testsupport {

// An X server of the test's own. Xvfb picks a free display number itself
// (-displayfd) and writes it to the pipe, so parallel tests never collide.
class OwnXServer {
public:
    // The screen size, "WxH".
    explicit OwnXServer(std::string screen = "1280x1024") : m_screen(std::move(screen)) {}

    bool Start(std::string& why)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            why = "no pipe";
            return false;
        }
        m_pid = fork();
        if (m_pid < 0) {
            why = "cannot fork";
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        if (m_pid == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            const std::string screen = m_screen + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // Xvfb writes the number once it accepts connections.
        while (number.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
            char buf[32];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            number.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) {
            number.pop_back();
        }
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            why = "Xvfb did not start (is the xvfb package installed?)";
            Stop();
            return false;
        }
        display = ":" + number;
        return true;
    }

    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    ~OwnXServer() { Stop(); }

    std::string display;

private:
    std::string m_screen;
    pid_t m_pid = -1;
};

// Puts a variable back as it was when the guard goes.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : m_name(name)
    {
        const char* v = std::getenv(name);
        m_had = v != nullptr;
        if (v) {
            m_value = v;
        }
    }
    ~EnvGuard()
    {
        if (m_had) {
            setenv(m_name, m_value.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_value;
};

} // namespace testsupport
