// The achievement file is read back at every start: any bytes must give a
// list of valid names or nothing, and a list must survive a rewrite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sys/steam/steamclient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    namespace sc = pel::steamclient;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto names = sc::ParseStatsFile(bytes);
    if (!names.empty() && sc::ParseStatsFile(sc::FormatStatsFile(names)) != names) std::abort();
    return 0;
}
