// pel-xwb OUT.xwb: writes a small sample bank (a PCM tone, a looped PCM tone and
// an MS-ADPCM tone).
#include <cstdio>

#include "xwb/xwbwriter.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pel-xwb OUT.xwb\n");
        return 2;
    }
    const uint32_t rate = 22050;
    std::vector<xwb::WriteEntry> entries;
    entries.push_back(xwb::PcmEntry(xwb::Tone(rate / 50, rate, 440.0f, 0.5f), 1, rate));
    entries.push_back(xwb::PcmEntry(xwb::Tone(rate / 50, rate, 660.0f, 0.5f), 1, rate, 0, rate / 50));
    entries.push_back(xwb::AdpcmEntry(xwb::Tone(rate / 50, rate, 330.0f, 0.5f), rate));
    const std::vector<uint8_t> bank = xwb::WriteBank("sample", entries);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr || std::fwrite(bank.data(), 1, bank.size(), f) != bank.size()) {
        std::fprintf(stderr, "pel-xwb: cannot write %s\n", argv[1]);
        if (f != nullptr) std::fclose(f);
        return 1;
    }
    std::fclose(f);
    return 0;
}
