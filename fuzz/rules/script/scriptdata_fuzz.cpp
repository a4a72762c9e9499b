// The event-script data file and the machine together: the first byte picks
// whether the rest is a whole data file or the code of a script that has
// strings and switch tables. Every script of the table is started and run
// for a few frames; bad images must end their script, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "escript/escript.h"
#include "rules/script/cplayer.h"
#include "sys/base/log.h"
#include "rules/script/scripttable.h"

namespace {

void Quiet(const char*, const char*) {}

// Command c pops c % 4 arguments, pushes c and goes on, waits or ends.
class FuzzPlayer : public Script::cPlayer {
protected:
    int32_t CallCommand(uint32_t command) override
    {
        for (uint32_t i = 0; i < command % 4; ++i) {
            PopArg();
        }
        Push(static_cast<int32_t>(command));
        return static_cast<int32_t>((command >> 4) % 3);
    }
};

void Exercise(const Script::ScriptImage& image)
{
    FuzzPlayer player;
    player.SetRunBudget(4096);
    if (!player.LoadScript(image)) {
        return;
    }
    for (uint32_t i = 0; i < player.StringCount() && i < 16; ++i) {
        std::span<uint8_t> text;
        if (player.GetString(i, text) && !text.empty()) {
            text[0] ^= 1;
        }
    }
    for (int frame = 0; frame < 4 && player.Run() != 0; ++frame) {
        player.Push(frame);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pel::log::SetCapture(&Quiet);
    if (size == 0) {
        return 0;
    }
    if ((data[0] & 1) == 0) {
        ScriptTable::Load(data + 1, size - 1);
        for (uint32_t n = 0; n < ScriptTable::Count() && n < 8; ++n) {
            Exercise(ScriptTable::Get(n));
        }
        return 0;
    }
    escript::SwitchTable table;
    table.fallback = 0;
    table.entries = {{-3, 0}, {1, 5}, {2, 12}, {40, 1 << 20}};
    const std::vector<uint8_t> image = escript::BuildImage({
        {"CODE", escript::CodeData(std::vector<uint8_t>(data + 1, data + size))},
        {"STR ", escript::StringData({"one", "", "three"})},
        {"JUMP", escript::JumpData({table, {7, {}}})},
    });
    Exercise(Script::ScriptImage::Copy(image.data(), image.size()));
    return 0;
}
