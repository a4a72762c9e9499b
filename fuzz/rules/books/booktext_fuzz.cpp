// Book texts are content: any lines, tags and stop codes must lay out and
// scroll within the book's bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/runtime/handheldassets.h"
#include "rules/scenes/maps/bookread.h"
#include "rules/state/farmmaindata.h"

namespace {

std::vector<std::vector<char>> g_lines;
std::vector<const char*> g_pointers;

BookText Answer(int32_t, void*) { return g_pointers.data(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static FARMMAIN::FarmMainData record = FARMMAIN::FarmMainData::NewGame(u"Farm", u"Name", {0, 0}, u"Dog");
    // Lines split at newlines; each keeps a second terminator, as a chapter
    // mark reads the byte after its first.
    g_lines.assign(1, {});
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == '\n') {
            g_lines.emplace_back();
        } else {
            g_lines.back().push_back(static_cast<char>(data[i]));
        }
    }
    g_pointers.clear();
    for (std::vector<char>& line : g_lines) {
        line.push_back(0);
        line.push_back(0);
        g_pointers.push_back(line.data());
    }
    g_pointers.push_back(nullptr);
    SetBookTextSource(&Answer, nullptr);
    {
        BOOKREADMAIN::BookRead scene(nullptr, &record, 7);
        BOOKREADMAIN::BookRead::Implement& body = scene.GetBody();
        body.LayoutBook();
        const int32_t step = (static_cast<int32_t>(data[0]) - 128) << 14;
        for (int i = 0; i < 64; ++i) {
            body.ScrollBook(step);
        }
        for (int i = 0; i < 64; ++i) {
            body.ScrollBook(-step);
        }
    }
    SetBookTextSource(nullptr, nullptr);
    return 0;
}
