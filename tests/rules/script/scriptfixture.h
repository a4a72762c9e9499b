/*
 * Turns short assembler text into script images, runs them on a player that records its commands,
 * and lets a test compare the stack left behind. The text helpers build source lines, Assembled
 * and Image make an image of them, and Stack copies the result out slot by slot. LogCounter swaps
 * the log capture while it lives and keeps its lines in one static list.
 */
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "escript/escript.h"
#include "rules/script/cplayer.h"
#include "sys/base/log.h"

namespace scripttest {

// Counts the script machine's diagnostic lines while it lives.
class LogCounter {
public:
    // The capture is a plain function with no object to reach, so the list is static. A second
    // counter would clear the first one's lines. The destructor puts back the capture that was set
    // before.
    LogCounter() : m_old(pel::log::SetCapture(&Count)) { s_lines.clear(); }
    ~LogCounter() { pel::log::SetCapture(m_old); }
    std::size_t Lines() const { return s_lines.size(); }
    const std::vector<std::string>& All() const { return s_lines; }

private:
    static void Count(const char* tag, const char* line)
    {
        const std::string_view t(tag);
        if (t == "Script" || t == "ScriptTable" || t == "Commands") {
            s_lines.push_back(std::string(t) + ": " + line);
        }
    }
    static inline std::vector<std::string> s_lines;
    pel::log::Capture m_old;
};

// A command handler that records every call. Command c pops as many
// arguments as Arity(c) gives (last pushed first), pushes Result(c) when
// set, and returns Code(c).
class RecordingPlayer : public Script::cPlayer {
public:
    struct Call {
        uint32_t command;
        std::vector<int32_t> args;
    };
    struct Behaviour {
        int arity = 0;
        bool pushes = false;
        int32_t result = 0;
        int32_t code = 0;
    };

    std::vector<Call> calls;
    std::vector<std::pair<uint32_t, Behaviour>> behaviours;

    void On(uint32_t command, Behaviour b) { behaviours.emplace_back(command, b); }

protected:
    int32_t CallCommand(uint32_t command) override
    {
        Behaviour b;
        // There is no break, so the last On() for a command wins. A command that was not
        // registered keeps the defaults: it pops nothing, pushes nothing and returns 0.
        for (const auto& [c, known] : behaviours) {
            if (c == command) {
                b = known;
            }
        }
        // Arguments are kept in pop order: CallLine(5, {1, 2}) run with arity 2 records args {2,
        // 1}.
        Call call{command, {}};
        for (int i = 0; i < b.arity; ++i) {
            call.args.push_back(PopArg());
        }
        calls.push_back(call);
        if (b.pushes) {
            Push(b.result);
        }
        return b.code;
    }
};

inline Script::ScriptImage Image(const std::vector<uint8_t>& bytes)
{
    return Script::ScriptImage::Copy(bytes.data(), bytes.size());
}

inline Script::ScriptImage Assembled(const std::string& source)
{
    return Image(escript::AssembleImage(source));
}

inline std::vector<int32_t> Stack(const Script::cPlayer& p)
{
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < p.StackCount(); ++i) {
        out.push_back(p.StackSlot(i));
    }
    return out;
}

// "push a\npush b\n...call n\n".
inline std::string CallLine(uint32_t command, const std::vector<int64_t>& args = {})
{
    std::string s;
    for (int64_t a : args) {
        s += "push " + std::to_string(a) + "\n";
    }
    return s + "call " + std::to_string(command) + "\n";
}

// n pushes of 1..n.
inline std::string Pushes(int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i) {
        s += "push " + std::to_string(i) + "\n";
    }
    return s;
}

// A script and the stack it leaves.
struct StackCase {
    const char* name;
    std::string source;
    std::vector<int32_t> stack;
};

} // namespace scripttest
