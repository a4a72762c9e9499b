#pragma once

#include <cstdint>
#include <span>

namespace FARMMAIN {

struct FarmMainData;

// The list of the farm animals that the bell sent out (`state` 2) or
// called in (`state` 1): a head of messages and the farm's name, the names
// of the coop's hens and then of the barn's cows in that state, three to a
// line, and a closing message. Written into `out` as a zero-terminated
// text, cut where `out` ends; nothing is written into an empty span.
// Returns the length written, without the terminator.
std::size_t BuildOutingList(FarmMainData& data, int32_t state, std::span<char16_t> out);

} // namespace FARMMAIN
