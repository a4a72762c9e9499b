// Font parameter data on the headless device: byte 0 bit 0 picks the
// compact form, byte 1 the glyph capacity, the rest is the data. The text
// is every compact code, then the data's first 256 bytes as UTF-16 codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/device/cdevice.h"
#include "render/draw2d/cbitmapfont.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pel::GetDevice()->Init(nullptr, 64, 64, 1, 28, 45, 0, 2, 0, 3);
    // The program registry the font fills must outlive the release below.
    { pel::CBitmapFont first(nullptr, 0, nullptr, 1, 1); }
    std::atexit([] { pel::GetDevice()->Release(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const bool compact = (data[0] & 1) != 0;
    const uint8_t* params = data + 2;
    const size_t paramBytes = size - 2;
    pel::CBitmapFont font(params, paramBytes, nullptr, data[1], compact ? 1 : 0);

    std::u16string text;
    for (char16_t c = 1; c < 128; ++c) text += c;
    for (size_t i = 0; i + 1 < paramBytes && i < 256; i += 2) {
        char16_t c = 0;
        std::memcpy(&c, params + i, 2);
        text += c ? c : u'\n';
    }
    font.m_lineSpacing = 1.0f;
    font.AddTextWide(3, 4, text.c_str(), pel::Color4f{});
    font.AddTextWideCurrent(0, 0, u"\u573A\u3042\uFF21A");
    font.Draw(*pel::GetDevice()->GetContext());
    return 0;
}
