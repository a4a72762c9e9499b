#include "data/tvprogrammecliptable.h"

namespace {

std::span<const std::vector<std::string>> g_programmes;

} // namespace

std::span<const std::string> TvProgrammeClipTable::GetPictures(int32_t programme)
{
    if (programme < 0 || programme >= kProgrammeCount || size_t(programme) >= g_programmes.size()) return {};
    return g_programmes[size_t(programme)];
}

void TvProgrammeClipTable::Use(std::span<const std::vector<std::string>> programmes) { g_programmes = programmes; }
