// Feeds arbitrary font parameter images to the game font: both layouts with
// colour runs and a ruby list read from the image's last bytes, the
// per-glyph alpha calls with indices in and out of range, and the drawable
// filter, all of which must stay inside the image and the font's arrays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/talk/cadvbitmapfont.h"
#include "render/device/cdevice.h"

namespace {

// The image's bytes from the end, as a source of small choices.
class Tail {
public:
    Tail(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_size == 0 ? 0 : m_data[m_size - 1 - (m_used++ % m_size)]; }
    int Small(int span) { return static_cast<int>(Byte()) % span; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_used = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pel::GetDevice()->Init(nullptr, 64, 64, 1, 28, 45, 0, 2, 0, 3);
    // The program registry the font fills must outlive the release below.
    { pel::CBitmapFont first(nullptr, 0, nullptr, 1, 0); }
    std::atexit([] { pel::GetDevice()->Release(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tail tail(data, size);
    CAdvBitmapFont font(data, size, nullptr, 1 + tail.Small(160), 0, (tail.Byte() & 1) != 0);

    std::u16string text = u"Ab c\n\u3042\u573A<C>x<CSy\r\x05";
    for (size_t i = 0; i + 1 < size && i < 128; i += 2) {
        char16_t c = 0;
        std::memcpy(&c, data + size - 2 - i, 2);
        text += c ? c : u'\n';
    }
    const int length = static_cast<int>(text.size());

    std::vector<ColourRun> runs;
    for (int i = 0, n = tail.Small(4); i < n; ++i) {
        runs.push_back({tail.Small(length + 4) - 2, tail.Small(length + 4) - 2, 1.0f, 0.5f, 0.0f, 1.0f});
    }
    font.AddColourRunList(runs);
    std::vector<RubyGroup> groups(static_cast<size_t>(tail.Small(3)));
    for (RubyGroup& g : groups) {
        g.baseStart = static_cast<uint16_t>(tail.Small(length + 2));
        g.baseEnd = static_cast<uint16_t>(tail.Small(length + 2));
        g.readingStart = static_cast<uint16_t>(tail.Small(length + 2));
        g.readingEnd = static_cast<uint16_t>(tail.Small(length + 2));
        g.reading = text.substr(0, static_cast<size_t>(tail.Small(6)));
    }
    font.AddRubyList(groups);
    font.m_rubyOn = (tail.Byte() & 1) != 0;
    font.m_gradientOn = (tail.Byte() & 1) != 0;
    font.SetTextScale(0.5f + tail.Small(4), 0.5f + tail.Small(4));
    font.m_lineSpacing = static_cast<float>(tail.Small(3));

    font.Clear();
    font.AddTextWide(3, 4, text.c_str(), pel::Color4f{});

    font.m_edgesOn = true;
    const float steps[4] = {45.0f, 0.0f, -30.0f, 7.5f};
    font.SetOutlineLayer(0, pel::Color4f{0, 0, 0, 1}, static_cast<float>(tail.Small(5)), steps[tail.Small(4)],
                         (tail.Byte() & 1) != 0);
    font.SetOutlineLayer(1, pel::Color4f{1, 1, 1, 1}, static_cast<float>(tail.Small(5)), steps[tail.Small(4)], true);
    font.SetOutlineLayer(tail.Small(4) - 1, pel::Color4f{}, 1.0f, 45.0f, true);
    font.Clear();
    font.AddTextWide(0, 0, text.c_str(), pel::Color4f{});

    for (int i = 0; i < 4; ++i) font.SetGlyphAlpha(tail.Small(200) - 20, 0.25f * i);
    font.AddAllGlyphAlpha(0.5f);
    volatile int sink = font.CountOpaqueGlyphs() + font.FirstGlyphsOpaque(tail.Small(200)) + font.AllGlyphsOpaque();
    sink = sink + static_cast<int>(font.GetGlyphAlpha(tail.Small(200) - 20));

    font.m_edgesOn = false;
    font.RewindColourRuns();
    font.RewindRuby();
    font.Clear();
    font.AddTextWide(0, 0, text.c_str(), pel::Color4f{});

    std::u16string out;
    for (size_t cut = text.size() > 3 ? text.size() - 3 : 0; cut <= text.size(); ++cut) {
        // Exactly the cut's characters, so a read past them is seen.
        const std::vector<char16_t> exact(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cut));
        font.CollectDrawable(std::u16string_view(exact.data(), exact.size()), out, tail.Small(20) - 2);
    }
    font.Draw(*pel::GetDevice()->GetContext());
    font.DrawAndClear(*pel::GetDevice()->GetContext());
    return 0;
}
