// Wave-bank reader: any bytes give a bank whose entries lie inside its
// wave data, or a refusal.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/audio/xwbfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pel::platform::XwbBank bank;
    std::string error;
    if (pel::platform::ReadXwb(data, size, bank, &error)) {
        for (const pel::platform::XwbEntry& e : bank.entries) {
            if (static_cast<uint64_t>(e.dataOffset) + e.dataLength > bank.waveData.size()) std::abort();
            if (e.HasLoop() && static_cast<uint64_t>(e.loopStart) + e.loopLength > e.durationSamples) std::abort();
        }
    }
    return 0;
}
